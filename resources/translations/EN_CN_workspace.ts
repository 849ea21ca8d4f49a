<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CI_MainWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Lumivex </source>
        <translation>Lumivex 凝胶图像分析 </translation>
    </message>
</context>
<context>
    <name>LumivexFrame</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
</context>
<context>
    <name>Lumivex_HeadFrame</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Adapt</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Origin</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>峰图</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Gel</source>
        <translation>凝胶</translation>
    </message>
    <message>
        <source>Western Blot</source>
        <translation>蛋白印迹</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>打开图像</translation>
    </message>
</context>
<context>
    <name>Lumivex_ImageFrame</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Gray Value: </source>
        <translation>灰度值：</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>命令列表</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Import image failed.</source>
        <translation>导入图像失败。</translation>
    </message>
    <message>
        <source>Unsupport image type.</source>
        <translation>不支持的图像类型。</translation>
    </message>
    <message>
        <source>Whether to execute the automatic detection program?</source>
        <translation>是否执行自动检测程序？</translation>
    </message>
    <message>
        <source>Do you want to save the image?</source>
        <translation>是否保存图像？</translation>
    </message>
    <message>
        <source>Whether to execute the automatic detection program?</source>
        <translation>是否执行自动检测程序？</translation>
    </message>
    <message>
        <source>Please click the image area and drag the left mouse button to get the area to crop.</source>
        <translation>请在图像区域按住鼠标左键拖动，选择要裁剪的区域。</translation>
    </message>
    <message>
        <source>Please drag the control box to resize all lanes.</source>
        <translation>请拖动控制框调整所有泳道的大小。</translation>
    </message>
    <message>
        <source>Please click the blank area to add a lane.</source>
        <translation>请单击空白区域添加泳道。</translation>
    </message>
    <message>
        <source>Please select one lane, then drag the control box to resize the lane, right click to add control point, drag the control point to change lane shape.</source>
        <translation>请选择一条泳道，拖动控制框调整泳道大小，右键单击添加控制点，拖动控制点改变泳道形状。</translation>
    </message>
    <message>
        <source>Please click the blank area in the lane to add a band.</source>
        <translation>请单击泳道内的空白区域添加条带。</translation>
    </message>
    <message>
        <source>Please click the band to delete it.</source>
        <translation>请单击条带将其删除。</translation>
    </message>
    <message>
        <source>Please click the reference band for equal.</source>
        <translation>请单击作为等宽参考的条带。</translation>
    </message>
    <message>
        <source>Please click the band to select/unselect the reference band.</source>
        <translation>请单击条带以选择/取消参考条带。</translation>
    </message>
    <message>
        <source>Please click the checkbox above the lane to select/unselect the standard lane.</source>
        <translation>请单击泳道上方的复选框以选择/取消标准泳道。</translation>
    </message>
</context>
</TS>
