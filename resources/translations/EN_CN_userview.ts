<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Lumivex_ImageFrame</name>
    <message>
        <source>Please select at least two rectangles to align.</source>
        <translation>请至少选择两个矩形再对齐。</translation>
    </message>
    <message>
        <source>Please select the rectangle whose size the other rectangles take.</source>
        <translation>请先选择一个矩形，其他矩形将采用它的尺寸。</translation>
    </message>
    <message>
        <source>No lane was found in the picture. You can place the lanes with Manual.</source>
        <translation>图像中未找到泳道。可以用“手动”放置泳道。</translation>
    </message>
</context>
</TS>
