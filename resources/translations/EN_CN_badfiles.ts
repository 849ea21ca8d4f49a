<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LoadedPicture</name>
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
        <source>%1-channel</source>
        <translation>%1 通道</translation>
    </message>
    <message>
        <source>8-bit values</source>
        <translation>8 位数值</translation>
    </message>
    <message>
        <source>signed 8-bit values</source>
        <translation>有符号 8 位数值</translation>
    </message>
    <message>
        <source>16-bit values</source>
        <translation>16 位数值</translation>
    </message>
    <message>
        <source>signed 16-bit values</source>
        <translation>有符号 16 位数值</translation>
    </message>
    <message>
        <source>signed 32-bit values</source>
        <translation>有符号 32 位数值</translation>
    </message>
    <message>
        <source>32-bit floating-point values</source>
        <translation>32 位浮点数值</translation>
    </message>
    <message>
        <source>64-bit floating-point values</source>
        <translation>64 位浮点数值</translation>
    </message>
    <message>
        <source>16-bit floating-point values</source>
        <translation>16 位浮点数值</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message>
        <source>The path is a folder, not a picture file.</source>
        <translation>该路径是文件夹，不是图像文件。</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>无法读取文件：%1</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>文件为空。</translation>
    </message>
    <message>
        <source>The file is not a picture that can be read, or it is damaged.</source>
        <translation>该文件不是可读取的图像，或已损坏。</translation>
    </message>
    <message>
        <source>The file is incomplete or damaged: it ends before the picture data it declares.</source>
        <translation>文件不完整或已损坏：文件在其声明的图像数据之前就结束了。</translation>
    </message>
    <message>
        <source>The path is not a regular file (it is a pipe, a device or a socket), so it cannot be a picture.</source>
        <translation>该路径不是普通文件（而是管道、设备或套接字），不能作为图像。</translation>
    </message>
    <message>
        <source>The file is damaged: it declares its picture size or data twice, not at all, or more of it than a picture has.</source>
        <translation>文件已损坏：它两次声明了图像尺寸或数据，或根本未声明，或声明的数据多于图像所含有的。</translation>
    </message>
    <message>
        <source>The picture is %1 x %2 pixels; at most %3 x %3 pixels can be analysed.</source>
        <translation>图像为 %1 x %2 像素；最多只能分析 %3 x %3 像素的图像。</translation>
    </message>
    <message>
        <source>There is not enough memory to open the picture.</source>
        <translation>内存不足，无法打开该图像。</translation>
    </message>
    <message>
        <source>It is a %1 picture of %2; only 8-bit or 16-bit grey and 8-bit colour pictures can be analysed.</source>
        <translation>这是一幅由%2组成的%1图像；只能分析 8 位或 16 位灰度图像以及 8 位彩色图像。</translation>
    </message>
</context>
<context>
    <name>FormFrame</name>
    <message>
        <source>Export to csv failed.</source>
        <translation>导出 csv 失败。</translation>
    </message>
    <message>
        <source>Export to xlsx failed.</source>
        <translation>导出 xlsx 失败。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>It is a folder.</source>
        <translation>这是一个文件夹。</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>这不是普通文件。</translation>
    </message>
    <message>
        <source>The file could not be written completely.</source>
        <translation>文件未能完整写入。</translation>
    </message>
</context>
</TS>
