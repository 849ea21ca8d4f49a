/*
 * Builds one curve over several clicks: a press creates the item or continues it, moves drag its
 * current handle, and a release only stops the trail of points. The item stays set between clicks
 * until a double click hands it over.
 */
#include "polygontool.h"

#include <QGraphicsSceneMouseEvent>

#include "drawscene.h"
#include "graphicsbezier.h"

namespace {

// While the button is held a point is left behind every this many moves.
constexpr int MovesPerPoint = 20;

} // namespace

PolygonTool::PolygonTool(int shape)
    : DrawTool(shape)
{
}

void PolygonTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    DrawTool::mousePressEvent(event, scene);
    moveCount = 0;
    if (event->button() != Qt::LeftButton)
        return;
    isDrawing = true;
    // Taken before the item is created; also true again if the scene has deleted the curve.
    const bool isNew = !item;
    if (isNew)
        item = new GraphicsBezier(toolShape == ShapeBezier, nullptr);
    pressPointShape(item.data(), isNew, event->scenePos(), scene, startPos, pointCount);
}

void PolygonTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    lastPos = event->scenePos();
    setViewCursor(scene, Qt::CrossCursor);
    if (!item)
        return;
    ++moveCount;
    if (moveCount % MovesPerPoint == 0 && isDrawing) {
        item->addPoint(lastPos + QPointF(1, 0));
        ++pointCount;
        // Moves the drag on to the highest handle number, so the point just left behind stays put.
        dragHandle = item->handleCount();
    }
    if (dragHandle != 0 && selectMode == SelectResize)
        item->moveControlPoint(dragHandle, lastPos);
}

void PolygonTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    downPos = event->scenePos();
    lastPos = downPos;
    isDrawing = false;
}

void PolygonTool::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    if (!item)
        return;
    // The curve is finished and closed before it is reported, so receivers see its final geometry.
    item->finishPoints(event->scenePos());
    item->commitGeometry();
    item->setClosed(true);
    emit scene->itemAdded(item);
    item = nullptr;
    selectMode = SelectNone;
    drawShape = ShapeSelection;
    pointCount = 0;
}
