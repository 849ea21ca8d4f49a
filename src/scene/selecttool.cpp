#include "selecttool.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <algorithm>
#include <cmath>

#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "graphicsrectitem.h"
#include "sceneitemtypes.h"
#include "shapebase.h"
#include "shapegeometry.h"
#include "sizehandlerect.h"

namespace {

// A stretch factor closer to zero than this is held at it, so that the undo
// of a resize can always divide by it.
constexpr double MinStretchFactor = 0.01;

QGraphicsItem* singleSelected(const DrawScene* scene)
{
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    return selected.count() == 1 ? selected.first() : nullptr;
}

bool isTextOrPicture(const QGraphicsItem* item)
{
    return item->type() == ItemTypeText || item->type() == ItemTypePixmap;
}

// Id of the item's handle under scenePos, searched from the last handle; 0 for none.
int handleAt(QGraphicsItem* item, const QPointF& scenePos)
{
    const ShapeBase* shape = shapeOf(item);
    if (!shape)
        return 0;
    for (int i = shape->handles.count() - 1; i >= 0; --i) {
        SizeHandleRect* handle = shape->handles.at(i);
        if (handle->shape().contains(handle->mapFromScene(scenePos)))
            return handle->id;
    }
    return 0;
}

// The opposite box handle, with zero coordinates replaced by 1.
QPointF oppositeOf(QGraphicsItem* item, int handle)
{
    const ShapeBase* shape = shapeOf(item);
    QPointF opposite = shape ? shape->oppositeHandlePos(handle) : QPointF();
    if (opposite.x() == 0)
        opposite.setX(1);
    if (opposite.y() == 0)
        opposite.setY(1);
    return opposite;
}

// The factor moving `from` to `to` about `origin`; 1 where it is undefined,
// and never zero. Only a shape being drawn may turn over: an existing one
// dragged past its opposite edge stops there, since its undo measures from
// the opposite handle, which a turn-over would swap, and a lane's contour
// keeps its left points left.
double stretchFactor(double to, double from, double origin, bool mayTurnOver)
{
    const double span = from - origin;
    if (std::abs(span) < 1e-9)
        return 1.0;
    const double factor = (to - origin) / span;
    if (!mayTurnOver)
        return std::max(factor, MinStretchFactor);
    if (std::abs(factor) < MinStretchFactor)
        return factor < 0 ? -MinStretchFactor : MinStretchFactor;
    return factor;
}

// x of the lane's left edge at scene height y; false when no edge segment spans y.
bool laneEdgeAt(QGraphicsItem* item, double y, double& x)
{
    auto* lane = static_cast<GraphicsRectItem*>(item);
    if (lane->contourPoints.count() < 4)
        return false;
    QPolygonF points = lane->mapToScene(lane->contourPoints);
    std::sort(points.begin(), points.end(), comparePointsByY);
    for (int k = 0; k + 2 < points.count(); k += 2) {
        const QPointF& p = points.at(k);
        const QPointF& q = points.at(k + 2);
        if (p.y() <= y && y <= q.y()) {
            x = lineThroughPoints(p.x(), p.y(), q.x(), q.y()).xAt(y);
            return true;
        }
    }
    return false;
}

} // namespace

SelectTool::SelectTool()
    : DrawTool(ShapeSelection)
{
}

SelectTool* SelectTool::instance()
{
    return static_cast<SelectTool*>(findTool(ShapeSelection));
}

void SelectTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    DrawTool::mousePressEvent(event, scene);
    if (event->button() != Qt::LeftButton)
        return;

    // While the cursor rests on a handle the selection must not change.
    if (!hoverSizer)
        scene->mouseEvent(event);

    dragHandle = 0;
    selectMode = SelectNone;

    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (selected.count() == 1) {
        QGraphicsItem* item = selected.first();
        if (isTextOrPicture(item))
            return;
        dragHandle = handleAt(item, downPos);
        if (dragHandle >= 1 && dragHandle <= 8) {
            selectMode = SelectResize;
            oppositePos = oppositeOf(item, dragHandle);
        } else if (dragHandle > 8) {
            selectMode = SelectControl;
            const ShapeBase* shape = shapeOf(item);
            controlStartPos = item->mapToScene(shape->handlePos(dragHandle));
        } else {
            dragHandle = 0;
            selectMode = SelectMove;
        }
        setViewCursor(scene, Qt::ClosedHandCursor);
    } else if (selected.count() > 1) {
        selectMode = SelectMove;
        setViewCursor(scene, Qt::ClosedHandCursor);
    } else {
        selectMode = SelectRubberBand;
        if (scene->view)
            scene->view->setDragMode(QGraphicsView::RubberBandDrag);
    }

    if (selectMode == SelectMove && selected.count() == 1) {
        QGraphicsItem* item = selected.first();
        itemStartPos = item->pos();
        if (item->type() == ItemTypeBandLine) {
            // A lane left over from an earlier drag may be gone by now.
            laneUnderPress = nullptr;
            const QList<QGraphicsItem*> all = scene->items(Qt::DescendingOrder);
            for (QGraphicsItem* candidate : all) {
                if (candidate->type() == ItemTypeLane && candidate->shape().contains(candidate->mapFromScene(downPos)))
                    laneUnderPress = candidate;
            }
            downContourX = 0;
            if (laneUnderPress)
                laneEdgeAt(laneUnderPress, downPos.y(), downContourX);
            lastContourX = downContourX;
        }
    }
}

void SelectTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    lastPos = event->scenePos();

    QGraphicsItem* single = singleSelected(scene);
    if (single) {
        if (isTextOrPicture(single))
            return;
        ShapeBase* shape = shapeOf(single);
        if (dragHandle != 0 && selectMode == SelectResize) {
            if (oppositePos.isNull())
                oppositePos = oppositeOf(single, dragHandle);
            const QPointF a = single->mapFromScene(lastPos);
            const QPointF b = single->mapFromScene(downPos);
            // Edge handles scale one axis only.
            const bool keepX = dragHandle == 2 || dragHandle == 6;
            const bool keepY = dragHandle == 4 || dragHandle == 8;
            const double sx = keepX ? 1.0 : stretchFactor(a.x(), b.x(), oppositePos.x(), isCreatingRect);
            const double sy = keepY ? 1.0 : stretchFactor(a.y(), b.y(), oppositePos.y(), isCreatingRect);
            scale = QPointF(sx, sy);
            if (shape)
                shape->stretch(dragHandle, sx, sy, oppositePos);
            return;
        }
        if (dragHandle > 8 && selectMode == SelectControl) {
            if (shape)
                shape->moveControlPoint(dragHandle, lastPos);
        } else if (dragHandle == 0) {
            if (handleAt(single, event->scenePos()) != 0) {
                setViewCursor(scene, Qt::OpenHandCursor);
                hoverSizer = true;
            } else {
                setViewCursor(scene, Qt::ArrowCursor);
                hoverSizer = false;
            }
        }
    }

    if (selectMode == SelectNone && drawShape == ShapeSelection && scene->selectedItems().isEmpty())
        setViewCursor(scene, Qt::ArrowCursor);

    if (selectMode == SelectMove) {
        setViewCursor(scene, Qt::ClosedHandCursor);
        if (single) {
            moveSingle(single, scene);
            return;
        }
    }
    if (selectMode == SelectResize)
        return;
    if (scene->selectedItems().count() > 1)
        scene->mouseEvent(event);
}

void SelectTool::moveSingle(QGraphicsItem* item, DrawScene* scene)
{
    if (item->type() == ItemTypeBandLine) {
        auto* line = static_cast<GraphicsBandLineItem*>(item);
        // The line itself, not the pointer, is held between its limits.
        const double lineOffset = line->points.isEmpty() ? 0.0 : line->mapToScene(line->points.first()).y() - line->pos().y();
        const double startLineY = itemStartPos.y() + lineOffset;
        double lineY = startLineY + lastPos.y() - downPos.y();
        lineY = std::max(line->upperLimit, lineY);
        lineY = std::min(lineY, line->lowerLimit);
        lastPos.setY(downPos.y() + lineY - startLineY);
        if (laneUnderPress)
            laneEdgeAt(laneUnderPress, lastPos.y(), lastContourX);
        line->setPos(itemStartPos.x() + lastContourX - downContourX, itemStartPos.y() + lastPos.y() - downPos.y());
        return;
    }
    if (item->type() == ItemTypeGroup)
        emit scene->sig_removeBands();
    if (!scene->bandEditMode)
        item->setPos(itemStartPos + (lastPos - downPos));
}

void SelectTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    DrawTool::mouseReleaseEvent(event, scene);

    if (event->button() == Qt::LeftButton) {
        QGraphicsItem* single = singleSelected(scene);
        if (single && isTextOrPicture(single))
            return;
        releaseLeft(event, scene);
    } else if (event->button() == Qt::RightButton) {
        QGraphicsItem* single = singleSelected(scene);
        if (single && single->type() == ItemTypeLane
            && single->shape().contains(single->mapFromScene(event->scenePos()))) {
            // A row that already exists is not added, and must not be reported:
            // its undo would remove the existing row.
            if (static_cast<GraphicsRectItem*>(single)->addContourPoint(downPos))
                emit scene->itemAddedPoint(single, downPos);
        }
    }
    scene->mouseEvent(event);
}

void SelectTool::releaseLeft(QGraphicsSceneMouseEvent*, DrawScene* scene)
{
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    // A press and release in place is no edit.
    const bool moved = lastPos != downPos;

    if (selected.count() == 1) {
        QGraphicsItem* item = selected.first();
        ShapeBase* shape = shapeOf(item);
        if (moved && drawShape != ShapeArrowLine && !isCreatingRect && dragHandle != 0 && selectMode == SelectResize)
            emit scene->itemResize(item, dragHandle, scale);
        if (moved && dragHandle > 8 && selectMode == SelectControl)
            emit scene->itemControl(item, dragHandle, lastPos, controlStartPos);
        // An item held still (band-edit mode) reports no move.
        if (selectMode == SelectMove && moved && item->pos() != itemStartPos) {
            const double dx = item->type() == ItemTypeBandLine ? lastContourX - downContourX : lastPos.x() - downPos.x();
            emit scene->itemMoved(item, QPointF(dx, lastPos.y() - downPos.y()));
        }
        if ((selectMode == SelectResize || selectMode == SelectControl) && moved && shape)
            shape->commitGeometry();
    } else if (selected.count() > 1 && selectMode == SelectMove && moved) {
        emit scene->itemMoved(nullptr, lastPos - downPos);
    }

    if (selectMode == SelectRubberBand && scene->view)
        scene->view->setDragMode(QGraphicsView::NoDrag);
    hoverSizer = false;
    oppositePos = QPointF();
    selectMode = SelectNone;
    dragHandle = 0;
}
