// The lane editing modes: resize all lanes together (grouped), delete all,
// add lanes by clicking, adjust one lane, delete the selected lanes.

#include "lumivex_imageframe.h"

#include "commandsupport.h"
#include "drawscene.h"
#include "graphicsitemgroup.h"
#include "graphicsrectitem.h"
#include "lanecommands.h"
#include "laneorder.h"
#include "prompter.h"
#include "shapecommands.h"

#include <QUndoStack>
#include <QVector>

#include <algorithm>

QList<GraphicsRectItem*> Lumivex_ImageFrame::sortedLanes() const
{
    return lanesLeftToRight(scene);
}

// The flag alone may outlive the group: removing every item takes the group
// out of the scene and leaves the flag as it was.
bool Lumivex_ImageFrame::lanesAreGrouped() const
{
    return isLanesGrouped && laneGroup && laneGroup->scene() == scene;
}

// Repeated calls are harmless: lanes already grouped are only reselected, so no second undo step
// appears. With no lanes in the scene nothing is pushed and laneGroup keeps its earlier value.
void Lumivex_ImageFrame::groupLanes()
{
    if (lanesAreGrouped()) {
        laneGroup->setSelected(true);
        return;
    }
    QList<QGraphicsItem*> lanes;
    for (GraphicsRectItem* lane : sortedLanes())
        lanes.append(lane);
    if (lanes.isEmpty())
        return;
    laneGroup = scene->createGroup(lanes, true);
    // isLanesGrouped is not written here; the command receives its address, so the flag must live
    // as long as the command stays on the undo stack.
    auto* command = new GroupShapeCommand(laneGroup, scene, &isLanesGrouped);
    connect(command, &GroupShapeCommand::sig_UpdateGroup, this, &Lumivex_ImageFrame::onUpdateGroup);
    undoStack->push(command);
    // push() runs the command's redo at once, so the group is selected only after that has
    // happened.
    laneGroup->setSelected(true);
}

// Does nothing unless a live group exists, so the mode slots can call it unconditionally without
// adding an empty undo step.
void Lumivex_ImageFrame::ungroupLanes()
{
    if (!lanesAreGrouped())
        return;
    auto* command = new UnGroupShapeCommand(laneGroup, scene, &isLanesGrouped);
    connect(command, &UnGroupShapeCommand::sig_UpdateGroup, this, &Lumivex_ImageFrame::onUpdateGroup);
    undoStack->push(command);
}

void Lumivex_ImageFrame::slot_LanesResize()
{
    groupLanes();
    setMode(OperateLanesResize);
}

void Lumivex_ImageFrame::slot_LanesDelete()
{
    setMode(OperateLanesDelete);
    deleteAllLanes();
}

void Lumivex_ImageFrame::slot_LaneAdd()
{
    bool hasBandLine = false;
    for (const QGraphicsItem* item : scene->items())
        hasBandLine = hasBandLine || item->type() == ItemTypeBandLine;
    if (hasBandLine) {
        // Declining leaves before anything changes: the bands, the grouping and the current mode
        // all stay.
        if (!Prompter::instance().askYesNo(this, tr("Warning"), tr("This will delete all bands.\nDo you want to continue?"),
                                           QMessageBox::Warning))
            return;
        removeBandLines();
    }
    ungroupLanes();
    setMode(OperateLaneAdd);
}

void Lumivex_ImageFrame::slot_LaneResize()
{
    ungroupLanes();
    setMode(OperateLaneResize);
}

// The ungrouping is an undo step of its own and stays even when no lane proves to be selected; the
// mode changes only after a removal.
void Lumivex_ImageFrame::slot_LaneDelete()
{
    ungroupLanes();
    const QList<GraphicsRectItem*> lanes = sortedLanes();
    QList<GraphicsRectItem*> selected;
    bool hasBandLine = false;
    for (QGraphicsItem* item : scene->items())
        hasBandLine = hasBandLine || item->type() == ItemTypeBandLine;
    for (GraphicsRectItem* lane : lanes) {
        if (lane->isSelected())
            selected.append(lane);
    }
    if (selected.isEmpty()) {
        Prompter::instance().warn(this, tr("Warning"), tr("Please select at least one lane."));
        return;
    }

    // Both lists run in parallel, left to right. The indices are 0-based positions before the
    // removal, the same numbering that standLaneNumberList uses.
    QVector<int> removedIndices;
    QList<QGraphicsItem*> removedLanes;
    for (GraphicsRectItem* lane : qAsConst(selected)) {
        removedIndices.append(int(lanes.indexOf(lane)));
        removedLanes.append(lane);
    }
    // The standard lanes keep naming the same lanes after the removal.
    const QList<int> oldList = standLaneNumberList;
    QList<int> newList;
    for (int entry : oldList) {
        if (removedIndices.contains(entry))
            continue;
        // Each surviving entry moves down by the number of removed lanes to its left. With entries
        // 0, 2, 4 and lanes 1 and 2 removed, 0 stays, 2 is dropped and 4 becomes 2.
        const int below = int(std::count_if(removedIndices.begin(), removedIndices.end(),
                                            [entry](int removed) { return removed < entry; }));
        newList.append(entry - below);
    }

    auto* command = new RemovePartLanesCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                               downBandLinesList, removedIndices, removedLanes,
                                               hasBandLine && upperBandLinesList, oldList, newList);
    // Connect before pushing, since push() already executes the removal and a signal sent then
    // would be missed. standLaneNumberList is not assigned here.
    connect(command, &RemovePartLanesCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    undoStack->push(command);
    setMode(OperateLaneDelete);
}

void Lumivex_ImageFrame::onPeakDialogRejected()
{
    // The lane pointer is dropped on every rejection, but regrouping happens only if isPeakShown
    // was set; clearing that flag first makes a repeated call stop at the check.
    profiledLane = nullptr;
    if (!isPeakShown)
        return;
    isPeakShown = false;
    groupLanes();
}
