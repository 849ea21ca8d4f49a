/*
 * Starts as a small grey square, so the item has a visible size until a picture is set, and
 * smooths whatever it shows when scaled.
 */
#include "graphicspixmapitem.h"

#include <QPixmap>

GraphicsPixmapItem::GraphicsPixmapItem(QGraphicsItem* parent)
    : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setTransformationMode(Qt::SmoothTransformation);
    QPixmap placeholder(20, 20);
    placeholder.fill(QColor(188, 188, 188));
    setPixmap(placeholder);
}
