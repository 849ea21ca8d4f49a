<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LoadedPicture</name>
    <message>
        <source>The file is damaged: %1.</source>
        <translation>文件已损坏：%1。</translation>
    </message>
    <message>
        <source>The file is a JPEG that has more scans than the program reads (at most %1).</source>
        <translation>该文件是一个扫描次数超过程序可读取上限（最多 %1 次）的 JPEG。</translation>
    </message>
</context>
<context>
    <name>PictureFileHeader</name>
    <message>
        <source>lossless JPEG</source>
        <translation>无损 JPEG</translation>
    </message>
    <message>
        <source>hierarchical JPEG</source>
        <translation>分层 JPEG</translation>
    </message>
    <message>
        <source>JPEG with arithmetic coding</source>
        <translation>算术编码的 JPEG</translation>
    </message>
    <message>
        <source>12-bit JPEG</source>
        <translation>12 位 JPEG</translation>
    </message>
    <message>
        <source>its compressed data holds a code that its tables do not define</source>
        <translation>其压缩数据含有编码表中未定义的编码</translation>
    </message>
    <message>
        <source>its compressed data goes on past the last block of a scan</source>
        <translation>其压缩数据在某次扫描的最后一个块之后仍有剩余</translation>
    </message>
    <message>
        <source>its scans give coefficients or precisions that a JPEG scan may not have</source>
        <translation>其扫描给出了 JPEG 扫描不允许的系数或精度</translation>
    </message>
    <message>
        <source>its frame or its scans name colour components that the decoder does not read</source>
        <translation>其帧或扫描指定了解码器无法读取的颜色分量</translation>
    </message>
    <message>
        <source>its scans code a colour component twice</source>
        <translation>其扫描对同一颜色分量编码了两次</translation>
    </message>
    <message>
        <source>its scans code a coefficient again or refine it out of order</source>
        <translation>其扫描对同一系数再次编码，或细化它的顺序错乱</translation>
    </message>
</context>
</TS>
