// Band detection over all lanes and the band lines of one lane.

#include "lumivex_imageframe.h"

#include "busycursor.h"
#include "autoanalysis.h"
#include "bandcommands.h"
#include "ci_maincontrol.h"
#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "lanebandlines.h"
#include "lanecutout.h"
#include "laneorder.h"
#include "prompter.h"
#include "sceneitemtypes.h"

#include <QUndoStack>

#include <algorithm>

namespace {

void collectLanesAndBandLines(const QGraphicsScene* scene, QList<QGraphicsItem*>& lanes, int& bandLineCount)
{
    lanes.clear();
    bandLineCount = 0;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == ItemTypeLane)
            lanes.append(item);
        else if (item->type() == ItemTypeBandLine)
            ++bandLineCount;
    }
}

} // namespace

// True when band lines exist afterwards; false when the user declined a
// question or no lane could be found. Without force, existing bands stay.
bool Lumivex_ImageFrame::detectBands(bool force)
{
    QList<QGraphicsItem*> lanes;
    int bandLineCount = 0;
    collectLanesAndBandLines(scene, lanes, bandLineCount);
    if (lanes.isEmpty()) {
        if (!Prompter::instance().askYesNo(
                this, tr("Warning"), tr("There is no detected lane and band.\nDo you want automatic detection?"),
                QMessageBox::Warning))
            return false;
        slot_LaneAuto();
        int ignored = 0;
        collectLanesAndBandLines(scene, lanes, ignored);
        if (lanes.isEmpty())
            return false;
    }
    if (bandLineCount > 0) {
        if (!force)
            return true;
        if (!Prompter::instance().askYesNo(
                this, tr("Warning"), tr("There are detected bands.\nDo you want to delete and detect again?"),
                QMessageBox::Warning))
            return false;
        removeBandLines();
    }
    if (workMat.empty() || (workMat.type() != CV_8UC1 && workMat.type() != CV_16UC1))
        return false;
    const BusyCursor busy;

    // Lists without bands may be held still: the undo of this run hands them back.
    BandLineList* const previous[] = {upperBandLinesList, bandLinesList, downBandLinesList};
    upperBandLinesList = newBandLineList();
    bandLinesList = newBandLineList();
    downBandLinesList = newBandLineList();
    std::sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    QVector<QPolygonF> contours;
    for (QGraphicsItem* item : lanes) {
        auto* lane = static_cast<GraphicsRectItem*>(item);
        contours.append(lane->mapToScene(lane->contourPoints));
    }
    // Each lane smooths only its own rectangle of the working image.
    const QVector<LaneBands> found =
        findBandsOfLanes(workMat, contours, BandProfileAnalyzer(mainCtrl->userOpts.detectSensitivity));
    for (int i = 0; i < lanes.size(); ++i) {
        auto* lane = static_cast<GraphicsRectItem*>(lanes.at(i));
        QPolygonF& polygon = contours[i];
        const LaneBands& bands = found.at(i);
        // A lane's rect() stays empty, so its rows are read from the outline:
        // the lines must stand on the rows the cut-out starts at and spans.
        const cv::Rect rows = cutOutBounds(polygon);
        const int top = std::max(rows.y, 0);
        const int width = int(lane->width * lane->scaleX);
        const int height = rows.height;
        drawLaneBands(bands.upper, bands.centre, bands.lower, polygon, top, width, height);
    }

    auto* command = new AddBandsCommand(scene, upperBandLinesList, bandLinesList, downBandLinesList);
    command->setPreviousLists(previous[0], previous[1], previous[2]);
    connect(command, &AddBandsCommand::sig_UpdateLineList, this, &Lumivex_ImageFrame::onUpdateLineList);
    undoStack->push(command);
    // New bands end a band mode.
    if (scene->bandEditMode)
        leaveMode();
    return true;
}

void Lumivex_ImageFrame::drawLaneBands(const QList<int>& upperRows, const QList<int>& centreRows,
                                       const QList<int>& lowerRows, QPolygonF& lanePolygon, int top, int width,
                                       int height)
{
    if (!upperBandLinesList || !bandLinesList || !downBandLinesList) {
        upperBandLinesList = newBandLineList();
        bandLinesList = newBandLineList();
        downBandLinesList = newBandLineList();
    }
    const int penWidth = pixmapItem && pixmapItem->pixmap().width() > 2000 ? 2 : 1;
    const LaneBandLines lines =
        makeLaneBandLines(upperRows, centreRows, lowerRows, lanePolygon, top, width, height, penWidth);
    // Also a lane without bands gets its (empty) entries, so later lanes keep their index.
    upperBandLinesList->append(lines.upper);
    bandLinesList->append(lines.centre);
    downBandLinesList->append(lines.lower);
}

void Lumivex_ImageFrame::slot_BandDetect()
{
    detectBands(true);
}

void Lumivex_ImageFrame::slot_SensitivityChanged(int model)
{
    mainCtrl->userOpts.detectSensitivity = model;
    detectBands(true);
}

void Lumivex_ImageFrame::slot_BandDetectCancel()
{
    removeBandLines();
}

// Reported while the lane group is dragged: the bands go along with their lanes.
void Lumivex_ImageFrame::slot_removeBands()
{
    bandsFollowLaneGroup();
}
