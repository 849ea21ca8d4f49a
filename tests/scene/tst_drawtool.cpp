/*
 * Drives the drawing tools through simulated mouse gestures on a real scene and checks what each
 * gesture changes and which signals report it. A typical test builds a scene, places or selects
 * items, attaches signal spies, plays press, move and release, and then compares the geometry with
 * the reported values. Most tests come in pairs, where a function ending in _data supplies the
 * rows and its namesake fetches them by column name. The current shape and the select mode are
 * static members of DrawTool, so they outlive a single scene; creation tests set the shape before
 * the gesture and check its value afterwards.
 */
#include <QtTest>

#include <QSignalSpy>

#include "arrowtool.h"
#include "drawtool.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsbezier.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "polygontool.h"
#include "recttool.h"
#include "scenefixture.h"
#include "selecttool.h"
#include "shapecommands.h"

#include <QUndoStack>


namespace {

// Makes a lane and hands it to the scene, which owns it from then on. The returned pointer is
// therefore valid only while the scene keeps the item, and callers must not delete it.
GraphicsRectItem* addLane(DrawScene& scene, const QRect& rect)
{
    auto* lane = new GraphicsRectItem(rect, true, nullptr);
    scene.addItem(lane);
    return lane;
}

// Points of lanes, lines and curves are stored in the item's own coordinates, so a raw comparison
// would depend on where the item's origin lies. Mapping to the scene gives values that can be
// compared with mouse positions.
QPointF scenePoint(const QGraphicsItem* item, const QPointF& itemPoint)
{
    return item->mapToScene(itemPoint);
}

} // namespace

// The gestures of the drawing tools and the edits they report.
class TestDrawTool : public QObject
{
    Q_OBJECT

    // Rests the pointer on a handle first, as a user does, then drags it.
    static void dragHandle(SceneFixture& f, const QPointF& from, const QPointF& to)
    {
        f.mouse.move(from);
        f.mouse.drag(from, to);
    }

private slots:
    void initTestCase()
    {
        // The tests read item pointers back out of recorded signals with value<QGraphicsItem*>(),
        // which needs the type known to Qt's meta-type system. Registering it here covers every
        // test, because initTestCase() runs before all of them.
        qRegisterMetaType<QGraphicsItem*>();
    }

    void registryServesEveryDrawingShape_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("hasTool");
        QTest::newRow("selection") << int(ShapeSelection) << true;
        QTest::newRow("arrow") << int(ShapeArrowLine) << true;
        QTest::newRow("quantify rectangle") << int(ShapeQuantifyRect) << true;
        QTest::newRow("ellipse") << int(ShapeEllipse) << true;
        QTest::newRow("bezier") << int(ShapeBezier) << true;
        QTest::newRow("polygon") << int(ShapePolygon) << true;
        QTest::newRow("text: the scene makes it") << int(ShapeText) << false;
        // The value 3 belongs to no tool, so this row covers the lookup of an unknown shape, which
        // must give null rather than some default tool.
        QTest::newRow("unknown") << 3 << false;
    }
    // Looks each shape up and checks that the tool found carries the same shape number, so a tool
    // registered under the wrong shape is noticed.
    void registryServesEveryDrawingShape()
    {
        QFETCH(int, shape);
        QFETCH(bool, hasTool);
        DrawTool* tool = DrawTool::findTool(shape);
        QCOMPARE(tool != nullptr, hasTool);
        if (tool)
            QCOMPARE(tool->toolShape, shape);
        // Six is the number of rows above with hasTool set. A tool added to the registry needs a
        // new row as well as a new count here.
        QCOMPARE(DrawTool::toolList().count(), 6);
    }

    // Each row gives the number of selected items, the displacement in scene units, whether the
    // items follow it and how many reports are due. A displacement of zero is a click, which must
    // not leave an empty edit to be undone.
    void moveReportsDisplacement_data()
    {
        QTest::addColumn<int>("selectedCount");
        QTest::addColumn<bool>("bandEditMode");
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<bool>("itemsMove");
        QTest::addColumn<int>("reports");
        QTest::newRow("one item") << 1 << false << QPointF(30, 15) << true << 1;
        QTest::newRow("several items") << 2 << false << QPointF(-12, 40) << true << 1;
        QTest::newRow("click in place") << 1 << false << QPointF(0, 0) << false << 0;
        QTest::newRow("band-edit mode holds the item and reports nothing") << 1 << true << QPointF(30, 15) << false << 0;
    }
    // Drags the body of a selected rectangle and compares the distance moved with the distance
    // reported. A second rectangle, selected only in some rows, shows that the whole selection
    // travels together and still yields a single report.
    void moveReportsDisplacement()
    {
        QFETCH(int, selectedCount);
        QFETCH(bool, bandEditMode);
        QFETCH(QPointF, drag);
        QFETCH(bool, itemsMove);
        QFETCH(int, reports);
        SceneFixture f;
        f.scene.bandEditMode = bandEditMode;
        auto* first = addQuantifyRect(f.scene, QRect(100, 100, 50, 20));
        auto* second = addQuantifyRect(f.scene, QRect(300, 100, 50, 20));
        first->setSelected(true);
        second->setSelected(selectedCount == 2);
        const QPointF firstStart = first->pos();
        const QPointF secondStart = second->pos();
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        // This point is 20 right of and 10 below the first rectangle's top-left corner, well
        // inside its 50 x 20 area. A press nearer the border could take a resize handle instead of
        // the body.
        const QPointF from(120, 110);
        f.mouse.drag(from, from + drag, 3);

        QCOMPARE(first->pos(), itemsMove ? firstStart + drag : firstStart);
        if (selectedCount == 2)
            QCOMPARE(second->pos(), secondStart + drag);
        QCOMPARE(moved.count(), reports);
        if (reports) {
            // A single moved item is named in the report, while a move of several carries a null
            // pointer. A receiver must therefore expect null and find the moved items by other
            // means.
            QGraphicsItem* expectedItem = selectedCount == 1 ? first : nullptr;
            QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), expectedItem);
            QCOMPARE(moved.at(0).at(1).toPointF(), drag);
        }
        // The mode is static, so a value left over from this gesture would still be in force when
        // the next one starts.
        QCOMPARE(DrawTool::selectMode, int(SelectNone));
    }

    // The line starts at y 50 and each row drags it to targetY. The upper limit is the smaller y
    // in the ordinary rows, because y grows downwards: with limits 30 and 100 a target of 150 ends
    // at 100 and a target of 0 at 30.
    void bandLineSlidesAlongSlantedLane_data()
    {
        QTest::addColumn<double>("upperLimit");
        QTest::addColumn<double>("lowerLimit");
        QTest::addColumn<double>("targetY");
        QTest::addColumn<double>("expectedY");
        QTest::newRow("within its range") << 30.0 << 100.0 << 80.0 << 80.0;
        QTest::newRow("below its range") << 30.0 << 100.0 << 150.0 << 100.0;
        QTest::newRow("above its range") << 30.0 << 100.0 << 0.0 << 30.0;
        // Here the order in which the limits apply decides the result. Raising 50 to the upper
        // limit gives 90, and cutting that to the lower limit gives 70; the other order would end
        // at 90.
        QTest::newRow("crossed limits end at the lower") << 90.0 << 70.0 << 50.0 << 70.0;
    }
    // Drags a band line on a lane whose edges are not vertical, so that a change of y must also
    // shift x. Both the final place and the reported displacement are checked against the slope of
    // the edge.
    void bandLineSlidesAlongSlantedLane()
    {
        QFETCH(double, upperLimit);
        QFETCH(double, lowerLimit);
        QFETCH(double, targetY);
        QFETCH(double, expectedY);
        SceneFixture f;
        // A lane leaning right: its left edge runs from (10, 20) to (30, 119).
        auto* lane = addLane(f.scene, QRect(QPoint(10, 20), QPoint(29, 119)));
        // Shifts the bottom of the lane 20 to the right while the top stays, which is what makes
        // the edges slant.
        lane->moveControlPoint(11, QPointF(30, 119));
        lane->commitGeometry();
        // Gives the x of the left edge at a height y: 20 units of shift spread over the 99 units
        // from y 20 to y 119. At y 50 that is 10 + 30 * 20 / 99, about 16.06. Since y is a double,
        // the division keeps its fraction.
        const auto edgeX = [](double y) { return 10 + (y - 20) * 20 / 99; };

        auto* line = new GraphicsBandLineItem(nullptr);
        line->upperLimit = upperLimit;
        line->lowerLimit = lowerLimit;
        line->addPoint(QPointF(edgeX(50), 50));
        // The lane spans x 10 to 29 at its top, so 19 is the distance between its edges, and the
        // line reaches from one edge to the other.
        line->addPoint(QPointF(edgeX(50) + 19, 50));
        f.scene.addItem(line);
        line->setSelected(true);
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        // The press lands on the line, 8 units from its left end. The drag then also pulls 40
        // units sideways, which the result must ignore.
        const QPointF grab(edgeX(50) + 8, 50);
        f.mouse.drag(grab, QPointF(grab.x() + 40, targetY), 4);

        // The line keeps its offset from the lane's left edge, whatever the pointer's x.
        const QPointF left = scenePoint(line, line->points.at(0));
        QVERIFY(qAbs(left.y() - expectedY) < 1e-9);
        QVERIFY(qAbs(left.x() - edgeX(expectedY)) < 1e-9);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(line));
        // The report has to hold the distance the line really moved, not the pointer's. With a
        // target of 150 the pointer travels 100 down, but the line stops at y 100, so the delta is
        // 50 down and 50 * 20 / 99, about 10.1, to the right.
        const QPointF delta = moved.at(0).at(1).toPointF();
        QVERIFY(qAbs(delta.x() - (edgeX(expectedY) - edgeX(50))) < 1e-9);
        QVERIFY(qAbs(delta.y() - (expectedY - 50)) < 1e-9);
    }

    // Each row names a handle, where it is grabbed and released, the scale to be reported and the
    // resulting box. In these rows 1 is the top-left corner, 4 the right edge, 5 the bottom-right
    // corner, 6 the bottom edge and 8 the left edge.
    void boxHandleResizeReportsScale_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("scale");
        QTest::addColumn<QRectF>("sceneRect");
        // The rectangle covers (100, 100)-(150, 120).
        QTest::newRow("corner") << 5 << QPointF(150, 120) << QPointF(200, 140) << QPointF(2, 2) << QRectF(100, 100, 100, 40);
        // The scale is the new extent over the old, measured from the fixed opposite corner. Here
        // the width becomes 150 - 75 = 75 out of 50 and the height 120 - 90 = 30 out of 20, so
        // both factors are 1.5.
        QTest::newRow("opposite corner") << 1 << QPointF(100, 100) << QPointF(75, 90) << QPointF(1.5, 1.5)
                                         << QRectF(75, 90, 75, 30);
        // An edge handle scales one axis only. The pointer also drops from y 110 to 130, yet the
        // vertical factor stays 1.
        QTest::newRow("right edge keeps the height") << 4 << QPointF(150, 110) << QPointF(200, 130) << QPointF(2, 1)
                                                     << QRectF(100, 100, 100, 20);
        QTest::newRow("bottom edge keeps the width") << 6 << QPointF(125, 120) << QPointF(140, 140) << QPointF(1, 2)
                                                     << QRectF(100, 100, 50, 40);
        // A factor of zero could not be undone, since undoing divides by it. The factor stops at
        // 0.01 instead, which leaves a box of 50 * 0.01 = 0.5 by 20 * 0.01 = 0.2.
        QTest::newRow("onto the opposite corner the scale stays invertible")
            << 5 << QPointF(150, 120) << QPointF(100, 100) << QPointF(0.01, 0.01) << QRectF(100, 100, 0.5, 0.2);
        QTest::newRow("past the opposite corner it stops there")
            << 5 << QPointF(150, 120) << QPointF(60, 90) << QPointF(0.01, 0.01) << QRectF(100, 100, 0.5, 0.2);
        // The left edge is pulled beyond the right edge at x 150, which stays in place. At the
        // smallest factor the width is 0.5, so the box begins at 149.5 and is not mirrored to the
        // other side.
        QTest::newRow("edge past the opposite edge") << 8 << QPointF(100, 110) << QPointF(170, 110) << QPointF(0.01, 1)
                                                     << QRectF(149.5, 100, 0.5, 20);
    }
    // Drags one handle of a selected rectangle and expects exactly one resize report with the
    // item, the handle and the total scale of the gesture. The item's own box must agree with that
    // scale, or undo would start from a wrong state.
    void boxHandleResizeReportsScale()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QPointF, scale);
        QFETCH(QRectF, sceneRect);
        SceneFixture f;
        auto* rect = addQuantifyRect(f.scene, QRect(100, 100, 50, 20));
        rect->setSelected(true);
        QSignalSpy resized(&f.scene, &DrawScene::itemResize);
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        dragHandle(f, from, to);

        QCOMPARE(resized.count(), 1);
        QCOMPARE(resized.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(rect));
        QCOMPARE(resized.at(0).at(1).toInt(), handle);
        const QPointF reported = resized.at(0).at(2).toPointF();
        QVERIFY2(qAbs(reported.x() - scale.x()) < 1e-9 && qAbs(reported.y() - scale.y()) < 1e-9,
                 qPrintable(QString("%1,%2").arg(reported.x()).arg(reported.y())));
        // A resize from the top-left or left also changes where the box begins, but it must not be
        // reported as a move too, or one gesture would become two edits.
        QCOMPARE(moved.count(), 0);
        QVERIFY(rect->isSelected());
        const QRectF actual = rect->sceneBoundingRect();
        QVERIFY2((actual.topLeft() - sceneRect.topLeft()).manhattanLength() < 1e-6
                     && (actual.bottomRight() - sceneRect.bottomRight()).manhattanLength() < 1e-6,
                 qPrintable(QString("%1 %2 %3 %4").arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())));
    }

    // The two kinds take different paths: a rectangle is changed through its box handles and a
    // lane through its control points, and each has a report signal of its own.
    void handlePressWithoutMotionReportsNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("box handle") << 0;
        QTest::newRow("control point") << 1;
    }
    // Presses and releases on a handle without moving between. No edit may be reported, the box
    // must stay as it was and the item must stay selected, so that the user can grab the handle
    // again.
    void handlePressWithoutMotionReportsNothing()
    {
        QFETCH(int, kind);
        SceneFixture f;
        QGraphicsItem* item = nullptr;
        QPointF handlePos;
        if (kind == 0) {
            item = addQuantifyRect(f.scene, QRect(100, 100, 50, 20));
            handlePos = QPointF(150, 120);
        } else {
            item = addLane(f.scene, QRect(QPoint(10, 20), QPoint(29, 119)));
            handlePos = QPointF(10, 20);
        }
        item->setSelected(true);
        const QRectF before = item->sceneBoundingRect();
        QSignalSpy resized(&f.scene, &DrawScene::itemResize);
        QSignalSpy controlled(&f.scene, &DrawScene::itemControl);
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        // The pointer arrives on the handle before the press, as in dragHandle(), so the click
        // acts on the handle and not on the item's body.
        f.mouse.move(handlePos);
        f.mouse.click(handlePos);

        QCOMPARE(resized.count(), 0);
        QCOMPARE(controlled.count(), 0);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(item->sceneBoundingRect(), before);
        QVERIFY(item->isSelected());
    }

    // Checks the two positions in a control-point report. The old one must be the point's own
    // place (10, 20), not the press at (12, 21); otherwise an undo would leave the point 2 units
    // too far right.
    void controlPointReportsItsOwnOldPosition()
    {
        SceneFixture f;
        auto* lane = addLane(f.scene, QRect(QPoint(10, 20), QPoint(29, 119)));
        lane->setSelected(true);
        QSignalSpy controlled(&f.scene, &DrawScene::itemControl);

        // Grabbed 2 units right of the top-left point.
        dragHandle(f, QPointF(12, 21), QPointF(16, 23));

        QCOMPARE(controlled.count(), 1);
        QCOMPARE(controlled.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(lane));
        QCOMPARE(controlled.at(0).at(1).toInt(), 9);
        QCOMPARE(controlled.at(0).at(2).toPointF(), QPointF(16, 23));
        QCOMPARE(controlled.at(0).at(3).toPointF(), QPointF(10, 20));
        // The reported new position is the pointer's (16, 23), but the point takes only its x and
        // keeps y 20. The other point of the row moves along by the same 6 units, from 29 to 35,
        // so the lane keeps its width.
        QCOMPARE(scenePoint(lane, lane->contourPoints.at(0)), QPointF(16, 20));
        QCOMPARE(scenePoint(lane, lane->contourPoints.at(1)), QPointF(35, 20));

        // What undo does with the report puts the point back exactly.
        lane->moveControlPoint(9, controlled.at(0).at(3).toPointF());
        QCOMPARE(scenePoint(lane, lane->contourPoints.at(0)), QPointF(10, 20));
    }

    // What the image frame makes of each report must undo the gesture exactly.
    void reportedEditsUndoExactly_data()
    {
        QTest::addColumn<bool>("onLane");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("corner resize") << false << QPointF(150, 120) << QPointF(180, 150);
        // At the smallest scale the box nearly vanishes. Undo must enlarge it a hundredfold and
        // still meet the original, so this row is the hardest on rounding.
        QTest::newRow("resize onto the opposite corner") << false << QPointF(150, 120) << QPointF(100, 100);
        QTest::newRow("resize past the opposite corner") << false << QPointF(150, 120) << QPointF(60, 90);
        QTest::newRow("move") << false << QPointF(120, 110) << QPointF(133, 97);
        QTest::newRow("control point grabbed off centre") << true << QPointF(12, 21) << QPointF(17, 40);
    }
    // Turns each report into an undo command, then checks that undo restores the box from before
    // the gesture and redo the one after it. Any mismatch between what a tool did and what it
    // reported shows up here.
    void reportedEditsUndoExactly()
    {
        QFETCH(bool, onLane);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        SceneFixture f;
        // The two helpers return different pointer types, so the cast gives both branches of the
        // conditional a common one.
        QGraphicsItem* item = onLane ? static_cast<QGraphicsItem*>(addLane(f.scene, QRect(QPoint(10, 20), QPoint(29, 119))))
                                     : addQuantifyRect(f.scene, QRect(100, 100, 50, 20));
        item->setSelected(true);
        const QRectF before = item->sceneBoundingRect();
        QUndoStack stack;
        // The stack is the context object of these connections, so they end with it. It is
        // declared after the fixture and is destroyed first, which means that a signal sent while
        // the scene is torn down cannot reach a dead stack.
        connect(&f.scene, &DrawScene::itemResize, &stack, [&](QGraphicsItem* i, int handle, QPointF scale) {
            // QUndoStack::push() calls the command's redo() at once, while the item already has
            // the edit from the gesture. The box called "after" is measured later, so an edit
            // applied twice would show in the undo comparison.
            stack.push(new ResizeShapeCommand(i, handle, scale));
        });
        connect(&f.scene, &DrawScene::itemControl, &stack, [&](QGraphicsItem* i, int handle, QPointF newPos, QPointF lastPos) {
            stack.push(new ControlShapeCommand(i, handle, newPos, lastPos));
        });
        connect(&f.scene, &DrawScene::itemMoved, &stack, [&](QGraphicsItem* i, QPointF delta) {
            // The list holds just the reported item, which works because one item is selected
            // here. For a selection of several the report carries null and the list would have to
            // come from elsewhere.
            stack.push(new MoveShapeCommand(i, {i}, delta));
        });

        dragHandle(f, from, to);
        QCOMPARE(stack.count(), 1);
        const QRectF after = item->sceneBoundingRect();
        // Guards the checks below: had the gesture changed nothing, undo would pass without
        // proving anything.
        QVERIFY(after != before);

        // Scaling up and back again leaves tiny rounding differences, so boxes count as equal when
        // two opposite corners each lie within 1e-6.
        const auto near = [](const QRectF& a, const QRectF& b) {
            return (a.topLeft() - b.topLeft()).manhattanLength() < 1e-6
                && (a.bottomRight() - b.bottomRight()).manhattanLength() < 1e-6;
        };
        stack.undo();
        QVERIFY(near(item->sceneBoundingRect(), before));
        stack.redo();
        QVERIFY(near(item->sceneBoundingRect(), after));
    }

    // The lane covers x 10 to 29 and y 20 to 119. The click at (15, 70) falls between its two rows
    // of points, the one at (15, 20) on the existing top row, and the one at x 60 to the right of
    // the lane.
    void rightClickAddsLaneRow_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPointF>("click");
        QTest::addColumn<bool>("added");
        QTest::newRow("selected lane") << true << QPointF(15, 70) << true;
        QTest::newRow("unselected lane") << false << QPointF(15, 70) << false;
        QTest::newRow("existing row is not reported") << true << QPointF(15, 20) << false;
        QTest::newRow("outside the lane") << true << QPointF(60, 70) << false;
    }
    // Right-clicks once and checks the report together with the lane's contour. The two must
    // agree: a click that adds nothing may not be reported, or undo would try to remove a row that
    // was never added.
    void rightClickAddsLaneRow()
    {
        QFETCH(bool, selected);
        QFETCH(QPointF, click);
        QFETCH(bool, added);
        SceneFixture f;
        auto* lane = addLane(f.scene, QRect(QPoint(10, 20), QPoint(29, 119)));
        lane->setSelected(selected);
        QSignalSpy addedPoint(&f.scene, &DrawScene::itemAddedPoint);

        f.mouse.click(click, Qt::RightButton);

        QCOMPARE(addedPoint.count(), added ? 1 : 0);
        // A row is a pair of points, one on each side of the lane, so the four corners become six
        // points.
        QCOMPARE(lane->contourPoints.count(), added ? 6 : 4);
        if (added) {
            QCOMPARE(addedPoint.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(lane));
            // The report holds the click position itself, not either of the two points placed on
            // the edges.
            QCOMPARE(addedPoint.at(0).at(1).toPointF(), click);
        }
    }

    // Groups two lanes and drags the group by a press inside the first lane. The request to remove
    // bands comes during the motion, while the move is reported once, at the end.
    void draggingLaneGroupAsksToRemoveBands()
    {
        SceneFixture f;
        QList<QGraphicsItem*> lanes{addLane(f.scene, QRect(10, 20, 20, 100)), addLane(f.scene, QRect(40, 20, 20, 100))};
        GraphicsItemGroup* group = f.scene.createGroup(lanes, true);
        group->setSelected(true);
        QSignalSpy removeBands(&f.scene, &DrawScene::sig_removeBands);
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        f.mouse.drag(QPointF(20, 60), QPointF(35, 60), 3);

        // The expected count equals the third argument of the drag above, so the request is
        // repeated through the motion and a receiver must cope with getting it again.
        QCOMPARE(removeBands.count(), 3);
        QCOMPARE(moved.count(), 1);
        // The group is reported, not the lane under the pointer, so that undo moves both lanes
        // together.
        QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(group));
    }

    // The press is at (100, 100), but the new box is anchored one unit further in, at (101, 101).
    // Dragging by (50, 30) therefore gives 49 x 29, and dragging by (-20, -10) gives a box from
    // (80, 90) to (101, 101), which is 21 x 11.
    void rectangleCreation_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QRectF>("sceneRect");
        QTest::addColumn<int>("shapeAfter");
        const int rect = ShapeQuantifyRect;
        QTest::newRow("kept") << rect << QPointF(50, 30) << true << QRectF(101, 101, 49, 29) << rect;
        QTest::newRow("six by six is kept") << rect << QPointF(6, 6) << true << QRectF(101, 101, 5, 5) << rect;
        QTest::newRow("dragged up and left") << rect << QPointF(-20, -10) << true << QRectF(80, 90, 21, 11) << rect;
        // A drag of 5 leaves a box of 4 x 4, which is dropped, while 6 leaves 5 x 5, which is
        // kept. Both sides must be large enough, so the next row fails on its height of 3 despite
        // a width of 39.
        QTest::newRow("five by five is dropped") << rect << QPointF(5, 5) << false << QRectF() << rect;
        QTest::newRow("too flat is dropped") << rect << QPointF(40, 4) << false << QRectF() << rect;
        // A drag that is too small keeps the tool active for another try, whereas a plain click
        // returns to selection. The last column tells the two apart.
        QTest::newRow("click without motion ends the mode")
            << rect << QPointF(0, 0) << false << QRectF() << int(ShapeSelection);
        QTest::newRow("ellipse") << int(ShapeEllipse) << QPointF(50, 30) << true << QRectF(101, 101, 49, 29)
                                 << int(ShapeEllipse);
    }
    // Draws one shape and checks that it is either reported and in the scene or gone without a
    // trace. Rectangle and ellipse share the expected item type and geometry, so both run through
    // the same checks.
    void rectangleCreation()
    {
        QFETCH(int, shape);
        QFETCH(QPointF, drag);
        QFETCH(bool, kept);
        QFETCH(QRectF, sceneRect);
        QFETCH(int, shapeAfter);
        SceneFixture f;
        DrawTool::drawShape = shape;
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);
        QSignalSpy resized(&f.scene, &DrawScene::itemResize);

        const QPointF press(100, 100);
        f.mouse.drag(press, press + drag, 2);

        QCOMPARE(addedSpy.count(), kept ? 1 : 0);
        // Pulling the new box to its size must not count as resizing an existing item, or creating
        // it would take two undo steps.
        QCOMPARE(resized.count(), 0);
        QCOMPARE(f.scene.items().count(), kept ? 9 : 0); // the item and its eight handles
        if (kept) {
            auto* item = addedSpy.at(0).at(0).value<QGraphicsItem*>();
            QCOMPARE(item->type(), int(ItemTypeQuantify));
            QCOMPARE(item->sceneBoundingRect(), sceneRect);
        }
        QCOMPARE(DrawTool::drawShape, shapeAfter);
        // The flag is static and must be cleared even when the box was dropped, or the next
        // gesture would start as if one were still being drawn.
        QVERIFY(!DrawTool::isCreatingRect);
    }

    // A first left drag makes one rectangle and leaves the tool active. After that neither a right
    // click nor a right-button drag of 40 units, long enough for a kept box, may add anything.
    void rightClickInRectangleModeMakesNothing()
    {
        SceneFixture f;
        DrawTool::drawShape = ShapeQuantifyRect;
        f.mouse.drag(QPointF(10, 10), QPointF(60, 60));
        // The spy starts after the first rectangle, so that one is not counted.
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);
        const int before = f.scene.items().count();
        f.mouse.click(QPointF(200, 200), Qt::RightButton);
        f.mouse.press(QPointF(300, 300), Qt::RightButton);
        f.mouse.move(QPointF(340, 340));
        f.mouse.release(QPointF(340, 340));
        QCOMPARE(addedSpy.count(), 0);
        QCOMPARE(f.scene.items().count(), before);
    }

    // Arrows have no minimum size, unlike rectangles: one unit of motion is enough, and only a
    // click without motion makes none.
    void arrowCreation_data()
    {
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<bool>("made");
        QTest::newRow("drag") << QPointF(100, 30) << true;
        QTest::newRow("short drag") << QPointF(1, 0) << true;
        QTest::newRow("click without motion") << QPointF(0, 0) << false;
    }
    // Draws an arrow, or fails to, and then draws a second one. The second part shows that neither
    // outcome leaves a half-made arrow behind for the next gesture to continue.
    void arrowCreation()
    {
        QFETCH(QPointF, drag);
        QFETCH(bool, made);
        SceneFixture f;
        // The pen is set on the scene before the drag, because the new arrow takes its width and
        // colour from there.
        f.scene.arrowPen = QPen(QBrush(Qt::blue), 4);
        DrawTool::drawShape = ShapeArrowLine;
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);
        QSignalSpy resized(&f.scene, &DrawScene::itemResize);

        const QPointF start(50, 60);
        f.mouse.drag(start, start + drag, 2);

        QCOMPARE(addedSpy.count(), made ? 1 : 0);
        QCOMPARE(resized.count(), 0);
        // The arrow tool serves for one gesture and then returns to selection, whether or not an
        // arrow was made. The rectangle tool, in contrast, stays active after a drag.
        QCOMPARE(DrawTool::drawShape, int(ShapeSelection));
        QCOMPARE(DrawTool::selectMode, int(SelectNone));
        if (made) {
            auto* arrow = static_cast<GraphicsArrowLineItem*>(addedSpy.at(0).at(0).value<QGraphicsItem*>());
            QCOMPARE(arrow->type(), int(ItemTypeArrow));
            QCOMPARE(arrow->points.count(), 2);
            QCOMPARE(scenePoint(arrow, arrow->points.at(0)), start);
            QCOMPARE(scenePoint(arrow, arrow->points.at(1)), start + drag);
            QCOMPARE(arrow->arrowPen.width(), 4);
            QCOMPARE(arrow->arrowPen.color(), QColor(Qt::blue));
        } else {
            QVERIFY(f.scene.items().isEmpty());
        }

        // The next arrow starts afresh.
        addedSpy.clear();
        // The shape has to be chosen again because the first gesture ended arrow mode.
        DrawTool::drawShape = ShapeArrowLine;
        f.mouse.drag(QPointF(200, 200), QPointF(260, 230), 2);
        QCOMPARE(addedSpy.count(), 1);
        auto* next = static_cast<GraphicsArrowLineItem*>(addedSpy.at(0).at(0).value<QGraphicsItem*>());
        // Points left from the first arrow would show up as more than two here, or as a start
        // other than (200, 200).
        QCOMPARE(next->points.count(), 2);
        QCOMPARE(scenePoint(next, next->points.at(0)), QPointF(200, 200));
    }

    // A curve is built over several clicks, so releasing the button does not finish it as it does
    // for rectangles and arrows. Until the double click nothing is reported and the polygon shape
    // stays chosen.
    void curveNeedsDoubleClick()
    {
        SceneFixture f;
        DrawTool::drawShape = ShapePolygon;
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);

        f.mouse.click(QPointF(10, 10));
        f.mouse.move(QPointF(60, 10));
        f.mouse.click(QPointF(60, 10));
        f.mouse.move(QPointF(60, 60));
        QCOMPARE(addedSpy.count(), 0);
        QCOMPARE(DrawTool::drawShape, int(ShapePolygon));

        // Qt delivers a double click as press, release, double click, release. The full sequence
        // is played because its first press reaches the tool as an ordinary click before the curve
        // is finished.
        f.mouse.press(QPointF(60, 60));
        f.mouse.release(QPointF(60, 60));
        f.mouse.doubleClick(QPointF(60, 60));
        f.mouse.release(QPointF(60, 60));

        QCOMPARE(addedSpy.count(), 1);
        auto* curve = static_cast<GraphicsBezier*>(addedSpy.at(0).at(0).value<QGraphicsItem*>());
        QVERIFY(curve->closed);
        // Only a lower bound is checked, since the first half of the double click may add a point
        // of its own at the same place.
        QVERIFY(curve->points.count() >= 3);
        QCOMPARE(scenePoint(curve, curve->points.at(0)), QPointF(10, 10));
        QCOMPARE(DrawTool::drawShape, int(ShapeSelection));
    }

    // Clearing the scene deletes the unfinished curve while its tool is still active. The next
    // click must begin a new curve at (50, 50) and not touch the deleted one.
    void curveDroppedWithTheSceneStartsAfresh()
    {
        SceneFixture f;
        DrawTool::drawShape = ShapePolygon;
        f.mouse.click(QPointF(10, 10));
        f.scene.clear(); // the frame resets the scene before the curve was finished
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);
        f.mouse.click(QPointF(50, 50));
        f.mouse.move(QPointF(90, 50));
        f.mouse.click(QPointF(90, 50));
        f.mouse.doubleClick(QPointF(90, 50));
        QCOMPARE(addedSpy.count(), 1);
        auto* curve = static_cast<GraphicsBezier*>(addedSpy.at(0).at(0).value<QGraphicsItem*>());
        QCOMPARE(scenePoint(curve, curve->points.at(0)), QPointF(50, 50));
    }

    void doubleClickWithoutCurveDoesNothing()
    {
        SceneFixture f;
        DrawTool::drawShape = ShapeBezier;
        QSignalSpy addedSpy(&f.scene, &DrawScene::itemAdded);
        // The handler is called directly and with a null event, so with no curve in progress it
        // must return before it reads the event.
        DrawTool::findTool(ShapeBezier)->mouseDoubleClickEvent(nullptr, &f.scene);
        QCOMPARE(addedSpy.count(), 0);
    }
};

// Supplies main() with the application object that scenes and widgets need. The include that
// follows brings in the moc output for the class, which is required because the class is declared
// in a source file and not in a header.
QTEST_MAIN(TestDrawTool)
#include "tst_drawtool.moc"
