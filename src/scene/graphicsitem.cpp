/*
 * Gives every shape built on it box handles, mouse movement and selection, and ties the handles'
 * visibility to the selection. Derived shapes add control points through appendPointHandle(),
 * after the box handles unless they have deleted those.
 */
#include "graphicsitem.h"

GraphicsItem::GraphicsItem(QGraphicsItem* parent)
    : QObject(nullptr), AbstractShapeType<QGraphicsItem>(parent)
{
    createBoxHandles();
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setAcceptHoverEvents(true);
}

SizeHandleRect* GraphicsItem::appendPointHandle(int id, bool wide, const QPointF& itemPoint, int state)
{
    auto* handle = new SizeHandleRect(this, id, true, wide);
    handle->setState(state);
    handle->setPos(itemPoint);
    handles.append(handle);
    return handle;
}

QVariant GraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == QGraphicsItem::ItemSelectedHasChanged) {
        // Items inside a group are never selected by themselves.
        if (dynamic_cast<QGraphicsItemGroup*>(parentItem())) {
            // Returning from this branch skips setHandlesState(), so selecting a grouped item does
            // not bring up its own handles.
            setSelected(false);
            return QVariant(false);
        }
        setHandlesState(value.toBool() ? 2 : 0);
    }
    return QGraphicsItem::itemChange(change, value);
}
