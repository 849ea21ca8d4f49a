/*
 * Checks the geometry that shapes are built on: ordering points, fitting a line through two of
 * them, tracing a lane outline, building hit shapes and working out stretches, then the handles
 * that sit on a shape. Table-driven tests take their rows from a _data slot, which Qt Test runs
 * first, and the matching slot fetches the columns by name and compares numbers. The handle tests
 * build real items and put them in a scene where visibility or selection matters. No state passes
 * from one test to the next.
 */
#include <QtTest>

#include <QGraphicsScene>
#include <cmath>

#include "graphicsquantifyrectitem.h"
#include "shapegeometry.h"
#include "sizehandlerect.h"

namespace {
QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}
}

// The free geometry helpers and the handle machinery every shape shares.
class TestShapeGeometry : public QObject
{
    Q_OBJECT
private slots:
    void pointOrder_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<bool>("aFirst");
        // A gap of 1e-10 in y is under the tolerance, so both points count as one row and x
        // decides: 3 < 5.
        QTest::newRow("same row within 1e-9, smaller x first") << QPointF(3, 10 + 1e-10) << QPointF(5, 10) << true;
        QTest::newRow("same row within 1e-9, larger x second") << QPointF(5, 10) << QPointF(3, 10 + 1e-10) << false;
        QTest::newRow("higher row first despite larger x") << QPointF(50, 9) << QPointF(3, 10) << true;
        QTest::newRow("lower row second") << QPointF(3, 10) << QPointF(50, 9) << false;
        // A gap of 1e-8 is over the tolerance, so y decides and x = 5 comes before x = 3.
        QTest::newRow("rows 1e-8 apart are distinct") << QPointF(5, 10) << QPointF(3, 10 + 1e-8) << true;
        // Neither of two equal points may come first, because a sort comparator has to be a strict
        // order.
        QTest::newRow("equal points are not ordered") << QPointF(3, 10) << QPointF(3, 10) << false;
    }
    void pointOrder()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(bool, aFirst);
        QCOMPARE(comparePointsByY(a, b), aFirst);
    }

    void lineThroughTwoPoints_data()
    {
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("intercept");
        QTest::newRow("slanted") << QPointF(0, 0) << QPointF(2, 4) << false << 2.0 << 0.0;
        QTest::newRow("offset") << QPointF(1, 3) << QPointF(3, 7) << false << 2.0 << 1.0;
        // For a vertical line the intercept column holds its x, here 2. The slope column is a
        // filler, since the test looks for positive infinity instead.
        QTest::newRow("vertical within 1e-9") << QPointF(2, 0) << QPointF(2 + 1e-10, 10) << true << 0.0 << 2.0;
        QTest::newRow("exactly vertical") << QPointF(7, 5) << QPointF(7, 1) << true << 0.0 << 7.0;
    }
    void lineThroughTwoPoints()
    {
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        QFETCH(bool, vertical);
        QFETCH(double, slope);
        QFETCH(double, intercept);
        const StraightLine line = lineThroughPoints(p1.x(), p1.y(), p2.x(), p2.y());
        QCOMPARE(line.isVertical(), vertical);
        QVERIFY(vertical ? std::isinf(line.slope) && line.slope > 0 : qFuzzyCompare(line.slope, slope));
        // QCOMPARE compares doubles relative to their size, which breaks down against 0. Adding 1
        // to both sides keeps the row with intercept 0 usable.
        QCOMPARE(line.intercept + 1, intercept + 1);
        // Both points lie on the line, whatever its kind.
        QCOMPARE(line.xAt(p1.y()) + 1, p1.x() + 1);
    }

    void outline_data()
    {
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<QPolygonF>("expected");
        // The stored order goes row by row, so the bottom pair reads left to right. An outline
        // walks round the lane and needs that pair swapped, or two of its sides would cross.
        const QPolygonF corners = poly({QPointF(10, 20), QPointF(29, 20), QPointF(10, 119), QPointF(29, 119)});
        const QPolygonF outline4 = poly({QPointF(10, 20), QPointF(29, 20), QPointF(29, 119), QPointF(10, 119)});
        QTest::newRow("four in stored order") << corners << outline4;
        QTest::newRow("four shuffled")
            << poly({QPointF(29, 119), QPointF(10, 20), QPointF(29, 20), QPointF(10, 119)}) << outline4;
        // Sorted by y, the pairs lie at 20, 70 and 119. The outline runs down the right ends, x =
        // 29, 39, 33, and back up the left ends, 14 and 20.
        QTest::newRow("six, bent left edge")
            << poly({QPointF(10, 20), QPointF(29, 20), QPointF(14, 119), QPointF(33, 119), QPointF(20, 70), QPointF(39, 70)})
            << poly({QPointF(10, 20), QPointF(29, 20), QPointF(39, 70), QPointF(33, 119), QPointF(14, 119), QPointF(20, 70)});
        QTest::newRow("two") << poly({QPointF(29, 20), QPointF(10, 20)}) << poly({QPointF(10, 20), QPointF(29, 20)});
        // The first pair is the one after sorting by y: (10, 119) drops out although it was given
        // first, and the two points at y = 20 remain.
        QTest::newRow("three uses the first pair")
            << poly({QPointF(10, 119), QPointF(29, 20), QPointF(10, 20)}) << poly({QPointF(10, 20), QPointF(29, 20)});
        QTest::newRow("one") << poly({QPointF(10, 20)}) << QPolygonF();
        QTest::newRow("none") << QPolygonF() << QPolygonF();
    }
    void outline()
    {
        QFETCH(QPolygonF, points);
        QFETCH(QPolygonF, expected);
        // Copied before the call, so that sorting the argument in place would show.
        const QPolygonF given = points;
        QCOMPARE(laneOutline(points), expected);
        QCOMPARE(points, given); // the caller's polygon keeps its order
    }

    void hitShape()
    {
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(100, 0);
        // A hairline pen: the hit shape is the outline itself.
        const QPainterPath hair = shapeFromPath(line, QPen(Qt::black, 0), false);
        QVERIFY(hair.boundingRect().height() < 1e-6);
        // Narrow and wide forms ignore the pen's own width.
        QCOMPARE(shapeFromPath(line, QPen(Qt::black, 40, Qt::SolidLine, Qt::FlatCap), false).boundingRect().height(), 3.0);
        // The wide form gives a height of 10 for a pen of width 1, just as the narrow form gives 3
        // for a pen of width 40.
        QCOMPARE(shapeFromPath(line, QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap), true).boundingRect().height(), 10.0);
        QCOMPARE(shapeFromPath(line, QPen(Qt::NoPen), true), line);
        QCOMPARE(shapeFromPath(QPainterPath(), QPen(Qt::black), true), QPainterPath());
    }

    void stretchRule_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("mapped");
        QTest::newRow("corner scales both") << 5 << QPointF(20, 30);
        // Even handles sit on edges: 2 and 6 hold x at 10 while y goes to 30, and 4 and 8 hold y
        // while x goes to 20.
        QTest::newRow("top edge keeps x") << 2 << QPointF(10, 30);
        QTest::newRow("bottom edge keeps x") << 6 << QPointF(10, 30);
        QTest::newRow("right edge keeps y") << 4 << QPointF(20, 10);
        QTest::newRow("left edge keeps y") << 8 << QPointF(20, 10);
    }
    void stretchRule()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, mapped);
        double sx = 2, sy = 3;
        // About origin (0, 0): (10, 10) goes to (20, 30) unless an axis is held.
        QCOMPARE(stretchTransform(handle, sx, sy, QPointF(0, 0)).map(QPointF(10, 10)), mapped);
        // About (10, 10) the origin stays put.
        double sx2 = 2, sy2 = 3;
        QCOMPARE(stretchTransform(handle, sx2, sy2, QPointF(10, 10)).map(QPointF(10, 10)), QPointF(10, 10));
    }

    void boxHandlesAndOpposites_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("opposite");
        // Rectangle (10, 20, 50, 20).
        QTest::newRow("1 top-left") << 1 << QPointF(10, 20) << QPointF(60, 40);
        QTest::newRow("2 top-centre") << 2 << QPointF(35, 20) << QPointF(35, 40);
        QTest::newRow("3 top-right") << 3 << QPointF(60, 20) << QPointF(10, 40);
        QTest::newRow("4 right-middle") << 4 << QPointF(60, 30) << QPointF(10, 30);
        QTest::newRow("5 bottom-right") << 5 << QPointF(60, 40) << QPointF(10, 20);
        QTest::newRow("6 bottom-centre") << 6 << QPointF(35, 40) << QPointF(35, 20);
        QTest::newRow("7 bottom-left") << 7 << QPointF(10, 40) << QPointF(60, 20);
        QTest::newRow("8 left-middle") << 8 << QPointF(10, 30) << QPointF(60, 30);
    }
    void boxHandlesAndOpposites()
    {
        QFETCH(int, id);
        QFETCH(QPointF, position);
        QFETCH(QPointF, opposite);
        // QRect counts both corner pixels, so 10 to 59 is 50 wide and 20 to 39 is 20 high. The
        // right edge therefore lies at 60 and the bottom edge at 40.
        GraphicsQuantifyRectItem item(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        QCOMPARE(item.handlePos(id), position);
        QCOMPARE(item.oppositeHandlePos(id), opposite);
    }

    void missingHandles()
    {
        // Ids run from 1 to 8; 0, 9 and 99 lie outside and answer a default point.
        GraphicsQuantifyRectItem item(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        QCOMPARE(item.handlePos(0), QPointF());
        QCOMPARE(item.handlePos(99), QPointF());
        QCOMPARE(item.oppositeHandlePos(0), QPointF());
        QCOMPARE(item.oppositeHandlePos(9), QPointF());
        QCOMPARE(item.handleCount(), 8);
    }

    void handleStates()
    {
        QGraphicsScene scene;
        auto* handle = new SizeHandleRect(nullptr, 1, false);
        scene.addItem(handle);
        QVERIFY(!handle->isVisible());
        handle->setState(2);
        QVERIFY(handle->isVisible());
        // Changing the colour by hand leaves a trace: if setState(2) did its work again, the blue
        // would be lost.
        handle->color = Qt::blue; // as while hovered
        handle->setState(2);
        QCOMPARE(handle->color, QColor(Qt::blue)); // the same state changes nothing
        handle->setState(0);
        QVERIFY(!handle->isVisible());
        QCOMPARE(handle->color, QColor("white"));
        QCOMPARE(handle->type(), QGraphicsItem::UserType + 7);

        SizeHandleRect wide(nullptr, 9, true, true);
        QCOMPARE(wide.rect(), QRectF(-20, -20, 40, 40));
    }

    void selectionShowsHandles()
    {
        QGraphicsScene scene;
        auto* item = new GraphicsQuantifyRectItem(QRect(0, 0, 50, 20), false);
        scene.addItem(item);
        item->setSelected(true);
        for (SizeHandleRect* handle : item->handles)
            QCOMPARE(handle->state, 2);
        item->setSelected(false);
        for (SizeHandleRect* handle : item->handles)
            QVERIFY(!handle->isVisible());

        // Inside a framework group an item never becomes selected by itself.
        auto* group = new QGraphicsItemGroup;
        scene.addItem(group);
        group->addToGroup(item);
        item->setSelected(true);
        // Qt hands a grouped item's selection on to its group, and a plain group is not
        // selectable, so the item reads as unselected.
        QVERIFY(!item->isSelected());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestShapeGeometry)
#include "tst_shapegeometry.moc"
