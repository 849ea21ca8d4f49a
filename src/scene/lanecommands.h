#pragma once
// Undo commands that change the set of lanes, their left-to-right order and
// the standard-lane selection. The per-lane band-line lists belong to the
// image frame; these commands edit them in place through the pointers given.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QUndoCommand>
#include <QVector>

#include "commandsupport.h"
#include "helditems.h"

class QGraphicsScene;
class QGraphicsTextItem;
class GraphicsItemGroup;

// A whole set of detected or placed lanes, already in the scene in their group.
class AddLanesCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    AddLanesCommand(QGraphicsScene* scene, GraphicsItemGroup* laneGroup, bool* isLanesGrouped,
                    const QList<int>& oldStandLaneNumberList, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> oldStandLaneNumberList);
    void sig_UpdateGroup(GraphicsItemGroup* myGroup);

private:
    int laneCount() const;

    QGraphicsScene* scene;
    GraphicsItemGroup* laneGroup;
    bool undone = false;
    bool* isLanesGrouped;
    QList<int> oldStandLaneNumberList;
    HeldItems held;
};

// All lanes, whose group the caller has already taken out of the scene.
class RemoveLanesCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    RemoveLanesCommand(QGraphicsScene* scene, GraphicsItemGroup* laneGroup, bool* isLanesGrouped,
                       const QList<int>& oldStandLaneNumberList, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> oldStandLaneNumberList);
    void sig_UpdateGroup(GraphicsItemGroup* myGroup);

private:
    int childCount() const;

    QGraphicsScene* scene;
    GraphicsItemGroup* laneGroup;
    QList<QGraphicsItem*> children;
    bool* isLanesGrouped;
    bool wasGrouped;
    bool undone = false;
    QList<int> oldStandLaneNumberList;
    HeldItems held;
};

// The selected lanes with their bands and the marks on them.
class RemovePartLanesCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    RemovePartLanesCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                           BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                           BandLineLists* downBandLinesList, const QVector<int>& laneIndices,
                           const QList<QGraphicsItem*>& lanes, bool hasBands,
                           const QList<int>& oldStandLaneNumberList, const QList<int>& newStandLaneNumberList,
                           QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> standLaneNumberList);

private:
    QGraphicsScene* scene;
    QGraphicsTextItem* rMark;
    QGraphicsTextItem* eMark;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    BandLineLists savedUpper;
    BandLineLists savedCentre;
    BandLineLists savedLower;
    GraphicsBandLineItem* rLine = nullptr;
    GraphicsBandLineItem* eLine = nullptr;
    QVector<int> laneIndices;
    QList<QGraphicsItem*> lanes;
    bool hasBands;
    QList<int> oldStandLaneNumberList;
    QList<int> newStandLaneNumberList;
    int markOffset;
    // Which of laneIndices had entries that redo took out, so undo puts back
    // exactly those.
    QVector<bool> entryTaken;
    MarkPlacement rMarkBefore;
    MarkPlacement eMarkBefore;
    HeldItems held;
};

// A lane resized or moved (or several moved): its bands go, and the per-lane
// band-line lists follow the lanes from their old positions to the new ones.
class ResizeLaneCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    ResizeLaneCommand(QGraphicsScene* scene, QGraphicsTextItem* rMark, QGraphicsTextItem* eMark,
                      BandLineLists* upperBandLinesList, BandLineLists* bandLinesList,
                      BandLineLists* downBandLinesList, const QList<int>& oldIndices, const QList<int>& newIndices,
                      const QList<int>& oldStandLaneNumberList, const QList<int>& newStandLaneNumberList,
                      QGraphicsItem* item, const QPointF& delta, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> standLaneNumberList);

private:
    void moveEntries(const QList<int>& from, const QList<int>& to, bool restoring);
    void moveItems(const QPointF& offset);

    QGraphicsScene* scene;
    QGraphicsTextItem* rMark;
    QGraphicsTextItem* eMark;
    BandLineLists* upper;
    BandLineLists* centre;
    BandLineLists* lower;
    BandLineLists savedUpper;
    BandLineLists savedCentre;
    BandLineLists savedLower;
    GraphicsBandLineItem* rLine = nullptr;
    GraphicsBandLineItem* eLine = nullptr;
    QList<int> oldIndices;
    QList<int> newIndices;
    QList<int> oldStandLaneNumberList;
    QList<int> newStandLaneNumberList;
    QGraphicsItem* item;
    QList<QGraphicsItem*> selection;
    QPointF delta;
    bool first = true;
    int markOffset;
    MarkPlacement rMarkBefore;
    MarkPlacement eMarkBefore;
    HeldItems held;
};

// The lanes ticked as molecular-weight standards.
class MWSelectCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    MWSelectCommand(const QList<int>& oldStandLaneNumberList, const QList<int>& newStandLaneNumberList,
                    QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> standLaneNumberList);

private:
    QList<int> oldStandLaneNumberList;
    QList<int> newStandLaneNumberList;
};
