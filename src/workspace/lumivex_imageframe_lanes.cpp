// Automatic and manual lane placement, removal of all lanes and bands, and the
// handlers that keep the frame in step with the lane and band commands.

#include "lumivex_imageframe.h"

#include "busycursor.h"
#include "autoanalysis.h"
#include "bandcommands.h"
#include "drawscene.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "lanecommands.h"
#include "lanemanualdialog.h"
#include "laneorder.h"
#include "prompter.h"
#include "sceneitemtypes.h"

#include <QUndoStack>

#include <algorithm>

namespace {

// Lanes come either from the detector or from a count entered in a dialog, and both ways meet in
// addLanes, which turns spans into rectangles, groups them and pushes an undo command. Removal
// takes the bands first and then the lanes, through commands on the same stack. The commands'
// signals carry the lane group, the standard-lane numbers and the band-line lists to the handlers
// at the end, which store them in the frame. What has to be removed is found by item type in the
// scene.
QList<QGraphicsItem*> itemsOfType(const QGraphicsScene* scene, int type)
{
    QList<QGraphicsItem*> found;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == type)
            found.append(item);
    }
    return found;
}

} // namespace

std::pair<int, int> Lumivex_ImageFrame::getLaneVerticalRange(const cv::Mat& image)
{
    LaneRange range(0, 0);
    LaneDetector().detectVerticalRange(image, laneThreshold, range);
    return range;
}

// Uses the current laneThreshold, like getLaneVerticalRange; the list stays empty if the detector
// adds nothing.
std::vector<std::pair<int, int>> Lumivex_ImageFrame::getLaneSpans(const cv::Mat& image)
{
    LaneSpans spans;
    LaneDetector().detectLaneSpans(image, laneThreshold, spans);
    return spans;
}

void Lumivex_ImageFrame::slot_LaneAuto()
{
    // Lanes are placed on an upright picture. Turning it upright asks first
    // (its question covers the lanes too); declined, nothing changes. The
    // questions come before the search, but nothing is turned or removed
    // until lanes were found.
    const bool turned = isPictureTurned();
    // Stays false on the turned path, where confirmClearAll asks the question and removeAllItems
    // does the removal.
    bool lanesToRemove = false;
    if (turned ? !confirmClearAll() : !confirmDeleteAllLanes(&lanesToRemove))
        return;
    // Only a single-channel picture of 8 or 16 bits can be searched; anything else ends here with
    // the scene unchanged.
    if (workMat.empty() || (workMat.type() != CV_8UC1 && workMat.type() != CV_16UC1))
        return;
    AutoLanes lanes;
    // Declared outside the block because bakeRotation needs the very picture that was searched:
    // the spans are in its coordinates.
    cv::Mat upright;
    {
        const BusyCursor busy;
        upright = uprightWorkImage();
        lanes = findLanesAutomatically(upright);
    }
    if (lanes.spans.empty()) {
        Prompter::instance().inform(this, tr("Tips"),
                                    tr("No lane was found in the picture. You can place the lanes with Manual."));
        return;
    }
    // The first busy cursor ended with its block, so it does not cover the message above; this one
    // covers the changes.
    const BusyCursor busy;
    if (turned) {
        if (hasItemsBesidesPicture())
            removeAllItems();
        bakeRotation(upright);
    } else if (lanesToRemove) {
        removeLanes();
    }
    // Reached only after a successful search, so a failed one keeps the earlier threshold for
    // getLaneVerticalRange and getLaneSpans.
    laneThreshold = lanes.laneThreshold;
    addLanes(lanes.spans, lanes.range, lanes.width);
}

void Lumivex_ImageFrame::slot_LaneManual()
{
    LaneManualDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int count = dialog.laneNumber;
    // The order matters: if applyTransform fails, the question about deleting the lanes is never
    // asked.
    if (!applyTransform() || !deleteAllLanes())
        return;
    // Measured after applyTransform, so the lanes are laid out over the picture as it is now.
    // Without a picture item the working image gives the size.
    const QSize picture = pixmapItem ? pixmapItem->pixmap().size() : QSize(workMat.cols, workMat.rows);
    if (picture.isEmpty())
        return;
    const AutoLanes lanes = manualLanes(count, picture.width(), picture.height());
    addLanes(lanes.spans, lanes.range, lanes.width);
}

void Lumivex_ImageFrame::addLanes(const std::vector<std::pair<int, int>>& spans, const std::pair<int, int>& range,
                                  int width)
{
    // No spans means no empty group in the scene and no empty step in the history.
    if (spans.empty())
        return;
    const int pictureHeight = pixmapItem ? pixmapItem->pixmap().height() : workMat.rows;
    QList<QGraphicsItem*> lanes;
    for (const LaneSpan& span : spans) {
        auto* lane = new GraphicsRectItem(laneRectangle(span, range, width, pictureHeight), true, nullptr);
        lane->setSelected(false);
        lanes.append(lane);
    }
    // Split spans come last from the detector; the group takes them in order.
    std::sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    laneGroup = scene->createGroup(lanes, true);
    laneGroup->setSelected(true);

    auto* command = new AddLanesCommand(scene, laneGroup, &isLanesGrouped, standLaneNumberList);
    // Connected before the push, because QUndoStack::push runs the command's redo at once and
    // signals sent from there would otherwise be missed.
    connect(command, &AddLanesCommand::sig_UpdateGroup, this, &Lumivex_ImageFrame::onUpdateGroup);
    connect(command, &AddLanesCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    undoStack->push(command);
}

// False means only that the user declined; with nothing to delete it returns true without a
// question.
bool Lumivex_ImageFrame::deleteAllLanes()
{
    bool asked = false;
    if (!confirmDeleteAllLanes(&asked))
        return false;
    if (asked)
        removeLanes();
    return true;
}

bool Lumivex_ImageFrame::confirmDeleteAllLanes(bool* asked)
{
    *asked = !itemsOfType(scene, ItemTypeLane).isEmpty() || !itemsOfType(scene, ItemTypeGroup).isEmpty();
    // With no lane or group the left side is already true and no question appears. *asked is set
    // either way, so a caller can tell consent from an empty scene.
    return !*asked
        || Prompter::instance().askYesNo(this, tr("Warning"),
                                         tr("This will delete all lanes, and bands.\nDo you want to continue?"),
                                         QMessageBox::Warning);
}

void Lumivex_ImageFrame::removeLanes()
{
    // Bands go before lanes; undo runs in reverse, so the lanes are back before the bands that
    // belong to them.
    removeBandLines();
    if (lanesAreGrouped()) {
        // The group leaves the scene before the command is made, as the carrier does below.
        scene->removeItem(laneGroup);
        auto* command = new RemoveLanesCommand(scene, laneGroup, &isLanesGrouped, standLaneNumberList);
        connect(command, &RemoveLanesCommand::sig_UpdateGroup, this, &Lumivex_ImageFrame::onUpdateGroup);
        connect(command, &RemoveLanesCommand::sig_UpdateStandLaneNumberList, this,
                &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
        undoStack->push(command);
        return;
    }
    QList<QGraphicsItem*> lanes = itemsOfType(scene, ItemTypeLane);
    if (lanes.isEmpty())
        return;
    std::sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    // This group only carries the lanes for the command; undo puts them back one by one.
    GraphicsItemGroup* carrier = scene->createGroup(lanes, true);
    carrier->setSelected(false);
    scene->removeItem(carrier);
    // sig_UpdateGroup is left unconnected here, so laneGroup never comes to point at the temporary
    // carrier.
    auto* command = new RemoveLanesCommand(scene, carrier, &isLanesGrouped, standLaneNumberList);
    connect(command, &RemoveLanesCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    undoStack->push(command);
}

void Lumivex_ImageFrame::removeBandLines()
{
    if (QUndoCommand* command = bandLinesRemoval())
        undoStack->push(command);
}

// Returns the command without pushing it, so the caller has to push it as removeBandLines does.
// Null means there are no bands. Leaving the band mode happens here already, not when the command
// is pushed.
QUndoCommand* Lumivex_ImageFrame::bandLinesRemoval()
{
    if (itemsOfType(scene, ItemTypeBandLine).isEmpty())
        return nullptr;
    // Without bands there is nothing left to edit in a band mode.
    if (scene->bandEditMode)
        leaveMode();
    auto* command = new RemoveBandsCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                           downBandLinesList);
    connect(command, &RemoveBandsCommand::sig_UpdateLineList, this, &Lumivex_ImageFrame::onUpdateLineList);
    return command;
}

void Lumivex_ImageFrame::onUpdateGroup(GraphicsItemGroup* myGroup)
{
    laneGroup = myGroup;
}

void Lumivex_ImageFrame::onUpdateStandLaneNumberList(QList<int> list)
{
    standLaneNumberList = list;
}

// The three lists are replaced together, since indexChangedHandle hands them to the result form as
// one set.
void Lumivex_ImageFrame::onUpdateLineList(BandLineList* upper, BandLineList* centre, BandLineList* lower)
{
    upperBandLinesList = upper;
    bandLinesList = centre;
    downBandLinesList = lower;
}
