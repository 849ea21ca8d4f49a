<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LaneManualDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Please enter lane number:</source>
        <translation>请输入泳道数量：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Manual lane detect</source>
        <translation>手动泳道识别</translation>
    </message>
</context>
<context>
    <name>Lumivex_ImageFrame</name>
    <message>
        <source>This will delete all lanes, and bands.
Do you want to continue?</source>
        <translation>此操作将删除所有泳道和条带。
是否继续？</translation>
    </message>
    <message>
        <source>There is no detected lane and band.
Do you want automatic detection?</source>
        <translation>尚未识别泳道和条带。
是否进行自动识别？</translation>
    </message>
    <message>
        <source>There are detected bands.
Do you want to delete and detect again?</source>
        <translation>已存在识别的条带。
是否删除并重新识别？</translation>
    </message>
</context>
</TS>
