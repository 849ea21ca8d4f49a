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
</context>
</TS>
