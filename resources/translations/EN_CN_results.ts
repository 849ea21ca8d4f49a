<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MyTableWidget</name>
    <message>
        <source>Lane</source>
        <translation>泳道</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Mol. weight</source>
        <translation>分子量</translation>
    </message>
    <message>
        <source>Raw vol.</source>
        <translation>原始体积</translation>
    </message>
    <message>
        <source>%Raw vol.</source>
        <translation>原始体积%</translation>
    </message>
    <message>
        <source>Rf</source>
        <translation>Rf</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Lane </source>
        <translation>泳道 </translation>
    </message>
    <message>
        <source>Inapplicable</source>
        <translation>不适用</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>MyTableWidgetWidthCopy</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>FormFrame</name>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>No Display Data</source>
        <translation>无显示数据</translation>
    </message>
    <message>
        <source>Lane And Band Form</source>
        <translation>泳道条带表</translation>
    </message>
    <message>
        <source>Manual Form</source>
        <translation>手动表</translation>
    </message>
    <message>
        <source>Export to CSV file</source>
        <translation>导出为CSV文件</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>导出为Excel</translation>
    </message>
    <message>
        <source>Export to Pdf</source>
        <translation>导出为Pdf</translation>
    </message>
    <message>
        <source>Lane</source>
        <translation>泳道</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Mol. weight</source>
        <translation>分子量</translation>
    </message>
    <message>
        <source>Raw vol.</source>
        <translation>原始体积</translation>
    </message>
    <message>
        <source>%Raw vol.</source>
        <translation>原始体积%</translation>
    </message>
    <message>
        <source>Rf</source>
        <translation>Rf</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>总量</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>信号</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>面积</translation>
    </message>
    <message>
        <source>Bkgnd</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Abs Quant</source>
        <translation>绝对定量</translation>
    </message>
    <message>
        <source>Rel Quant</source>
        <translation>相对定量</translation>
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
        <source>Inapplicable</source>
        <translation>不适用</translation>
    </message>
    <message>
        <source>Save CSV</source>
        <translation>保存CSV</translation>
    </message>
    <message>
        <source>*.csv</source>
        <translation>*.csv</translation>
    </message>
    <message>
        <source>Save Xlsx</source>
        <translation>保存Xlsx</translation>
    </message>
    <message>
        <source>*.xlsx</source>
        <translation>*.xlsx</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Export to csv success. Do you want to open it?</source>
        <translation>导出csv成功。是否打开？</translation>
    </message>
    <message>
        <source>Export to xlsx success. Do you want to open it?</source>
        <translation>导出xlsx成功。是否打开？</translation>
    </message>
</context>
</TS>
