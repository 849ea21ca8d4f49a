<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CurveDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Mol. weight Curve</source>
        <translation>分子量曲线</translation>
    </message>
    <message>
        <source>Manual Curve</source>
        <translation>手动曲线</translation>
    </message>
    <message>
        <source>No Display Data</source>
        <translation>无显示数据</translation>
    </message>
    <message>
        <source>Regression
method:</source>
        <translation>回归
方法：</translation>
    </message>
    <message>
        <source>Log-linear fit</source>
        <translation>对数线性拟合</translation>
    </message>
    <message>
        <source>Log piecewise linear</source>
        <translation>对数分段线性</translation>
    </message>
    <message>
        <source>Formula:</source>
        <translation>公式：</translation>
    </message>
    <message>
        <source>R2:</source>
        <translation>R2：</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Standard curve</source>
        <translation>标准曲线</translation>
    </message>
    <message>
        <source>Molecular weight standard curve</source>
        <translation>分子量标准曲线</translation>
    </message>
    <message>
        <source>Regression</source>
        <translation>回归</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Rf</source>
        <translation>Rf</translation>
    </message>
    <message>
        <source>Mol. weight</source>
        <translation>分子量</translation>
    </message>
    <message>
        <source>Vol.</source>
        <translation>体积</translation>
    </message>
    <message>
        <source>Abs Quant</source>
        <translation>绝对定量</translation>
    </message>
    <message>
        <source>too few data points.</source>
        <translation>数据点过少。</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>保存截图</translation>
    </message>
</context>
<context>
    <name>PeakDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>No Data Display</source>
        <translation>无数据显示</translation>
    </message>
    <message>
        <source>Rf:</source>
        <translation>Rf：</translation>
    </message>
    <message>
        <source>Int:</source>
        <translation>强度:</translation>
    </message>
    <message>
        <source>Rf</source>
        <translation>Rf</translation>
    </message>
    <message>
        <source>back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Lane: </source>
        <translation>泳道：</translation>
    </message>
    <message>
        <source>Peak Map</source>
        <translation>峰图</translation>
    </message>
    <message>
        <source>Lane </source>
        <translation>泳道 </translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>保存截图</translation>
    </message>
</context>
<context>
    <name>PdfExportDialog</name>
    <message>
        <source>Export Setting</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>Mol.W Analy</source>
        <translation>分子量分析</translation>
    </message>
    <message>
        <source>Mol. weight Curve</source>
        <translation>分子量曲线</translation>
    </message>
    <message>
        <source>Manual Curve</source>
        <translation>手动曲线</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Lane And Band Form</source>
        <translation>泳道和条带表</translation>
    </message>
    <message>
        <source>Manual Form</source>
        <translation>手动表</translation>
    </message>
    <message>
        <source>Peak Curve</source>
        <translation>峰曲线</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Lane </source>
        <translation>泳道 </translation>
    </message>
</context>
<context>
    <name>FormFrame</name>
    <message>
        <source>Save Pdf</source>
        <translation>保存 Pdf</translation>
    </message>
    <message>
        <source>Export to Pdf success. Do you want to open it?</source>
        <translation>导出 Pdf 成功，是否打开？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Failed to save the file.</source>
        <translation>文件保存失败。</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Mol.W Analy</source>
        <translation>分子量分析</translation>
    </message>
    <message>
        <source>Stand Name: </source>
        <translation>标准名称：</translation>
    </message>
    <message>
        <source>Lane: None </source>
        <translation>泳道：无 </translation>
    </message>
    <message>
        <source>Lane: Lane </source>
        <translation>泳道：泳道 </translation>
    </message>
    <message>
        <source>Mol. weight Curve</source>
        <translation>分子量曲线</translation>
    </message>
    <message>
        <source>Manual Curve</source>
        <translation>手动曲线</translation>
    </message>
    <message>
        <source>Form Analy</source>
        <translation>表格分析</translation>
    </message>
    <message>
        <source>Lane and Band Form</source>
        <translation>泳道和条带表</translation>
    </message>
    <message>
        <source>Peak Curve</source>
        <translation>峰曲线</translation>
    </message>
    <message>
        <source>Lane </source>
        <translation>泳道 </translation>
    </message>
    <message>
        <source>Image Name: </source>
        <translation>图像名称：</translation>
    </message>
    <message>
        <source>Create Time: </source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Export Time: </source>
        <translation>导出时间：</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>File saved successfully!</source>
        <translation>文件保存成功！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to save the file.</source>
        <translation>文件保存失败。</translation>
    </message>
</context>
</TS>
