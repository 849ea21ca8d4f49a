#pragma once
// The curve tool: every click adds a point, a held drag leaves a point every
// 20 moves, and a double click closes and reports the curve.

#include <QPointF>
#include <QPointer>

#include "drawtool.h"

class GraphicsBezier;

class PolygonTool : public DrawTool
{
public:
    explicit PolygonTool(int shape);

    void mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;

    // The shape being drawn; the scene owns it and may drop it meanwhile.
    QPointer<GraphicsBezier> item;
    int pointCount = 0;
    QPointF startPos;
    int moveCount = 0;
    bool isDrawing = false;
};
