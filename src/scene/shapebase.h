#pragma once
// What every editable shape has, whatever framework item it is built on: pen,
// brush, nominal size, local rectangle, size handles and the geometry
// operations that tools and commands call without knowing the concrete class.
// Reach it from any scene item with shapeOf().

#include <QBrush>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "liveitemcount.h"

class QGraphicsItem;
class SizeHandleRect;

class ShapeBase : public LiveItemCount
{
public:
    ShapeBase() = default;
    virtual ~ShapeBase() = default;
    ShapeBase(const ShapeBase&) = delete;
    ShapeBase& operator=(const ShapeBase&) = delete;

    // point: scene position for lanes, arrows and point-list shapes; parent
    // coordinates for the quantify rectangle and the group.
    virtual void moveControlPoint(int handle, const QPointF& point);
    // origin in the item's own coordinates; applied to the geometry of the last commit.
    virtual void stretch(int handle, double sx, double sy, const QPointF& origin);
    virtual QRectF rect() const;
    // Makes the current geometry the base of the next stretch.
    virtual void commitGeometry();
    virtual void shiftBy(const QPointF& delta);
    // A parentless copy stacked just above this item, or null when the kind is never copied.
    virtual QGraphicsItem* clone() const;
    virtual QString displayName() const;
    virtual int handleCount() const;
    // Item position of the handle with that id; (0, 0) when there is none.
    virtual QPointF handlePos(int id) const;
    // Position of the box handle opposite box handle dir (1..8); (0, 0) otherwise.
    virtual QPointF oppositeHandlePos(int dir) const;
    virtual void updateHandles();

    QPen pen = QPen(Qt::black);
    QBrush brush = QBrush(Qt::NoBrush);
    double width = 0;
    double height = 0;
    QRectF localRect;
    // The handles are child items of the shape; the list owns nothing.
    QList<SizeHandleRect*> handles;

protected:
    // Shows (state 2) or hides (state 0) every handle.
    void setHandlesState(int state);
};

// The shape interface of a scene item, or null when the item is no shape.
ShapeBase* shapeOf(QGraphicsItem* item);
