/*
 * Holds a list of item-space points and keeps the bounds, box fields and handles in line with it.
 * addPoint() grows the list, and finishPoints() or commitGeometry() then records it in
 * initialPoints, from which stretch() works. The first eight handles belong to the box and the
 * rest follow the order of the points, which the index arithmetic here relies on. Committing a
 * parentless item also recentres its points on the transform origin.
 */
#include "graphicspolygonitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "shapegeometry.h"

GraphicsPolygonItem::GraphicsPolygonItem(QGraphicsItem* parent)
    : GraphicsItem(parent)
{
}

QRectF GraphicsPolygonItem::boundingRect() const
{
    return shape().controlPointRect();
}

QPainterPath GraphicsPolygonItem::shape() const
{
    QPainterPath path;
    if (!points.isEmpty()) {
        path.addPolygon(points);
        path.closeSubpath();
    }
    return shapeFromPath(path, pen, false);
}

void GraphicsPolygonItem::addPoint(const QPointF& scenePos)
{
    prepareGeometryChange();
    points.append(mapFromScene(scenePos));
    // With eight box handles present the first point gets id 9, so id - 9 is the point's index.
    appendPointHandle(handles.count() + 1, false, points.last());
}

void GraphicsPolygonItem::finishPoints(const QPointF&)
{
    const int count = points.size();
    // A list of two points is left alone even if they coincide.
    if (count > 2) {
        const QPointF last = points.at(count - 1);
        const QPointF before = points.at(count - 2);
        // Besides an exact repeat, a point exactly one unit to the right counts as left over:
        // after (40, 20), a last point of (41, 20) is dropped but (42, 20) stays.
        const bool nudged = last.y() == before.y() && last.x() == before.x() + 1;
        if (last == before || nudged) {
            prepareGeometryChange();
            points.removeLast();
            // The list has already shrunk. Going from five points to four, the handle at index 12
            // is the dropped point's; taking it out of the list before deleting it leaves no
            // dangling pointer there.
            if (handles.count() > 8 + points.size())
                delete handles.takeAt(8 + points.size());
        }
    }
    initialPoints = points;
}

void GraphicsPolygonItem::placeAllHandles()
{
    placeBoxHandles();
    for (int i = 0; i < points.size() && 8 + i < handles.size(); ++i)
        handles.at(8 + i)->setPos(points.at(i));
}

void GraphicsPolygonItem::moveControlPoint(int handle, const QPointF& scenePos)
{
    const int index = handle - 9;
    if (handle <= 8 || index >= points.size())
        return;
    prepareGeometryChange();
    points[index] = mapFromScene(scenePos);
    localRect = points.boundingRect();
    width = localRect.width();
    height = localRect.height();
    // Makes the moved point part of the stretch baseline, so a later stretch() does not undo the
    // edit.
    initialPoints = points;
    placeAllHandles();
}

void GraphicsPolygonItem::stretch(int handle, double sx, double sy, const QPointF& origin)
{
    const QTransform transform = stretchTransform(handle, sx, sy, origin);
    prepareGeometryChange();
    // Starts from the recorded points at each step; with initialPoints empty the shape would lose
    // its points.
    points = transform.map(initialPoints);
    localRect = points.boundingRect();
    width = localRect.width();
    height = localRect.height();
    placeAllHandles();
}

void GraphicsPolygonItem::commitGeometry()
{
    // A child keeps its coordinates, and only its baseline is renewed below.
    if (!parentItem()) {
        const QPointF origin = mapToScene(transformOriginPoint());
        const QPointF centre = mapToScene(boundingRect().center());
        const QPointF d = origin - centre;
        prepareGeometryChange();
        // Shifts the points by d, and the position below by the opposite, so the drawing stays
        // where it is. With the origin at (0, 0) and the outline centred on (50, 30), d is (-50,
        // -30): the points end up around (0, 0) and the position becomes (50, 30).
        points = mapFromScene(mapToScene(points).translated(d));
        localRect = points.boundingRect();
        width = localRect.width();
        height = localRect.height();
        setTransform(transform().translate(d.x(), d.y()));
        setPos(pos() - d);
        setTransform(transform().translate(-d.x(), -d.y()));
        placeAllHandles();
    }
    initialPoints = points;
}

void GraphicsPolygonItem::finishClone(GraphicsPolygonItem* copy) const
{
    copy->points = points;
    // The point handles must exist before the commit, which places them from index 8 on.
    for (const QPointF& point : points)
        copy->appendPointHandle(copy->handles.count() + 1, false, point);
    copyShapeStateTo(copy);
    copy->commitGeometry();
}

QGraphicsItem* GraphicsPolygonItem::clone() const
{
    auto* copy = new GraphicsPolygonItem(nullptr);
    finishClone(copy);
    return copy;
}

void GraphicsPolygonItem::setClosed(bool) {}

void GraphicsPolygonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF bounds = boundingRect();
    // The gradient runs level from the left to the right edge, dark at both sides and light in the
    // middle, in shades of the brush colour.
    QLinearGradient gradient(bounds.left(), bounds.center().y(), bounds.right(), bounds.center().y());
    const QColor colour = brush.color();
    gradient.setColorAt(0, colour.darker(150));
    gradient.setColorAt(0.5, colour.lighter(200));
    gradient.setColorAt(1, colour.darker(150));
    painter->setBrush(gradient);
    painter->setPen(pen);
    painter->drawPolygon(points, Qt::OddEvenFill);
    if (option->state & QStyle::State_Selected)
        highlightSelected(this, painter, option);
}
