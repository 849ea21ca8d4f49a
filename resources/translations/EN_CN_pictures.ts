<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PictureFileHeader</name>
    <message>
        <source>Sun raster picture</source>
        <translation>Sun Raster 图像</translation>
    </message>
    <message>
        <source>PBM picture</source>
        <translation>PBM 图像</translation>
    </message>
    <message>
        <source>PGM picture</source>
        <translation>PGM 图像</translation>
    </message>
    <message>
        <source>PPM picture</source>
        <translation>PPM 图像</translation>
    </message>
    <message>
        <source>PAM picture</source>
        <translation>PAM 图像</translation>
    </message>
    <message>
        <source>PFM picture</source>
        <translation>PFM 图像</translation>
    </message>
    <message>
        <source>WebP picture</source>
        <translation>WebP 图像</translation>
    </message>
    <message>
        <source>JPEG 2000 picture</source>
        <translation>JPEG 2000 图像</translation>
    </message>
    <message>
        <source>Radiance HDR picture</source>
        <translation>Radiance HDR 图像</translation>
    </message>
    <message>
        <source>OpenEXR picture</source>
        <translation>OpenEXR 图像</translation>
    </message>
    <message>
        <source>DICOM picture</source>
        <translation>DICOM 图像</translation>
    </message>
    <message>
        <source>TIFF compressed as %1</source>
        <translation>以%1压缩的 TIFF</translation>
    </message>
</context>
</TS>
