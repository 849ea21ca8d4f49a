/*
 * Keeps the arrow as two item-space points and derives the rest from them: the head triangle, the
 * hit shape and the bounds. addPoint() supplies the points, and moveControlPoint() or stretch()
 * then changes them and lets pointsChanged() refresh the box fields and handles. stretch() always
 * starts from initialPoints, so commitGeometry() has to record the points before a drag begins.
 * The box handles are removed at construction, which leaves one handle per point in the same
 * order.
 */
#include "graphicsarrowlineitem.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>

#include "globalproperties.h"
#include "shapegeometry.h"

GraphicsArrowLineItem::GraphicsArrowLineItem(QGraphicsItem* parent)
    : GraphicsItem(parent), arrowBrush(ANNOTATION_COLOR, Qt::SolidPattern)
{
    deleteBoxHandles();
    pen = QPen(ANNOTATION_COLOR);
    setZValue(ArrowZValue);
}

void GraphicsArrowLineItem::addPoint(const QPointF& scenePos)
{
    prepareGeometryChange();
    points.append(mapFromScene(scenePos));
    // Ids start at 9 although the box handles are gone: the first point gets 9 and the second 10,
    // so moveControlPoint() finds a point at id - 9.
    appendPointHandle(handles.count() + 9, true, points.last());
}

QPolygonF GraphicsArrowLineItem::arrowHead() const
{
    // Coinciding points would make the shaft length zero, and the division below needs it nonzero.
    if (points.size() < 2 || points.at(0) == points.at(1))
        return QPolygonF();
    // A pen 1 wide gives a head 17 long and 17 across. With the head point at (0, 0) and the other
    // point at (100, 0), the base corners fall at (17, 8.5) and (17, -8.5).
    const double length = 2 * pen.width() + 15;
    const QPointF head = points.at(1);
    const QLineF shaft(head, points.at(0));
    const QPointF direction = (shaft.p2() - shaft.p1()) / shaft.length();
    const QPointF base = head + direction * length;
    const QPointF normal = QPointF(-direction.y(), direction.x()) * (length / 2);
    QPolygonF triangle;
    triangle << head << base + normal << base - normal;
    return triangle;
}

void GraphicsArrowLineItem::setHitWidth(double width)
{
    // Clamped before the comparison, so asking for 4 while the width is 10 changes nothing and
    // costs no geometry update.
    width = std::max(10.0, width);
    if (width == hitWidth)
        return;
    // The bounds are built from the hit shape, so the scene must hear of the change before
    // hitWidth takes its new value.
    prepareGeometryChange();
    hitWidth = width;
}

QRectF GraphicsArrowLineItem::boundingRect() const
{
    // The head reaches further from the shaft than the hit shape does.
    const double margin = pen.widthF() / 2 + 1;
    return shape().controlPointRect() | arrowHead().boundingRect().adjusted(-margin, -margin, margin, margin);
}

QPainterPath GraphicsArrowLineItem::shape() const
{
    QPainterPath path;
    if (points.size() >= 2) {
        path.moveTo(points.at(0));
        path.lineTo(points.at(1));
    }
    return strokeHitShape(path, pen, hitWidth);
}

QPointF GraphicsArrowLineItem::oppositeHandlePos(int dir) const
{
    int position = -1;
    // Directions 1 to 4 and 8 are answered with the second point's handle, 5 to 7 with the
    // first's. Another direction, or a point not added yet, gives a null point.
    if (dir == 1 || dir == 2 || dir == 3 || dir == 4 || dir == 8)
        position = 1;
    else if (dir == 5 || dir == 6 || dir == 7)
        position = 0;
    if (position < 0 || position >= handles.count())
        return QPointF();
    return handles.at(position)->pos();
}

void GraphicsArrowLineItem::commitGeometry()
{
    initialPoints = points;
}

int GraphicsArrowLineItem::handleCount() const
{
    // Counts the eight box handle numbers as well, so two points give 10, the highest id in use.
    return handles.count() + 8;
}

void GraphicsArrowLineItem::pointsChanged()
{
    localRect = points.boundingRect();
    width = localRect.width();
    height = localRect.height();
    for (int i = 0; i < points.size() && i < handles.size(); ++i)
        handles.at(i)->setPos(points.at(i));
}

void GraphicsArrowLineItem::moveControlPoint(int handle, const QPointF& scenePos)
{
    const int index = handle - 9;
    // Box ids and points that do not exist are ignored, so a negative or too large index never
    // reaches the list.
    if (handle <= 8 || index >= points.size())
        return;
    prepareGeometryChange();
    points[index] = mapFromScene(scenePos);
    // The moved point also becomes the stretch baseline; otherwise the next stretch() would bring
    // back its old position.
    initialPoints = points;
    pointsChanged();
}

void GraphicsArrowLineItem::stretch(int handle, double sx, double sy, const QPointF& origin)
{
    const QTransform transform = stretchTransform(handle, sx, sy, origin);
    prepareGeometryChange();
    // Mapping the committed points rather than the current ones keeps the steps of one drag from
    // compounding.
    points = transform.map(initialPoints);
    pointsChanged();
}

QGraphicsItem* GraphicsArrowLineItem::clone() const
{
    auto* copy = new GraphicsArrowLineItem(nullptr);
    copyShapeStateTo(copy);
    copy->points = points;
    copy->initialPoints = points;
    copy->arrowBrush = arrowBrush;
    copy->hitWidth = hitWidth;
    // Handles belong to one item, so the copy builds its own, with the same ids from 9 upwards.
    for (const QPointF& point : points)
        copy->appendPointHandle(copy->handles.count() + 9, true, point);
    return copy;
}

void GraphicsArrowLineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(pen);
    // The head takes the pen's colour at each paint, so a colour change on the pen alone reaches
    // both shaft and head.
    arrowBrush.setColor(pen.color());
    painter->setBrush(arrowBrush);
    if (points.size() < 2)
        return;
    const QPolygonF head = arrowHead();
    if (!head.isEmpty())
        painter->drawPolygon(head, Qt::OddEvenFill);
    painter->drawLine(points.at(0), points.at(1));
}
