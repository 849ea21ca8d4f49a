/*
 * Undo commands that add, remove and resize lanes and change the standard-lane numbers. Removed
 * items stay alive through each command's HeldItems, so undo can put the same objects back. The
 * band-line lists have one entry per lane, and upper, centre and lower entries move together to
 * stay aligned. The new standard-lane numbers leave by signal on redo and the old ones on undo.
 * QUndoStack::push() calls redo() at once, so receivers must be connected before the push, and
 * some commands treat that first run differently.
 */
#include "lanecommands.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"

namespace {

// Removes and answers entry k of a per-lane list; an entry outside is left alone.
bool takeEntry(BandLineLists* lists, int k, BandLineLists* taken)
{
    if (!lists || k < 0 || k >= lists->size())
        return false;
    taken->append(lists->takeAt(k));
    return true;
}

void insertEntry(BandLineLists* lists, int position, const QList<GraphicsBandLineItem*>& entry)
{
    // Clamping turns position 7 in a list of 3 into an append, and a negative one into an insert
    // at the front.
    if (lists)
        lists->insert(qBound(0, position, lists->size()), entry);
}

QList<GraphicsBandLineItem*>* innerList(BandLineLists* lists, int lane)
{
    // The pointer reaches into the list's own storage, so it is good only until an entry is
    // inserted or taken.
    return lists && lane >= 0 && lane < lists->size() ? &(*lists)[lane] : nullptr;
}

// Copies of the inner lists at the given lanes; a lane without an entry gives
// an empty copy so that the copies stay paired with the positions.
BandLineLists copyEntries(const BandLineLists* lists, const QList<int>& lanes)
{
    BandLineLists copies;
    for (int lane : lanes)
        copies.append(lists && lane >= 0 && lane < lists->size() ? lists->at(lane)
                                                                 : QList<GraphicsBandLineItem*>());
    return copies;
}

} // namespace

// ---------------------------------------------------------------- add lanes

AddLanesCommand::AddLanesCommand(QGraphicsScene* scene, GraphicsItemGroup* laneGroup, bool* isLanesGrouped,
                                 const QList<int>& oldStandLaneNumberList, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), laneGroup(laneGroup), isLanesGrouped(isLanesGrouped),
      oldStandLaneNumberList(oldStandLaneNumberList)
{
    // Once undo() has taken the group out, the scene no longer owns it, and this hold keeps it for
    // redo().
    held.hold(laneGroup);
}

int AddLanesCommand::laneCount() const
{
    // The group's eight size handles are children too.
    return laneGroup ? laneGroup->childItems().size() - 8 : 0;
}

void AddLanesCommand::undo()
{
    if (isLanesGrouped)
        *isLanesGrouped = false;
    // Tells redo() that the group is really out of the scene. On the first run it is still there
    // and must not be added again.
    undone = true;
    // The children go and return with the group, so the lanes need no handling of their own.
    removeFromScene(scene, laneGroup);
    emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    setText(QObject::tr("Undo AddLanes %1").arg(laneCount()));
}

void AddLanesCommand::redo()
{
    if (isLanesGrouped)
        *isLanesGrouped = true;
    if (undone) {
        addToScene(scene, laneGroup);
        emit sig_UpdateGroup(laneGroup);
    }
    // An empty list clears the standard lanes, while undo() sends back the list given at
    // construction.
    emit sig_UpdateStandLaneNumberList(QList<int>());
    setText(QObject::tr("Redo AddLanes %1").arg(laneCount()));
}

// ---------------------------------------------------------------- remove all lanes

RemoveLanesCommand::RemoveLanesCommand(QGraphicsScene* scene, GraphicsItemGroup* laneGroup, bool* isLanesGrouped,
                                       const QList<int>& oldStandLaneNumberList, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), laneGroup(laneGroup),
      children(laneGroup ? laneGroup->childItems() : QList<QGraphicsItem*>()), isLanesGrouped(isLanesGrouped),
      wasGrouped(isLanesGrouped && *isLanesGrouped), oldStandLaneNumberList(oldStandLaneNumberList)
{
    // The children were listed at construction, because ungrouped lanes can no longer be found
    // through the group later.
    held.hold(laneGroup);
    // Ungrouped lanes come back one by one, and leave one by one.
    held.holdAll(children);
}

int RemoveLanesCommand::childCount() const
{
    // Counts every child, where AddLanesCommand::laneCount() leaves out eight: with 12 children
    // this gives 12 and that gives 4.
    return laneGroup ? laneGroup->childItems().size() : 0;
}

void RemoveLanesCommand::undo()
{
    undone = true;
    // Read once at construction, as redo() itself clears the shared flag. Undo and redo thus take
    // the same branch each time.
    if (wasGrouped) {
        if (isLanesGrouped)
            *isLanesGrouped = true;
        addToScene(scene, laneGroup);
        emit sig_UpdateGroup(laneGroup);
    } else {
        // Added while their group is out of the scene, they come back top-level.
        for (QGraphicsItem* child : qAsConst(children)) {
            // The group's other children, such as its size handles, stay with it.
            if (child->type() == ItemTypeLane)
                addToScene(scene, child);
        }
    }
    emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    setText(QObject::tr("Undo RemoveLanes %1").arg(childCount()));
}

void RemoveLanesCommand::redo()
{
    if (wasGrouped) {
        // Also on the first run: the group the caller took out holds no
        // lanes in the scene any more, so nothing may be added to it.
        if (isLanesGrouped)
            *isLanesGrouped = false;
        // On the first run the caller has already taken the group out, so removal is needed only
        // after an undo().
        if (undone)
            removeFromScene(scene, laneGroup);
    } else if (undone) {
        for (QGraphicsItem* child : qAsConst(children)) {
            if (child->type() == ItemTypeLane)
                removeFromScene(scene, child);
        }
    }
    emit sig_UpdateStandLaneNumberList(QList<int>());
    setText(QObject::tr("Redo RemoveLanes %1").arg(childCount()));
}

// ---------------------------------------------------------------- remove some lanes

RemovePartLanesCommand::RemovePartLanesCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark,
                                               QGraphicsTextItem* eMark, BandLineLists* upperBandLinesList,
                                               BandLineLists* bandLinesList, BandLineLists* downBandLinesList,
                                               const QVector<int>& laneIndices, const QList<QGraphicsItem*>& lanes,
                                               bool hasBands, const QList<int>& oldStandLaneNumberList,
                                               const QList<int>& newStandLaneNumberList, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), rMark(rMark), eMark(eMark), upper(upperBandLinesList),
      centre(bandLinesList), lower(downBandLinesList), laneIndices(laneIndices), lanes(lanes), hasBands(hasBands),
      oldStandLaneNumberList(oldStandLaneNumberList), newStandLaneNumberList(newStandLaneNumberList),
      markOffset(markOffsetFor(rMark, eMark))
{
    // The copies are made before the first redo() shortens the lists. Entry i of each copy belongs
    // to laneIndices[i], which undo() relies on.
    if (hasBands) {
        const QList<int> positions = laneIndices.toList();
        savedUpper = copyEntries(upper, positions);
        savedCentre = copyEntries(centre, positions);
        savedLower = copyEntries(lower, positions);
    }
    held.holdAll(lanes);
    for (const BandLineLists* saved : {&savedUpper, &savedCentre, &savedLower})
        for (const auto& lines : *saved)
            held.holdAll(lines);
    // The lists are held without all their lines, since this command brings back only the lines of
    // the removed lanes.
    held.holdLists({upper, centre, lower});
}

void RemovePartLanesCommand::redo()
{
    // Recorded before anything changes, because taking lines away below can also take the marks
    // off. Each redo() records afresh, so undo() returns to the state just before the latest one.
    rMarkBefore = recordMark(scene, rMark);
    eMarkBefore = recordMark(scene, eMark);
    if (hasBands) {
        for (const auto& lines : qAsConst(savedUpper))
            for (GraphicsBandLineItem* line : lines)
                removeFromScene(scene, line);
        // Only centre lines are checked for marks. The same rLine and eLine go to putMarksBack()
        // in undo().
        for (const auto& lines : qAsConst(savedCentre)) {
            for (GraphicsBandLineItem* line : lines) {
                removeFromScene(scene, line);
                takeMarksOff(scene, line, rMark, eMark, &rLine, &eLine);
            }
        }
        for (const auto& lines : qAsConst(savedLower))
            for (GraphicsBandLineItem* line : lines)
                removeFromScene(scene, line);
        // Ascending positions: each earlier removal shifts the later ones by one.
        BandLineLists discarded;
        // Filled anew on each run, so an entry that was taken earlier but is absent now is not
        // inserted on undo.
        entryTaken.fill(false, laneIndices.size());
        for (int i = 0; i < laneIndices.size(); ++i) {
            // For lanes 1 and 3 of a b c d e, b is taken at 1, leaving a c d e, and then d at 3 -
            // 1 = 2.
            const int k = laneIndices.at(i) - i;
            // The upper list's result stands for all three, so the lists must have entries for the
            // same lanes. Dropping the taken entries loses only pointers, as the lines themselves
            // are held and saved.
            entryTaken[i] = takeEntry(upper, k, &discarded);
            takeEntry(centre, k, &discarded);
            takeEntry(lower, k, &discarded);
        }
    }
    for (QGraphicsItem* lane : qAsConst(lanes)) {
        // Lanes that are group children are passed over here and in undo(), so both directions
        // treat the same lanes alike as long as the grouping is unchanged.
        if (!isGroupChild(lane))
            removeFromScene(scene, lane);
    }
    emit sig_UpdateStandLaneNumberList(newStandLaneNumberList);
    setText(QObject::tr("Redo RemovePartLanes"));
}

void RemovePartLanesCommand::undo()
{
    if (hasBands) {
        for (const auto& lines : qAsConst(savedUpper))
            for (GraphicsBandLineItem* line : lines)
                addToScene(scene, line);
        for (const auto& lines : qAsConst(savedCentre)) {
            for (GraphicsBandLineItem* line : lines) {
                // The line returns to the scene before its marks are put back.
                addToScene(scene, line);
                putMarksBack(scene, line, rMark, eMark, &rLine, &eLine, markOffset);
            }
        }
        for (const auto& lines : qAsConst(savedLower))
            for (GraphicsBandLineItem* line : lines)
                addToScene(scene, line);
        // Inserting at the original ascending positions needs no offset: a c e takes b at 1 to
        // become a b c e, then d at 3 to become a b c d e.
        for (int i = 0; i < laneIndices.size(); ++i) {
            if (!entryTaken.value(i))
                continue;
            insertEntry(upper, laneIndices.at(i), savedUpper.value(i));
            insertEntry(centre, laneIndices.at(i), savedCentre.value(i));
            insertEntry(lower, laneIndices.at(i), savedLower.value(i));
        }
    }
    for (QGraphicsItem* lane : qAsConst(lanes)) {
        if (!isGroupChild(lane))
            addToScene(scene, lane);
    }
    // Comes last so that the recorded state has the final word over what putMarksBack() did above.
    restoreMark(scene, rMark, rMarkBefore);
    restoreMark(scene, eMark, eMarkBefore);
    emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    setText(QObject::tr("Undo RemovePartLanes"));
}

// ---------------------------------------------------------------- resize or move a lane

ResizeLaneCommand::ResizeLaneCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                                     BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                                     BandLineLists* downBandLinesList, const QList<int>& oldIndices,
                                     const QList<int>& newIndices, const QList<int>& oldStandLaneNumberList,
                                     const QList<int>& newStandLaneNumberList, QGraphicsItem* item,
                                     const QPointF& delta, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), rMark(rMark), eMark(eMark), upper(upperBandLinesList),
      centre(bandLinesList), lower(downBandLinesList), oldIndices(oldIndices), newIndices(newIndices),
      oldStandLaneNumberList(oldStandLaneNumberList), newStandLaneNumberList(newStandLaneNumberList), item(item),
      selection(scene ? scene->selectedItems() : QList<QGraphicsItem*>()), delta(delta),
      markOffset(markOffsetFor(rMark, eMark))
{
    // With no band lists the saved copies stay empty, and the per-line loops in moveEntries() then
    // find nothing to do.
    if (upper && !upper->isEmpty()) {
        savedUpper = copyEntries(upper, oldIndices);
        savedCentre = copyEntries(centre, oldIndices);
        savedLower = copyEntries(lower, oldIndices);
    }
    // The lines leave the scene on redo(), so they need an owner until undo() or the end of the
    // command.
    for (const BandLineLists* saved : {&savedUpper, &savedCentre, &savedLower})
        for (const auto& lines : *saved)
            held.holdAll(lines);
    held.holdLists({upper, centre, lower});
}

// Moves the per-lane entries from one set of positions to the other. Going
// forward the lanes' band lines leave the scene and their lists; restoring
// brings them back, appended to the lists.
void ResizeLaneCommand::moveEntries(const QList<int>& from, const QList<int>& to, bool restoring)
{
    if (!upper)
        return;
    BandLineLists takenUpper;
    BandLineLists takenCentre;
    BandLineLists takenLower;
    // All entries are taken before the first is inserted, so insertions cannot disturb the source
    // positions. These must ascend for the offset of i to hold. Moving lane 2 to 0 in A B C takes
    // C, leaving A B, and then gives C A B. The way back takes C at 0 and inserts it at 2.
    for (int i = 0; i < from.size(); ++i) {
        if (upper->isEmpty())
            continue;
        const int k = from.at(i) - i;
        takeEntry(upper, k, &takenUpper);
        takeEntry(centre, k, &takenCentre);
        takeEntry(lower, k, &takenLower);
    }
    for (int i = 0; i < to.size(); ++i) {
        const int c = to.at(i);
        // Positions outside a list yield no entry, so fewer may have been taken than there are
        // targets.
        if (i < takenUpper.size())
            insertEntry(upper, c, takenUpper.at(i));
        if (i < takenCentre.size())
            insertEntry(centre, c, takenCentre.at(i));
        if (i < takenLower.size())
            insertEntry(lower, c, takenLower.at(i));

        // Fetched after this round's three insertions and again in each round, since an insertion
        // can move the storage these point into.
        QList<GraphicsBandLineItem*>* upperLines = innerList(upper, c);
        QList<GraphicsBandLineItem*>* centreLines = innerList(centre, c);
        QList<GraphicsBandLineItem*>* lowerLines = innerList(lower, c);
        // Index i means the same lane in both directions, whichever position it has now. The loop
        // runs over the saved copy, so changing the live entry does not disturb it. An entry a b
        // is emptied going forward but keeps its place, and restoring appends a and b in the same
        // order.
        for (GraphicsBandLineItem* line : savedUpper.value(i)) {
            if (restoring) {
                addToScene(scene, line);
                if (upperLines)
                    upperLines->append(line);
            } else {
                removeFromScene(scene, line);
                if (upperLines)
                    upperLines->removeOne(line);
            }
        }
        // Handled like the upper lines, with the marks added: they come off after their line has
        // left and return once it is back in the scene.
        for (GraphicsBandLineItem* line : savedCentre.value(i)) {
            if (restoring) {
                addToScene(scene, line);
                if (centreLines)
                    centreLines->append(line);
                putMarksBack(scene, line, rMark, eMark, &rLine, &eLine, markOffset);
            } else {
                removeFromScene(scene, line);
                if (centreLines)
                    centreLines->removeOne(line);
                takeMarksOff(scene, line, rMark, eMark, &rLine, &eLine);
            }
        }
        for (GraphicsBandLineItem* line : savedLower.value(i)) {
            if (restoring) {
                addToScene(scene, line);
                if (lowerLines)
                    lowerLines->append(line);
            } else {
                removeFromScene(scene, line);
                if (lowerLines)
                    lowerLines->removeOne(line);
            }
        }
    }
}

void ResizeLaneCommand::moveItems(const QPointF& offset)
{
    // A given item moves alone. Otherwise the selection moves, as it was at construction, so later
    // clicks do not change what undo shifts.
    if (item) {
        item->setPos(item->pos() + offset);
        return;
    }
    for (QGraphicsItem* selected : qAsConst(selection)) {
        // Moving a group carries its children along, which would come on top of their own shift.
        if (selected->type() != ItemTypeGroup)
            selected->setPos(selected->pos() + offset);
    }
}

void ResizeLaneCommand::redo()
{
    // The marks are read before moveEntries() can take them off with their lines.
    rMarkBefore = recordMark(scene, rMark);
    eMarkBefore = recordMark(scene, eMark);
    moveEntries(oldIndices, newIndices, false);
    // On the first run the items already stand at their new place. With a delta of 5 and an item
    // pushed at x 105, undo() moves it to 100 and the next redo() back to 105. Adding the delta at
    // the push would put it at 110.
    if (!first && (item || !selection.isEmpty())) {
        moveItems(delta);
        if (scene)
            scene->update();
    }
    emit sig_UpdateStandLaneNumberList(newStandLaneNumberList);
    setText(QObject::tr("Redo ResizeLane"));
}

void ResizeLaneCommand::undo()
{
    // The position lists swap roles, so each entry goes back to where redo() found it.
    moveEntries(newIndices, oldIndices, true);
    // Follows moveEntries(), which may place the marks itself while restoring lines.
    restoreMark(scene, rMark, rMarkBefore);
    restoreMark(scene, eMark, eMarkBefore);
    moveItems(-delta);
    // From here on redo() has a shift to repeat.
    first = false;
    emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    setText(QObject::tr("Undo ResizeLane"));
}

// ---------------------------------------------------------------- standard lanes

MWSelectCommand::MWSelectCommand(const QList<int>& oldStandLaneNumberList, const QList<int>& newStandLaneNumberList,
                                 QUndoCommand* parent)
    : QUndoCommand(parent), oldStandLaneNumberList(oldStandLaneNumberList),
      newStandLaneNumberList(newStandLaneNumberList)
{
}

// This command changes no state of its own beyond its text. Its whole effect lies in the signal,
// so whoever receives the list has to apply it.
void MWSelectCommand::undo()
{
    emit sig_UpdateStandLaneNumberList(oldStandLaneNumberList);
    setText(QObject::tr("Undo MWSelectCommand"));
}

void MWSelectCommand::redo()
{
    // Sends the full new list rather than a difference, so repeating it gives the same result.
    emit sig_UpdateStandLaneNumberList(newStandLaneNumberList);
    setText(QObject::tr("Redo MWSelectCommand"));
}
