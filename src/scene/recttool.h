#pragma once
// The rectangle tool: drags out a quantify rectangle (or ellipse) from its
// bottom-right handle and reports it when it is big enough.

#include <QPointer>

#include "drawtool.h"

class GraphicsQuantifyRectItem;

class RectTool : public DrawTool
{
public:
    explicit RectTool(int shape);

    void mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;

    // The shape being drawn; the scene owns it and may drop it meanwhile.
    QPointer<GraphicsQuantifyRectItem> item;
};
