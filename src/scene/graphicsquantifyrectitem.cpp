/*
 * Keeps a rectangle in item coordinates, with optional rounded corners stored as fractions of its
 * size so that they scale with it. Dragging a box handle goes through stretch(), which maps
 * initialRect, and commitGeometry() makes the result the next baseline. For a parentless item the
 * commit also centres the rectangle on the item's origin. updateHandles() has to run after each
 * change of rectangle or ratio, since the handles do not follow by themselves.
 */
#include "graphicsquantifyrectitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

#include "shapegeometry.h"

GraphicsQuantifyRectItem::GraphicsQuantifyRectItem(const QRect& rect, bool rounded, QGraphicsItem* parent)
    : GraphicsItem(parent), rounded(rounded)
{
    // QRect's right edge is inclusive: left 10 with width 20 has right 29, and the added 1
    // restores the 20.
    localRect = QRectF(rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    initialRect = localRect;
    width = localRect.width();
    height = localRect.height();
    setZValue(QuantifyZValue);
    if (rounded) {
        // Ids 9 and 10 are the corner controls that moveControlPoint() and updateHandles() look
        // for: 9 sets the vertical radius, 10 the horizontal one.
        handles.append(new SizeHandleRect(this, 9, true, false));
        handles.append(new SizeHandleRect(this, 10, true, false));
    }
    updateHandles();
}

QRectF GraphicsQuantifyRectItem::boundingRect() const
{
    return localRect;
}

double GraphicsQuantifyRectItem::radiusX() const
{
    // A ratio of 0 must give a truly square corner, so the half unit is added only above it. Width
    // 100 with ratio 0.25 gives 25.5.
    return cornerRatioX > 0 ? width * cornerRatioX + 0.5 : 0;
}

double GraphicsQuantifyRectItem::radiusY() const
{
    return cornerRatioY > 0 ? height * cornerRatioY + 0.5 : 0;
}

QPainterPath GraphicsQuantifyRectItem::shape() const
{
    QPainterPath path;
    if (rounded)
        path.addRoundedRect(rect(), radiusX(), radiusY());
    else
        path.addRect(rect());
    return path;
}

void GraphicsQuantifyRectItem::moveControlPoint(int handle, const QPointF& point)
{
    // The point is expected in the parent's coordinates, which for a parentless item are the
    // scene's.
    const QPointF p = mapFromParent(point);
    const double left = localRect.left();
    const double top = localRect.top();
    const double right = localRect.x() + localRect.width();
    const double w = localRect.width();
    const double h = localRect.height();
    if (handle == 9) {
        int y = int(p.y());
        // The handle stays within the upper half of the side. With top 0 and height 40, y is held
        // between 0 and 20; y 10 gives a ratio of 0.25, and the limit is 0.5.
        y = qMin(y, int(top + h / 2));
        y = qMax(y, int(top));
        // A side shorter than one unit truncates to 0, so 1 stands in for it in the division.
        const int span = int(h) != 0 ? int(h) : 1;
        cornerRatioY = float(std::abs(top - y)) / float(span);
    } else if (handle == 10) {
        int x = int(p.x());
        // Mirrors the vertical case: x stays between the middle and the right edge, and the ratio
        // is measured from the right.
        x = qMax(x, int(left + w / 2));
        x = qMin(x, int(right));
        const int span = int(w) != 0 ? int(w) : 1;
        cornerRatioX = float(std::abs(right - x)) / float(span);
    }
    prepareGeometryChange();
    // The radius handles follow the drag too.
    updateHandles();
}

void GraphicsQuantifyRectItem::stretch(int handle, double sx, double sy, const QPointF& origin)
{
    const QTransform transform = stretchTransform(handle, sx, sy, origin);
    stretchOrigin = origin;
    prepareGeometryChange();
    // Maps the committed rectangle, so each step of a drag replaces the previous one instead of
    // adding to it.
    localRect = transform.mapRect(initialRect);
    width = localRect.width();
    height = localRect.height();
    updateHandles();
}

QRectF GraphicsQuantifyRectItem::rect() const
{
    return localRect;
}

void GraphicsQuantifyRectItem::commitGeometry()
{
    // Both points are measured before the rectangle, transform and position change, as d has to
    // describe the old placement.
    const QPointF origin = mapToScene(transformOriginPoint());
    const QPointF centre = mapToScene(localRect.center());
    const QPointF d = origin - centre;
    if (!parentItem()) {
        prepareGeometryChange();
        // Centres the rectangle on (0, 0), and the position takes up the difference. A new 40 by
        // 20 item at (100, 50) has its centre at (120, 60), so d is (-120, -60), the rectangle
        // starts at (-20, -10) and the position becomes (120, 60). The second translation undoes
        // the first, unlike in the group.
        localRect = QRectF(-width / 2, -height / 2, width, height);
        setTransform(transform().translate(d.x(), d.y()));
        setTransformOriginPoint(localRect.center());
        setPos(pos() - d);
        setTransform(transform().translate(-d.x(), -d.y()));
        stretchOrigin = QPointF();
        updateHandles();
    }
    // Runs for grouped items too: their rectangle stays put, but the next stretch needs the new
    // baseline.
    initialRect = localRect;
}

void GraphicsQuantifyRectItem::shiftBy(const QPointF& delta)
{
    setPos(pos() + delta);
}

void GraphicsQuantifyRectItem::finishClone(GraphicsQuantifyRectItem* copy) const
{
    copyShapeStateTo(copy);
    // Set before the commit, because that places the corner handles from these ratios.
    copy->cornerRatioX = cornerRatioX;
    copy->cornerRatioY = cornerRatioY;
    copy->commitGeometry();
}

QGraphicsItem* GraphicsQuantifyRectItem::clone() const
{
    // Band number, type, quantity, mark and reference flag stay at their
    // defaults: the paste sets them.
    auto* copy = new GraphicsQuantifyRectItem(rect().toRect(), rounded, nullptr);
    finishClone(copy);
    return copy;
}

void GraphicsQuantifyRectItem::updateHandles()
{
    placeBoxHandles();
    if (!rounded)
        return;
    const double right = localRect.x() + localRect.width();
    // Searched by id, as the corner handles share the list with the box handles. The positions
    // reverse the sums in moveControlPoint(): 9 lies on the right edge below the corner, 10 on the
    // top edge to its left.
    for (SizeHandleRect* handle : qAsConst(handles)) {
        if (handle->id == 9)
            handle->setPos(right, localRect.top() + cornerRatioY * localRect.height());
        else if (handle->id == 10)
            handle->setPos(right - cornerRatioX * localRect.width(), localRect.top());
    }
}

void GraphicsQuantifyRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    QPen rectPen(pen);
    // The selection decides the outline colour; only the pen's other properties, such as its
    // width, are kept.
    rectPen.setColor(option->state & QStyle::State_Selected ? Qt::red : Qt::blue);
    painter->setPen(rectPen);
    painter->setBrush(brush);
    const QRectF r = rect();
    if (rounded) {
        painter->drawRoundedRect(r, radiusX(), radiusY());
    } else {
        const int left = qRound(r.x());
        const int top = qRound(r.y());
        // The edges are rounded, not the size, so two items that meet at 30.7 both use 31. The 1
        // is subtracted because QRect's corner point is inclusive.
        painter->drawRect(QRect(QPoint(left, top), QPoint(qRound(r.x() + r.width()) - 1, qRound(r.y() + r.height()) - 1)));
    }
}
