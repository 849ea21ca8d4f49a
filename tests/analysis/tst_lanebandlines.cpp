/*
 * Builds the band lines of a lane with makeLaneBandLines() and checks their heights, drag ranges,
 * pens and starting points, then checks the lane order of compareLanesByLeft(). Band rows go in
 * counted from the lane's top and come out in bandY with that top added. The lane's shape is a
 * polygon whose points may come in any order. The caller owns the returned lines, so each set is
 * held in an Owned.
 */
#include "graphicsbandlineitem.h"
#include "lanebandlines.h"
#include "laneorder.h"

#include <QGraphicsRectItem>
#include <QtTest>

// The band lines built for one lane, and the left-to-right lane order.
class TestLaneBandLines : public QObject
{
    Q_OBJECT

    struct Owned
    {
        // The lines are raw pointers and join no scene, so the destructor frees them, also when a
        // failed QCOMPARE leaves the test early. Copying an Owned would delete them twice.
        LaneBandLines lines;
        ~Owned()
        {
            qDeleteAll(lines.upper);
            qDeleteAll(lines.centre);
            qDeleteAll(lines.lower);
        }
    };

    static QPointF limits(const GraphicsBandLineItem* line) { return QPointF(line->upperLimit, line->lowerLimit); }

private slots:
    // Three bands in a straight lane at top 100, 400 rows high.
    void dragRangesReachToTheNeighbours()
    {
        QPolygonF lane{{QPointF(50, 100), QPointF(70, 100), QPointF(50, 499), QPointF(70, 499)}};
        Owned built{makeLaneBandLines({10, 100, 200}, {20, 110, 210}, {30, 120, 220}, lane, 100, 21, 400, 1)};
        const LaneBandLines& l = built.lines;
        QCOMPARE(l.centre.size(), 3);
        QCOMPARE(l.upper[0]->bandY, 110.0);
        QCOMPARE(l.centre[1]->bandY, 210.0);
        QCOMPARE(l.lower[2]->bandY, 320.0);
        // A line stops one row short of its neighbours. The first upper line runs from 101, just
        // below the lane's top, to 119, just above its centre at 120. The second starts at 131,
        // below the first band's lower line at 130, and ends at 209, above its centre at 210.
        QCOMPARE(limits(l.upper[0]), QPointF(101, 119));
        QCOMPARE(limits(l.upper[1]), QPointF(131, 209));
        QCOMPARE(limits(l.centre[1]), QPointF(201, 219));
        QCOMPARE(limits(l.lower[1]), QPointF(211, 299));
        // The lane's last row is 100 + 400 - 1 = 499, so the last lower line stops at 498.
        QCOMPARE(limits(l.lower[2]), QPointF(311, 498));
        // Each line spans the lane: from its left edge, width - 1 to the right.
        QCOMPARE(l.centre[0]->linePoints.size(), 2);
        QCOMPARE(l.centre[0]->mapToScene(l.centre[0]->linePoints[0]), QPointF(50, 120));
        QCOMPARE(l.centre[0]->mapToScene(l.centre[0]->linePoints[1]), QPointF(70, 120));
    }

    void pens_data()
    {
        QTest::addColumn<int>("penWidth");
        // The width of the picture plays no part in the call: the pen width is handed over
        // ready-made.
        QTest::newRow("up to 2000 pixels wide") << 1;
        QTest::newRow("wider") << 2;
    }

    void pens()
    {
        QFETCH(int, penWidth);
        QPolygonF lane{{QPointF(0, 0), QPointF(9, 0), QPointF(0, 99), QPointF(9, 99)}};
        Owned built{makeLaneBandLines({10}, {20}, {30}, lane, 0, 10, 100, penWidth)};
        for (const auto* line : {built.lines.upper[0], built.lines.lower[0]}) {
            QCOMPARE(line->linePen.color(), QColor(Qt::darkGray));
            QCOMPARE(line->linePen.style(), Qt::DashLine);
            QCOMPARE(line->linePen.width(), penWidth);
        }
        const QPen centre = built.lines.centre[0]->linePen;
        QCOMPARE(centre.color(), QColor(255, 0, 255));
        QCOMPARE(centre.style(), Qt::SolidLine);
        QCOMPARE(centre.width(), penWidth);
        QCOMPARE(centre.capStyle(), Qt::SquareCap);
        QCOMPARE(centre.joinStyle(), Qt::BevelJoin);
    }

    // A leaning lane: every line starts on the left edge at its own height,
    // also a line a fraction above the contour, which starts at its top.
    void slantedLaneLinesFollowTheEdge()
    {
        QPolygonF lane{{QPointF(30, 200), QPointF(10, 0), QPointF(29, 0), QPointF(49, 200), QPointF(10, 400),
                        QPointF(29, 400)}};
        Owned built{makeLaneBandLines({0, 150}, {50, 200}, {100, 300}, lane, 0, 20, 401, 1)};
        QCOMPARE(lane.first(), QPointF(10, 0)); // sorted in place
        auto leftOf = [](const GraphicsBandLineItem* line) { return line->mapToScene(line->linePoints[0]).x(); };
        QCOMPARE(leftOf(built.lines.upper[0]), 10.0);
        // The left edge runs from x 10 at row 0 to 30 at row 200 and back to 10 at row 400. Row 50
        // is a quarter of the way down the first part: 10 + 20 / 4 = 15.
        QCOMPARE(leftOf(built.lines.centre[0]), 15.0);
        QCOMPARE(leftOf(built.lines.lower[0]), 20.0);
        QCOMPARE(leftOf(built.lines.centre[1]), 30.0);
        QCOMPARE(leftOf(built.lines.lower[1]), 20.0);

        QPolygonF straight{{QPointF(10, 5.4), QPointF(29, 5.4), QPointF(10, 300), QPointF(29, 300)}};
        // The upper line lies at 5 + 0 = 5, which is 0.4 above the contour's first point at 5.4,
        // so no edge crosses its height.
        Owned above{makeLaneBandLines({0}, {20}, {40}, straight, 5, 20, 296, 1)};
        QCOMPARE(leftOf(above.lines.upper[0]), 10.0);
    }

    void noBandNoLine()
    {
        QPolygonF lane{{QPointF(0, 0), QPointF(9, 0), QPointF(0, 99), QPointF(9, 99)}};
        Owned built{makeLaneBandLines({}, {}, {}, lane, 0, 10, 100, 1)};
        QVERIFY(built.lines.upper.isEmpty() && built.lines.centre.isEmpty() && built.lines.lower.isEmpty());
    }

    void lanesOrderByWholePixelLeft()
    {
        QGraphicsRectItem a(QRectF(0, 0, 10, 10));
        QGraphicsRectItem b(QRectF(0, 0, 10, 10));
        // Without a pen the bounding rectangle is exactly the given one. A pen one pixel wide
        // would move its left edge out by 0.5, turning 10.6 into 10.1, which rounds to 10 and not
        // 11.
        a.setPen(Qt::NoPen);
        b.setPen(Qt::NoPen);
        a.setPos(10.6, 0); // rounds to 11
        b.setPos(10.4, 0); // rounds to 10
        QVERIFY(compareLanesByLeft(&b, &a));
        QVERIFY(!compareLanesByLeft(&a, &b));
        a.setPos(10.2, 0);
        // 10.2 and 10.4 both round to 10. Neither lane may then come before the other, as sorting
        // needs a strict order.
        QVERIFY(!compareLanesByLeft(&a, &b) && !compareLanesByLeft(&b, &a));
    }
};

QTEST_MAIN(TestLaneBandLines)
#include "tst_lanebandlines.moc"
