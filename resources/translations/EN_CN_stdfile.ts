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
</context>
</TS>
