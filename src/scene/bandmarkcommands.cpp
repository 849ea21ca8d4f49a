/*
 * Moves the two text marks between bands, evens out band heights and edits quantify rectangles,
 * each with an exact way back. A mark command's redo first records where the mark stands, then
 * shifts the hasRMark or hasEMark flag and the text item; undo swaps the flags back and applies
 * that record last. Height changes are kept as per-line moves in four tables indexed by lane and
 * band, which redo adds to the line positions and undo subtracts, so updateNeighbourLimits has to
 * fill them before the first redo. Property edits work on the rectangles found in the scene and on
 * counters reached through the caller's pointers.
 */
#include "bandmarkcommands.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <algorithm>

#include "graphicsbandlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "shapegeometry.h"

namespace {

// x of the lane's left edge at scene height y; 0 where the edge does not reach.
double leftEdgeX(const QPolygonF& leftPoints, double y)
{
    // Needs the points sorted by y. Both ends of a segment count as inside, so a height shared by
    // two segments is answered by the upper one. An empty contour skips the loop and gives 0.
    for (int k = 0; k + 1 < leftPoints.size(); ++k) {
        const QPointF& a = leftPoints.at(k);
        const QPointF& b = leftPoints.at(k + 1);
        if (y < qMin(a.y(), b.y()) || y > qMax(a.y(), b.y()))
            continue;
        const StraightLine line = lineThroughPoints(a.x(), a.y(), b.x(), b.y());
        // Two points at one height cannot both be left points; guard anyway.
        if (!line.isVertical() && line.slope == 0.0)
            return a.x();
        // Interpolates along the segment: between (10, 0) and (20, 100), height 50 gives x = 15.
        return line.xAt(y);
    }
    return 0.0;
}

// The left contour of a lane in scene coordinates, top to bottom.
QPolygonF leftContour(const GraphicsRectItem* lane)
{
    QPolygonF points = lane->mapToScene(lane->contourPoints);
    std::sort(points.begin(), points.end(), comparePointsByY);
    // Keeps the points at even positions, which relies on the contour holding a left and a right
    // point per height and on the sort putting the left one first.
    QPolygonF left;
    for (int i = 0; i < points.size(); i += 2)
        left.append(points.at(i));
    return left;
}

// A lane or band with no entry reads as a move of 0, so such a line stays where it is.
double tableValue(const QList<QList<double>>& table, int lane, int band)
{
    return table.value(lane).value(band, 0.0);
}

} // namespace

// ---------------------------------------------------------------- reference mark

UpdateBandRMarkCommand::UpdateBandRMarkCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark,
                                               BandLineLists* bandLinesList, int oldLane, int oldBand, int newLane,
                                               int newBand, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), rMark(rMark), centre(bandLinesList), oldLane(oldLane), oldBand(oldBand),
      newLane(newLane), newBand(newBand), markOffset(markOffsetFor(rMark))
{
    held.holdLists({centre});
}

// Lane -1 stands for "no band". An index outside the lists also gives null, so callers must test
// the result.
GraphicsBandLineItem* UpdateBandRMarkCommand::lineAt(int lane, int band) const
{
    return lane == -1 ? nullptr : bandLineAt(centre, lane, band);
}

// A click on the marked band takes the mark off; the next puts it back.
void UpdateBandRMarkCommand::toggle()
{
    GraphicsBandLineItem* line = lineAt(newLane, newBand);
    if (!line)
        return;
    if (line->hasRMark)
        removeFromScene(scene, rMark);
    else
        placeMarkAbove(scene, rMark, line, markOffset, true);
    line->hasRMark = !line->hasRMark;
}

void UpdateBandRMarkCommand::redo()
{
    // Must come before any change, since undo restores from this record. It is taken afresh on
    // each redo.
    markBefore = recordMark(scene, rMark);
    const bool moved = newLane != oldLane || newBand != oldBand;
    if (moved) {
        if (GraphicsBandLineItem* previous = lineAt(oldLane, oldBand))
            previous->hasRMark = false;
        if (GraphicsBandLineItem* line = lineAt(newLane, newBand)) {
            line->hasRMark = true;
            placeMarkAbove(scene, rMark, line, markOffset, true);
        } else {
            // No band carries the mark now; do not leave it on the old one.
            removeFromScene(scene, rMark);
        }
    } else if (oldLane != -1) {
        // Same lane and band as before means a click on one band, so the flag is flipped instead
        // of moved. With both lanes at -1 there is nothing to flip.
        toggle();
    }
    setText(QObject::tr("Redo UpdateBandRMark"));
}

void UpdateBandRMarkCommand::undo()
{
    const bool moved = newLane != oldLane || newBand != oldBand;
    if (moved) {
        if (GraphicsBandLineItem* previous = lineAt(oldLane, oldBand)) {
            // The flags are what matters here; the position set by placeMarkAbove is replaced by
            // the recorded one at the end.
            previous->hasRMark = true;
            placeMarkAbove(scene, rMark, previous, markOffset, true);
        } else {
            removeFromScene(scene, rMark);
        }
        if (GraphicsBandLineItem* line = lineAt(newLane, newBand))
            line->hasRMark = false;
    } else if (oldLane != -1) {
        // Flipping is its own inverse, so the same call serves both directions.
        toggle();
    }
    // Has to stay last: it overrides position, text width and visibility with the values from
    // before the redo.
    restoreMark(scene, rMark, markBefore);
    // The analysis reads this text for both directions.
    setText(QObject::tr("Redo UpdateBandRMark"));
}

// ---------------------------------------------------------------- equal mark

UpdateBandEMarkCommand::UpdateBandEMarkCommand(QGraphicsScene* scene, QGraphicsTextItem* eMark,
                                               BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                                               BandLineLists* downBandLinesList, double upperDistance,
                                               double lowerDistance, int oldLane, int oldBand, int newLane,
                                               int newBand, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), eMark(eMark), upper(upperBandLinesList), centre(bandLinesList),
      lower(downBandLinesList), oldLane(oldLane), oldBand(oldBand), newLane(newLane), newBand(newBand),
      markOffset(markOffsetFor(eMark)), upperDistance(upperDistance), lowerDistance(lowerDistance)
{
    held.holdLists({upper, centre, lower});
}

GraphicsBandLineItem* UpdateBandEMarkCommand::centreAt(int lane, int band) const
{
    return lane == -1 ? nullptr : bandLineAt(centre, lane, band);
}

// Works out moves only; the lines themselves are shifted later by moveLimitLines. Clearing the
// tables first keeps a repeated call from appending a second set.
void UpdateBandEMarkCommand::updateNeighbourLimits()
{
    upperDy.clear();
    lowerDy.clear();
    upperDx.clear();
    lowerDx.clear();
    if (!upper || !centre || !lower)
        return;
    // The i-th list is paired with the i-th lane from the left, so the band lists must be in that
    // same order.
    const QList<GraphicsRectItem*> lanes = lanesLeftToRight(scene);
    for (int i = 0; i < upper->size(); ++i) {
        const QList<GraphicsBandLineItem*> upperLines = upper->at(i);
        const QList<GraphicsBandLineItem*> centreLines = centre->value(i);
        const QList<GraphicsBandLineItem*> lowerLines = lower->value(i);
        QPolygonF left;
        if (i < lanes.size())
            left = leftContour(lanes.at(i));
        else
            qDebug().noquote() << QStringLiteral("泳道不存在。");

        // One inner list is added per lane even if it ends up empty; otherwise the tables would no
        // longer line up with the lane index.
        upperDy.append(QList<double>());
        lowerDy.append(QList<double>());
        upperDx.append(QList<double>());
        lowerDx.append(QList<double>());
        // Stops at the shortest of the three lists, as a band needs its upper, centre and lower
        // line at the same position.
        for (int j = 0; j < upperLines.size() && j < centreLines.size() && j < lowerLines.size(); ++j) {
            GraphicsBandLineItem* upperLine = upperLines.at(j);
            GraphicsBandLineItem* lowerLine = lowerLines.at(j);
            const double yc = centreLines.at(j)->bandY;
            // Both old heights are read before the signals go out, so a receiver that changes
            // bandY cannot distort the moves of this band.
            const double oldUpperY = upperLine->bandY;
            const double oldLowerY = lowerLine->bandY;
            // Scene y grows downwards, so the upper line is held at or below its upperLimit and
            // the lower line at or above its lowerLimit. With the centre at 100, a distance of 8
            // and an upperLimit of 95, the wanted 92 becomes 95; from an old height of 90 that is
            // a move of +5.
            const double newUpperY = qMax(upperLine->upperLimit, yc - upperDistance);
            const double newLowerY = qMin(lowerLine->lowerLimit, yc + lowerDistance);
            const double upDy = newUpperY - oldUpperY;
            const double downDy = newLowerY - oldLowerY;
            upperDy.last().append(upDy);
            lowerDy.last().append(downDy);
            // On a slanted lane a line must also slide sideways to stay on the left edge. Without
            // a contour both lookups give 0 and so does the difference.
            upperDx.last().append(leftEdgeX(left, newUpperY) - leftEdgeX(left, oldUpperY));
            lowerDx.last().append(leftEdgeX(left, newLowerY) - leftEdgeX(left, oldLowerY));
            emit sig_UpdateBandsLimit(upperLine, QPointF(0, upDy));
            emit sig_UpdateBandsLimit(lowerLine, QPointF(0, downDy));
        }
    }
}

// Sign +1 applies the stored moves and -1 takes them back. They are relative, so each redo has to
// be matched by one undo before the next, or the lines drift.
void UpdateBandEMarkCommand::moveLimitLines(double sign, bool report)
{
    if (!upper || !lower)
        return;
    for (int i = 0; i < upper->size(); ++i) {
        const QList<GraphicsBandLineItem*> upperLines = upper->at(i);
        const QList<GraphicsBandLineItem*> lowerLines = lower->value(i);
        for (int j = 0; j < upperLines.size() && j < lowerLines.size(); ++j) {
            GraphicsBandLineItem* upperLine = upperLines.at(j);
            GraphicsBandLineItem* lowerLine = lowerLines.at(j);
            const QPointF upperMove(tableValue(upperDx, i, j), tableValue(upperDy, i, j));
            const QPointF lowerMove(tableValue(lowerDx, i, j), tableValue(lowerDy, i, j));
            if (report) {
                emit sig_UpdateBandsLimit(upperLine, QPointF(0, sign * upperMove.y()));
                emit sig_UpdateBandsLimit(lowerLine, QPointF(0, sign * lowerMove.y()));
            }
            upperLine->setPos(upperLine->pos() + sign * upperMove);
            lowerLine->setPos(lowerLine->pos() + sign * lowerMove);
        }
    }
}

void UpdateBandEMarkCommand::redo()
{
    markBefore = recordMark(scene, eMark);
    const bool moved = newLane != oldLane || newBand != oldBand;
    if (moved) {
        // Only a change of band touches the flags and the mark. Choosing the marked band again
        // leaves the mark alone and just applies the distances.
        if (GraphicsBandLineItem* previous = centreAt(oldLane, oldBand))
            previous->hasEMark = false;
        if (GraphicsBandLineItem* line = centreAt(newLane, newBand)) {
            line->hasEMark = true;
            placeMarkAbove(scene, eMark, line, markOffset, true);
        } else {
            removeFromScene(scene, eMark);
        }
    }
    // The first run was reported by updateNeighbourLimits already.
    moveLimitLines(+1.0, undone);
    setText(QObject::tr("Redo UpdateBandEMark"));
}

void UpdateBandEMarkCommand::undo()
{
    // From here on a redo has to send the signals itself, because updateNeighbourLimits reported
    // only the first run.
    undone = true;
    const bool moved = newLane != oldLane || newBand != oldBand;
    if (moved) {
        if (GraphicsBandLineItem* previous = centreAt(oldLane, oldBand)) {
            previous->hasEMark = true;
            placeMarkAbove(scene, eMark, previous, markOffset, true);
        } else {
            removeFromScene(scene, eMark);
        }
        if (GraphicsBandLineItem* line = centreAt(newLane, newBand))
            line->hasEMark = false;
    }
    moveLimitLines(-1.0, true);
    restoreMark(scene, eMark, markBefore);
    setText(QObject::tr("Undo UpdateBandEMark"));
}

// ---------------------------------------------------------------- band properties

EditBandPropertityCommand::EditBandPropertityCommand(
    QGraphicsScene* scene, GraphicsQuantifyRectItem* rect, int oldNumber, int oldType, double oldQuantity,
    const QString& oldMark, bool oldIsReference, int newType, double newQuantity, const QString& newMark,
    bool newIsReference, int* normalBandNo, int* standardBandNo, int* backgroundBandNo, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), rect(rect), oldNumber(oldNumber), oldType(oldType),
      oldQuantity(oldQuantity), oldMark(oldMark), oldIsReference(oldIsReference), newType(newType),
      newQuantity(newQuantity), newMark(newMark), newIsReference(newIsReference), normalBandNo(normalBandNo),
      standardBandNo(standardBandNo), backgroundBandNo(backgroundBandNo)
{
    if (scene) {
        for (QGraphicsItem* item : scene->items()) {
            if (item->type() != ItemTypeQuantify)
                continue;
            auto* candidate = static_cast<GraphicsQuantifyRectItem*>(item);
            // Remembers the present reference so that undo can flag it again. If several are
            // flagged, the last one in the scene's item order is kept; it may be rect itself.
            if (candidate->isReference)
                previousReference = candidate;
        }
    }
}

int* EditBandPropertityCommand::counterOf(int bandType) const
{
    return bandCounter(bandType, normalBandNo, standardBandNo, backgroundBandNo);
}

// Moves the numbers of the old type's rectangles from a number on by step.
void EditBandPropertityCommand::shiftNumbersOfOldType(int from, int step)
{
    if (!scene)
        return;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() != ItemTypeQuantify)
            continue;
        auto* other = static_cast<GraphicsQuantifyRectItem*>(item);
        // rect must not have oldType while this runs, or its own number could be shifted too. Both
        // callers see to that by the order of their steps.
        if (other->bandType == oldType && other->bandNumber >= from)
            other->bandNumber += step;
    }
}

void EditBandPropertityCommand::redo()
{
    // Both types are checked up front so that no rectangle ever stores a bad one.
    checkedBandType(oldType);
    checkedBandType(newType);
    if (rect) {
        rect->bandType = newType;
        rect->quantity = newQuantity;
        rect->customMark = newMark;
        rect->isReference = newIsReference;
        // Setting the flag takes it from the earlier holder. An edit that does not set it leaves
        // other rectangles alone.
        if (newIsReference && previousReference && previousReference != rect)
            previousReference->isReference = false;
        if (newType != oldType) {
            if (int* counter = counterOf(newType)) {
                // The counter holds the next free number, so rect joins at the end of its new
                // type.
                rect->bandNumber = *counter;
                ++*counter;
            }
            if (int* counter = counterOf(oldType))
                --*counter;
            // Closes the gap rect leaves: of numbers 1, 2, 3 with counter 4, moving 2 away turns 3
            // into 2 and the counter into 3. rect already has the new type and is passed over.
            shiftNumbersOfOldType(oldNumber + 1, -1);
        }
    }
    setText(QObject::tr("Redo EditBandPropertityCommand"));
}

void EditBandPropertityCommand::undo()
{
    checkedBandType(oldType);
    checkedBandType(newType);
    if (rect) {
        if (newType != oldType) {
            if (int* counter = counterOf(newType))
                --*counter;
            if (int* counter = counterOf(oldType))
                ++*counter;
            // Reopens the gap while rect still has the new type: with 1 and 2 left and oldNumber
            // 2, the 2 becomes 3 and rect then takes 2. Restoring bandType any earlier could let
            // rect be shifted as well.
            shiftNumbersOfOldType(oldNumber, +1);
            rect->bandNumber = oldNumber;
        }
        rect->bandType = oldType;
        rect->quantity = oldQuantity;
        rect->customMark = oldMark;
        rect->isReference = oldIsReference;
        if (newIsReference && previousReference && previousReference != rect)
            previousReference->isReference = true;
    }
    setText(QObject::tr("Undo EditBandPropertityCommand"));
}
