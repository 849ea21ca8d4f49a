/*
 * Checks that each item kind except the band line can be copied, and that the clipboard works with
 * copies of its own. makeItem builds an item of the kind a data row names, verifyCopyOf compares a
 * copy with its source, and ShapeMimeData holds one entry for each item it was given, null where
 * there is no copy. The clipboard tests delete the sources before they use the stored copies,
 * since a paste may come after its source is gone. Direct clones belong to no scene, so a
 * unique_ptr holds them.
 */
#include <QtTest>

#include <QClipboard>
#include <QGraphicsScene>

#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsbezier.h"
#include "graphicsellipseitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "shapemimedata.h"

namespace {
enum ItemKind { Lane, BandLine, Group, QuantifyRect, RoundedRect, Ellipse, Arrow, Polygon, Bezier };

// One item of each kind, placed away from the origin and committed as the tools leave it.
QGraphicsItem* makeItem(QGraphicsScene& scene, int kind)
{
    QGraphicsItem* item = nullptr;
    switch (kind) {
    case Lane:
        item = new GraphicsRectItem(QRect(QPoint(10, 20), QPoint(29, 119)), true);
        break;
    case BandLine: {
        auto* line = new GraphicsBandLineItem;
        line->addPoint(QPointF(10, 50));
        line->addPoint(QPointF(29, 50));
        item = line;
        break;
    }
    case Group: {
        QList<QGraphicsItem*> lanes;
        for (int i = 0; i < 2; ++i) {
            // Each lane is 20 wide, the first from x 10 to 29 and the second from x 40 to 59.
            auto* lane = new GraphicsRectItem(QRect(QPoint(10 + 30 * i, 20), QPoint(29 + 30 * i, 119)), true);
            scene.addItem(lane);
            lanes.append(lane);
        }
        item = createGroupFromItems(lanes);
        break;
    }
    case QuantifyRect:
        item = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        break;
    case RoundedRect:
        item = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), true);
        break;
    case Ellipse:
        item = new GraphicsEllipseItem(QRect(QPoint(10, 20), QPoint(59, 39)));
        break;
    case Arrow: {
        auto* arrow = new GraphicsArrowLineItem;
        scene.addItem(arrow);
        arrow->addPoint(QPointF(10, 10));
        arrow->addPoint(QPointF(80, 40));
        item = arrow;
        break;
    }
    case Polygon:
    case Bezier: {
        // Both kinds get the same four corners, and the item is in the scene before its first
        // point is added.
        GraphicsPolygonItem* curve = kind == Polygon ? new GraphicsPolygonItem : new GraphicsBezier(true);
        scene.addItem(curve);
        for (const QPointF& point : {QPointF(0, 0), QPointF(40, 0), QPointF(40, 30), QPointF(0, 30)})
            curve->addPoint(point);
        item = curve;
        break;
    }
    }
    // The arrow and the two curve kinds are in the scene by now, and Qt warns when an item is
    // added a second time.
    if (!item->scene())
        scene.addItem(item);
    shapeOf(item)->commitGeometry();
    // Shifted after the commit, so a clone has to take over the position as well as the geometry.
    item->setPos(item->pos() + QPointF(15, 25));
    // A pen with its own colour and width shows whether clone takes it along.
    shapeOf(item)->pen = QPen(Qt::darkGreen, 3);
    return item;
}

void declareKinds()
{
    // The column is int, and QTest checks the type of each value against it, hence the casts from
    // the enum.
    QTest::addColumn<int>("kind");
    QTest::newRow("lane") << int(Lane);
    QTest::newRow("band line") << int(BandLine);
    QTest::newRow("lane group") << int(Group);
    QTest::newRow("quantify rectangle") << int(QuantifyRect);
    QTest::newRow("rounded rectangle") << int(RoundedRect);
    QTest::newRow("ellipse") << int(Ellipse);
    QTest::newRow("arrow") << int(Arrow);
    QTest::newRow("polygon") << int(Polygon);
    QTest::newRow("bezier") << int(Bezier);
}

void verifyCopyOf(const QGraphicsItem* copy, const QGraphicsItem* source)
{
    // A failed check leaves only this helper, so a null copy stops here before it is dereferenced,
    // and the calling test goes on.
    QVERIFY(copy);
    QCOMPARE(copy->type(), source->type());
    QVERIFY(!copy->parentItem());
    QVERIFY(!copy->scene());
    // The small step in z puts the copy just above its source without lifting it past items on
    // higher whole levels.
    QCOMPARE(copy->zValue(), source->zValue() + 0.1);
    // shapeOf takes a non-const item, hence the casts; here they serve only to read the pen and,
    // below, the handle count.
    QCOMPARE(shapeOf(const_cast<QGraphicsItem*>(copy))->pen, shapeOf(const_cast<QGraphicsItem*>(source))->pen);
    const QRectF a = copy->sceneBoundingRect();
    const QRectF b = source->sceneBoundingRect();
    QVERIFY2(qAbs(a.left() - b.left()) < 1e-6 && qAbs(a.top() - b.top()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
                 && qAbs(a.height() - b.height()) < 1e-6,
             qPrintable(QString("copy at (%1, %2, %3 x %4), source at (%5, %6, %7 x %8)")
                            .arg(a.left()).arg(a.top()).arg(a.width()).arg(a.height())
                            .arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height())));
    QCOMPARE(shapeOf(const_cast<QGraphicsItem*>(copy))->handleCount(), shapeOf(const_cast<QGraphicsItem*>(source))->handleCount());
}
}

// Copies of every item kind and the item clipboard.
class TestItemClipboard : public QObject
{
    Q_OBJECT
private slots:
    void cloneEveryKind_data() { declareKinds(); }
    void cloneEveryKind()
    {
        QFETCH(int, kind);
        QGraphicsScene scene;
        QGraphicsItem* source = makeItem(scene, kind);
        std::unique_ptr<QGraphicsItem> copy(shapeOf(source)->clone());
        if (kind == BandLine) {
            QVERIFY(!copy); // band lines are never copied
            return;
        }
        verifyCopyOf(copy.get(), source);
    }

    void clipboardHoldsCopies_data() { declareKinds(); }
    void clipboardHoldsCopies()
    {
        QFETCH(int, kind);
        QGraphicsScene scene;
        QGraphicsItem* source = makeItem(scene, kind);
        const QGraphicsItem* storedCopy = nullptr;
        {
            // A direct clone tells whether this kind can be copied at all. For a band line it is
            // null, and the comparison below is skipped.
            std::unique_ptr<QGraphicsItem> reference(shapeOf(source)->clone());
            auto* mime = new ShapeMimeData({source});
            QCOMPARE(mime->items().size(), 1);
            // Without formats the data offers other programs nothing to paste; the items are
            // reached only through the class itself.
            QVERIFY(mime->formats().isEmpty());
            storedCopy = mime->items().first();
            QCOMPARE(storedCopy == nullptr, kind == BandLine);
            QVERIFY(storedCopy != source);
            // The clipboard takes ownership of the mime data here, so the test must not delete it.
            QApplication::clipboard()->setMimeData(mime);
            if (reference)
                verifyCopyOf(storedCopy, source);
        }
        // The source goes (its command dropped); the paste still finds whole copies.
        const QRectF sourceRect = source->sceneBoundingRect();
        // Type and bounds are read now because the source is deleted next; its destructor also
        // takes it out of the scene.
        const int sourceType = source->type();
        delete source;
        // The cast succeeds only if the clipboard hands back the same object that was set.
        const auto* mime = qobject_cast<const ShapeMimeData*>(QApplication::clipboard()->mimeData());
        QVERIFY(mime);
        const QList<QGraphicsItem*> stored = mime->items();
        if (kind == BandLine) {
            QVERIFY(!stored.first());
            return;
        }
        // A paste clones the stored copy once more, which leaves the clipboard's own copy for the
        // next paste.
        std::unique_ptr<QGraphicsItem> pasted(shapeOf(stored.first())->clone());
        QVERIFY(pasted);
        QCOMPARE(pasted->type(), sourceType);
        // The scene owns the pasted item from here until removeItem gives it back to the
        // unique_ptr.
        scene.addItem(pasted.get());
        QCOMPARE(pasted->sceneBoundingRect().size(), sourceRect.size());
        scene.removeItem(pasted.get());
    }

    void pasteReadsSourceFieldsFromTheCopies()
    {
        QGraphicsScene scene;
        auto* rect = new GraphicsQuantifyRectItem(QRect(QPoint(10, 20), QPoint(59, 39)), false);
        // These values differ from those of a fresh rectangle, which the bare clone below shows to
        // be number 1, type 0 and no mark.
        rect->bandNumber = 4;
        rect->bandType = 1;
        rect->quantity = 2.5;
        rect->customMark = "M1";
        rect->isReference = true;
        auto* arrow = new GraphicsArrowLineItem;
        arrow->addPoint(QPointF(0, 0));
        arrow->addPoint(QPointF(50, 0));
        arrow->arrowPen = QPen(Qt::blue, 6);
        scene.addItem(rect);
        scene.addItem(arrow);

        // A bare clone leaves the band fields to the paste ...
        std::unique_ptr<QGraphicsItem> bare(rect->clone());
        auto* bareRect = static_cast<GraphicsQuantifyRectItem*>(bare.get());
        QCOMPARE(bareRect->bandNumber, 1);
        QCOMPARE(bareRect->bandType, 0);
        QVERIFY(bareRect->customMark.isEmpty());

        // ... the clipboard's copies keep them, so the sources may go.
        ShapeMimeData mime({arrow, rect});
        // With the sources deleted, the checks below can only read what ShapeMimeData copied for
        // itself.
        delete rect;
        delete arrow;
        // The entries keep the order of the given list, the arrow at 0 and the rectangle at 1.
        auto* storedArrow = dynamic_cast<GraphicsArrowLineItem*>(mime.items().at(0));
        auto* storedRect = dynamic_cast<GraphicsQuantifyRectItem*>(mime.items().at(1));
        QVERIFY(storedArrow && storedRect);
        QCOMPARE(storedArrow->arrowPen, QPen(Qt::blue, 6));
        QCOMPARE(storedRect->bandType, 1);
        QCOMPARE(storedRect->quantity, 2.5);
        QCOMPARE(storedRect->customMark, QString("M1"));
        QCOMPARE(storedRect->bandNumber, 4);
    }

    void itemsThatAreNoShapes()
    {
        // An item that is no shape gives a null entry instead of none, so positions still match
        // the given list and readers of items() have to check for null.
        QGraphicsRectItem plain(0, 0, 5, 5);
        ShapeMimeData mime({&plain});
        QCOMPARE(mime.items(), QList<QGraphicsItem*>{nullptr});
    }
};

QTEST_MAIN(TestItemClipboard)
#include "tst_itemclipboard.moc"
