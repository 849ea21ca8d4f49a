<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Lumivex_ImageFrame</name>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png</source>
        <translation>600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png</translation>
    </message>
    <message>
        <source>The image could not be saved to %1:
%2</source>
        <translation>图像无法保存到 %1：
%2</translation>
    </message>
    <message>
        <source>Do you need to merge the background image?</source>
        <translation>是否需要合并背景图像？</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>Please add the source picture first</source>
        <translation>请先添加源图像</translation>
    </message>
    <message>
        <source>Select images to merge</source>
        <translation>选择要合并的图像</translation>
    </message>
    <message>
        <source>The incoming picture size is inconsistent, please upload again</source>
        <translation>传入的图像尺寸不一致，请重新上传</translation>
    </message>
    <message>
        <source>Please process the heat map first.</source>
        <translation>请先生成伪彩图。</translation>
    </message>
    <message>
        <source>The size of the picture is inconsistent,
 please confirm whether it is cut or not.</source>
        <translation>图像尺寸不一致，
请确认是否已裁剪。</translation>
    </message>
    <message>
        <source>This will delete all annotations, lanes, and bands.
Do you want to continue?</source>
        <translation>这将删除所有标注、泳道和条带。
是否继续？</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>There is no picture to save.</source>
        <translation>没有可保存的图像。</translation>
    </message>
</context>
<context>
    <name>ParamDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Param</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Origin</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
