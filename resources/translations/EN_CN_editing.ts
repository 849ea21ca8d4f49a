<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BandPropertyDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Band Type</source>
        <translation>条带类型</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Quantity:</source>
        <translation>定量值：</translation>
    </message>
    <message>
        <source>Custom Mark:</source>
        <translation>自定义标记：</translation>
    </message>
    <message>
        <source>Reference Band</source>
        <translation>参考条带</translation>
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
        <source>Band Property</source>
        <translation>条带属性</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Quantity must be greater than 0!</source>
        <translation>定量值必须大于0！</translation>
    </message>
</context>
<context>
    <name>Lumivex_ImageFrame</name>
    <message>
        <source>This will delete all bands.
Do you want to continue?</source>
        <translation>此操作将删除所有条带。
是否继续？</translation>
    </message>
    <message>
        <source>Add band</source>
        <translation>添加条带</translation>
    </message>
    <message>
        <source>Reshape lane</source>
        <translation>调整泳道形状</translation>
    </message>
    <message>
        <source>Resize lanes</source>
        <translation>调整全部泳道大小</translation>
    </message>
    <message>
        <source>Please select at least one lane.</source>
        <translation>请至少选择一条泳道。</translation>
    </message>
</context>
</TS>
