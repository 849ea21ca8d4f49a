/*
 * Draws one arrow per press, drag and release. The press creates the item and hands it to
 * pressPointShape, moves pass the pointer position to its control point, and the release either
 * reports the arrow through itemAdded or deletes it. The item pointer ties these steps together:
 * null means no arrow is under way.
 */
#include "arrowtool.h"

#include <QGraphicsSceneMouseEvent>

#include "drawscene.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "selecttool.h"

ArrowTool::ArrowTool(int shape)
    : DrawTool(shape)
{
}

void ArrowTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    DrawTool::mousePressEvent(event, scene);
    if (event->button() != Qt::LeftButton)
        return;
    const bool isNew = !item;
    if (isNew) {
        item = new GraphicsArrowLineItem(nullptr);
        item->pen = pen;
        item->update();
    }
    pressPointShape(item.data(), isNew, event->scenePos(), scene, startPos, pointCount);
    if (isNew) {
        if (auto* view = qobject_cast<DrawView*>(scene->view))
            view->updateHandleSize();
    }
}

void ArrowTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    lastPos = event->scenePos();
    setViewCursor(scene, Qt::CrossCursor);
    // item is a QPointer, so it reads null if the arrow has been deleted during the drag.
    if (item && dragHandle != 0 && selectMode == SelectResize)
        item->moveControlPoint(dragHandle, lastPos);
}

void ArrowTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    SelectTool::instance()->mouseReleaseEvent(event, scene);
    downPos = event->scenePos();
    lastPos = downPos;
    if (!item || event->button() != Qt::LeftButton)
        return;

    if (drawShape == ShapeArrowLine) {
        // The geometry is committed first, so receivers of itemAdded see the finished arrow.
        item->commitGeometry();
        emit scene->itemAdded(item);
        selectMode = SelectNone;
        drawShape = ShapeSelection;
    } else {
        // A click without motion draws no arrow: the stub goes, unreported.
        item->setSelected(false);
        scene->removeItem(item);
        delete item;
    }
    item = nullptr;
    pointCount = 0;
}
