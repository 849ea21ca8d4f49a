/*
 * Replays and reverts edits of scene items from an undo stack, which calls redo() as soon as a
 * command is pushed. Commands for edits already made on screen therefore skip the geometry work on
 * that first call, using a flag that undo() changes or a check of the item's scene. Removing,
 * ungrouping and equalising sizes do their real work in redo(), the first time included. Band
 * counters and band numbers are shared with the caller through pointers and shifted symmetrically,
 * so undo and redo have to alternate. Items that may be out of the scene are registered with a
 * HeldItems member.
 */
#include "shapecommands.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include "globalproperties.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "shapebase.h"

namespace {

// A collapsed axis cannot be stretched back; it stays as it is.
double inverseFactor(double factor)
{
    // A factor of 0.5 is undone by 2; a factor of 0 would otherwise give an infinite stretch.
    return qFuzzyIsNull(factor) ? 1.0 : 1.0 / factor;
}

void stretchAndCommit(QGraphicsItem* item, int handle, double sx, double sy)
{
    if (ShapeBase* shape = shapeOf(item)) {
        // The pivot comes from the handles as they stand before this stretch. Without the commit
        // that follows, the next stretch would start from the old base again and discard this one.
        shape->stretch(handle, sx, sy, shape->oppositeHandlePos(handle));
        shape->commitGeometry();
    }
    item->update();
}

} // namespace

QString itemPositionText(QGraphicsItem* item, const QPointF& pos)
{
    Q_UNUSED(item)
    return QObject::tr("Item at (%1, %2)").arg(pos.x()).arg(pos.y());
}

// ---------------------------------------------------------------- resize

ResizeShapeCommand::ResizeShapeCommand(QGraphicsItem* item, int handle, const QPointF& scale, QUndoCommand* parent)
    : QUndoCommand(parent), item(item), handle(handle), scale(scale)
{
    // The committed shape has to be read at construction: the tool's stretch is not committed yet,
    // so this is still the shape before the edit.
    if (item && item->type() == ItemTypeLane) {
        lane = static_cast<GraphicsRectItem*>(item);
        laneBefore = lane->committedShape();
    }
}

void ResizeShapeCommand::undo()
{
    const double sx = inverseFactor(scale.x());
    const double sy = inverseFactor(scale.y());
    if (lane) {
        if (first) {
            // The tool commits after the push; a stretch still pending is the edit.
            if (lane->isStretched)
                lane->commitGeometry();
            // The resulting shape is not known when the command is built. The first undo records
            // it before laneBefore replaces the geometry, and redo() depends on this copy.
            laneAfter = lane->committedShape();
        }
        lane->restoreShape(laneBefore);
    } else if (item) {
        // Other shapes are stretched back by the inverse factors about the handle opposite the
        // dragged one, so factors (2, 0.5) are undone with (0.5, 2).
        stretchAndCommit(item, handle, sx, sy);
    }
    first = false;
    setText(QObject::tr("Undo Resize %1,%2 ,handle:%3").arg(sx, 8, 'f', 2).arg(sy, 8, 'f', 2).arg(handle));
}

void ResizeShapeCommand::redo()
{
    // During the push first is still true and just the text is set, as the stretch is already on
    // screen. After an undo, a lane gets its recorded shape back and other shapes are stretched
    // again.
    if (!first && lane)
        lane->restoreShape(laneAfter);
    else if (!first && item)
        stretchAndCommit(item, handle, scale.x(), scale.y());
    setText(QObject::tr("Redo Resize %1,%2 ,handle:%3")
                .arg(scale.x(), 8, 'f', 2)
                .arg(scale.y(), 8, 'f', 2)
                .arg(handle));
}

// ---------------------------------------------------------------- control point

ControlShapeCommand::ControlShapeCommand(QGraphicsItem* item, int handle, const QPointF& newPos,
                                         const QPointF& lastPos, QUndoCommand* parent)
    : QUndoCommand(parent), item(item), handle(handle), lastPos(lastPos), newPos(newPos)
{
}

// Passes pos on unconverted, so it must already be in the coordinates that the shape's
// moveControlPoint() expects, scene or parent depending on the kind. The item must not be null;
// both callers check that.
static void moveControlPointOf(QGraphicsItem* item, int handle, const QPointF& pos)
{
    if (ShapeBase* shape = shapeOf(item)) {
        shape->commitGeometry();
        shape->moveControlPoint(handle, pos);
    }
    item->update();
}

void ControlShapeCommand::undo()
{
    // Both directions set an absolute position, not an offset, so repeated undo and redo add up no
    // error in the point passed.
    if (item)
        moveControlPointOf(item, handle, lastPos);
    first = false;
    setText(QObject::tr("Undo Control %1,%2").arg(lastPos.x()).arg(lastPos.y()));
}

void ControlShapeCommand::redo()
{
    if (!first && item)
        moveControlPointOf(item, handle, newPos);
    setText(QObject::tr("Redo Control %1,%2").arg(newPos.x()).arg(newPos.y()));
}

// ---------------------------------------------------------------- move

MoveShapeCommand::MoveShapeCommand(QGraphicsScene* scene, const QPointF& delta, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), items(scene ? scene->selectedItems() : QList<QGraphicsItem*>()),
      delta(delta)
{
}

// Here item just names the subject of sig_UpdateBandsLimit; it moves with the others if it is in
// items. Commands built from a scene take the selection at construction and leave item null, so
// they emit nothing.
MoveShapeCommand::MoveShapeCommand(QGraphicsItem* item, const QList<QGraphicsItem*>& items, const QPointF& delta,
                                   QUndoCommand* parent)
    : QUndoCommand(parent), item(item), items(items), delta(delta)
{
}

void MoveShapeCommand::undo()
{
    // Subtracted from zero so that an unmoved axis reads 0, not -0.
    const QPointF back = QPointF() - delta;
    // Items shift from where they stand now: with delta (5, 0), an item at x 15 goes back to 10. A
    // move made outside the undo stack in between would be kept as an extra offset.
    for (QGraphicsItem* moved : qAsConst(items))
        moved->setPos(moved->pos() + back);
    // Emitted after the shift, so a directly connected receiver finds the items at their new
    // places. The second argument is the displacement just applied, not an earlier position.
    if (item)
        emit sig_UpdateBandsLimit(item, back);
    setText(QObject::tr("Undo Move %1,%2").arg(back.x()).arg(back.y()));
    first = false;
}

void MoveShapeCommand::redo()
{
    if (!first) {
        for (QGraphicsItem* moved : qAsConst(items))
            moved->setPos(moved->pos() + delta);
        if (item)
            emit sig_UpdateBandsLimit(item, delta);
    }
    setText(QObject::tr("Redo Move %1,%2").arg(delta.x()).arg(delta.y()));
}

// ---------------------------------------------------------------- add

AddShapeCommand::AddShapeCommand(QGraphicsItem* item, QGraphicsScene* scene, QUndoCommand* parent)
    : QUndoCommand(parent), item(item), scene(scene), pos(item ? item->pos() : QPointF())
{
    held.hold(item);
}

// Call this before the push when the lists matter, because the first redo() already emits newList.
void AddShapeCommand::setStandLaneLists(bool enabled, const QList<int>& oldList, const QList<int>& newList)
{
    standLanesEnabled = enabled;
    oldStandLaneNumberList = oldList;
    newStandLaneNumberList = newList;
}

void AddShapeCommand::undo()
{
    removeFromScene(scene, item);
    if (scene)
        scene->update();
    if (standLanesEnabled)
        emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    if (bandNoCounter)
        --*bandNoCounter;
    setText(QObject::tr("Undo Add %1").arg(itemPositionText(item, pos)));
}

void AddShapeCommand::redo()
{
    // During the push the item is still in its scene and is not added again; this branch serves a
    // redo after an undo.
    if (item && !item->scene())
        addToScene(scene, item);
    // The position recorded at construction is restored at each redo, so a change of position made
    // while the item was out of the scene is dropped.
    if (item)
        item->setPos(pos);
    if (scene)
        scene->update();
    if (standLanesEnabled)
        emit sig_UpdateStandLaneNumberList(newStandLaneNumberList);
    // The push counts the new band here, so a caller that registers the counter must not advance
    // it as well.
    if (bandNoCounter)
        ++*bandNoCounter;
    setText(QObject::tr("Redo Add %1").arg(itemPositionText(item, pos)));
}

// ---------------------------------------------------------------- remove

RemoveShapeCommand::RemoveShapeCommand(QGraphicsScene* scene, const QList<QGraphicsItem*>& items,
                                       const QString& oldText, QUndoCommand* parent)
    : QUndoCommand(parent), oldText(oldText), items(items), scene(scene)
{
    held.holdAll(items);
}

// Call this before the push, as the first redo() renumbers at once. Each list must be in ascending
// order without duplicates, because both renumbering loops walk it from the largest number down. A
// null counter is left out.
void RemoveShapeCommand::setFreeNumbers(const QList<int>& normal, const QList<int>& standard,
                                        const QList<int>& background, int* normalBandNo, int* standardBandNo,
                                        int* backgroundBandNo)
{
    freeNormalNos = normal;
    freeStandardNos = standard;
    freeBackgroundNos = background;
    this->normalBandNo = normalBandNo;
    this->standardBandNo = standardBandNo;
    this->backgroundBandNo = backgroundBandNo;
}

void RemoveShapeCommand::setLineLists(BandLineLists* upper, BandLineLists* centre, BandLineLists* lower)
{
    this->upper = upper;
    this->centre = centre;
    this->lower = lower;
    held.holdLists({upper, centre, lower});
}

// Returns a reference to the member list, without a copy. A checked type other than Standard or
// Background uses the normal list.
const QList<int>& RemoveShapeCommand::freeNumbersOf(int bandType) const
{
    switch (checkedBandType(bandType)) {
    case Standard:
        return freeStandardNos;
    case Background:
        return freeBackgroundNos;
    default:
        return freeNormalNos;
    }
}

// With three normal numbers freed, a sign of -1 lowers the normal counter by 3 and +1 raises it by
// 3 again.
void RemoveShapeCommand::adjustCounters(int sign)
{
    // Each counter on its own: a caller may register only some of them.
    if (normalBandNo)
        *normalBandNo += sign * freeNormalNos.size();
    if (standardBandNo)
        *standardBandNo += sign * freeStandardNos.size();
    if (backgroundBandNo)
        *backgroundBandNo += sign * freeBackgroundNos.size();
}

void RemoveShapeCommand::redo()
{
    for (QGraphicsItem* item : qAsConst(items)) {
        // Group children are passed over here and in undo(): Qt takes children out of a scene and
        // puts them back together with their parent.
        if (isGroupChild(item))
            continue;
        if (item->type() == ItemTypeBandLine) {
            auto* line = static_cast<GraphicsBandLineItem*>(item);
            // The flag is cleared on the line and the line is remembered, so that undo() knows
            // where the mark belongs. The command has room for one line per mark.
            if (line->hasRMark) {
                line->hasRMark = false;
                rLine = line;
            }
            if (line->hasEMark) {
                line->hasEMark = false;
                eLine = line;
            }
        }
        removeFromScene(scene, item);
    }

    // Each remaining rectangle moves down by the count of freed numbers below it.
    if (scene) {
        for (QGraphicsItem* item : scene->items()) {
            if (item->type() != ItemTypeQuantify)
                continue;
            auto* rect = static_cast<GraphicsQuantifyRectItem*>(item);
            const QList<int>& freed = freeNumbersOf(rect->bandType);
            // Going from the largest freed number down matters, since bandNumber shrinks on the
            // way. With 4 and 5 freed, 6 passes 5 and becomes 5, then passes 4 and becomes 4.
            // Going upwards, 6 would become 5 and then fail the test against 5.
            for (int j = freed.size() - 1; j >= 0; --j) {
                if (freed.at(j) < rect->bandNumber)
                    --rect->bandNumber;
            }
        }
    }
    adjustCounters(-1);

    // Receivers must accept null lists: redo() sends them each time, and undo() sends whatever
    // setLineLists() registered, which is null if it was not called.
    emit sig_UpdateLineList(nullptr, nullptr, nullptr);
    setText(QObject::tr("Redo Delete %1").arg(items.size()));
}

void RemoveShapeCommand::undo()
{
    for (QGraphicsItem* item : qAsConst(items)) {
        if (!isGroupChild(item)) {
            addToScene(scene, item);
            if (item->type() == ItemTypeBandLine) {
                auto* line = static_cast<GraphicsBandLineItem*>(item);
                // Setting the flag again lets the next redo() find the line anew, so the
                // remembered pointer can be dropped.
                if (line == rLine) {
                    line->hasRMark = true;
                    rLine = nullptr;
                }
                if (line == eLine) {
                    line->hasEMark = true;
                    eLine = nullptr;
                }
            }
        }
        // An emptied text item comes back with its old words.
        if (!oldText.isEmpty() && item->type() == ItemTypeText) {
            // The one stored string goes to each text item in the list; with an empty string, text
            // items keep their present content.
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                text->setPlainText(oldText);
        }
    }

    // The freed numbers, taken back in order, open the gaps again.
    if (scene) {
        for (QGraphicsItem* item : scene->items()) {
            // Removed rectangles were out of the scene while redo() renumbered, so they still
            // carry their original numbers. They are back in the scene by now and must not be
            // shifted.
            if (item->type() != ItemTypeQuantify || items.contains(item))
                continue;
            auto* rect = static_cast<GraphicsQuantifyRectItem*>(item);
            const QList<int>& freed = freeNumbersOf(rect->bandType);
            for (int j = freed.size() - 1; j >= 0; --j) {
                // For numbering from 1, freed.at(j) - (j + 1) is how many remaining rectangles lie
                // below that freed number. With 2 and 5 freed, the old 1, 3, 4, 6 have become 1,
                // 2, 3, 4. The limits are 3 for the 5 and 1 for the 2: 4 passes both and returns
                // to 6, 3 passes just the second and returns to 4, and 1 stays.
                if (freed.at(j) - (j + 1) < rect->bandNumber)
                    ++rect->bandNumber;
            }
        }
    }
    adjustCounters(+1);

    if (scene)
        scene->update();
    emit sig_UpdateLineList(upper, centre, lower);
    setText(QObject::tr("Undo Delete %1").arg(items.size()));
}

// ---------------------------------------------------------------- paste

PasteShapeCommand::PasteShapeCommand(QGraphicsScene* scene, QUndoCommand* parent)
    : QUndoCommand(parent), items(scene ? scene->selectedItems() : QList<QGraphicsItem*>()), scene(scene)
{
    held.holdAll(items);
}

// Call this before the push, because the first redo() hands out the numbers.
void PasteShapeCommand::setQuantifyRects(const QList<GraphicsQuantifyRectItem*>& rects, int* normalBandNo,
                                         int* standardBandNo, int* backgroundBandNo)
{
    this->rects = rects;
    this->normalBandNo = normalBandNo;
    this->standardBandNo = standardBandNo;
    this->backgroundBandNo = backgroundBandNo;
}

int* PasteShapeCommand::counterOf(const GraphicsQuantifyRectItem* rect) const
{
    return bandCounter(rect->bandType, normalBandNo, standardBandNo, backgroundBandNo);
}

void PasteShapeCommand::redo()
{
    for (GraphicsQuantifyRectItem* rect : qAsConst(rects)) {
        // The counter holds the next free number: at 7, two rectangles of the same type get 7 and
        // 8 and the counter ends at 9. Without a counter for its type, a rectangle keeps the
        // number it has.
        if (int* counter = counterOf(rect)) {
            rect->bandNumber = *counter;
            ++*counter;
        }
    }
    for (QGraphicsItem* item : qAsConst(items)) {
        if (!isGroupChild(item))
            addToScene(scene, item);
    }
    if (scene)
        scene->update();
    setText(QObject::tr("Redo Paste %1").arg(items.size()));
}

void PasteShapeCommand::undo()
{
    for (QGraphicsItem* item : qAsConst(items)) {
        if (!isGroupChild(item))
            removeFromScene(scene, item);
    }
    for (GraphicsQuantifyRectItem* rect : qAsConst(rects)) {
        // Giving back one number per rectangle returns the counter to its value before the paste,
        // so a later redo() assigns the same numbers in the same order.
        if (int* counter = counterOf(rect))
            --*counter;
    }
    setText(QObject::tr("Undo Paste %1").arg(items.size()));
}

// ---------------------------------------------------------------- group

GroupShapeCommand::GroupShapeCommand(GraphicsItemGroup* group, QGraphicsScene* scene, bool* isLanesGrouped,
                                     QUndoCommand* parent)
    : QUndoCommand(parent), children(group ? group->childItems() : QList<QGraphicsItem*>()), laneGroup(group),
      scene(scene), isLanesGrouped(isLanesGrouped)
{
    held.hold(group);
}

// Puts the children back into the group (when asked) and the group back into
// the scene, selected; answers whether the group had to be re-added.
static bool refillGroup(GraphicsItemGroup* group, const QList<QGraphicsItem*>& children, QGraphicsScene* scene,
                        bool refillChildren)
{
    // On the first redo of a grouping the children are already inside, so this step is skipped; it
    // is needed once emptyGroup() has taken them out.
    if (refillChildren) {
        for (QGraphicsItem* child : children) {
            child->setSelected(false);
            if (!isGroupChild(child))
                group->addToGroup(child);
        }
    }
    bool reAdded = false;
    if (!group->scene()) {
        addToScene(scene, group);
        reAdded = true;
    }
    // Selected last, after the children were deselected, so that the selection ends up on the
    // group as a whole.
    group->setSelected(true);
    if (scene)
        scene->update();
    return reAdded;
}

// Takes the lanes out of the group and the group out of the scene.
static void emptyGroup(GraphicsItemGroup* group, const QList<QGraphicsItem*>& children, QGraphicsScene* scene,
                       bool selectChildren)
{
    group->setSelected(false);
    for (QGraphicsItem* child : children) {
        // The children were listed with childItems(), which includes the group's size handles.
        // These stay in the group and leave the scene along with it.
        if (child->type() == ItemTypeSizeHandle)
            continue;
        // Out of the group first: a grouped item refuses to be selected.
        group->removeFromGroup(child);
        child->setSelected(selectChildren);
    }
    // The lanes have to be out of the group by now, because Qt removes an item's children from the
    // scene together with the item.
    removeFromScene(scene, group);
    if (scene)
        scene->update();
}

void GroupShapeCommand::redo()
{
    // During the push the group is normally still in the scene, so nothing is re-added and no
    // signal goes out. After an undo the group returns with its children and receivers are told.
    if (laneGroup && refillGroup(laneGroup, children, scene, undone))
        emit sig_UpdateGroup(laneGroup);
    setText(QObject::tr("Redo Group %1").arg(children.size()));
    if (isLanesGrouped)
        *isLanesGrouped = true;
}

void GroupShapeCommand::undo()
{
    // Undoing a grouping leaves the freed lanes selected, whereas dissolving a group through
    // UnGroupShapeCommand leaves them unselected.
    if (laneGroup)
        emptyGroup(laneGroup, children, scene, true);
    undone = true;
    setText(QObject::tr("Undo Group %1").arg(children.size()));
    if (isLanesGrouped)
        *isLanesGrouped = false;
}

UnGroupShapeCommand::UnGroupShapeCommand(GraphicsItemGroup* group, QGraphicsScene* scene, bool* isLanesGrouped,
                                         QUndoCommand* parent)
    : QUndoCommand(parent), children(group ? group->childItems() : QList<QGraphicsItem*>()), laneGroup(group),
      scene(scene), isLanesGrouped(isLanesGrouped)
{
    held.hold(group);
}

// Needs no first-run flag: the push itself dissolves the group, so the caller hands it over still
// filled, and the children listed at construction are what undo() puts back.
void UnGroupShapeCommand::redo()
{
    if (laneGroup)
        emptyGroup(laneGroup, children, scene, false);
    setText(QObject::tr("Redo UnGroup %1").arg(children.size()));
    if (isLanesGrouped)
        *isLanesGrouped = false;
}

void UnGroupShapeCommand::undo()
{
    if (laneGroup && refillGroup(laneGroup, children, scene, true))
        emit sig_UpdateGroup(laneGroup);
    setText(QObject::tr("Undo UnGroup %1").arg(children.size()));
    if (isLanesGrouped)
        *isLanesGrouped = true;
}

// ---------------------------------------------------------------- lane contour row

AddPointCommand::AddPointCommand(QGraphicsItem* lane, const QPointF& point, QUndoCommand* parent)
    : QUndoCommand(parent), lane(lane), point(point)
{
}

// The type tag is checked before the static cast; null or another kind of item gives null, which
// turns the callers' geometry step into a no-op.
static GraphicsRectItem* asLane(QGraphicsItem* item)
{
    return item && item->type() == ItemTypeLane ? static_cast<GraphicsRectItem*>(item) : nullptr;
}

void AddPointCommand::undo()
{
    // The row is identified by the same point it was added with, so the command stores no index.
    if (GraphicsRectItem* rectItem = asLane(lane))
        rectItem->removeContourPoint(point);
    undone = true;
    setText(QObject::tr("undo AddPointCommand"));
}

void AddPointCommand::redo()
{
    // During the push the row is already in the lane; it is added here just when an undo has
    // removed it before.
    if (GraphicsRectItem* rectItem = asLane(lane); rectItem && undone)
        rectItem->addContourPoint(point);
    setText(QObject::tr("redo AddPointCommand"));
}

// ---------------------------------------------------------------- same size

SameCommand::SameCommand(GraphicsQuantifyRectItem* rect, double oldWidth, double oldHeight, double newWidth,
                         double newHeight, QUndoCommand* parent)
    : QUndoCommand(parent), rect(rect), oldWidth(oldWidth), oldHeight(oldHeight), newWidth(newWidth),
      newHeight(newHeight)
{
}

// Each dimension is committed on its own, so the rectangle passes through a committed state with
// the new width and the old height. A null rectangle is ignored.
void SameCommand::applySize(double w, double h)
{
    if (!rect)
        return;
    rect->width = w;
    rect->commitGeometry();
    rect->height = h;
    rect->commitGeometry();
}

void SameCommand::undo()
{
    applySize(oldWidth, oldHeight);
    setText(QObject::tr("Undo SameCommand"));
}

void SameCommand::redo()
{
    // The sizes are absolute, so applying them during the push does no harm if the rectangle
    // already has the new size.
    applySize(newWidth, newHeight);
    setText(QObject::tr("Redo SameCommand"));
}
