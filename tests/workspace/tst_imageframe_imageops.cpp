#include "ci_maincontrol.h"
#include "drawscene.h"
#include "drawtool.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "imageconversion.h"
#include "imageops.h"
#include "imagesaving.h"
#include "importdialog.h"
#include "lanemanualdialog.h"
#include "lumivex_imageframe.h"
#include "modaldriver.h"
#include "patience.h"
#include "scenemouse.h"
#include "sceneitemtypes.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "synthgel.h"
#include "tifftags.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// The image frame's image operations: each tonal change and merge is one
// undo step that restores the picture byte for byte; rotate, flip, crop and
// the baked rotation keep the display and the working image together; reset,
// save, the close question and a second import leave nothing behind. The
// frame opens the standards database beside the program, so every case runs
// in its own copy of it.
class TestImageFrameImageOps : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    struct Fixture
    {
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        Fixture()
        {
            frame.isFirstTickDone = true;
            frame.resize(925, 648);
            frame.show();
        }
        QImage shown() const { return frame.pixmapItem->pixmap().toImage(); }
        int count(int type) const
        {
            int n = 0;
            for (QGraphicsItem* item : frame.scene->items())
                n += item->type() == type;
            return n;
        }
        QStringList askedTexts() const
        {
            QStringList texts;
            for (const PromptRecord& record : prompter->asked)
                if (record.kind == "ask" || record.kind == "warn" || record.kind == "inform")
                    texts << record.text;
            return texts;
        }
    };

    static bool same(const cv::Mat& a, const cv::Mat& b)
    {
        return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
    }

    // 60 x 40 colour picture, dark (no inversion at load) and without symmetry.
    QString colourPicture(const QString& name = "colour.png")
    {
        cv::Mat picture(40, 60, CV_8UC3);
        cv::RNG rng(7);
        rng.fill(picture, cv::RNG::UNIFORM, 0, 100);
        return writePicture(dir, name, picture);
    }

    QString gelFile(const QString& name, int lanes)
    {
        synth::GelSpec spec = synth::exampleGel(CV_16U);
        spec.lanes.resize(size_t(lanes));
        const QString path = dir.filePath(name);
        cv::imwrite(path.toStdString(), synth::renderGel(spec));
        return path;
    }

private slots:
    void initTestCase() { qRegisterMetaType<OperateType>("OperateType"); }

    // Every tonal operation and merge: the display changes, the working image
    // does not, and undo and redo switch between the two pictures exactly.
    void tonalStepsUndoExactly_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("changes");
        QTest::newRow("inverse") << "inverse" << true;
        QTest::newRow("denoise") << "denoise" << true;
        QTest::newRow("pseudo-colour, merge declined") << "pseudo" << true;
        QTest::newRow("dyeing") << "dyeing" << true;
        QTest::newRow("dyeing cancelled") << "dyeing-cancel" << false;
        QTest::newRow("colour gradient") << "gradient" << true;
        QTest::newRow("multiply merge") << "merge" << true;
        QTest::newRow("fluorescence merge") << "flu" << true;
    }

    void tonalStepsUndoExactly()
    {
        SANDBOXED();
        QFETCH(QString, operation);
        QFETCH(bool, changes);
        Fixture f;
        const QString picture = colourPicture();
        QVERIFY(f.frame.loadImage(picture, Others));
        const QImage before = f.shown();
        const cv::Mat work = f.frame.workMat.clone();
        const QString other = writePicture(dir, "other.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(200, 150, 90)));
        f.prompter->colors.enqueue(QColor(0, 200, 100));
        f.prompter->files.enqueue(other);
        f.prompter->fileLists.enqueue({other, colourPicture("second.png")});

        if (operation == "inverse")
            f.frame.slot_Inverse();
        else if (operation == "denoise")
            f.frame.slot_Denoise();
        else if (operation == "pseudo")
            f.frame.slot_Pseudo();
        else if (operation == "dyeing")
            f.frame.slot_Dyeing();
        else if (operation == "dyeing-cancel") {
            f.prompter->colors.clear();
            f.frame.slot_Dyeing();
        } else if (operation == "gradient")
            f.frame.slot_DyeBlue();
        else if (operation == "merge")
            f.frame.slot_Merge();
        else if (operation == "flu")
            f.frame.slot_FluMerge();

        const QImage after = f.shown();
        QCOMPARE(after != before, changes);
        if (operation == "gradient") {
            // Exactly the plain function's picture of the file, in the colour picked.
            const cv::Mat expected = applyColorGradient(cv::imread(picture.toStdString()), QColor(0, 200, 100));
            QImage expectedImage(expected.cols, expected.rows, QImage::Format_RGB32);
            for (int r = 0; r < expected.rows; ++r)
                for (int c = 0; c < expected.cols; ++c) {
                    const cv::Vec3b p = expected.at<cv::Vec3b>(r, c);
                    expectedImage.setPixel(c, r, qRgb(p[2], p[1], p[0]));
                }
            QCOMPARE(after.convertToFormat(QImage::Format_RGB32), expectedImage);
        }
        QCOMPARE(after.size(), before.size());
        QCOMPARE(f.frame.undoStack->count(), 1);
        QCOMPARE(f.frame.undoStack->text(0), QString("Redo adjust"));
        QVERIFY(same(f.frame.workMat, work));

        f.frame.undoStack->undo();
        QCOMPARE(f.shown(), before);
        f.frame.undoStack->redo();
        QCOMPARE(f.shown(), after);
        QVERIFY(same(f.frame.workMat, work));
    }

    // The negative of every byte; the backdrop follows the picture's brightness.
    void inverseRecoloursTheBackdrop()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QImage before = f.shown();
        QCOMPARE(f.frame.bkRectItem->brush().color(), QColor(Qt::black));
        f.frame.slot_Inverse();
        QImage expected = before;
        expected.invertPixels();
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.frame.bkRectItem->brush().color(), QColor(Qt::white));
        f.frame.undoStack->undo();
        QCOMPARE(f.frame.bkRectItem->brush().color(), QColor(Qt::black));
        // Twice is the picture again, as two steps.
        f.frame.undoStack->redo();
        f.frame.slot_Inverse();
        QCOMPARE(f.shown(), before);
        QCOMPARE(f.frame.undoStack->count(), 2);
    }

    // A pseudo-colour picture merged over a background: band pixels from the
    // pseudo-colour picture, the rest from the background, the scale drawn
    // anew; two undo steps.
    void pseudoColourMerge()
    {
        SANDBOXED();
        Fixture f;
        cv::Mat picture(300, 300, CV_8UC3, cv::Scalar::all(20));
        picture(cv::Rect(20, 20, 40, 40)).setTo(cv::Scalar::all(255)); // a bright band
        QVERIFY(f.frame.loadImage(writePicture(dir, "blot.png", picture), Others));
        f.prompter->answers.enqueue(true);
        f.prompter->files.enqueue(writePicture(dir, "bg.png", cv::Mat(300, 300, CV_8UC3, cv::Scalar(0, 90, 0))));

        f.frame.slot_Pseudo();

        QCOMPARE(f.askedTexts(), QStringList{"Do you need to merge the background image?"});
        QCOMPARE(f.frame.undoStack->count(), 2);
        const QImage merged = f.shown();
        QCOMPARE(merged.pixelColor(30, 30), QColor(255, 0, 0)); // the band: red
        QCOMPARE(merged.pixelColor(150, 150), QColor(0, 90, 0)); // background from the file
        QCOMPARE(merged.pixelColor(289, 30), QColor(255, 0, 0)); // the scale's red top
        QCOMPARE(f.frame.pseudoMaskList.at<uchar>(30, 30), uchar(1));
        f.frame.undoStack->undo();
        QCOMPARE(f.shown().pixelColor(150, 150), QColor(20, 20, 20));
    }

    // The third file differs in size: a warning, and the blend of the first two.
    void fluorescenceMergeStopsAtAMismatch()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QString red = writePicture(dir, "red.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 200)));
        const QString green = writePicture(dir, "green.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 128, 0)));
        const QString small = writePicture(dir, "small.png", cv::Mat(10, 10, CV_8UC3, cv::Scalar(255, 0, 0)));
        f.prompter->fileLists.enqueue({red, green, small});

        f.frame.slot_FluMerge();

        QCOMPARE(f.askedTexts(), QStringList{"The incoming picture size is inconsistent, please upload again"});
        QCOMPARE(f.shown().pixelColor(5, 5), QColor(200, 128, 0));
        QCOMPARE(f.frame.undoStack->count(), 1);
    }

    // The merged picture replaces the display at the display's size, so the
    // scene, a saved picture and the lanes still match the working image; an
    // unreadable file is reported.
    void fluorescenceMergeKeepsTheDisplaySize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<int>("steps");
        QTest::newRow("larger files") << "large.png"
                                      << QStringList{"The size of the picture is inconsistent,\n please confirm "
                                                     "whether it is cut or not."}
                                      << 1;
        QTest::newRow("unreadable file") << "missing.png"
                                         << QStringList{"Import image failed.\nThe file does not exist."} << 0;
    }

    void fluorescenceMergeKeepsTheDisplaySize()
    {
        SANDBOXED();
        QFETCH(QString, file);
        QFETCH(QStringList, notices);
        QFETCH(int, steps);
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        writePicture(dir, "large.png", cv::Mat(80, 120, CV_8UC3, cv::Scalar(0, 0, 200)));
        f.prompter->fileLists.enqueue({dir.filePath(file)});

        f.frame.slot_FluMerge();

        QCOMPARE(f.askedTexts(), notices);
        QCOMPARE(f.frame.undoStack->count(), steps);
        QCOMPARE(f.shown().size(), QSize(60, 40));
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(0, 0, 60, 40));
        QCOMPARE(f.frame.bkRectItem->rect(), QRectF(0, 0, 60, 40));
    }

    // On a turned picture the merge keeps the backdrop over the whole turned
    // picture (the saved corners stay the backdrop's black), and undo gives
    // back exactly the scene as it was.
    void fluorescenceMergeOnATurnedPicture()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.slot_RotateByAngle(30, false);
        const QRectF scene = f.frame.scene->sceneRect();
        QCOMPARE(f.frame.bkRectItem->rect(), scene);
        const QImage before = f.shown();
        const QImage saved = renderSceneImage(f.frame.scene);
        QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::black));
        const QString red = writePicture(dir, "red.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 200)));
        f.prompter->fileLists.enqueue({red});

        f.frame.slot_FluMerge();
        QCOMPARE(f.shown().pixelColor(5, 5), QColor(200, 0, 0));
        QCOMPARE(f.frame.pixmapItem->rotation(), 30.0);
        QCOMPARE(f.frame.scene->sceneRect(), scene);
        QCOMPARE(f.frame.bkRectItem->rect(), scene);
        const QImage merged = renderSceneImage(f.frame.scene);
        QCOMPARE(merged.size(), saved.size());
        for (const QPoint& corner : { QPoint(0, 0), QPoint(merged.width() - 1, 0), QPoint(0, merged.height() - 1),
                                      QPoint(merged.width() - 1, merged.height() - 1) })
            QCOMPARE(merged.pixelColor(corner), QColor(Qt::black));

        f.frame.undoStack->undo();
        QCOMPARE(f.shown(), before);
        QCOMPARE(f.frame.bkRectItem->rect(), scene);
        QCOMPARE(renderSceneImage(f.frame.scene), saved);
        f.frame.undoStack->redo();
        QCOMPARE(renderSceneImage(f.frame.scene), merged);
    }

    void mergesWithoutAFileChangeNothing()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        const QImage before = f.shown();
        f.frame.slot_Merge();
        f.frame.slot_FluMerge();
        f.prompter->files.enqueue(dir.filePath("missing.png"));
        f.frame.slot_Merge();
        QCOMPARE(f.askedTexts(), QStringList{"Import image failed.\nThe file does not exist."});
        QCOMPARE(f.shown(), before);
        QCOMPARE(f.frame.undoStack->count(), 0);
    }

    // The intensity window and brightness/contrast recompute the display from
    // the grey copy each time, so the last one alone is shown.
    void windowAndBrightnessDoNotCompound()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.paramSrcMat = cv::Mat(40, 60, CV_8UC1, cv::Scalar(100));
        f.frame.slot_UpdateBCImage(2.0, 10);
        QCOMPARE(qGray(f.shown().pixel(3, 3)), 210);
        f.frame.slot_UpdateHistoedImage(50, 150);
        QCOMPARE(qGray(f.shown().pixel(3, 3)), 127);
        f.frame.slot_UpdateBCImage(1.0, -30);
        QCOMPARE(qGray(f.shown().pixel(3, 3)), 70);
        QCOMPARE(f.frame.undoStack->count(), 0);
    }

    // The Param dialog: OK keeps what the dialog shows as one step, Cancel
    // brings back the picture shown before it opened.
    void paramDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("nearlyBlack");
        QTest::addColumn<int>("darkShown");   // grey shown for the darker half
        QTest::addColumn<int>("brightShown"); // and for the brighter half
        QTest::addColumn<int>("steps");
        QTest::newRow("OK keeps the automatic window") << "pushButton_OK" << false << 0 << 255 << 1;
        QTest::newRow("Cancel restores the colour picture") << "pushButton_Cancel" << false << -1 << -1 << 0;
        // The window 0..1 is never announced: OK keeps the grey copy, not an earlier result.
        QTest::newRow("OK on a nearly black picture") << "pushButton_OK" << true << 0 << 1 << 1;
    }

    void paramDialog()
    {
        SANDBOXED();
        QFETCH(QString, button);
        QFETCH(bool, nearlyBlack);
        QFETCH(int, darkShown);
        QFETCH(int, brightShown);
        QFETCH(int, steps);
        Fixture f;
        cv::Mat picture(40, 60, CV_8UC3, cv::Scalar::all(nearlyBlack ? 0 : 40));
        picture.colRange(30, 60).setTo(cv::Scalar::all(nearlyBlack ? 1 : 200));
        picture.at<cv::Vec3b>(0, 0) = cv::Vec3b(10, 60, 200); // one coloured pixel
        QVERIFY(f.frame.loadImage(writePicture(dir, "p.png", picture), Others));
        f.frame.paramDstMat = cv::Mat(5, 5, CV_8UC1, cv::Scalar(99)); // a result of an earlier opening
        const QImage before = f.shown();
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("ParamDialog"))
                    w->findChild<QAbstractButton*>(button)->click();
        });

        f.frame.slot_Param();

        QCOMPARE(f.frame.undoStack->count(), steps);
        if (darkShown < 0) {
            QCOMPARE(f.shown(), before);
            return;
        }
        QCOMPARE(f.shown().size(), QSize(60, 40));
        QCOMPARE(qGray(f.shown().pixel(10, 20)), darkShown);
        QCOMPARE(qGray(f.shown().pixel(50, 20)), brightShown);
        f.frame.undoStack->undo();
        QCOMPARE(f.shown(), before);
    }

    // ---------------------------------------------------------------- geometry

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

    // ---------------------------------------------------------------- saving and closing

    void saveWritesTheSceneAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("dpi"); // -1: not a TIFF
        QTest::newRow("TIFF 600, zoomed in") << "a.tif" << "600dpi(*.tif)" << 3.0 << 600;
        QTest::newRow("TIFF 300, zoomed out") << "b" << "300dpi(*.tif)" << 0.2 << 300;
        QTest::newRow("PNG") << "c" << "*.png" << 1.0 << -1;
        QTest::newRow("JPEG typed under the TIFF filter") << "d.jpg" << "600dpi(*.tif)" << 1.0 << -1;
        QTest::newRow("BMP") << "e.bmp" << "*.bmp" << 1.5 << -1;
    }

    // What the user sees is saved, lanes and band lines included, at the
    // scene's own size whatever the zoom.
    void saveWritesTheSceneAtItsSize()
    {
        SANDBOXED();
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(double, zoom);
        QFETCH(int, dpi);
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("gel.tif", 3), Gel));
        QVERIFY(f.count(ItemTypeBandLine) > 0);
        f.frame.setViewScale(zoom);
        f.prompter->files.enqueue(dir.filePath(name));
        f.prompter->saveFilters.enqueue(filter);

        QVERIFY(f.frame.saveImage());

        QCOMPARE(f.prompter->asked.last().kind, QString("save"));
        QCOMPARE(f.prompter->asked.last().title, QString("Save Image"));
        QCOMPARE(f.prompter->asked.last().text, QString("600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png"));
        const QString written = QFileInfo(name).suffix().isEmpty()
            ? dir.filePath(name + (dpi > 0 ? ".tif" : "." + filter.mid(2)))
            : dir.filePath(name);
        const cv::Mat back = cv::imread(written.toStdString(), cv::IMREAD_COLOR);
        QCOMPARE(back.cols, int(f.frame.scene->sceneRect().width()));
        QCOMPARE(back.rows, int(f.frame.scene->sceneRect().height()));
        if (dpi > 0) {
            const TiffTags tags = readTiffTags(written);
            QCOMPARE(tags.xResolution, double(dpi));
            QCOMPARE(tags.yResolution, double(dpi));
            QCOMPARE(tags.resolutionUnit, 2);
        }
        if (!name.endsWith(".jpg")) {
            // The magenta centre lines of the bands are in the grey picture.
            int magenta = 0;
            for (int r = 0; r < back.rows; ++r)
                for (int c = 0; c < back.cols; ++c) {
                    const cv::Vec3b p = back.at<cv::Vec3b>(r, c);
                    magenta += p[0] > p[1] + 50 && p[2] > p[1] + 50;
                }
            QVERIFY(magenta > 50);
        }
    }

    void saveCancelledOrFailed()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.frame.slot_Save(); // cancelled: no file, no message
        QCOMPARE(f.prompter->asked.size(), 1);

        f.prompter->files.enqueue(dir.filePath("nofolder/x.png"));
        QVERIFY(!f.frame.saveImage());
        QCOMPARE(f.prompter->asked.last().kind, QString("warn"));
        QCOMPARE(f.prompter->asked.last().title, QString("Warning"));
        QVERIFY(f.prompter->asked.last().text.startsWith("The image could not be saved to "));
    }

    // The saved picture and the report's picture show the items, never the
    // selection: with an item selected they equal those without, and the
    // selection is as it was afterwards.
    void savedAndReportPicturesShowNoSelection_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("lane group") << int(ItemTypeGroup);
        QTest::newRow("text") << int(ItemTypeText);
    }

    void savedAndReportPicturesShowNoSelection()
    {
        SANDBOXED();
        QFETCH(int, type);
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("selected.tif", 3), Gel));
        auto* text = new GraphicsTextItem;
        text->setPlainText("Marker");
        text->setPos(20, 20);
        f.frame.scene->addItem(text);
        QGraphicsItem* chosen = nullptr;
        for (QGraphicsItem* item : f.frame.scene->items())
            if (item->type() == type && (item->flags() & QGraphicsItem::ItemIsSelectable))
                chosen = item;
        QVERIFY(chosen);

        const auto pictures = [&](const QString& name) {
            f.prompter->files.enqueue(dir.filePath(name));
            f.prompter->saveFilters.enqueue("*.png");
            QSignalSpy report(&f.frame, &Lumivex_ImageFrame::sig_sendCurImage);
            f.frame.slot_sendCurImageToPdf(0);
            return qMakePair(f.frame.saveImage() ? QImage(dir.filePath(name)) : QImage(),
                             report.isEmpty() ? QImage() : report.first().first().value<QImage>());
        };
        f.frame.scene->clearSelection();
        const auto plain = pictures("plain.png");
        QVERIFY(!plain.first.isNull() && !plain.second.isNull());
        chosen->setSelected(true);
        QVERIFY(chosen->isSelected());
        const QList<QGraphicsItem*> before = f.frame.scene->selectedItems();
        QSignalSpy selection(f.frame.scene, &QGraphicsScene::selectionChanged);
        const auto selected = pictures("selected.png");
        QVERIFY(selected.first == plain.first);
        QVERIFY(selected.second == plain.second);
        QCOMPARE(f.frame.scene->selectedItems(), before);
        QCOMPARE(selection.count(), 0);
    }

    // Loading, detection and saving run under the busy cursor; it is gone
    // after them, also after a failure, and no question is asked under it.
    void busyCursorWhileWorking()
    {
        SANDBOXED();
        QList<bool> busyWhile; // outlives the frame, whose signals write to it
        const auto busyNow = [] {
            return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        Fixture f;
        connect(&f.frame, &Lumivex_ImageFrame::sig_EnableFuncsAndHead, &f.frame, [&] { busyWhile << busyNow(); });
        connect(f.frame.undoStack, &QUndoStack::indexChanged, &f.frame, [&] { busyWhile << busyNow(); });
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("busy.tif", 3), Gel));
        // The picture is shown, then lanes and bands are added: each under the busy cursor.
        QVERIFY(busyWhile.size() >= 3);
        QVERIFY(!busyWhile.contains(false));
        QVERIFY(!QApplication::overrideCursor());

        f.prompter->files.enqueue(dir.filePath("nofolder/x.png"));
        QVERIFY(!f.frame.saveImage());
        QCOMPARE(f.prompter->asked.last().kind, QString("warn"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f.frame.loadImage(dir.filePath("missing.tif"), Gel));
        QVERIFY(!QApplication::overrideCursor());
        for (const PromptRecord& record : f.prompter->asked)
            QVERIFY2(!record.underBusyCursor, qPrintable(record.kind + ": " + record.text));
    }

    // Reading a picture shows the busy cursor from its start, whether the
    // picture comes from the command line or through Import; the loader's
    // first log line marks the start. No question is asked under it.
    void busyCursorFromTheStartOfReading_data()
    {
        QTest::addColumn<bool>("throughImport");
        QTest::newRow("command line") << false;
        QTest::newRow("Import") << true;
    }

    void busyCursorFromTheStartOfReading()
    {
        SANDBOXED();
        QFETCH(bool, throughImport);
        static QList<bool> busyWhenReadingStarts;
        static QtMessageHandler logged = nullptr;
        busyWhenReadingStarts.clear();
        logged = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith("imageName:"))
                busyWhenReadingStarts << (QApplication::overrideCursor()
                                          && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            logged(type, context, text);
        });
        Fixture f;
        const QString path = gelFile("read.tif", 3);
        f.prompter->answers.enqueue(false); // no detection
        if (throughImport) {
            f.prompter->files.enqueue(path);
            whenModal<ImportDialog>(
                [](ImportDialog* dialog) { dialog->findChild<QAbstractButton*>("pushButton_ImportGel")->click(); });
            f.frame.slot_Import();
        } else {
            QVERIFY(f.frame.loadImage(path, Gel));
        }
        qInstallMessageHandler(logged);

        QCOMPARE(busyWhenReadingStarts, QList<bool>{ true });
        QVERIFY(f.frame.pixmapItem);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.askedTexts(), QStringList{ "Whether to execute the automatic detection program?" });
        for (const PromptRecord& record : f.prompter->asked)
            QVERIFY2(!record.underBusyCursor, qPrintable(record.kind + ": " + record.text));
    }

    // Yes saves and lets the window close only when the save succeeded.
    void closeQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("file"); // "": the file dialog is cancelled
        QTest::addColumn<bool>("closes");
        QTest::newRow("no") << false << "" << true;
        QTest::newRow("yes, saved") << true << "saved.png" << true;
        QTest::newRow("yes, dialog cancelled") << true << "" << false;
        QTest::newRow("yes, save failed") << true << "nofolder/x.png" << false;
    }

    void closeQuestion()
    {
        SANDBOXED();
        QFETCH(bool, answer);
        QFETCH(QString, file);
        QFETCH(bool, closes);
        Fixture f;
        QVERIFY(f.frame.loadImage(colourPicture(), Others));
        f.prompter->answers.enqueue(answer);
        if (!file.isEmpty())
            f.prompter->files.enqueue(dir.filePath(file));

        QCOMPARE(f.frame.askSaveOnClose(), closes);
        QCOMPARE(QFile::exists(dir.filePath("saved.png")), file == "saved.png");
    }

    // ---------------------------------------------------------------- a second picture

    // Loading a gel over a detected gel: nothing of the first is left, the
    // history starts empty, and the new detection asks nothing more and gives
    // every lane its bands.
    void secondGelStartsClean()
    {
        SANDBOXED();
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("first.tif", 6), Gel));
        QCOMPARE(f.count(ItemTypeLane), 6);
        f.prompter->asked.clear();
        f.prompter->answers.enqueue(true);

        QVERIFY(f.frame.loadImage(gelFile("second.tif", 4), Gel));

        QCOMPARE(f.askedTexts(), QStringList{"Whether to execute the automatic detection program?"});
        QCOMPARE(f.count(ItemTypeLane), 4);
        QCOMPARE(f.count(ItemTypeGroup), 1);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QCOMPARE(f.frame.undoStack->text(0), QString("Redo AddLanes %1").arg(4));
        QVERIFY(f.frame.bandLinesList);
        QCOMPARE(f.frame.bandLinesList->size(), 4);
        int lines = 0;
        for (const QList<GraphicsBandLineItem*>& lane : *f.frame.bandLinesList) {
            QVERIFY(!lane.isEmpty());
            lines += 3 * lane.size();
        }
        QCOMPARE(f.count(ItemTypeBandLine), lines);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.count(ItemTypeLane), 4);
    }

    // The same through the toolbar's Import: the scene is cleared first.
    void secondImportThroughTheDialog()
    {
        SANDBOXED();
        Fixture f;
        f.prompter->answers.enqueue(true);
        QVERIFY(f.frame.loadImage(gelFile("first.tif", 6), Gel));
        f.prompter->asked.clear();
        f.prompter->answers.enqueue(true); // remove the annotations, lanes and bands
        f.prompter->answers.enqueue(true); // detect
        f.prompter->files.enqueue(gelFile("second.tif", 4));
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("ImportDialog"))
                    w->findChild<QAbstractButton*>("pushButton_ImportGel")->click();
        });

        f.frame.slot_Import();

        QCOMPARE(f.askedTexts(),
                 QStringList({"This will delete all annotations, lanes, and bands.\nDo you want to continue?",
                              "Whether to execute the automatic detection program?"}));
        QCOMPARE(f.count(ItemTypeLane), 4);
        QCOMPARE(f.frame.undoStack->count(), 2);
        QCOMPARE(f.frame.bandLinesList->size(), 4);
    }
};

QTEST_MAIN(TestImageFrameImageOps)
#include "tst_imageframe_imageops.moc"
