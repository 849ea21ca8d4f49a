/*
 * Draws one drag handle in three looks, chosen by pointStyle and wide. It starts hidden; setState
 * shows it and resets the fill to white, and the hover events switch the fill, which only box
 * handles use. size changes the drawing and the bounding rectangle but not the item's own
 * rectangle, so the mouse area does not grow with it.
 */
#include "sizehandlerect.h"

#include <QPainter>

SizeHandleRect::SizeHandleRect(QGraphicsItem* parent, int id, bool pointStyle, bool wide)
    : QGraphicsRectItem(-4, -4, 8, 8, parent), id(id), pointStyle(pointStyle), wide(wide)
{
    // The whole dashed square of a wide handle catches the mouse.
    if (pointStyle && wide)
        setRect(-20, -20, 40, 40);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, false);
    hide();
}

void SizeHandleRect::setState(int newState)
{
    // A repeated state returns early and so keeps the hover fill.
    if (newState == state)
        return;
    if (newState == 0)
        hide();
    else
        show();
    color = QColor("white");
    state = newState;
}

void SizeHandleRect::setSize(int newSize)
{
    if (newSize == size)
        return;
    // Must come before size changes, because boundingRect depends on it and the scene has to drop
    // the old area first.
    prepareGeometryChange();
    size = newSize;
    update();
}

QRectF SizeHandleRect::boundingRect() const
{
    // A box handle drawn larger than its rectangle at low zoom must still be repainted whole.
    const qreal half = size / 2 + 1;
    // Size 20 gives half 11, which covers the 20-unit square and its outline.
    return QGraphicsRectItem::boundingRect().united(QRectF(-half, -half, 2 * half, 2 * half));
}

void SizeHandleRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const int half = size / 2;
    if (!pointStyle) {
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter->setBrush(color);
        painter->drawRect(QRectF(-half, -half, size, size));
    } else if (wide) {
        painter->setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // QRect counts both corner points as inside, so -20 to 19 is 40 wide, like the rectangle
        // set in the constructor.
        painter->drawRect(QRect(QPoint(-20, -20), QPoint(19, 19)));
    } else {
        painter->setPen(QPen(Qt::red, 1, Qt::SolidLine));
        painter->setBrush(Qt::blue);
        painter->drawEllipse(rect().center(), half, half);
    }
    painter->restore();
}

void SizeHandleRect::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    color = Qt::blue;
    update();
    QGraphicsRectItem::hoverEnterEvent(event);
}

void SizeHandleRect::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    color = Qt::white;
    update();
    QGraphicsRectItem::hoverLeaveEvent(event);
}
