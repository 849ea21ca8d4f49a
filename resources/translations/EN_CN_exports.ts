<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FormFrame</name>
    <message>
        <source>%1: no data to show.</source>
        <translation>%1：没有可显示的数据。</translation>
    </message>
    <message>
        <source>The file could not be opened. It was saved to:
%1</source>
        <translation>无法打开该文件。文件已保存到：
%1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
</context>
</TS>
