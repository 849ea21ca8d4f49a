<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Lumivex is already running.</source>
        <translation>Lumivex 已在运行。</translation>
    </message>
    <message>
        <source>Lumivex cannot run from the folder
%1
because the system's language settings cannot spell its name. Move Lumivex to a folder with another name.</source>
        <translation>Lumivex 无法在以下文件夹中运行：
%1
系统的语言设置无法拼写该文件夹的名称。请将 Lumivex 移到其他名称的文件夹中。</translation>
    </message>
</context>
<context>
    <name>StandardInfoDB</name>
    <message>
        <source>The preset standard was missing from the standards database and has been put back.</source>
        <translation>标准数据库中缺少预设标准，已将其重新添加。</translation>
    </message>
    <message>
        <source>The standards database could not be used: %1
It has been kept as:
%2
A new standards database with the preset standard is used from now on.</source>
        <translation>标准数据库无法使用：%1
原文件已保留为：
%2
此后将使用一个含预设标准的新标准数据库。</translation>
    </message>
    <message>
        <source>The standards database could not be used: %1
It has been kept as:
%2
Its repair stopped part way, and another file was put in its place before the next start; that file is used as it is.</source>
        <translation>标准数据库无法使用：%1
原文件已保留为：
%2
其修复中途停止，且在下次启动前已有另一个文件被放到其位置；将按原样使用该文件。</translation>
    </message>
    <message>
        <source>the file is damaged.</source>
        <translation>文件已损坏。</translation>
    </message>
    <message>
        <source>its table of standards has other columns than this program uses.</source>
        <translation>其中的标准表与本程序使用的列不同。</translation>
    </message>
    <message>
        <source>The standards database is in use by another program:
%1
Close that program and choose Yes to try again, or No to quit.</source>
        <translation>标准数据库正被其他程序占用：
%1
请关闭该程序后选择“是”重试，或选择“否”退出。</translation>
    </message>
</context>
</TS>
