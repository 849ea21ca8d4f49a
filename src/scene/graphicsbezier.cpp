/*
 * Turns the inherited point list into one path, which serves both painting and hit testing. The
 * base takes its bounding rectangle from shape(), so overriding shape() here is enough to make the
 * bounds follow the curve.
 */
#include "graphicsbezier.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "shapegeometry.h"

GraphicsBezier::GraphicsBezier(bool isBezier, QGraphicsItem* parent)
    : GraphicsPolygonItem(parent), isBezier(isBezier)
{
}

QPainterPath GraphicsBezier::curvePath() const
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.at(0));
    int next = 1;
    // A cubic needs three further points. Seven points give two cubics and nothing over; an eighth
    // is joined by a straight line.
    while (isBezier && next + 2 < points.size()) {
        path.cubicTo(points.at(next), points.at(next + 1), points.at(next + 2));
        next += 3;
    }
    for (; next < points.size(); ++next)
        path.lineTo(points.at(next));
    return path;
}

QPainterPath GraphicsBezier::shape() const
{
    return shapeFromPath(curvePath(), pen, false);
}

QGraphicsItem* GraphicsBezier::clone() const
{
    auto* copy = new GraphicsBezier(isBezier, nullptr);
    finishClone(copy);
    // finishClone() does not carry the closed flag, and a copy counts as finished whatever the
    // source's state.
    copy->setClosed(true);
    return copy;
}

void GraphicsBezier::setClosed(bool isClosed)
{
    closed = isClosed;
    update();
}

void GraphicsBezier::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->setPen(pen);
    painter->setBrush(QBrush(Qt::red, Qt::BDiagPattern));
    QPainterPath path = curvePath();
    // Only this local path is closed; shape() works on the open one.
    if (closed)
        path.closeSubpath();
    painter->drawPath(path);
    if (option->state & QStyle::State_Selected) {
        painter->setPen(QPen(Qt::lightGray, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(points);
        highlightSelected(this, painter, option);
    }
}
