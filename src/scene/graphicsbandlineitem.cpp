/*
 * Draws a straight line between its first two points and derives its hit shape and bounds from the
 * same points. The generic editing calls do nothing here: neither control points nor stretching
 * alter the line.
 */
#include "graphicsbandlineitem.h"

#include <QPainter>

#include "shapegeometry.h"

GraphicsBandLineItem::GraphicsBandLineItem(QGraphicsItem* parent)
    : GraphicsItem(parent)
{
    deleteBoxHandles();
    setZValue(BandLineZValue);
}

void GraphicsBandLineItem::addPoint(const QPointF& scenePos)
{
    prepareGeometryChange();
    points.append(mapFromScene(scenePos));
    // Read from the first point on each call, so adding the second point leaves bandY as it was.
    // The value is in item coordinates.
    bandY = points.first().y();
}

QRectF GraphicsBandLineItem::boundingRect() const
{
    return shape().controlPointRect();
}

QPainterPath GraphicsBandLineItem::shape() const
{
    QPainterPath path;
    if (points.size() >= 2) {
        path.moveTo(points.at(0));
        path.lineTo(points.at(1));
    }
    return shapeFromPath(path, pen, false);
}

void GraphicsBandLineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(linePen);
    if (points.size() >= 2)
        painter->drawLine(points.at(0), points.at(1));
}

void GraphicsBandLineItem::moveControlPoint(int, const QPointF&) {}

void GraphicsBandLineItem::stretch(int, double, double, const QPointF&) {}

QGraphicsItem* GraphicsBandLineItem::clone() const
{
    // Callers of clone() have to allow for null, as the group's clone() does by skipping such a
    // child.
    return nullptr;
}

void GraphicsBandLineItem::commitGeometry()
{
    initialPoints = points;
}

int GraphicsBandLineItem::handleCount() const
{
    return handles.count() + 8;
}

QPointF GraphicsBandLineItem::oppositeHandlePos(int) const
{
    return QPointF();
}
