#include "drawscene.h"
#include "drawtool.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "imageops.h"
#include "lanemanualdialog.h"
#include "lumivex_imageframe.h"
#include "modaldriver.h"
#include "patience.h"
#include "sceneitemtypes.h"
#include "scenemouse.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "shownframe.h"
#include "synthgel.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>
#include <opencv2/imgproc.hpp>

// The image frame's rotate, flip, crop, reset and baked rotation: the display
// and the working image stay together, undo restores both, and a declined
// question changes nothing. The frame opens the standards database beside the
// program, so every case runs in its own copy of it.
class TestImageFrameGeometry : public ShownFrameTest
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<OperateType>("OperateType"); }

    void quarterTurnsThereAndBack()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const uchar* work = f.frame.workMat.data;
        QSignalSpy angles(&f.frame, &Lumivex_ImageFrame::sig_UpdateAngle);

        f.frame.slot_RotateByAngle(90, true);
        QCOMPARE(f.frame.pixmapItem->rotation(), 90.0);
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(10, -10, 40, 60));
        f.frame.slot_RotateByAngle(-90, true);
        QCOMPARE(f.frame.pixmapItem->rotation(), 0.0);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QCOMPARE(f.frame.workMat.data, work);
        QCOMPARE(angles.count(), 2);
        QCOMPARE(angles.last().at(0).toInt(), 0);

        // The angle box echoes the angle back: nothing more happens, even with an annotation present.
        f.frame.scene->addItem(new GraphicsArrowLineItem);
        f.frame.slot_RotateByAngle(0, false);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QVERIFY(f.prompter->asked.isEmpty());
    }

    void declinedQuestionChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("rotate") << "rotate";
        QTest::newRow("flip") << "flip";
        QTest::newRow("crop") << "crop";
        QTest::newRow("reset") << "reset";
        QTest::newRow("import") << "import";
    }

    void declinedQuestionChangesNothing()
    {
        SANDBOXED();
        QFETCH(QString, operation);
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.scene->addItem(new GraphicsArrowLineItem);
        const QImage before = f.shown();
        const uchar* work = f.frame.workMat.data;
        QSignalSpy enable(&f.frame, &Lumivex_ImageFrame::sig_EnableFuncsAndHead);
        QSignalSpy buttons(&f.frame, &Lumivex_ImageFrame::sig_EnableButtons);

        if (operation == "rotate")
            f.frame.slot_RotateByAngle(30, false);
        else if (operation == "flip")
            f.frame.slot_FlipByDirection(1);
        else if (operation == "crop")
            f.frame.slot_SetCrop(true);
        else if (operation == "reset")
            f.frame.slot_Reset();
        else
            f.frame.slot_Import();

        QCOMPARE(f.askedTexts(),
                 QStringList{"This will delete all annotations, lanes, and bands.\nDo you want to continue?"});
        QCOMPARE(f.count(ItemTypeArrow), 1);
        QCOMPARE(f.shown(), before);
        QCOMPARE(f.frame.pixmapItem->rotation(), 0.0);
        QCOMPARE(f.frame.workMat.data, work);
        QCOMPARE(f.frame.undoStack->count(), 0);
        if (operation == "crop") {
            // The panels come back with the angle kept, and the poll runs again.
            QCOMPARE(enable.count(), 1);
            QCOMPARE(enable.first().at(0).toBool(), false);
            QCOMPARE(buttons.count(), 1);
            QCOMPARE(buttons.first().at(0).toBool(), true);
            QVERIFY(f.frame.timer.isActive());
            QVERIFY(!f.frame.view->isCropMode);
        }
    }

    // A flip mirrors the picture as shown: a turned picture's rotation is
    // negated; undo restores the rotation and the previous working image.
    void flipOfATurnedPicture()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QImage first = f.shown();
        const cv::Mat firstWork = f.frame.workMat.clone();
        f.frame.slot_RotateByAngle(30, false);

        f.frame.slot_FlipByDirection(0);
        QCOMPARE(f.frame.pixmapItem->rotation(), -30.0);
        QCOMPARE(f.shown(), first.mirrored(false, true));
        cv::Mat expected;
        cv::flip(firstWork, expected, 0);
        QVERIFY(same(f.frame.workMat, expected));

        f.frame.undoStack->undo();
        QCOMPARE(f.frame.pixmapItem->rotation(), 30.0);
        QVERIFY(same(f.frame.workMat, firstWork));
        f.frame.undoStack->redo();

        // Twice the same way: the first picture and working image, as two steps.
        f.frame.slot_FlipByDirection(0);
        QCOMPARE(f.shown(), first);
        QVERIFY(same(f.frame.workMat, firstWork));
        QCOMPARE(f.frame.undoStack->count(), 3);

        f.frame.slot_FlipByDirection(1);
        QCOMPARE(f.shown(), first.mirrored(true, false));
        cv::flip(firstWork, expected, 1);
        QVERIFY(same(f.frame.workMat, expected));
    }

    // A rotation baked at 90 degrees: display and working image both turn to
    // 40 x 60, aligned; undo brings back the turned 60 x 40 picture.
    void bakingARotation()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QImage first = f.shown();
        const cv::Mat firstWork = f.frame.workMat.clone();
        f.frame.applyTransform(); // unturned: nothing
        QCOMPARE(f.frame.undoStack->count(), 0);

        f.frame.slot_RotateByAngle(90, true);
        f.frame.applyTransform();
        QCOMPARE(f.frame.pixmapItem->rotation(), 0.0);
        QCOMPARE(f.shown().size(), QSize(40, 60));
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(0, 0, 40, 60));
        cv::Mat turned;
        cv::rotate(firstWork, turned, cv::ROTATE_90_CLOCKWISE);
        QVERIFY(same(f.frame.workMat, turned));
        // The baked display is the picture turned clockwise, as it was shown.
        QCOMPARE(f.shown().pixel(39, 0), first.pixel(0, 0));
        QCOMPARE(f.shown().pixel(0, 59), first.pixel(59, 39));
        QCOMPARE(f.frame.undoStack->count(), 2);

        f.frame.undoStack->undo();
        QCOMPARE(f.frame.pixmapItem->rotation(), 90.0);
        QCOMPARE(f.shown(), first);
        QVERIFY(same(f.frame.workMat, firstWork));
    }

    // Crop of an unturned picture by dragging in the view: the working image
    // is exactly the selected region; undo restores both images.
    void cropByDragging()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        QVERIFY(QTest::qWaitForWindowExposed(&f.frame, patienceMs()));
        const QImage first = f.shown();
        const cv::Mat firstWork = f.frame.workMat.clone();
        QSignalSpy buttons(&f.frame, &Lumivex_ImageFrame::sig_EnableButtons);

        f.frame.slot_SetCrop(true);
        QCOMPARE(f.frame.operateType, OperateCrop);
        QVERIFY(!f.frame.timer.isActive());
        QCOMPARE(buttons.takeFirst().at(0).toBool(), false);

        QWidget* viewport = f.frame.view->viewport();
        viewport->repaint();
        const QPoint from = f.frame.view->mapFromScene(QPointF(10.5, 8.5));
        const QPoint to = f.frame.view->mapFromScene(QPointF(40.5, 30.5));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // QTest's move only moves the cursor on this platform; the drag needs the event.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);

        const QRect crop = f.frame.view->cropRect;
        QVERIFY(crop.width() > 20 && crop.height() > 15);
        const cv::Rect region(crop.x(), crop.y(), crop.width(), crop.height());
        QVERIFY(same(f.frame.workMat, firstWork(region)));
        QCOMPARE(f.shown().size(), crop.size());
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(QPointF(0, 0), QSizeF(crop.size())));
        QCOMPARE(f.frame.operateType, OperateIdle);
        QVERIFY(f.frame.timer.isActive());
        QCOMPARE(buttons.takeFirst().at(0).toBool(), true);

        f.frame.undoStack->undo();
        QCOMPARE(f.shown(), first);
        QVERIFY(same(f.frame.workMat, firstWork));
        f.frame.undoStack->redo();
        QVERIFY(same(f.frame.workMat, firstWork(region)));
    }

    // The crop rectangle of a turned picture lies in the turned bounding box;
    // rectangles past the picture are clamped, and one outside it is no crop.
    void cropRectangles_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QRect>("reported");
        QTest::addColumn<QRect>("region"); // in the (turned) working image; empty: no crop
        QTest::newRow("inside") << 0 << QRect(5, 6, 20, 10) << QRect(5, 6, 20, 10);
        QTest::newRow("past the bottom right") << 0 << QRect(50, 30, 20, 20) << QRect(50, 30, 10, 10);
        QTest::newRow("turned a quarter") << 90 << QRect(3, 10, 30, 20) << QRect(3, 10, 30, 20);
        QTest::newRow("outside") << 0 << QRect(70, 50, 10, 10) << QRect();
    }

    void cropRectangles()
    {
        SANDBOXED();
        QFETCH(int, angle);
        QFETCH(QRect, reported);
        QFETCH(QRect, region);
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        cv::Mat turnedWork = f.frame.workMat.clone();
        if (angle == 90)
            cv::rotate(turnedWork, turnedWork, cv::ROTATE_90_CLOCKWISE);
        f.frame.slot_RotateByAngle(angle, false);
        const int steps = f.frame.undoStack->count();
        const QRectF sceneBefore = f.frame.scene->sceneRect();
        f.frame.slot_SetCrop(true);
        // As the view leaves it: the scene moved to the selection.
        f.frame.scene->setSceneRect(reported);
        QPixmap cropped(reported.size());
        cropped.fill(Qt::gray);

        f.frame.slot_PixmapChange(f.frame.pixmapItem->pixmap(), angle, QPoint(30, 20), cropped, reported);

        QCOMPARE(f.frame.operateType, OperateIdle);
        if (region.isEmpty()) {
            QCOMPARE(f.frame.undoStack->count(), steps);
            QCOMPARE(f.frame.scene->sceneRect(), sceneBefore);
            return;
        }
        QCOMPARE(f.frame.undoStack->count(), steps + 1);
        QVERIFY(same(f.frame.workMat, turnedWork(cv::Rect(region.x(), region.y(), region.width(), region.height()))));
    }

    // Cancel outside a crop only leaves crop mode: nothing is asked or removed.
    void cropCancelAsksNothing()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.scene->addItem(new GraphicsArrowLineItem);
        QSignalSpy buttons(&f.frame, &Lumivex_ImageFrame::sig_EnableButtons);
        f.frame.slot_SetCrop(false);
        QVERIFY(f.prompter->asked.isEmpty());
        QCOMPARE(f.count(ItemTypeArrow), 1);
        QCOMPARE(buttons.takeFirst().at(0).toBool(), true);
        QCOMPARE(f.frame.operateType, OperateIdle);
        QVERIFY(f.frame.timer.isActive());
    }

    void resetShowsThePictureAsLoaded()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QImage first = f.shown();
        const cv::Mat firstWork = f.frame.workMat.clone();
        f.frame.slot_Inverse();
        f.frame.slot_RotateByAngle(90, true);
        f.frame.slot_FlipByDirection(1);
        f.frame.applyTransform();
        QSignalSpy enable(&f.frame, &Lumivex_ImageFrame::sig_EnableFuncsAndHead);

        f.frame.slot_Reset();

        QCOMPARE(f.shown(), first);
        QVERIFY(same(f.frame.workMat, firstWork));
        QCOMPARE(f.frame.pixmapItem->rotation(), 0.0);
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(0, 0, 60, 40));
        QCOMPARE(f.frame.undoStack->count(), 0);
        QCOMPARE(enable.count(), 1);
        QCOMPARE(enable.first().at(0).toBool(), true);
    }

    // Lanes are placed on the upright picture: a turned gel is baked first.
    void laneDetectionBakesARotation()
    {
        SANDBOXED();
        Fixture f;
        // A gel photographed 7 degrees askew, turned upright on screen.
        synth::GelSpec spec = synth::exampleGel(CV_16U);
        spec.lanes.resize(6);
        cv::Mat askew;
        rotateWithBorder(synth::renderGel(spec), askew, 7);
        QVERIFY(f.frame.loadImage(writePicture(dir, "askew.tif", askew), WesternBlot));
        const QSize size = f.shown().size();
        f.frame.slot_RotateByAngle(7, false);

        f.frame.slot_LaneAuto();

        QCOMPARE(f.frame.pixmapItem->rotation(), 0.0);
        QCOMPARE(f.shown().size(), f.frame.scene->sceneRect().size().toSize());
        QCOMPARE(f.shown().width(), f.frame.workMat.cols);
        QCOMPARE(f.shown().height(), f.frame.workMat.rows);
        QVERIFY(f.shown().width() > size.width());
        QCOMPARE(f.frame.undoStack->count(), 3);
        QCOMPARE(f.frame.undoStack->text(1), QString("Redo pixmap change"));
        QCOMPARE(f.count(ItemTypeLane), 6);
        // Upright again, the gel lies centred in the larger picture: each lane
        // stands on its own lane of the gel.
        const double shift = (f.shown().width() - spec.cols) / 2.0;
        QList<double> centres;
        for (QGraphicsItem* item : f.frame.scene->items()) {
            if (item->type() == ItemTypeLane) {
                auto* lane = static_cast<GraphicsRectItem*>(item);
                centres << lane->mapToScene(lane->contourPoints).boundingRect().center().x();
            }
        }
        std::sort(centres.begin(), centres.end());
        for (int i = 0; i < centres.size(); ++i) {
            const double expected = spec.lanes.at(size_t(i)).left + (spec.lanes.at(size_t(i)).width - 1) / 2.0 + shift;
            QVERIFY2(qAbs(centres.at(i) - expected) <= 3,
                     qPrintable(QString("lane %1 at %2, gel lane at %3").arg(i).arg(centres.at(i)).arg(expected)));
        }
    }

    // Declining to clear the turned picture's annotations leaves everything
    // as it was: no lanes over the unturned picture.
    void declinedBakePlacesNoLanes_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("auto lanes") << false;
        QTest::newRow("manual lanes") << true;
    }

    void declinedBakePlacesNoLanes()
    {
        SANDBOXED();
        QFETCH(bool, manual);
        Fixture f;
        synth::GelSpec spec = synth::exampleGel(CV_16U);
        cv::Mat askew;
        rotateWithBorder(synth::renderGel(spec), askew, 7);
        QVERIFY(f.frame.loadImage(writePicture(dir, "askew.tif", askew), WesternBlot));
        f.frame.slot_RotateByAngle(7, false);
        DrawTool::drawShape = ShapeArrowLine;
        SceneMouse(f.frame.scene).drag(QPointF(30, 30), QPointF(90, 60), 3);
        DrawTool::drawShape = ShapeSelection;
        QCOMPARE(f.count(ItemTypeArrow), 1);
        const QImage shown = f.shown();
        const cv::Mat work = f.frame.workMat.clone();
        const int commands = f.frame.undoStack->count();
        f.prompter->asked.clear();

        f.prompter->answers.enqueue(false);
        if (manual) {
            whenModal<LaneManualDialog>([](LaneManualDialog* dialog) {
                dialog->findChild<QAbstractButton*>("pushButton_OK")->click();
            });
            f.frame.slot_LaneManual();
        } else {
            f.frame.slot_LaneAuto();
        }

        QCOMPARE(f.prompter->asked.size(), 1);
        QCOMPARE(f.frame.pixmapItem->rotation(), 7.0);
        QCOMPARE(f.shown(), shown);
        QVERIFY(same(f.frame.workMat, work));
        QCOMPARE(f.frame.undoStack->count(), commands);
        QCOMPARE(f.count(ItemTypeLane), 0);
        QCOMPARE(f.count(ItemTypeArrow), 1);
    }
};

QTEST_MAIN(TestImageFrameGeometry)
#include "tst_imageframe_geometry.moc"
