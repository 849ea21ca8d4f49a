#pragma once
// Undo commands for the band marks and the band properties: the "R"
// reference mark, the "E" equal mark (which makes every band as tall as the
// marked one) and the type, quantity, mark and reference flag of a quantify
// rectangle with the renumbering a type change brings.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUndoCommand>

#include "commandsupport.h"
#include "helditems.h"

class QGraphicsScene;
class QGraphicsTextItem;
class GraphicsQuantifyRectItem;

// Moves the "R" mark to a band, or toggles it on the band that has it.
class UpdateBandRMarkCommand : public QUndoCommand
{
public:
    UpdateBandRMarkCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, BandLineLists* bandLinesList,
                           int oldLane, int oldBand, int newLane, int newBand, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    GraphicsBandLineItem* lineAt(int lane, int band) const;
    void toggle();

    QGraphicsScene* scene;
    QGraphicsTextItem* rMark;
    BandLineLists* centre;
    int oldLane;
    int oldBand;
    int newLane;
    int newBand;
    int markOffset;
    MarkPlacement markBefore;
    HeldItems held;
};

// Moves the "E" mark and gives every band the marked band's distances from
// its centre to its limit lines.
class UpdateBandEMarkCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    UpdateBandEMarkCommand(QGraphicsScene* scene, QGraphicsTextItem* eMark, BandLineLists* upperBandLinesList,
                           BandLineLists* bandLinesList, BandLineLists* downBandLinesList, double upperDistance,
                           double lowerDistance, int oldLane, int oldBand, int newLane, int newBand,
                           QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    // Computes the moves of every limit line and reports them; called once
    // after the signal is connected and before the push.
    void updateNeighbourLimits();

signals:
    void sig_UpdateBandsLimit(QGraphicsItem* item, QPointF oldPosition);

private:
    GraphicsBandLineItem* centreAt(int lane, int band) const;
    void moveLimitLines(double sign, bool report);

    QGraphicsScene* scene;
    QGraphicsTextItem* eMark;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    QList<QList<double>> upperDy;
    QList<QList<double>> lowerDy;
    QList<QList<double>> upperDx;
    QList<QList<double>> lowerDx;
    int oldLane;
    int oldBand;
    int newLane;
    int newBand;
    int markOffset;
    double upperDistance;
    double lowerDistance;
    bool undone = false;
    MarkPlacement markBefore;
    HeldItems held;
};

// Type, quantity, mark and reference flag of one quantify rectangle.
class EditBandPropertityCommand : public QUndoCommand
{
public:
    EditBandPropertityCommand(QGraphicsScene* scene, GraphicsQuantifyRectItem* rect, int oldNumber, int oldType,
                              double oldQuantity, const QString& oldMark, bool oldIsReference, int newType,
                              double newQuantity, const QString& newMark, bool newIsReference, int* normalBandNo,
                              int* standardBandNo, int* backgroundBandNo, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    int* counterOf(int bandType) const;
    void shiftNumbersOfOldType(int from, int step);

    QGraphicsScene* scene;
    GraphicsQuantifyRectItem* rect;
    GraphicsQuantifyRectItem* previousReference = nullptr;
    int oldNumber;
    int oldType;
    double oldQuantity;
    QString oldMark;
    bool oldIsReference;
    int newType;
    double newQuantity;
    QString newMark;
    bool newIsReference;
    int* normalBandNo;
    int* standardBandNo;
    int* backgroundBandNo;
};
