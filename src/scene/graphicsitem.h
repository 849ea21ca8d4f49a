#pragma once
// Concrete base of every shape except the lane group: a QObject graphics item
// with the eight box handles that shows them while it is selected.

#include <QObject>

#include "abstractshapetype.h"
#include "sceneitemtypes.h"

class GraphicsItem : public QObject, public AbstractShapeType<QGraphicsItem>
{
    Q_OBJECT
public:
    enum { Type = ItemTypeGeneric };

    explicit GraphicsItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

protected:
    // Appends a control-point handle placed at itemPoint, in the given state.
    SizeHandleRect* appendPointHandle(int id, bool wide, const QPointF& itemPoint, int state = 2);
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
};
