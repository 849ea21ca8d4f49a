/*
 * Drives undo commands the way the tools do and checks their effect on the scene, the band lists,
 * marks, counters, signals and item lifetimes. Most cases go through roundTrip: a row arranges a
 * CommandBench, a snapshot is taken, act makes the edit and builds the command, and then the push,
 * the undos and the redos have to land on the same two snapshots. The other slots cover corner
 * cases such as equal heights, positions outside the lists, a mark's exact place and which items
 * die with the history. Lambdas reach the tests as table columns, and items are found again by the
 * names the bench gave them. A bench is built afresh for the row that uses it, so nothing carries
 * over.
 */
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QProcess>
#include <QtTest>
#include <cmath>
#include <functional>

#include "bandcommands.h"
#include "bandmarkcommands.h"
#include "commandbench.h"
#include "globalproperties.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicsarrowlineitem.h"
#include "graphicstextitem.h"
#include "lanecommands.h"
#include "patience.h"
#include "picturecommands.h"
#include "scenesnapshot.h"
#include "shapecommands.h"
#include "textcommands.h"

// One undoable edit: arrange builds the scene, act makes what the tool or
// handler makes before the push and answers the command to push.
struct RoundTrip
{
    // The state it leaves is the one each undo must bring back, because roundTrip takes its first
    // snapshot right after it. Items that act will need later are made and named here, since act
    // can only find them by name.
    std::function<void(CommandBench&)> arrange;
    // Runs after the first snapshot, so whatever it changes counts as part of the edit and must be
    // undone by the command. Signals it raises are thrown away before the push.
    std::function<QUndoCommand*(CommandBench&)> act;
    // The redo text after an undo, when it differs from the push's.
    QString laterRedoText;
};
// Lets the struct travel through QVariant, which QTest::addColumn and QFETCH use to carry a row's
// values.
Q_DECLARE_METATYPE(RoundTrip)

// Builds a scene and pushes (perhaps undoes) commands; names the items that
// clearing the history must take along and those it must leave.
struct Ownership
{
    // Fills gone and kept itself, because some names can only be listed before the command runs,
    // while the band lists still exist.
    std::function<void(CommandBench&, QStringList& gone, QStringList& kept)> run;
};
Q_DECLARE_METATYPE(Ownership)

// A command that takes the marked band's mark away or elsewhere.
using MarkTaker = std::function<QUndoCommand*(CommandBench&)>;
Q_DECLARE_METATYPE(MarkTaker)

namespace {

// The cast is unchecked, so the name must belong to a quantify rectangle. A deleted item's name
// finds nothing, which is what clearedHistoryFreesWhatItHeld relies on.
GraphicsQuantifyRectItem* rectNamed(CommandBench& bench, const QString& name)
{
    return static_cast<GraphicsQuantifyRectItem*>(bench.itemNamed(name));
}

// Indexes without a range check: the band lists must exist, and both lane and band must be
// positions in them.
GraphicsBandLineItem* centreLine(CommandBench& bench, int lane, int band)
{
    return (*bench.bandLinesList)[lane][band];
}

// Lanes side by side, each with bands whose centres are listed per lane, and
// every drag limit linked as band detection leaves them.
void lanesWithBands(CommandBench& bench, const QList<QList<int>>& centres, int up = 8, int down = 10)
{
    // Lanes come first because a band is added by lane index. With {{60, 120}, {80}} there are two
    // lanes, the first with two bands; up 8 and down 10 put the lines of the band at 60 on 52, 60
    // and 70.
    bench.addLanes(centres.size());
    for (int lane = 0; lane < centres.size(); ++lane)
        for (int y : centres.at(lane))
            bench.addBand(lane, y, up, down);
    // Linking comes last, since a line's drag limits are the heights of its neighbours and those
    // are complete only when the bands are all in.
    bench.linkAllLimits();
}

// A mark is kept twice, as a flag on the centre line and as a text item in the scene. Both are set
// here so that a test starts with the two in agreement. The caller has to pass the item that fits
// reference: rMarkItem with true, eMarkItem with false.
void markBand(CommandBench& bench, QGraphicsTextItem* mark, int lane, int band, bool reference)
{
    GraphicsBandLineItem* line = centreLine(bench, lane, band);
    (reference ? line->hasRMark : line->hasEMark) = true;
    placeMarkAbove(&bench.scene, mark, line, 16, true);
}

QList<QGraphicsItem*> asItems(const QList<GraphicsRectItem*>& lanes)
{
    QList<QGraphicsItem*> items;
    for (GraphicsRectItem* lane : lanes)
        items << lane;
    return items;
}

// Returns a typed empty list because a row's value must have exactly the type its column was
// declared with.
QStringList none()
{
    return QStringList();
}

// Accepts null lists and answers no names for them, which is the state of a bench without bands. A
// lane of -1 takes all lanes; a lane outside the lists also gives no names.
QStringList lineNames(const CommandBench& bench, const BandLineLists* lists, int lane = -1)
{
    QStringList names;
    for (int i = 0; lists && i < lists->size(); ++i) {
        if (lane == -1 || lane == i) {
            for (GraphicsBandLineItem* line : lists->at(i))
                names << bench.nameOf(line);
        }
    }
    return names;
}

// Goes by the lists as they stand at the moment of the call. Ask before a command empties or drops
// them, or the result is missing the very lines to look for.
QStringList allLineNames(const CommandBench& bench, int lane = -1)
{
    return lineNames(bench, bench.upperBandLinesList, lane) + lineNames(bench, bench.bandLinesList, lane)
        + lineNames(bench, bench.downBandLinesList, lane);
}

} // namespace

class TestUndoCommands : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void commandIdsNeverMerge();
    void zeroResizeFactorIsNotInverted();
    void bandOnEqualHeightKeepsListsAligned_data();
    void bandOnEqualHeightKeepsListsAligned();
    void equalMarkFollowsMarkedBandAndLeftEdge();
    void markLeavesSceneWithItsBand();
    void partialCountersAndBadPositionsAreSafe();
    void styleListsThatDoNotLineUpAreSafe();
    void emptySelectionStyleCommandsOnlySetText();
    void droppedAddDeletesOnlyItsOwnOutOfSceneItem();
    void clearedHistoryFreesWhatItHeld_data();
    void clearedHistoryFreesWhatItHeld();
    void markComesBackAsItStood_data();
    void markComesBackAsItStood();
    void unknownBandTypeIsFatal_data();
    void unknownBandTypeIsFatal();
};

// QUndoStack::push calls redo at once. In many rows act has already made the edit by then, so the
// command's first redo must not make it a second time: the doubled edit would not match the single
// one after an undo and a redo. The three signal columns differ for the same reason, because a
// push may have nothing left to announce while a later redo does.
void TestUndoCommands::roundTrip_data()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QString>("redoText");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<QStringList>("pushSignals");
    QTest::addColumn<QStringList>("undoSignals");
    QTest::addColumn<QStringList>("redoSignals");

    // ---------------------------------------------------------------- shapes
    QTest::newRow("ResizeShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1"); },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Handle 5 is the bottom-right corner, so the opposite corner stays put
                         // while 40 x 20 grows to 80 x 30. The undo text shows the reciprocal
                         // factors: 1 / 2 = 0.50 and 1 / 1.5 = 0.67.
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         rect->stretch(5, 2, 1.5, rect->oppositeHandlePos(5));
                         rect->commitGeometry();
                         return new ResizeShapeCommand(rect, 5, QPointF(2, 1.5));
                     }}
        << "Redo Resize     2.00,    1.50 ,handle:5" << "Undo Resize     0.50,    0.67 ,handle:5" << none()
        << none() << none();

    QTest::newRow("ControlShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addLanes(1); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* lane = static_cast<GraphicsRectItem*>(b.itemNamed("L0"));
                         // The point is already at its new place when the command is built, so the
                         // command is told both ends, new position first and old position second.
                         // The redo text shows the first and the undo text the second.
                         lane->moveControlPoint(9, QPointF(26, 20));
                         return new ControlShapeCommand(lane, 9, QPointF(26, 20), QPointF(20, 20));
                     }}
        << "Redo Control 26,20" << "Undo Control 20,20" << none() << none() << none();

    QTest::newRow("MoveShapeCommand selection")
        << RoundTrip{[](CommandBench& b) {
                         b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1")->setSelected(true);
                         b.addQuantifyRect(QRect(200, 100, 40, 20), Normal, 2, "N2")->setSelected(true);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         for (QGraphicsItem* item : b.scene.selectedItems())
                             item->moveBy(15, -5);
                         // The command gets no items, only the scene and the offset, so both
                         // rectangles have to be selected still when it is built. The undo text
                         // carries the negated offset.
                         return new MoveShapeCommand(&b.scene, QPointF(15, -5));
                     }}
        << "Redo Move 15,-5" << "Undo Move -15,5" << none() << none() << none();

    QTest::newRow("MoveShapeCommand band line")
        << RoundTrip{[](CommandBench& b) { lanesWithBands(b, {{60, 120}}); },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsBandLineItem* line = centreLine(b, 0, 0);
                         line->moveBy(0, 4);
                         // The drag handler's part: the neighbours' limits follow the line by the
                         // same 4. As this is done before the push, the push sends no limit
                         // signal, whereas the undo sends (0,-4) and a later redo (0,4).
                         b.shiftBandLimits(line, QPointF(0, 4));
                         return new MoveShapeCommand(line, {line}, QPointF(0, 4));
                     }}
        << "Redo Move 0,4" << "Undo Move 0,-4" << none() << QStringList{"sig_UpdateBandsLimit(B0.0.c,0,-4)"}
        << QStringList{"sig_UpdateBandsLimit(B0.0.c,0,4)"};

    QTest::newRow("AddShapeCommand quantify rectangle")
        << RoundTrip{[](CommandBench& b) {
                         auto* rect = b.adopt(new GraphicsQuantifyRectItem(QRect(300, 300, 40, 30), false), "N1");
                         // The new rectangle takes the counter's current value as its number. The
                         // counter itself is handed to the command, which has to put it back on
                         // undo along with the item.
                         rect->bandNumber = b.normalBandNo;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         b.scene.addItem(rect);
                         // The texts name the rectangle's centre: 300 + 40 / 2 = 320 and 300 + 30
                         // / 2 = 315.
                         rect->commitGeometry();
                         auto* command = new AddShapeCommand(rect, &b.scene);
                         command->bandNoCounter = &b.normalBandNo;
                         return command;
                     }}
        << "Redo Add Item at (320, 315)" << "Undo Add Item at (320, 315)" << none() << none() << none();

    QTest::newRow("AddShapeCommand lane with standard lanes")
        << RoundTrip{[](CommandBench& b) {
                         b.addLanes(2);
                         b.adopt(new GraphicsRectItem(QRect(200, 20, 30, 200), true), "L2");
                         b.standLaneNumberList = {0};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         QGraphicsItem* lane = b.itemNamed("L2");
                         b.scene.addItem(lane);
                         auto* command = new AddShapeCommand(lane, &b.scene);
                         // The standard lanes go from {0} to {0, 2}, because the new lane takes
                         // index 2. The command keeps both lists and announces the one that fits
                         // the direction: the new one on push and redo, the old one on undo.
                         command->setStandLaneLists(true, {0}, {0, 2});
                         return command;
                     }}
        << "Redo Add Item at (0, 0)" << "Undo Add Item at (0, 0)"
        << QStringList{"sig_UpdateStandLaneNumberList(0,2)"} << QStringList{"sig_UpdateStandLaneNumberList(0)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0,2)"};

    QTest::newRow("RemoveShapeCommand renumbers per type")
        << RoundTrip{[](CommandBench& b) {
                         // Numbers are counted per type, and each counter holds the next free one:
                         // 7, 4 and 2. By the rule that partialCountersAndBadPositionsAreSafe
                         // checks, losing N2 and N5 turns N3, N4 and N6 into 2, 3 and 4 and sets
                         // the normal counter to 5; S3 becomes 2 and the background numbers stay.
                         for (int n = 1; n <= 6; ++n)
                             b.addQuantifyRect(QRect(50 * n, 100, 40, 20), Normal, n, QString("N%1").arg(n));
                         for (int n = 1; n <= 3; ++n)
                             b.addQuantifyRect(QRect(50 * n, 200, 40, 20), Standard, n, QString("S%1").arg(n));
                         b.addQuantifyRect(QRect(50, 300, 40, 20), Background, 1, "K1");
                         b.normalBandNo = 7;
                         b.standardBandNo = 4;
                         b.backgroundBandNo = 2;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* command = new RemoveShapeCommand(
                             &b.scene, {b.itemNamed("N2"), b.itemNamed("S2"), b.itemNamed("N5")}, QString());
                         // The freed numbers are given per type, in the same order as the counters
                         // behind them: normal, standard, background.
                         command->setFreeNumbers({2, 5}, {2}, {}, &b.normalBandNo, &b.standardBandNo,
                                                 &b.backgroundBandNo);
                         return command;
                     }}
        << "Redo Delete 3" << "Undo Delete 3" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(-1,-1,-1)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    QTest::newRow("RemoveShapeCommand everything with line lists and marks")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60, 120}, {80}});
                         markBand(b, b.rMarkItem, 0, 1, true);
                         markBand(b, b.eMarkItem, 1, 0, false);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<QGraphicsItem*> items;
                         for (QGraphicsItem* item : b.scene.items())
                             items << item;
                         // Child items such as handles leave and return with their parent. Listing
                         // them as well would have them removed one by one and cut from it. What
                         // stays is 2 lanes, 3 bands of 3 lines each and 2 marks, the 13 of the
                         // text.
                         items.erase(std::remove_if(items.begin(), items.end(),
                                                    [](QGraphicsItem* item) { return item->parentItem(); }),
                                     items.end());
                         auto* command = new RemoveShapeCommand(&b.scene, items, QString());
                         // With the lists handed over, the push reports -1,-1,-1 because no list
                         // is current any more, and the undo names the stored lists 0, 1 and 2
                         // again.
                         command->setLineLists(b.upperBandLinesList, b.bandLinesList, b.downBandLinesList);
                         return command;
                     }}
        << "Redo Delete 13" << "Undo Delete 13" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(0,1,2)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    QTest::newRow("PasteShapeCommand")
        << RoundTrip{[](CommandBench& b) {
                         b.addQuantifyRect(QRect(50, 100, 40, 20), Normal, 1, "N1");
                         b.addQuantifyRect(QRect(100, 100, 40, 20), Standard, 1, "S1");
                         b.normalBandNo = 2;
                         b.standardBandNo = 2;
                         for (const QString& name : {QString("N1"), QString("S1")}) {
                             // The copies are made here and not in act, so that the bench knows
                             // them by name in both snapshots. The type is set on each copy
                             // explicitly, since the paste numbers the copies by it.
                             auto* copy = static_cast<GraphicsQuantifyRectItem*>(rectNamed(b, name)->clone());
                             copy->bandType = rectNamed(b, name)->bandType;
                             b.adopt(copy, "copy" + name);
                         }
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<GraphicsQuantifyRectItem*> copies;
                         for (const QString& name : {QString("copyN1"), QString("copyS1")}) {
                             GraphicsQuantifyRectItem* copy = rectNamed(b, name);
                             // Adding, moving and selecting come before the command is built, as
                             // after a real paste. The originals stay unselected, so the text
                             // counts two items.
                             b.scene.addItem(copy);
                             copy->moveBy(20, 20);
                             copy->setSelected(true);
                             copies << copy;
                         }
                         auto* command = new PasteShapeCommand(&b.scene);
                         command->setQuantifyRects(copies, &b.normalBandNo, &b.standardBandNo, &b.backgroundBandNo);
                         return command;
                     }}
        << "Redo Paste 2" << "Undo Paste 2" << none() << none() << none();

    QTest::newRow("GroupShapeCommand")
        << RoundTrip{[](CommandBench& b) {
                         for (GraphicsRectItem* lane : b.addLanes(3))
                             lane->setSelected(true);
                         // The group is made and named here so that snapshots and signals can call
                         // it G.
                         b.adopt(new GraphicsItemGroup(), "G");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* group = static_cast<GraphicsItemGroup*>(b.itemNamed("G"));
                         for (GraphicsRectItem* lane : b.lanesInOrder()) {
                             // Each lane is deselected before it joins, because Qt passes a
                             // grouped item's selection on to the group and the lane could no
                             // longer be deselected by itself.
                             lane->setSelected(false);
                             group->addToGroup(lane);
                         }
                         b.scene.addItem(group);
                         // The geometry is committed only once the lanes are inside and the group
                         // is in the scene. The 11 of the text is 3 lanes plus 8 handles, all of
                         // them children of the group.
                         group->commitGeometry();
                         // The tool has already recorded the group, so the push announces nothing;
                         // a later redo has to send sig_UpdateGroup itself.
                         b.laneGroup = group;
                         return new GroupShapeCommand(group, &b.scene, &b.isLanesGrouped);
                     }}
        << "Redo Group 11" << "Undo Group 11" << none() << none() << QStringList{"sig_UpdateGroup(G)"};

    QTest::newRow("UnGroupShapeCommand")
        << RoundTrip{[](CommandBench& b) {
                         b.laneGroup = b.groupLanes(b.addLanes(3));
                         b.laneGroup->setSelected(true);
                         // The command gets a pointer to this flag, so it must start out true for
                         // the undo to have a grouped state to return to. The group is announced
                         // on undo, when it comes back.
                         b.isLanesGrouped = true;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new UnGroupShapeCommand(b.laneGroup, &b.scene, &b.isLanesGrouped);
                     }}
        << "Redo UnGroup 11" << "Undo UnGroup 11" << none() << QStringList{"sig_UpdateGroup(G)"} << none();

    QTest::newRow("AddPointCommand")
        << RoundTrip{[](CommandBench& b) { b.addLanes(1); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* lane = static_cast<GraphicsRectItem*>(b.itemNamed("L0"));
                         lane->addContourPoint(QPointF(25, 120));
                         return new AddPointCommand(lane, QPointF(25, 120));
                     }}
        << "redo AddPointCommand" << "undo AddPointCommand" << none() << none() << none();

    QTest::newRow("SameCommand")
        << RoundTrip{[](CommandBench& b) { b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1"); },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         // Width and height are set and committed one after the other, while the
                         // command covers both as one step: 40 x 20 before, 60 x 30 after, with
                         // the old size given first.
                         rect->width = 60;
                         rect->commitGeometry();
                         rect->height = 30;
                         rect->commitGeometry();
                         return new SameCommand(rect, 40, 20, 60, 30);
                     }}
        << "Redo SameCommand" << "Undo SameCommand" << none() << none() << none();

    QTest::newRow("RemoveShapeCommand emptied text")
        << RoundTrip{[](CommandBench& b) { b.addText("abc", QPointF(50, 50), "T1")->setSelected(true); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* text = static_cast<QGraphicsTextItem*>(b.itemNamed("T1"));
                         // The item is empty by the time the command is built, so the old text has
                         // to come along separately. Without "abc" the undo would bring back an
                         // empty item and miss the first snapshot.
                         text->setPlainText(QString());
                         return new RemoveShapeCommand(&b.scene, b.scene.selectedItems(), "abc");
                     }}
        << "Redo Delete 1" << "Undo Delete 1" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(-1,-1,-1)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    // ---------------------------------------------------------------- text and style
    const auto annotations = [](CommandBench& b) {
        // One text starts at 10 degrees and the other at 0, so a command that restored a single
        // common angle would be caught. Texts and arrows are selected together, and each style
        // command has to pick out its own kind.
        b.addText("one", QPointF(50, 50), "T1")->setRotation(10);
        b.addText("two", QPointF(150, 50), "T2");
        b.addArrow(QPointF(20, 200), QPointF(120, 260), "A1");
        b.addArrow(QPointF(220, 200), QPointF(320, 260), "A2");
        for (QGraphicsItem* item : b.scene.items())
            item->setSelected(true);
    };
    QTest::newRow("TextChangeCommand")
        << RoundTrip{[](CommandBench& b) { b.addText("abc", QPointF(50, 50), "T1")->setSelected(true); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* text = static_cast<QGraphicsTextItem*>(b.itemNamed("T1"));
                         text->setPlainText("abcd");
                         // Only the old text is passed in; the new one, abcd, is already on the
                         // item and turns up in the redo text.
                         return new TextChangeCommand(text, "abc");
                     }}
        << "Redo TextChange abcd" << "Undo TextChange abc" << none() << none() << none();

    QTest::newRow("RotateTextCommand")
        << RoundTrip{annotations,
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<QGraphicsItem*> items;
                         QList<double> angles;
                         for (QGraphicsItem* item : b.scene.selectedItems()) {
                             if (item->type() != ItemTypeText)
                                 continue;
                             items << item;
                             // The angle is noted before the item is turned, and at the same
                             // position as the item in the other list. The two lists are matched
                             // by index: 10 goes to 40 and 0 goes to 30.
                             angles << item->rotation();
                             item->setRotation(item->rotation() + 30);
                         }
                         return new RotateTextCommand(&b.scene, items, angles);
                     }}
        << "Redo RotateTextCommand." << "Undo RotateTextCommand." << none() << none() << none();

    QTest::newRow("FontCommand")
        << RoundTrip{annotations,
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<QFont> fonts;
                         for (QGraphicsItem* item : b.scene.selectedItems()) {
                             if (auto* text = dynamic_cast<GraphicsTextItem*>(item)) {
                                 // The command is handed fonts but no items, so the old values
                                 // must follow the order of the texts in the selection. Each is
                                 // read before setFont replaces it.
                                 fonts << text->font();
                                 QFont font = text->font();
                                 font.setPixelSize(40);
                                 text->setFont(font);
                             }
                         }
                         return new FontCommand(&b.scene, fonts);
                     }}
        << "Redo font change" << "Undo font change" << none() << none() << none();

    // Builds one row for texts and one for arrows from the same selection. The selection holds
    // both kinds, so the old colours are gathered for the wanted type only; a stray colour of the
    // other kind would shift the values behind it.
    const auto colourRow = [annotations](int itemType) {
        return RoundTrip{annotations, [itemType](CommandBench& b) -> QUndoCommand* {
                             QList<QColor> colours;
                             for (QGraphicsItem* item : b.scene.selectedItems()) {
                                 if (item->type() != itemType)
                                     continue;
                                 if (auto* text = dynamic_cast<GraphicsTextItem*>(item)) {
                                     colours << text->defaultTextColor();
                                     text->setDefaultTextColor(Qt::blue);
                                 } else if (auto* arrow = dynamic_cast<GraphicsArrowLineItem*>(item)) {
                                     // An arrow has its colour in its pen, while a text has it as
                                     // the default text colour, so the two are read and changed in
                                     // different ways.
                                     colours << arrow->arrowPen.color();
                                     arrow->arrowPen.setColor(Qt::green);
                                 }
                             }
                             return new ColorCommand(&b.scene, colours, itemType);
                         }};
    };
    QTest::newRow("ColorCommand texts") << colourRow(ItemTypeText) << "Redo Color change" << "Undo Color change"
                                        << none() << none() << none();
    QTest::newRow("ColorCommand arrows") << colourRow(ItemTypeArrow) << "Redo Color change" << "Undo Color change"
                                         << none() << none() << none();

    QTest::newRow("ArrowlineWidthCommand")
        << RoundTrip{annotations,
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<QPen> pens;
                         for (QGraphicsItem* item : b.scene.selectedItems()) {
                             if (auto* arrow = dynamic_cast<GraphicsArrowLineItem*>(item)) {
                                 // The whole pen is kept, not just its width, so the undo also
                                 // gives back the colour and style it had.
                                 pens << arrow->arrowPen;
                                 arrow->arrowPen.setWidth(6);
                             }
                         }
                         return new ArrowlineWidthCommand(&b.scene, pens);
                     }}
        << "Redo arrowlineWidth change" << "Undo arrowlineWidth change" << none() << none() << none();

    // ---------------------------------------------------------------- lanes
    QTest::newRow("AddLanesCommand")
        << RoundTrip{[](CommandBench& b) {
                         // A standard lane chosen for an earlier layout means nothing once new
                         // lanes are placed: the push announces an empty list, and the undo
                         // announces {1} again.
                         b.standLaneNumberList = {1};
                         b.adopt(new GraphicsItemGroup(), "G");
                         for (int i = 0; i < 3; ++i)
                             b.adopt(new GraphicsRectItem(QRect(20 + 50 * i, 20, 30, 200), true), QString("L%1").arg(i));
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* group = static_cast<GraphicsItemGroup*>(b.itemNamed("G"));
                         for (int i = 0; i < 3; ++i)
                             group->addToGroup(b.itemNamed(QString("L%1").arg(i)));
                         // The group is filled before it enters the scene, so its lanes come in
                         // with it. A later redo announces the group first and then the empty
                         // standard list. The 3 in the text is the number of lanes.
                         b.scene.addItem(group);
                         group->commitGeometry();
                         b.laneGroup = group;
                         return new AddLanesCommand(&b.scene, group, &b.isLanesGrouped, b.standLaneNumberList);
                     }}
        << "Redo AddLanes 3" << "Undo AddLanes 3" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList(1)"}
        << QStringList{"sig_UpdateGroup(G)", "sig_UpdateStandLaneNumberList()"};

    QTest::newRow("RemoveLanesCommand grouped")
        << RoundTrip{[](CommandBench& b) {
                         b.laneGroup = b.groupLanes(b.addLanes(3));
                         b.isLanesGrouped = true;
                         b.standLaneNumberList = {0, 2};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The handler has taken the group out before the command exists, so the
                         // command starts with a group outside the scene. On undo the group is
                         // announced before the standard lanes {0, 2}.
                         b.scene.removeItem(b.laneGroup);
                         return new RemoveLanesCommand(&b.scene, b.laneGroup, &b.isLanesGrouped,
                                                       b.standLaneNumberList);
                     }}
        << "Redo RemoveLanes 11" << "Undo RemoveLanes 11" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateGroup(G)", "sig_UpdateStandLaneNumberList(0,2)"}
        << QStringList{"sig_UpdateStandLaneNumberList()"};

    QTest::newRow("RemoveLanesCommand ungrouped")
        << RoundTrip{[](CommandBench& b) {
                         b.addLanes(3);
                         b.adopt(new GraphicsItemGroup(), "T");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Loose lanes are gathered in a temporary group so that one removeItem
                         // takes them all out. When the command is built the carrier holds 3 lanes
                         // and 8 handles, hence 11 in the first text. The undo puts the lanes back
                         // at top level, so from then on the texts count 8.
                         auto* carrier = static_cast<GraphicsItemGroup*>(b.itemNamed("T"));
                         b.scene.addItem(carrier);
                         for (GraphicsRectItem* lane : b.lanesInOrder())
                             carrier->addToGroup(lane);
                         b.scene.removeItem(carrier);
                         return new RemoveLanesCommand(&b.scene, carrier, &b.isLanesGrouped, b.standLaneNumberList);
                     },
                     // The lanes came back top-level: only the handles stay in the carrier.
                     "Redo RemoveLanes 8"}
        << "Redo RemoveLanes 11" << "Undo RemoveLanes 8" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList()"} << QStringList{"sig_UpdateStandLaneNumberList()"};

    QTest::newRow("RemovePartLanesCommand")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60}, {70, 130}, {80}, {90, 150}, {100}});
                         // One mark sits on a lane that goes and the other on a lane that stays,
                         // so the command has to take off R and leave E where it is.
                         markBand(b, b.rMarkItem, 3, 1, true);
                         markBand(b, b.eMarkItem, 0, 0, false);
                         b.standLaneNumberList = {1, 4};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
                         // Lanes 1 and 3 go, given both as indices and as items. Of the standard
                         // lanes {1, 4}, lane 1 disappears and lane 4 moves down by the two lanes
                         // in front of it, to 2.
                         return new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                           b.bandLinesList, b.downBandLinesList, {1, 3},
                                                           {lanes.at(1), lanes.at(3)}, true, {1, 4}, {2});
                     }}
        << "Redo RemovePartLanes" << "Undo RemovePartLanes" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(1,4)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    QTest::newRow("ResizeLaneCommand resize")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60}, {70, 130}, {80}});
                         markBand(b, b.rMarkItem, 1, 0, true);
                         b.standLaneNumberList = {2};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The lane keeps index 1 and does not move, so what changes is its bands
                         // and the R mark on one of them: a resized lane loses them. The standard
                         // lane list {2} is the same before and after but is still announced at
                         // each step.
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, {1}, {1}, {2}, {2},
                                                      b.lanesInOrder().at(1), QPointF());
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(2)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    QTest::newRow("ResizeLaneCommand move past two lanes")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60}, {70}, {80, 140}, {90}});
                         markBand(b, b.eMarkItem, 0, 0, false);
                         b.standLaneNumberList = {0};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsRectItem* lane = b.lanesInOrder().at(0);
                         // The lane is moved before the command is built. With lanes 50 apart, 20
                         // + 130 = 150 falls between lane 2 at 120 and lane 3 at 170, so the lane
                         // goes from index 0 to index 2. Its bands, the E mark and the standard
                         // lane entry have to go with it.
                         lane->moveBy(130, 0);
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, {0}, {2}, {0}, {2}, lane,
                                                      QPointF(130, 0));
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    QTest::newRow("ResizeLaneCommand selection without band lists")
        << RoundTrip{[](CommandBench& b) {
                         // Selects L0 and L2 but not L1, so a command that moved all lanes would
                         // be noticed. data(0) holds the name.
                         for (GraphicsRectItem* lane : b.addLanes(3))
                             lane->setSelected(lane->data(0) != "L1");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         for (QGraphicsItem* item : b.scene.selectedItems())
                             item->moveBy(0, 12);
                         // Here there are no band lists and no single lane, so the selection alone
                         // says what the offset (0, 12) applies to. The null lists must be
                         // tolerated in both directions.
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, nullptr, nullptr, nullptr,
                                                      {0, 1}, {0, 2}, {}, {}, nullptr, QPointF(0, 12));
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList()"} << QStringList{"sig_UpdateStandLaneNumberList()"};

    // No item changes in this row. It passes the check that the push altered something only
    // because the snapshot covers the standard lane list too.
    QTest::newRow("MWSelectCommand")
        << RoundTrip{[](CommandBench& b) { b.standLaneNumberList = {0}; },
                     [](CommandBench&) -> QUndoCommand* { return new MWSelectCommand({0}, {0, 3}); }}
        << "Redo MWSelectCommand" << "Undo MWSelectCommand" << QStringList{"sig_UpdateStandLaneNumberList(0,3)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0)"} << QStringList{"sig_UpdateStandLaneNumberList(0,3)"};

    // ---------------------------------------------------------------- bands
    QTest::newRow("AddBandsCommand")
        << RoundTrip{[](CommandBench& b) {
                         b.addLanes(2);
                         // Detection has filled the stored lists but the lines are not yet taken
                         // up by the bench. The push makes lists 0, 1 and 2 current, for upper,
                         // centre and lower lines, and the undo goes back to -1, no list.
                         b.detectBands({{60, 120}, {80}});
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2));
                     }}
        << "Redo AddBands" << "Undo AddBands" << QStringList{"sig_UpdateLineList(0,1,2)"}
        << QStringList{"sig_UpdateLineList(-1,-1,-1)"} << QStringList{"sig_UpdateLineList(0,1,2)"};

    QTest::newRow("RemoveBandsCommand with both marks")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60, 120}, {80}});
                         // The marks are in different lanes, so the undo has to return each to its
                         // own band and not just to a first one.
                         markBand(b, b.rMarkItem, 0, 1, true);
                         markBand(b, b.eMarkItem, 1, 0, false);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                       b.bandLinesList, b.downBandLinesList);
                     }}
        << "Redo RemoveBands" << "Undo RemoveBands" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(0,1,2)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    const auto addBandRow = [](int centreY) {
        return RoundTrip{[centreY](CommandBench& b) {
                             lanesWithBands(b, {{60, 140}, {90}});
                             // The returned lines are not needed here: the bench has them under
                             // the names newu, newc and newd, and act looks them up by those.
                             for (GraphicsBandLineItem* line : b.makeBandLines(0, centreY, 8, 8, "new"))
                                 Q_UNUSED(line);
                         },
                         [](CommandBench& b) -> QUndoCommand* {
                             // The lane's top and bottom are passed along because a band at either
                             // end has no neighbour on that side, and its outer line is then held
                             // by the lane itself.
                             return new AddBandCommand(
                                 &b.scene, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList,
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newu")),
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newc")),
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newd")), 0, b.laneTop(0),
                                 b.laneBottom(0));
                         }};
    };
    QTest::newRow("AddBandCommand between two") << addBandRow(100) << "Redo AddBand" << "Undo AddBand" << none()
                                                << none() << none();
    // Centre 35 lies above the band at 60, so the new band goes to index 0 and the lane's top
    // bounds it from above.
    QTest::newRow("AddBandCommand above all") << addBandRow(35) << "Redo AddBand" << "Undo AddBand" << none()
                                              << none() << none();
    QTest::newRow("AddBandCommand below all") << addBandRow(190) << "Redo AddBand" << "Undo AddBand" << none()
                                              << none() << none();

    // Bands at 50, 100 and 150 with R on the middle one and E on the last. Depending on the band
    // taken out, the marks must stay, or one of them must leave the scene and come back on undo.
    const auto removeBandRow = [](int band) {
        return RoundTrip{[](CommandBench& b) {
                             lanesWithBands(b, {{50, 100, 150}, {90}});
                             markBand(b, b.rMarkItem, 0, 1, true);
                             markBand(b, b.eMarkItem, 0, 2, false);
                         },
                         [band](CommandBench& b) -> QUndoCommand* {
                             return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                          b.bandLinesList, b.downBandLinesList, 0, band, b.laneTop(0),
                                                          b.laneBottom(0));
                         }};
    };
    // Neither mark is on this band, but the lines that carry them slide from indices 1 and 2 to 0
    // and 1. The marks have to stay with their lines, not with the old indices.
    QTest::newRow("RemoveBandCommand first") << removeBandRow(0) << "Redo RemoveBand" << "Undo RemoveBand" << none()
                                             << none() << none();
    QTest::newRow("RemoveBandCommand middle with R") << removeBandRow(1) << "Redo RemoveBand" << "Undo RemoveBand"
                                                     << none() << none() << none();
    QTest::newRow("RemoveBandCommand last with E") << removeBandRow(2) << "Redo RemoveBand" << "Undo RemoveBand"
                                                   << none() << none() << none();
    // Taking the only band of lane 1 leaves no neighbours to link to each other, while lane 0 must
    // stay as it is.
    QTest::newRow("RemoveBandCommand only band")
        << RoundTrip{[](CommandBench& b) { lanesWithBands(b, {{50, 100}, {90}}); },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, 1, 0, b.laneTop(1),
                                                      b.laneBottom(1));
                     }}
        << "Redo RemoveBand" << "Undo RemoveBand" << none() << none() << none();

    // ---------------------------------------------------------------- marks and properties
    const auto rMarkRow = [](int oldLane, int oldBand, int newLane, int newBand) {
        // An old lane of -1 stands for no mark yet, so nothing is placed then and the undo must
        // leave the scene without one.
        return RoundTrip{[=](CommandBench& b) {
                             lanesWithBands(b, {{60, 120}, {80}});
                             if (oldLane != -1) {
                                 centreLine(b, oldLane, oldBand)->hasRMark = true;
                                 placeMarkAbove(&b.scene, b.rMarkItem, centreLine(b, oldLane, oldBand), 16, true);
                             }
                         },
                         [=](CommandBench& b) -> QUndoCommand* {
                             return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, oldLane,
                                                               oldBand, newLane, newBand);
                         }};
    };
    // Both directions read "Redo": the analysis relies on that text.
    QTest::newRow("UpdateBandRMarkCommand first mark") << rMarkRow(-1, -1, 0, 1) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();
    QTest::newRow("UpdateBandRMarkCommand move") << rMarkRow(0, 1, 1, 0) << "Redo UpdateBandRMark"
                                                 << "Redo UpdateBandRMark" << none() << none() << none();
    // Old and new position are the same, which means the marked band was clicked again and the
    // mark comes off.
    QTest::newRow("UpdateBandRMarkCommand toggle off") << rMarkRow(0, 0, 0, 0) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();
    // A new position of -1, -1 takes the mark off without giving it to another band.
    QTest::newRow("UpdateBandRMarkCommand to no band") << rMarkRow(0, 0, -1, -1) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();

    QTest::newRow("UpdateBandEMarkCommand")
        << RoundTrip{[](CommandBench& b) {
                         // The bands start 6 up and 6 down, different from the 10 and 12 of the
                         // new mark, so that each limit has a distance to travel.
                         lanesWithBands(b, {{60, 120}, {80}}, 6, 6);
                         markBand(b, b.eMarkItem, 1, 0, false);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The arguments after the lists are the new distances 10 and 12, then the
                         // old position, lane 1 band 0, and the new one, lane 0 band 1.
                         auto* command = new UpdateBandEMarkCommand(&b.scene, b.eMarkItem, b.upperBandLinesList,
                                                                    b.bandLinesList, b.downBandLinesList, 10, 12, 1,
                                                                    0, 0, 1);
                         // Connected before updateNeighbourLimits, whose signals would otherwise
                         // reach nobody and leave the limits behind. They come before the push, so
                         // the push column is empty. On undo the upper lines move back by 10 - 6 =
                         // 4 and the lower ones by 6 - 12 = -6; a later redo turns the signs
                         // round.
                         b.connectCommand(command);
                         command->updateNeighbourLimits();
                         return command;
                     }}
        << "Redo UpdateBandEMark" << "Undo UpdateBandEMark" << none()
        << QStringList{"sig_UpdateBandsLimit(B0.0.u,0,4)", "sig_UpdateBandsLimit(B0.0.d,0,-6)",
                       "sig_UpdateBandsLimit(B0.1.u,0,4)", "sig_UpdateBandsLimit(B0.1.d,0,-6)",
                       "sig_UpdateBandsLimit(B1.0.u,0,4)", "sig_UpdateBandsLimit(B1.0.d,0,-6)"}
        << QStringList{"sig_UpdateBandsLimit(B0.0.u,0,-4)", "sig_UpdateBandsLimit(B0.0.d,0,6)",
                       "sig_UpdateBandsLimit(B0.1.u,0,-4)", "sig_UpdateBandsLimit(B0.1.d,0,6)",
                       "sig_UpdateBandsLimit(B1.0.u,0,-4)", "sig_UpdateBandsLimit(B1.0.d,0,6)"};

    QTest::newRow("EditBandPropertityCommand type change")
        << RoundTrip{[](CommandBench& b) {
                         for (int n = 1; n <= 3; ++n)
                             b.addQuantifyRect(QRect(50 * n, 100, 40, 20), Standard, n, QString("S%1").arg(n));
                         b.addQuantifyRect(QRect(50, 200, 40, 20), Background, 1, "K1");
                         b.standardBandNo = 4;
                         b.backgroundBandNo = 2;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The arguments run through the old state first, number 2, Standard, 0.0,
                         // no text, no reference, and then the new one. The change of type touches
                         // two number sequences at once, leaving S1 and S3 behind and joining K1,
                         // so both counters have to come back on undo.
                         return new EditBandPropertityCommand(&b.scene, rectNamed(b, "S2"), 2, Standard, 0.0,
                                                              QString(), false, Background, 1.5, "bg", false,
                                                              &b.normalBandNo, &b.standardBandNo, &b.backgroundBandNo);
                     }}
        << "Redo EditBandPropertityCommand" << "Undo EditBandPropertityCommand" << none() << none() << none();

    QTest::newRow("EditBandPropertityCommand reference")
        << RoundTrip{[](CommandBench& b) {
                         // N1 is the reference at the start and N2 is made the reference. The undo
                         // has to leave N1 as the reference again, and not just clear the flag on
                         // N2.
                         b.addQuantifyRect(QRect(50, 100, 40, 20), Normal, 1, "N1")->isReference = true;
                         b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 2, "N2");
                         b.normalBandNo = 3;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new EditBandPropertityCommand(&b.scene, rectNamed(b, "N2"), 2, Normal, 0.0, QString(),
                                                              false, Normal, 4.0, "ref", true, &b.normalBandNo,
                                                              &b.standardBandNo, &b.backgroundBandNo);
                     }}
        << "Redo EditBandPropertityCommand" << "Undo EditBandPropertityCommand" << none() << none() << none();

    // ---------------------------------------------------------------- picture
    QTest::newRow("RotateShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         b.picture->setRotation(45);
                         // Only the old angle, 0, is passed; the new one is already on the
                         // picture. Both texts show 45, while the signal tells the direction: 45
                         // on push and redo, 0 on undo.
                         return new RotateShapeCommand(b.picture, b.backdrop, 0);
                     }}
        << "Redo Rotate 45" << "Undo Rotate 45" << QStringList{"sig_UpdateAngle(45)"}
        << QStringList{"sig_UpdateAngle(0)"} << QStringList{"sig_UpdateAngle(45)"};

    QTest::newRow("FlipShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Keeps the old pixels: QPixmap shares its data until one side changes,
                         // so setting a new pixmap on the item leaves this copy as it was.
                         const QPixmap old = b.picture->pixmap();
                         b.picture->setPixmap(QPixmap::fromImage(old.toImage().mirrored(true, false)));
                         return new FlipShapeCommand(b.picture, old, 0);
                     }}
        << "Redo flip." << "Undo flip." << QStringList{"sig_UpdateAngle(0,1)"} << QStringList{"sig_UpdateAngle(0,0)"}
        << QStringList{"sig_UpdateAngle(0,1)"};

    QTest::newRow("PixmapChangeCommond crop")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         // Read before the crop, because the next lines move the origin to the
                         // centre of the smaller picture, 120 / 2 = 60 and 60 / 2 = 30.
                         const QPoint oldOrigin = b.picture->transformOriginPoint().toPoint();
                         b.picture->setPixmap(old.copy(10, 10, 120, 60));
                         b.picture->setTransformOriginPoint(60, 30);
                         b.scene.setSceneRect(0, 0, 120, 60);
                         b.backdrop->setRect(0, 0, 120, 60);
                         // Built after pixmap, origin, scene rectangle and backdrop have taken
                         // their new values, so the command finds the new state in place and needs
                         // only the old pixmap, angle and origin as arguments.
                         return new PixmapChangeCommond(b.picture, b.backdrop, old, 0, oldOrigin);
                     }}
        << "Redo pixmap change" << "Undo pixmap change" << QStringList{"sig_UpdateAngle(0,1)"}
        << QStringList{"sig_UpdateAngle(0,0)"} << QStringList{"sig_UpdateAngle(0,1)"};

    // The restored origin is the exact centre of the restored scene rectangle,
    // so a rotated picture comes back where it was.
    QTest::newRow("PixmapChangeCommond baked rotation")
        << RoundTrip{[](CommandBench& b) {
                         b.addPicture(200, 100);
                         b.picture->setRotation(30);
                         b.angle = 30;
                         // The rectangle is larger than the picture because it has to hold it
                         // turned by 30 degrees. Its centre is still the picture's: -12 + 224 / 2
                         // = 100 and -43 + 186 / 2 = 50.
                         b.scene.setSceneRect(-12, -43, 224, 186);
                         b.backdrop->setRect(-12, -43, 224, 186);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         QPixmap baked(224, 186);
                         baked.fill(Qt::darkGray);
                         // The rotation is now part of the pixels, so the item's own angle goes to
                         // 0; keeping it would turn the picture twice. The old angle, 30, goes to
                         // the command, and the undo announces it.
                         b.picture->setRotation(0);
                         b.picture->setPixmap(baked);
                         b.picture->setTransformOriginPoint(100, 50); // the scene rectangle's centre
                         return new PixmapChangeCommond(b.picture, b.backdrop, old, 30, QPoint(100, 50));
                     }}
        << "Redo pixmap change" << "Undo pixmap change" << QStringList{"sig_UpdateAngle(0,1)"}
        << QStringList{"sig_UpdateAngle(30,0)"} << QStringList{"sig_UpdateAngle(0,1)"};

    QTest::newRow("AdjustCommand")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         QPixmap brighter(old.size());
                         brighter.fill(Qt::white);
                         b.picture->setPixmap(brighter);
                         return new AdjustCommand(b.picture, old);
                     }}
        << "Redo adjust" << "Undo adjust" << QStringList{"sig_UpdateBkBrush()"} << QStringList{"sig_UpdateBkBrush()"}
        << QStringList{"sig_UpdateBkBrush()"};
}

// Runs one row: arrange, snapshot, act, push, snapshot, then undo and redo twice. The command
// belongs to the stack after the push, and the pointer stays usable because the stack is not
// cleared here.
void TestUndoCommands::roundTrip()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QString, redoText);
    QFETCH(QString, undoText);
    QFETCH(QStringList, pushSignals);
    QFETCH(QStringList, undoSignals);
    QFETCH(QStringList, redoSignals);

    CommandBench bench;
    trip.arrange(bench);
    const QStringList before = sceneSnapshot(bench);
    // Band lines held between their neighbours stay so after every step.
    const bool linked = bench.bandLinesList && bench.unlinkedLimits().isEmpty();
    // The bands were judged before this call, since act may shift lines. Rows without bands, or
    // with limits that were never linked, are left out of that check.
    QUndoCommand* command = trip.act(bench);
    bench.takeSignals(); // what the tool or handler did before the push
    bench.push(command);
    const QStringList pushed = sceneSnapshot(bench);
    // Guards the row itself: if the edit changed nothing that a snapshot records, the comparisons
    // below would pass without proving anything.
    QVERIFY(pushed != before);
    QCOMPARE(bench.stack.count(), 1);
    QCOMPARE(command->text(), redoText);
    QCOMPARE(bench.takeSignals(), pushSignals);
    if (linked)
        QCOMPARE(bench.unlinkedLimits(), QStringList());

    // Two cycles, because a command often treats its first redo, the one from the push,
    // differently from later ones. The second round catches state that an undo or a redo has used
    // up or left altered.
    for (int cycle = 0; cycle < 2; ++cycle) {
        bench.stack.undo();
        QCOMPARE(sceneSnapshot(bench), before);
        QCOMPARE(command->text(), undoText);
        QCOMPARE(bench.takeSignals(), undoSignals);
        bench.stack.redo();
        // A redo must give exactly what the push gave, though this time the command does the whole
        // edit without act.
        QCOMPARE(sceneSnapshot(bench), pushed);
        if (linked)
            QCOMPARE(bench.unlinkedLimits(), QStringList());
        QCOMPARE(command->text(), trip.laterRedoText.isEmpty() ? redoText : trip.laterRedoText);
        QCOMPARE(bench.takeSignals(), redoSignals);
        // Still one entry: undo and redo may not push further commands of their own.
        QCOMPARE(bench.stack.count(), 1);
    }
}

void TestUndoCommands::commandIdsNeverMerge()
{
    CommandBench bench;
    GraphicsQuantifyRectItem* rect = bench.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1");
    GraphicsRectItem* lane = bench.addLanes(1).first();
    // QUndoStack asks two commands to merge only if their ids are equal and not -1. This pair and
    // the two control commands have equal ids, so they would melt into one entry each if mergeWith
    // agreed to it.
    auto* first = new ResizeShapeCommand(rect, 5, QPointF(1.5, 1));
    auto* second = new ResizeShapeCommand(rect, 5, QPointF(1.5, 1));
    auto* control = new ControlShapeCommand(lane, 9, QPointF(22, 20), QPointF(20, 20));
    auto* again = new ControlShapeCommand(lane, 9, QPointF(24, 20), QPointF(22, 20));
    QCOMPARE(first->id(), 1234);
    QCOMPARE(control->id(), 1235);
    QCOMPARE(MWSelectCommand({}, {}).id(), -1);
    for (QUndoCommand* command : {static_cast<QUndoCommand*>(first), static_cast<QUndoCommand*>(second),
                                  static_cast<QUndoCommand*>(control), static_cast<QUndoCommand*>(again)})
        bench.push(command);
    // Four pushes leave four steps, so each resize and each drag can be undone by itself.
    QCOMPARE(bench.stack.count(), 4);
}

void TestUndoCommands::zeroResizeFactorIsNotInverted()
{
    CommandBench bench;
    GraphicsQuantifyRectItem* rect = bench.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1");
    // Handle 4 is the right edge, so a factor of 0 squeezes the width to nothing and leaves the
    // height alone.
    rect->stretch(4, 0, 1, rect->oppositeHandlePos(4));
    rect->commitGeometry();
    bench.push(new ResizeShapeCommand(rect, 4, QPointF(0, 1)));
    bench.stack.undo();
    // The reciprocal of 0 would be infinite, so the undo uses 1.00 in its place. The old width
    // cannot be won back from a factor of 0; what counts is that position and size stay finite
    // numbers.
    QCOMPARE(bench.stack.command(0)->text(), QString("Undo Resize     1.00,    1.00 ,handle:4"));
    const QRectF bounds = rect->sceneBoundingRect();
    QVERIFY(std::isfinite(bounds.x()) && std::isfinite(bounds.width()));
    QVERIFY(std::isfinite(rect->pos().x()) && std::isfinite(rect->width));
    bench.stack.redo();
    QVERIFY(std::isfinite(rect->sceneBoundingRect().width()));
}

void TestUndoCommands::bandOnEqualHeightKeepsListsAligned_data()
{
    QTest::addColumn<QList<int>>("centres");
    QTest::addColumn<int>("newCentre");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("one band at the same height") << QList<int>{100} << 100 << 1;
    // The new band lands behind the existing 100 at index 1 and in front of 150, so at index 2.
    QTest::newRow("same as the middle of three") << QList<int>{50, 100, 150} << 100 << 2;
    QTest::newRow("same as the last of two") << QList<int>{50, 100} << 100 << 2;
    QTest::newRow("same as the first of two") << QList<int>{50, 100} << 50 << 1;
}

// A band at the height of an existing one goes after it, in all three lists.
void TestUndoCommands::bandOnEqualHeightKeepsListsAligned()
{
    QFETCH(QList<int>, centres);
    QFETCH(int, newCentre);
    QFETCH(int, expectedIndex);
    CommandBench bench;
    lanesWithBands(bench, {centres});
    // The lines come back as upper, centre, lower, and are used by position below.
    const QList<GraphicsBandLineItem*> lines = bench.makeBandLines(0, newCentre, 6, 6, "new");
    const QStringList before = sceneSnapshot(bench);
    bench.push(new AddBandCommand(&bench.scene, bench.upperBandLinesList, bench.bandLinesList,
                                  bench.downBandLinesList, lines.at(0), lines.at(1), lines.at(2), 0,
                                  bench.laneTop(0), bench.laneBottom(0)));
    const auto& upper = bench.upperBandLinesList->at(0);
    const auto& centre = bench.bandLinesList->at(0);
    const auto& lower = bench.downBandLinesList->at(0);
    QCOMPARE(centre.size(), centres.size() + 1);
    QCOMPARE(upper.size(), centre.size());
    QCOMPARE(lower.size(), centre.size());
    // The three lists are parallel: index k has to mean the same band in each. If upper, centre
    // and lower lines were placed by their own heights, they could end up at different indices,
    // because the new band is narrower than the existing one.
    QCOMPARE(upper.indexOf(lines.at(0)), expectedIndex);
    QCOMPARE(centre.indexOf(lines.at(1)), expectedIndex);
    QCOMPARE(lower.indexOf(lines.at(2)), expectedIndex);
    // Checks the chain of limits from top to bottom: each line is held by the line before and
    // after it, across band borders too. The order in the lists decides, not the height: with two
    // bands at 100, the first ends at 110 and the second starts at 94, and they still limit each
    // other.
    for (int k = 0; k < centre.size(); ++k) {
        QCOMPARE(upper[k]->lowerLimit, centre[k]->bandY);
        QCOMPARE(centre[k]->upperLimit, upper[k]->bandY);
        QCOMPARE(centre[k]->lowerLimit, lower[k]->bandY);
        QCOMPARE(lower[k]->upperLimit, centre[k]->bandY);
        if (k + 1 < centre.size()) {
            QCOMPARE(lower[k]->lowerLimit, upper[k + 1]->bandY);
            QCOMPARE(upper[k + 1]->upperLimit, lower[k]->bandY);
        }
    }
    bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
}

// The marked band is 10 high above and 12 below its centre: every band takes
// those distances within its drag limits, and on a slanted lane the limit
// lines slide along the lane's left edge.
void TestUndoCommands::equalMarkFollowsMarkedBandAndLeftEdge()
{
    CommandBench bench;
    bench.addLanes(2);
    GraphicsRectItem* slanted = bench.lanesInOrder().at(1);
    // Lane 1 has its left edge at x = 70, so its bottom-left corner goes from 70 to 90 and the
    // edge leans. This happens before the bands are added, so that their lines fit the slanted
    // shape.
    slanted->moveControlPoint(11, QPointF(90, 219)); // bottom-left 20 to the right
    slanted->commitGeometry();
    for (int lane = 0; lane < 2; ++lane) {
        bench.addBand(lane, 60, 4, 5);
        bench.addBand(lane, 120, 4, 5);
    }
    // Gives this one band the distances 10 and 12 that the mark will spread; the four others start
    // with 4 and 5.
    bench.addBand(0, 200, 10, 12);
    bench.linkAllLimits();
    // The lower limit of lane 0's last band stops its line.
    (*bench.downBandLinesList)[0][2]->lowerLimit = 205;

    // The old position is -1, -1 as there was no mark before. The new one is lane 0, band 2, the
    // band at 200.
    auto* command = new UpdateBandEMarkCommand(&bench.scene, bench.eMarkItem, bench.upperBandLinesList,
                                               bench.bandLinesList, bench.downBandLinesList, 10, 12, -1, -1, 0, 2);
    bench.connectCommand(command);
    command->updateNeighbourLimits();
    bench.push(command);

    QVERIFY(centreLine(bench, 0, 2)->hasEMark);
    QCOMPARE(bench.eMarkItem->scene(), &bench.scene);
    // Maps the left end of the line to the scene, because the points are in the item's own
    // coordinates and say nothing about how far the item has been moved.
    const auto sceneY = [](GraphicsBandLineItem* line) { return line->mapToScene(line->points.first()).y(); };
    for (int lane = 0; lane < 2; ++lane) {
        for (int band = 0; band < 2; ++band) {
            const double centreY = centreLine(bench, lane, band)->bandY;
            GraphicsBandLineItem* upper = (*bench.upperBandLinesList)[lane][band];
            GraphicsBandLineItem* lower = (*bench.downBandLinesList)[lane][band];
            // The band at 60 ends up with lines at 50 and 72, the one at 120 with lines at 110 and
            // 132.
            QCOMPARE(sceneY(upper), centreY - 10);
            QCOMPARE(sceneY(lower), centreY + 12);
            QCOMPARE(upper->bandY, centreY - 10);
        }
    }
    // 200 + 12 = 212 would pass the limit of 205 set above, so the line stops at the limit.
    QCOMPARE(sceneY((*bench.downBandLinesList)[0][2]), 205.0);

    // On the slanted lane the left end stays on the lane's left edge.
    GraphicsBandLineItem* upper = (*bench.upperBandLinesList)[1][0];
    const QPointF leftEnd = upper->mapToScene(upper->points.first());
    // The left edge runs from (70, 20) to (90, 219), 20 across for 199 down. The upper line of the
    // band at 60 lies at y = 50, so its left end belongs at 70 + 20 * 30 / 199, about 73.02.
    const double expectedX = 70 + 20.0 * (leftEnd.y() - 20) / 199.0;
    QVERIFY2(qAbs(leftEnd.x() - expectedX) < 1e-6, qPrintable(QString::number(leftEnd.x())));
}

// A mark whose band is gone, or moved to no band, must not stay on screen.
void TestUndoCommands::markLeavesSceneWithItsBand()
{
    CommandBench bench;
    lanesWithBands(bench, {{60, 120}});
    markBand(bench, bench.rMarkItem, 0, 0, true);
    bench.push(new UpdateBandRMarkCommand(&bench.scene, bench.rMarkItem, bench.bandLinesList, 0, 0, -1, -1));
    // The bench still has the mark item; it is only out of the scene, ready to be shown again by
    // the undo. The flag on the line has to go at the same time.
    QVERIFY(!bench.rMarkItem->scene());
    QVERIFY(!centreLine(bench, 0, 0)->hasRMark);
    bench.stack.undo();
    QCOMPARE(bench.rMarkItem->scene(), &bench.scene);
    QVERIFY(centreLine(bench, 0, 0)->hasRMark);
}

// Counters registered one by one and positions the lists do not have leave
// the frame's state alone instead of crashing.
void TestUndoCommands::partialCountersAndBadPositionsAreSafe()
{
    CommandBench bench;
    lanesWithBands(bench, {{60}, {80}});
    bench.addQuantifyRect(QRect(50, 300, 40, 20), Normal, 1, "N1");
    bench.addQuantifyRect(QRect(100, 300, 40, 20), Normal, 2, "N2");
    bench.normalBandNo = 3;
    const QStringList before = sceneSnapshot(bench);

    auto* remove = new RemoveShapeCommand(&bench.scene, {bench.itemNamed("N1")}, QString());
    // The counters for standard and background are null, so the command may use only the one it
    // was given.
    remove->setFreeNumbers({1}, {}, {}, &bench.normalBandNo, nullptr, nullptr);
    bench.stack.push(remove); // the delete handler connects nothing
    // N1 is gone, so N2 moves up to number 1 and the next free number falls from 3 to 2.
    QCOMPARE(bench.normalBandNo, 2);
    QCOMPARE(rectNamed(bench, "N2")->bandNumber, 1);

    // There are only lanes 0 and 1, so neither 7 nor 9 exists. The command has to do nothing, yet
    // still take its place in the history.
    bench.push(new ResizeLaneCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem, bench.upperBandLinesList,
                                     bench.bandLinesList, bench.downBandLinesList, {7}, {9}, {}, {}, nullptr,
                                     QPointF()));
    bench.push(new RemovePartLanesCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem,
                                          bench.upperBandLinesList, bench.bandLinesList, bench.downBandLinesList,
                                          {5}, {}, true, {}, {}));
    // Lane 4 does not exist either, and band 0 being a plausible index must not lead to a lookup
    // in a missing lane.
    bench.push(new RemoveBandCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem, bench.upperBandLinesList,
                                     bench.bandLinesList, bench.downBandLinesList, 4, 0, 0, 100));
    bench.push(new UpdateBandRMarkCommand(&bench.scene, bench.rMarkItem, bench.bandLinesList, 3, 3, 6, 6));
    QCOMPARE(bench.upperBandLinesList->size(), 2);
    QCOMPARE(bench.bandLinesList->at(1).size(), 1);
    // The pushes with bad positions are undone as well: their undo must be as harmless as their
    // redo, and the removal of N1 has to come back complete with its number and counter.
    while (bench.stack.canUndo())
        bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
}

// Old values that do not line up with the selection are used as far as they go.
void TestUndoCommands::styleListsThatDoNotLineUpAreSafe()
{
    CommandBench bench;
    bench.addText("one", QPointF(50, 50), "T1")->setSelected(true);
    bench.addText("two", QPointF(150, 50), "T2")->setSelected(true);
    // One old font for two selected texts, then no colour at all, then one angle for two items.
    // Each command has to stop at the end of its list.
    bench.push(new FontCommand(&bench.scene, {QFont("Serif")}));
    bench.push(new ColorCommand(&bench.scene, {}, ItemTypeText));
    bench.push(new RotateTextCommand(&bench.scene, bench.scene.selectedItems(), {5}));
    while (bench.stack.canUndo())
        bench.stack.undo();
    int rotated = 0;
    // Both texts stood at 0 and the angle list holds just one old value, 5. The undo gives it to
    // one text and leaves the other alone, so exactly one reads 5.
    for (QGraphicsItem* item : bench.scene.selectedItems())
        rotated += item->rotation() == 5 ? 1 : 0;
    QCOMPARE(rotated, 1);
}

void TestUndoCommands::emptySelectionStyleCommandsOnlySetText()
{
    CommandBench bench;
    bench.addText("one", QPointF(50, 50), "T1");
    bench.addArrow(QPointF(20, 200), QPointF(120, 260), "A1");
    const QStringList before = sceneSnapshot(bench);
    // Nothing is selected, so there is nothing for the commands to change. They still have to
    // switch their texts, which the history shows to the user.
    auto* font = new FontCommand(&bench.scene, {});
    auto* width = new ArrowlineWidthCommand(&bench.scene, {});
    // A colour is given here, but no quantify rectangle is selected, or even present, so it must
    // not reach the text or the arrow.
    auto* colour = new ColorCommand(&bench.scene, {Qt::red}, ItemTypeQuantify);
    bench.push(font);
    bench.push(width);
    bench.push(colour);
    QCOMPARE(sceneSnapshot(bench), before);
    bench.stack.undo();
    bench.stack.undo();
    bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
    QCOMPARE(font->text(), QString("Undo font change"));
    QCOMPARE(width->text(), QString("Undo arrowlineWidth change"));
    QCOMPARE(colour->text(), QString("Undo Color change"));
}

// Only an undone add owns its item, and only while nothing else does.
void TestUndoCommands::droppedAddDeletesOnlyItsOwnOutOfSceneItem()
{
    CommandBench bench;
    auto* undone = new GraphicsQuantifyRectItem(QRect(0, 0, 10, 10), false);
    auto* kept = new GraphicsQuantifyRectItem(QRect(20, 0, 10, 10), false);
    auto* regrouped = new GraphicsRectItem(QRect(40, 0, 10, 60), true);
    auto* deletedElsewhere = new GraphicsQuantifyRectItem(QRect(60, 0, 10, 10), false);
    // QPointer turns null when its object is deleted, which makes ownership visible. The fourth
    // item gets no guard because the test deletes it by hand below.
    QPointer<QObject> undoneGuard(undone), keptGuard(kept), regroupedGuard(regrouped);
    for (QGraphicsItem* item : QList<QGraphicsItem*>{undone, kept, regrouped, deletedElsewhere}) {
        bench.scene.addItem(item);
        bench.push(new AddShapeCommand(item, &bench.scene));
    }
    bench.stack.undo(); // deletedElsewhere out
    // The item dies while its undone command is still in the history. The command must notice
    // that, or clearing the stack would delete the item a second time.
    delete deletedElsewhere; // the frame's store on a reset
    bench.stack.undo(); // regrouped out
    auto* group = new GraphicsItemGroup();
    // This item is out of the scene but has a new parent, which now owns it. Being outside the
    // scene is therefore not enough reason for the command to delete it.
    group->addToGroup(regrouped);
    bench.stack.undo(); // kept out
    // The redo gives the item back to the scene and the next undo takes it out again, so ownership
    // has to change sides each time and not just once.
    bench.stack.redo(); // kept back
    bench.stack.undo();
    bench.stack.undo(); // undone out
    // Deletes the commands and with them what they own: undone and kept go, regrouped stays with
    // its group.
    bench.stack.clear();
    QVERIFY(undoneGuard.isNull());
    QVERIFY(keptGuard.isNull());
    QVERIFY(!regroupedGuard.isNull());
    // A QGraphicsItem deletes its children, so the regrouped item goes with the group, and only
    // now.
    delete group;
    QVERIFY(regroupedGuard.isNull());

    // An add that stays done leaves its item to the scene.
    auto* inScene = new GraphicsQuantifyRectItem(QRect(80, 0, 10, 10), false);
    QPointer<QObject> inSceneGuard(inScene);
    bench.scene.addItem(inScene);
    bench.push(new AddShapeCommand(inScene, &bench.scene));
    bench.stack.clear();
    QVERIFY(!inSceneGuard.isNull());
}

void TestUndoCommands::clearedHistoryFreesWhatItHeld_data()
{
    QTest::addColumn<Ownership>("scenario");
    QTest::newRow("undone add") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        b.push(new AddShapeCommand(b.addQuantifyRect(QRect(10, 10, 20, 20), Normal, 1, "Q"), &b.scene));
        b.stack.undo();
        gone << "Q";
    }};
    QTest::newRow("removed annotations") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        // Three kinds of item in one removal, so that freeing does not depend on a single item
        // class. A removal that is not undone holds its items outside the scene, and they go with
        // it.
        const QList<QGraphicsItem*> items{b.addQuantifyRect(QRect(10, 10, 20, 20), Normal, 1, "Q"),
                                          b.addText("note", QPointF(50, 50), "T"),
                                          b.addArrow(QPointF(0, 0), QPointF(40, 30), "A")};
        b.push(new RemoveShapeCommand(&b.scene, items, QString()));
        gone << "Q" << "T" << "A";
    }};
    QTest::newRow("undone removal") << Ownership{[](CommandBench& b, QStringList&, QStringList& kept) {
        b.push(new RemoveShapeCommand(&b.scene, {b.addText("note", QPointF(50, 50), "T")}, QString()));
        b.stack.undo();
        kept << "T";
    }};
    QTest::newRow("undone paste") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        b.addQuantifyRect(QRect(10, 10, 20, 20), Normal, 1, "P")->setSelected(true);
        // The paste is pushed without setQuantifyRects, so it works from the selection alone and
        // touches no numbers or counters.
        b.push(new PasteShapeCommand(&b.scene));
        b.stack.undo();
        gone << "P";
    }};
    QTest::newRow("undone lane placement") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        // The lanes sit inside the group, so dropping the group has to take them along; the names
        // are listed one by one to make sure of it.
        GraphicsItemGroup* group = b.groupLanes(b.addLanes(3));
        b.push(new AddLanesCommand(&b.scene, group, &b.isLanesGrouped, {}));
        b.stack.undo();
        gone << "G" << "L0" << "L1" << "L2";
    }};
    QTest::newRow("grouped lanes removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        GraphicsItemGroup* group = b.groupLanes(b.addLanes(3));
        b.isLanesGrouped = true;
        b.scene.removeItem(group);
        b.push(new RemoveLanesCommand(&b.scene, group, &b.isLanesGrouped, {}));
        gone << "G" << "L0" << "L1" << "L2";
    }};
    QTest::newRow("ungrouped lanes removed, back, gone again")
        << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
               // After the undo and the redo the lanes have been through the top level of the
               // scene, so they may no longer be children of the carrier. The command has to free
               // both the carrier and the lanes, and each just once.
               GraphicsItemGroup* carrier = b.groupLanes(b.addLanes(2), "C");
               b.scene.removeItem(carrier);
               b.push(new RemoveLanesCommand(&b.scene, carrier, &b.isLanesGrouped, {}));
               b.stack.undo();
               b.stack.redo();
               gone << "C" << "L0" << "L1";
           }};
    QTest::newRow("undone grouping") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        // Undoing the grouping puts the lanes back into the scene by themselves, so they must
        // outlive the group, which nothing else holds.
        b.push(new GroupShapeCommand(b.groupLanes(b.addLanes(2)), &b.scene, &b.isLanesGrouped));
        b.stack.undo();
        gone << "G";
        kept << "L0" << "L1";
    }};
    QTest::newRow("ungrouping") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        b.push(new UnGroupShapeCommand(b.groupLanes(b.addLanes(2)), &b.scene, &b.isLanesGrouped));
        gone << "G";
        kept << "L0" << "L1";
    }};
    QTest::newRow("undone band detection") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        b.addLanes(2);
        b.detectBands({{60, 120}, {80}});
        auto* command = new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2));
        b.push(command);
        // Listed after the push, when the lists are current, and before the undo, which drops them
        // and would leave no names to collect.
        gone = allLineNames(b);
        b.stack.undo();
        kept << "L0" << "L1";
    }};
    QTest::newRow("all bands removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}, {80}});
        markBand(b, b.rMarkItem, 0, 0, true);
        gone = allLineNames(b);
        b.push(new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                      b.downBandLinesList));
        // The mark item is out of the scene too, but it belongs to the bench and is used again, so
        // the command must not delete it along with the lines.
        kept << "markR" << "L0" << "L1";
    }};
    QTest::newRow("lines held by detection and removal")
        << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
               b.addLanes(1);
               b.detectBands({{60, 120}});
               // Two commands in one history know the same lines: this one put them in, the next
               // takes them out. When the history is cleared, the lines must be deleted once and
               // not by both.
               b.push(new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2)));
               gone = allLineNames(b);
               b.push(new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.storedList(0), b.storedList(1),
                                             b.storedList(2)));
           }};
    QTest::newRow("undone band add") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        lanesWithBands(b, {{60}});
        const QList<GraphicsBandLineItem*> lines = b.makeBandLines(0, 140, 5, 5, "N");
        b.push(new AddBandCommand(&b.scene, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList, lines.at(0),
                                  lines.at(1), lines.at(2), 0, b.laneTop(0), b.laneBottom(0)));
        b.stack.undo();
        gone << "Nu" << "Nc" << "Nd";
    }};
    QTest::newRow("band removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}});
        // The names are made of lane, band and line, with u, c and d for upper, centre and lower.
        // Taking out band 1 frees its three lines, while the three of band 0 are still shown.
        gone << "B0.1.u" << "B0.1.c" << "B0.1.d";
        kept << "B0.0.u" << "B0.0.c" << "B0.0.d";
        b.push(new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, 0, 1, b.laneTop(0), b.laneBottom(0)));
    }};
    QTest::newRow("lane removed with its bands") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60}, {80}});
        // The names are split by lane before the push. Lane 1 goes with its own three lines, and
        // lane 0 must keep everything it has.
        gone = allLineNames(b, 1) << "L1";
        kept = allLineNames(b, 0) << "L0";
        b.push(new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                          b.downBandLinesList, {1}, {b.itemNamed("L1")}, true, {}, {}));
    }};
    QTest::newRow("resized lane loses its bands") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}});
        // The lane stays, but it loses its bands when it is resized, so the six lines are held by
        // the command alone.
        gone = allLineNames(b);
        kept << "L0";
        b.push(new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, {0}, {0}, {}, {}, b.itemNamed("L0"), QPointF()));
    }};
}

// A command that holds items out of the scene deletes them when it goes;
// what the scene shows, and the frame's marks, stay.
void TestUndoCommands::clearedHistoryFreesWhatItHeld()
{
    QFETCH(Ownership, scenario);
    CommandBench bench;
    QStringList gone;
    QStringList kept;
    scenario.run(bench, gone, kept);
    // A row that names nothing would pass without checking anything.
    QVERIFY(!gone.isEmpty() || !kept.isEmpty());
    // Destroys the commands. Items outside the scene that a command still holds have to go now;
    // there is no later point at which they could be freed.
    bench.stack.clear();
    for (const QString& name : qAsConst(gone))
        QVERIFY2(!bench.itemNamed(name), qPrintable(name + " is still alive"));
    for (const QString& name : qAsConst(kept))
        QVERIFY2(bench.itemNamed(name), qPrintable(name + " was deleted"));
}

void TestUndoCommands::markComesBackAsItStood_data()
{
    QTest::addColumn<bool>("reference");
    // The column type is the std::function alias, so each lambda below is wrapped in it; a bare
    // lambda has a type of its own and would not match.
    QTest::addColumn<MarkTaker>("take");
    const auto removeAll = [](CommandBench& b) -> QUndoCommand* {
        return new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                      b.downBandLinesList);
    };
    const auto removeBand = [](CommandBench& b) -> QUndoCommand* {
        return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, 0, 0, b.laneTop(0), b.laneBottom(0));
    };
    // The position stays at index 0 and the offset is zero, so it is the resize alone that costs
    // the lane its bands and the mark its place.
    const auto resizeLane = [](CommandBench& b) -> QUndoCommand* {
        return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, {0}, {0}, {}, {}, b.itemNamed("L0"), QPointF());
    };
    const auto removeLane = [](CommandBench& b) -> QUndoCommand* {
        return new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                          b.downBandLinesList, {0}, {b.itemNamed("L0")}, true, {}, {});
    };
    QTest::newRow("R, all bands removed") << true << MarkTaker(removeAll);
    QTest::newRow("E, all bands removed") << false << MarkTaker(removeAll);
    QTest::newRow("R, its band removed") << true << MarkTaker(removeBand);
    QTest::newRow("E, its band removed") << false << MarkTaker(removeBand);
    QTest::newRow("R, its lane resized") << true << MarkTaker(resizeLane);
    QTest::newRow("E, its lane removed") << false << MarkTaker(removeLane);
    // The mark leaves lane 0, band 0 for lane 1, band 1, so the item stays in the scene and gets a
    // new place, which the undo must not mistake for the old one.
    QTest::newRow("R, moved to another band") << true << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, 0, 0, 1, 1);
    });
    QTest::newRow("R, taken off by a click") << true << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, 0, 0, 0, 0);
    });
    QTest::newRow("E, moved to another band") << false << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        auto* command = new UpdateBandEMarkCommand(&b.scene, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                                   b.downBandLinesList, 6, 6, 0, 0, 1, 1);
        b.connectCommand(command);
        command->updateNeighbourLimits();
        return command;
    });
}

// Undo gives a mark back the place and width it had, not ones worked out
// again from its band line.
void TestUndoCommands::markComesBackAsItStood()
{
    QFETCH(bool, reference);
    QFETCH(MarkTaker, take);
    CommandBench bench;
    lanesWithBands(bench, {{60, 120}, {80, 140}});
    QGraphicsTextItem* mark = reference ? bench.rMarkItem : bench.eMarkItem;
    markBand(bench, mark, 0, 0, reference);
    // As an earlier layout left it: placed over a narrower line, half a pixel aside.
    mark->setTextWidth(mark->textWidth() - 3);
    mark->moveBy(0.5, -1);
    const QPointF pos = mark->pos();
    const qreal width = mark->textWidth();

    bench.push(take(bench));
    // The second round shows that the redo notes or keeps the old place again, after the mark has
    // been put back once.
    for (int round = 0; round < 2; ++round) {
        bench.stack.undo();
        QCOMPARE(mark->scene(), &bench.scene);
        QCOMPARE(mark->pos(), pos);
        QCOMPARE(mark->textWidth(), width);
        bench.stack.redo();
    }
}

void TestUndoCommands::unknownBandTypeIsFatal_data()
{
    QTest::addColumn<int>("scenario");
    QTest::newRow("RemoveShapeCommand") << 0;
    QTest::newRow("PasteShapeCommand") << 1;
    QTest::newRow("EditBandPropertityCommand") << 2;
}

void TestUndoCommands::unknownBandTypeIsFatal()
{
    QFETCH(int, scenario);
    // The test runs itself as a second process, because the fatal message ends the process it
    // occurs in. The environment variable tells the child to run the scenario itself instead of
    // starting yet another process.
    if (qEnvironmentVariableIsSet("LUMIVEX_FATAL_CHILD")) {
        CommandBench bench;
        GraphicsQuantifyRectItem* odd = bench.addQuantifyRect(QRect(0, 0, 10, 10), 3, 1, "odd");
        GraphicsQuantifyRectItem* normal = bench.addQuantifyRect(QRect(20, 0, 10, 10), Normal, 1, "N1");
        if (scenario == 0) {
            // Removes the normal rectangle, not the odd one. The odd one is still in the scene
            // when the remaining rectangles are renumbered, and that is where its type 3 is met.
            auto* command = new RemoveShapeCommand(&bench.scene, {normal}, QString());
            command->setFreeNumbers({1}, {}, {}, &bench.normalBandNo, &bench.standardBandNo, &bench.backgroundBandNo);
            bench.push(command);
        } else if (scenario == 1) {
            odd->setSelected(true);
            auto* command = new PasteShapeCommand(&bench.scene);
            command->setQuantifyRects({odd}, &bench.normalBandNo, &bench.standardBandNo, &bench.backgroundBandNo);
            bench.push(command);
        } else {
            // The rectangle has a known type here; it is the new type, 7, that is unknown.
            bench.push(new EditBandPropertityCommand(&bench.scene, normal, 1, Normal, 0, QString(), false, 7, 0,
                                                     QString(), false, &bench.normalBandNo, &bench.standardBandNo,
                                                     &bench.backgroundBandNo));
        }
        // Reached only if the command did not stop the process. The child then ends normally, and
        // the parent sees that no failure happened.
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMIVEX_FATAL_CHILD", "1");
    child.setProcessEnvironment(environment);
    // Function name and row tag together make the child run this one row, so it meets the same
    // scenario as the parent.
    child.start(QCoreApplication::applicationFilePath(),
                {QString("unknownBandTypeIsFatal:%1").arg(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(patienceMs()));
    // Both channels are joined, so it does not matter on which of them the message is printed.
    const QString output = QString::fromUtf8(child.readAllStandardError() + child.readAllStandardOutput());
    // A fatal message may end the process as a crash or with a non-zero exit code, depending on
    // the platform and on how the abort is handled, so either one counts.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    // The text is matched letter by letter, so it has to be spelled as the message is. It also
    // tells the expected stop from a crash of another kind.
    QVERIFY2(output.contains("Unknow BandType."), qPrintable(output));
}

QTEST_MAIN(TestUndoCommands)
#include "tst_undocommands.moc"
