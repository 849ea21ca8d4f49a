/*
 * Exercises text, arrow, polygon and curve items through their geometry and through events sent to
 * a QGraphicsScene, without a view or window. The point-list shapes share one numbering of
 * handles: ids 1 to 8 belong to the bounding box and id 9 + i to point i. Edits change points,
 * while initialPoints is the base a stretch is worked out from until commitGeometry makes the two
 * equal again. The text tests need ActiveScene, because an item in an inactive scene does not
 * report focus.
 */
#include <QtTest>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTextCursor>

#include "graphicsarrowlineitem.h"
#include "graphicsbezier.h"
#include "graphicsmwtextitem.h"
#include "graphicstextitem.h"
#include "sizehandlerect.h"

namespace {
QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

// The scene itself finds the item under scenePos, as it would for a view. On a release no button
// is held any more, so buttons is empty while button still names the one let go.
void sendMouse(QGraphicsScene& scene, QEvent::Type type, const QPointF& scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(&scene, &event);
}

// A scene that counts as active, so its items can take the keyboard focus.
struct ActiveScene
{
    // With no view attached, nothing else would activate the scene; this event takes the place of
    // a window gaining activation.
    ActiveScene()
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&scene, &activate);
    }
    GraphicsTextItem* addText(const QString& plainText)
    {
        auto* text = new GraphicsTextItem;
        text->setPlainText(plainText);
        scene.addItem(text);
        return text;
    }
    QGraphicsScene scene;
};

// The first point is the arrow's tail and the second its tip, where the head sits.
GraphicsArrowLineItem* makeArrow(QGraphicsScene& scene, const QPointF& from, const QPointF& to, int penWidth)
{
    auto* arrow = new GraphicsArrowLineItem;
    arrow->arrowPen.setWidth(penWidth);
    scene.addItem(arrow);
    arrow->addPoint(from);
    arrow->addPoint(to);
    return arrow;
}
}

// Texts, arrows and point-list shapes.
class TestAnnotationItems : public QObject
{
    Q_OBJECT
private slots:
    void typesAndStacking()
    {
        QCOMPARE(GraphicsTextItem().type(), QGraphicsItem::UserType + 2);
        QCOMPARE(GraphicsTextItem().zValue(), 8000.0);
        QCOMPARE(GraphicsMWTextItem().type(), QGraphicsItem::UserType + 9);
        QCOMPARE(GraphicsMWTextItem().zValue(), 0.0);
        QCOMPARE(GraphicsArrowLineItem().type(), QGraphicsItem::UserType + 4);
        QCOMPARE(GraphicsArrowLineItem().zValue(), 7000.0);
        // Polygon and curve report the same type, so type() alone is not enough to choose between
        // them in a cast.
        QCOMPARE(GraphicsPolygonItem().type(), QGraphicsItem::UserType + 1);
        QCOMPARE(GraphicsBezier(true).type(), QGraphicsItem::UserType + 1);
        QCOMPARE(GraphicsBezier(true).zValue(), 0.0);
    }

    void textMoveSignals()
    {
        ActiveScene scene;
        GraphicsTextItem* text = scene.addText("abc");
        QSignalSpy moving(text, &GraphicsTextItem::itemMoving);
        QSignalSpy moved(text, &GraphicsTextItem::itemMoved);
        const QPointF inside = text->mapToScene(text->boundingRect().center());

        // A press is reported as the start of a move and a release as its end, even though the
        // mouse stays at one point.
        sendMouse(scene.scene, QEvent::GraphicsSceneMousePress, inside);
        QCOMPARE(moving.count(), 1);
        QVERIFY(text->isPressed);
        sendMouse(scene.scene, QEvent::GraphicsSceneMouseRelease, inside);
        QCOMPARE(moved.count(), 1);
        QVERIFY(!text->isPressed);

        // While edited (it has the focus) the item reports no moves.
        text->setTextInteractionFlags(Qt::TextEditorInteraction);
        text->setFocus();
        QVERIFY(text->hasFocus());
        sendMouse(scene.scene, QEvent::GraphicsSceneMousePress, inside);
        sendMouse(scene.scene, QEvent::GraphicsSceneMouseRelease, inside);
        QCOMPARE(moving.count(), 1);
        QCOMPARE(moved.count(), 1);
    }

    void textEditing()
    {
        ActiveScene scene;
        GraphicsTextItem* text = scene.addText("abc");
        QSignalSpy oldText(text, &GraphicsTextItem::sendOldText);
        QSignalSpy changed(text, &GraphicsTextItem::textChanged);

        const QPointF inside = text->mapToScene(text->boundingRect().center());
        sendMouse(scene.scene, QEvent::GraphicsSceneMouseDoubleClick, inside);
        QCOMPARE(oldText.count(), 1);
        QCOMPARE(oldText.first().first().toString(), QString("abc"));
        QVERIFY(text->textInteractionFlags() & Qt::TextEditable);
        QVERIFY(text->hasFocus());

        // The double click may leave the cursor inside the word or select it. Going to the end
        // first makes the d land after abc instead of splitting or replacing it.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(&scene.scene, &end);
        QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
        QApplication::sendEvent(&scene.scene, &d);
        // Losing the focus ends the edit: the new text is reported once, and the interaction flags
        // and the selection are reset.
        text->clearFocus();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString("abcd"));
        QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(!text->textCursor().hasSelection());
    }

    void arrowHead_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QPolygonF>("head");
        // The rows fit a head 15 + 2 * width long, 17 at width 1 and 25 at width 5, with the rear
        // corners half that length off the line: 8.5 and 12.5. The tip comes first, then the
        // corner left of the pointing direction. Corners are compared by index, so this order
        // counts.
        QTest::newRow("width 1, pointing right")
            << QPointF(0, 0) << QPointF(100, 0) << 1 << poly({QPointF(100, 0), QPointF(83, -8.5), QPointF(83, 8.5)});
        QTest::newRow("width 5, pointing right")
            << QPointF(0, 0) << QPointF(100, 0) << 5 << poly({QPointF(100, 0), QPointF(75, -12.5), QPointF(75, 12.5)});
        QTest::newRow("width 1, pointing up")
            << QPointF(50, 100) << QPointF(50, 0) << 1 << poly({QPointF(50, 0), QPointF(41.5, 17), QPointF(58.5, 17)});
        // Equal points give no direction to build a head along, so the result must be empty
        // instead of holding corners computed from a zero length.
        QTest::newRow("coinciding points have no head") << QPointF(5, 5) << QPointF(5, 5) << 1 << QPolygonF();
    }
    void arrowHead()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(int, penWidth);
        QFETCH(QPolygonF, head);
        QGraphicsScene scene;
        GraphicsArrowLineItem* arrow = makeArrow(scene, from, to, penWidth);
        const QPolygonF actual = arrow->arrowHead();
        QCOMPARE(actual.size(), head.size());
        for (int i = 0; i < head.size(); ++i) {
            QVERIFY2(QLineF(actual.at(i), head.at(i)).length() < 1e-9,
                     qPrintable(QString("corner %1 at (%2, %3)").arg(i).arg(actual.at(i).x()).arg(actual.at(i).y())));
        }
        // The whole head is repainted with the item.
        if (!head.isEmpty())
            QVERIFY(arrow->boundingRect().contains(head.boundingRect()));
    }

    void arrowHasOnePen()
    {
        QGraphicsScene scene;
        GraphicsArrowLineItem* arrow = makeArrow(scene, QPointF(0, 0), QPointF(100, 0), 1);
        QCOMPARE(arrow->pen.color(), QColor(Qt::red));
        // pen and arrowPen are two names for one pen, so a change through either must show in the
        // other.
        arrow->arrowPen.setColor(Qt::green);
        arrow->arrowPen.setWidth(4);
        QCOMPARE(arrow->pen.color(), QColor(Qt::green));
        QCOMPARE(arrow->pen.width(), 4);
        arrow->pen = QPen(Qt::blue, 2);
        QCOMPARE(arrow->arrowPen, QPen(Qt::blue, 2));

        // What is painted follows the pen: the head is filled in the pen's colour.
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Puts the arrow on row 20 of the image. Source and target rectangles are equal, so a
        // scene unit is a pixel, and pixel 95,20 lies 5 units behind the tip at 100, inside the
        // head.
        arrow->setPos(0, 20);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 120, 40), QRectF(0, 0, 120, 40));
        painter.end();
        QCOMPARE(image.pixelColor(95, 20), QColor(Qt::blue));
    }

    void arrowPoints()
    {
        QGraphicsScene scene;
        GraphicsArrowLineItem* arrow = makeArrow(scene, QPointF(10, 10), QPointF(11, 10), 1);
        // handles holds just the two point handles, yet handleCount() also counts the eight ids of
        // the box: 8 + 2 = 10. That is why handles.at(1) has id 10.
        QCOMPARE(arrow->handles.size(), 2);
        QCOMPARE(arrow->handleCount(), 10);
        QCOMPARE(arrow->handles.at(1)->id, 10);
        QVERIFY(arrow->handles.at(1)->wide);
        QCOMPARE(arrow->handles.at(1)->state, 2);

        arrow->moveControlPoint(arrow->handleCount(), QPointF(60, 30));
        QCOMPARE(arrow->points, poly({QPointF(10, 10), QPointF(60, 30)}));
        QCOMPARE(arrow->initialPoints, arrow->points);
        QCOMPARE(arrow->localRect, QRectF(10, 10, 50, 20));
        QCOMPARE(arrow->handlePos(10), QPointF(60, 30));
        // Id 8 belongs to the box and not to a point, so this call must leave the points alone.
        arrow->moveControlPoint(8, QPointF(0, 0));
        QCOMPARE(arrow->points.at(0), QPointF(10, 10));

        // For a box id this is the corner that stays put in a stretch: id 1 keeps (60, 30) and id
        // 5 keeps (10, 10). Id 9 is a point, has no opposite and gives a null point.
        QCOMPARE(arrow->oppositeHandlePos(1), QPointF(60, 30));
        QCOMPARE(arrow->oppositeHandlePos(8), QPointF(60, 30));
        QCOMPARE(arrow->oppositeHandlePos(5), QPointF(10, 10));
        QCOMPARE(arrow->oppositeHandlePos(9), QPointF());

        // Scales about (10, 10): x goes from 60 to 10 + 50 * 2 = 110 and y from 30 to 10 + 20 * 2
        // = 50.
        arrow->stretch(5, 2, 2, QPointF(10, 10));
        QCOMPARE(arrow->points.at(1), QPointF(110, 50));
        QCOMPARE(arrow->initialPoints.at(1), QPointF(60, 30)); // the drag's base stays
        arrow->commitGeometry();
        QCOMPARE(arrow->initialPoints, arrow->points);
        // The stretched line from (10, 10) to (110, 50) passes through (60, 30), so this probe is
        // about 3.7 units away from a line drawn only 1 wide.
        QVERIFY(arrow->contains(QPointF(60, 34))); // within the wide hit shape
    }

    void finishPoints_data()
    {
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<int>("kept");
        // A last point 1 unit from the one before it is dropped, while one 2 units away, as in the
        // last row, is kept.
        QTest::newRow("nudged last point dropped") << poly({QPointF(0, 0), QPointF(10, 5), QPointF(11, 5)}) << 2;
        QTest::newRow("repeated last point dropped") << poly({QPointF(0, 0), QPointF(10, 5), QPointF(10, 5)}) << 2;
        QTest::newRow("two points kept") << poly({QPointF(0, 0), QPointF(10, 5)}) << 2;
        QTest::newRow("distinct last point kept") << poly({QPointF(0, 0), QPointF(10, 5), QPointF(12, 5)}) << 3;
    }
    void finishPoints()
    {
        QFETCH(QPolygonF, points);
        QFETCH(int, kept);
        QGraphicsScene scene;
        auto* curve = new GraphicsBezier(false);
        scene.addItem(curve);
        for (const QPointF& point : points)
            curve->addPoint(point);
        // Unlike the arrow, a curve also keeps its eight box handles in this list, ahead of the
        // point handles. A dropped point must take its handle along, or ids and points would no
        // longer match.
        QCOMPARE(curve->handles.size(), 8 + points.size());
        curve->finishPoints(points.last());
        QCOMPARE(curve->points.size(), kept);
        QCOMPARE(curve->handles.size(), 8 + kept);
        QCOMPARE(curve->initialPoints, curve->points);
        QCOMPARE(curve->handles.last()->id, 8 + kept);
    }

    void curveSegments_data()
    {
        QTest::addColumn<bool>("isBezier");
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<int>("cubics");
        QTest::addColumn<int>("lines");
        // The first point starts the path and each cubic uses three more: 7 = 1 + 3 + 3. With 5 =
        // 1 + 3 + 1 one point is left over and is joined by a line.
        QTest::newRow("seven points, two cubics") << true << 7 << 2 << 0;
        QTest::newRow("five points, a cubic and a line") << true << 5 << 1 << 1;
        QTest::newRow("polyline") << false << 5 << 0 << 4;
    }
    void curveSegments()
    {
        QFETCH(bool, isBezier);
        QFETCH(int, pointCount);
        QFETCH(int, cubics);
        QFETCH(int, lines);
        GraphicsBezier curve(isBezier);
        for (int i = 0; i < pointCount; ++i)
            curve.addPoint(QPointF(10 * i, (i % 2) * 10));
        const QPainterPath path = curve.curvePath();
        int cubicCount = 0, lineCount = 0;
        for (int i = 0; i < path.elementCount(); ++i) {
            // A cubic is stored as one CurveToElement followed by two CurveToDataElements, so
            // counting the first kind counts cubics.
            cubicCount += path.elementAt(i).type == QPainterPath::CurveToElement;
            lineCount += path.elementAt(i).type == QPainterPath::LineToElement;
        }
        QCOMPARE(cubicCount, cubics);
        QCOMPARE(lineCount, lines);
    }

    void polygonGeometry()
    {
        QGraphicsScene scene;
        auto* polygon = new GraphicsPolygonItem;
        scene.addItem(polygon);
        for (const QPointF& point : {QPointF(0, 0), QPointF(40, 0), QPointF(40, 20)})
            polygon->addPoint(point);
        polygon->moveControlPoint(11, QPointF(40, 40));
        QCOMPARE(polygon->points.at(2), QPointF(40, 40));
        QCOMPARE(polygon->handlePos(11), QPointF(40, 40));
        QCOMPARE(polygon->handlePos(1), polygon->boundingRect().topLeft());

        // commitGeometry moves the item's origin to the centre of its bounding box and shifts the
        // local points to match. Comparing in scene coordinates, taken before the call, shows that
        // the shape itself did not move.
        const QPolygonF before = polygon->mapToScene(polygon->points);
        polygon->commitGeometry();
        QCOMPARE(polygon->mapToScene(polygon->points), before);
        QCOMPARE(polygon->mapToScene(polygon->boundingRect().center()), polygon->pos());
        QCOMPARE(polygon->initialPoints, polygon->points);

        polygon->setClosed(true); // a plain polygon has nothing to close
        GraphicsBezier curve(true);
        curve.setClosed(true);
        QVERIFY(curve.closed);
    }
};

QTEST_MAIN(TestAnnotationItems)
#include "tst_annotationitems.moc"
