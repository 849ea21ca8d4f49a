<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LoadedPicture</name>
    <message>
        <source>The file is a %1, a kind of picture that cannot be read.</source>
        <translation>该文件是%1，这种图像无法读取。</translation>
    </message>
    <message>
        <source>The file is damaged: its decoder reports &quot;%1&quot;.</source>
        <translation>文件已损坏：其解码器报告“%1”。</translation>
    </message>
</context>
<context>
    <name>PictureFileHeader</name>
    <message>
        <source>TIFF compressed by method %1</source>
        <translation>以第 %1 号压缩方法压缩的 TIFF</translation>
    </message>
    <message>
        <source>TIFF of %1 samples per pixel</source>
        <translation>每像素 %1 个采样的 TIFF</translation>
    </message>
    <message>
        <source>TIFF of %1-bit %2 samples</source>
        <translation>%1 位%2采样的 TIFF</translation>
    </message>
    <message>
        <source>TIFF of %1-bit %2 samples in separate planes</source>
        <translation>%1 位%2采样分平面存储的 TIFF</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>grey and alpha</source>
        <translation>带透明通道的灰度</translation>
    </message>
    <message>
        <source>colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>colour and alpha</source>
        <translation>带透明通道的彩色</translation>
    </message>
    <message>
        <source>palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <source>transparency mask</source>
        <translation>透明蒙版</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message>
        <source>YCbCr</source>
        <translation>YCbCr</translation>
    </message>
    <message>
        <source>CIE L*a*b*</source>
        <translation>CIE L*a*b*</translation>
    </message>
    <message>
        <source>ICC L*a*b*</source>
        <translation>ICC L*a*b*</translation>
    </message>
    <message>
        <source>ITU L*a*b*</source>
        <translation>ITU L*a*b*</translation>
    </message>
    <message>
        <source>colour filter array</source>
        <translation>彩色滤镜阵列</translation>
    </message>
    <message>
        <source>linear raw</source>
        <translation>线性原始</translation>
    </message>
    <message>
        <source>unsigned integer</source>
        <translation>无符号整数</translation>
    </message>
    <message>
        <source>signed integer</source>
        <translation>有符号整数</translation>
    </message>
    <message>
        <source>floating-point</source>
        <translation>浮点</translation>
    </message>
    <message>
        <source>untyped</source>
        <translation>无类型</translation>
    </message>
    <message>
        <source>complex integer</source>
        <translation>复数整数</translation>
    </message>
    <message>
        <source>complex floating-point</source>
        <translation>复数浮点</translation>
    </message>
</context>
</TS>
