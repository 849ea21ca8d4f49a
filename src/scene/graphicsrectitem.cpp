/*
 * Keeps a lane's outline as left/right point pairs in item coordinates: even indices are left
 * points, odd ones right, and point i answers to the handle at list index 8 + i with id i + 9.
 * Edits change contourPoints and pass through contourChanged(), which also makes them the base for
 * later stretches. stretch() maps that base anew on each call, and commitGeometry() then folds the
 * last factor into scaleX and re-centres a parentless lane. Rows are appended in the order they
 * are added, so code that needs them from top to bottom sorts a copy.
 */
#include "graphicsrectitem.h"

#include <QDebug>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

#include "shapegeometry.h"

GraphicsRectItem::GraphicsRectItem(const QRect& rect, bool hasContour, QGraphicsItem* parent)
    : GraphicsItem(parent), hasContour(hasContour)
{
    setZValue(LaneZValue);
    // QRect::right() is the last pixel inside, so a rect from 10 to 29 is 20 wide.
    width = rect.right() - rect.left() + 1;
    height = rect.bottom() - rect.top() + 1;
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    if (hasContour) {
        // Left before right, row by row, because pairs are found by even and odd index.
        const QPointF corners[] = {QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()),
                                   QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom())};
        for (const QPointF& corner : corners)
            appendContourPoint(mapFromScene(corner), 0);
    }
    initialContourPoints = contourPoints;
    updateHandles();
}

void GraphicsRectItem::appendContourPoint(const QPointF& itemPoint, int handleState)
{
    contourPoints.append(itemPoint);
    // The size already counts the new point, so the first point gets id 9.
    appendPointHandle(contourPoints.size() + 8, false, itemPoint, handleState);
}

void GraphicsRectItem::contourChanged()
{
    initialContourPoints = contourPoints;
    updateHandles();
}

QRectF GraphicsRectItem::boundingRect() const
{
    // The box around all path points may exceed the exact bounds but cannot cut into them.
    return shape().controlPointRect();
}

QPainterPath GraphicsRectItem::shape() const
{
    QPainterPath path;
    const QPolygonF outline = laneOutline(contourPoints);
    if (!outline.isEmpty()) {
        path.addPolygon(outline);
        path.closeSubpath();
    }
    return shapeFromPath(path, pen, false);
}

bool GraphicsRectItem::addContourPoint(const QPointF& scenePos)
{
    qDebug() << contourPoints;
    QPolygonF scenePoints = mapToScene(contourPoints);
    // Sorting a scene copy leaves contourPoints in insertion order, where partners stay adjacent
    // and match their handles.
    std::sort(scenePoints.begin(), scenePoints.end(), comparePointsByY);
    for (const QPointF& point : qAsConst(scenePoints)) {
        if (std::abs(point.y() - scenePos.y()) < 1e-9) {
            qDebug() << "Y值已存在。";
            return false;
        }
    }

    // Left x of the new row: on the first left-edge segment that spans its y.
    bool onLeftEdge = false;
    double x = 0;
    const int count = scenePoints.size();
    // Four points give the single segment 0 to 2, six give two segments. With fewer than four the
    // limit is negative and no edge is found.
    for (int k = 0; k <= count / 2 - 2; ++k) {
        const QPointF upper = scenePoints.at(2 * k);
        const QPointF lower = scenePoints.at(2 * k + 2);
        if (upper.y() <= scenePos.y() && scenePos.y() <= lower.y()) {
            const StraightLine line = lineThroughPoints(upper.x(), upper.y(), lower.x(), lower.y());
            if (line.isVertical()) {
                // For a vertical line the intercept holds its x, since y = slope * x + intercept
                // cannot describe it.
                x = line.intercept;
                qDebug() << "x = " << x;
            } else {
                // An edge from (10, 0) to (20, 100) has slope 10 and intercept -100, so y 50 gives
                // x 15.
                x = (scenePos.y() - line.intercept) / line.slope;
                qDebug() << "y = " << line.slope << "x + " << line.intercept;
            }
            onLeftEdge = true;
            break;
        }
    }
    // A click in the stroke margin above or below the lane has no edge to follow;
    // a row there would jump to x 0.
    if (!onLeftEdge) {
        qDebug() << "Contour row outside the lane's left edge, not added:" << scenePos.y();
        return false;
    }

    const double rightX = laneExtent() + x - 1;
    // boundingRect() derives from the contour, so the scene must be told before the points change.
    prepareGeometryChange();
    appendContourPoint(mapFromScene(QPointF(x, scenePos.y())), 2);
    appendContourPoint(mapFromScene(QPointF(rightX, scenePos.y())), 2);
    contourChanged();
    return true;
}

void GraphicsRectItem::removeContourPoint(const QPointF& scenePos)
{
    qDebug() << "removePoint";
    const QPointF p = mapFromScene(scenePos);
    prepareGeometryChange();
    // Going backwards keeps the indices still to be visited valid after a removal. Both points of
    // a row match, so the pairing survives.
    for (int i = contourPoints.size() - 1; i >= 0; --i) {
        if (std::abs(contourPoints.at(i).y() - p.y()) < 1e-9) {
            qDebug() << "Y值已存在，删除";
            if (8 + i < handles.size())
                delete handles.takeAt(8 + i);
            contourPoints.remove(i);
        }
    }
    // Handle ids follow the point indices, so later points keep answering to their handles.
    for (int i = 0; i < contourPoints.size() && 8 + i < handles.size(); ++i)
        handles.at(8 + i)->id = i + 9;
    contourChanged();
}

void GraphicsRectItem::moveControlPoint(int handle, const QPointF& scenePos)
{
    const int index = handle - 9;
    if (handle <= 8 || index >= contourPoints.size())
        return;
    const QPointF p = mapFromScene(scenePos);
    prepareGeometryChange();
    contourPoints[index].setX(p.x());
    // Odd ids are left points. With an extent of 20, dragging the left one to x 50 puts its
    // partner at 69. An even id here is at least 10, so index - 1 exists. The y is left as it was.
    if (handle % 2 == 1) {
        if (index + 1 < contourPoints.size())
            contourPoints[index + 1].setX(p.x() + laneExtent() - 1);
    } else {
        contourPoints[index - 1].setX(p.x() - laneExtent() + 1);
    }
    contourChanged();
}

void GraphicsRectItem::stretch(int handle, double sx, double sy, const QPointF& origin)
{
    const QTransform transform = stretchTransform(handle, sx, sy, origin);
    lastStretchX = sx;
    stretchOrigin = origin;
    prepareGeometryChange();
    // Mapping from the committed contour keeps successive calls from piling up: factor 1.1
    // followed by 1.2 gives 1.2, not 1.32.
    contourPoints = transform.map(initialContourPoints);
    isStretched = true;
    updateHandles();
}

QRectF GraphicsRectItem::rect() const
{
    return localRect;
}

void GraphicsRectItem::commitGeometry()
{
    if (isStretched) {
        scaleX *= lastStretchX;
        isStretched = false;
        // A stretch scales the distance between the pixel centres, not the
        // inclusive width: put each right point back at left + extent - 1.
        prepareGeometryChange();
        // Width 20 stretched by 1.5 has an extent of 30, but the point distance of 19 became 28.5.
        // The right point therefore moves to left + 29.
        for (int i = 0; i + 1 < contourPoints.size(); i += 2)
            contourPoints[i + 1].setX(contourPoints.at(i).x() + laneExtent() - 1);
        updateHandles();
    }
    // The contour shifts by d inside the item while the position shifts by -d, so the lane stays
    // put in the scene. The contour is mapped first because mapping depends on position and
    // transform. The two transform translations cancel each other.
    if (!parentItem()) {
        const QPointF origin = mapToScene(transformOriginPoint());
        const QPointF centre = mapToScene(boundingRect().center());
        const QPointF d = origin - centre;
        prepareGeometryChange();
        contourPoints = mapFromScene(mapToScene(contourPoints).translated(d));
        setTransform(transform().translate(d.x(), d.y()));
        setPos(pos() - d);
        setTransform(transform().translate(-d.x(), -d.y()));
        updateHandles();
    }
    initialContourPoints = contourPoints;
}

GraphicsRectItem::Shape GraphicsRectItem::committedShape() const
{
    // stretch() touches neither the initial contour nor scaleX, so a pending stretch does not show
    // up here.
    return Shape{initialContourPoints, pos(), transform(), scaleX};
}

void GraphicsRectItem::restoreShape(const Shape& shape)
{
    prepareGeometryChange();
    contourPoints = shape.contour;
    initialContourPoints = shape.contour;
    scaleX = shape.scaleX;
    // Otherwise the next commit would multiply the restored scaleX by the abandoned factor.
    isStretched = false;
    setTransform(shape.transform);
    setPos(shape.pos);
    updateHandles();
    update();
}

void GraphicsRectItem::shiftBy(const QPointF& delta)
{
    // The contour is in item coordinates and follows the position by itself.
    setPos(pos() + delta);
}

QGraphicsItem* GraphicsRectItem::clone() const
{
    // Passing false keeps the constructor from adding four corners ahead of the copied points.
    auto* copy = new GraphicsRectItem(rect().toRect(), false, nullptr);
    // The copy keeps the contour, so it has this lane's outline and not its empty rectangle.
    copy->hasContour = hasContour;
    for (const QPointF& point : contourPoints)
        copy->appendContourPoint(point, 0);
    copy->initialContourPoints = copy->contourPoints;
    copy->scaleX = scaleX;
    copyShapeStateTo(copy);
    copy->updateHandles();
    copy->commitGeometry();
    return copy;
}

void GraphicsRectItem::updateHandles()
{
    placeBoxHandles();
    for (int i = 0; i < contourPoints.size() && 8 + i < handles.size(); ++i)
        handles.at(8 + i)->setPos(contourPoints.at(i));
}

void GraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const bool selected = option->state & QStyle::State_Selected;
    // Recolouring a copy leaves the item's own pen as it was.
    QPen lanePen(pen);
    lanePen.setColor(selected ? Qt::red : Qt::blue);
    painter->setPen(lanePen);
    painter->setBrush(brush);
    if (hasContour)
        painter->drawPolygon(laneOutline(contourPoints), Qt::OddEvenFill);
    else
        painter->drawRect(rect().toRect());
    // The contour handles start at index 8. Their visibility catches up with the selection
    // whenever the lane is painted.
    for (int i = 8; i < handles.size(); ++i) {
        if (handles.at(i)->isVisible() != selected)
            handles.at(i)->setVisible(selected);
    }
}
