/*
 * Checks how a lane group takes its bounds from its lanes, passes a stretch on to them and is
 * created and cloned, and how a new pixmap item starts out. The tests put real items into a local
 * scene, group them with createGroupFromItems, add the group themselves and commit it before they
 * read its bounds. Lanes are compared in scene coordinates, because their own coordinates may
 * change with a new parent while their place in the scene must not. The scene deletes the items it
 * still holds when a test ends.
 */
#include <QtTest>

#include <QGraphicsScene>

#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "shapegeometry.h"

namespace {
// Both sides of a comparison must come through here, since the points leave in order of y and no
// longer in contour order.
QPolygonF sortedSceneContour(const GraphicsRectItem* lane)
{
    QPolygonF points = lane->mapToScene(lane->contourPoints);
    std::sort(points.begin(), points.end(), comparePointsByY);
    return points;
}

void verifySamePoints(const QPolygonF& actual, const QPolygonF& expected)
{
    // A failed QCOMPARE leaves only this helper and the calling test goes on. The size check
    // thereby keeps the loop from reading past the end of a shorter expected list.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        // The absolute tolerance allows for the rounding that mapping between item and scene
        // coordinates brings.
        QVERIFY2(qAbs(actual.at(i).x() - expected.at(i).x()) < 1e-9 && qAbs(actual.at(i).y() - expected.at(i).y()) < 1e-9,
                 qPrintable(QString("point %1: (%2, %3) instead of (%4, %5)").arg(i).arg(actual.at(i).x()).arg(actual.at(i).y())
                                .arg(expected.at(i).x()).arg(expected.at(i).y())));
    }
}

// Three lanes side by side, directly in the scene.
QList<GraphicsRectItem*> addLanes(QGraphicsScene& scene)
{
    QList<GraphicsRectItem*> lanes;
    for (int i = 0; i < 3; ++i) {
        // The two-corner form of QRect counts both corners, so lane 0 covers x 10 to 39 and is 30
        // wide and 200 high. The step of 40 leaves 10 between neighbours.
        auto* lane = new GraphicsRectItem(QRect(QPoint(10 + 40 * i, 20), QPoint(39 + 40 * i, 219)), true, nullptr);
        scene.addItem(lane);
        lanes.append(lane);
    }
    return lanes;
}

QList<QGraphicsItem*> asItems(const QList<GraphicsRectItem*>& lanes)
{
    // A QList of lane pointers does not convert to a QList of base pointers, so the entries are
    // copied one by one.
    QList<QGraphicsItem*> items;
    for (GraphicsRectItem* lane : lanes)
        items.append(lane);
    return items;
}
}

// The lane group and the picture item.
class TestGroupItems : public QObject
{
    Q_OBJECT
private slots:
    void commitTakesUnionOfLanes()
    {
        QGraphicsScene scene;
        const QList<GraphicsRectItem*> lanes = addLanes(scene);
        GraphicsItemGroup* group = createGroupFromItems(asItems(lanes));
        scene.addItem(group);
        QCOMPARE(group->type(), QGraphicsItem::UserType + 3);
        QCOMPARE(group->zValue(), 5000.0);
        QVERIFY(!group->parentItem());
        // Grouping alone leaves the bounds empty; commitGeometry below fills them.
        QCOMPARE(group->boundRect, QRectF());

        QRectF lanesRect;
        for (GraphicsRectItem* lane : lanes)
            lanesRect |= lane->sceneBoundingRect();
        // Taken before the commit, to show that fitting the group around its lanes shifts none of
        // them in the scene.
        const QPolygonF before = sortedSceneContour(lanes.at(1));
        group->commitGeometry();
        QCOMPARE(group->sceneBoundingRect(), lanesRect);
        QCOMPARE(group->width, lanesRect.width());
        QCOMPARE(group->initialBoundRect, group->boundRect);
        verifySamePoints(sortedSceneContour(lanes.at(1)), before);
        QCOMPARE(group->handlePos(1), group->boundRect.topLeft());

        // A second commit without a change in between must alter nothing, so an offset that adds
        // up with each call would show here.
        const QRectF committed = group->sceneBoundingRect();
        group->commitGeometry();
        QCOMPARE(group->sceneBoundingRect(), committed);
        verifySamePoints(sortedSceneContour(lanes.at(1)), before);
    }

    void stretchReachesEveryLane_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::addColumn<double>("scaleX");
        QTest::newRow("corner") << 5 << 1.5 << 2.0 << 1.5;
        // Handle 6 must drop the 1.5 given for x, so the lanes end with scaleX 1.0, while the
        // corner handle passes it on.
        QTest::newRow("bottom edge ignores x") << 6 << 1.5 << 2.0 << 1.0;
    }
    void stretchReachesEveryLane()
    {
        QFETCH(int, handle);
        QFETCH(double, sx);
        QFETCH(double, sy);
        QFETCH(double, scaleX);
        QGraphicsScene scene;
        const QList<GraphicsRectItem*> lanes = addLanes(scene);
        GraphicsItemGroup* group = createGroupFromItems(asItems(lanes));
        scene.addItem(group);
        group->commitGeometry();

        const QPointF origin(0, 0);
        // Copies go to stretchTransform, so group->stretch below still gets the factors exactly as
        // the row gives them.
        double fx = sx, fy = sy;
        // The origin is a point of the group, but the lanes are compared in the scene, so the
        // reference transform needs the mapped point.
        const QTransform inScene = stretchTransform(handle, fx, fy, group->mapToScene(origin));
        QList<QPolygonF> expected;
        // The expected contours have to be worked out before the stretch, because it changes the
        // lanes they are read from.
        for (GraphicsRectItem* lane : lanes)
            expected.append(inScene.map(sortedSceneContour(lane)));

        group->stretch(handle, sx, sy, origin);
        for (int i = 0; i < lanes.size(); ++i)
            verifySamePoints(sortedSceneContour(lanes.at(i)), expected.at(i));

        // The commit makes the stretched contour the starting one, which is why both contours must
        // be equal afterwards.
        group->commitGeometry();
        for (GraphicsRectItem* lane : lanes) {
            QCOMPARE(lane->scaleX, scaleX);
            QCOMPARE(lane->initialContourPoints, lane->contourPoints);
        }
    }

    void selectingCommits()
    {
        QGraphicsScene scene;
        GraphicsItemGroup* group = createGroupFromItems(asItems(addLanes(scene)));
        scene.addItem(group);
        // No commit is called before this, so the filled bounds checked below come from the
        // selection itself.
        group->setSelected(true);
        QVERIFY(group->isSelected());
        QVERIFY(!group->boundRect.isEmpty());
        QCOMPARE(group->handles.first()->state, 2);

        // A group inside a framework group is never selected by itself.
        auto* outer = new QGraphicsItemGroup;
        scene.addItem(outer);
        GraphicsItemGroup* inner = createGroupFromItems({new GraphicsRectItem(QRect(0, 0, 10, 10), true)});
        outer->addToGroup(inner);
        inner->setSelected(true);
        QVERIFY(!inner->isSelected());
    }

    void createGroupParents()
    {
        QGraphicsScene scene;
        auto* single = new GraphicsRectItem(QRect(0, 0, 10, 10), true);
        scene.addItem(single);
        GraphicsItemGroup* alone = createGroupFromItems({single});
        QVERIFY(!alone->parentItem());
        QCOMPARE(single->parentItem(), alone);
        QVERIFY(!alone->scene()); // the caller adds it
        // No scene owns the group, so the test deletes it, and single goes with it as its child.
        delete alone;

        // Items already in a group stay there; the new group gets their common parent.
        const QList<GraphicsRectItem*> lanes = addLanes(scene);
        auto* holder = new QGraphicsRectItem(0, 0, 500, 500);
        scene.addItem(holder);
        lanes.at(0)->setParentItem(holder);
        lanes.at(1)->setParentItem(holder);
        // Lane 2 sits one level deeper than the others: its parent is the framework group, whose
        // parent is holder. That makes holder the nearest parent common to all three lanes.
        auto* frameworkGroup = new QGraphicsItemGroup(holder);
        frameworkGroup->addToGroup(lanes.at(2));
        GraphicsItemGroup* group = createGroupFromItems(asItems(lanes));
        QCOMPARE(group->parentItem(), holder);
        QCOMPARE(lanes.at(0)->parentItem(), group);
        QCOMPARE(lanes.at(1)->parentItem(), group);
        QCOMPARE(lanes.at(2)->parentItem(), frameworkGroup);
    }

    void groupClone()
    {
        QGraphicsScene scene;
        const QList<GraphicsRectItem*> lanes = addLanes(scene);
        GraphicsItemGroup* group = createGroupFromItems(asItems(lanes));
        scene.addItem(group);
        group->commitGeometry();
        // Moved after the commit, so a clone that left out the position would end up 7 and 3 away.
        group->setPos(group->pos() + QPointF(7, 3));

        std::unique_ptr<QGraphicsItem> copyItem(group->clone());
        auto* copy = dynamic_cast<GraphicsItemGroup*>(copyItem.get());
        QVERIFY(copy);
        QCOMPARE(copy->zValue(), group->zValue() + 0.1);
        QCOMPARE(copy->width, group->width);
        QCOMPARE(copy->sceneBoundingRect(), group->sceneBoundingRect());
        QList<GraphicsRectItem*> copiedLanes;
        for (QGraphicsItem* child : copy->childItems()) {
            // The cast leaves out children of the group that are no lanes.
            if (auto* lane = dynamic_cast<GraphicsRectItem*>(child))
                copiedLanes.append(lane);
        }
        QCOMPARE(copiedLanes.size(), 3);
        // Sorted from left to right, copied lane i faces source lane i whatever order childItems
        // returns.
        std::sort(copiedLanes.begin(), copiedLanes.end(), [](GraphicsRectItem* a, GraphicsRectItem* b) {
            return a->sceneBoundingRect().left() < b->sceneBoundingRect().left();
        });
        for (int i = 0; i < 3; ++i)
            verifySamePoints(sortedSceneContour(copiedLanes.at(i)), sortedSceneContour(lanes.at(i)));
    }

    void pixmapItem()
    {
        GraphicsPixmapItem item;
        QCOMPARE(item.type(), QGraphicsItem::UserType + 5);
        QCOMPARE(item.zValue(), 0.0);
        QVERIFY(!item.isImage);
        QCOMPARE(item.laneIndex, -1);
        QVERIFY(!item.isChecked);
        QCOMPARE(item.pixmap().size(), QSize(20, 20));
        QCOMPARE(item.pixmap().toImage().pixelColor(10, 10), QColor(188, 188, 188));
        QCOMPARE(item.transformationMode(), Qt::SmoothTransformation);
        // Qt reports position changes to itemChange only while this flag is set.
        QVERIFY(item.flags() & QGraphicsItem::ItemSendsGeometryChanges);
        // The default pixmap is 20 by 20, so (19, 19) is inside, while x 21 is past the right edge
        // although y 5 is within the height.
        QVERIFY(item.contains(QPointF(19, 19)));
        QVERIFY(!item.contains(QPointF(21, 5)));
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestGroupItems)
#include "tst_groupitems.moc"
