#pragma once
// The lane group: holds every lane while the lanes are moved or resized
// together; stretching it stretches each lane, committing it commits each.

#include <QGraphicsItemGroup>
#include <QObject>

#include "abstractshapetype.h"
#include "sceneitemtypes.h"

class GraphicsItemGroup : public QObject, public AbstractShapeType<QGraphicsItemGroup>
{
    Q_OBJECT
public:
    enum { Type = ItemTypeGroup };

    explicit GraphicsItemGroup(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    QRectF boundingRect() const override;
    QGraphicsItem* clone() const override;
    // The group has no control points: ids above 7 only re-place the box handles.
    void moveControlPoint(int handle, const QPointF& point) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    void commitGeometry() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Box handles on boundingRect(); a handle with id 9 goes to the transform origin.
    void placeBoxHandles();

    QRectF boundRect;
    QRectF initialBoundRect;

signals:
    void selectedChange(QGraphicsItem* item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // The shapes among the children (size handles excluded).
    QList<ShapeBase*> childShapes() const;
};

// A new parentless-or-common-parent group holding the items; items already in
// a group stay there. The group is not added to a scene.
GraphicsItemGroup* createGroupFromItems(const QList<QGraphicsItem*>& items);
