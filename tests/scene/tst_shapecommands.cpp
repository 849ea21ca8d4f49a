/*
 * Runs the undo commands for shapes, texts, arrows and the picture against a CommandBench, which
 * holds the scene, the undo stack and the counters and lists that commands work on.
 * roundTrip_data() supplies a setup step, a step that builds the command, and the texts and
 * signals expected from it. The two steps of a row share nothing but the bench, so they find their
 * items by name. The other slots push commands by hand to test merging, unusual input and who
 * deletes an item. Unknown band types are tried in a child process, because they end the process
 * that meets them.
 */
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QProcess>
#include <QtTest>
#include <cmath>

#include "bandmarkcommands.h"
#include "commandbench.h"
#include "commandchecks.h"
#include "globalproperties.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "lanecommands.h"
#include "patience.h"
#include "picturecommands.h"
#include "scenesnapshot.h"
#include "shapecommands.h"
#include "textcommands.h"

// The undo commands of shapes, texts and arrows, and of the picture: each
// round trip, their ids, their odd inputs and what they own.
class TestShapeCommands : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a slot with its table by name: roundTrip_data() runs first, then roundTrip()
    // runs once per row. Renaming one without the other cuts them apart.
    void roundTrip_data();
    void roundTrip();
    void commandIdsNeverMerge();
    void zeroResizeFactorIsNotInverted();
    void styleListsThatDoNotLineUpAreSafe();
    void emptySelectionStyleCommandsOnlySetText();
    void droppedAddDeletesOnlyItsOwnOutOfSceneItem();
    void clearedHistoryFreesWhatItHeld_data();
    void clearedHistoryFreesWhatItHeld();
    void unknownBandTypeIsFatal_data();
    void unknownBandTypeIsFatal();
};

void TestShapeCommands::roundTrip_data()
{
    // The columns have to exist before the first newRow(). After the two steps a row gives the
    // redo text, the undo text and three signal lists: for the push, the undo and the redo after
    // it. The band line row shows the order: nothing, then an offset of -4, then one of 4.
    addRoundTripColumns();

    // ---------------------------------------------------------------- shapes
    QTest::newRow("ResizeShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1"); },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         // The shape is already stretched and committed when the command is made,
                         // so the command is told of a change that has happened. Here 40 by 20
                         // becomes 80 by 30, and undo uses the inverse factors: 1 / 2 = 0.50 and 1
                         // / 1.5 = 0.67.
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
                         lane->moveControlPoint(9, QPointF(26, 20));
                         // The new point comes before the old one; the undo text shows the old
                         // one, 20,20.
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
                         // No items are passed, only the scene and the offset, so the two
                         // rectangles must still be selected at this point.
                         return new MoveShapeCommand(&b.scene, QPointF(15, -5));
                     }}
        << "Redo Move 15,-5" << "Undo Move -15,5" << none() << none() << none();

    QTest::newRow("MoveShapeCommand band line")
        << RoundTrip{[](CommandBench& b) { lanesWithBands(b, {{60, 120}}); },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsBandLineItem* line = centreLine(b, 0, 0);
                         line->moveBy(0, 4);
                         // The band limits are shifted by hand along with the line, since the push
                         // is expected to send no signal. Undo and redo do send one, and it
                         // carries an offset rather than a position: -4 takes back what 4 added.
                         b.shiftBandLimits(line, QPointF(0, 4));
                         return new MoveShapeCommand(line, {line}, QPointF(0, 4));
                     }}
        << "Redo Move 0,4" << "Undo Move 0,-4" << none() << QStringList{"sig_UpdateBandsLimit(B0.0.c,0,-4)"}
        << QStringList{"sig_UpdateBandsLimit(B0.0.c,0,4)"};

    QTest::newRow("AddShapeCommand quantify rectangle")
        << RoundTrip{[](CommandBench& b) {
                         // The rectangle gets its name while it is still outside the scene; the
                         // second step finds it by that name and adds it.
                         auto* rect = b.adopt(new GraphicsQuantifyRectItem(QRect(300, 300, 40, 30), false), "N1");
                         rect->bandNumber = b.normalBandNo;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         b.scene.addItem(rect);
                         // Committing puts the item's position at the centre of its rectangle: 300
                         // + 40 / 2 = 320 and 300 + 30 / 2 = 315, the point in the expected text.
                         // The lane of the next row is not committed and so reports (0, 0).
                         rect->commitGeometry();
                         auto* command = new AddShapeCommand(rect, &b.scene);
                         // The counter is handed over by address, so the bench must outlive the
                         // command.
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
                         // The first list is the state before the lane was added, the second the
                         // state after it. Undo therefore announces 0 alone, while push and redo
                         // announce 0 and 2.
                         command->setStandLaneLists(true, {0}, {0, 2});
                         return command;
                     }}
        << "Redo Add Item at (0, 0)" << "Undo Add Item at (0, 0)"
        << QStringList{"sig_UpdateStandLaneNumberList(0,2)"} << QStringList{"sig_UpdateStandLaneNumberList(0)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0,2)"};

    QTest::newRow("RemoveShapeCommand renumbers per type")
        << RoundTrip{[](CommandBench& b) {
                         for (int n = 1; n <= 6; ++n)
                             b.addQuantifyRect(QRect(50 * n, 100, 40, 20), Normal, n, QString("N%1").arg(n));
                         for (int n = 1; n <= 3; ++n)
                             b.addQuantifyRect(QRect(50 * n, 200, 40, 20), Standard, n, QString("S%1").arg(n));
                         b.addQuantifyRect(QRect(50, 300, 40, 20), Background, 1, "K1");
                         // Each counter is one above the highest number in use: six normal, three
                         // standard and one background rectangle give 7, 4 and 2.
                         b.normalBandNo = 7;
                         b.standardBandNo = 4;
                         b.backgroundBandNo = 2;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* command = new RemoveShapeCommand(
                             &b.scene, {b.itemNamed("N2"), b.itemNamed("S2"), b.itemNamed("N5")}, QString());
                         // The lists repeat the numbers of the deleted rectangles by type: N2 and
                         // N5 give {2, 5}, S2 gives {2}, and no background rectangle goes. N3 and
                         // N4 lie above one gap but N6 above two, so the row can tell a shift by
                         // one from a shift by the number of gaps below.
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
                         // Items with a parent are left out because they leave the scene and
                         // return along with that parent; listing them too would have them handled
                         // twice. The 13 in the expected text counts what remains after this step.
                         items.erase(std::remove_if(items.begin(), items.end(),
                                                    [](QGraphicsItem* item) { return item->parentItem(); }),
                                     items.end());
                         auto* command = new RemoveShapeCommand(&b.scene, items, QString());
                         // With the line lists set, undo sends (0,1,2). The removal rows that skip
                         // this call expect -1 three times on undo as well.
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
                             auto* copy = static_cast<GraphicsQuantifyRectItem*>(rectNamed(b, name)->clone());
                             // The type is set by hand after clone(), so the standard copy is a
                             // standard one whatever clone() itself carries over.
                             copy->bandType = rectNamed(b, name)->bandType;
                             b.adopt(copy, "copy" + name);
                         }
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<GraphicsQuantifyRectItem*> copies;
                         for (const QString& name : {QString("copyN1"), QString("copyS1")}) {
                             GraphicsQuantifyRectItem* copy = rectNamed(b, name);
                             b.scene.addItem(copy);
                             copy->moveBy(20, 20);
                             // The copies have to be in the scene and selected before the command
                             // is made, since its constructor receives the scene alone. The
                             // originals are not selected, so the text counts 2 and not 4.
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
                         b.adopt(new GraphicsItemGroup(), "G");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* group = static_cast<GraphicsItemGroup*>(b.itemNamed("G"));
                         for (GraphicsRectItem* lane : b.lanesInOrder()) {
                             lane->setSelected(false);
                             group->addToGroup(lane);
                         }
                         b.scene.addItem(group);
                         group->commitGeometry();
                         b.laneGroup = group;
                         // The group is filled, in the scene and committed before the command
                         // exists, and the push is expected to stay silent; only the later redo
                         // announces the group. The flag goes in by address and is not set here.
                         return new GroupShapeCommand(group, &b.scene, &b.isLanesGrouped);
                     }}
        << "Redo Group 11" << "Undo Group 11" << none() << none() << QStringList{"sig_UpdateGroup(G)"};

    QTest::newRow("UnGroupShapeCommand")
        << RoundTrip{[](CommandBench& b) {
                         b.laneGroup = b.groupLanes(b.addLanes(3));
                         b.laneGroup->setSelected(true);
                         b.isLanesGrouped = true;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Nothing is ungrouped in this step: the command does that in the redo()
                         // that push() calls at once. The setup step therefore leaves the lanes
                         // grouped and the flag true, and undo has to announce the group again.
                         return new UnGroupShapeCommand(b.laneGroup, &b.scene, &b.isLanesGrouped);
                     }}
        << "Redo UnGroup 11" << "Undo UnGroup 11" << none() << QStringList{"sig_UpdateGroup(G)"} << none();

    QTest::newRow("AddPointCommand")
        << RoundTrip{[](CommandBench& b) { b.addLanes(1); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* lane = static_cast<GraphicsRectItem*>(b.itemNamed("L0"));
                         // The lane already has the point when the command is made, so a first
                         // redo that simply added it again would leave it there twice.
                         lane->addContourPoint(QPointF(25, 120));
                         return new AddPointCommand(lane, QPointF(25, 120));
                     }}
        << "redo AddPointCommand" << "undo AddPointCommand" << none() << none() << none();

    QTest::newRow("SameCommand")
        << RoundTrip{[](CommandBench& b) { b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1"); },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsQuantifyRectItem* rect = rectNamed(b, "N1");
                         // Width and height are set and committed one after the other. The command
                         // then gets the old size first and the new one second: 40 by 20, then 60
                         // by 30.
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
                         text->setPlainText(QString());
                         // The item is already empty when the command is made, so it can no longer
                         // tell what it said. The old text has to be passed in for undo to have
                         // something to restore.
                         return new RemoveShapeCommand(&b.scene, b.scene.selectedItems(), "abc");
                     }}
        << "Redo Delete 1" << "Undo Delete 1" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(-1,-1,-1)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    // ---------------------------------------------------------------- text and style
    const auto annotations = [](CommandBench& b) {
        // One text starts turned by 10 and the other at 0, so old angles given back to the wrong
        // items can be noticed.
        b.addText("one", QPointF(50, 50), "T1")->setRotation(10);
        b.addText("two", QPointF(150, 50), "T2");
        b.addArrow(QPointF(20, 200), QPointF(120, 260), "A1");
        b.addArrow(QPointF(220, 200), QPointF(320, 260), "A2");
        // Texts and arrows are selected together, so each style command has to pick its own kind
        // out of a mixed selection.
        for (QGraphicsItem* item : b.scene.items())
            item->setSelected(true);
    };
    QTest::newRow("TextChangeCommand")
        << RoundTrip{[](CommandBench& b) { b.addText("abc", QPointF(50, 50), "T1")->setSelected(true); },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* text = static_cast<QGraphicsTextItem*>(b.itemNamed("T1"));
                         text->setPlainText("abcd");
                         // The item holds the new text by now, so only the old one needs passing.
                         return new TextChangeCommand(text, "abc");
                     }}
        << "Redo TextChange abcd" << "Undo TextChange abc" << none() << none() << none();

    QTest::newRow("RotateTextCommand")
        << RoundTrip{annotations,
                     [](CommandBench& b) -> QUndoCommand* {
                         QList<QGraphicsItem*> items;
                         QList<double> angles;
                         // selectedItems() promises no order, so items and angles are collected in
                         // one pass: an entry of one list belongs to the entry at the same index
                         // of the other. The old angle is stored before the turn, for T1 10 before
                         // it becomes 40.
                         for (QGraphicsItem* item : b.scene.selectedItems()) {
                             if (item->type() != ItemTypeText)
                                 continue;
                             items << item;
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
                                 // Only fonts go to the command, not the items they came from.
                                 // They match the selected texts by position, so the selection
                                 // must stay as it is until the command is done with it.
                                 fonts << text->font();
                                 QFont font = text->font();
                                 font.setPixelSize(40);
                                 text->setFont(font);
                             }
                         }
                         return new FontCommand(&b.scene, fonts);
                     }}
        << "Redo font change" << "Undo font change" << none() << none() << none();

    // Makes the row for one item type. The type and the setup step are captured by value because
    // the row runs after roundTrip_data() has returned and its locals are gone.
    const auto colourRow = [annotations](int itemType) {
        return RoundTrip{annotations, [itemType](CommandBench& b) -> QUndoCommand* {
                             QList<QColor> colours;
                             for (QGraphicsItem* item : b.scene.selectedItems()) {
                                 // Skipping the other kind keeps the colour list in step with the
                                 // items of the wanted type; an arrow's colour in the text row
                                 // would shift every entry after it.
                                 if (item->type() != itemType)
                                     continue;
                                 if (auto* text = dynamic_cast<GraphicsTextItem*>(item)) {
                                     colours << text->defaultTextColor();
                                     text->setDefaultTextColor(Qt::blue);
                                 } else if (auto* arrow = dynamic_cast<GraphicsArrowLineItem*>(item)) {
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
                                 // The list takes a copy of the whole pen before the next line
                                 // widens the arrow's own pen in place.
                                 pens << arrow->arrowPen;
                                 arrow->arrowPen.setWidth(6);
                             }
                         }
                         return new ArrowlineWidthCommand(&b.scene, pens);
                     }}
        << "Redo arrowlineWidth change" << "Undo arrowlineWidth change" << none() << none() << none();

    // ---------------------------------------------------------------- picture
    QTest::newRow("RotateShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         b.picture->setRotation(45);
                         // The last argument is the angle before the turn. Undo reports it through
                         // the signal as 0, while both texts name 45.
                         return new RotateShapeCommand(b.picture, b.backdrop, 0);
                     }}
        << "Redo Rotate 45" << "Undo Rotate 45" << QStringList{"sig_UpdateAngle(45)"}
        << QStringList{"sig_UpdateAngle(0)"} << QStringList{"sig_UpdateAngle(45)"};

    QTest::newRow("FlipShapeCommand")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         // Mirrors left to right and keeps the size. The signal's first number
                         // stays at the old angle 0; the second is 1 after push and redo and 0
                         // after undo.
                         b.picture->setPixmap(QPixmap::fromImage(old.toImage().mirrored(true, false)));
                         return new FlipShapeCommand(b.picture, old, 0);
                     }}
        << "Redo flip." << "Undo flip." << QStringList{"sig_UpdateAngle(0,1)"} << QStringList{"sig_UpdateAngle(0,0)"}
        << QStringList{"sig_UpdateAngle(0,1)"};

    QTest::newRow("PixmapChangeCommond crop")
        << RoundTrip{[](CommandBench& b) { b.addPicture(200, 100); },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         // The old pixmap and origin are read first because the next lines
                         // overwrite both. The 120 by 60 cut gets its own centre (60, 30) as
                         // origin, and the scene rectangle and backdrop shrink to the same size.
                         const QPoint oldOrigin = b.picture->transformOriginPoint().toPoint();
                         b.picture->setPixmap(old.copy(10, 10, 120, 60));
                         b.picture->setTransformOriginPoint(60, 30);
                         b.scene.setSceneRect(0, 0, 120, 60);
                         b.backdrop->setRect(0, 0, 120, 60);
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
                         // A 200 by 100 picture turned by 30 degrees spans about 223 by 187, which
                         // this rectangle matches to within a unit. Its centre is -12 + 112 = 100
                         // and -43 + 93 = 50, the same point as the centre of the unturned
                         // picture.
                         b.scene.setSceneRect(-12, -43, 224, 186);
                         b.backdrop->setRect(-12, -43, 224, 186);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QPixmap old = b.picture->pixmap();
                         QPixmap baked(224, 186);
                         baked.fill(Qt::darkGray);
                         // The new pixmap takes the place of the turned picture, so the item's own
                         // rotation goes back to 0; keeping 30 would turn it twice. The command
                         // receives 30 as the old angle, and undo reports it.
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
                         // Only the pixels change and the size stays, so the old pixmap is all
                         // that undo needs. The signal has no arguments and is the same in all
                         // three steps.
                         return new AdjustCommand(b.picture, old);
                     }}
        << "Redo adjust" << "Undo adjust" << QStringList{"sig_UpdateBkBrush()"} << QStringList{"sig_UpdateBkBrush()"}
        << QStringList{"sig_UpdateBkBrush()"};
}

void TestShapeCommands::roundTrip()
{
    // No arguments are passed: the current row reaches the check through QtTest's own test data.
    checkRoundTrip();
}

// When neighbouring commands share an id other than -1, QUndoStack::push() asks mergeWith()
// whether to join them. The resize pair shares 1234 and the control pair 1235, so a count of 4
// shows that neither pair was joined, even though the two resizes have equal arguments.
void TestShapeCommands::commandIdsNeverMerge()
{
    CommandBench bench;
    GraphicsQuantifyRectItem* rect = bench.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1");
    GraphicsRectItem* lane = bench.addLanes(1).first();
    auto* first = new ResizeShapeCommand(rect, 5, QPointF(1.5, 1));
    auto* second = new ResizeShapeCommand(rect, 5, QPointF(1.5, 1));
    auto* control = new ControlShapeCommand(lane, 9, QPointF(22, 20), QPointF(20, 20));
    auto* again = new ControlShapeCommand(lane, 9, QPointF(24, 20), QPointF(22, 20));
    QCOMPARE(first->id(), 1234);
    QCOMPARE(control->id(), 1235);
    QCOMPARE(MWSelectCommand({}, {}).id(), -1);
    // The casts give the list one element type. From the push on, the stack owns the commands.
    for (QUndoCommand* command : {static_cast<QUndoCommand*>(first), static_cast<QUndoCommand*>(second),
                                  static_cast<QUndoCommand*>(control), static_cast<QUndoCommand*>(again)})
        bench.push(command);
    QCOMPARE(bench.stack.count(), 4);
}

void TestShapeCommands::zeroResizeFactorIsNotInverted()
{
    CommandBench bench;
    GraphicsQuantifyRectItem* rect = bench.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 1, "N1");
    // Handle 4 is the right edge, so a horizontal factor of 0 squeezes the width to nothing.
    rect->stretch(4, 0, 1, rect->oppositeHandlePos(4));
    rect->commitGeometry();
    bench.push(new ResizeShapeCommand(rect, 4, QPointF(0, 1)));
    bench.stack.undo();
    // The inverse of 0 would be infinite and spread into the rectangle and the position. Undo
    // takes 1 in its place, and the second 1.00 is the plain inverse 1 / 1.
    QCOMPARE(bench.stack.command(0)->text(), QString("Undo Resize     1.00,    1.00 ,handle:4"));
    const QRectF bounds = rect->sceneBoundingRect();
    QVERIFY(std::isfinite(bounds.x()) && std::isfinite(bounds.width()));
    QVERIFY(std::isfinite(rect->pos().x()) && std::isfinite(rect->width));
    bench.stack.redo();
    QVERIFY(std::isfinite(rect->sceneBoundingRect().width()));
}

// Old values that do not line up with the selection are used as far as they go.
void TestShapeCommands::styleListsThatDoNotLineUpAreSafe()
{
    CommandBench bench;
    bench.addText("one", QPointF(50, 50), "T1")->setSelected(true);
    bench.addText("two", QPointF(150, 50), "T2")->setSelected(true);
    // Two texts are selected, but the three commands get one font, no colour and one angle, so
    // reading one old value per item would run past the end of each list.
    bench.push(new FontCommand(&bench.scene, {QFont("Serif")}));
    bench.push(new ColorCommand(&bench.scene, {}, ItemTypeText));
    bench.push(new RotateTextCommand(&bench.scene, bench.scene.selectedItems(), {5}));
    while (bench.stack.canUndo())
        bench.stack.undo();
    int rotated = 0;
    for (QGraphicsItem* item : bench.scene.selectedItems())
        rotated += item->rotation() == 5 ? 1 : 0;
    // Both texts started at 0 and a single angle was given, so exactly one ends at 5. The test
    // counts instead of naming it, because selectedItems() promises no order.
    QCOMPARE(rotated, 1);
}

void TestShapeCommands::emptySelectionStyleCommandsOnlySetText()
{
    CommandBench bench;
    bench.addText("one", QPointF(50, 50), "T1");
    bench.addArrow(QPointF(20, 200), QPointF(120, 260), "A1");
    const QStringList before = sceneSnapshot(bench);
    auto* font = new FontCommand(&bench.scene, {});
    auto* width = new ArrowlineWidthCommand(&bench.scene, {});
    // This command has a colour to give back but no item to give it to: nothing is selected, and
    // the type asked for is neither that of the text nor that of the arrow.
    auto* colour = new ColorCommand(&bench.scene, {Qt::red}, ItemTypeQuantify);
    bench.push(font);
    bench.push(width);
    bench.push(colour);
    QCOMPARE(sceneSnapshot(bench), before);
    bench.stack.undo();
    bench.stack.undo();
    bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
    // The wording still switches to undo, although the scene is the same before and after.
    QCOMPARE(font->text(), QString("Undo font change"));
    QCOMPARE(width->text(), QString("Undo arrowlineWidth change"));
    QCOMPARE(colour->text(), QString("Undo Color change"));
}

// Only an undone add owns its item, and only while nothing else does.
void TestShapeCommands::droppedAddDeletesOnlyItsOwnOutOfSceneItem()
{
    CommandBench bench;
    auto* undone = new GraphicsQuantifyRectItem(QRect(0, 0, 10, 10), false);
    auto* kept = new GraphicsQuantifyRectItem(QRect(20, 0, 10, 10), false);
    auto* regrouped = new GraphicsRectItem(QRect(40, 0, 10, 60), true);
    auto* deletedElsewhere = new GraphicsQuantifyRectItem(QRect(60, 0, 10, 10), false);
    // A QPointer turns null when its object is destroyed, so the test can see a deletion without
    // touching freed memory. The fourth item needs no guard because the test deletes it itself.
    QPointer<QObject> undoneGuard(undone), keptGuard(kept), regroupedGuard(regrouped);
    for (QGraphicsItem* item : QList<QGraphicsItem*>{undone, kept, regrouped, deletedElsewhere}) {
        bench.scene.addItem(item);
        bench.push(new AddShapeCommand(item, &bench.scene));
    }
    bench.stack.undo(); // deletedElsewhere out
    // The command that added this item is still on the stack and has to notice the deletion;
    // otherwise clearing the history would delete the item a second time.
    delete deletedElsewhere; // the frame's store on a reset
    bench.stack.undo(); // regrouped out
    auto* group = new GraphicsItemGroup();
    // The item is out of the scene but now has a parent, so it belongs to the group and its undone
    // command must leave it alone.
    group->addToGroup(regrouped);
    bench.stack.undo(); // kept out
    // Redo gives the item back to the scene, and the next undo makes the command its owner again.
    // That is why kept, despite its name, is freed by the clear().
    bench.stack.redo(); // kept back
    bench.stack.undo();
    bench.stack.undo(); // undone out
    bench.stack.clear();
    QVERIFY(undoneGuard.isNull());
    QVERIFY(keptGuard.isNull());
    QVERIFY(!regroupedGuard.isNull());
    // Deleting a parent item deletes its children, which ends the life of the regrouped lane.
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

void TestShapeCommands::clearedHistoryFreesWhatItHeld_data()
{
    // A scenario acts on the bench and notes names: gone for items that must be destroyed with the
    // history, kept for those that must survive it. An unnamed parameter is a list the scenario
    // leaves empty.
    QTest::addColumn<Ownership>("scenario");
    QTest::newRow("undone add") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        b.push(new AddShapeCommand(b.addQuantifyRect(QRect(10, 10, 20, 20), Normal, 1, "Q"), &b.scene));
        b.stack.undo();
        gone << "Q";
    }};
    QTest::newRow("removed annotations") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        const QList<QGraphicsItem*> items{b.addQuantifyRect(QRect(10, 10, 20, 20), Normal, 1, "Q"),
                                          b.addText("note", QPointF(50, 50), "T"),
                                          b.addArrow(QPointF(0, 0), QPointF(40, 30), "A")};
        // The push itself takes the three items out of the scene, so the finished removal holds
        // them. In the next row the undo has returned the text to the scene, and it must survive.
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
        // The selected rectangle counts as the pasted one, so undo takes it out of the scene and
        // leaves it to the command.
        b.push(new PasteShapeCommand(&b.scene));
        b.stack.undo();
        gone << "P";
    }};
    QTest::newRow("undone grouping") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        // The group is already formed before the push, so undo dissolves it: the group is left to
        // the command and the lanes go on living without it. The ungrouping row reaches the same
        // split by its push alone.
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
}

void TestShapeCommands::clearedHistoryFreesWhatItHeld()
{
    checkClearedHistory();
}

void TestShapeCommands::unknownBandTypeIsFatal_data()
{
    QTest::addColumn<int>("scenario");
    // The number picks the branch to run, and the row name is also what the child process is asked
    // for, so the names must stay distinct.
    QTest::newRow("RemoveShapeCommand") << 0;
    QTest::newRow("PasteShapeCommand") << 1;
    QTest::newRow("EditBandPropertityCommand") << 2;
}

void TestShapeCommands::unknownBandTypeIsFatal()
{
    QFETCH(int, scenario);
    // A fatal message ends the process, so the test starts its own program again with this
    // variable set, and that child takes this branch. QFETCH works there too, because the child
    // runs the same row.
    if (qEnvironmentVariableIsSet("LUMIVEX_FATAL_CHILD")) {
        CommandBench bench;
        GraphicsQuantifyRectItem* odd = bench.addQuantifyRect(QRect(0, 0, 10, 10), 3, 1, "odd");
        GraphicsQuantifyRectItem* normal = bench.addQuantifyRect(QRect(20, 0, 10, 10), Normal, 1, "N1");
        if (scenario == 0) {
            // The rectangle being removed is a normal one. The unknown type sits on the rectangle
            // that stays in the scene, so the command has to meet it there.
            auto* command = new RemoveShapeCommand(&bench.scene, {normal}, QString());
            command->setFreeNumbers({1}, {}, {}, &bench.normalBandNo, &bench.standardBandNo, &bench.backgroundBandNo);
            bench.push(command);
        } else if (scenario == 1) {
            odd->setSelected(true);
            auto* command = new PasteShapeCommand(&bench.scene);
            command->setQuantifyRects({odd}, &bench.normalBandNo, &bench.standardBandNo, &bench.backgroundBandNo);
            bench.push(command);
        } else {
            bench.push(new EditBandPropertityCommand(&bench.scene, normal, 1, Normal, 0, QString(), false, 7, 0,
                                                     QString(), false, &bench.normalBandNo, &bench.standardBandNo,
                                                     &bench.backgroundBandNo));
        }
        // Reached only if the command did not end the process; the child then finishes normally
        // and the parent's checks fail. Without the return, the child would start a child of its
        // own.
        return;
    }
    QProcess child;
    // Starting from the system environment keeps the library paths and platform settings the child
    // needs; a fresh one would hold the single variable alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMIVEX_FATAL_CHILD", "1");
    child.setProcessEnvironment(environment);
    // Function and row are joined by a colon, as in unknownBandTypeIsFatal:PasteShapeCommand, so
    // the child runs that one case.
    child.start(QCoreApplication::applicationFilePath(),
                {QString("unknownBandTypeIsFatal:%1").arg(QTest::currentDataTag())});
    // False after a timeout, so a child that hangs fails the test here instead of blocking it.
    QVERIFY(child.waitForFinished(patienceMs()));
    const QString output = QString::fromUtf8(child.readAllStandardError() + child.readAllStandardOutput());
    // A fatal end can show up as a crash or as a nonzero exit code, so either will do. On its own
    // this would accept any failure of the child, which is why the message is checked too, spelled
    // exactly as the command prints it.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains("Unknow BandType."), qPrintable(output));
}

QTEST_MAIN(TestShapeCommands)
#include "tst_shapecommands.moc"
