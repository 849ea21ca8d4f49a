/*
 * Checks the geometry of the quantify rectangle and ellipse: what a fresh item holds, how
 * stretching and corner handles change it, and how commitGeometry() shifts the result from the
 * local rectangle into the item's position. The two tables each feed the slot of the same name,
 * one case per row. Stretches are measured from initialRect, and a commit makes the current
 * rectangle the new starting point.
 */
#include <QtTest>

#include <QGraphicsScene>

#include "graphicsellipseitem.h"
#include "graphicsquantifyrectitem.h"

// Quantify rectangles and ellipses of manual mode.
class TestQuantifyItems : public QObject
{
    Q_OBJECT
private slots:
    void newRectangle()
    {
        // QRect takes inclusive corners, so (10, 20) to (59, 39) is 59 - 10 + 1 = 50 wide and 39 -
        // 20 + 1 = 20 high.
        GraphicsQuantifyRectItem item(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        QCOMPARE(item.type(), QGraphicsItem::UserType + 10);
        QCOMPARE(item.zValue(), 9000.0);
        QCOMPARE(item.localRect, QRectF(10, 20, 50, 20));
        QCOMPARE(item.initialRect, item.localRect);
        QCOMPARE(item.boundingRect(), item.localRect);
        QCOMPARE(item.width, 50.0);
        QCOMPARE(item.height, 20.0);
        QCOMPARE(item.bandNumber, 1);
        QCOMPARE(item.bandType, 0);
        QCOMPARE(item.quantity, 0.0);
        QVERIFY(item.customMark.isEmpty());
        QVERIFY(!item.isReference);
        QCOMPARE(item.handles.size(), 8);
    }

    void commitKeepsSceneRect_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<int>("stretchHandle");
        QTest::newRow("at the origin") << QPointF(0, 0) << 0;
        QTest::newRow("moved") << QPointF(100, -30) << 0;
        QTest::newRow("after a corner stretch") << QPointF(5, 5) << 5;
    }
    void commitKeepsSceneRect()
    {
        QFETCH(QPointF, position);
        QFETCH(int, stretchHandle);
        QGraphicsScene scene;
        auto* item = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        scene.addItem(item);
        item->setPos(position);
        // A table value of 0 skips the stretch. Handle 5 is the bottom-right corner, so 1.5 and 2
        // about (10, 20) give (10, 20, 75, 40), which the commit turns into (-37.5, -20, 75, 40).
        if (stretchHandle)
            item->stretch(stretchHandle, 1.5, 2, item->oppositeHandlePos(stretchHandle));
        const QRectF sceneRect = item->mapRectToScene(item->localRect);
        const QSizeF size = item->localRect.size();

        // The commit centres the local rectangle on the item's origin and lets the position take
        // up the shift, so the scene rectangle has to be read before it.
        item->commitGeometry();
        QCOMPARE(item->localRect, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size));
        QCOMPARE(item->mapRectToScene(item->localRect), sceneRect);
        QCOMPARE(item->initialRect, item->localRect);
        QCOMPARE(item->transformOriginPoint(), QPointF(0, 0));
        QCOMPARE(item->stretchOrigin, QPointF());
        QCOMPARE(item->handlePos(5), item->localRect.bottomRight());

        // A parented rectangle keeps its local rectangle.
        auto* child = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), false, item);
        child->commitGeometry();
        QCOMPARE(child->localRect, QRectF(10, 20, 50, 20));
    }

    void stretchFromCommittedRect_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QRectF>("stretched");
        // From (10, 20, 50, 20), about the opposite handle.
        QTest::newRow("right edge x2, y ignored") << 4 << QRectF(10, 20, 100, 20);
        QTest::newRow("bottom edge y3, x ignored") << 6 << QRectF(10, 20, 50, 60);
        // The corner (60, 40) stays put while 50 by 20 grows to 100 by 60, so the left edge is 60
        // - 100 = -40 and the top is 40 - 60 = -20.
        QTest::newRow("top-left corner") << 1 << QRectF(-40, -20, 100, 60);
    }
    void stretchFromCommittedRect()
    {
        QFETCH(int, handle);
        QFETCH(QRectF, stretched);
        GraphicsQuantifyRectItem item(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        const QPointF origin = item.oppositeHandlePos(handle);
        item.stretch(handle, 2, 3, origin);
        QCOMPARE(item.localRect, stretched);
        QCOMPARE(item.width, stretched.width());
        QCOMPARE(item.height, stretched.height());
        // Every move of a drag is measured from where it began, not compounded.
        item.stretch(handle, 2, 3, origin);
        QCOMPARE(item.localRect, stretched);
        // Factors of 1 bring the first rectangle back because nothing was committed in between.
        item.stretch(handle, 1, 1, origin);
        QCOMPARE(item.localRect, QRectF(10, 20, 50, 20));
    }

    void roundedCorners()
    {
        QGraphicsScene scene;
        auto* item = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), true);
        scene.addItem(item);
        QCOMPARE(item->handles.size(), 10);
        QCOMPARE(item->handlePos(10), QPointF(55, 20)); // 5 left of the right edge, on the top edge
        QCOMPARE(item->handlePos(9), QPointF(60, 20 + 20.0 / 3));
        QVERIFY(item->shape().contains(QPointF(35, 30)));
        QVERIFY(!item->shape().contains(QPointF(10.5, 20.5))); // the corner is cut

        // The ratio is the distance from the right edge over the width, capped at 0.5, which puts
        // the handle at 60 - 0.5 * 50 = 35.
        item->moveControlPoint(10, QPointF(-100, 20)); // far left: clamps at the centre
        QCOMPARE(item->cornerRatioX, 0.5);
        QCOMPARE(item->handlePos(10), QPointF(35, 20));
        // Measured down from the top edge: (25 - 20) / 20 = 0.25.
        item->moveControlPoint(9, QPointF(60, 25));
        QCOMPARE(item->cornerRatioY, double(5.0f / 20.0f));
        item->moveControlPoint(9, QPointF(60, 1000)); // clamps at half the height
        QCOMPARE(item->cornerRatioY, 0.5);
    }

    void ellipse()
    {
        GraphicsEllipseItem empty(QRect(0, 0, 0, 0));
        empty.localRect = QRectF();
        QVERIFY(empty.shape().isEmpty());

        GraphicsEllipseItem item(QRect(QPoint(10, 20), QPoint(59, 39)));
        QCOMPARE(item.type(), QGraphicsItem::UserType + 10);
        QCOMPARE(item.zValue(), 9000.0);
        QVERIFY(!item.parentItem());
        QVERIFY(item.contains(QPointF(35, 30)));
        // Inside the bounding rectangle but outside the curve: (24 / 25)² + (9 / 10)² is about
        // 1.73, more than 1.
        QVERIFY(!item.contains(QPointF(11, 21)));
        QCOMPARE(item.handlePos(5), item.boundingRect().bottomRight());
    }
};

QTEST_MAIN(TestQuantifyItems)
#include "tst_quantifyitems.moc"
