/*
 * Undo commands that put band lines into the scene and take them out again. A band is three lines,
 * upper, centre and lower, held at the same lane and band index of three parallel lists. The
 * whole-run commands leave those lists untouched and announce through sig_UpdateLineList which set
 * applies; the single-band commands edit one lane's inner lists in place and adjust the drag
 * limits around the band. Undo relies on what redo recorded, so the two must alternate, as they do
 * on a QUndoStack, which runs redo when a command is pushed.
 */
#include "bandcommands.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <algorithm>

#include "graphicsbandlineitem.h"

namespace {

template <class F>
void forEachLine(const BandLineLists* lists, F f)
{
    if (!lists)
        return;
    for (const auto& lines : *lists)
        for (GraphicsBandLineItem* line : lines)
            f(line);
}

QList<GraphicsBandLineItem*>* laneLines(BandLineLists* lists, int lane)
{
    // The pointer reaches into the outer list and holds only while that list keeps its shape, so
    // redo and undo look it up anew instead of storing it.
    return lists && lane >= 0 && lane < lists->size() ? &(*lists)[lane] : nullptr;
}

// The band's lines in one lane's three inner lists; all null when the lane
// has no entry.
struct LaneBands
{
    QList<GraphicsBandLineItem*>* upper;
    QList<GraphicsBandLineItem*>* centre;
    QList<GraphicsBandLineItem*>* lower;
    bool valid() const { return upper && centre && lower; }
};

LaneBands laneBands(BandLineLists* upper, BandLineLists* centre, BandLineLists* lower, int lane)
{
    LaneBands bands{laneLines(upper, lane), laneLines(centre, lane), laneLines(lower, lane)};
    // A lane present in only some of the lists counts as absent, so callers need to test valid()
    // only once.
    if (!bands.valid())
        bands = LaneBands{nullptr, nullptr, nullptr};
    return bands;
}

// The drag limits of every line of a lane, so that an undo gives back
// exactly the limits the lines had, whatever rule made them.
QList<LineLimits> limitsOf(const LaneBands& lane)
{
    QList<LineLimits> limits;
    if (!lane.valid())
        return limits;
    for (const auto* lines : {lane.upper, lane.centre, lane.lower}) {
        for (GraphicsBandLineItem* line : *lines)
            limits.append(LineLimits{line, line->upperLimit, line->lowerLimit});
    }
    return limits;
}

void restoreLimits(const QList<LineLimits>& limits)
{
    for (const LineLimits& saved : limits) {
        saved.line->upperLimit = saved.upperLimit;
        saved.line->lowerLimit = saved.lowerLimit;
    }
}

GraphicsBandLineItem* at(const QList<GraphicsBandLineItem*>* lines, int i)
{
    // Neighbour lookups may step past either end or meet a shorter list; null then tells the
    // caller to leave that limit alone.
    return i >= 0 && i < lines->size() ? lines->at(i) : nullptr;
}

// Gives the band's lines and the facing lines of its neighbours the drag
// limits that hold each line between the lines around it.
void linkBandIn(const LaneBands& lane, GraphicsBandLineItem* upperLine, GraphicsBandLineItem* centreLine,
                GraphicsBandLineItem* lowerLine, int topLimit, int bottomLimit)
{
    if (!lane.valid())
        return;
    // The lines must already be in the lists, since their neighbours are found by index. Example:
    // with a band above whose lower line is at 40, own lines at 50, 60 and 70, and the next upper
    // line at 90, the upper line may move in 40 to 60, the centre in 50 to 70, the lower in 60 to
    // 90; the line at 40 gets lower limit 50, the line at 90 upper limit 70.
    const int i = lane.upper->indexOf(upperLine);
    if (i >= 0) {
        if (i > 0) {
            if (GraphicsBandLineItem* above = at(lane.lower, i - 1)) {
                upperLine->upperLimit = above->bandY;
                above->lowerLimit = upperLine->bandY;
            }
        } else {
            // No band lies above index 0, so the caller's topLimit takes the neighbour's place.
            upperLine->upperLimit = topLimit;
        }
        if (GraphicsBandLineItem* ownCentre = at(lane.centre, i))
            upperLine->lowerLimit = ownCentre->bandY;
    }
    const int j = lane.centre->indexOf(centreLine);
    if (j >= 0) {
        if (GraphicsBandLineItem* ownUpper = at(lane.upper, j))
            centreLine->upperLimit = ownUpper->bandY;
        if (GraphicsBandLineItem* ownLower = at(lane.lower, j))
            centreLine->lowerLimit = ownLower->bandY;
    }
    const int k = lane.lower->indexOf(lowerLine);
    if (k >= 0) {
        if (GraphicsBandLineItem* ownCentre = at(lane.centre, k))
            lowerLine->upperLimit = ownCentre->bandY;
        if (k + 1 == lane.lower->size()) {
            lowerLine->lowerLimit = bottomLimit;
        } else if (GraphicsBandLineItem* below = at(lane.upper, k + 1)) {
            lowerLine->lowerLimit = below->bandY;
            below->upperLimit = lowerLine->bandY;
        }
    }
}

// Joins the drag limits of the bands around one that is about to leave.
void linkBandOut(const LaneBands& lane, GraphicsBandLineItem* upperLine, int topLimit, int bottomLimit)
{
    if (!lane.valid())
        return;
    // Runs while the band is still in the lists, as its index leads to the neighbours. A lane's
    // only band has none to adjust.
    const int n = lane.centre->size();
    const int i = lane.upper->indexOf(upperLine);
    if (n <= 1 || i < 0)
        return;
    if (i == 0) {
        if (GraphicsBandLineItem* next = at(lane.upper, 1))
            next->upperLimit = topLimit;
    } else if (i + 1 == n) {
        if (GraphicsBandLineItem* previous = at(lane.lower, n - 2))
            previous->lowerLimit = bottomLimit;
    } else {
        // With the previous lower line at 40 and the next upper line at 90, the middle band's
        // departure lets the first move down to 90 and the second up to 40.
        GraphicsBandLineItem* previous = at(lane.lower, i - 1);
        GraphicsBandLineItem* next = at(lane.upper, i + 1);
        if (previous && next) {
            previous->lowerLimit = next->bandY;
            next->upperLimit = previous->bandY;
        }
    }
}

// Where a band goes in its lane: after every band whose centre is not below
// its own, so equal heights keep their order of arrival.
int sortedPosition(const QList<GraphicsBandLineItem*>& centres, double y)
{
    // The search needs the centres in ascending bandY. With centres at 10, 20, 20 and 35, a y of
    // 20 gives position 3, behind both equals.
    const auto after = std::upper_bound(centres.begin(), centres.end(), y,
                                        [](double value, const GraphicsBandLineItem* line) { return value < line->bandY; });
    return int(after - centres.begin());
}

void insertAt(QList<GraphicsBandLineItem*>* lines, int position, GraphicsBandLineItem* line)
{
    // The clamp turns a position beyond the end into an append, because QList's insert requires an
    // index from 0 to size.
    lines->insert(qBound(0, position, lines->size()), line);
}

} // namespace

// ---------------------------------------------------------------- detection run

AddBandsCommand::AddBandsCommand(QGraphicsScene* scene, BandLineLists* upperBandLinesList,
                                 BandLineLists* bandLinesList, BandLineLists* downBandLinesList, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), upper(upperBandLinesList), centre(bandLinesList), lower(downBandLinesList)
{
    held.holdLines({upper, centre, lower});
}

void AddBandsCommand::redo()
{
    // Only scene membership changes here; the lists keep their lines, which lets undo and a later
    // redo walk the same lines again.
    const auto add = [this](GraphicsBandLineItem* line) { addToScene(scene, line); };
    forEachLine(upper, add);
    forEachLine(centre, add);
    forEachLine(lower, add);
    emit sig_UpdateLineList(upper, centre, lower);
    setText(QObject::tr("Redo AddBands"));
}

void AddBandsCommand::setPreviousLists(BandLineLists* upper, BandLineLists* centre, BandLineLists* lower)
{
    previousUpper = upper;
    previousCentre = centre;
    previousLower = lower;
    // The parameters hide the members of the same names, so it is the previous lists that are held
    // here, not the command's own.
    held.holdLists({upper, centre, lower});
}

void AddBandsCommand::undo()
{
    const auto remove = [this](GraphicsBandLineItem* line) { removeFromScene(scene, line); };
    forEachLine(upper, remove);
    forEachLine(centre, remove);
    forEachLine(lower, remove);
    emit sig_UpdateLineList(previousUpper, previousCentre, previousLower);
    setText(QObject::tr("Undo AddBands"));
}

// ---------------------------------------------------------------- all bands

RemoveBandsCommand::RemoveBandsCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                                       BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                                       BandLineLists* downBandLinesList)
    : QUndoCommand(nullptr), scene(scene), upper(upperBandLinesList), centre(bandLinesList),
      lower(downBandLinesList), rMark(rMark), eMark(eMark), markOffset(markOffsetFor(rMark, eMark))
{
    held.holdLines({upper, centre, lower});
}

void RemoveBandsCommand::redo()
{
    // The marks are recorded before any line goes, so that undo can return to the state they had
    // ahead of takeMarksOff.
    rMarkBefore = recordMark(scene, rMark);
    eMarkBefore = recordMark(scene, eMark);
    const auto remove = [this](GraphicsBandLineItem* line) { removeFromScene(scene, line); };
    forEachLine(upper, remove);
    // Marks belong to centre lines, so only these go through takeMarksOff; rLine and eLine carry
    // what it leaves there over to putMarksBack in undo.
    forEachLine(centre, [this](GraphicsBandLineItem* line) {
        removeFromScene(scene, line);
        takeMarksOff(scene, line, rMark, eMark, &rLine, &eLine);
    });
    forEachLine(lower, remove);
    // Three nulls announce that no band lists are in force; the command keeps its own pointers for
    // undo.
    emit sig_UpdateLineList(nullptr, nullptr, nullptr);
    setText(QObject::tr("Redo RemoveBands"));
}

void RemoveBandsCommand::undo()
{
    const auto add = [this](GraphicsBandLineItem* line) { addToScene(scene, line); };
    forEachLine(upper, add);
    forEachLine(centre, [this](GraphicsBandLineItem* line) {
        addToScene(scene, line);
        putMarksBack(scene, line, rMark, eMark, &rLine, &eLine, markOffset);
    });
    forEachLine(lower, add);
    // Comes after putMarksBack so that the recorded mark state has the last word.
    restoreMark(scene, rMark, rMarkBefore);
    restoreMark(scene, eMark, eMarkBefore);
    emit sig_UpdateLineList(upper, centre, lower);
    setText(QObject::tr("Undo RemoveBands"));
}

// ---------------------------------------------------------------- one band in

AddBandCommand::AddBandCommand(QGraphicsScene* scene, BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                               BandLineLists* downBandLinesList, GraphicsBandLineItem* upperLine,
                               GraphicsBandLineItem* centreLine, GraphicsBandLineItem* lowerLine, int laneIndex,
                               int topLimit, int bottomLimit, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), upper(upperBandLinesList), centre(bandLinesList), lower(downBandLinesList),
      upperLine(upperLine), centreLine(centreLine), lowerLine(lowerLine), laneIndex(laneIndex), topLimit(topLimit),
      bottomLimit(bottomLimit)
{
    held.holdAll(QList<QGraphicsItem*>{upperLine, centreLine, lowerLine});
    held.holdLists({upper, centre, lower});
}

void AddBandCommand::redo()
{
    addToScene(scene, upperLine);
    addToScene(scene, centreLine);
    addToScene(scene, lowerLine);
    const LaneBands lane = laneBands(upper, centre, lower, laneIndex);
    // Taken before the insertion, so it covers the lines already in the lane, whose limits
    // linkBandIn may overwrite; the new band's own lines are not in it.
    savedLimits = limitsOf(lane);
    if (lane.valid() && upperLine && centreLine && lowerLine) {
        // All three go in at the centre line's place, so the lists stay aligned.
        const int position = sortedPosition(*lane.centre, centreLine->bandY);
        insertAt(lane.upper, position, upperLine);
        insertAt(lane.centre, position, centreLine);
        insertAt(lane.lower, position, lowerLine);
        linkBandIn(lane, upperLine, centreLine, lowerLine, topLimit, bottomLimit);
    }
    setText(QObject::tr("Redo AddBand"));
}

void AddBandCommand::undo()
{
    removeFromScene(scene, upperLine);
    removeFromScene(scene, centreLine);
    removeFromScene(scene, lowerLine);
    const LaneBands lane = laneBands(upper, centre, lower, laneIndex);
    if (lane.valid()) {
        // Removal goes by pointer, so the position that redo computed need not be remembered.
        lane.upper->removeOne(upperLine);
        lane.centre->removeOne(centreLine);
        lane.lower->removeOne(lowerLine);
        restoreLimits(savedLimits);
    }
    setText(QObject::tr("Undo AddBand"));
}

// ---------------------------------------------------------------- one band out

RemoveBandCommand::RemoveBandCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                                     BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                                     BandLineLists* downBandLinesList, int laneIndex, int bandIndex, int topLimit,
                                     int bottomLimit, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), rMark(rMark), eMark(eMark), upper(upperBandLinesList),
      centre(bandLinesList), lower(downBandLinesList), upperLine(bandLineAt(upper, laneIndex, bandIndex)),
      centreLine(bandLineAt(centre, laneIndex, bandIndex)), lowerLine(bandLineAt(lower, laneIndex, bandIndex)),
      laneIndex(laneIndex), bandIndex(bandIndex), topLimit(topLimit), bottomLimit(bottomLimit),
      markOffset(markOffsetFor(rMark, eMark))
{
    // The lines were looked up in the initialiser list, because after redo bandIndex no longer
    // leads to them. Those lookups read the members upper, centre and lower, which must therefore
    // be declared before the line members.
    held.holdAll(QList<QGraphicsItem*>{upperLine, centreLine, lowerLine});
    held.holdLists({upper, centre, lower});
}

void RemoveBandCommand::redo()
{
    rMarkBefore = recordMark(scene, rMark);
    eMarkBefore = recordMark(scene, eMark);
    removeFromScene(scene, upperLine);
    removeFromScene(scene, centreLine);
    removeFromScene(scene, lowerLine);
    // hadRMark remembers that this band bore the mark, so undo puts it back only then; hadEMark
    // does the same below.
    if (centreLine && centreLine->hasRMark) {
        centreLine->hasRMark = false;
        removeFromScene(scene, rMark);
        hadRMark = true;
    }
    if (centreLine && centreLine->hasEMark) {
        centreLine->hasEMark = false;
        removeFromScene(scene, eMark);
        hadEMark = true;
    }
    const LaneBands lane = laneBands(upper, centre, lower, laneIndex);
    if (lane.valid()) {
        // The order matters: limits are saved before linkBandOut rewrites them, and linkBandOut
        // reads the neighbours before removeAt shifts the indexes.
        savedLimits = limitsOf(lane);
        linkBandOut(lane, upperLine, topLimit, bottomLimit);
        for (auto* lines : {lane.upper, lane.centre, lane.lower}) {
            if (bandIndex >= 0 && bandIndex < lines->size())
                lines->removeAt(bandIndex);
        }
    }
    setText(QObject::tr("Redo RemoveBand"));
}

void RemoveBandCommand::undo()
{
    addToScene(scene, upperLine);
    addToScene(scene, centreLine);
    addToScene(scene, lowerLine);
    if (hadRMark && centreLine) {
        centreLine->hasRMark = true;
        placeMarkAbove(scene, rMark, centreLine, markOffset, false);
        hadRMark = false;
    }
    if (hadEMark && centreLine) {
        centreLine->hasEMark = true;
        placeMarkAbove(scene, eMark, centreLine, markOffset, false);
        hadEMark = false;
    }
    const LaneBands lane = laneBands(upper, centre, lower, laneIndex);
    if (lane.valid() && upperLine && centreLine && lowerLine) {
        // Going back in at the old index restores the order: of bands 0, 1 and 2 with 1 removed,
        // inserting at 1 sets it between the others again.
        insertAt(lane.upper, bandIndex, upperLine);
        insertAt(lane.centre, bandIndex, centreLine);
        insertAt(lane.lower, bandIndex, lowerLine);
        // The saved limits include the returning band's own lines, since redo saved them before
        // the removal.
        restoreLimits(savedLimits);
    }
    restoreMark(scene, rMark, rMarkBefore);
    restoreMark(scene, eMark, eMarkBefore);
    setText(QObject::tr("Undo RemoveBand"));
}
