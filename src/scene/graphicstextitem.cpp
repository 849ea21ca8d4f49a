/*
 * Tells dragging from editing by keyboard focus: without focus, mouse events report a move, while
 * a double click gives focus and starts editing until focus is lost.
 */
#include "graphicstextitem.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QTextCursor>

GraphicsTextItem::GraphicsTextItem(QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
{
    setZValue(TextZValue);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, true);
}

void GraphicsTextItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    isPressed = true;
    if (!hasFocus())
        emit itemMoving();
    QGraphicsTextItem::mousePressEvent(event);
}

void GraphicsTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (isPressed && !hasFocus())
        emit itemMoving();
    QGraphicsTextItem::mouseMoveEvent(event);
}

void GraphicsTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    isPressed = false;
    if (!hasFocus())
        emit itemMoved();
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void GraphicsTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // The flags come first, as they make the item focusable. Without them setFocus() would have no
    // effect.
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus();
    // Sent before any typing, to pair with textChanged() at the end.
    emit sendOldText(toPlainText());
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void GraphicsTextItem::focusOutEvent(QFocusEvent* event)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    // textCursor() returns a copy, so the cleared selection must be set back.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    emit textChanged(toPlainText());
    QGraphicsTextItem::focusOutEvent(event);
}

void GraphicsTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // Accepting keeps the event from reaching items underneath.
    event->accept();
}
