#include "recttool.h"

#include <QGraphicsSceneMouseEvent>
#include <cmath>

#include "drawscene.h"
#include "drawview.h"
#include "graphicsellipseitem.h"
#include "graphicsquantifyrectitem.h"
#include "selecttool.h"

namespace {

// A drawn rectangle is kept only when it spans more than 5 units both ways.
bool isBigEnough(const QPointF& size)
{
    return std::abs(size.x()) > 5 && std::abs(size.y()) > 5;
}

// The new item's bottom-right corner lies this far from the press.
const QPointF CreationOffset(2, 2);

} // namespace

RectTool::RectTool(int shape)
    : DrawTool(shape)
{
}

void RectTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    if (event->button() != Qt::LeftButton)
        return;
    scene->clearSelection();
    DrawTool::mousePressEvent(event, scene);

    const QRect unit(1, 1, 1, 1);
    if (toolShape == ShapeEllipse)
        item = new GraphicsEllipseItem(unit);
    else
        item = new GraphicsQuantifyRectItem(unit, false, nullptr);
    downPos += CreationOffset;
    item->setPos(event->scenePos());
    scene->addItem(item);
    if (auto* view = qobject_cast<DrawView*>(scene->view))
        view->updateHandleSize();
    item->setSelected(true);
    isCreatingRect = true;
    selectMode = SelectResize;
    dragHandle = 5;
}

void RectTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    setViewCursor(scene, Qt::CrossCursor);
    SelectTool::instance()->mouseMoveEvent(event, scene);
}

void RectTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    SelectTool::instance()->mouseReleaseEvent(event, scene);
    // Only the release of the press that made the item finishes it.
    if (!isCreatingRect || !item || event->button() != Qt::LeftButton)
        return;

    const QPointF drag = event->scenePos() - (downPos - CreationOffset);
    if (isBigEnough(drag)) {
        emit scene->itemAdded(item);
    } else {
        item->setSelected(false);
        scene->removeItem(item);
        delete item;
        // A click without motion ends the rectangle mode.
        if (drag.isNull())
            drawShape = ShapeSelection;
    }
    item = nullptr;
    isCreatingRect = false;
}
