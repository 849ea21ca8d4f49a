/*
 * Drives the image frame's slots, buttons and mouse handling on synthetic gels and checks what
 * reaches the curve, profile and form windows, the report's signals and the undo stack. Each test
 * sets up a sandbox, builds its own frame and stops that frame's timer before anything else can
 * process events. It then shows a picture, calls slots or sends mouse events, and reads the
 * outcome back from child widgets found by object name, from signal spies and from the frame's own
 * lists. Spies are created after the set-up steps whose signals should not count. Lane and band
 * numbers in the code start at 0, while the windows and the report show lanes from 1.
 */
#include "ci_maincontrol.h"
#include "curvedialog.h"
#include "detectionfixtures.h"
#include "drawscene.h"
#include "formframe.h"
#include "framefixture.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "imageconversion.h"
#include "lanecutout.h"
#include "linelabel.h"
#include "lumivex_funcsframe.h"
#include "lumivex_headframe.h"
#include "lumivex_imageframe.h"
#include "lumivexframe.h"
#include "panelwidgets.h"
#include "patience.h"
#include "peakdialog.h"
#include "scenemouse.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "standardinfodb.h"
#include "synthgel.h"
#include "workspacefixtures.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// The number of pixels in which two pictures of the same size and format differ.
int differingPixels(const QImage& a, const QImage& b)
{
    // Rows are read as QRgb, so both pictures must be in a 32-bit format; callers convert to
    // Format_RGB32 first. The loops follow the size of a, so b must be at least as large. Each
    // comparison adds 0 or 1.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += rowA[x] != rowB[x];
    }
    return count;
}

// The detected five-lane gel, shown as it was loaded (the fixture shows black).
cv::Mat showDetectedGelPicture(Lumivex_ImageFrame& frame)
{
    // Detection runs first and leaves its black display, which is then replaced by the working
    // picture. The returned matrix shares its pixels with workMat, as copying a cv::Mat copies
    // just the header.
    showDetectedGel(frame);
    const cv::Mat gel = frame.workMat;
    frame.pixmapItem->setPixmap(QPixmap::fromImage(matToQImage(gel)));
    return gel;
}

// No start-up import from the frame's first tick while a report processes events.
void quietTimer(Lumivex_ImageFrame& frame)
{
    frame.timer.stop();
}

// setSelected adds to the scene's selection, so the old selection is cleared first. The lanes are
// ungrouped before that so that one lane can be picked by itself. The index must lie within the
// detected lanes.
void selectOnly(Lumivex_ImageFrame& frame, int lane)
{
    frame.ungroupLanes();
    frame.scene->clearSelection();
    framesLanes(frame).at(lane)->setSelected(true);
}

// Objects released with deleteLater normally wait for control to return to the event loop, which
// does not happen inside a test body. Sending the deferred deletes by hand, with a null receiver
// for all objects, lets a test check that a window is really gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends one mouse event straight to the overlay, and its effects are complete on return. A move
// has no button of its own, so a drag is told from a hover by the buttons argument alone:
// LeftButton while dragging, NoButton when hovering or after the release. The height stays at 300,
// since callers vary just x.
void overlayMouse(LineLabel* overlay, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPointF pos(x, 300);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, overlay->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay, &event);
}

// Returns what the program printed, waiting no longer than patienceMs. A program that cannot be
// started gives an empty string, which makes the caller's text checks fail.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(patienceMs());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Counts hidden windows and subclasses too. Callers compare a count taken before an action with
// one taken after it, so windows that were already there do not matter.
int topLevelCount(const char* className)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->inherits(className) ? 1 : 0;
    return n;
}

} // namespace

// The frame's result windows: the forms toggle, the curve and profile dialogs,
// a profile drag as an undo step, and the answers to the report's requests.
class TestImageFrameWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, so a prompter is in place
    // before a frame is built. Tests that script answers call install again to get the pointer.
    void init() { ScriptedPrompter::install(); }

    void formsToggleAndCloseButton()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        auto* splitter = namedChild<QSplitter>(&frame, "splitter");
        FormFrame* forms = frame.resultForms();
        // isVisibleTo asks whether the forms would show if the frame did, so the check works
        // without putting the frame on the screen.
        QVERIFY(!forms->isVisibleTo(&frame));
        // While the forms are hidden the handle has no width and is disabled, so there is nothing
        // to drag them open with. Handle 1 is the one between the first and second widgets.
        QCOMPARE(splitter->handleWidth(), 0);
        QVERIFY(!splitter->handle(1)->isEnabled());

        frame.slot_Form(true);
        QVERIFY(forms->isVisibleTo(&frame));
        QCOMPARE(splitter->handleWidth(), 4);
        QVERIFY(splitter->handle(1)->isEnabled());

        // The spy starts after the forms were opened, so the single signal counted comes from the
        // close button. Its false argument is what releases the toolbar's button.
        QSignalSpy released(&frame, &Lumivex_ImageFrame::sig_UpdateFormBtn);
        QTest::mouseClick(namedChild<QPushButton>(forms, "pushButton_Close"), Qt::LeftButton);
        QVERIFY(!forms->isVisibleTo(&frame));
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.first().first().toBool(), false);
        QVERIFY(!splitter->handle(1)->isEnabled());
    }

    void toolbarAndTabsReachTheWindows()
    {
        SANDBOXED();
        LumivexFrame workspace;
        auto* frame = namedChild<Lumivex_ImageFrame>(&workspace, "frame_Image");
        quietTimer(*frame);
        auto* head = namedChild<Lumivex_HeadFrame>(&workspace, "frame_Head");
        // The buttons must be enabled before the clicks below, because a disabled button ignores
        // them.
        head->slot_EnableButtons(true);
        showPicture(*frame, synth::renderGel(fiveLaneGel(CV_8U, 0)));
        frame->slot_LaneAuto();
        // Lane detection alone must leave the band list empty; otherwise the tab change below
        // could not be shown to have made it.
        QVERIFY(!frame->bandLinesList);

        // Opening the quantify tab makes sure the lanes have their bands.
        namedChild<QTabWidget>(&workspace, "tabWidget_Funcs")->setCurrentIndex(2);
        QVERIFY(frame->bandLinesList);
        QCOMPARE(frame->bandLinesList->size(), 5);

        // The three windows are closed in three different ways: the curve by Escape, the forms by
        // their own close button, and the profile by a second click on its toolbar button. In each
        // case the toolbar button must end up unchecked.
        auto* curve = namedChild<QPushButton>(head, "pushButton_Curve");
        QTest::mouseClick(curve, Qt::LeftButton);
        QVERIFY(frame->curveDialog);
        QTest::keyClick(frame->curveDialog.data(), Qt::Key_Escape);
        QVERIFY(!curve->isChecked());
        QVERIFY(!frame->curveDialog);

        auto* form = namedChild<QPushButton>(head, "pushButton_Form");
        QTest::mouseClick(form, Qt::LeftButton);
        QVERIFY(frame->resultForms()->isVisibleTo(frame));
        QTest::mouseClick(namedChild<QPushButton>(frame->resultForms(), "pushButton_Close"), Qt::LeftButton);
        QVERIFY(!form->isChecked());
        QVERIFY(!frame->resultForms()->isVisibleTo(frame));

        auto* peak = namedChild<QPushButton>(head, "pushButton_Peak");
        QTest::mouseClick(peak, Qt::LeftButton);
        QVERIFY(frame->peakDialog);
        QTest::mouseClick(peak, Qt::LeftButton);
        QVERIFY(!frame->peakDialog);
        QVERIFY(!peak->isChecked());
    }

    void curveDialogFollowsTheRecomputation()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        // Closing what does not exist does nothing.
        frame.slot_Curve(false);
        frame.slot_Peak(false);

        showDetectedGelPicture(frame);
        // Lane 0 becomes the standard, and slot_ChooseChange recomputes from it. Both come before
        // the dialog opens, so that it has a weight curve to show. There is no quantity data yet,
        // so the other curve's frame stays hidden.
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        frame.slot_Curve(true);
        // A QPointer turns null when its object is destroyed, which the last check of this test
        // relies on.
        QPointer<CurveDialog> dialog = frame.curveDialog.data();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(namedChild<QFrame>(dialog.data(), "frame_HasMWCurve")->isVisibleTo(dialog));
        QVERIFY(!namedChild<QFrame>(dialog.data(), "frame_HasMCurve")->isVisibleTo(dialog));
        QVERIFY(namedChild<QLineEdit>(dialog.data(), "lineEdit_MWFormula")->text().startsWith("y = -"));

        // The dialog is already open here, so its text must follow the new curve type without
        // being reopened.
        frame.slot_UpdateMWCurveType(LogPiecewiseLiner);
        QCOMPARE(namedChild<QLineEdit>(dialog.data(), "lineEdit_MWRegressionMethod")->text(), QString("Log piecewise linear"));

        // A report's picture of the curve leaves the user's dialog as it is.
        QSignalSpy curveButton(&frame, &Lumivex_ImageFrame::sig_UpdateCurveBtn);
        QSignalSpy answers(&frame, &Lumivex_ImageFrame::sig_sendCurImage);
        // The user's dialog is put on its second tab and then picture 1, which belongs to the
        // first tab, is requested. If the report borrowed this dialog, its tab would change.
        namedChild<QTabWidget>(dialog.data(), "tabWidget_Curve")->setCurrentIndex(1);
        frame.slot_sendCurImageToPdf(1);
        QCOMPARE(answers.first().at(0).value<QImage>().size(), QSize(500, 466));
        QCOMPARE(frame.curveDialog.data(), dialog.data());
        QVERIFY(dialog->isVisible());
        QCOMPARE(namedChild<QTabWidget>(dialog.data(), "tabWidget_Curve")->currentIndex(), 1);
        QCOMPARE(curveButton.count(), 0);

        // Each of the report's curve pictures shows its own tab's page as the user's dialog does.
        frame.quantityLogList = { 0.2, 0.6 };
        frame.quantityVolumeList = { 1000, 3000 };
        frame.slot_Curve(true);
        // With the earlier answer cleared, answer 0 belongs to request 1 and answer 1 to request
        // 2, which lets the loops below use the tab index for both.
        answers.clear();
        frame.slot_sendCurImageToPdf(1);
        frame.slot_sendCurImageToPdf(2);
        // Drawn apart, a page and its picture may differ in a few pixels of the
        // chart; the other tab's page differs in far more.
        auto* tabs = namedChild<QTabWidget>(dialog.data(), "tabWidget_Curve");
        QList<QImage> pages;
        // Where the page lies inside the dialog. Both tabs' pages fill the same area, so the
        // rectangle left by the last pass serves to cut the page out of both report pictures.
        QRect where;
        for (int tab : { 0, 1 }) {
            tabs->setCurrentIndex(tab);
            pages << tabs->currentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            where = QRect(tabs->currentWidget()->mapTo(dialog.data(), QPoint()), pages.last().size());
        }
        for (int tab : { 0, 1 }) {
            const QImage picture =
                answers.at(tab).at(0).value<QImage>().copy(where).convertToFormat(QImage::Format_RGB32);
            // The check is relative: the picture must be nearer to its own page than to the other,
            // whose index is 1 - tab. For request 1 that means fewer differences from page 0 than
            // from page 1.
            QVERIFY2(differingPixels(picture, pages.at(tab)) < differingPixels(picture, pages.at(1 - tab)),
                     qPrintable(QString("the report's picture %1 is not its own tab").arg(tab + 1)));
        }

        // One signal in all, counted since before the report's requests, so neither those nor the
        // second slot_Curve(true) touched the button. The frame drops its pointer at once, while
        // the dialog itself goes with the deferred delete.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(curveButton.count(), 1);
        QVERIFY(!frame.curveDialog);
        flushDeletes();
        QVERIFY(dialog.isNull());
    }

    void reportRequestsWithoutData()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        showDetectedGelPicture(frame);
        QSignalSpy answers(&frame, &Lumivex_ImageFrame::sig_sendCurImage);
        QSignalSpy peaks(&frame, &Lumivex_ImageFrame::sig_sendPeakImage);
        // Taken before the requests, so that a dialog built for an answer and left behind would
        // raise the count. Deferred deletes are not flushed here, so one merely waiting for
        // deletion would be counted too.
        const int dialogs = topLevelCount("CurveDialog");
        frame.slot_sendCurImageToPdf(1);
        frame.slot_sendCurImageToPdf(2);
        frame.slot_sendCurImageToPdf(0);
        // A request without data is still answered, with a null image, so the answers stay in step
        // with the requests. Request 0 asks for the scene and needs no curve.
        QVERIFY(answers.at(0).at(0).value<QImage>().isNull());
        QVERIFY(answers.at(1).at(0).value<QImage>().isNull());
        QCOMPARE(answers.at(2).at(0).value<QImage>().size(), frame.scene->sceneRect().toRect().size());
        QCOMPARE(topLevelCount("CurveDialog"), dialogs);

        // A lane deleted after the export dialog was opened has no picture.
        frame.slot_sendPeakImageToPdf(7);
        QVERIFY(peaks.first().at(0).value<QImage>().isNull());
        QCOMPARE(peaks.first().at(1).toInt(), 7);
    }

    void reportNamesTheLastCurrentStandard()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        StandardInfoDB* db = CI_MainControl::instance()->standardInfoDB;
        QVERIFY(db->insertStandard(StandardInfo("Ladder B", 1, 1, "1000.00,500.00", false, true)));
        QVERIFY(db->insertStandard(StandardInfo("Ladder C", 1, 2, "10.00,5.00", false, true)));
        frame.standLaneNumberList = { 3, 1 };
        QSignalSpy answers(&frame, &Lumivex_ImageFrame::sig_sendMWInfo);
        frame.slot_sendMWInfoToPdf();
        // The name is that of the standard inserted second, and 1 is the last entry of the lane
        // list { 3, 1 }, not its first.
        QCOMPARE(answers.first(), (QList<QVariant> { "Ladder C", 1 }));
    }

    void profileOfTheSelectedLane()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        // Row r of the picture holds 10 + r % 50 in every pixel.
        cv::Mat picture(200, 120, CV_8UC1);
        for (int r = 0; r < picture.rows; ++r)
            picture.row(r).setTo(10 + r % 50);
        showPicture(frame, picture);
        frame.pixmapItem->setPixmap(QPixmap::fromImage(matToQImage(picture)));
        // The lane covers rows 30 to 149 and is placed in the scene by hand, without detection.
        // The profile window therefore has to find it through the selection and manage without
        // bands.
        auto* lane = new GraphicsRectItem(QRect(40, 30, 25, 120), true);
        frame.scene->addItem(lane);
        lane->setSelected(true);

        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        QVERIFY(dialog);
        const QVector<int> profile = dialog->profileValues();
        QVERIFY(!profile.isEmpty());
        // Each profile value is the sum of the greys across one row of the lane. Row 30 holds 10 +
        // 30 = 40, so a width of 25 gives 1000 and the division returns 25; entry 20 is row 50,
        // which holds 10, so 250 is expected there. A width of 24 is accepted in case one edge
        // column is left out.
        const int width = profile.first() / (10 + 30 % 50);
        QVERIFY(width >= 24);
        for (int i = 0; i < profile.size(); ++i)
            QCOMPARE(profile.at(i), width * (10 + (30 + i) % 50));
        QCOMPARE(profile.size(), 120);
        QCOMPARE(namedChild<QLabel>(dialog, "label_laneNumber")->text(), QString("1"));
        QVERIFY(namedChild<QFrame>(dialog, "frame_HasPeak")->isVisibleTo(dialog));
    }

    void overviewUngroupsAndRegroups()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        showDetectedGelPicture(frame);
        frame.groupLanes();
        QVERIFY(frame.isLanesGrouped);
        QSignalSpy peakButton(&frame, &Lumivex_ImageFrame::sig_UpdatePeakBtn);

        // Nothing is selected, so the window opens on its overview with one button per lane.
        // Grouped lanes have to be taken apart for that, and the frame must remember to group them
        // again on closing.
        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        QVERIFY(frame.isPeakShown);
        QVERIFY(!frame.isLanesGrouped);
        auto* grid = qobject_cast<QGridLayout*>(namedChild<QFrame>(dialog, "frame_SelectPeak")->layout());
        QCOMPARE(grid->count(), 5);
        QVERIFY(namedChild<QFrame>(dialog, "frame_SelectPeak")->isVisibleTo(dialog));

        // The button's column is the lane's index: column 2 selects lane 2, which the label shows
        // as 3.
        QTest::mouseClick(qobject_cast<QPushButton*>(grid->itemAtPosition(0, 2)->widget()), Qt::LeftButton);
        const QList<QGraphicsItem*> selected = frame.scene->selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first(), static_cast<QGraphicsItem*>(framesLanes(frame).at(2)));
        QCOMPARE(namedChild<QLabel>(dialog, "label_laneNumber")->text(), QString("3"));
        QVERIFY(namedChild<QFrame>(dialog, "frame_HasPeak")->isVisibleTo(dialog));
        QVERIFY(namedChild<QPushButton>(dialog, "pushButton_next")->isVisibleTo(dialog));
        QVERIFY(dialog->profileValues().size() > 300);

        frame.slot_Peak(false);
        QVERIFY(!frame.peakDialog);
        QVERIFY(frame.isLanesGrouped);
        QVERIFY(!frame.isPeakShown);
        // Opening the window and choosing a lane send no button signal; the one counted comes from
        // closing it.
        QCOMPARE(peakButton.count(), 1);
        QCOMPARE(peakButton.first().first().toBool(), false);
    }

    void draggingABandLimitIsOneUndoStep()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        showDetectedGelPicture(frame);
        frame.slot_Form(true);
        selectOnly(frame, 1);
        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        auto* overlay = namedChild<LineLabel>(dialog, "label_Foreground");
        QVERIFY(overlay->bandLineMode);
        // One entry per band of the lane; in each entry, value 0 is the x of the band's upper
        // limit. Down the lane in the picture is rightwards in the profile.
        QCOMPARE(overlay->bandLineX.size(), 4);

        GraphicsBandLineItem* upper = frame.upperBandLinesList->at(1).at(1);
        GraphicsRectItem* lane = framesLanes(frame).at(1);
        const QPointF lanePos = lane->pos();
        const QPointF linePos = upper->pos();
        const double bandY = upper->bandY;
        const QStringList volumes = laneColumn(frame, 3);
        // Earlier steps may have filled the undo stack, so the drag is measured against this
        // count.
        const int steps = frame.undoStack->count();

        // Ten pixels left on the overlay: the band's upper limit moves up.
        const int x = qRound(overlay->bandLineX.at(1).at(0));
        // The pointer hovers over the line before the press, as a real one would. The whole press,
        // move and release must come out as one undo step, however many moves it has.
        overlayMouse(overlay, QEvent::MouseMove, x, Qt::NoButton);
        overlayMouse(overlay, QEvent::MouseButtonPress, x, Qt::LeftButton);
        overlayMouse(overlay, QEvent::MouseMove, x - 10, Qt::LeftButton);
        overlayMouse(overlay, QEvent::MouseButtonRelease, x - 10, Qt::NoButton);

        QCOMPARE(frame.undoStack->count(), steps + 1);
        // The overlay and the picture differ in scale, so ten pixels on the overlay are not
        // expected to be ten in the picture, just more than one.
        QVERIFY(upper->bandY < bandY - 1);
        // The item's position and its bandY are kept separately and must shift by the same amount,
        // or the drawn line and the band's limit would drift apart.
        QCOMPARE(upper->pos().y() - linePos.y(), upper->bandY - bandY);
        // Moving the limit of band 1 changes that band's volume and leaves that of band 0 alone.
        QVERIFY(laneColumn(frame, 3).at(1) != volumes.at(1));
        QCOMPARE(laneColumn(frame, 3).at(0), volumes.at(0));
        // The dialog still shows the lane, with the line where it was dropped.
        QCOMPARE(frame.peakDialog.data(), dialog);
        // The press position was rounded to a whole pixel, so the line may land up to half a pixel
        // from x - 10.
        QVERIFY(qAbs(overlay->bandLineX.at(1).at(0) - (x - 10)) < 1.0);

        frame.undoStack->undo();
        QCOMPARE(upper->pos(), linePos);
        QCOMPARE(upper->bandY, bandY);
        QCOMPARE(lane->pos(), lanePos);
        QCOMPARE(laneColumn(frame, 3), volumes);
        frame.undoStack->redo();
        QVERIFY(upper->bandY < bandY - 1);
    }

    // A band limit dragged in the picture takes the selection off the lane;
    // the window goes on showing the lane, with the line where it now is,
    // through the drag, its undo and its redo, however the lane was chosen.
    void profileKeepsItsLaneAcrossADrag_data()
    {
        // The lane index starts at 0, so the rows cover a middle lane and both ends. byButton
        // tells whether the lane is chosen in the overview or selected before the window opens.
        QTest::addColumn<int>("lane");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("lane selected, then opened") << 2 << false;
        QTest::newRow("opened, then its lane button") << 2 << true;
        QTest::newRow("first lane selected, then opened") << 0 << false;
        QTest::newRow("opened, then the last lane's button") << 4 << true;
    }

    void profileKeepsItsLaneAcrossADrag()
    {
        SANDBOXED();
        QFETCH(int, lane);
        QFETCH(bool, byButton);
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        showDetectedGelPicture(frame);
        // Without a selection, slot_Peak(true) opens the overview, and the lane is then chosen by
        // its button.
        if (!byButton)
            selectOnly(frame, lane);
        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        if (byButton) {
            auto* grid = qobject_cast<QGridLayout*>(namedChild<QFrame>(dialog, "frame_SelectPeak")->layout());
            QTest::mouseClick(qobject_cast<QPushButton*>(grid->itemAtPosition(0, lane)->widget()), Qt::LeftButton);
        }
        auto* overlay = namedChild<LineLabel>(dialog, "label_Foreground");
        const QVector<int> profile = dialog->profileValues();
        const QVector<QVector<double>> lines = overlay->bandLineX;
        QCOMPARE(lines.size(), 4);

        // The state that must hold after the drag, the undo and the redo. The profile is compared
        // with the one before the drag, since moving a limit changes the lines and not the grey
        // data. A failing QVERIFY returns from the lambda alone: the test is marked as failed, but
        // its body goes on.
        const auto showsLane = [&] {
            QVERIFY(namedChild<QFrame>(dialog, "frame_HasPeak")->isVisibleTo(dialog));
            QVERIFY(!namedChild<QFrame>(dialog, "frame_NoPeak")->isVisibleTo(dialog));
            for (const char* name : { "pushButton_back", "pushButton_pre", "pushButton_next" })
                QVERIFY2(namedChild<QPushButton>(dialog, name)->isVisibleTo(dialog), name);
            QCOMPARE(namedChild<QLabel>(dialog, "label_laneNumber")->text(), QString::number(lane + 1));
            QCOMPARE(dialog->profileValues(), profile);
            QVERIFY(overlay->bandLineMode);
        };

        GraphicsBandLineItem* upper = frame.upperBandLinesList->at(lane).at(1);
        const int steps = frame.undoStack->count();
        // A point on the limit itself, 20 to the right of the line's first point. The x is mapped
        // from the item to the scene, while bandY is used as a scene height.
        const QPointF grab(upper->mapToScene(upper->points.at(0)).x() + 20, upper->bandY);
        SceneMouse(frame.scene).drag(grab, grab + QPointF(0, -6), 2);
        QCOMPARE(frame.undoStack->count(), steps + 1);
        // The drag must really have taken the lane out of the selection; otherwise the checks that
        // follow would pass without the window having to remember its lane.
        QVERIFY(!frame.scene->selectedItems().contains(framesLanes(frame).at(lane)));
        showsLane();
        const QVector<QVector<double>> moved = overlay->bandLineX;
        // Six up in the picture moves the line left in the profile. The first band's lines must
        // stay exactly where they were.
        QVERIFY(moved.at(1).at(0) < lines.at(1).at(0) - 1);
        QCOMPARE(moved.at(0), lines.at(0));

        frame.undoStack->undo();
        showsLane();
        QCOMPARE(overlay->bandLineX, lines);
        frame.undoStack->redo();
        showsLane();
        QCOMPARE(overlay->bandLineX, moved);
    }

    // The profile, in the window and in the report, is the grey data the
    // volumes come from: a tonal operation on the display changes nothing in
    // it, and before any it is what the display's own grey gives, also for a
    // 16-bit working picture.
    void profileIgnoresTonalOperations_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("operation");
        QTest::newRow("dark gel, pseudo-colour") << "" << "pseudo";
        QTest::newRow("dark gel, dyeing") << "" << "dyeing";
        QTest::newRow("light gel file, pseudo-colour") << "light" << "pseudo";
        QTest::newRow("16-bit gel file, inverse") << "16-bit" << "inverse";
    }

    void profileIgnoresTonalOperations()
    {
        SANDBOXED();
        QFETCH(QString, file);
        QFETCH(QString, operation);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        if (file.isEmpty()) {
            showDetectedGelPicture(frame);
        } else {
            // The directory is removed at the end of this block, so the tests below work on what
            // loadImage has read into memory.
            QTemporaryDir dir;
            cv::Mat picture = synth::renderGel(fiveLaneGel(file == "16-bit" ? CV_16U : CV_8U, 0));
            // Inverting the rendered gel gives a light picture. Loading has to turn it back for
            // the grey data, which workMatInverted records for this case and not for the 16-bit
            // one.
            if (file == "light")
                cv::bitwise_not(picture, picture);
            prompter->answers << true << true; // detect lanes and bands on load
            QVERIFY(frame.loadImage(writePicture(dir, "gel.png", picture), Gel));
            QCOMPARE(frame.workMat.depth(), picture.depth());
            QCOMPARE(frame.workMatInverted, file == "light");
            // A lane narrowing downwards: its cut-out has padded rows.
            QPolygonF& outline = framesLanes(frame).at(2)->contourPoints;
            QCOMPARE(outline.size(), 4);
            outline[2].rx() += 8;
        }
        QVERIFY(frame.bandLinesList);
        selectOnly(frame, 2);
        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        const QVector<int> profile = dialog->profileValues();
        QVERIFY(profile.size() > 300);

        // The display's grey gives the same profile while nothing is coloured.
        GraphicsRectItem* lane = framesLanes(frame).at(2);
        // The outline is stored in the item's coordinates and has to be mapped to the scene before
        // it can cut the display. This must happen before the tonal operation, while the display
        // still shows the plain greys.
        cv::Mat shown = cutOutPolygon(qImageToMat(frame.pixmapItem->pixmap().toImage()),
                                      lane->mapToScene(lane->contourPoints));
        PeakDialog fromDisplay;
        // A second dialog, fed from the display. The null pointers leave out the band lines, as
        // just the profile values are compared.
        fromDisplay.showProfile(shown, qRound(lane->sceneBoundingRect().top()), 2, nullptr, nullptr, nullptr);
        QCOMPARE(fromDisplay.profileValues(), profile);

        QSignalSpy answers(&frame, &Lumivex_ImageFrame::sig_sendPeakImage);
        frame.slot_sendPeakImageToPdf(2);
        const QImage reported = answers.last().at(0).value<QImage>();
        const QImage display = frame.pixmapItem->pixmap().toImage();

        // Queued before the operation, so that one which asks for a colour gets its answer at
        // once.
        prompter->colors.enqueue(QColor(0, 200, 100));
        if (operation == "pseudo")
            frame.slot_Pseudo();
        else if (operation == "dyeing")
            frame.slot_Dyeing();
        else
            frame.slot_Inverse();
        // If the display had not changed, the equal profiles below would prove nothing.
        QVERIFY(frame.pixmapItem->pixmap().toImage() != display);

        QCOMPARE(frame.peakDialog.data(), dialog);
        QCOMPARE(dialog->profileValues(), profile);
        frame.slot_sendPeakImageToPdf(2);
        // The report's picture must match the earlier one pixel for pixel, not just in its profile
        // values.
        QCOMPARE(answers.last().at(0).value<QImage>(), reported);
    }

    void reportPeakPictureLeavesTheOpenDialog()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        showDetectedGelPicture(frame);
        QSignalSpy peakButton(&frame, &Lumivex_ImageFrame::sig_UpdatePeakBtn);
        QSignalSpy answers(&frame, &Lumivex_ImageFrame::sig_sendPeakImage);

        frame.slot_sendPeakImageToPdf(2);
        QCOMPARE(answers.last().at(0).value<QImage>().size(), QSize(1000, 535));
        QVERIFY(!frame.peakDialog);
        // The request itself sends the peak button's state, and with no window open that must be
        // off.
        QCOMPARE(peakButton.last().first().toBool(), false);

        selectOnly(frame, 0);
        frame.slot_Peak(true);
        PeakDialog* dialog = frame.peakDialog;
        const QVector<int> shown = dialog->profileValues();
        // The report asks for lane 3 while the user's window shows lane 0. If the two shared a
        // dialog, the profile and the label would change.
        frame.slot_sendPeakImageToPdf(3);
        QCOMPARE(frame.peakDialog.data(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->profileValues(), shown);
        QCOMPARE(namedChild<QLabel>(dialog, "label_laneNumber")->text(), QString("1"));
        QCOMPARE(peakButton.last().first().toBool(), true);
        QCOMPARE(answers.last().at(1).toInt(), 3);
    }

    void reportOfTheLoadedPicture()
    {
        SANDBOXED();
        QTemporaryDir dir;
        const QString first = writePicture(dir, "first_gel.png", synth::renderGel(fiveLaneGel(CV_8U, 0)));
        const QString second = writePicture(dir, "second_gel.png", synth::renderGel(fiveLaneGel(CV_8U, 0)));
        // The control is given the first picture's path, but the second is loaded last. The report
        // must name the picture that the frame holds, second_gel.
        CI_MainControl::instance()->setPicPath(first);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->answers << true << true; // detect lanes and bands on load
        Lumivex_ImageFrame frame;
        quietTimer(frame);
        QVERIFY(frame.loadImage(first, Gel));
        QVERIFY(frame.loadImage(second, Gel));
        QVERIFY(frame.bandLinesList);
        // The standard lane gives the report its standard's name and its weight curve.
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        // Grouped here so that the last checks can show that answering the report's profile
        // requests leaves the lanes grouped.
        frame.groupLanes();

        const QString pdf = dir.filePath("report.pdf");
        // The last five entries, 0 1 0 0 1, choose lanes for the profile pictures: the second and
        // the fifth, hence Lane 2 and Lane 5 but not Lane 3 in the text below.
        frame.resultForms()->savePdf(pdf, { 1, 0, 1, 0, 0, 1, 0, 0, 1 });
        // The final "-" makes pdftotext write to standard output, which run returns. The tool has
        // to be on the search path.
        const QString text = run("pdftotext", { "-layout", pdf, "-" });
        QVERIFY2(text.contains("Image Name: second_gel"), qPrintable(text));
        QVERIFY(text.contains("Stand Name: "));
        QVERIFY(text.contains("Lane: Lane 1"));
        QVERIFY(text.contains("Mol. weight Curve"));
        // Lane names may also stand earlier in the report, so they are looked for from the profile
        // heading on. Without that heading, mid would return the whole text, which is why its
        // presence is checked next.
        const QString peaks = text.mid(text.indexOf("Peak Curve"));
        QVERIFY(text.contains("Peak Curve"));
        QVERIFY(peaks.contains("Lane 2"));
        QVERIFY(peaks.contains("Lane 5"));
        QVERIFY(!peaks.contains("Lane 3"));
        QVERIFY(frame.isLanesGrouped);
        // The report's answers left no dialog behind.
        QVERIFY(!frame.peakDialog && !frame.curveDialog);
    }
};

// Supplies a main with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestImageFrameWindows)
#include "tst_imageframe_windows.moc"
