/*
 * Replaces the rectangle's outline with an ellipse inscribed in localRect, and leaves stretching,
 * committing and handle placement to the base. The bounds come from the ellipse's path, so an item
 * without size has empty bounds.
 */
#include "graphicsellipseitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "shapegeometry.h"

GraphicsEllipseItem::GraphicsEllipseItem(const QRect& rect)
    : GraphicsQuantifyRectItem(rect, false, nullptr)
{
    // The base placed them while this class's bounding rectangle was not in force yet.
    placeBoxHandles();
}

QRectF GraphicsEllipseItem::boundingRect() const
{
    return shape().controlPointRect();
}

QPainterPath GraphicsEllipseItem::shape() const
{
    QPainterPath path;
    // Both sides must be zero for the path to stay empty; a flat ellipse with one side left still
    // gets an outline.
    if (localRect.width() == 0 && localRect.height() == 0)
        return path;
    path.addEllipse(localRect);
    path.closeSubpath();
    return path;
}

QGraphicsItem* GraphicsEllipseItem::clone() const
{
    // The constructor takes whole units, so localRect is rounded first; finishClone() then copies
    // the shared state and commits.
    auto* copy = new GraphicsEllipseItem(localRect.toRect());
    finishClone(copy);
    return copy;
}

void GraphicsEllipseItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawEllipse(localRect);
    if (option->state & QStyle::State_Selected)
        highlightSelected(this, painter, option);
}
