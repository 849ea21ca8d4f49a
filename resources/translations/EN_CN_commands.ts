<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Item at (%1, %2)</source>
        <translation>位于 (%1, %2) 的项</translation>
    </message>
    <message>
        <source>Undo Resize %1,%2 ,handle:%3</source>
        <translation>撤销缩放 %1,%2 ,控制点:%3</translation>
    </message>
    <message>
        <source>Redo Resize %1,%2 ,handle:%3</source>
        <translation>重做缩放 %1,%2 ,控制点:%3</translation>
    </message>
    <message>
        <source>Undo Control %1,%2</source>
        <translation>撤销控制点 %1,%2</translation>
    </message>
    <message>
        <source>Redo Control %1,%2</source>
        <translation>重做控制点 %1,%2</translation>
    </message>
    <message>
        <source>Undo Move %1,%2</source>
        <translation>撤销移动 %1,%2</translation>
    </message>
    <message>
        <source>Redo Move %1,%2</source>
        <translation>重做移动 %1,%2</translation>
    </message>
    <message>
        <source>Undo Add %1</source>
        <translation>撤销添加 %1</translation>
    </message>
    <message>
        <source>Redo Add %1</source>
        <translation>重做添加 %1</translation>
    </message>
    <message>
        <source>Redo Delete %1</source>
        <translation>重做删除 %1</translation>
    </message>
    <message>
        <source>Undo Delete %1</source>
        <translation>撤销删除 %1</translation>
    </message>
    <message>
        <source>Redo Paste %1</source>
        <translation>重做粘贴 %1</translation>
    </message>
    <message>
        <source>Undo Paste %1</source>
        <translation>撤销粘贴 %1</translation>
    </message>
    <message>
        <source>Redo Group %1</source>
        <translation>重做组合 %1</translation>
    </message>
    <message>
        <source>Undo Group %1</source>
        <translation>撤销组合 %1</translation>
    </message>
    <message>
        <source>Redo UnGroup %1</source>
        <translation>重做取消组合 %1</translation>
    </message>
    <message>
        <source>Undo UnGroup %1</source>
        <translation>撤销取消组合 %1</translation>
    </message>
    <message>
        <source>undo AddPointCommand</source>
        <translation>撤销添加轮廓点</translation>
    </message>
    <message>
        <source>redo AddPointCommand</source>
        <translation>重做添加轮廓点</translation>
    </message>
    <message>
        <source>Undo SameCommand</source>
        <translation>撤销统一尺寸</translation>
    </message>
    <message>
        <source>Redo SameCommand</source>
        <translation>重做统一尺寸</translation>
    </message>
    <message>
        <source>Undo TextChange %1</source>
        <translation>撤销文字修改 %1</translation>
    </message>
    <message>
        <source>Redo TextChange %1</source>
        <translation>重做文字修改 %1</translation>
    </message>
    <message>
        <source>Undo RotateTextCommand.</source>
        <translation>撤销文字旋转。</translation>
    </message>
    <message>
        <source>Redo RotateTextCommand.</source>
        <translation>重做文字旋转。</translation>
    </message>
    <message>
        <source>Undo font change</source>
        <translation>撤销字体修改</translation>
    </message>
    <message>
        <source>Redo font change</source>
        <translation>重做字体修改</translation>
    </message>
    <message>
        <source>Undo arrowlineWidth change</source>
        <translation>撤销箭头线宽修改</translation>
    </message>
    <message>
        <source>Redo arrowlineWidth change</source>
        <translation>重做箭头线宽修改</translation>
    </message>
    <message>
        <source>Undo Color change</source>
        <translation>撤销颜色修改</translation>
    </message>
    <message>
        <source>Redo Color change</source>
        <translation>重做颜色修改</translation>
    </message>
    <message>
        <source>Undo AddLanes %1</source>
        <translation>撤销添加泳道 %1</translation>
    </message>
    <message>
        <source>Redo AddLanes %1</source>
        <translation>重做添加泳道 %1</translation>
    </message>
    <message>
        <source>Undo RemoveLanes %1</source>
        <translation>撤销删除泳道 %1</translation>
    </message>
    <message>
        <source>Redo RemoveLanes %1</source>
        <translation>重做删除泳道 %1</translation>
    </message>
    <message>
        <source>Redo RemovePartLanes</source>
        <translation>重做删除部分泳道</translation>
    </message>
    <message>
        <source>Undo RemovePartLanes</source>
        <translation>撤销删除部分泳道</translation>
    </message>
    <message>
        <source>Redo ResizeLane</source>
        <translation>重做调整泳道</translation>
    </message>
    <message>
        <source>Undo ResizeLane</source>
        <translation>撤销调整泳道</translation>
    </message>
    <message>
        <source>Undo MWSelectCommand</source>
        <translation>撤销标准泳道选择</translation>
    </message>
    <message>
        <source>Redo MWSelectCommand</source>
        <translation>重做标准泳道选择</translation>
    </message>
    <message>
        <source>Redo AddBands</source>
        <translation>重做添加条带</translation>
    </message>
    <message>
        <source>Undo AddBands</source>
        <translation>撤销添加条带</translation>
    </message>
    <message>
        <source>Redo RemoveBands</source>
        <translation>重做删除条带</translation>
    </message>
    <message>
        <source>Undo RemoveBands</source>
        <translation>撤销删除条带</translation>
    </message>
    <message>
        <source>Redo AddBand</source>
        <translation>重做添加条带</translation>
    </message>
    <message>
        <source>Undo AddBand</source>
        <translation>撤销添加条带</translation>
    </message>
    <message>
        <source>Redo RemoveBand</source>
        <translation>重做删除条带</translation>
    </message>
    <message>
        <source>Undo RemoveBand</source>
        <translation>撤销删除条带</translation>
    </message>
    <message>
        <source>Redo UpdateBandRMark</source>
        <translation>重做更新参考条带标记</translation>
    </message>
    <message>
        <source>Redo UpdateBandEMark</source>
        <translation>重做更新等高条带标记</translation>
    </message>
    <message>
        <source>Undo UpdateBandEMark</source>
        <translation>撤销更新等高条带标记</translation>
    </message>
    <message>
        <source>Redo EditBandPropertityCommand</source>
        <translation>重做编辑条带属性</translation>
    </message>
    <message>
        <source>Undo EditBandPropertityCommand</source>
        <translation>撤销编辑条带属性</translation>
    </message>
    <message>
        <source>Undo Rotate %1</source>
        <translation>撤销旋转 %1</translation>
    </message>
    <message>
        <source>Redo Rotate %1</source>
        <translation>重做旋转 %1</translation>
    </message>
    <message>
        <source>Undo flip.</source>
        <translation>撤销翻转。</translation>
    </message>
    <message>
        <source>Redo flip.</source>
        <translation>重做翻转。</translation>
    </message>
    <message>
        <source>Undo pixmap change</source>
        <translation>撤销图像更改</translation>
    </message>
    <message>
        <source>Redo pixmap change</source>
        <translation>重做图像更改</translation>
    </message>
    <message>
        <source>Undo adjust</source>
        <translation>撤销调整</translation>
    </message>
    <message>
        <source>Redo adjust</source>
        <translation>重做调整</translation>
    </message>
</context>
</TS>
