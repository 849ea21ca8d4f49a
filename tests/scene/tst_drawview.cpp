/*
 * Checks how the view turns zoom, pointer and keyboard input into handle sizes, reported
 * positions, scrolling and crops. Most tests build a scene with a view, set the transform and the
 * view's zoom fields by hand, send an event straight to a widget and read the result at once,
 * without running an event loop. The transform and the zoom field are separate values, so a test
 * that depends on both has to set them alike. The crop tests share a fixture with fixed geometry,
 * in which viewport pixels are twice the scene coordinates.
 */
#include <QtTest>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QSignalSpy>
#include <cmath>

#include "drawscene.h"
#include "drawtool.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicspixmapitem.h"
#include "sizehandlerect.h"

// Zoom, handle sizing, cursor report and the crop rubber band of the view.
class TestDrawView : public QObject
{
    Q_OBJECT

    static QVector<double> levelsFor(double fit)
    {
        // The levels are the fitted scale times 1/1.44, 1.44, 1.44 squared and 1.44 cubed. The
        // first is written as a product because the test multiplies in the same way; fit / 1.44
        // could differ in the last bit, and the row exactly on that threshold would then be
        // unreliable.
        return {fit * (1 / 1.44), fit * 1.44, fit * 2.0736, fit * 2.985984};
    }

    // A 200 x 100 picture shown at scale 2, top-left aligned, in crop mode.
    struct CropFixture
    {
        // The scene is declared before the view, so it exists when the view is built and outlives
        // it on destruction. The scene also owns the picture once it is added.
        QGraphicsScene scene;
        DrawView view{&scene};
        GraphicsPixmapItem* picture = new GraphicsPixmapItem(nullptr);

        CropFixture()
        {
            QPixmap pixmap(200, 100);
            pixmap.fill(Qt::gray);
            picture->setPixmap(pixmap);
            // Marks this item as the picture to crop, as opposed to other pixmap items in the same
            // scene.
            picture->isImage = true;
            scene.addItem(picture);
            scene.setSceneRect(0, 0, 200, 100);
            // Top-left alignment, no frame and no scroll bars put scene point (0, 0) at viewport
            // pixel (0, 0), so positions in the tests can be worked out by doubling.
            view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view.setFrameShape(QFrame::NoFrame);
            view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Larger than the 400 x 200 pixels the picture takes, which leaves room for presses
            // and drags beyond its edges.
            view.resize(500, 300);
            view.setTransform(QTransform::fromScale(2, 2));
            view.isCropMode = true;
            view.grab(); // paints once, which measures the picture on screen
        }
        void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
        {
            // The event goes to the viewport, because that is where a graphics view receives its
            // mouse input. The buttons argument is the state after the event, so a release passes
            // none.
            QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &event);
        }
        void drag(const QPoint& from, const QPoint& to)
        {
            mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
            mouse(QEvent::MouseMove, to, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        }
    };

private slots:
    // However far the picture is zoomed out, a click a few screen pixels off
    // a thin arrow takes it, and the arrow looks the same; zoomed in, a click
    // up to 5 picture units off still takes it.
    void arrowTakenByAClickNearItsLine_data()
    {
        // The offset is in screen pixels, so the distance in the picture is pixelsOff / zoom: 3
        // pixels at half size are 6 units.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("pixelsOff");
        QTest::addColumn<bool>("taken");
        QTest::newRow("half size, 3 px off") << 0.5 << 3 << true;
        QTest::newRow("quarter size, 4 px off") << 0.25 << 4 << true;
        // This click is 8 / 0.5 = 16 units off, just as far as the taken one in the row before at
        // 4 / 0.25. When zoomed out, the reach thus depends on screen pixels and not on picture
        // units.
        QTest::newRow("half size, 8 px off") << 0.5 << 8 << false;
        QTest::newRow("four times, 3 px off") << 4.0 << 3 << true;
        QTest::newRow("four times, 12 px off") << 4.0 << 12 << true;
        // At four times, 12 pixels are 3 units and within reach, while 24 pixels are 6 units and
        // past the limit of 5.
        QTest::newRow("four times, 24 px off") << 4.0 << 24 << false;
    }

    void arrowTakenByAClickNearItsLine()
    {
        QFETCH(double, zoom);
        QFETCH(int, pixelsOff);
        QFETCH(bool, taken);
        // The shape is static and could be left over from elsewhere; with a drawing shape chosen,
        // the click would draw instead of select.
        DrawTool::drawShape = ShapeSelection;
        DrawScene scene;
        scene.setSceneRect(0, 0, 1200, 600);
        DrawView view(&scene);
        scene.view = &view;
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(700, 400);
        auto* arrow = new GraphicsArrowLineItem(nullptr);
        arrow->addPoint(QPointF(20, 50));
        arrow->addPoint(QPointF(120, 50));
        arrow->commitGeometry();
        scene.addItem(arrow);
        // Renders the scene at its natural size, independent of the view's transform. Any
        // difference between two images therefore comes from the items themselves.
        const auto drawn = [&scene] {
            QImage image(1200, 600, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            scene.render(&painter, QRectF(0, 0, 1200, 600), QRectF(0, 0, 1200, 600));
            return image;
        };
        const QImage before = drawn();

        view.setTransform(QTransform::fromScale(zoom, zoom));
        // Setting the transform directly does not touch the view's own zoom field, so it is set to
        // match before the sizes are updated from it.
        view.zoom = zoom;
        view.updateHandleSize();
        // The wider reach for clicks must not change how the arrow is drawn. The comparison comes
        // before the click, since selecting may alter the drawing.
        QCOMPARE(drawn(), before);
        const QPoint onLine = view.mapFromScene(QPointF(70, 50));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onLine + QPoint(0, pixelsOff));
        QCOMPARE(arrow->isSelected(), taken);
    }

    // A threshold belongs to the range below it, except the lowest, which belongs to the range
    // above. So 1.44 still gives 8 and 1.45 gives 6, while 1/1.44, about 0.694, gives 8 and 0.69
    // gives 16.
    void handleSizeFollowsZoom_data()
    {
        QTest::addColumn<double>("zoomOverFit");
        QTest::addColumn<int>("expected");
        QTest::newRow("fitted") << 1.0 << 8;
        QTest::newRow("one wheel step in") << 1.2 << 8;
        QTest::newRow("exactly the lowest threshold") << 1 / 1.44 << 8;
        QTest::newRow("below the lowest threshold") << 0.69 << 16;
        QTest::newRow("exactly 1.44") << 1.44 << 8;
        QTest::newRow("just above 1.44") << 1.45 << 6;
        QTest::newRow("exactly 1.44 squared") << 2.0736 << 6;
        QTest::newRow("above 1.44 squared") << 2.1 << 4;
        QTest::newRow("exactly 1.44 cubed") << 2.985984 << 4;
        QTest::newRow("above 1.44 cubed") << 3.0 << 3;
    }
    void handleSizeFollowsZoom()
    {
        QFETCH(double, zoomOverFit);
        QFETCH(int, expected);
        QGraphicsScene scene;
        auto* owner = scene.addRect(0, 0, 10, 10);
        auto* handle = new SizeHandleRect(owner, 1, false, false);
        DrawView view(&scene);
        // A fitted scale other than 1 shows that the thresholds are relative to it: the row for
        // 1.45 runs at a zoom of about 0.54, not 1.45.
        const double fit = 0.37;
        view.fitScale = fit;
        view.zoomLevels = levelsFor(fit);
        view.zoom = fit * zoomOverFit;
        view.updateHandleSize();
        QCOMPARE(handle->size, expected);
    }

    // With fewer than four levels there is nothing to compare the zoom with, so the size must stay
    // at 8. A zoom of 100 would otherwise select the smallest handles, or read past the end of the
    // list.
    void shortZoomLevelListLeavesHandlesAlone()
    {
        QGraphicsScene scene;
        auto* handle = new SizeHandleRect(scene.addRect(0, 0, 10, 10), 1, false, false);
        DrawView view(&scene);
        view.zoom = 100;
        view.updateHandleSize(); // no levels yet: no image was shown
        view.zoomLevels = {0.5, 1.0};
        view.updateHandleSize();
        QCOMPARE(handle->size, 8);
    }

    // The limit is tested before the step, not after it. Zooming in at exactly the maximum is
    // therefore still allowed and ends at 1.2 times the maximum; only the next step is refused.
    void zoomLimits_data()
    {
        QTest::addColumn<bool>("zoomingIn");
        QTest::addColumn<double>("startOverLimit");
        QTest::addColumn<double>("expectedOverLimit");
        QTest::newRow("in at the limit is one step more") << true << 1.0 << 1.2;
        QTest::newRow("in above the limit is refused") << true << 1.2 << 1.2;
        QTest::newRow("in below the limit") << true << 1 / 1.2 << 1.0;
        QTest::newRow("out at the limit is one step more") << false << 1.0 << 1 / 1.2;
        QTest::newRow("out below the limit is refused") << false << 1 / 1.2 << 1 / 1.2;
    }
    void zoomLimits()
    {
        QFETCH(bool, zoomingIn);
        QFETCH(double, startOverLimit);
        QFETCH(double, expectedOverLimit);
        QGraphicsScene scene;
        DrawView view(&scene);
        view.minZoom = std::pow(1.2, -10);
        view.maxZoom = std::pow(1.2, 10);
        const double limit = zoomingIn ? view.maxZoom : view.minZoom;
        view.setTransform(QTransform::fromScale(limit * startOverLimit, limit * startOverLimit));
        // Reading the zoom back from the transform makes both start from the same number.
        view.zoom = view.transform().m11();
        // The wheel: positive delta zooms in, otherwise out.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, zoomingIn ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        // Repeated factors of 1.2 do not come out exact in floating point, hence the fuzzy
        // comparison. The transform is checked too, so that the two cannot drift apart.
        QVERIFY(qFuzzyCompare(view.zoom, limit * expectedOverLimit));
        QVERIFY(qFuzzyCompare(view.transform().m11(), view.zoom));
    }

    void cursorPositionIsReportedInScene()
    {
        QGraphicsScene scene(0, 0, 400, 400);
        DrawView view(&scene);
        view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse); // as the image frame sets it
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(300, 300);
        view.setTransform(QTransform::fromScale(4, 4));
        QSignalSpy spy(&view, &DrawView::positionChanged);
        QMouseEvent move(QEvent::MouseMove, QPointF(42.6, 18.2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QCOMPARE(spy.count(), 1);
        // The pointer at (42.6, 18.2) counts as the whole pixel (43, 18), and the signal carries
        // the scene position cut to integers. Mapping through the view keeps the expected value
        // right however it is scrolled.
        const QPointF expected = view.mapToScene(QPoint(43, 18));
        QCOMPARE(spy.at(0).at(0).toInt(), int(expected.x()));
        QCOMPARE(spy.at(0).at(1).toInt(), int(expected.y()));

        // Leaving the view sends a second report with -1000 for both coordinates, a position
        // outside this scene, which tells the receiver that there is no cursor position to show.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), -1000);
        QCOMPARE(spy.at(1).at(1).toInt(), -1000);
    }

    // The last column is how much further the bar ends up with a selection than without one. It is
    // positive for left and up, so there the selection holds the bar back, and negative for right
    // and down.
    void arrowKeysScrollWithNudgedSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("extra");
        QTest::newRow("left") << int(Qt::Key_Left) << true << 48;
        QTest::newRow("right") << int(Qt::Key_Right) << true << -48;
        QTest::newRow("up") << int(Qt::Key_Up) << false << 29;
        QTest::newRow("down") << int(Qt::Key_Down) << false << -29;
    }
    void arrowKeysScrollWithNudgedSelection()
    {
        QFETCH(int, key);
        QFETCH(bool, horizontal);
        QFETCH(int, extra);
        // The bar's position after the key, with or without a selection.
        const auto scrolledTo = [&](bool withSelection) {
            DrawScene scene;
            scene.setSceneRect(0, 0, 4000, 4000);
            auto* rect = new GraphicsQuantifyRectItem(QRect(2000, 2000, 50, 50), false, nullptr);
            scene.addItem(rect);
            rect->setSelected(withSelection);
            DrawView view(&scene);
            scene.view = &view;
            view.resize(300, 300);
            QScrollBar* bar = horizontal ? view.horizontalScrollBar() : view.verticalScrollBar();
            // Starting well inside the range keeps either end of the bar from cutting the step
            // short.
            bar->setValue(1500);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&view, &press);
            return bar->value();
        };
        QCOMPARE(scrolledTo(true) - scrolledTo(false), extra);
    }

    // Each axis is limited on its own, so a drag to (480, 120) ends at (399, 120). The margin is
    // one pixel at the right and bottom and two at the left and top, which is why 1 becomes 2.
    void cropCornerStaysInsidePicture_data()
    {
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QPoint>("expectedEnd");
        // The picture covers viewport pixels 0..400 x 0..200 (right and bottom
        // are the last column and row of the mapped rectangle).
        const QRect r = QRect(QPoint(0, 0), QPoint(400, 200));
        QTest::newRow("inside") << QPoint(150, 120) << QPoint(150, 120);
        QTest::newRow("beyond the right edge") << QPoint(480, 120) << QPoint(r.right() - 1, 120);
        QTest::newRow("on the right edge") << QPoint(r.right(), 120) << QPoint(r.right() - 1, 120);
        QTest::newRow("beyond the bottom edge") << QPoint(150, 290) << QPoint(150, r.bottom() - 1);
        QTest::newRow("on the left edge") << QPoint(1, 120) << QPoint(r.left() + 2, 120);
        QTest::newRow("above the top edge") << QPoint(150, -30) << QPoint(150, r.top() + 2);
    }
    void cropCornerStaysInsidePicture()
    {
        QFETCH(QPoint, target);
        QFETCH(QPoint, expectedEnd);
        CropFixture f;
        // The limits come from this rectangle, which the fixture's single paint has filled in.
        // Checking it first separates a wrong measurement from a wrong limit.
        QCOMPARE(f.view.imageViewRect, QRect(QPoint(0, 0), QPoint(400, 200)));
        f.mouse(QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton);
        QVERIFY(f.view.isCropDragging);
        // There is no release, because that would finish the crop; the corner is read while the
        // drag is still going on.
        f.mouse(QEvent::MouseMove, target, Qt::LeftButton);
        QCOMPARE(f.view.cropEnd, expectedEnd);
    }

    void cropRendersSelectionAndReportsIt()
    {
        CropFixture f;
        // A lane check box is a pixmap item too; it must not be cropped.
        auto* checkBox = new GraphicsPixmapItem(nullptr);
        // The box sits inside the area to be cropped, so it would be a candidate if any pixmap
        // item were accepted.
        checkBox->setPos(20, 10);
        f.scene.addItem(checkBox);
        QSignalSpy spy(&f.view, &DrawView::sig_PixmapChange);

        // Viewport 21..61 x 11..41 at scale 2 is scene 10.5..30.5 x 5.5..20.5.
        f.drag(QPoint(21, 11), QPoint(61, 41));

        QCOMPARE(spy.count(), 1);
        QVERIFY(!f.view.isCropMode);
        QVERIFY(!f.view.isCropDragging);
        // The far corner (30.5, 20.5) rounds to (31, 21), but a QRect's corner is its last pixel,
        // so it ends at (30, 20). The crop is 20 x 15.
        const QRect expected(QPoint(11, 6), QPoint(30, 20)); // halves round up
        QCOMPARE(f.view.cropRect, expected);
        QCOMPARE(f.scene.sceneRect(), QRectF(expected));
        // The signal carries the whole picture from before the crop first and the cropped piece as
        // its fourth argument, so a receiver has what it needs to go back.
        QCOMPARE(spy.at(0).at(0).value<QPixmap>().size(), QSize(200, 100));
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
        QCOMPARE(spy.at(0).at(3).value<QPixmap>().size(), expected.size());
        QCOMPARE(spy.at(0).at(4).toRect(), expected); // unturned: reported as is
    }

    void turnedPictureReportsCropInTurnedFrame()
    {
        CropFixture f;
        f.picture->setTransformOriginPoint(100, 50);
        f.picture->setRotation(90);
        QSignalSpy spy(&f.view, &DrawView::sig_PixmapChange);
        f.drag(QPoint(21, 11), QPoint(61, 41));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), 90);
        QCOMPARE(spy.at(0).at(2).toPoint(), QPoint(100, 50));
        // Turned by a quarter, the 200 x 100 picture's box is 100 x 200.
        QCOMPARE(spy.at(0).at(4).toRect(), f.view.cropRect.translated(-50, 50));
    }

    // Every drag starts at x 100 and only its width decides: 102 is two pixels wide and rejected,
    // 103 is three and accepted. A height of 140 does not make up for a width of one.
    void narrowCropDragIsNoCrop_data()
    {
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("cropped");
        QTest::newRow("two pixels wide") << QPoint(102, 150) << false;
        QTest::newRow("tall but narrow") << QPoint(101, 190) << false;
        QTest::newRow("three pixels wide") << QPoint(103, 150) << true;
    }
    void narrowCropDragIsNoCrop()
    {
        QFETCH(QPoint, end);
        QFETCH(bool, cropped);
        CropFixture f;
        QSignalSpy spy(&f.view, &DrawView::sig_PixmapChange);
        f.drag(QPoint(100, 50), end);
        QCOMPARE(spy.count(), cropped ? 1 : 0);
        // A rejected drag leaves crop mode on so the user can try again, while a finished crop
        // turns it off.
        QCOMPARE(f.view.isCropMode, !cropped);
        QVERIFY(!f.view.isCropDragging);
    }

    void pressOutsidePictureStartsNoCrop()
    {
        CropFixture f;
        // This point is inside the 500 x 300 view but beyond the picture's 400 x 200 pixels.
        f.mouse(QEvent::MouseButtonPress, QPoint(450, 250), Qt::LeftButton);
        QVERIFY(!f.view.isCropDragging);
    }
};

// The view is a widget and needs a QApplication, which this macro creates before it runs the
// tests.
QTEST_MAIN(TestDrawView)
#include "tst_drawview.moc"
