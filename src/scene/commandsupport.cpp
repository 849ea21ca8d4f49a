/*
 * Shared steps for the undo commands: putting items in and out of a scene, placing and recording
 * the text marks, picking band counters and finding lanes and band lines. Most helpers accept null
 * and do nothing or return null, so commands can call them without their own checks. recordMark
 * pairs with restoreMark, and takeMarksOff with putMarksBack, which finds the marked lines again
 * through the pointers the first one filled.
 */
#include "commandsupport.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "globalproperties.h"
#include "graphicsbandlineitem.h"
#include "graphicsrectitem.h"

bool isGroupChild(const QGraphicsItem* item)
{
    return item && dynamic_cast<const QGraphicsItemGroup*>(item->parentItem()) != nullptr;
}

void addToScene(QGraphicsScene* scene, QGraphicsItem* item)
{
    // Qt warns when an item is added to the scene it is already in, so repeated calls are filtered
    // out here.
    if (scene && item && item->scene() != scene)
        scene->addItem(item);
}

void removeFromScene(QGraphicsScene* scene, QGraphicsItem* item)
{
    // removeItem does not delete the item; ownership passes to the caller, which is what lets undo
    // add it again.
    if (scene && item && item->scene() == scene)
        scene->removeItem(item);
}

int checkedBandType(int bandType)
{
    // qFatal ends the program, so callers go on only with one of the three known types.
    if (bandType != Normal && bandType != Standard && bandType != Background)
        qFatal("Unknow BandType.");
    return bandType;
}

int* bandCounter(int bandType, int* normalBandNo, int* standardBandNo, int* backgroundBandNo)
{
    switch (checkedBandType(bandType)) {
    case Standard:
        return standardBandNo;
    case Background:
        return backgroundBandNo;
    // Only Normal gets here, as checkedBandType has stopped unknown values.
    default:
        return normalBandNo;
    }
}

static int fontPixelSize(const QGraphicsTextItem* mark)
{
    // Gives -1 for a missing mark, and Qt also reports -1 for a font sized in points.
    return mark ? mark->font().pixelSize() : -1;
}

int markOffsetFor(const QGraphicsTextItem* rMark, const QGraphicsTextItem* eMark)
{
    const int r = fontPixelSize(rMark);
    const int e = fontPixelSize(eMark);
    // Tested first, so 18 wins when the two marks differ in size.
    if (r == 18 || e == 18)
        return 16;
    if (r == 36 || e == 36)
        return 30;
    // The frame only makes 18- and 36-pixel marks; keep the small raise otherwise.
    return 16;
}

int markOffsetFor(const QGraphicsTextItem* mark)
{
    return fontPixelSize(mark) == 18 ? 16 : 30;
}

void placeMarkAbove(QGraphicsScene* scene, QGraphicsTextItem* mark, const QGraphicsItem* line, int markOffset,
                    bool fitWidth)
{
    if (!mark || !line)
        return;
    const QRectF bounds = line->boundingRect();
    if (fitWidth)
        mark->setTextWidth(int(bounds.width()));
    const QPointF topLeft = line->mapToScene(bounds.topLeft());
    // Half away from zero, also for lines left of or above the origin.
    const double x = std::round(topLeft.x());
    // A top edge at 100.5 rounds to 101, and an offset of 16 puts the mark at 85.
    const double y = std::round(topLeft.y());
    mark->setPos(x, y - markOffset);
    addToScene(scene, mark);
}

MarkPlacement recordMark(const QGraphicsScene* scene, const QGraphicsTextItem* mark)
{
    if (!mark)
        return MarkPlacement();
    return MarkPlacement{scene && mark->scene() == scene, mark->pos(), mark->textWidth()};
}

void restoreMark(QGraphicsScene* scene, QGraphicsTextItem* mark, const MarkPlacement& placement)
{
    if (!mark)
        return;
    mark->setTextWidth(placement.textWidth);
    mark->setPos(placement.pos);
    if (placement.shown)
        addToScene(scene, mark);
    else
        removeFromScene(scene, mark);
}

// rLine and eLine must not be null. They are written only when this line carries the mark, so one
// pair can serve a loop over many lines.
void takeMarksOff(QGraphicsScene* scene, GraphicsBandLineItem* line, QGraphicsTextItem* rMark,
                  QGraphicsTextItem* eMark, GraphicsBandLineItem** rLine, GraphicsBandLineItem** eLine)
{
    if (!line)
        return;
    if (line->hasRMark) {
        line->hasRMark = false;
        removeFromScene(scene, rMark);
        *rLine = line;
    }
    if (line->hasEMark) {
        line->hasEMark = false;
        removeFromScene(scene, eMark);
        *eLine = line;
    }
}

void putMarksBack(QGraphicsScene* scene, GraphicsBandLineItem* line, QGraphicsTextItem* rMark,
                  QGraphicsTextItem* eMark, GraphicsBandLineItem** rLine, GraphicsBandLineItem** eLine,
                  int markOffset)
{
    if (!line)
        return;
    // The stored pointer is cleared after use, so the mark goes back once.
    if (line == *rLine) {
        line->hasRMark = true;
        placeMarkAbove(scene, rMark, line, markOffset, false);
        *rLine = nullptr;
    }
    if (line == *eLine) {
        line->hasEMark = true;
        placeMarkAbove(scene, eMark, line, markOffset, false);
        *eLine = nullptr;
    }
}

int sceneLeftEdge(const QGraphicsItem* item)
{
    // toPolygon rounds to whole pixels, so edges at 10.2 and 10.4 both count as 10.
    return item->mapToScene(item->boundingRect()).toPolygon().boundingRect().left();
}

QList<GraphicsRectItem*> lanesLeftToRight(const QGraphicsScene* scene)
{
    QList<GraphicsRectItem*> lanes;
    if (!scene)
        return lanes;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == ItemTypeLane)
            lanes.append(static_cast<GraphicsRectItem*>(item));
    }
    // Lanes with equal rounded edges keep the scene's item order, because the sort is stable.
    std::stable_sort(lanes.begin(), lanes.end(), [](const GraphicsRectItem* a, const GraphicsRectItem* b) {
        return sceneLeftEdge(a) < sceneLeftEdge(b);
    });
    return lanes;
}

GraphicsBandLineItem* bandLineAt(const BandLineLists* lists, int lane, int band)
{
    if (!lists || lane < 0 || lane >= lists->size())
        return nullptr;
    const QList<GraphicsBandLineItem*>& inner = lists->at(lane);
    return band >= 0 && band < inner.size() ? inner.at(band) : nullptr;
}
