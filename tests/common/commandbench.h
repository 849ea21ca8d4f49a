#pragma once
// A stand-in for the image frame around the undo commands: a scene, an undo
// stack, the per-lane band-line lists with the frame's pointers to them, the
// band counters, the standard lanes, the lane group and the two band marks.
// It connects every command signal the way the frame does and logs each one.

#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>
#include <memory>
#include <vector>

#include "bandcommands.h"
#include "commandsupport.h"

class QGraphicsRectItem;
class QGraphicsTextItem;
class GraphicsArrowLineItem;
class GraphicsItemGroup;
class GraphicsPixmapItem;
class GraphicsQuantifyRectItem;
class GraphicsRectItem;
class GraphicsTextItem;

class CommandBench : public QObject
{
    Q_OBJECT
public:
    CommandBench();
    ~CommandBench() override;

    // Gives an item a name for snapshots and keeps track of it while it is
    // out of the scene.
    template <class T>
    T* adopt(T* item, const QString& name)
    {
        registerItem(item, name);
        return item;
    }
    void registerItem(QGraphicsItem* item, const QString& name);
    QGraphicsItem* itemNamed(const QString& name) const;
    QString nameOf(const QGraphicsItem* item) const;
    QList<QGraphicsItem*> registeredItems() const;

    // Builders that place items the way the frame and the tools do.
    GraphicsRectItem* addLane(const QRect& rect);
    // Lanes of equal width side by side from x, each in its own name L0, L1...
    QList<GraphicsRectItem*> addLanes(int count, int x = 20, int width = 30, int gap = 20, int top = 20,
                                      int height = 200);
    GraphicsItemGroup* groupLanes(const QList<GraphicsRectItem*>& lanes, const QString& name = "G");
    // One band (upper, centre, lower lines) on the lane at the given centre,
    // appended to the lane's inner lists (which are created when missing).
    void addBand(int laneIndex, double centreY, double up, double down);
    // Three new lines of a band for the lane, not in the scene and not listed.
    QList<GraphicsBandLineItem*> makeBandLines(int laneIndex, double centreY, double up, double down,
                                               const QString& name);
    // Gives every line the limits that hold it between its neighbours.
    void linkAllLimits();
    // The lines whose limits are not those, each with the limits it has and
    // the ones it should have.
    QStringList unlinkedLimits() const;
    GraphicsQuantifyRectItem* addQuantifyRect(const QRect& rect, int bandType, int bandNumber, const QString& name);
    GraphicsTextItem* addText(const QString& text, const QPointF& pos, const QString& name);
    GraphicsArrowLineItem* addArrow(const QPointF& from, const QPointF& to, const QString& name);
    GraphicsPixmapItem* addPicture(int width, int height);

    // Connects whichever of the command signals the object has.
    void connectCommand(QObject* command);
    // Connects and pushes.
    void push(QUndoCommand* command);
    QStringList takeSignals();

    QList<GraphicsRectItem*> lanesInOrder() const;
    int laneTop(int laneIndex) const;
    int laneBottom(int laneIndex) const;

    // A fresh set of three lists owned by the bench, as the frame's stores do.
    BandLineLists* newLineList();
    int listNumber(const BandLineLists* list) const;
    BandLineLists* storedList(int number) const;
    // A detection run: three new lists with one band per given centre and
    // lane, lines not in the scene and not reported to the frame.
    void detectBands(const QList<QList<int>>& centres, int up = 8, int down = 10);

    QGraphicsScene scene;
    QUndoStack stack;

    BandLineLists* upperBandLinesList = nullptr;
    BandLineLists* bandLinesList = nullptr;
    BandLineLists* downBandLinesList = nullptr;
    int normalBandNo = 1;
    int standardBandNo = 1;
    int backgroundBandNo = 1;
    QList<int> standLaneNumberList;
    QPointer<GraphicsItemGroup> laneGroup; // a dropped group goes with its last command
    bool isLanesGrouped = false;
    QGraphicsTextItem* rMarkItem = nullptr;
    QGraphicsTextItem* eMarkItem = nullptr;
    GraphicsPixmapItem* picture = nullptr;
    QGraphicsRectItem* backdrop = nullptr;
    int angle = 0;

public slots:
    void onUpdateStandLaneNumberList(QList<int> list);
    void onUpdateGroup(GraphicsItemGroup* group);
    void onUpdateLineList(QList<QList<GraphicsBandLineItem*> >* upper, QList<QList<GraphicsBandLineItem*> >* centre,
                          QList<QList<GraphicsBandLineItem*> >* lower);
    void onUpdateBandsLimit(QGraphicsItem* item, QPointF delta);
    void onUpdateAngle(int angle);
    void onUpdateAngleRedo(int angle, bool isRedo);
    void onUpdateBkBrush();

public:
    // The frame's limit follow-up of a moved band line: its bandY and the
    // facing limits of its neighbours move by dy.
    void shiftBandLimits(QGraphicsItem* item, const QPointF& delta);

private:
    // Every listed line with the limits that hold it between its neighbours.
    QList<LineLimits> linkedLimits() const;

    struct Entry
    {
        QGraphicsItem* item;
        QPointer<QObject> guard;
        QString name;
    };
    std::vector<Entry> entries;
    std::vector<std::unique_ptr<BandLineLists>> lineStore;
    QStringList signalLog;
};
