#include "drawscene.h"
#include "graphicspixmapitem.h"
#include "imageconversion.h"
#include "imageops.h"
#include "imagesaving.h"
#include "lumivex_imageframe.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "shownframe.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QUndoStack>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

// The image frame's tonal operations and merges: each is one undo step that
// restores the picture byte for byte, and the working image stays as loaded.
// The frame opens the standards database beside the program, so every case
// runs in its own copy of it.
class TestImageFrameImageOps : public ShownFrameTest
{
    Q_OBJECT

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
};

QTEST_MAIN(TestImageFrameImageOps)
#include "tst_imageframe_imageops.moc"
