/*
 * Moves, stretches and commits a set of shapes as one, by passing each operation on to the
 * children. The group keeps a box of its own, measured at the first commit and from then on
 * changed by stretch(). Stretching works from the last committed state of both box and children,
 * so a commit must come first; selecting the group performs one. createGroupFromItems() builds the
 * group but leaves the box empty until that commit.
 */
#include "graphicsitemgroup.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "shapegeometry.h"

GraphicsItemGroup::GraphicsItemGroup(QGraphicsItem* parent)
    : QObject(nullptr), AbstractShapeType<QGraphicsItemGroup>(parent)
{
    setZValue(GroupZValue);
    createBoxHandles();
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setAcceptHoverEvents(true);
}

QRectF GraphicsItemGroup::boundingRect() const
{
    return boundRect;
}

QList<ShapeBase*> GraphicsItemGroup::childShapes() const
{
    QList<ShapeBase*> shapes;
    for (QGraphicsItem* child : childItems()) {
        // The group's handles are its children too, and must not be treated as lanes.
        if (child->type() == ItemTypeSizeHandle)
            continue;
        if (ShapeBase* shape = shapeOf(child))
            shapes.append(shape);
    }
    return shapes;
}

void GraphicsItemGroup::placeBoxHandles()
{
    AbstractShapeType<QGraphicsItemGroup>::placeBoxHandles();
    for (SizeHandleRect* handle : qAsConst(handles)) {
        if (handle->id == 9)
            handle->setPos(transformOriginPoint());
    }
}

void GraphicsItemGroup::stretch(int handle, double sx, double sy, const QPointF& origin)
{
    const QTransform transform = stretchTransform(handle, sx, sy, origin);
    for (QGraphicsItem* child : childItems()) {
        if (child->type() == ItemTypeSizeHandle)
            continue;
        // The fixed point is given in group coordinates, and each child needs it in its own, since
        // children may sit at different positions.
        if (ShapeBase* shape = shapeOf(child))
            shape->stretch(handle, sx, sy, mapToItem(child, origin));
    }
    prepareGeometryChange();
    // Starts from the committed box, as the children start from their committed geometry, so both
    // stay in step during a drag.
    boundRect = transform.mapRect(initialBoundRect);
    width = boundRect.width();
    height = boundRect.height();
    placeBoxHandles();
}

void GraphicsItemGroup::commitGeometry()
{
    // Only an empty box is measured. Later commits keep the box that stretch() left.
    if (boundRect.width() == 0 && boundRect.height() == 0) {
        // The union of the lanes themselves: their handles would make the
        // box depend on the zoom.
        QRectF united;
        for (QGraphicsItem* child : childItems()) {
            if (child->type() != ItemTypeSizeHandle)
                united |= child->mapRectToParent(child->boundingRect());
        }
        prepareGeometryChange();
        boundRect = united;
    }
    // Both points are taken before the transform, origin or position changes, since each of these
    // affects mapToScene(). For a new group at (0, 0) with a box centred on (200, 150), d is
    // (-200, -150): the transform shifts by that, the position becomes (200, 150), and the two
    // cancel. A second commit finds origin and centre equal and moves nothing.
    const QPointF origin = mapToScene(transformOriginPoint());
    const QPointF centre = mapToScene(boundRect.center());
    const QPointF d = origin - centre;
    width = boundRect.width();
    height = boundRect.height();
    initialBoundRect = boundRect;
    // Not translated back: the transform absorbs the move so the lanes stay put.
    setTransform(transform().translate(d.x(), d.y()));
    setTransformOriginPoint(boundRect.center());
    setPos(pos() - d);
    for (ShapeBase* shape : childShapes())
        shape->commitGeometry();
    // Comes last because a handle with id 9 is placed on the transform origin set above.
    placeBoxHandles();
}

void GraphicsItemGroup::moveControlPoint(int handle, const QPointF&)
{
    if (handle > 7)
        placeBoxHandles();
}

QVariant GraphicsItemGroup::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == QGraphicsItem::ItemSelectedHasChanged) {
        if (dynamic_cast<QGraphicsItemGroup*>(parentItem())) {
            setSelected(false);
            return QVariant(false);
        }
        const bool selected = value.toBool();
        setHandlesState(selected ? 2 : 0);
        // Measures a new group's box and renews the stretch baseline before a handle can be
        // dragged.
        if (selected)
            commitGeometry();
    }
    return QGraphicsItemGroup::itemChange(change, value);
}

void GraphicsItemGroup::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (option->state & QStyle::State_Selected)
        highlightSelected(this, painter, option);
}

QGraphicsItem* GraphicsItemGroup::clone() const
{
    QList<QGraphicsItem*> copies;
    for (ShapeBase* shape : childShapes()) {
        // A shape that cannot be copied returns null and is left out of the new group.
        if (QGraphicsItem* copy = shape->clone())
            copies.append(copy);
    }
    GraphicsItemGroup* group = createGroupFromItems(copies);
    copyShapeStateTo(group);
    // The new group's box is still empty, so this measures it from the copies. The commit also
    // sets width and height, which is why the source's values are written afterwards.
    group->commitGeometry();
    group->width = width;
    group->height = height;
    return group;
}

GraphicsItemGroup* createGroupFromItems(const QList<QGraphicsItem*>& items)
{
    QGraphicsItem* commonAncestor = nullptr;
    if (!items.isEmpty()) {
        QList<QGraphicsItem*> ancestors;
        for (QGraphicsItem* parent = items.first()->parentItem(); parent; parent = parent->parentItem())
            ancestors.append(parent);
        // A single item, or a first item without a parent, leads to a parentless group.
        if (items.size() >= 2 && !ancestors.isEmpty()) {
            for (int i = 1; i < items.size(); ++i) {
                QGraphicsItem* match = items.at(i);
                while (match && !ancestors.contains(match))
                    match = match->parentItem();
                // One item that shares no ancestor with the first settles it: the group gets no
                // parent and the search ends.
                if (!match) {
                    commonAncestor = nullptr;
                    break;
                }
                commonAncestor = match;
            }
        }
    }

    auto* group = new GraphicsItemGroup(commonAncestor);
    for (QGraphicsItem* item : items) {
        // Deselecting comes before joining, because setSelected() on a member of a group acts on
        // the whole group. It also switches off the handles of a selected shape.
        item->setSelected(false);
        if (!dynamic_cast<QGraphicsItemGroup*>(item->parentItem()))
            group->addToGroup(item);
    }
    return group;
}
