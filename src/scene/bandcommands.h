#pragma once
// Undo commands that add and remove bands: the lines of a detection run, all
// band lines, and one band (three lines) of one lane with the drag limits of
// its neighbours. The per-lane lists keep the three lines of a band at the
// same position.

#include <QObject>
#include <QUndoCommand>

#include "commandsupport.h"
#include "helditems.h"

class QGraphicsScene;
class QGraphicsTextItem;

// A line's drag limits as they were before a band command changed them.
struct LineLimits
{
    GraphicsBandLineItem* line;
    double upperLimit;
    double lowerLimit;
};

// The band lines of a whole detection run, not yet in the scene.
class AddBandsCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    AddBandsCommand(QGraphicsScene* scene, BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                    BandLineLists* downBandLinesList, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    // The lists to hand back on undo: those the frame held before, which
    // older commands still edit (null when there were none).
    void setPreviousLists(BandLineLists* upper, BandLineLists* centre, BandLineLists* lower);

signals:
    void sig_UpdateLineList(QList<QList<GraphicsBandLineItem*> >* upperBandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* bandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* downBandLinesList);

private:
    QGraphicsScene* scene;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    BandLineLists* previousUpper = nullptr;
    BandLineLists* previousCentre = nullptr;
    BandLineLists* previousLower = nullptr;
    HeldItems held;
};

// Every band line, and the marks on them.
class RemoveBandsCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    RemoveBandsCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                       BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                       BandLineLists* downBandLinesList);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateLineList(QList<QList<GraphicsBandLineItem*> >* upperBandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* bandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* downBandLinesList);

private:
    QGraphicsScene* scene;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    QGraphicsTextItem* rMark;
    QGraphicsTextItem* eMark;
    GraphicsBandLineItem* rLine = nullptr;
    GraphicsBandLineItem* eLine = nullptr;
    int markOffset;
    MarkPlacement rMarkBefore;
    MarkPlacement eMarkBefore;
    HeldItems held;
};

// One new band in one lane, put in y order.
class AddBandCommand : public QUndoCommand
{
public:
    AddBandCommand(QGraphicsScene* scene, BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                   BandLineLists* downBandLinesList, GraphicsBandLineItem* upperLine,
                   GraphicsBandLineItem* centreLine, GraphicsBandLineItem* lowerLine, int laneIndex, int topLimit,
                   int bottomLimit, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    QGraphicsScene* scene;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    GraphicsBandLineItem* upperLine;
    GraphicsBandLineItem* centreLine;
    GraphicsBandLineItem* lowerLine;
    int laneIndex;
    int topLimit;
    int bottomLimit;
    QList<LineLimits> savedLimits;
    HeldItems held;
};

// One band of one lane, with the mark it may carry.
class RemoveBandCommand : public QUndoCommand
{
public:
    RemoveBandCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                      BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                      BandLineLists* downBandLinesList, int laneIndex, int bandIndex, int topLimit, int bottomLimit,
                      QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    QGraphicsScene* scene;
    QGraphicsTextItem* rMark;
    QGraphicsTextItem* eMark;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    GraphicsBandLineItem* upperLine;
    GraphicsBandLineItem* centreLine;
    GraphicsBandLineItem* lowerLine;
    int laneIndex;
    int bandIndex;
    int topLimit;
    int bottomLimit;
    bool hadRMark = false;
    bool hadEMark = false;
    int markOffset;
    QList<LineLimits> savedLimits;
    MarkPlacement rMarkBefore;
    MarkPlacement eMarkBefore;
    HeldItems held;
};
