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

QVariant GraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == QGraphicsItem::ItemSelectedHasChanged) {
        // Items inside a group are never selected by themselves.
        if (dynamic_cast<QGraphicsItemGroup*>(parentItem())) {
            setSelected(false);
            return QVariant(false);
        }
        setHandlesState(value.toBool() ? 2 : 0);
    }
    return QGraphicsItem::itemChange(change, value);
}
