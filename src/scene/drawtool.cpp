#include "drawtool.h"

#include <QGraphicsSceneMouseEvent>

int DrawTool::drawShape = ShapeSelection;
QPointF DrawTool::downPos;
QPointF DrawTool::lastPos;
int DrawTool::selectMode = SelectNone;
int DrawTool::dragHandle = 0;
bool DrawTool::isCreatingRect = false;

DrawTool::DrawTool(int shape)
    : toolShape(shape)
{
}

const QList<DrawTool*>& DrawTool::toolList()
{
    static const QList<DrawTool*> tools;
    return tools;
}

DrawTool* DrawTool::findTool(int shape)
{
    for (DrawTool* tool : toolList()) {
        if (tool->toolShape == shape)
            return tool;
    }
    return nullptr;
}

void DrawTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    downPos = event->scenePos();
    lastPos = downPos;
}

void DrawTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    lastPos = event->scenePos();
}

void DrawTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    // A click without motion ends the drawing mode.
    if (event->scenePos() == downPos)
        drawShape = ShapeSelection;
}

void DrawTool::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*, DrawScene*)
{
}
