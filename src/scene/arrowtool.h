#pragma once
// The arrow tool: a press starts an arrow whose head follows the pointer; the
// release finishes and reports it.

#include <QPen>
#include <QPointer>
#include <QPointF>

#include "drawtool.h"

class GraphicsArrowLineItem;

class ArrowTool : public DrawTool
{
public:
    explicit ArrowTool(int shape);

    void mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;

    // The shape being drawn; the scene owns it and may drop it meanwhile.
    QPointer<GraphicsArrowLineItem> item;
    int pointCount = 0;
    QPointF startPos;
    // The scene's arrow pen, copied in before every press.
    QPen pen;
};
