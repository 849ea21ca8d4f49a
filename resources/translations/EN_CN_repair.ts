<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
