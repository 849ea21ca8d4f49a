/*
 * Plays a long random sequence of scene edits through an undo stack and checks that undo and redo
 * bring back each recorded state. Session draws the random numbers and looks up items, while
 * CommandBench holds the scene, the stack, the band lists and the counters. Many edits change the
 * scene first, as a finished gesture would, and push the command afterwards, so the command has to
 * cope with the redo() that QUndoStack runs on a push. The pushed lambda keeps one snapshot per
 * stack index, and these are what the scene is compared with on the way back and forth.
 */
#include <QGraphicsTextItem>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <random>

#include "bandcommands.h"
#include "bandmarkcommands.h"
#include "commandbench.h"
#include "globalproperties.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "lanecommands.h"
#include "picturecommands.h"
#include "scenesnapshot.h"
#include "sessionrecord.h"
#include "shapecommands.h"
#include "textcommands.h"

// A long seeded session of mixed edits made the way the frame's handlers
// make them, then undone to the start and redone to the end: every state on
// the way back and forth must be the state recorded on the way in.
class Session
{
public:
    explicit Session(unsigned seed) : random(seed) {}

    CommandBench bench;

    // Gives 0 to count - 1. A count of 0 would ask the distribution for the range 0 to -1, which
    // is undefined, so callers check for an empty list first.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

    QList<GraphicsQuantifyRectItem*> rects() const
    {
        QList<GraphicsQuantifyRectItem*> found;
        for (QGraphicsItem* item : bench.scene.items()) {
            if (item->type() == ItemTypeQuantify)
                found << static_cast<GraphicsQuantifyRectItem*>(item);
        }
        // The order in which the scene lists items depends on stacking and insertion. Sorting by
        // bench name ties an index from pick() to one particular item, so a seed can repeat its
        // session.
        std::sort(found.begin(), found.end(), [this](auto* a, auto* b) { return bench.nameOf(a) < bench.nameOf(b); });
        return found;
    }

    template <class T>
    QList<T*> itemsOfType(int type) const
    {
        QList<T*> found;
        for (QGraphicsItem* item : bench.scene.items()) {
            if (item->type() == type)
                found << static_cast<T*>(item);
        }
        std::sort(found.begin(), found.end(), [this](auto* a, auto* b) { return bench.nameOf(a) < bench.nameOf(b); });
        return found;
    }

    // Only the upper list is tested, yet callers go on to read the centre and lower ones too, so
    // the three must be set and cleared together.
    bool hasBandLists() const { return bench.upperBandLinesList != nullptr; }

    // Lanes whose inner lists hold at least one band.
    QList<int> lanesWithBands() const
    {
        QList<int> lanes;
        if (!hasBandLists())
            return lanes;
        for (int i = 0; i < bench.bandLinesList->size(); ++i) {
            if (!bench.bandLinesList->at(i).isEmpty())
                lanes << i;
        }
        return lanes;
    }

    // Scans lane by lane and returns lane and band index of the first band with the mark. {-1, -1}
    // stands for no mark and is passed on in that form to the mark commands.
    QPair<int, int> markedBand(bool reference) const
    {
        if (!hasBandLists())
            return {-1, -1};
        for (int i = 0; i < bench.bandLinesList->size(); ++i)
            for (int j = 0; j < bench.bandLinesList->at(i).size(); ++j) {
                GraphicsBandLineItem* line = bench.bandLinesList->at(i).at(j);
                if (reference ? line->hasRMark : line->hasEMark)
                    return {i, j};
            }
        return {-1, -1};
    }

    // One counter serves all the stems, so a name does not come twice: Q1 may be followed by P2
    // and then word3. Sorting by name needs this to give a definite order.
    QString newName(const QString& stem) { return QString("%1%2").arg(stem).arg(++serial); }

    std::mt19937 random;
    int serial = 0;
};

class TestCommandSession : public QObject
{
    Q_OBJECT
private slots:
    void randomSessionUndoesAndRedoesExactly_data();
    void randomSessionUndoesAndRedoesExactly();
};

void TestCommandSession::randomSessionUndoesAndRedoesExactly_data()
{
    addSessionRows({{20261212u, 3000}, {1u, 3000}, {2u, 3000}, {3u, 3000}});
}

void TestCommandSession::randomSessionUndoesAndRedoesExactly()
{
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    Session s(seed);
    CommandBench& b = s.bench;
    b.addPicture(400, 400);
    // One recorded state per stack index. Undone commands keep theirs while
    // the stack keeps them for redo; a push drops them with the commands.
    QSet<QString> pool;
    // Entry 0 is the scene with just the picture in it, before any command, and is what undoing
    // everything must lead back to.
    QList<QStringList> states{kept(sceneSnapshot(b, false), &pool)};
    QString step = "setting up";
    const auto pushed = [&](QUndoCommand* command, bool connect = true) {
        // Comparing the index before and after shows that the push added a command. A merge into
        // the previous command would leave the index where it was, and states would no longer
        // match the stack.
        const int before = b.stack.index();
        if (connect)
            b.push(command);
        else
            b.stack.push(command);
        QVERIFY2(b.stack.index() == before + 1,
                 qPrintable(QString("%1: a push took the stack from %2 to %3").arg(step).arg(before).arg(b.stack.index())));
        // Example: with 10 states and three commands undone the index is 6, so entries 0 to 6
        // stay, 7 to 9 go, and the new state becomes entry 7, the new index.
        while (states.size() > before + 1)
            states.removeLast();
        states.append(kept(sceneSnapshot(b, false), &pool));
    };

    // Detection: grouped lanes, ungrouped for editing, then a band run.
    auto* group = b.adopt(new GraphicsItemGroup(), "G0");
    // The lanes start at x 40, 110, 180 and 250 and are 36 wide, which leaves gaps of 34.
    for (int i = 0; i < 4; ++i) {
        auto* lane = b.adopt(new GraphicsRectItem(QRect(40 + 70 * i, 30, 36, 300), true), QString("L%1").arg(i));
        b.scene.addItem(lane);
        group->addToGroup(lane);
    }
    b.scene.addItem(group);
    group->commitGeometry();
    b.laneGroup = group;
    pushed(new AddLanesCommand(&b.scene, group, &b.isLanesGrouped, b.standLaneNumberList));
    // Many of the lane and band edits below refuse to run while isLanesGrouped is set, so the
    // session starts ungrouped.
    pushed(new UnGroupShapeCommand(group, &b.scene, &b.isLanesGrouped));
    b.detectBands({{80, 160, 240}, {100, 200}, {90, 150, 260}, {120}}, 6, 7);
    pushed(new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2)));
    b.linkAllLimits();
    states.last() = kept(sceneSnapshot(b, false), &pool); // the frame links the limits as it draws them

    // An edit returns false when it has nothing to work on, and has then pushed nothing. The main
    // loop ignores the result, so a refused edit simply uses up a step.
    std::vector<std::function<bool()>> edits;
    // Quantify rectangles: add, remove, edit, paste, move, resize, same size.
    edits.push_back([&] {
        auto* rect = b.adopt(new GraphicsQuantifyRectItem(QRect(int(s.uniform(0, 340)), int(s.uniform(0, 360)), 30, 20),
                                                         false),
                             s.newName("Q"));
        b.scene.addItem(rect);
        rect->commitGeometry();
        // The rectangle takes the counter's current number here. The command gets the counter's
        // address below, so that undo and redo can keep number and counter in step.
        rect->bandNumber = b.normalBandNo;
        auto* command = new AddShapeCommand(rect, &b.scene);
        command->bandNoCounter = &b.normalBandNo;
        pushed(command);
        return true;
    });
    edits.push_back([&] {
        QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.isEmpty())
            return false;
        QList<QGraphicsItem*> removed;
        QList<int> free[3];
        for (int n = 1 + s.pick(2); n > 0 && !rects.isEmpty(); --n) {
            // takeAt removes the rectangle from the candidates, so a second round cannot pick it
            // again. Its bandType indexes free and must therefore stay within 0 to 2, the range
            // pick(3) gives in the property edit.
            GraphicsQuantifyRectItem* rect = rects.takeAt(s.pick(rects.size()));
            removed << rect;
            free[rect->bandType] << rect->bandNumber;
        }
        for (QList<int>& list : free)
            std::sort(list.begin(), list.end());
        auto* command = new RemoveShapeCommand(&b.scene, removed, QString());
        command->setFreeNumbers(free[0], free[1], free[2], &b.normalBandNo, &b.standardBandNo, &b.backgroundBandNo);
        pushed(command, false);
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.isEmpty())
            return false;
        GraphicsQuantifyRectItem* rect = rects.at(s.pick(rects.size()));
        // The old properties are read from the rectangle and passed ahead of the new ones. Nothing
        // is changed beforehand, so here the command itself makes the edit when it is pushed.
        pushed(new EditBandPropertityCommand(&b.scene, rect, rect->bandNumber, rect->bandType, rect->quantity,
                                             rect->customMark, rect->isReference, s.pick(3), s.uniform(0, 9),
                                             s.newName("m"), s.pick(3) == 0, &b.normalBandNo, &b.standardBandNo,
                                             &b.backgroundBandNo));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.isEmpty())
            return false;
        // The selection must consist of the copies alone by the time the command is built, so
        // earlier selections are dropped first.
        b.scene.clearSelection();
        QList<GraphicsQuantifyRectItem*> copies;
        for (int n = 1 + s.pick(2); n > 0; --n) {
            GraphicsQuantifyRectItem* source = rects.at(s.pick(rects.size()));
            auto* copy = b.adopt(static_cast<GraphicsQuantifyRectItem*>(source->clone()), s.newName("P"));
            copy->bandType = source->bandType;
            copy->quantity = source->quantity;
            copy->customMark = source->customMark;
            b.scene.addItem(copy);
            // n differs between the rounds, so two copies of one source land 40 and 20 units away
            // from it and do not cover each other.
            copy->moveBy(20 * n, 20 * n);
            copy->setSelected(true);
            copies << copy;
        }
        auto* command = new PasteShapeCommand(&b.scene);
        command->setQuantifyRects(copies, &b.normalBandNo, &b.standardBandNo, &b.backgroundBandNo);
        pushed(command);
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.isEmpty())
            return false;
        GraphicsQuantifyRectItem* rect = rects.at(s.pick(rects.size()));
        const QPointF delta(int(s.uniform(-30, 30)), int(s.uniform(-30, 30)));
        // The move is done before the push, as at the end of a drag. If the command's first redo()
        // moved the rectangle again, the recorded state would be one delta too far, and a later
        // undo would not reach the state before the drag.
        rect->moveBy(delta.x(), delta.y());
        pushed(new MoveShapeCommand(rect, {rect}, delta));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.isEmpty())
            return false;
        GraphicsQuantifyRectItem* rect = rects.at(s.pick(rects.size()));
        const int handle = 1 + s.pick(8);
        const QPointF scale(s.uniform(0.5, 2), s.uniform(0.5, 2));
        // The handle opposite the dragged one is the fixed point of the stretch. Here the geometry
        // is committed before the push, in contrast to the lane resize further down.
        rect->stretch(handle, scale.x(), scale.y(), rect->oppositeHandlePos(handle));
        rect->commitGeometry();
        pushed(new ResizeShapeCommand(rect, handle, scale));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsQuantifyRectItem*> rects = s.rects();
        if (rects.size() < 2)
            return false;
        GraphicsQuantifyRectItem* rect = rects.at(s.pick(rects.size()));
        // Both old sizes have to be read before the first assignment, since the command needs them
        // for the undo.
        const double oldWidth = rect->width;
        const double oldHeight = rect->height;
        rect->width = 44;
        rect->commitGeometry();
        rect->height = 26;
        rect->commitGeometry();
        pushed(new SameCommand(rect, oldWidth, oldHeight, 44, 26));
        return true;
    });
    // Bands: add, remove, drag a line, the two marks, all out and a new run.
    edits.push_back([&] {
        if (!s.hasBandLists() || b.isLanesGrouped)
            return false;
        const int lane = s.pick(b.bandLinesList->size());
        const QList<GraphicsBandLineItem*> lines = b.makeBandLines(lane, int(s.uniform(60, 300)), 5, 5, s.newName("A"));
        pushed(new AddBandCommand(&b.scene, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList, lines.at(0),
                                  lines.at(1), lines.at(2), lane, b.laneTop(lane), b.laneBottom(lane)));
        return true;
    });
    edits.push_back([&] {
        const QList<int> lanes = s.lanesWithBands();
        if (lanes.isEmpty() || b.isLanesGrouped)
            return false;
        const int lane = lanes.at(s.pick(lanes.size()));
        pushed(new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, lane, s.pick(b.bandLinesList->at(lane).size()),
                                     b.laneTop(lane), b.laneBottom(lane)));
        return true;
    });
    edits.push_back([&] {
        const QList<int> lanes = s.lanesWithBands();
        if (lanes.isEmpty())
            return false;
        const int lane = lanes.at(s.pick(lanes.size()));
        const int band = s.pick(b.bandLinesList->at(lane).size());
        const BandLineLists* kinds[] = {b.upperBandLinesList, b.bandLinesList, b.downBandLinesList};
        GraphicsBandLineItem* line = kinds[s.pick(3)]->at(lane).at(band);
        // Holds the line within its limits. With bandY 100, lowerLimit 103 and a drag of 5, the
        // target is 103 and the delta 3. A line already at its limit gets a delta of 0, which
        // counts as no drag and is refused below.
        const double target = qBound(line->upperLimit, line->bandY + int(s.uniform(-6, 6)), line->lowerLimit);
        const QPointF delta(0, target - line->bandY);
        if (qAbs(delta.y()) < 1)
            return false;
        line->moveBy(0, delta.y());
        b.shiftBandLimits(line, delta);
        pushed(new MoveShapeCommand(line, {line}, delta));
        return true;
    });
    edits.push_back([&] {
        const QList<int> lanes = s.lanesWithBands();
        if (lanes.isEmpty())
            return false;
        const QPair<int, int> old = s.markedBand(true);
        int lane = lanes.at(s.pick(lanes.size()));
        int band = s.pick(b.bandLinesList->at(lane).size());
        if (old.first != -1 && s.pick(3) == 0) {
            lane = old.first; // a click on the marked band toggles it
            band = old.second;
        }
        pushed(new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, old.first, old.second, lane, band));
        return true;
    });
    edits.push_back([&] {
        const QList<int> lanes = s.lanesWithBands();
        if (lanes.isEmpty())
            return false;
        const QPair<int, int> old = s.markedBand(false);
        const int lane = lanes.at(s.pick(lanes.size()));
        const int band = s.pick(b.bandLinesList->at(lane).size());
        const double centreY = b.bandLinesList->at(lane).at(band)->bandY;
        // The two distances run from the centre line to the upper and the lower line: with lines
        // at y 154, 160 and 167 they are 6 and 7. Both are positive because y grows downwards.
        auto* command = new UpdateBandEMarkCommand(
            &b.scene, b.eMarkItem, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList,
            centreY - b.upperBandLinesList->at(lane).at(band)->bandY,
            b.downBandLinesList->at(lane).at(band)->bandY - centreY, old.first, old.second, lane, band);
        b.connectCommand(command);
        command->updateNeighbourLimits();
        pushed(command);
        return true;
    });
    edits.push_back([&] {
        // Let through one time in four, because it takes the bands out of all lanes at once and
        // leaves the other band edits with nothing to do until a new run.
        if (!s.hasBandLists() || s.pick(4) != 0)
            return false;
        pushed(new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                      b.downBandLinesList));
        return true;
    });
    edits.push_back([&] {
        if (s.hasBandLists() || b.isLanesGrouped)
            return false;
        // Each lane gets two bands. Their ranges, 60 to 120 and 180 to 280, keep the two centres
        // at least 60 units apart, so the bands cannot overlap.
        QList<QList<int>> centres;
        for (int lane = 0; lane < b.lanesInOrder().size(); ++lane)
            centres << QList<int>{int(s.uniform(60, 120)), int(s.uniform(180, 280))};
        // This number has to be worked out before detectBands stores its lists. The run's three
        // lists then follow the one made here, as first, first + 1 and first + 2.
        const int first = int(b.listNumber(b.newLineList())) + 1;
        b.detectBands(centres, 5, 6);
        pushed(new AddBandsCommand(&b.scene, b.storedList(first), b.storedList(first + 1), b.storedList(first + 2)));
        b.linkAllLimits(); // as the frame draws them
        states.last() = kept(sceneSnapshot(b, false), &pool);
        return true;
    });
    // Lanes: resize, move across others, remove one, standard lanes, contour
    // rows and points, group and ungroup.
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        if (lanes.isEmpty() || b.isLanesGrouped)
            return false;
        const int index = s.pick(lanes.size());
        GraphicsRectItem* lane = lanes.at(index);
        // The frame's resize handler: the stretch and the lane's bands go in
        // one step, pushed before the select tool commits the stretch.
        const int handle = 1 + s.pick(8);
        const QPointF scale(s.uniform(0.8, 1.25), s.uniform(0.8, 1.25));
        lane->stretch(handle, scale.x(), scale.y(), lane->oppositeHandlePos(handle));
        // The parent runs its children in order of creation on redo and in reverse on undo, so the
        // bands go before the shape on the way forward. Inside this edit the name hides the test's
        // QString step; pushed still uses the outer one for its message.
        auto* step = new QUndoCommand();
        if (s.hasBandLists() && index < b.upperBandLinesList->size() && !b.upperBandLinesList->at(index).isEmpty()) {
            b.connectCommand(new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                   b.bandLinesList, b.downBandLinesList, {index}, {index},
                                                   b.standLaneNumberList, b.standLaneNumberList, lane, QPointF(),
                                                   step));
        }
        new ResizeShapeCommand(lane, handle, scale, step);
        pushed(step, false);
        // The commit touches the lane after pushed has recorded it, so the newest entry has to be
        // taken again.
        lane->commitGeometry();
        states.last() = kept(sceneSnapshot(b, false), &pool);
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        if (lanes.size() < 2 || b.isLanesGrouped)
            return false;
        // A lane's index is its place from left to right. One that starts at 40 and moves by 100
        // lands at 140, between lanes at 110 and 180, so its index goes from 0 to 1 and its bands
        // have to follow it.
        const int oldIndex = s.pick(lanes.size());
        GraphicsRectItem* lane = lanes.at(oldIndex);
        const QPointF delta(int(s.uniform(-120, 120)), int(s.uniform(-10, 10)));
        lane->moveBy(delta.x(), delta.y());
        const QList<GraphicsRectItem*> after = b.lanesInOrder();
        for (GraphicsRectItem* other : after) {
            if (other != lane && sceneLeftEdge(other) == sceneLeftEdge(lane)) {
                lane->moveBy(-delta.x(), -delta.y()); // an ambiguous order; drop the drag
                return false;
            }
        }
        pushed(new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, {oldIndex}, {int(after.indexOf(lane))},
                                     b.standLaneNumberList, b.standLaneNumberList, lane, delta));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        // Asking for three lanes leaves at least two after the removal, enough for the edit that
        // moves a lane across others.
        if (lanes.size() < 3 || b.isLanesGrouped || s.pick(3) != 0)
            return false;
        const int index = s.pick(lanes.size());
        bool hasBands = false;
        for (QGraphicsItem* item : b.scene.items())
            hasBands = hasBands || item->type() == ItemTypeBandLine;
        // Standard lanes are stored by index, so those right of the removed lane shift down by
        // one: 0, 2 and 3 become 0 and 2 when lane 2 goes.
        QList<int> standard;
        for (int lane : b.standLaneNumberList) {
            if (lane != index)
                standard << (lane > index ? lane - 1 : lane);
        }
        pushed(new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                          b.downBandLinesList, {index}, {lanes.at(index)},
                                          hasBands && s.hasBandLists(), b.standLaneNumberList, standard));
        return true;
    });
    edits.push_back([&] {
        const int lanes = b.lanesInOrder().size();
        // Each lane is chosen with a chance of one in three. The new list may be empty or equal to
        // the old one, and a command is pushed either way.
        QList<int> standard;
        for (int lane = 0; lane < lanes; ++lane) {
            if (s.pick(3) == 0)
                standard << lane;
        }
        pushed(new MWSelectCommand(b.standLaneNumberList, standard));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        if (lanes.isEmpty() || b.isLanesGrouped)
            return false;
        GraphicsRectItem* lane = lanes.at(s.pick(lanes.size()));
        const QRectF bounds = lane->sceneBoundingRect();
        // The point lies on the lane's middle line, 10 units clear of top and bottom. The lane may
        // still turn it down, and then there is nothing to undo.
        const QPointF point(bounds.center().x(), int(s.uniform(bounds.top() + 10, bounds.bottom() - 10)));
        if (!lane->addContourPoint(point))
            return false;
        pushed(new AddPointCommand(lane, point));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        if (lanes.isEmpty() || b.isLanesGrouped)
            return false;
        GraphicsRectItem* lane = lanes.at(s.pick(lanes.size()));
        // Contour handles are numbered from 9, after the eight of the box, so handle 9 moves
        // contourPoints.at(0). Contour points are in lane coordinates, hence the mapping to the
        // scene, and the old position must be read before the move overwrites it.
        const int handle = 9 + s.pick(lane->contourPoints.size());
        const QPointF last = lane->mapToScene(lane->contourPoints.at(handle - 9));
        const QPointF next = last + QPointF(int(s.uniform(-4, 4)), 0);
        lane->moveControlPoint(handle, next);
        pushed(new ControlShapeCommand(lane, handle, next, last));
        return true;
    });
    edits.push_back([&] {
        if (b.isLanesGrouped) {
            pushed(new UnGroupShapeCommand(b.laneGroup, &b.scene, &b.isLanesGrouped));
            return true;
        }
        const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
        if (lanes.isEmpty())
            return false;
        auto* group = b.adopt(new GraphicsItemGroup(), s.newName("G"));
        for (GraphicsRectItem* lane : lanes)
            group->addToGroup(lane);
        b.scene.addItem(group);
        group->commitGeometry();
        // Each grouping builds a new group, and laneGroup has to follow it, because the ungroup
        // branch above takes its group from there.
        b.laneGroup = group;
        pushed(new GroupShapeCommand(group, &b.scene, &b.isLanesGrouped));
        return true;
    });
    // Annotations and the picture.
    edits.push_back([&] {
        QGraphicsItem* item = nullptr;
        if (s.pick(2) == 0) {
            auto* text = b.adopt(new GraphicsTextItem(), s.newName("T"));
            text->setPlainText(s.newName("word"));
            text->setPos(s.uniform(0, 300), s.uniform(0, 300));
            item = text;
        } else {
            auto* arrow = b.adopt(new GraphicsArrowLineItem(), s.newName("W"));
            b.scene.addItem(arrow);
            arrow->addPoint(QPointF(s.uniform(0, 300), s.uniform(0, 300)));
            arrow->addPoint(QPointF(s.uniform(0, 300), s.uniform(0, 300)));
            arrow->commitGeometry();
            // The arrow was in the scene while it took its points. It leaves again so that text
            // and arrow are both added by the one call below.
            b.scene.removeItem(arrow);
            item = arrow;
        }
        b.scene.addItem(item);
        pushed(new AddShapeCommand(item, &b.scene));
        return true;
    });
    edits.push_back([&] {
        const QList<GraphicsTextItem*> texts = s.itemsOfType<GraphicsTextItem>(ItemTypeText);
        if (texts.isEmpty())
            return false;
        GraphicsTextItem* text = texts.at(s.pick(texts.size()));
        // The command gets just the old text, as the item already shows the new one. newName does
        // not repeat itself, so the text really changes.
        const QString old = text->toPlainText();
        text->setPlainText(s.newName("word"));
        pushed(new TextChangeCommand(text, old));
        return true;
    });
    edits.push_back([&] {
        b.scene.clearSelection();
        for (QGraphicsItem* item : b.scene.items()) {
            if ((item->type() == ItemTypeText || item->type() == ItemTypeArrow) && s.pick(2) == 0)
                item->setSelected(true);
        }
        // The font, colour and width commands get the old values as bare lists, so only its place
        // ties a value to its item. Values are therefore noted in selectedItems() order and before
        // the item is changed. If nothing was selected, the lists stay empty and a command is
        // pushed all the same.
        QList<QFont> fonts;
        QList<QColor> colours;
        QList<QPen> pens;
        QList<QGraphicsItem*> texts;
        QList<double> angles;
        const int kind = s.pick(4);
        for (QGraphicsItem* item : b.scene.selectedItems()) {
            if (auto* text = dynamic_cast<GraphicsTextItem*>(item)) {
                fonts << text->font();
                colours << text->defaultTextColor();
                texts << text;
                angles << text->rotation();
                if (kind == 0) {
                    QFont font = text->font();
                    font.setPixelSize(12 + s.pick(30));
                    text->setFont(font);
                } else if (kind == 1) {
                    text->setDefaultTextColor(QColor::fromHsv(s.pick(360), 200, 200));
                } else if (kind == 2) {
                    text->setRotation(text->rotation() + 15);
                }
            } else if (auto* arrow = dynamic_cast<GraphicsArrowLineItem*>(item)) {
                pens << arrow->arrowPen;
                if (kind == 3)
                    arrow->arrowPen.setWidth(1 + s.pick(6));
            }
        }
        if (kind == 0)
            pushed(new FontCommand(&b.scene, fonts));
        else if (kind == 1)
            pushed(new ColorCommand(&b.scene, colours, ItemTypeText));
        else if (kind == 2)
            pushed(new RotateTextCommand(&b.scene, texts, angles));
        else
            pushed(new ArrowlineWidthCommand(&b.scene, pens));
        return true;
    });
    edits.push_back([&] {
        if (s.pick(5) != 0)
            return false;
        const double old = b.picture->rotation();
        b.picture->setRotation(old + 10);
        pushed(new RotateShapeCommand(b.picture, b.backdrop, old));
        return true;
    });
    edits.push_back([&] {
        const QPixmap old = b.picture->pixmap();
        // A QPixmap made from a size has undefined contents, so it must be filled before it is
        // shown. Keeping the old size leaves the picture's extent unchanged.
        QPixmap adjusted(old.size());
        adjusted.fill(QColor::fromHsv(s.pick(360), 30, 200));
        b.picture->setPixmap(adjusted);
        pushed(new AdjustCommand(b.picture, old));
        return true;
    });

    // Now and then go back a few steps and branch off, which drops commands.
    for (int n = 0; n < steps; ++n) {
        step = QString("step %1").arg(n);
        // An index above 5 and at most 3 undos leave the index at 3 or more, so the three setup
        // commands stay done and the lanes exist throughout the loop. If the next edit is refused,
        // the undone commands remain available until a later push drops them.
        if (s.pick(25) == 0 && b.stack.index() > 5) {
            for (int back = 1 + s.pick(3); back > 0; --back) {
                b.stack.undo();
                compareWithRecord(sceneSnapshot(b, false), states, b.stack, 0, step + ", going back");
                if (QTest::currentTestFailed())
                    return;
            }
        }
        edits.at(size_t(s.pick(int(edits.size()))))();
        // A failed check inside pushed returns from that lambda only, so the test has to ask for
        // the failure here to stop.
        if (QTest::currentTestFailed())
            return;
    }
    // Refused edits and dropped branches both cost commands. This makes sure the history is still
    // long: more than 1500 commands for 3000 steps.
    QVERIFY2(b.stack.count() > steps / 2, qPrintable(QString::number(b.stack.count())));

    b.takeSignals();
    // Runs down to index 0, so it also undoes the setup commands, which the main loop leaves in
    // place.
    while (b.stack.canUndo()) {
        b.stack.undo();
        compareWithRecord(sceneSnapshot(b, false), states, b.stack, 0, "undoing all");
        if (QTest::currentTestFailed())
            return;
    }
    while (b.stack.canRedo()) {
        b.stack.redo();
        compareWithRecord(sceneSnapshot(b, false), states, b.stack, 0, "redoing all");
        if (QTest::currentTestFailed())
            return;
    }

    // With the history gone, nothing but the frame's two marks lives outside the scene.
    b.stack.clear();
    // Deleting the commands must also do away with the items they were holding outside the scene.
    // A registered item found here without a scene is one that nothing freed, and the message
    // gives its name.
    for (QGraphicsItem* item : b.registeredItems()) {
        if (item != b.rMarkItem && item != b.eMarkItem)
            QVERIFY2(item->scene() == &b.scene, qPrintable(b.nameOf(item)));
    }
}

QTEST_MAIN(TestCommandSession)
#include "tst_commandsession.moc"
