#pragma once
// The selection tool: selects, moves, resizes by box handles, drags control
// points, slides band lines along their lane and adds lane contour rows.

#include <QPointF>

#include "drawtool.h"

class QGraphicsItem;

class SelectTool : public DrawTool
{
public:
    SelectTool();

    void mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene) override;

    // The registered selection tool, whose handlers the drawing tools reuse.
    static SelectTool* instance();

    QPointF itemStartPos;
    QPointF oppositePos;
    QPointF scale;
    QGraphicsItem* laneUnderPress = nullptr;
    double downContourX = 0;
    double lastContourX = 0;
    // Scene position of the dragged control point when the drag began; undo
    // puts the point back there.
    QPointF controlStartPos;

private:
    void moveSingle(QGraphicsItem* item, DrawScene* scene);
    void releaseLeft(QGraphicsSceneMouseEvent* event, DrawScene* scene);
};
