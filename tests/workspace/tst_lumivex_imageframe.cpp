/*
 * Drives a real image frame from picture file to screen and compares its internal state, labels,
 * signals and undo stack after each action. Questions and file choices go to a scripted prompter,
 * so a case queues its answers first, then acts, then reads the record of what was asked. Where
 * the modal import dialog opens, a timer set beforehand presses its button from inside the
 * dialog's own event loop. One case starts the whole program in child processes instead and judges
 * it by its log. The pictures are written to one temporary folder that lives as long as the test
 * object.
 */
#include "badpictures.h"
#include "ci_maincontrol.h"
#include "drawscene.h"
#include "drawview.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "lumivex_imageframe.h"
#include "patience.h"
#include "sceneitemtypes.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "synthgel.h"
#include "workspacefixtures.h"

#include <QAbstractButton>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUndoStack>
#include <QtMath>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// Test data columns and signal spies carry values in QVariant, which needs the type declared:
// cv::Mat for the picture column, OperateType for reading the argument of sig_UpdateType.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(OperateType)

// The image frame's picture handling: loading into display and working
// images, failed imports, zoom, the cursor readout, the start-up import, the
// close prompt and the interaction-mode hints. The frame opens the standards
// database beside the program, so every case runs in its own copy of it.
class TestImageFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QString labelText(Lumivex_ImageFrame& frame, const char* name)
    {
        return frame.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // A frame laid out at its designed size whose first tick will not open the import dialog.
    struct Fixture
    {
        // Members are built in declaration order, so the scripted prompter is in place before the
        // frame's constructor runs. Swapping these two lines would let the frame start without it.
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        Fixture()
        {
            frame.isFirstTickDone = true;
            frame.resize(925, 648);
            // Showing the frame runs its layout, which gives the child widgets the sizes that
            // fitsAndZoomsTheView calculates with.
            frame.show();
        }
    };

    // A stand-in for an earlier edit on the undo stack.
    struct MarkerCommand : QUndoCommand
    {
        // push() hands the command to the stack, which owns it from then on, and calls redo() at
        // once. With empty bodies the scene stays untouched and just the stack's count and index
        // move.
        void undo() override {}
        void redo() override {}
    };

private slots:
    // QSignalSpy stores signal arguments by their registered type, so this has to run before a spy
    // is placed on sig_UpdateType.
    void initTestCase() { qRegisterMetaType<OperateType>("OperateType"); }

    // Each row has one marked pixel that differs from its background, at row 5 and column 7. The
    // row states the grey that pixel must show on screen and, separately, the type and value it
    // must have in the working image.
    void loadsIntoDisplayAndWorkingImages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<cv::Mat>("file");
        QTest::addColumn<int>("shownGrey");
        QTest::addColumn<int>("workType");
        QTest::addColumn<int>("workValue");

        cv::Mat grey8(120, 160, CV_8UC1, cv::Scalar(30));
        grey8.at<uchar>(5, 7) = 90;
        QTest::newRow("8-bit grey") << "g8.png" << grey8 << 90 << CV_8UC1 << 90;
        cv::Mat grey16(120, 160, CV_16UC1, cv::Scalar(5000));
        grey16.at<ushort>(5, 7) = 0x5A80; // high byte 90
        QTest::newRow("16-bit grey") << "g16.tif" << grey16 << 90 << CV_16UC1 << 0x5A80;
        cv::Mat colour(120, 160, CV_8UC3, cv::Scalar(10, 20, 30));
        // OpenCV orders the channels blue, green, red, so this is red 100, green 50, blue 10. The
        // usual weights give 0.299 * 100 + 0.587 * 50 + 0.114 * 10 = 60.39, and qGray gives 1950 /
        // 32, so both end at 60.
        colour.at<cv::Vec3b>(5, 7) = cv::Vec3b(10, 50, 100); // grey 60
        QTest::newRow("colour") << "c.png" << colour << 60 << CV_8UC1 << 60;
        cv::Mat alpha(120, 160, CV_8UC4, cv::Scalar(10, 20, 30, 128));
        // The marked pixel is fully transparent and must still come out as 60, the same as without
        // alpha: transparency neither blends nor blanks the picture.
        alpha.at<cv::Vec4b>(5, 7) = cv::Vec4b(10, 50, 100, 0);
        QTest::newRow("colour with alpha") << "a.png" << alpha << 60 << CV_8UC1 << 60;
        // A light picture: shown as it is, analysed as its negative.
        cv::Mat light(120, 160, CV_16UC1, cv::Scalar(60000));
        light.at<ushort>(5, 7) = 0x5A80;
        // The screen keeps the high byte, 0x5A = 90, while the working value is the negative:
        // 65535 - 23168 = 42367.
        QTest::newRow("light 16-bit inverted") << "l16.tif" << light << 90 << CV_16UC1 << (0xFFFF - 0x5A80);
    }

    void loadsIntoDisplayAndWorkingImages()
    {
        SANDBOXED();
        QFETCH(QString, name);
        QFETCH(cv::Mat, file);
        QFETCH(int, shownGrey);
        QFETCH(int, workType);
        QFETCH(int, workValue);
        Fixture f;
        QSignalSpy enabled(&f.frame, &Lumivex_ImageFrame::sig_EnableFuncsAndHead);

        QVERIFY(f.frame.loadImage(writePicture(dir, name, file), WesternBlot));
        // Western Blot pictures are not offered detection, so loading one must ask nothing.
        QVERIFY(f.prompter->asked.isEmpty());
        QVERIFY(f.frame.pixmapItem && f.frame.pixmapItem->isImage);
        QCOMPARE(f.frame.pixmapItem->scene(), f.frame.scene);
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(0, 0, 160, 120));
        const QImage shown = f.frame.srcPixmap.toImage();
        QCOMPARE(shown.size(), QSize(160, 120));
        // QImage takes x before y while cv::Mat takes row before column, so pixel(7, 5) here is
        // the same spot as at(5, 7).
        QCOMPARE(qGray(shown.pixel(7, 5)), shownGrey);
        QCOMPARE(f.frame.workMat.type(), workType);
        // at<>() reads raw memory as the type it is given, so the element type must follow the
        // matrix type, which the line above has just confirmed.
        const int work = workType == CV_16UC1 ? f.frame.workMat.at<ushort>(5, 7) : f.frame.workMat.at<uchar>(5, 7);
        QCOMPARE(work, workValue);
        // srcMat equals workMat but shares no pixels with it.
        QCOMPARE(cv::norm(f.frame.srcMat, f.frame.workMat, cv::NORM_INF), 0.0);
        QVERIFY(f.frame.srcMat.data != f.frame.workMat.data);
        QCOMPARE(f.frame.operateType, OperateIdle);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(enabled.at(0).at(0).toBool(), true);
    }

    void badPicturesFromTheImportDialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("reasonPart");
        QTest::addColumn<bool>("kept"); // the analysed gel stays
        // A row with a refusal text expects the old gel to be kept; a row without one expects the
        // picture to load and take its place.
        for (const BadPicture& bad : makeBadPictures(dir.path()))
            QTest::newRow(qPrintable(bad.name)) << bad.path << bad.refusal << bad.reasonPart << !bad.refusal.isEmpty();
        // The empty path is the signal for the case below to reject the dialog instead of pressing
        // its import button.
        QTest::newRow("dialog cancelled") << QString() << QString() << QString() << true;
    }

    // After the user agreed to clear the analysed gel, a refused picture is
    // explained and the gel stays as it was, and so does a cancelled dialog;
    // an awkward picture that loads replaces it without a crash.
    void badPicturesFromTheImportDialog()
    {
        SANDBOXED();
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        QFETCH(QString, reasonPart);
        QFETCH(bool, kept);
        Fixture f;
        // This answer is used up by the detection question when the gel loads, and gives the case
        // the lanes and bands it needs.
        f.prompter->answers.enqueue(true);
        const QString gel = dir.filePath("gel.tif");
        QVERIFY(cv::imwrite(gel.toStdString(), synth::renderGel(synth::exampleGel(CV_16U))));
        QVERIFY(f.frame.loadImage(gel, Gel));
        // The label gets a known text here so that the end of the case can tell an untouched name
        // from a replaced one.
        f.frame.findChild<QLabel*>("label_imageName")->setText(gel);
        f.frame.standLaneNumberList = {1};
        // Counts afresh in the live scene at each call, so the same helper serves for the numbers
        // before and after the import.
        const auto countItems = [&f](int type) {
            const QList<QGraphicsItem*> items = f.frame.scene->items();
            return std::count_if(items.begin(), items.end(), [type](QGraphicsItem* i) { return i->type() == type; });
        };
        const long lanes = countItems(ItemTypeLane);
        const long bandLines = countItems(ItemTypeBandLine);
        // Without lanes and band lines to lose, the comparisons at the end would hold even if the
        // import had wiped the scene.
        QVERIFY(lanes > 0 && bandLines > 0);
        GraphicsPixmapItem* picture = f.frame.pixmapItem;
        // The address of the pixel buffer is remembered, not its content: if it is unchanged
        // later, the working image was not swapped for a new one.
        const uchar* workPixels = f.frame.workMat.data;
        const int undoSteps = f.frame.undoStack->count();
        // Drops the detection question asked during set-up, so that the first record afterwards is
        // the one about deleting the analysis.
        f.prompter->asked.clear();
        f.prompter->answers.enqueue(true); // remove the annotations, lanes and bands
        f.prompter->answers.enqueue(true); // detection of a picture that loads
        f.prompter->files.enqueue(path);
        QSignalSpy tabs(&f.frame, &Lumivex_ImageFrame::sig_UpdateTabFuncs);
        // ignoreMessage also demands the message: the case fails if no warning matches. Refusal
        // and reason are escaped because they are plain text that may hold characters special to a
        // regular expression.
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(refusal) + " .*"
                                                                  + QRegularExpression::escape(reasonPart)));
        // slot_Import() does not return while the modal dialog is open, so the click has to be
        // scheduled before the call. The timer fires once the dialog's event loop runs.
        QTimer::singleShot(0, [path] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->inherits("ImportDialog"))
                    continue;
                if (path.isEmpty())
                    static_cast<QDialog*>(w)->reject();
                else
                    w->findChild<QAbstractButton*>("pushButton_ImportGel")->click();
            }
        });
        f.frame.slot_Import();

        // value(0) gives an empty record when nothing was asked, so a missing question fails this
        // comparison instead of reading past the end of the list.
        QCOMPARE(f.prompter->asked.value(0).text, QString("This will delete all annotations, lanes, and bands.\n"
                                                          "Do you want to continue?"));
        QList<PromptRecord> warnings;
        // The prompter records questions and warnings in one list. Just the warnings are picked
        // out, since the question about deleting is expected in the same list.
        std::copy_if(f.prompter->asked.begin(), f.prompter->asked.end(), std::back_inserter(warnings),
                     [](const PromptRecord& r) { return r.kind == "warn"; });
        if (!kept) {
            QVERIFY(warnings.isEmpty());
            // The new item may take the old one's address: compare what it shows.
            QVERIFY(f.frame.pixmapItem);
            // The expected size is read from the file by QImageReader, independently of what the
            // frame made of it.
            QCOMPARE(f.frame.pixmapItem->pixmap().size(), QImageReader(path).size());
            QCOMPARE(labelText(f.frame, "label_imageName"), path);
            return;
        }
        if (!refusal.isEmpty()) {
            QCOMPARE(warnings.size(), 1);
            QCOMPARE(warnings[0].title, QString("Warning"));
            const QStringList lines = warnings[0].text.split('\n');
            // The warning has exactly two lines: the refusal, compared in full, and the reason, of
            // which a known part must appear.
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], refusal);
            QVERIFY2(lines[1].contains(reasonPart), qPrintable(lines[1]));
        }
        // From here on the import was refused or cancelled. Picture item, pixel buffer, undo
        // steps, lanes, bands, standard lanes and name must all be what they were, even though the
        // user had agreed to delete the analysis.
        QCOMPARE(f.frame.pixmapItem, picture);
        QCOMPARE(picture->scene(), f.frame.scene);
        QCOMPARE(f.frame.workMat.data, workPixels);
        QCOMPARE(f.frame.undoStack->count(), undoSteps);
        QCOMPARE(countItems(ItemTypeLane), lanes);
        QCOMPARE(countItems(ItemTypeBandLine), bandLines);
        QCOMPARE(f.frame.standLaneNumberList, QList<int>{1});
        QCOMPARE(labelText(f.frame, "label_imageName"), gel);
        // No signal to refresh the tabs may go out when the gel stays.
        QCOMPARE(tabs.count(), 0);
    }

    // Started on each file, the program says why it refuses it or shows it,
    // and keeps running: none of them ends it.
    void badPicturesOnTheCommandLine()
    {
        const QList<BadPicture> pictures = makeBadPictures(dir.path());
        // Declared before the processes and therefore destroyed after them, so a sandbox folder
        // outlives the program that runs in it, also when a failed check leaves the function
        // early.
        std::vector<std::unique_ptr<ShellSandbox>> boxes;
        std::vector<std::unique_ptr<QProcess>> runs;
        // Refused: the warning names the refusal and its reason. Loaded: the picture was analysed for its polarity.
        const auto done = [&](int i) {
            // The log is read again at each call because the running program is still adding to
            // it.
            const QString log = boxes[i]->readLog();
            if (pictures[i].refusal.isEmpty())
                return log.contains("srcAvgIntensity:");
            // The [^\n]* parts keep the match on one line, so a refusal and a reason from two
            // different warnings do not count as a match.
            return log.contains(QRegularExpression("\\[Warning\\][^\n]*" + QRegularExpression::escape(pictures[i].refusal)
                                                   + "[^\n]*" + QRegularExpression::escape(pictures[i].reasonPart)));
        };
        const auto waitUntilDone = [&](int i) {
            // Looks again every 50 ms at the latest, and stops when the log shows the result, the
            // program has ended or the patience has run out. It reports nothing itself: the last
            // loop below tells these outcomes apart.
            while (!done(i) && runs[i]->state() == QProcess::Running && patienceMs() > 0)
                runs[i]->waitForFinished(50);
        };
        // No more programs starting up at once than there are cores: a start
        // is a burst of work, and a burst of them all would starve the tests
        // that run beside this one. Those done stay running until the end.
        const int atOnce = qMax(1, QThread::idealThreadCount());
        for (const BadPicture& bad : pictures) {
            // With 4 cores, the fifth program waits until the first is done, the sixth until the
            // second, and so on.
            if (int(runs.size()) >= atOnce)
                waitUntilDone(int(runs.size()) - atOnce);
            boxes.push_back(std::make_unique<ShellSandbox>());
            QVERIFY(boxes.back()->isValid());
            boxes.back()->writeOptions({{"LanguageID", 1}});
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setProcessEnvironment(ShellSandbox::childEnvironment(boxes.back()->tempPath()));
            runs.back()->setWorkingDirectory(boxes.back()->path());
            // Merges the error output into the standard output, so that readAll() in the failure
            // message below shows both.
            runs.back()->setProcessChannelMode(QProcess::MergedChannels);
            runs.back()->start(boxes.back()->programPath(), {bad.path, "0"});
            QVERIFY(runs.back()->waitForStarted(patienceMs()));
        }
        for (int i = 0; i < pictures.size(); ++i)
            waitUntilDone(i);
        for (int i = 0; i < pictures.size(); ++i) {
            // The state has to be taken before kill(), because afterwards a program that kept
            // running and one that ended by itself look the same.
            const bool running = runs[i]->state() == QProcess::Running;
            runs[i]->kill();
            // Waits without a time limit for the killed process to be gone, so that its log is no
            // longer being written when it is checked below.
            runs[i]->waitForFinished(-1);
            QVERIFY2(running, qPrintable(QString("%1: exit %2 (%3) %4").arg(pictures[i].name).arg(runs[i]->exitCode())
                                             .arg(runs[i]->exitStatus()).arg(QString(runs[i]->readAll()))));
            QVERIFY2(done(i), qPrintable(pictures[i].name + ": " + boxes[i]->readLog()));
            QVERIFY2(!boxes[i]->readLog().contains("[Fatal]"), qPrintable(pictures[i].name));
        }
    }

    void aNewPictureReplacesTheOldAndClearsTheAnalysis()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(writePicture(dir, "first.png", darkGelPicture()), WesternBlot));
        // The undo stack, standard lanes, band number and fit values are all moved off their reset
        // values first, so that each check after the second load proves a real reset, such as
        // normalBandNo going from 5 back to 1.
        f.frame.undoStack->push(new MarkerCommand);
        f.frame.standLaneNumberList = {0, 2};
        f.frame.normalBandNo = 5;
        f.frame.mwR2List = {0.9};

        QVERIFY(f.frame.loadImage(writePicture(dir, "second.png", darkGelPicture(300, 200)), WesternBlot));
        int pictures = 0;
        for (QGraphicsItem* item : f.frame.scene->items())
            pictures += item->type() == GraphicsPixmapItem::Type;
        // Exactly one picture item may remain: two would mean that the old picture still lies in
        // the scene.
        QCOMPARE(pictures, 1);
        QCOMPARE(f.frame.scene->sceneRect(), QRectF(0, 0, 300, 200));
        QCOMPARE(f.frame.undoStack->count(), 0);
        QVERIFY(f.frame.standLaneNumberList.isEmpty());
        QVERIFY(f.frame.mwR2List.isEmpty());
        QCOMPARE(f.frame.normalBandNo, 1);
        QCOMPARE(f.frame.bkRectItem->rect(), QRectF(0, 0, 300, 200));
        // A dark picture gets a black backdrop.
        QCOMPARE(f.frame.bkRectItem->brush().color(), QColor(Qt::black));
    }

    // The rows for Western Blot and others queue a yes on purpose. If detection stays away there,
    // it is because nobody asked and not because of a no.
    void gelLoadOffersDetection_data()
    {
        QTest::addColumn<int>("imageType");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("detected");
        QTest::newRow("gel, yes") << int(Gel) << true << true << true;
        QTest::newRow("gel, no") << int(Gel) << false << true << false;
        QTest::newRow("western blot") << int(WesternBlot) << true << false << false;
        QTest::newRow("others") << int(Others) << true << false << false;
    }

    // Only a gel is offered detection at load; accepting it places the lanes
    // and finds the bands as two undo steps.
    void gelLoadOffersDetection()
    {
        QFETCH(int, imageType);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, detected);
        SANDBOXED();
        Fixture f;
        f.prompter->answers.enqueue(answer);
        const cv::Mat gel = synth::renderGel(synth::exampleGel(CV_16U));
        const QString path = dir.filePath("gel.tif");
        QVERIFY(cv::imwrite(path.toStdString(), gel));

        QVERIFY(f.frame.loadImage(path, imageType));

        const bool wasAsked = !f.prompter->asked.isEmpty();
        QCOMPARE(wasAsked, asked);
        if (asked) {
            QCOMPARE(f.prompter->asked.first().title, QString("Tips"));
            QCOMPARE(f.prompter->asked.first().text, QString("Whether to execute the automatic detection program?"));
            QCOMPARE(f.prompter->asked.first().icon, QMessageBox::Warning);
        }
        int lanes = 0;
        int bandLines = 0;
        for (QGraphicsItem* item : f.frame.scene->items()) {
            lanes += item->type() == ItemTypeLane;
            bandLines += item->type() == ItemTypeBandLine;
        }
        // The lane count comes from the same gel description that the picture is drawn from, so
        // changing the example gel needs no change here. For band lines just their presence is
        // checked, not their number.
        const int expectedLanes = int(synth::exampleGel(CV_16U).lanes.size());
        QCOMPARE(lanes, detected ? expectedLanes : 0);
        QCOMPARE(bandLines > 0, detected);
        QCOMPARE(f.frame.undoStack->count(), detected ? 2 : 0);
    }

    void fitsAndZoomsTheView()
    {
        SANDBOXED();
        Fixture f;
        QVERIFY(f.frame.loadImage(writePicture(dir, "tall.png", darkGelPicture(200, 1000)), Others));
        DrawView* view = f.frame.view;
        const QSize area = f.frame.findChild<QMdiArea*>("mdiArea")->size();
        // A tall picture fits the height with a 3-pixel allowance.
        const double fit = (area.height() - 3.0) / 1000.0;
        // With an area 603 pixels high, for example, this gives (603 - 3) / 1000 = 0.6. The frame,
        // the view and the view's transform must all agree on it.
        QCOMPARE(f.frame.fitScale, fit);
        QCOMPARE(view->fitScale, fit);
        QCOMPARE(view->zoom, fit);
        QCOMPARE(view->transform().m11(), fit);
        QCOMPARE(view->transform().m22(), fit);
        // The levels are the fitted scale times powers of 1.2: 1.44 is 1.2 squared, 2.0736 its
        // fourth and 2.985984 its sixth power. They move with the fit, so they are calculated from
        // it.
        const QVector<double> levels = {fit / 1.44, fit * 1.44, fit * 2.0736, fit * 2.985984};
        QCOMPARE(view->zoomLevels.size(), levels.size());
        for (int i = 0; i < levels.size(); ++i)
            QVERIFY(qFuzzyCompare(view->zoomLevels[i], levels[i]));
        // The limits do not depend on the picture: the literal equals 1.2 to the power of -10, the
        // mirror image of the maximum of 1.2 to the power of 10, about 6.19.
        QCOMPARE(view->minZoom, 0.1615055828898458);
        QCOMPARE(view->maxZoom, qPow(1.2, 10));

        f.frame.slot_Origin();
        QCOMPARE(view->zoom, 1.0);
        QCOMPARE(view->transform().m11(), 1.0);
        f.frame.slot_Adapt();
        QCOMPARE(view->zoom, fit);

        // A wide picture leaves room for the horizontal scroll bar as well.
        QVERIFY(f.frame.loadImage(writePicture(dir, "wide.png", darkGelPicture(4000, 100)), Others));
        // Even at 4000 by 100 the height decides the scale, so the picture runs off sideways and
        // the scroll bar takes its height from the area. With 503 pixels of area and a 20-pixel
        // bar the scale would be 480 / 100 = 4.8.
        QCOMPARE(f.frame.fitScale, (area.height() - 3.0 - view->horizontalScrollBar()->height()) / 100.0);
    }

    void cursorLabels()
    {
        SANDBOXED();
        Fixture f;
        cv::Mat picture(40, 50, CV_8UC1, cv::Scalar(20));
        // Row 6, column 5 is x 5, y 6 for the cursor. The value 123 stands out from the background
        // of 20, so swapped coordinates would be noticed.
        picture.at<uchar>(6, 5) = 123;
        QVERIFY(f.frame.loadImage(writePicture(dir, "c.png", picture), Others));

        f.frame.positionChanged(5, 6);
        QCOMPARE(labelText(f.frame, "label_X"), QString("X:5"));
        QCOMPARE(labelText(f.frame, "label_Y"), QString("Y:6"));
        QCOMPARE(labelText(f.frame, "label_grayValue"), QString("123"));
        QCOMPARE(f.frame.cursorX, 5);
        QCOMPARE(f.frame.cursorY, 6);

        // Outside the picture the grey value stays; leaving the view resets only X and Y.
        f.frame.positionChanged(50, 3);
        // The picture is 50 wide, so its columns run from 0 to 49 and x 50 is the first position
        // outside it.
        QCOMPARE(labelText(f.frame, "label_grayValue"), QString("123"));
        QCOMPARE(labelText(f.frame, "label_X"), QString("X:50"));
        // The pair -1000, -1000 stands for the cursor having left the view. It empties the X and Y
        // labels but is not stored, so cursorX below still holds 50.
        f.frame.positionChanged(-1000, -1000);
        QCOMPARE(labelText(f.frame, "label_X"), QString("X:"));
        QCOMPARE(labelText(f.frame, "label_Y"), QString("Y:"));
        QCOMPARE(labelText(f.frame, "label_grayValue"), QString("123"));
        QCOMPARE(f.frame.cursorX, 50);
        // A negative position other than that pair empties the grey label, whereas x 50 beyond the
        // right edge left it at 123.
        f.frame.positionChanged(-2, 4);
        QCOMPARE(labelText(f.frame, "label_grayValue"), QString());

        // The readout follows a changed display.
        QPixmap brighter(50, 40);
        brighter.fill(QColor(200, 200, 200));
        f.frame.pixmapItem->setPixmap(brighter);
        f.frame.positionChanged(1, 1);
        // The working image still holds 20 at this spot, so reading 200 proves that the label
        // takes its value from the displayed pixmap.
        QCOMPARE(labelText(f.frame, "label_grayValue"), QString("200"));
    }

    void startupImportsTheCommandLinePicture()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        const QString path = writePicture(dir, "start.png", darkGelPicture());
        // Path and type stand in for the command line and must be set before the first tick, which
        // is when the frame picks them up.
        CI_MainControl::instance()->setPicPath(path);
        CI_MainControl::instance()->setImageType(WesternBlot);
        Lumivex_ImageFrame frame;
        QSignalSpy tabs(&frame, &Lumivex_ImageFrame::sig_UpdateTabFuncs);

        // The tick is called directly, so the case does not depend on when the frame's timer
        // fires.
        frame.onTimerTick();
        QVERIFY(frame.isFirstTickDone);
        QVERIFY(frame.pixmapItem);
        QCOMPARE(labelText(frame, "label_imageName"), path);
        QCOMPARE(tabs.count(), 1);
        QVERIFY(prompter->asked.isEmpty());

        // Later ticks only poll.
        GraphicsPixmapItem* picture = frame.pixmapItem;
        // The picture path is still set at this point, so the same item and an unchanged signal
        // count show that the first tick's import is not repeated.
        frame.onTimerTick();
        QCOMPARE(frame.pixmapItem, picture);
        QCOMPARE(tabs.count(), 1);
    }

    // A switch of language, either way, relabels the status row but keeps
    // the name of the picture in it.
    void pictureNameSurvivesALanguageSwitch()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        const QString path = writePicture(dir, "named.png", darkGelPicture());
        CI_MainControl::instance()->setPicPath(path);
        CI_MainControl::instance()->setImageType(WesternBlot);
        Lumivex_ImageFrame frame;
        frame.onTimerTick();
        QCOMPARE(labelText(frame, "label_imageName"), path);

        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        // Qt passes a change of language on to windows as posted events, so the labels keep their
        // old text until the events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(labelText(frame, "label"), QCoreApplication::translate("Lumivex_ImageFrame", "Gray Value: "));
        // translate() returns the source text when a translation is missing. The comparison above
        // would then still hold, so this line makes sure that the text really changed.
        QVERIFY(labelText(frame, "label") != "Gray Value: ");
        QCOMPARE(labelText(frame, "label_imageName"), path);
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(labelText(frame, "label"), QString("Gray Value: "));
        QCOMPARE(labelText(frame, "label_imageName"), path);
    }

    void ticksReportLanesAndBands()
    {
        SANDBOXED();
        Fixture f;
        QSignalSpy lanes(&f.frame, &Lumivex_ImageFrame::sig_UpdateLBButton);
        QSignalSpy bands(&f.frame, &Lumivex_ImageFrame::sig_UpdateBDButton);
        QSignalSpy undoRedo(&f.frame, &Lumivex_ImageFrame::sig_UpdateUndoRedo);
        f.frame.onTimerTick();
        // takeFirst() removes the emission it reads, so the checks after the next tick see that
        // tick's values and not these.
        QCOMPARE(lanes.takeFirst().at(0).toBool(), false);
        QCOMPARE(bands.takeFirst().at(0).toBool(), false);
        QCOMPARE(undoRedo.takeFirst(), QVariantList({false, false}));

        // The scene takes ownership of the item. The rectangle counts as a lane but not as a band,
        // hence true and false below.
        f.frame.scene->addItem(new GraphicsRectItem(QRect(10, 10, 20, 80), true));
        f.frame.undoStack->push(new MarkerCommand);
        f.frame.onTimerTick();
        QCOMPARE(lanes.takeFirst().at(0).toBool(), true);
        QCOMPARE(bands.takeFirst().at(0).toBool(), false);
        // One pushed command can be undone, and nothing has been undone yet that could be redone.
        QCOMPARE(undoRedo.takeFirst(), QVariantList({true, false}));
    }

    // The file is removed on closing just where three things meet: it was loaded, it came from the
    // command line, and its own name holds the marker in exact case. The rows after the complete
    // one each break one of the last two conditions; the first row breaks the loading.
    void closePrompt_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("fromCommandLine");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("removed");

        QTest::newRow("no picture") << false << "pic_ForLvEdit.png" << true << false << false;
        QTest::newRow("ordinary picture") << true << "pic.png" << true << true << false;
        QTest::newRow("temporary from command line") << true << "pic_ForLvEdit.png" << true << true << true;
        QTest::newRow("marker from the import dialog") << true << "pic_ForLvEdit.png" << false << true << false;
        QTest::newRow("marker only in the folder") << true << "_ForLvEdit/pic.png" << true << true << false;
        QTest::newRow("marker in other case") << true << "pic_forlvedit.png" << true << true << false;
    }

    void closePrompt()
    {
        SANDBOXED();
        QFETCH(bool, loaded);
        QFETCH(QString, fileName);
        QFETCH(bool, fromCommandLine);
        QFETCH(bool, asked);
        QFETCH(bool, removed);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // The row with the marker in the folder name writes its picture there, so the folder must
        // exist first.
        QDir(dir.path()).mkpath("_ForLvEdit");
        const QString path = writePicture(dir, fileName, darkGelPicture());
        QVERIFY(!path.isEmpty());
        if (fromCommandLine) {
            CI_MainControl::instance()->setPicPath(path);
            CI_MainControl::instance()->setImageType(WesternBlot);
        } else {
            prompter->files.enqueue(path);
        }
        Lumivex_ImageFrame frame;
        if (loaded && fromCommandLine) {
            frame.onTimerTick();
        } else if (loaded) {
            // Marks the start-up import as done, so that a timer tick inside the dialog's event
            // loop does not begin another import.
            frame.isFirstTickDone = true;
            QTimer::singleShot(0, [] {
                // The import dialog is modal: press its Western Blot button.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("ImportDialog"))
                        w->findChild<QAbstractButton*>("pushButton_ImportWB")->click();
            });
            frame.slot_Import();
        } else {
            // The path is set but no tick is run, which leaves the frame without a picture: the
            // row with nothing loaded.
            frame.isFirstTickDone = true;
        }
        QCOMPARE(bool(frame.pixmapItem), loaded);
        prompter->asked.clear();

        frame.askSaveOnClose(); // answers No
        QCOMPARE(prompter->asked.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(prompter->asked[0].title, QString("Tips"));
            QCOMPARE(prompter->asked[0].text, QString("Do you want to save the image?"));
            QCOMPARE(prompter->asked[0].icon, QMessageBox::Information);
        }
        // The file is looked for after the prompt has been answered with No, so a removal here
        // happens although the user declined to save.
        QCOMPARE(!QFile::exists(path), removed);
    }

    // The rows differ in isMWCheckBoxHidden as well as in the mode: with the check boxes hidden
    // the frame falls back to idle, with them shown the standard-lane mode and its hint stay.
    void undoAndRedoLeaveModes_data()
    {
        QTest::addColumn<bool>("checkBoxesHidden");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<QString>("hint");
        QTest::newRow("lane adding ends") << true << int(OperateLaneAdd) << int(OperateIdle) << "";
        QTest::newRow("standard-lane mode survives") << false << int(OperateStandardLane) << int(OperateStandardLane)
                                                     << "Please click the checkbox above the lane to select/unselect "
                                                        "the standard lane.";
    }

    void undoAndRedoLeaveModes()
    {
        SANDBOXED();
        QFETCH(bool, checkBoxesHidden);
        QFETCH(int, mode);
        QFETCH(int, modeAfter);
        QFETCH(QString, hint);
        Fixture f;
        f.frame.undoStack->push(new MarkerCommand);
        QSignalSpy info(&f.frame, &Lumivex_ImageFrame::sig_UpdateInfo);
        QSignalSpy type(&f.frame, &Lumivex_ImageFrame::sig_UpdateType);

        // Undo comes first, as the pushed command can be undone but not yet redone; the index goes
        // from 1 to 0 and back to 1. The modes are set again in each round because the call before
        // has changed them.
        for (bool undo : {true, false}) {
            f.frame.isMWCheckBoxHidden = checkBoxesHidden;
            f.frame.operateType = OperateType(mode);
            f.frame.scene->bandEditMode = true;
            undo ? f.frame.slot_Undo() : f.frame.slot_Redo();
            QCOMPARE(int(f.frame.operateType), modeAfter);
            QCOMPARE(info.takeFirst().at(0).toString(), hint);
            QCOMPARE(type.takeFirst().at(0).value<OperateType>(), OperateType(modeAfter));
            QVERIFY(!f.frame.scene->bandEditMode);
            QCOMPARE(f.frame.undoStack->index(), undo ? 0 : 1);
        }
    }

    void redoKeysOfEveryPlatform_data()
    {
        QTest::addColumn<QList<QKeySequence>>("platform");
        QTest::addColumn<QList<QKeySequence>>("keys");
        const QKeySequence y(Qt::CTRL | Qt::Key_Y);
        const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        const QKeySequence altBackspace(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace);
        // The platform's own keys come first in their order, then whichever of Ctrl+Y and
        // Ctrl+Shift+Z is missing, Ctrl+Y before the other. Keys already present are not added
        // twice, as the third row shows.
        QTest::newRow("Ctrl+Shift+Z only") << QList<QKeySequence>{shiftZ} << QList<QKeySequence>{shiftZ, y};
        QTest::newRow("Ctrl+Y only") << QList<QKeySequence>{y} << QList<QKeySequence>{y, shiftZ};
        QTest::newRow("both and more") << QList<QKeySequence>{y, altBackspace, shiftZ}
                                       << QList<QKeySequence>{y, altBackspace, shiftZ};
        QTest::newRow("none") << QList<QKeySequence>{} << QList<QKeySequence>{y, shiftZ};
    }

    void redoKeysOfEveryPlatform()
    {
        QFETCH(QList<QKeySequence>, platform);
        QFETCH(QList<QKeySequence>, keys);
        QCOMPARE(Lumivex_ImageFrame::redoKeys(platform), keys);
    }

    // Users of every system find redo under the keys they know.
    void keysUndoAndRedo_data()
    {
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void keysUndoAndRedo()
    {
        SANDBOXED();
        QFETCH(int, redoModifiers);
        // The row's modifiers decide the key: with Shift it is Z, for Ctrl+Shift+Z, and without it
        // Y, for Ctrl+Y.
        const Qt::Key redoKey = redoModifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
        Fixture f;
        f.frame.activateWindow();
        // Shortcuts act in the active window, so the keys may be sent once the window system has
        // made this one active.
        QVERIFY(QTest::qWaitForWindowActive(&f.frame, patienceMs()));
        f.frame.undoStack->push(new MarkerCommand);

        QTest::keyClick(f.frame.view->viewport(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.frame.undoStack->index(), 0);
        QTest::keyClick(f.frame.view->viewport(), redoKey, Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(f.frame.undoStack->index(), 1);
    }

    void hintTextsOfEveryMode()
    {
        SANDBOXED();
        Fixture f;
        QSignalSpy info(&f.frame, &Lumivex_ImageFrame::sig_UpdateInfo);
        // The position in the list is the numeric value of the mode, 0 to 12, so an enum value
        // inserted in the middle needs its text at the same place here. An empty text means that
        // the mode shows no hint. The two adjacent literals of mode 5 form one string.
        const QStringList expected = {
            "",
            "Please click the image area and drag the left mouse button to get the area to crop.",
            "Please drag the control box to resize all lanes.",
            "",
            "Please click the blank area to add a lane.",
            "Please select one lane, then drag the control box to resize the lane, right click to add control point, "
            "drag the control point to change lane shape.",
            "",
            "Please click the blank area in the lane to add a band.",
            "Please click the band to delete it.",
            "Please click the reference band for equal.",
            "Please click the band to select/unselect the reference band.",
            "Please click the checkbox above the lane to select/unselect the standard lane.",
            ""};
        for (int mode = 0; mode < expected.size(); ++mode) {
            f.frame.operateType = OperateType(mode);
            f.frame.updateOperateInfo();
            // Taking the emission out keeps the spy in step with the loop, so a mode that sent
            // nothing cannot pass on the text of the one before.
            QCOMPARE(info.takeFirst().at(0).toString(), expected[mode]);
        }
    }
};

QTEST_MAIN(TestImageFrame)
#include "tst_lumivex_imageframe.moc"
