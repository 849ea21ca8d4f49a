#pragma once
// Small helpers shared by the undo commands: scene membership without
// warnings, the band-type counter choice, mark placement above a band line,
// and the left-to-right lane order.

#include <QGraphicsItem>
#include <QList>

#include "sceneitemtypes.h"

class QGraphicsScene;
class QGraphicsTextItem;
class GraphicsBandLineItem;
class GraphicsRectItem;

using BandLineLists = QList<QList<GraphicsBandLineItem*>>;

// True when the item's parent is an item group: such an item travels with it.
bool isGroupChild(const QGraphicsItem* item);

// Adds or removes without the framework's warnings when there is nothing to do.
void addToScene(QGraphicsScene* scene, QGraphicsItem* item);
void removeFromScene(QGraphicsScene* scene, QGraphicsItem* item);

// The band type, or the fatal "Unknow BandType." for anything but 0, 1 and 2.
int checkedBandType(int bandType);

// The next-number counter of a band type among the three given ones.
int* bandCounter(int bandType, int* normalBandNo, int* standardBandNo, int* backgroundBandNo);

// Raise of a mark over its band line: 16 for 18-pixel mark fonts, 30 for 36.
int markOffsetFor(const QGraphicsTextItem* rMark, const QGraphicsTextItem* eMark);

// Raise of one mark over its band line: 16 for an 18-pixel font, else 30.
int markOffsetFor(const QGraphicsTextItem* mark);

// Puts the mark above the line's top-left corner (rounded half away from
// zero), raised by markOffset, and adds it to the scene when it is not there.
// With fitWidth the mark's text width becomes the line's width.
void placeMarkAbove(QGraphicsScene* scene, QGraphicsTextItem* mark, const QGraphicsItem* line,
                    int markOffset, bool fitWidth);

// Where a band mark stood, how wide it was and whether it was shown. Undo
// puts a mark back as recorded: worked out again from its band line, whose
// width or place may have changed since, it would not come back the same.
struct MarkPlacement
{
    bool shown = false;
    QPointF pos;
    qreal textWidth = -1;
};
MarkPlacement recordMark(const QGraphicsScene* scene, const QGraphicsTextItem* mark);
void restoreMark(QGraphicsScene* scene, QGraphicsTextItem* mark, const MarkPlacement& placement);

// Takes the "R" or "E" mark off a centre line that carries it: clears the
// flag, takes the mark out of the scene and remembers the line.
void takeMarksOff(QGraphicsScene* scene, GraphicsBandLineItem* line, QGraphicsTextItem* rMark,
                  QGraphicsTextItem* eMark, GraphicsBandLineItem** rLine, GraphicsBandLineItem** eLine);

// Gives a remembered line its mark back, placed above it, and forgets it.
void putMarksBack(QGraphicsScene* scene, GraphicsBandLineItem* line, QGraphicsTextItem* rMark,
                  QGraphicsTextItem* eMark, GraphicsBandLineItem** rLine, GraphicsBandLineItem** eLine,
                  int markOffset);

// Integer left edge of the item's bounding rectangle in the scene.
int sceneLeftEdge(const QGraphicsItem* item);

// The scene's lanes sorted by their left edges.
QList<GraphicsRectItem*> lanesLeftToRight(const QGraphicsScene* scene);

// Bounds-checked reads of a per-lane band-line list.
GraphicsBandLineItem* bandLineAt(const BandLineLists* lists, int lane, int band);
