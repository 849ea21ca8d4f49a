<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>StandardInfoDB</name>
    <message>
        <source>Standards carried over into it: %1.</source>
        <translation>已转入新数据库的标准：%1 个。</translation>
    </message>
    <message>
        <source>Standards that could not be carried over (they stay in the kept file): %1.</source>
        <translation>未能转入的标准（仍保留在原文件中）：%1 个。</translation>
    </message>
    <message>
        <source>The preset standard is missing from the standards database and could not be put back: %1
%2</source>
        <translation>标准数据库中缺少预设标准，且无法将其重新添加：%1
%2</translation>
    </message>
    <message>
        <source>the file cannot be written.</source>
        <translation>文件无法写入。</translation>
    </message>
    <message>
        <source>The standards database cannot be read: %1
%2
It has been left as it is; no standard can be chosen until it can be read.</source>
        <translation>无法读取标准数据库：%1
%2
该文件保持原样；在能够读取之前无法选择任何标准。</translation>
    </message>
    <message>
        <source>Some standards could not be read; they stay in the kept file.</source>
        <translation>部分标准无法读取，它们仍保留在原文件中。</translation>
    </message>
    <message>
        <source>Earlier repairs, not told until now, kept the standards database as:
%1</source>
        <translation>此前未告知的修复已将标准数据库保留为：
%1</translation>
    </message>
    <message>
        <source>Nothing has been changed. The program ends now and tries again at its next start.</source>
        <translation>未做任何更改。程序现在退出，并将在下次启动时重试。</translation>
    </message>
    <message>
        <source>The repair stopped part way. The program ends now; its next start finishes or undoes the repair. Until then, do not open %1 with another program.</source>
        <translation>修复中途停止。程序现在退出，下次启动时将完成或撤销此次修复。在此之前，请勿用其他程序打开 %1。</translation>
    </message>
    <message>
        <source>The standards database could not be checked now: %1
%2
</source>
        <translation>目前无法检查标准数据库：%1
%2
</translation>
    </message>
    <message>
        <source>The standards database could not be used: %1
%2
It could not be repaired now: %3
</source>
        <translation>标准数据库无法使用：%1
%2
目前无法修复：%3
</translation>
    </message>
    <message>
        <source>The standards database could not be used: %1</source>
        <translation>标准数据库无法使用：%1</translation>
    </message>
    <message>
        <source>The damaged file could not be kept, because it was written over before its repair could finish.</source>
        <translation>损坏的文件未能保留，因为在其修复完成之前它已被覆盖。</translation>
    </message>
    <message>
        <source>The damaged file could not be kept, because another file took its place before its repair could finish.</source>
        <translation>损坏的文件未能保留，因为在其修复完成之前已有另一个文件被放到其位置。</translation>
    </message>
    <message>
        <source>The damaged file could not be kept, because it was removed before its repair could finish.</source>
        <translation>损坏的文件未能保留，因为在其修复完成之前它已被删除。</translation>
    </message>
    <message>
        <source>The file now in place is used as it is.</source>
        <translation>现在位于该位置的文件将按原样使用。</translation>
    </message>
    <message>
        <source>A new standards database with the preset standard is used from now on.</source>
        <translation>此后将使用一个含预设标准的新标准数据库。</translation>
    </message>
    <message>
        <source>An earlier repair, not told until now, stopped part way.</source>
        <translation>此前未告知的一次修复曾中途停止。</translation>
    </message>
    <message>
        <source>The files SQLite kept beside the damaged file are kept where no database takes them in:
%1</source>
        <translation>SQLite 在损坏文件旁保存的文件已另行存放，任何数据库都不会读入它们：
%1</translation>
    </message>
    <message>
        <source>a change to it was not finished and cannot be undone while its folder cannot be written.</source>
        <translation>对该文件的一次更改未完成，而其所在文件夹无法写入，因此无法撤销该更改。</translation>
    </message>
</context>
<context>
    <name>StandardManageDialog</name>
    <message>
        <source>The standard could not be deleted.</source>
        <translation>无法删除该标准。</translation>
    </message>
</context>
<context>
    <name>MWAnalyzeToolFrame</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The standard could not be made current.</source>
        <translation>无法将该标准设为当前标准。</translation>
    </message>
</context>
</TS>
