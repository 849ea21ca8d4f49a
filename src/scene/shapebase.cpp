/*
 * Supplies neutral defaults for the shape interface, so that a concrete shape overrides just the
 * operations it supports. The handle lookups work on the shared handle list, by id or by index,
 * and shapeOf() casts from a scene item to this interface.
 */
#include "shapebase.h"

#include <QGraphicsItem>

#include "sizehandlerect.h"

void ShapeBase::moveControlPoint(int, const QPointF&) {}

void ShapeBase::stretch(int, double, double, const QPointF&) {}

QRectF ShapeBase::rect() const
{
    return localRect;
}

void ShapeBase::commitGeometry() {}

void ShapeBase::shiftBy(const QPointF&) {}

QGraphicsItem* ShapeBase::clone() const
{
    return nullptr;
}

QString ShapeBase::displayName() const
{
    return QStringLiteral("AbstractType");
}

int ShapeBase::handleCount() const
{
    return handles.count();
}

QPointF ShapeBase::handlePos(int id) const
{
    for (int i = handles.count() - 1; i >= 0; --i) {
        if (handles.at(i)->id == id)
            return handles.at(i)->pos();
    }
    return QPointF();
}

QPointF ShapeBase::oppositeHandlePos(int dir) const
{
    if (dir < 1 || dir > 8)
        return QPointF();
    // Half a turn from a dir that starts at 1 to an index that starts at 0: dir 1 gives index 4,
    // dir 6 gives index 1.
    const int position = (dir + 3) % 8;
    if (position >= handles.count())
        return QPointF();
    return handles.at(position)->pos();
}

void ShapeBase::updateHandles() {}

void ShapeBase::setHandlesState(int state)
{
    for (SizeHandleRect* handle : qAsConst(handles))
        handle->setState(state);
}

ShapeBase* shapeOf(QGraphicsItem* item)
{
    return dynamic_cast<ShapeBase*>(item);
}
