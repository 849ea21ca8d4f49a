// Clicks on the image by interaction mode: add a lane, add or delete a band,
// put the equal or reference mark on a band, tick a standard lane. Every
// edit is one undo command, so the results follow it.

#include "lumivex_imageframe.h"

#include "bandcommands.h"
#include "bandmarkcommands.h"
#include "commandsupport.h"
#include "drawscene.h"
#include "drawview.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "lanecommands.h"
#include "laneresults.h"
#include "shapecommands.h"

#include <QDebug>
#include <QGraphicsTextItem>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// A lane's rows: from the top to the bottom row of its outline, as band
// detection reads them.
QRectF laneRows(const GraphicsRectItem* lane)
{
    return lane->mapToScene(lane->contourPoints).boundingRect();
}

int laneTop(const GraphicsRectItem* lane)
{
    return roundHalfUp(laneRows(lane).top());
}

int laneBottom(const GraphicsRectItem* lane)
{
    // This row still belongs to the lane, so a row count needs + 1: an outline from 10 to 50 has
    // 41 rows.
    return roundHalfUp(laneRows(lane).bottom());
}

bool containsScenePoint(const QGraphicsItem* item, const QPointF& point)
{
    // shape() is in the item's own coordinates, so the scene point is mapped back into them first.
    return item->shape().contains(item->mapFromScene(point));
}

// x range of a band line in the scene.
bool withinLineX(const GraphicsBandLineItem* line, double x)
{
    // A line without both end points has no range and is never hit.
    if (line->points.size() < 2)
        return false;
    const double a = line->mapToScene(line->points.at(0)).x();
    const double b = line->mapToScene(line->points.at(1)).x();
    // The ends are put in order here, so it doesn't matter which of the two points is the left
    // one.
    return std::min(a, b) <= x && x <= std::max(a, b);
}

// Expects the contour from sortedContour(), read as two points per level from top to bottom. The
// line gets its left end from the contour and its right end from the extent: left 100 and extent
// 40 end at 139. It has no parent and is not put in the scene here.
GraphicsBandLineItem* newBandLine(const QPolygonF& sortedContour, double y, double extent, const QColor& color,
                                  Qt::PenStyle style, int penWidth)
{
    // A line near the lane's top or bottom still starts on the lane's edge.
    const int levels = sortedContour.size() / 2;
    // Only the row used to look up the edge is clamped, not the line itself: with the lane's top
    // at 10, a line at 8 starts at the edge of row 10 but is drawn at 8.
    double edgeY = y;
    if (levels >= 2)
        edgeY = std::clamp(y, sortedContour.at(0).y(), sortedContour.at(2 * (levels - 1)).y());
    // Fewer than two levels give no edge to read, so the line then starts at x 0.
    const double left = levels >= 2 ? laneLeftAt(sortedContour, edgeY) : 0.0;
    auto* line = new GraphicsBandLineItem(nullptr);
    line->addPoint(QPointF(left, y));
    line->addPoint(QPointF(left + extent - 1, y));
    line->linePen = QPen(QBrush(color), penWidth, style, Qt::SquareCap, Qt::BevelJoin);
    return line;
}

} // namespace

int Lumivex_ImageFrame::markPixelSize() const
{
    // An image exactly 2000 wide, or no image at all, takes the small size.
    return pixmapItem && pixmapItem->pixmap().width() > 2000 ? 36 : 18;
}

void Lumivex_ImageFrame::slot_MouseClick(QPoint point)
{
    // A drag of the lane group ends here, whether or not it was a move.
    if (isGroupDragging) {
        bandsFollowLaneGroup();
        isGroupDragging = false;
    }
    // Adding lanes or bands and deleting bands go on click after click, though
    // the recomputation run by each push leaves the mode; a mark takes one click.
    OperateType next = operateType;
    switch (operateType) {
    case OperateLaneAdd:
        addLaneAt(point);
        break;
    case OperateBandAdd:
        addBandAt(point);
        break;
    case OperateBandDelete:
        deleteBandAt(point);
        break;
    case OperateBandEqual:
        markEqualBandAt(point);
        next = OperateIdle;
        break;
    case OperateBandReference:
        markReferenceBandAt(point);
        next = OperateIdle;
        break;
    case OperateStandardLane:
        // False leaves at once, without setting a mode. A click that hits no box returns true and
        // goes on.
        if (!toggleStandardLaneAt(point))
            return;
        // The mode is read again because the detection or the push may have changed it; the value
        // saved before the switch would bring the old one back.
        next = operateType;
        break;
    default:
        // In the other modes a click only ends a group drag, and setMode() is not called.
        return;
    }
    setMode(next);
}

void Lumivex_ImageFrame::addLaneAt(const QPoint& point)
{
    // The new lane is as tall as the tallest lane, and as wide.
    int height = 0;
    int top = 0;
    int width = 0;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() != ItemTypeLane)
            continue;
        auto* lane = static_cast<GraphicsRectItem*>(item);
        const int rows = laneBottom(lane) - laneTop(lane) + 1;
        // Height, top and width are taken together from one lane. Of equally tall lanes the first
        // one met counts.
        if (rows > height) {
            height = rows;
            top = laneTop(lane);
            width = int(lane->width * lane->scaleX);
        }
    }
    if (height == 0)
        return; // no lane to take the size from
    ungroupLanes();

    // The lane is centred on the click in x, while its top comes from the measured lane, so the
    // click's y plays no part. A click at 200 with width 41 gives columns 180 to 220.
    auto* lane = new GraphicsRectItem(QRect(point.x() - width / 2, top, width, height), true, nullptr);
    // The lane must be in the scene before sortedLanes() is asked for its place below.
    scene->addItem(lane);
    if (auto* drawView = qobject_cast<DrawView*>(view))
        drawView->updateHandleSize();
    scene->clearSelection();
    lane->setSelected(true);

    // The lanes from the new one's place rightwards move up by one.
    const int place = int(sortedLanes().indexOf(lane));
    // Entries are lane positions counted from 0: with the new lane at place 1, the list 0, 2
    // becomes 0, 3. The command gets both lists, so undo can bring the old one back.
    const QList<int> oldList = standLaneNumberList;
    QList<int> newList;
    for (int entry : oldList)
        newList.append(entry >= place ? entry + 1 : entry);

    auto* command = new AddShapeCommand(lane, scene);
    command->setStandLaneLists(true, oldList, newList);
    // Connected before the push, because QUndoStack runs redo() inside push() and a signal sent
    // then would otherwise be lost.
    connect(command, &AddShapeCommand::sig_UpdateStandLaneNumberList, this,
            &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
    undoStack->push(command);
    operateType = OperateLaneAdd;
}

void Lumivex_ImageFrame::addBandAt(const QPoint& point)
{
    const QList<GraphicsRectItem*> lanes = sortedLanes();
    // A first band by hand brings its lists in, one empty entry per lane,
    // in the same undo step as the band.
    BandLineList* upperLists = upperBandLinesList;
    // These are local pointers: the members keep the old lists, which are still needed below as
    // the previous ones for undo.
    BandLineList* centreLists = bandLinesList;
    BandLineList* lowerLists = downBandLinesList;
    // Lists without any band, left by deletions, may miss lanes added since: fresh ones then.
    const bool newLists = !upperLists || !centreLists || !lowerLists
        || std::all_of(centreLists->begin(), centreLists->end(),
                       [](const QList<GraphicsBandLineItem*>& lane) { return lane.isEmpty(); });
    if (newLists) {
        upperLists = newBandLineList();
        centreLists = newBandLineList();
        lowerLists = newBandLineList();
        // Entry i of each list belongs to lane i of sortedLanes(), so lanes without bands need an
        // empty entry as well.
        for (int i = lanes.size(); i > 0; --i) {
            upperLists->append(QList<GraphicsBandLineItem*>());
            centreLists->append(QList<GraphicsBandLineItem*>());
            lowerLists->append(QList<GraphicsBandLineItem*>());
        }
        scene->bandEditMode = true;
    }
    const int y = point.y();
    int hit = -1;
    bool inBand = false;
    // Both sizes bound the loop, since the lists and the lanes in the scene may differ in number.
    for (int i = 0; i < centreLists->size() && i < lanes.size(); ++i) {
        if (!containsScenePoint(lanes.at(i), point))
            continue;
        // The search goes on after a hit: where lanes overlap, the last one under the point gets
        // the band, unless the point lies in a band of one of them.
        hit = i;
        for (const GraphicsBandLineItem* centre : centreLists->at(i)) {
            // Both limits belong to the band, so a click exactly on one adds nothing.
            if (centre->upperLimit <= y && y <= centre->lowerLimit) {
                inBand = true;
                break;
            }
        }
        if (inBand)
            break;
    }
    // Nothing has been pushed yet, so a click beside the lanes or inside a band leaves no undo
    // step.
    if (hit < 0 || inBand)
        return;

    qDebug() << "!inBand && (iMark != -1)";
    GraphicsRectItem* lane = lanes.at(hit);
    const int top = laneTop(lane);
    const int bottom = laneBottom(lane);
    const QPolygonF contour = sortedContour(lane->mapToScene(lane->contourPoints));
    const double extent = lane->width * lane->scaleX;
    const int penWidth = pixmapItem && pixmapItem->pixmap().width() > 2000 ? 2 : 1;
    const QColor limitColor(Qt::darkGray);
    // The limits start five rows from the centre: a click at 120 gives lines at 115, 120 and 125.
    auto* upper = newBandLine(contour, y - 5, extent, limitColor, Qt::DashLine, penWidth);
    auto* centre = newBandLine(contour, y, extent, QColor(255, 0, 255), Qt::SolidLine, penWidth);
    auto* lower = newBandLine(contour, y + 5, extent, limitColor, Qt::DashLine, penWidth);
    // The command works on the local lists, so with fresh ones it fills those that the macro below
    // brings in.
    auto* command = new AddBandCommand(scene, upperLists, centreLists, lowerLists, upper, centre, lower, hit, top,
                                       bottom);
    if (!newLists) {
        undoStack->push(command);
        return;
    }
    // The lists go in before the band. Undo runs a macro backwards, so the band is taken out while
    // its lists are still in place.
    undoStack->beginMacro(tr("Add band"));
    auto* lists = new AddBandsCommand(scene, upperLists, centreLists, lowerLists);
    // The members are handed over before the push, whose signal may replace them with the new
    // lists.
    lists->setPreviousLists(upperBandLinesList, bandLinesList, downBandLinesList);
    connect(lists, &AddBandsCommand::sig_UpdateLineList, this, &Lumivex_ImageFrame::onUpdateLineList);
    undoStack->push(lists);
    undoStack->push(command);
    undoStack->endMacro();
}

void Lumivex_ImageFrame::deleteBandAt(const QPoint& point)
{
    const QList<GraphicsRectItem*> lanes = sortedLanes();
    if (!bandLinesList)
        return; // no band to hit
    // The outer loop goes on after a removal, so a click where two lanes' bands overlap removes
    // one from each, as two undo steps.
    for (int i = 0; i < bandLinesList->size() && i < lanes.size(); ++i) {
        // This is a copy, so the removal done inside the push can't change the list being walked.
        const QList<GraphicsBandLineItem*> centres = bandLinesList->at(i);
        for (int j = 0; j < centres.size(); ++j) {
            const GraphicsBandLineItem* centre = centres.at(j);
            if (!withinLineX(centre, point.x()) || point.y() < centre->upperLimit || point.y() > centre->lowerLimit)
                continue;
            // One band per lane: the removal renumbers the rest of the lane.
            undoStack->push(new RemoveBandCommand(scene, rMarkItem, eMarkItem, upperBandLinesList, bandLinesList,
                                                  downBandLinesList, i, j, laneTop(lanes.at(i)),
                                                  laneBottom(lanes.at(i))));
            break;
        }
    }
}

// One pass finds both the band that carries the mark and the band under the click. An index of -1
// means none, so a first mark is set with old indices of -1.
void Lumivex_ImageFrame::markEqualBandAt(const QPoint& point)
{
    if (!bandLinesList)
        return; // no band to hit
    int oldLane = -1, oldBand = -1, newLane = -1, newBand = -1;
    double dUp = 0, dDown = 0;
    for (int i = 0; i < bandLinesList->size(); ++i) {
        const QList<GraphicsBandLineItem*>& centres = bandLinesList->at(i);
        for (int j = 0; j < centres.size(); ++j) {
            const GraphicsBandLineItem* centre = centres.at(j);
            // Checked before the tests on the click, so the marked band is found wherever the
            // click fell.
            if (centre->hasEMark) {
                oldLane = i;
                oldBand = j;
            }
            const GraphicsBandLineItem* upper = bandLineAt(upperBandLinesList, i, j);
            const GraphicsBandLineItem* lower = bandLineAt(downBandLinesList, i, j);
            if (!upper || !lower || !withinLineX(centre, point.x()))
                continue;
            // The hit range here is the space between the drawn upper and lower lines, not
            // upperLimit and lowerLimit as for deleting and the reference mark.
            if (upper->bandY <= point.y() && point.y() <= lower->bandY) {
                newLane = i;
                newBand = j;
                // The distances may differ on the two sides: lines at 90, 100 and 115 give 10 up
                // and 15 down.
                dUp = centre->bandY - upper->bandY;
                dDown = lower->bandY - centre->bandY;
            }
        }
    }
    // A click that hits no band leaves the present mark as it is.
    if (newLane != -1)
        setEqualMark(dUp, dDown, oldLane, oldBand, newLane, newBand);
}

void Lumivex_ImageFrame::markReferenceBandAt(const QPoint& point)
{
    if (!bandLinesList)
        return;
    int oldLane = -1, oldBand = -1, newLane = -1, newBand = -1;
    for (int i = 0; i < bandLinesList->size(); ++i) {
        const QList<GraphicsBandLineItem*>& centres = bandLinesList->at(i);
        for (int j = 0; j < centres.size(); ++j) {
            const GraphicsBandLineItem* centre = centres.at(j);
            if (centre->hasRMark) {
                oldLane = i;
                oldBand = j;
            }
            // Limits count as part of the band. The loops don't stop at a hit, so if ranges
            // overlap the last match wins.
            if (withinLineX(centre, point.x()) && centre->upperLimit <= point.y() && point.y() <= centre->lowerLimit) {
                newLane = i;
                newBand = j;
            }
        }
    }
    if (newLane != -1)
        setReferenceMark(oldLane, oldBand, newLane, newBand);
}

// False when the user declined the band detection a standard lane needs.
bool Lumivex_ImageFrame::toggleStandardLaneAt(const QPoint& point)
{
    // The position is stored for each click in this mode, even one that hits no box.
    lastClickX = point.x();
    lastClickY = point.y();
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() != ItemTypePixmap)
            continue;
        auto* box = static_cast<GraphicsPixmapItem*>(item);
        // Pixmap items with isImage set are passed over, so only the others can be ticked.
        if (box->isImage || !containsScenePoint(box, point))
            continue;
        // The index is copied before the detection, which may push a command and so rebuild the
        // boxes; box must not be used after that.
        const int lane = box->laneIndex;
        // A standard lane needs its bands.
        if (!detectBands(false))
            return false;
        const QList<int> oldList = standLaneNumberList;
        // A second click takes the lane out again. From 0, 2 a click on lane 2 leaves 0, while
        // lane 1 gives 0, 2, 1: new entries go at the end, unsorted.
        QList<int> newList = oldList;
        if (newList.contains(lane))
            newList.removeAll(lane);
        else
            newList.append(lane);
        auto* command = new MWSelectCommand(oldList, newList);
        connect(command, &MWSelectCommand::sig_UpdateStandLaneNumberList, this,
                &Lumivex_ImageFrame::onUpdateStandLaneNumberList);
        undoStack->push(command);
        break; // the push has rebuilt the boxes
    }
    return true;
}

void Lumivex_ImageFrame::setEqualMark(double dUp, double dDown, int oldLane, int oldBand, int newLane, int newBand)
{
    QFont markFont = font();
    markFont.setPixelSize(markPixelSize());
    eMarkItem->setFont(markFont);
    auto* command = new UpdateBandEMarkCommand(scene, eMarkItem, upperBandLinesList, bandLinesList,
                                               downBandLinesList, dUp, dDown, oldLane, oldBand, newLane, newBand);
    // Connected before updateNeighbourLimits() and the push, so a signal sent by either reaches
    // the frame.
    connect(command, &UpdateBandEMarkCommand::sig_UpdateBandsLimit, this, &Lumivex_ImageFrame::onUpdateBandsLimit);
    command->updateNeighbourLimits();
    undoStack->push(command);
}

void Lumivex_ImageFrame::setReferenceMark(int oldLane, int oldBand, int newLane, int newBand)
{
    QFont markFont = font();
    markFont.setPixelSize(markPixelSize());
    // One mark item serves all bands, so its font is set anew each time to suit the present image
    // width.
    rMarkItem->setFont(markFont);
    undoStack->push(new UpdateBandRMarkCommand(scene, rMarkItem, bandLinesList, oldLane, oldBand, newLane, newBand));
}

void Lumivex_ImageFrame::slot_QuantifySelect(double quantity)
{
    // Existing bands are kept. If no bands can be had, both the stored quantity and the mode stay
    // as they were.
    if (!detectBands(false))
        return;
    cbQuatity = quantity;
    setMode(OperateBandReference);
}

void Lumivex_ImageFrame::slot_BandAdd()
{
    // Only the mode changes here; the edit itself waits for slot_MouseClick().
    setMode(OperateBandAdd);
}

void Lumivex_ImageFrame::slot_BandDelete()
{
    setMode(OperateBandDelete);
}

void Lumivex_ImageFrame::slot_BandEqual()
{
    setMode(OperateBandEqual);
}

void Lumivex_ImageFrame::slot_LaneAddCancel()
{
    // Cancelling pushes and undoes nothing itself, so lanes already added keep their own undo
    // steps. The three slots below do the same for bands.
    leaveMode();
}

void Lumivex_ImageFrame::slot_BandAddCancel()
{
    leaveMode();
}

void Lumivex_ImageFrame::slot_BandDeleteCancel()
{
    leaveMode();
}

void Lumivex_ImageFrame::slot_BandEqualCancel()
{
    leaveMode();
}
