/*
 * Checks a lane item, whose contour is a list of left/right point pairs, and a horizontal band
 * line item. Lane tests build a fresh scene through makeLane, change the lane by dragging,
 * stretching or adding and removing rows, then compare the resulting points. Contour point i
 * answers to handle id 9 + i, with even indexes on the left and odd ones on the right. A stretch
 * is followed by commitGeometry, which shifts the item's own coordinates, so later checks map
 * points back to the scene.
 */
#include <QtTest>

#include <QGraphicsScene>

#include "graphicsbandlineitem.h"
#include "graphicsrectitem.h"
#include "shapegeometry.h"
#include "sizehandlerect.h"

namespace {
QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

// The lane (10, 20)-(29, 119): 20 wide, 100 high, at the scene origin.
GraphicsRectItem* makeLane(QGraphicsScene& scene)
{
    // The two-corner QRect constructor counts both corners, so the width is 29 - 10 + 1 = 20 and
    // the height 119 - 20 + 1 = 100.
    auto* lane = new GraphicsRectItem(QRect(QPoint(10, 20), QPoint(29, 119)), true, nullptr);
    // The scene takes ownership here, so callers must not delete the lane, and the pointer is
    // valid only while their scene lives.
    scene.addItem(lane);
    return lane;
}

// Mapping to the scene and sorting by row makes the result independent of the item's position and
// of the storage order. Callers read index 0 as the top-left point, 1 as the top-right and 2 as
// the left point of the next row.
QPolygonF sceneContour(const GraphicsRectItem* lane)
{
    QPolygonF points = lane->mapToScene(lane->contourPoints);
    std::sort(points.begin(), points.end(), comparePointsByY);
    return points;
}

// Every row's right point sits at its left point + width * scaleX - 1.
void verifyConstantWidth(const GraphicsRectItem* lane)
{
    const QPolygonF points = lane->contourPoints;
    // The bound i + 1 keeps the pair access in range. A failing QCOMPARE returns from this helper
    // only: the calling test is marked as failed but runs on.
    for (int i = 0; i + 1 < points.size(); i += 2) {
        QCOMPARE(points.at(i).y(), points.at(i + 1).y());
        // At scale 1 the gap is 20 * 1 - 1 = 19, as from x 10 to 29; at scale 1.5 it is 29.
        QCOMPARE(points.at(i + 1).x() - points.at(i).x(), lane->width * lane->scaleX - 1);
    }
}
}

// The lane with its contour of left/right rows, and the band line.
class TestLaneItems : public QObject
{
    Q_OBJECT
private slots:
    void newLane()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        QCOMPARE(lane->type(), QGraphicsItem::UserType + 6);
        QCOMPARE(lane->zValue(), 6000.0);
        QCOMPARE(lane->width, 20.0);
        QCOMPARE(lane->height, 100.0);
        QCOMPARE(lane->scaleX, 1.0);
        QVERIFY(!lane->isStandardLane);
        QCOMPARE(lane->contourPoints,
                 (poly({QPointF(10, 20), QPointF(29, 20), QPointF(10, 119), QPointF(29, 119)})));
        QCOMPARE(lane->handles.size(), 12);
        for (int i = 0; i < 4; ++i) {
            // The list index is zero-based and ids start at 1, so the contour handles follow the
            // eight box handles as ids 9 to 12.
            QCOMPARE(lane->handles.at(8 + i)->id, 9 + i);
            QCOMPARE(lane->handlePos(9 + i), lane->contourPoints.at(i));
        }
        QVERIFY(lane->contains(QPointF(20, 70)));
        QVERIFY(!lane->contains(QPointF(40, 70)));
        QVERIFY(lane->boundingRect().contains(QRectF(10, 20, 19, 99)));
    }

    // The partner column is the contour index of the other point in the dragged row, and partnerX
    // is its expected scene x. Some targets have a y off the row, to show that y is dropped.
    void dragControlPoint_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<double>("stretchX");
        QTest::addColumn<QPointF>("target");
        QTest::addColumn<int>("partner");
        QTest::addColumn<double>("partnerX");
        // The right point must follow to 14 + 20 - 1 = 33.
        QTest::newRow("top-left moves top-right") << 9 << 1.0 << QPointF(14, 50) << 1 << 33.0;
        QTest::newRow("top-right moves top-left") << 10 << 1.0 << QPointF(33, 0) << 0 << 14.0;
        QTest::newRow("bottom-left moves bottom-right") << 11 << 1.0 << QPointF(20, 119) << 3 << 39.0;
        QTest::newRow("after a stretch by 1.5") << 9 << 1.5 << QPointF(14, 20) << 1 << 14.0 + 30 - 1;
    }
    void dragControlPoint()
    {
        QFETCH(int, handle);
        QFETCH(double, stretchX);
        QFETCH(QPointF, target);
        QFETCH(int, partner);
        QFETCH(double, partnerX);
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        if (stretchX != 1.0) {
            lane->stretch(4, stretchX, 1, lane->oppositeHandlePos(4));
            lane->commitGeometry();
        }
        // Subtracting 9 turns a handle id into its contour index. Scene coordinates are compared
        // because the commit above may have moved the item's origin.
        const QPointF before = lane->mapToScene(lane->contourPoints.at(handle - 9));
        lane->moveControlPoint(handle, target);
        const QPointF moved = lane->mapToScene(lane->contourPoints.at(handle - 9));
        QCOMPARE(moved, QPointF(target.x(), before.y())); // sideways only
        QCOMPARE(lane->mapToScene(lane->contourPoints.at(partner)).x(), partnerX);
        // The starting contour must follow a drag, since a later stretch begins from it and would
        // otherwise lose the move.
        QCOMPARE(lane->initialContourPoints, lane->contourPoints);
        QCOMPARE(lane->handlePos(handle), lane->contourPoints.at(handle - 9));
    }

    void boxHandleIsNoControlPoint()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        const QPolygonF before = lane->contourPoints;
        lane->moveControlPoint(5, QPointF(100, 100));
        // Id 40 would mean index 31 in a contour of four points, so the call has to leave the
        // contour alone.
        lane->moveControlPoint(40, QPointF(100, 100)); // no such point
        QCOMPARE(lane->contourPoints, before);
    }

    // The sx and sy columns are the requested factors, while scaleX is what the lane should end up
    // with. They differ for handle 6, where a requested 3.0 leaves the scale at 1.0.
    void stretchThenCommit_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::addColumn<double>("scaleX");
        QTest::newRow("right edge x1.5") << 4 << 1.5 << 3.0 << 1.5;
        QTest::newRow("corner x2 y0.5") << 5 << 2.0 << 0.5 << 2.0;
        QTest::newRow("bottom edge ignores x") << 6 << 3.0 << 1.2 << 1.0;
        QTest::newRow("left edge shrinks") << 8 << 0.5 << 1.0 << 0.5;
    }
    void stretchThenCommit()
    {
        QFETCH(int, handle);
        QFETCH(double, sx);
        QFETCH(double, sy);
        QFETCH(double, scaleX);
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        const QPointF origin = lane->oppositeHandlePos(handle);
        // The lane sits at the scene origin: item and scene coordinates agree.
        double fx = sx, fy = sy;
        // Only the left points are predicted through the transform, because right points are set
        // by the width rule. At 1.5 a plain transform would turn the gap of 19 into 28.5, but the
        // rule gives 20 * 1.5 - 1 = 29.
        const QPolygonF expectedLefts = stretchTransform(handle, fx, fy, origin).map(poly({QPointF(10, 20), QPointF(10, 119)}));
        lane->stretch(handle, sx, sy, origin);
        QVERIFY(lane->isStretched);
        lane->commitGeometry();
        QVERIFY(!lane->isStretched);
        QCOMPARE(lane->scaleX, scaleX);
        // Stretching accumulates in scaleX alone; changing the width as well would count the
        // factor twice in the row rule.
        QCOMPARE(lane->width, 20.0); // the base width does not follow
        verifyConstantWidth(lane);
        QCOMPARE(lane->initialContourPoints, lane->contourPoints);
        // The commit re-centres the item on its outline; the left edge stays where the stretch put it.
        QCOMPARE(lane->mapToScene(lane->boundingRect().center()), lane->pos());
        const QPolygonF contour = sceneContour(lane);
        QCOMPARE(contour.at(0), expectedLefts.at(0));
        QCOMPARE(contour.at(2), expectedLefts.at(1));

        // A second stretch starts from the committed contour and keeps accumulating.
        lane->stretch(4, 2, 1, lane->oppositeHandlePos(4));
        lane->commitGeometry();
        // Factors multiply: 1.5 followed by 2 gives 3, so those rows end up 20 * 3 - 1 = 59 apart.
        QCOMPARE(lane->scaleX, scaleX * 2);
        verifyConstantWidth(lane);
    }

    void commitKeepsScenePlace()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        const QPolygonF before = sceneContour(lane);
        // Committing without a stretch still moves the item's position, so the local points must
        // shift the opposite way to keep the scene outline unchanged.
        lane->commitGeometry();
        QCOMPARE(sceneContour(lane), before);
        QVERIFY(lane->pos() != QPointF(0, 0));
        // The target is still read as a scene point although the item no longer sits at the
        // origin: 14 + 19 = 33 for the top-right point.
        lane->moveControlPoint(9, QPointF(14, 20));
        QCOMPARE(sceneContour(lane).at(1).x(), 33.0);
    }

    void addAndRemoveRow_data()
    {
        QTest::addColumn<double>("bottomLeftX");
        QTest::addColumn<double>("rowY");
        QTest::addColumn<double>("leftX");
        QTest::newRow("vertical left edge") << 10.0 << 70.0 << 10.0;
        // The left edge runs from (10, 20) to (20, 119). Height 69.5 is halfway, 49.5 of 99, so x
        // is 10 + 10 * 0.5 = 15.
        QTest::newRow("leaning left edge") << 20.0 << 69.5 << 15.0;
        QTest::newRow("on the bottom row's edge") << 10.0 << 118.0 << 10.0;
    }
    void addAndRemoveRow()
    {
        QFETCH(double, bottomLeftX);
        QFETCH(double, rowY);
        QFETCH(double, leftX);
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        lane->moveControlPoint(11, QPointF(bottomLeftX, 119));
        const QPolygonF fourPoints = lane->contourPoints;

        // Only the y of the argument counts. Its x of 50 lies off the lane, and the new left point
        // is taken from the left edge at that height.
        QVERIFY(lane->addContourPoint(QPointF(50, rowY)));
        QCOMPARE(lane->contourPoints.size(), 6);
        // A new row is appended instead of being sorted in by height, so existing points keep
        // their indexes and handle ids.
        QCOMPARE(lane->contourPoints.at(4), QPointF(leftX, rowY));
        QCOMPARE(lane->contourPoints.at(5), QPointF(leftX + 19, rowY));
        QCOMPARE(lane->handles.size(), 14);
        QCOMPARE(lane->handles.at(12)->id, 13);
        QCOMPARE(lane->handles.at(13)->id, 14);
        QCOMPARE(lane->handlePos(14), QPointF(leftX + 19, rowY));
        QCOMPARE(lane->initialContourPoints, lane->contourPoints);
        verifyConstantWidth(lane);

        lane->removeContourPoint(QPointF(0, rowY));
        QCOMPARE(lane->contourPoints, fourPoints);
        QCOMPARE(lane->handles.size(), 12);
        // An id without a point yields a default QPointF, which looks the same as a real handle at
        // (0, 0).
        QCOMPARE(lane->handlePos(13), QPointF());
    }

    void existingRowIsRefused()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        const QPolygonF before = lane->contourPoints;
        // The expected message has to be registered before the call that logs it, and the test
        // fails if it never appears.
        QTest::ignoreMessage(QtDebugMsg, "Y值已存在。");
        QVERIFY(!lane->addContourPoint(QPointF(15, 20)));
        QCOMPARE(lane->contourPoints, before);
        // Outside the left edge there is no x to take: nothing is added.
        QVERIFY(!lane->addContourPoint(QPointF(15, 10)));
        QCOMPARE(lane->contourPoints, before);
    }

    void removingAMiddleRowKeepsHandleIds()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        lane->addContourPoint(QPointF(0, 50));
        lane->addContourPoint(QPointF(0, 80));
        // The row at 50 held indexes 4 and 5. Removing it shifts the row at 80 down from 6 and 7,
        // and the handles must be renumbered to match.
        lane->removeContourPoint(QPointF(0, 50));
        QCOMPARE(lane->contourPoints.size(), 6);
        // The row at 80 now answers to handles 13 and 14 and can still be dragged.
        QCOMPARE(lane->handlePos(13), QPointF(10, 80));
        lane->moveControlPoint(13, QPointF(12, 80));
        QCOMPARE(lane->contourPoints.at(5), QPointF(31, 80));
        QCOMPARE(lane->handlePos(14), QPointF(31, 80));
    }

    void removingACornerRow()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        lane->addContourPoint(QPointF(0, 70));
        QTest::ignoreMessage(QtDebugMsg, "removePoint");
        // Each registration covers one message, so a text that is logged twice is registered
        // twice.
        QTest::ignoreMessage(QtDebugMsg, "Y值已存在，删除");
        QTest::ignoreMessage(QtDebugMsg, "Y值已存在，删除");
        lane->removeContourPoint(QPointF(0, 20));
        QCOMPARE(lane->contourPoints,
                 (poly({QPointF(10, 119), QPointF(29, 119), QPointF(10, 70), QPointF(29, 70)})));
        // The stored order now starts with the bottom row, yet the outline must still run around
        // the shape from its top-left point.
        QCOMPARE(laneOutline(lane->contourPoints),
                 (poly({QPointF(10, 70), QPointF(29, 70), QPointF(29, 119), QPointF(10, 119)})));
    }

    void laneClone()
    {
        QGraphicsScene scene;
        GraphicsRectItem* lane = makeLane(scene);
        lane->moveControlPoint(11, QPointF(20, 119));
        lane->stretch(4, 1.5, 1, lane->oppositeHandlePos(4));
        lane->commitGeometry();
        lane->pen = QPen(Qt::green, 2);
        // The clone has no parent and is not added to the scene, so the unique_ptr is its sole
        // owner.
        std::unique_ptr<QGraphicsItem> copyItem(lane->clone());
        auto* copy = dynamic_cast<GraphicsRectItem*>(copyItem.get());
        QVERIFY(copy);
        QVERIFY(!copy->parentItem());
        QCOMPARE(copy->zValue(), lane->zValue() + 0.1);
        QCOMPARE(copy->width, lane->width);
        QCOMPARE(copy->scaleX, lane->scaleX);
        QCOMPARE(copy->pen, lane->pen);
        QCOMPARE(copy->handles.size(), lane->handles.size());
        QPolygonF copied = copy->mapToScene(copy->contourPoints);
        std::sort(copied.begin(), copied.end(), comparePointsByY);
        QCOMPARE(copied, sceneContour(lane));
    }

    void bandLine()
    {
        GraphicsBandLineItem line;
        QCOMPARE(line.type(), QGraphicsItem::UserType + 8);
        QCOMPARE(line.zValue(), 10000.0);
        QVERIFY(line.handles.isEmpty());
        QCOMPARE(line.handleCount(), 8);
        QVERIFY(line.shape().isEmpty());
        line.addPoint(QPointF(10, 50));
        // A single point makes no segment, so the shape stays empty until the second one arrives.
        QVERIFY(line.shape().isEmpty());
        line.addPoint(QPointF(29, 50));
        QCOMPARE(line.bandY, 50.0);
        QCOMPARE(line.linePoints, (poly({QPointF(10, 50), QPointF(29, 50)})));
        // One unit from the line still counts as a hit, three units does not.
        QVERIFY(line.contains(QPointF(20, 51)));
        QVERIFY(!line.contains(QPointF(20, 53)));
        QCOMPARE(line.clone(), nullptr);
        QVERIFY(line.flags() & QGraphicsItem::ItemIsMovable);
        QVERIFY(line.flags() & QGraphicsItem::ItemIsSelectable);
        line.commitGeometry();
        QCOMPARE(line.initialPoints, line.points);
        // Neither call may change the band line: its points must still equal those stored by the
        // commit.
        line.stretch(5, 2, 2, QPointF());
        line.moveControlPoint(9, QPointF(0, 0));
        QCOMPARE(line.points, line.initialPoints);
    }
};

// The generated main runs the private slots as tests, pairing each with its _data slot if there is
// one. The moc include has to stay, since the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLaneItems)
#include "tst_laneitems.moc"
