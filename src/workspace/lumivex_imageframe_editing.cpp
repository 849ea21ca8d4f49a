// The editing handlers: every finished edit the scene reports and every
// annotation request of the tool panels becomes an undo command; copy, cut
// and paste of texts, arrows and quantify rectangles.

#include "lumivex_imageframe.h"

#include "commandsupport.h"
#include "drawscene.h"
#include "drawtool.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "lanecommands.h"
#include "laneorder.h"
#include "peakdialog.h"
#include "prompter.h"
#include "shapecommands.h"
#include "shapemimedata.h"
#include "textcommands.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsTextItem>
#include <QUndoStack>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Shared by itemDeleted and on_cut, and it names the same three kinds that on_copy sorts out one
// by one. A kind added here must be added there too, or cut would remove something that copy had
// not taken.
bool isCopiedKind(const QGraphicsItem* item)
{
    return item->type() == ItemTypeText || item->type() == ItemTypeArrow || item->type() == ItemTypeQuantify;
}

// Works on its own copy of the list, so the caller's order stays as it was. The sort is stable:
// items that compare equal keep the order in which they came in.
QList<QGraphicsItem*> sortedLeftToRight(QList<QGraphicsItem*> items)
{
    std::stable_sort(items.begin(), items.end(), compareLanesByLeft);
    return items;
}

// A lane's position in the result is its lane index, the number that the band-line lists and
// standLaneNumberList also use. Passing all scene items gives the current numbering; passing a
// selection gives just those lanes in the same left-to-right order.
QList<GraphicsRectItem*> lanesAmong(const QList<QGraphicsItem*>& items)
{
    QList<GraphicsRectItem*> lanes;
    for (QGraphicsItem* item : items) {
        if (item->type() == ItemTypeLane)
            lanes.append(static_cast<GraphicsRectItem*>(item));
    }
    std::stable_sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    return lanes;
}

// Left edge of a lane's outline in the scene, without the pen.
double outlineLeft(const GraphicsRectItem* lane, const QPolygonF& contour)
{
    // The contour is in the lane's own coordinates, so the lane's position and any rotation enter
    // here. Callers use the difference of two results for the same lane, never one value alone.
    const QPolygonF scenePoints = lane->mapToScene(contour);
    return scenePoints.isEmpty() ? 0.0 : scenePoints.boundingRect().left();
}

// Where the moved lanes stood before, and where they stand now, in the
// left-to-right order; and the standard lanes carried over to the new order.
struct LaneReorder
{
    // Runs parallel to the moved lanes: entry j of oldIndices and entry j of newIndices belong to
    // the same lane.
    QList<int> oldIndices;
    QList<int> newIndices;
    QList<int> standardLanes;
    bool changed = false;
};

// lanes: every lane, in the current order. moved: the lanes that moved, in
// the current order, with their integer left edges before the move.
LaneReorder reorderLanes(const QList<GraphicsRectItem*>& lanes, const QList<GraphicsRectItem*>& moved,
                         const QList<int>& oldLefts, const QList<int>& standard)
{
    // Only the present positions are known, so the old order is rebuilt: take the unmoved lanes,
    // then insert each moved lane where its old left edge puts it. Example: A at 10, B at 50 and C
    // at 90, and A is dragged to 60. lanes is B, A, C; the unmoved ones are B, C; no edge lies
    // below 10, so A goes in at 0. Its old index is 0, its new index 1, and a standard entry 0
    // becomes 1.
    LaneReorder result;
    QList<GraphicsRectItem*> oldOrder;
    for (GraphicsRectItem* lane : lanes) {
        if (!moved.contains(lane))
            oldOrder.append(lane);
    }
    // A snapshot, because oldOrder grows inside the loop. Counting in oldOrder would include moved
    // lanes inserted earlier, measured at their new positions instead of their old ones.
    const QList<GraphicsRectItem*> unmoved = oldOrder;
    for (int j = 0; j < moved.size(); ++j) {
        // An unmoved lane whose left edge equals the old one counts as right of it.
        const int before = int(std::count_if(unmoved.begin(), unmoved.end(), [&](const GraphicsRectItem* lane) {
            return sceneLeftEdge(lane) < oldLefts.at(j);
        }));
        // The j moved lanes inserted before this one stood left of it, since lanes moved together
        // keep their order. Moved lanes from 10 and 30 with an unmoved one at 20 give 0 + 0 = 0
        // and 1 + 1 = 2, so the rebuilt order is moved, unmoved, moved.
        const int oldIndex = before + j;
        oldOrder.insert(oldIndex, moved.at(j));
        result.oldIndices.append(oldIndex);
        result.newIndices.append(int(lanes.indexOf(moved.at(j))));
        result.changed = result.changed || result.oldIndices.last() != result.newIndices.last();
    }
    // Standard lanes keep naming the same lanes, in the order they were marked.
    for (int entry : standard) {
        // An entry that names no existing lane is dropped, so standardLanes can be shorter than
        // the list it came from.
        if (entry >= 0 && entry < oldOrder.size())
            result.standardLanes.append(int(lanes.indexOf(oldOrder.at(entry))));
    }
    return result;
}

// Each band type is numbered on its own, so a freed number must land in the list of its type.
// Whatever is neither Standard nor Background counts as Normal.
void appendFreeNumber(const GraphicsQuantifyRectItem* rect, QList<int>& normal, QList<int>& standard,
                      QList<int>& background)
{
    switch (checkedBandType(rect->bandType)) {
    case Standard:
        standard.append(rect->bandNumber);
        break;
    case Background:
        background.append(rect->bandNumber);
        break;
    default:
        normal.append(rect->bandNumber);
        break;
    }
}

} // namespace

// A removal of the items that closes the gaps their quantify rectangles leave
// in the numbering; the free lists keep those numbers until the caller clears them.
RemoveShapeCommand* Lumivex_ImageFrame::newRemoval(const QList<QGraphicsItem*>& items, const QString& words)
{
    // The numbers are appended to the frame's free lists, which are not emptied here. A caller
    // that forgets to clear them would hand the numbers of this removal to the next one as well.
    for (QGraphicsItem* item : items) {
        if (item->type() == ItemTypeQuantify)
            appendFreeNumber(static_cast<GraphicsQuantifyRectItem*>(item), freeNormalNos, freeStandardNos,
                             freeBackgroundNos);
    }
    // The command gets the numbers in ascending order, whatever order the items were selected in.
    std::sort(freeNormalNos.begin(), freeNormalNos.end());
    std::sort(freeStandardNos.begin(), freeStandardNos.end());
    std::sort(freeBackgroundNos.begin(), freeBackgroundNos.end());
    // The command is only built here. The caller must either push it, which gives it to the undo
    // stack, or delete it.
    auto* command = new RemoveShapeCommand(scene, items, words);
    // The counters go in by address, so the command works on the frame's own next numbers and not
    // on copies.
    command->setFreeNumbers(freeNormalNos, freeStandardNos, freeBackgroundNos, &normalBandNo, &standardBandNo,
                            &backgroundBandNo);
    return command;
}

// ---------------------------------------------------------------- selection

void Lumivex_ImageFrame::itemSelected()
{
    // Both lists are rebuilt from nothing on each change of selection. The font, colour and width
    // slots below work on these lists rather than on the scene's selection, so they must be
    // current before one of those slots runs.
    selectedTextItems.clear();
    selectedArrowItems.clear();
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    for (QGraphicsItem* item : selected) {
        if (item->type() == ItemTypeText)
            selectedTextItems.append(static_cast<GraphicsTextItem*>(item));
        else if (item->type() == ItemTypeArrow)
            selectedArrowItems.append(static_cast<GraphicsArrowLineItem*>(item));
    }
    emit sig_EnableComboBoxOfFont(!selectedTextItems.isEmpty(), !selectedArrowItems.isEmpty());
    // With several items there is no single style to show, so the panels and the templates for new
    // items keep their last values.
    if (selected.size() != 1)
        return;

    QGraphicsItem* item = selected.first();
    if (item->type() == ItemTypeText) {
        // The selected text becomes the template of the next one.
        auto* text = static_cast<GraphicsTextItem*>(item);
        emit sig_UpdateFontToUI(text->font());
        emit sig_UpdateFontColorToUI(text->defaultTextColor());
        scene->textFont.setFamily(text->font().family());
        // A font whose size was set in points reports a pixel size of -1, which setPixelSize does
        // not accept. The template then keeps its old size.
        if (text->font().pixelSize() > 0)
            scene->textFont.setPixelSize(text->font().pixelSize());
        scene->textColor = text->defaultTextColor();
    } else if (item->type() == ItemTypeArrow) {
        auto* arrow = static_cast<GraphicsArrowLineItem*>(item);
        emit sig_UpdateArrowlineColorToUI(arrow->arrowPen.color());
        emit sig_UpdateWidthToUI(arrow->arrowPen.width());
        scene->arrowPen.setColor(arrow->arrowPen.color());
        scene->arrowPen.setWidth(arrow->arrowPen.width());
    } else if (item->type() == ItemTypeLane && peakDialog) {
        // Detail mode is set before the profile of the selected lane is shown. Without the dialog,
        // selecting a lane changes nothing here.
        peakDialog->setDetailMode(true);
        showLaneProfile();
    }
}

void Lumivex_ImageFrame::slot_ClearSceneSelection()
{
    scene->clearSelection();
}

// ---------------------------------------------------------------- add, delete, text

void Lumivex_ImageFrame::itemAdded(QGraphicsItem* item)
{
    if (!item)
        return;
    // The command is created first but pushed last: push runs its redo at once, so the band number
    // and the counter address have to be in place by then.
    auto* command = new AddShapeCommand(item, scene);
    if (item->type() == ItemTypeQuantify) {
        // A new rectangle is Normal and takes the next Normal number.
        static_cast<GraphicsQuantifyRectItem*>(item)->bandNumber = normalBandNo;
        command->bandNoCounter = &normalBandNo;
    }
    undoStack->push(command);
}

void Lumivex_ImageFrame::itemAddedPoint(QGraphicsItem* item, QPointF point)
{
    undoStack->push(new AddPointCommand(item, point));
}

void Lumivex_ImageFrame::itemTextChanged(QGraphicsItem* item, QString oldText)
{
    // Without a selection there is no text being edited that the change could belong to, so no
    // undo step is made.
    if (!item || scene->selectedItems().isEmpty())
        return;
    undoStack->push(new TextChangeCommand(item, oldText));
}

// Receives the new words of a text item. The words before the edit are in the field oldText,
// filled by the item's sendOldText signal, which therefore has to arrive first.
void Lumivex_ImageFrame::textChanged(QString text)
{
    if (text.isEmpty()) {
        // A text emptied by the user would be an invisible item, so it is removed instead. The old
        // words go along with the removal command.
        itemDeleted(oldText, true);
        return;
    }
    // Leaving a text without changing it must not add an undo step that does nothing.
    if (text == oldText)
        return;
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (!selected.isEmpty())
        itemTextChanged(selected.first(), oldText);
}

// Here oldText is the parameter and hides the field of the same name. With isAddToStack false the
// removal command is built and thrown away again without its redo having run.
void Lumivex_ImageFrame::itemDeleted(QString oldText, bool isAddToStack)
{
    // Only what the user may delete leaves: lanes and band lines go through
    // their own commands, which keep the band-line lists in step.
    QList<QGraphicsItem*> removed;
    for (QGraphicsItem* item : scene->selectedItems()) {
        if (isCopiedKind(item))
            removed.append(item);
    }
    if (removed.isEmpty())
        return;
    // While the items leave, the scene keeps no search tree, so it need not be updated for each
    // one. The index is switched back on as soon as the command is done.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    RemoveShapeCommand* command = newRemoval(removed, oldText);
    // push runs the removal at once and takes ownership of the command. When it is not pushed
    // nobody else owns it, hence the delete.
    if (isAddToStack)
        undoStack->push(command);
    else
        delete command;
    scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);

    // One of the lists holds something only when a quantify rectangle was among the items; texts
    // and arrows need no renumbering. The lists are emptied after indexChangedHandle, so it still
    // finds the freed numbers.
    if (!freeNormalNos.isEmpty() || !freeStandardNos.isEmpty() || !freeBackgroundNos.isEmpty()) {
        indexChangedHandle(-1);
        freeNormalNos.clear();
        freeStandardNos.clear();
        freeBackgroundNos.clear();
    }
}

// Unlike itemDeleted this goes over the whole scene, not the selection, and takes lanes, the lane
// group and band lines too. The command therefore also gets the three band-line lists.
void Lumivex_ImageFrame::removeAllItems()
{
    QList<QGraphicsItem*> removed;
    for (QGraphicsItem* item : scene->items(Qt::DescendingOrder)) {
        switch (item->type()) {
        case ItemTypeText:
        case ItemTypeGroup:
        case ItemTypeArrow:
        case ItemTypeLane:
        case ItemTypeBandLine:
            removed.append(item);
            break;
        case ItemTypeQuantify:
            removed.append(item);
            break;
        // Plain text items are judged by their words: exactly "R" or "E" goes, any other plain
        // text stays in the scene.
        case QGraphicsTextItem::Type: {
            const QString text = static_cast<QGraphicsTextItem*>(item)->toPlainText();
            if (text == QLatin1String("R") || text == QLatin1String("E"))
                removed.append(item);
            break;
        }
        default:
            break;
        }
    }
    RemoveShapeCommand* command = newRemoval(removed, QString());
    command->setLineLists(upperBandLinesList, bandLinesList, downBandLinesList);
    // Connected before the push, because push runs the command at once and a signal sent during
    // that run would otherwise be missed.
    connect(command, &RemoveShapeCommand::sig_UpdateLineList, this, &Lumivex_ImageFrame::onUpdateLineList);
    undoStack->push(command);
    freeNormalNos.clear();
    freeStandardNos.clear();
    freeBackgroundNos.clear();
}

// ---------------------------------------------------------------- resize and control points

void Lumivex_ImageFrame::itemResize(QGraphicsItem* item, int handle, QPointF scale)
{
    if (!item)
        return;
    // Stays null for items other than a lane or the group, and for a lane that has no bands and
    // keeps its place. pushWithBandRemoval then records the resize alone.
    QUndoCommand* bandRemoval = nullptr;
    QString text;
    if (item->type() == ItemTypeGroup) {
        bandRemoval = bandLinesRemoval();
        text = tr("Resize lanes");
    }
    if (item->type() == ItemTypeLane) {
        // The old left edge is the present one plus the shift between the two outlines. With the
        // outline at 80 now and at 100 at the last commit, an edge of 80 gives 80 + 20 = 100.
        // Taking a difference keeps the pen out of the sum.
        auto* lane = static_cast<GraphicsRectItem*>(item);
        // The stretch is not committed yet: the contour of the last commit is the old one.
        const int oldLeft = sceneLeftEdge(lane)
            + qRound(outlineLeft(lane, lane->initialContourPoints) - outlineLeft(lane, lane->contourPoints));
        bandRemoval = laneReshaping(lane, oldLeft);
        text = tr("Reshape lane");
    }
    pushWithBandRemoval(bandRemoval, new ResizeShapeCommand(item, handle, scale), text);
}

void Lumivex_ImageFrame::itemControl(QGraphicsItem* item, int handle, QPointF newPos, QPointF lastPos_)
{
    if (!item)
        return;
    QUndoCommand* bandRemoval = nullptr;
    if (item->type() == ItemTypeLane) {
        auto* lane = static_cast<GraphicsRectItem*>(item);
        // The dragged point and its partner moved sideways by the drag.
        QPolygonF before = lane->contourPoints;
        // Handle 9 is contour point 0, and points pair up as 0 with 1, 2 with 3 and so on. Handle
        // 12 gives point 3 and partner 2. A handle below 9 gives two negative indices; both are
        // skipped, and the old edge equals the present one.
        const int index = handle - 9;
        // The contour is in lane coordinates, so both scene positions are mapped before they are
        // subtracted. Taking dx off again restores the sideways position the points had before
        // this drag.
        const double dx = lane->mapFromScene(newPos).x() - lane->mapFromScene(lastPos_).x();
        const int partner = index % 2 == 0 ? index + 1 : index - 1;
        for (int i : {index, partner}) {
            if (i >= 0 && i < before.size())
                before[i].rx() -= dx;
        }
        const int oldLeft = sceneLeftEdge(lane) + qRound(outlineLeft(lane, before) - outlineLeft(lane, lane->contourPoints));
        bandRemoval = laneReshaping(lane, oldLeft);
    }
    pushWithBandRemoval(bandRemoval, new ControlShapeCommand(item, handle, newPos, lastPos_), tr("Reshape lane"));
}

// Both commands end up owned by the undo stack. The text names the combined step and is unused
// when there is no band removal.
void Lumivex_ImageFrame::pushWithBandRemoval(QUndoCommand* bandRemoval, QUndoCommand* edit, const QString& text)
{
    if (!bandRemoval) {
        undoStack->push(edit);
        return;
    }
    // One gesture, one undo step: undo brings shape and bands back together.
    undoStack->beginMacro(text);
    // The removal runs first, while the band lists still follow the old lane order. Undo goes
    // backwards: the shape returns first, then the bands.
    undoStack->push(bandRemoval);
    undoStack->push(edit);
    undoStack->endMacro();
}

// A resized or reshaped lane loses its bands, and the band lists and standard
// lanes follow it when its place in the lane order changed.
QUndoCommand* Lumivex_ImageFrame::laneReshaping(GraphicsRectItem* lane, int oldLeft)
{
    // Gives null when the lane has no bands and keeps its place. Otherwise the command is returned
    // connected but not pushed, so that the caller can put it in one macro with the reshaping.
    const QList<GraphicsRectItem*> lanes = lanesAmong(scene->items());
    const LaneReorder order = reorderLanes(lanes, {lane}, {oldLeft}, standLaneNumberList);
    const int oldIndex = order.oldIndices.first();
    // The band lists have not been reordered yet, so the lane's bands are found under its old
    // index, not its new one.
    const bool hasBands = upperBandLinesList && oldIndex < upperBandLinesList->size()
        && !upperBandLinesList->at(oldIndex).isEmpty();
    if (!hasBands && !order.changed)
        return nullptr;
    // The zero offset says that the lane itself is not displaced; its new shape is recorded by the
    // separate edit command.
    auto* command = new ResizeLaneCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                          downBandLinesList, order.oldIndices, order.newIndices,
                                          standLaneNumberList, order.standardLanes, lane, QPointF());
    connect(command, &ResizeLaneCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    return command;
}

// ---------------------------------------------------------------- moves

void Lumivex_ImageFrame::itemMoved(QGraphicsItem* item, QPointF oldPosition)
{
    // Despite its name the argument is a displacement that the items have already made, as the
    // step back below shows: position minus delta is where they were. A null item stands for the
    // whole selection.
    const QPointF delta = oldPosition;
    QList<QGraphicsItem*> moved = item ? QList<QGraphicsItem*>{item} : scene->selectedItems();
    // The length counts, not the single axes: (0.6, 0.6) is about 0.85 and is put back, (0.8, 0.8)
    // is about 1.13 and is recorded.
    if (std::hypot(delta.x(), delta.y()) < 1.0) {
        // Too small to record: put it back rather than leave it unrecorded.
        for (QGraphicsItem* movedItem : qAsConst(moved))
            movedItem->setPos(movedItem->pos() - delta);
        // The bands followed the group during the drag. With the group back in place this call
        // measures a step backwards and takes them home; clearing the flag lets the next drag
        // start from a fresh position.
        if (isGroupDragging) {
            bandsFollowLaneGroup();
            isGroupDragging = false;
        }
        return;
    }

    if (!item) {
        const bool groupMoved = std::any_of(moved.begin(), moved.end(),
                                            [](const QGraphicsItem* m) { return m->type() == ItemTypeGroup; });
        if (groupMoved) {
            // Only the group is passed on. moveSingleItem collects the other selected items
            // itself, so recording them here as well would move them twice on undo.
            for (QGraphicsItem* m : qAsConst(moved)) {
                if (m->type() == ItemTypeGroup)
                    moveSingleItem(m, delta);
            }
            return;
        }
        if (moved.size() == 1) {
            // A nudge of one item is the move of that item.
            item = moved.first();
        }
    }

    if (item) {
        moveSingleItem(item, delta);
    } else {
        moveSelection(moved, delta);
    }
    // A finished move ends the modes for adding, deleting or equalising bands.
    if (operateType == OperateBandAdd || operateType == OperateBandDelete || operateType == OperateBandEqual)
        leaveMode();
}

// Several items dragged or nudged together, the lane group not among them.
void Lumivex_ImageFrame::moveSelection(QList<QGraphicsItem*> moved, QPointF delta)
{
    // With lanes among the items, one ResizeLaneCommand covers the move and the new lane order;
    // without them a plain MoveShapeCommand is enough.
    const QList<GraphicsRectItem*> movedLanes = lanesAmong(moved);
    LaneReorder order;
    if (!movedLanes.isEmpty()) {
        QList<int> oldLefts;
        // The lanes have already moved, so the old edge is the present one minus the sideways
        // shift. The result is cut to an integer: 120 - 20.5 = 99.5 becomes 99.
        for (GraphicsRectItem* lane : movedLanes)
            oldLefts.append(int(sceneLeftEdge(lane) - delta.x()));
        order = reorderLanes(lanesAmong(scene->items()), movedLanes, oldLefts, standLaneNumberList);
    }

    // Band lines move one at a time, within their lane: a line carried along
    // by the selection goes back, unless its lane moved too (its bands then go
    // with the lane's command, which also moves them back on undo).
    QList<GraphicsBandLineItem*> linesOfMovedLanes;
    // The band lists still follow the old order, so the lines of the moved lanes are looked up by
    // old index. Without moved lanes this stays empty and each selected band line goes back.
    for (int oldIndex : qAsConst(order.oldIndices)) {
        for (const BandLineList* list : {upperBandLinesList, bandLinesList, downBandLinesList}) {
            if (list && oldIndex < list->size())
                linesOfMovedLanes += list->at(oldIndex);
        }
    }
    for (QGraphicsItem* m : qAsConst(moved)) {
        if (m->type() == ItemTypeBandLine && !linesOfMovedLanes.contains(static_cast<GraphicsBandLineItem*>(m))) {
            m->setPos(m->pos() - delta);
            // Deselected as well as put back, because the plain move below is recorded for the
            // scene's selection and must not include this line.
            m->setSelected(false);
        }
    }

    if (movedLanes.isEmpty()) {
        // Read again, since band lines were deselected above. If only band lines had been selected
        // nothing is left, and no undo step is made.
        const QList<QGraphicsItem*> rest = scene->selectedItems();
        if (!rest.isEmpty())
            undoStack->push(new MoveShapeCommand(scene, delta));
        return;
    }
    // The null lane tells this case from the move of one single lane; the lanes concerned are
    // given by their old and new indices.
    auto* command = new ResizeLaneCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                          downBandLinesList, order.oldIndices, order.newIndices,
                                          standLaneNumberList, order.standardLanes, nullptr, delta);
    connect(command, &ResizeLaneCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    undoStack->push(command);
}

// Expects an item that has already moved by delta. The group, a lane and a band line each need
// extra bookkeeping; other kinds go straight to the plain move at the end.
void Lumivex_ImageFrame::moveSingleItem(QGraphicsItem* item, QPointF delta)
{
    if (item->type() == ItemTypeGroup) {
        // The lanes carry their bands and marks along: one step for all.
        if (isMWCheckBoxHidden)
            leaveMode();
        // Band lines selected with the group moved with the selection; they
        // go back first, then every band line follows the group once.
        QList<QGraphicsItem*> items{item};
        for (QGraphicsItem* other : scene->selectedItems()) {
            if (other->type() == ItemTypeBandLine) {
                other->setPos(other->pos() - delta);
                other->setSelected(false);
            } else if (other != item) {
                items.append(other);
            }
        }
        // A nudge by the keys reports no drag, so the start is worked out as position minus delta
        // and the bands then make the whole step. After a real drag only the rest is left: a group
        // moved by 30 whose bands followed by 25 gives a step of 5.
        if (!isGroupDragging) {
            groupDragStart = item->pos() - delta;
            bandsFollowedBy = QPointF();
            isGroupDragging = true;
        }
        bandsFollowLaneGroup();
        isGroupDragging = false;
        // The command must list the band lines and both marks, or undo would move the lanes away
        // from under them. The check keeps a selected mark from being listed twice.
        for (QGraphicsItem* other : scene->items()) {
            if ((other->type() == ItemTypeBandLine || other == rMarkItem || other == eMarkItem)
                && !items.contains(other))
                items.append(other);
        }
        // Adjusts the stored band positions and limits for the move just made. Later changes that
        // the command asks for come through the signal and end in the same function.
        shiftBandLimits(item, delta);
        auto* command = new MoveShapeCommand(item, items, delta);
        connect(command, &MoveShapeCommand::sig_UpdateBandsLimit, this, &Lumivex_ImageFrame::onUpdateBandsLimit);
        undoStack->push(command);
        return;
    }

    if (item->type() == ItemTypeLane) {
        auto* lane = static_cast<GraphicsRectItem*>(item);
        // The same reckoning as in moveSelection, with lists of one lane: its old edge gives the
        // old index, its present place the new one.
        const LaneReorder order = reorderLanes(lanesAmong(scene->items()), {lane},
                                               {int(sceneLeftEdge(lane) - delta.x())}, standLaneNumberList);
        auto* command = new ResizeLaneCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                              downBandLinesList, order.oldIndices, order.newIndices,
                                              standLaneNumberList, order.standardLanes, lane, delta);
        connect(command, &ResizeLaneCommand::sig_UpdateStandLaneNumberList, this,
                &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
        undoStack->push(command);
        return;
    }

    if (item->type() == ItemTypeBandLine) {
        // A drag stops at the line's limits; a nudge by the keys is held there too.
        auto* line = static_cast<GraphicsBandLineItem*>(item);
        // bandY still holds the position before the move, and y grows downwards, so upperLimit is
        // the smaller bound. With upperLimit 100, bandY 110 and a delta of -15, the target 95 is
        // held at 100; the excess of -5 moves the line back down by 5, and delta becomes -10.
        const double y = qBound(line->upperLimit, line->bandY + delta.y(), line->lowerLimit);
        const double excess = line->bandY + delta.y() - y;
        if (excess != 0.0) {
            line->moveBy(0, -excess);
            delta.ry() -= excess;
        }
        // After the cut little may be left, for instance when the line already sat at its limit.
        // The remainder is taken back and no undo step is made.
        if (std::hypot(delta.x(), delta.y()) < 1.0) {
            line->setPos(line->pos() - delta);
            return;
        }
    }

    // A rectangle moves alone; any other item with whatever moved with it.
    const QList<QGraphicsItem*> items = item->type() == ItemTypeQuantify || !scene->selectedItems().contains(item)
        ? QList<QGraphicsItem*>{item}
        : scene->selectedItems();
    // Must come after the cut above, so that bandY and the neighbours' limits change by the
    // distance really moved.
    shiftBandLimits(item, delta);
    auto* command = new MoveShapeCommand(item, items, delta);
    connect(command, &MoveShapeCommand::sig_UpdateBandsLimit, this, &Lumivex_ImageFrame::onUpdateBandsLimit);
    undoStack->push(command);
}

void Lumivex_ImageFrame::onUpdateBandsLimit(QGraphicsItem* item, QPointF delta)
{
    shiftBandLimits(item, delta);
}

// Changes the numbers kept with the band lines, not the lines' positions; only the E and R marks
// are moved here. Called with the opposite delta it takes the change back.
void Lumivex_ImageFrame::shiftBandLimits(QGraphicsItem* item, QPointF delta)
{
    if (!item)
        return;
    const double dy = delta.y();
    if (item->type() == ItemTypeGroup) {
        // Every band lies on a lane of the group.
        for (const BandLineList* list : {upperBandLinesList, bandLinesList, downBandLinesList}) {
            if (!list)
                continue;
            for (const QList<GraphicsBandLineItem*>& lane : *list) {
                for (GraphicsBandLineItem* line : lane) {
                    line->bandY += dy;
                    line->upperLimit += dy;
                    line->lowerLimit += dy;
                }
            }
        }
        return;
    }
    if (item->type() != ItemTypeBandLine)
        return;
    // In each lane, upper, centre and lower line of band k share index k and follow each other
    // downwards: upper 0, centre 0, lower 0, upper 1 and so on. Each line is bounded by its
    // neighbours, so moving one shifts the facing limits of the line above and the line below.
    auto* line = static_cast<GraphicsBandLineItem*>(item);
    line->bandY += dy;
    if (!upperBandLinesList || !bandLinesList || !downBandLinesList)
        return;
    for (int i = 0; i < upperBandLinesList->size(); ++i) {
        const QList<GraphicsBandLineItem*>& upper = upperBandLinesList->at(i);
        // value() gives an empty list when this list has fewer lanes than the upper one; the size
        // checks below then skip the missing neighbours.
        const QList<GraphicsBandLineItem*> centre = bandLinesList->value(i);
        const QList<GraphicsBandLineItem*> lower = downBandLinesList->value(i);
        int k = int(upper.indexOf(line));
        if (k >= 0) {
            if (k > 0 && k - 1 < lower.size())
                lower.at(k - 1)->lowerLimit += dy;
            if (k < centre.size())
                centre.at(k)->upperLimit += dy;
            continue;
        }
        k = int(centre.indexOf(line));
        if (k >= 0) {
            if (k < upper.size())
                upper.at(k)->lowerLimit += dy;
            if (k < lower.size())
                lower.at(k)->upperLimit += dy;
            // The marks belong to a centre line and travel with it, sideways too.
            if (line->hasEMark && eMarkItem)
                eMarkItem->moveBy(delta.x(), dy);
            if (line->hasRMark && rMarkItem)
                rMarkItem->moveBy(delta.x(), dy);
            continue;
        }
        k = int(lower.indexOf(line));
        // The lower line bounds its own centre line from below and the upper line of the next band
        // from above; the last band has no next one.
        if (k >= 0) {
            if (k + 1 < upper.size())
                upper.at(k + 1)->upperLimit += dy;
            if (k < centre.size())
                centre.at(k)->lowerLimit += dy;
        }
    }
}

// Can be called any number of times during a drag: it applies only what the bands have not yet
// made up. With the group at 10 and then at 25 from its start, the steps are 10 and 15, together
// 25.
void Lumivex_ImageFrame::bandsFollowLaneGroup()
{
    if (!laneGroup || !laneGroup->scene())
        return;
    if (!isGroupDragging) {
        // The first report of a drag comes before the group moves.
        groupDragStart = laneGroup->pos();
        bandsFollowedBy = QPointF();
        isGroupDragging = true;
    }
    const QPointF step = laneGroup->pos() - groupDragStart - bandsFollowedBy;
    if (step.isNull())
        return;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == ItemTypeBandLine || item == rMarkItem || item == eMarkItem)
            item->setPos(item->pos() + step);
    }
    bandsFollowedBy += step;
}

void Lumivex_ImageFrame::slot_Align(AlignType alignType)
{
    // Rectangles line up with the leftmost selected item: with fewer than two
    // items, or no rectangle among them, the button would do nothing at all.
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    const bool hasRectangle = std::any_of(selected.begin(), selected.end(),
                                          [](QGraphicsItem* item) { return item->type() == ItemTypeQuantify; });
    // One rectangle next to an item of another kind is enough to go on, since that item can be the
    // one to line up with.
    if (selected.size() < 2 || !hasRectangle) {
        Prompter::instance().warn(this, tr("Warning"), tr("Please select at least two rectangles to align."));
        return;
    }
    scene->align(alignType);
}

// ---------------------------------------------------------------- copy, cut, paste

void Lumivex_ImageFrame::on_copy()
{
    // Starts from nothing, the clipboard included, so copying with no suitable item selected also
    // drops what was copied before.
    pasteCount = 0;
    copiedTextItems.clear();
    copiedArrowItems.clear();
    copiedRectItems.clear();
    QApplication::clipboard()->clear(QClipboard::Clipboard);

    QList<QGraphicsItem*> shapes;
    // The order matters beyond looks: on_paste matches the n-th arrow or rectangle in the
    // clipboard with the n-th entry of its source list, so both must be filled in the same pass.
    for (QGraphicsItem* item : sortedLeftToRight(scene->selectedItems())) {
        if (item->type() == ItemTypeText) {
            // Texts do not go to the clipboard. They are pasted from the remembered source item,
            // and only as long as that item exists.
            copiedTextItems.append(static_cast<GraphicsTextItem*>(item));
        } else if (item->type() == ItemTypeArrow) {
            copiedArrowItems.append(static_cast<GraphicsArrowLineItem*>(item));
            shapes.append(item);
        } else if (item->type() == ItemTypeQuantify) {
            copiedRectItems.append(static_cast<GraphicsQuantifyRectItem*>(item));
            shapes.append(item);
        }
    }
    // The clipboard takes ownership of the data object.
    if (!shapes.isEmpty())
        QApplication::clipboard()->setMimeData(new ShapeMimeData(shapes));
}

void Lumivex_ImageFrame::on_cut()
{
    // Has to run first, while the items are still selected in the scene.
    on_copy();
    // Cut takes what copy took, nothing else: other kinds stay in the scene.
    QList<QGraphicsItem*> removed;
    for (QGraphicsItem* item : sortedLeftToRight(scene->selectedItems())) {
        if (isCopiedKind(item))
            removed.append(item);
    }
    if (removed.isEmpty())
        return;
    RemoveShapeCommand* command = newRemoval(removed, QString());
    undoStack->push(command);
    // The freed numbers were handed over with the command; left in the lists they would be counted
    // again at the next removal.
    freeNormalNos.clear();
    freeStandardNos.clear();
    freeBackgroundNos.clear();
}

void Lumivex_ImageFrame::on_paste()
{
    if (copiedTextItems.isEmpty() && copiedArrowItems.isEmpty() && copiedRectItems.isEmpty())
        return;
    ++pasteCount;
    // The pasted items are selected one by one below. Clearing first leaves nothing else selected
    // when the paste command, which gets no list of its items, is built.
    scene->clearSelection();

    for (const QPointer<GraphicsTextItem>& source : qAsConst(copiedTextItems)) {
        if (!source)
            continue;
        auto* text = new GraphicsTextItem();
        text->setPlainText(source->toPlainText());
        text->setDefaultTextColor(source->defaultTextColor());
        text->setFont(source->font());
        scene->addItem(text);
        text->setPos(cursorX, cursorY);
        text->setSelected(true);
        // A pasted text is wired up by hand: textChanged turns later edits into undo steps, and it
        // relies on the old words that sendOldText stores below.
        connect(text, &GraphicsTextItem::textChanged, this, &Lumivex_ImageFrame::textChanged);
        connect(text, &GraphicsTextItem::itemMoving, this, [this] {
            if (view)
                view->setCursor(Qt::ClosedHandCursor);
        });
        connect(text, &GraphicsTextItem::itemMoved, this, [this] {
            if (view)
                view->setCursor(Qt::ArrowCursor);
        });
        connect(text, &GraphicsTextItem::sendOldText, this, [this](const QString& words) { oldText = words; });
    }

    QList<GraphicsQuantifyRectItem*> rects;
    // The cast fails when the clipboard is empty or holds data of another kind, from another
    // program for example. Then just the texts above are pasted.
    if (auto* data = qobject_cast<const ShapeMimeData*>(QApplication::clipboard()->mimeData())) {
        const QList<QGraphicsItem*> stored = data->items();
        int nextArrow = 0;
        int nextRect = 0;
        for (int i = 0; i < stored.size(); ++i) {
            ShapeBase* shape = stored.at(i) ? shapeOf(stored.at(i)) : nullptr;
            QGraphicsItem* clone = shape ? shape->clone() : nullptr;
            if (!clone)
                continue;
            scene->addItem(clone);
            if (view)
                view->updateHandleSize();
            // Each shape is set 20 further right and down than the one before, so that they do not
            // cover each other: the third, with i = 2, lies 40 from the cursor position.
            clone->setPos(cursorX + 20 * i, cursorY + 20 * i);
            if (clone->type() == ItemTypeArrow) {
                // The copy made at copy time holds the pen when the source is gone.
                const QPointer<GraphicsArrowLineItem> source = copiedArrowItems.value(nextArrow++);
                const auto* copy = static_cast<GraphicsArrowLineItem*>(stored.at(i));
                static_cast<GraphicsArrowLineItem*>(clone)->arrowPen = source ? source->arrowPen : copy->arrowPen;
            } else if (clone->type() == ItemTypeQuantify) {
                const QPointer<GraphicsQuantifyRectItem> source = copiedRectItems.value(nextRect++);
                const auto* copy = static_cast<GraphicsQuantifyRectItem*>(stored.at(i));
                auto* rect = static_cast<GraphicsQuantifyRectItem*>(clone);
                rect->bandType = source ? source->bandType : copy->bandType;
                rect->quantity = source ? source->quantity : copy->quantity;
                rect->customMark = source ? source->customMark : copy->customMark;
                // A pasted rectangle takes over type, quantity and mark from its source but not
                // the role of reference.
                rect->isReference = false;
                rects.append(rect);
            }
            clone->setSelected(true);
        }
    }

    // The items are already in the scene, placed and selected, when the command is made. The
    // rectangles go in with the three counters, one for each band type they may have.
    auto* command = new PasteShapeCommand(scene);
    command->setQuantifyRects(rects, &normalBandNo, &standardBandNo, &backgroundBandNo);
    undoStack->push(command);
}

// ---------------------------------------------------------------- style of texts and arrows, sizes

void Lumivex_ImageFrame::slot_TextRotate(int angle)
{
    // The angle is added to the present rotation and not wrapped: 350 and 15 give 365. items and
    // oldAngles run parallel, with the angle read before it is changed.
    QList<QGraphicsItem*> items;
    QList<double> oldAngles;
    for (QGraphicsItem* item : scene->selectedItems()) {
        if (item->type() != ItemTypeText)
            continue;
        items.append(item);
        oldAngles.append(item->rotation());
        item->setRotation(item->rotation() + angle);
    }
    undoStack->push(new RotateTextCommand(scene, items, oldAngles));
}

void Lumivex_ImageFrame::slot_ResizeSame()
{
    DrawTool::drawShape = ShapeSelection;
    // The leftmost selected item sets the size, whatever its kind. The change then reaches all
    // other quantify rectangles in the scene, selected or not.
    const QList<QGraphicsItem*> selected = sortedLeftToRight(scene->selectedItems());
    if (selected.isEmpty()) {
        Prompter::instance().warn(this, tr("Warning"),
                                  tr("Please select the rectangle whose size the other rectangles take."));
        return;
    }
    QGraphicsItem* reference = selected.first();
    // Measured in the scene, so a rotated reference gives the size of the upright box around it.
    const QRectF size = reference->mapToScene(reference->boundingRect()).boundingRect();
    // Collected first: each push rebuilds the labels among the scene's items.
    QList<GraphicsQuantifyRectItem*> rects;
    for (QGraphicsItem* item : scene->items()) {
        if (item != reference && item->type() == ItemTypeQuantify)
            rects.append(static_cast<GraphicsQuantifyRectItem*>(item));
    }
    for (GraphicsQuantifyRectItem* rect : qAsConst(rects)) {
        // Read before the geometry changes, since the command needs both the old and the new size.
        // Each rectangle is an undo step of its own: three resized rectangles take three undos.
        const double oldWidth = rect->width;
        const double oldHeight = rect->height;
        rect->width = size.width();
        rect->commitGeometry();
        rect->height = size.height();
        rect->commitGeometry();
        undoStack->push(new SameCommand(rect, oldWidth, oldHeight, size.width(), size.height()));
    }
}

// Sets the family for the next text and for the selected ones, whose size and other font
// properties stay. The old fonts are gathered in the order of selectedTextItems, each before its
// text is changed.
void Lumivex_ImageFrame::slot_SetFont(QFont f)
{
    scene->textFont.setFamily(f.family());
    QList<QFont> oldFonts;
    for (GraphicsTextItem* text : qAsConst(selectedTextItems)) {
        oldFonts.append(text->font());
        QFont font = text->font();
        font.setFamily(f.family());
        text->setFont(font);
    }
    undoStack->push(new FontCommand(scene, oldFonts));
}

// Works like slot_SetFont, but replaces the pixel size and leaves the family alone.
void Lumivex_ImageFrame::slot_SetFontSize(int size)
{
    scene->textFont.setPixelSize(size);
    QList<QFont> oldFonts;
    for (GraphicsTextItem* text : qAsConst(selectedTextItems)) {
        oldFonts.append(text->font());
        QFont font = text->font();
        font.setPixelSize(size);
        text->setFont(font);
    }
    undoStack->push(new FontCommand(scene, oldFonts));
}

void Lumivex_ImageFrame::slot_SetFontColor(QColor color)
{
    scene->textColor = color;
    QList<QColor> oldColors;
    for (GraphicsTextItem* text : qAsConst(selectedTextItems)) {
        oldColors.append(text->defaultTextColor());
        text->setDefaultTextColor(color);
    }
    // The item type tells the command that these colours belong to texts; slot_SetArrowlineColor
    // uses the same command for arrows.
    undoStack->push(new ColorCommand(scene, oldColors, ItemTypeText));
}

void Lumivex_ImageFrame::slot_SetArrowlineColor(QColor color)
{
    scene->arrowPen.setColor(color);
    QList<QColor> oldColors;
    for (GraphicsArrowLineItem* arrow : qAsConst(selectedArrowItems)) {
        oldColors.append(arrow->arrowPen.color());
        arrow->arrowPen.setColor(color);
        // The pen is changed directly as a field, which the item does not notice, so the repaint
        // has to be requested here.
        arrow->update();
    }
    undoStack->push(new ColorCommand(scene, oldColors, ItemTypeArrow));
}

void Lumivex_ImageFrame::slot_SetArrowlineWidth(int width)
{
    scene->arrowPen.setWidth(width);
    // Whole pens are kept, not just widths, so the colour of each arrow is at hand as well.
    QList<QPen> oldPens;
    for (GraphicsArrowLineItem* arrow : qAsConst(selectedArrowItems)) {
        oldPens.append(arrow->arrowPen);
        arrow->arrowPen.setWidth(width);
        arrow->update();
    }
    undoStack->push(new ArrowlineWidthCommand(scene, oldPens));
}
