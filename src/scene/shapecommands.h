#pragma once
// Undo commands for editing shapes on the scene: resize, control-point drag,
// move, add, remove (with band renumbering), paste, group, ungroup, lane
// contour rows and the common size of quantify rectangles.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUndoCommand>

#include "commandsupport.h"
#include "graphicsrectitem.h"
#include "helditems.h"

class QGraphicsScene;
class GraphicsItemGroup;
class GraphicsQuantifyRectItem;

QString itemPositionText(QGraphicsItem* item, const QPointF& pos);

// A box-handle stretch already made by the select tool. A lane is pushed
// before the tool commits its stretch: undo and redo put back the shapes it
// had before and after, as stretching back about the new handles is not exact.
class ResizeShapeCommand : public QUndoCommand
{
public:
    ResizeShapeCommand(QGraphicsItem* item, int handle, const QPointF& scale, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return 1234; }

private:
    QGraphicsItem* item;
    int handle;
    QPointF scale;
    bool first = true;
    GraphicsRectItem* lane = nullptr;
    GraphicsRectItem::Shape laneBefore;
    GraphicsRectItem::Shape laneAfter;
};

// A control point already dragged by the select tool.
class ControlShapeCommand : public QUndoCommand
{
public:
    ControlShapeCommand(QGraphicsItem* item, int handle, const QPointF& newPos, const QPointF& lastPos,
                        QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return 1235; }

private:
    QGraphicsItem* item;
    int handle;
    QPointF lastPos;
    QPointF newPos;
    bool first = true;
};

// Items already dragged or nudged together by delta.
class MoveShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    MoveShapeCommand(QGraphicsScene* scene, const QPointF& delta, QUndoCommand* parent = nullptr);
    MoveShapeCommand(QGraphicsItem* item, const QList<QGraphicsItem*>& items, const QPointF& delta,
                     QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateBandsLimit(QGraphicsItem* item, QPointF oldPosition);

private:
    QGraphicsScene* scene = nullptr;
    QGraphicsItem* item = nullptr;
    QList<QGraphicsItem*> items;
    QPointF delta;
    bool first = true;
};

// An item already placed in the scene; holds it while its add is undone.
class AddShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    AddShapeCommand(QGraphicsItem* item, QGraphicsScene* scene, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    void setStandLaneLists(bool enabled, const QList<int>& oldList, const QList<int>& newList);

    int* bandNoCounter = nullptr;

signals:
    void sig_UpdateStandLaneNumberList(QList<int> standLaneNumberList);

private:
    QGraphicsItem* item;
    QGraphicsScene* scene;
    QPointF pos;
    bool standLanesEnabled = false;
    QList<int> oldStandLaneNumberList;
    QList<int> newStandLaneNumberList;
    HeldItems held;
};

// Takes items out of the scene and closes the gaps they leave in the
// numbering of the remaining quantify rectangles.
class RemoveShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    RemoveShapeCommand(QGraphicsScene* scene, const QList<QGraphicsItem*>& items, const QString& oldText,
                       QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    void setFreeNumbers(const QList<int>& normal, const QList<int>& standard, const QList<int>& background,
                        int* normalBandNo, int* standardBandNo, int* backgroundBandNo);
    void setLineLists(BandLineLists* upper, BandLineLists* centre, BandLineLists* lower);

signals:
    void sig_UpdateLineList(QList<QList<GraphicsBandLineItem*> >* upperBandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* bandLinesList,
                            QList<QList<GraphicsBandLineItem*> >* downBandLinesList);

private:
    const QList<int>& freeNumbersOf(int bandType) const;
    void adjustCounters(int sign);

    QString oldText;
    QList<QGraphicsItem*> items;
    QGraphicsScene* scene;
    GraphicsBandLineItem* rLine = nullptr;
    GraphicsBandLineItem* eLine = nullptr;
    QList<int> freeNormalNos;
    QList<int> freeStandardNos;
    QList<int> freeBackgroundNos;
    BandLineLists* upper = nullptr;
    BandLineLists* centre = nullptr;
    BandLineLists* lower = nullptr;
    int* normalBandNo = nullptr;
    int* standardBandNo = nullptr;
    int* backgroundBandNo = nullptr;
    HeldItems held;
};

// Pasted items, already in the scene and selected; numbers pasted
// quantify rectangles from the counters of their types.
class PasteShapeCommand : public QUndoCommand
{
public:
    explicit PasteShapeCommand(QGraphicsScene* scene, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    void setQuantifyRects(const QList<GraphicsQuantifyRectItem*>& rects, int* normalBandNo, int* standardBandNo,
                          int* backgroundBandNo);

private:
    int* counterOf(const GraphicsQuantifyRectItem* rect) const;

    QList<QGraphicsItem*> items;
    QGraphicsScene* scene;
    QList<GraphicsQuantifyRectItem*> rects;
    int* normalBandNo = nullptr;
    int* standardBandNo = nullptr;
    int* backgroundBandNo = nullptr;
    HeldItems held;
};

// A lane group already built and filled by the scene.
class GroupShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    GroupShapeCommand(GraphicsItemGroup* group, QGraphicsScene* scene, bool* isLanesGrouped,
                      QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateGroup(GraphicsItemGroup* myGroup);

private:
    QList<QGraphicsItem*> children;
    GraphicsItemGroup* laneGroup;
    QGraphicsScene* scene;
    bool undone = false;
    bool* isLanesGrouped;
    HeldItems held;
};

// Dissolves a lane group; the group object is kept so undo can refill it.
class UnGroupShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    UnGroupShapeCommand(GraphicsItemGroup* group, QGraphicsScene* scene, bool* isLanesGrouped,
                        QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateGroup(GraphicsItemGroup* myGroup);

private:
    QList<QGraphicsItem*> children;
    GraphicsItemGroup* laneGroup;
    QGraphicsScene* scene;
    bool* isLanesGrouped;
    HeldItems held;
};

// A contour row already added to a lane by the select tool.
class AddPointCommand : public QUndoCommand
{
public:
    AddPointCommand(QGraphicsItem* lane, const QPointF& point, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    QGraphicsItem* lane;
    QPointF point;
    bool undone = false;
};

// One quantify rectangle given the size of a reference item.
class SameCommand : public QUndoCommand
{
public:
    SameCommand(GraphicsQuantifyRectItem* rect, double oldWidth, double oldHeight, double newWidth,
                double newHeight, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void applySize(double w, double h);

    GraphicsQuantifyRectItem* rect;
    double oldWidth;
    double oldHeight;
    double newWidth;
    double newHeight;
};
