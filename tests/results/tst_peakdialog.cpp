/*
 * Checks how a PeakDialog turns a lane cut-out into a curve of row sums and places band lines on
 * it, using synthetic lanes whose sums and pixel positions can be worked out by hand. A fixture
 * supplies the lane and band line items in scene coordinates, showProfile takes them, and the
 * tests read back the overlay label, the readouts and the signals. Mouse events go straight to the
 * overlay. The dialog moves the caller's own line items after showProfile has returned, so these
 * must outlive any dragging.
 */
#include "graphicsbandlineitem.h"
#include "linelabel.h"
#include "panelwidgets.h"
#include "peakdialog.h"

#include <QGridLayout>
#include <algorithm>
#include <QGraphicsTextItem>
#include <QtCharts/QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <opencv2/core.hpp>

namespace {

using LineLists = PeakDialog::LineLists;

// 200 rows of 10 pixels: row r holds r / 4 in every pixel, except row 50
// (50 each, sum 500) and row 120 (95 each, the largest sum, 950).
cv::Mat profileLane()
{
    cv::Mat lane(200, 10, CV_8UC1);
    // Integer division gives four neighbouring rows the same grey: rows 60 to 63 hold 15, so their
    // row sum is 150. The last row holds 199 / 4 = 49, sum 490.
    for (int r = 0; r < lane.rows; ++r)
        lane.row(r).setTo(r / 4);
    // These rows must be set after the loop, which would otherwise overwrite them with 12 and 30.
    lane.row(50).setTo(50);
    lane.row(120).setTo(95);
    return lane;
}

GraphicsBandLineItem* bandLine(double y, double upperLimit, double lowerLimit)
{
    // The caller owns the returned item. It is a horizontal line in scene coordinates, and the
    // limits are scene y values too, with upperLimit the smaller number because y grows downwards.
    auto* line = new GraphicsBandLineItem();
    line->addPoint(QPointF(0, y));
    line->addPoint(QPointF(9, y));
    line->upperLimit = upperLimit;
    line->lowerLimit = lowerLimit;
    return line;
}

// The overlay y of a row sum, with the fixture's largest sum 950: the plot
// runs from y 10 (the axis top, 1000) to y 410 (0).
double yOf(int sum)
{
    // The extra 1 shifts the result one pixel down from the plain scale: a sum of 200 gives 410 -
    // 80 + 1 = 331. The factor 400.0 keeps the division in floating point.
    return 410 - sum * 400.0 / 1000 + 1;
}

void mouse(LineLabel* label, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPointF pos(x, 300);
    // Qt separates the button that caused an event from the buttons held during it. A move has no
    // causing button, so a drag shows up only in the buttons argument, and a release passes
    // NoButton there because nothing is held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, label->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &event);
}

// One lane (index 1 of two) whose single band spans rows 50 to 80 below a lane top at scene y 100.
struct BandFixture
{
    BandFixture()
    {
        // List 0 stays empty and list 1 holds the line, so lane index 1 must be passed to
        // showProfile. With the lane top at 100, scene y 150 is row 50, 165 is row 65 and 180 is
        // row 80.
        upper = { {}, { bandLine(150, 120, 165) } };
        centre = { {}, { bandLine(165, 150, 180) } };
        lower = { {}, { bandLine(180, 165, 290) } };
    }
    ~BandFixture()
    {
        // The lists hold plain pointers, so the fixture deletes the items. Doing it in a
        // destructor also covers a failing QCOMPARE, which returns from the test early.
        for (LineLists* lists : { &upper, &centre, &lower })
            qDeleteAll(lists->at(1));
    }
    LineLists upper, centre, lower;
};

} // namespace

// The lane profile: row sums, band lines on the overlay, dragging a limit, lane buttons, pictures.
class TestPeakDialog : public QObject
{
    Q_OBJECT
private slots:
    void rowSumsOfGreyAndColourCutOuts()
    {
        cv::Mat grey = profileLane();
        QVector<int> expected;
        for (int r = 0; r < 200; ++r)
            expected << 10 * (r == 50 ? 50 : r == 120 ? 95 : r / 4);
        QCOMPARE(PeakDialog::rowProfile(grey), expected);

        // A displayed picture is colour: every pixel counts by its grey value.
        cv::Mat colour(2, 3, CV_8UC3, cv::Scalar(30, 30, 30));
        // The second row sums to 30 + 30 + 90 = 150. Adding up all three channels would give three
        // times that.
        colour.at<cv::Vec3b>(1, 2) = cv::Vec3b(90, 90, 90);
        QCOMPARE(PeakDialog::rowProfile(colour), (QVector<int> { 90, 150 }));
        QVERIFY(PeakDialog::rowProfile(cv::Mat()).isEmpty());
    }

    // Qt Test calls this function first and then runs the test of the same name once for each row.
    // The first two rows sit on either side of the threshold.
    void lightCutOutsAreInverted_data()
    {
        QTest::addColumn<int>("firstHalf");
        QTest::addColumn<int>("secondHalf");
        QTest::addColumn<bool>("inverted");

        QTest::newRow("mean 127.0 stays") << 127 << 127 << false;
        QTest::newRow("mean 127.5 is inverted") << 127 << 128 << true;
        QTest::newRow("dark stays") << 10 << 20 << false;
    }

    void lightCutOutsAreInverted()
    {
        QFETCH(int, firstHalf);
        QFETCH(int, secondHalf);
        QFETCH(bool, inverted);

        cv::Mat lane(4, 2, CV_8UC1, cv::Scalar(firstHalf));
        // Half the rows get the second value, so the mean is the average of the two: 127 and 128
        // give 127.5.
        lane.rowRange(2, 4).setTo(secondHalf);
        PeakDialog dialog;
        dialog.showProfile(lane, 0, 0, nullptr, nullptr, nullptr);
        const int first = inverted ? 255 - firstHalf : firstHalf;
        const int second = inverted ? 255 - secondHalf : secondHalf;
        // Each row has two pixels. In the inverted case 127 becomes 128 and 128 becomes 127, so
        // the sums are 256, 256, 254, 254.
        QCOMPARE(dialog.profileValues(), (QVector<int> { 2 * first, 2 * first, 2 * second, 2 * second }));
        // The inversion is written into the caller's matrix, not just into the profile.
        QCOMPARE(int(lane.at<uchar>(0, 0)), first);
    }

    void bandLinesStandOnTheProfile()
    {
        // Declared before the dialog, so the lines are destroyed after it.
        BandFixture bands;
        cv::Mat lane = profileLane();
        PeakDialog dialog;
        dialog.showProfile(lane, 100, 1, &bands.upper, &bands.centre, &bands.lower);
        auto* overlay = namedChild<LineLabel>(&dialog, "label_Foreground");

        QVERIFY(overlay->bandLineMode);
        // Row r stands at x = r * 880 / 200 + 80; the sum 500 at y = 10 + 400 - 500 * 400 / 1000 + 1.
        QCOMPARE(overlay->bandLineX, (QVector<QVector<double>> { { 300, 432 } }));
        QCOMPARE(overlay->bandLineTop, (QVector<QVector<double>> { { 211, yOf(200) } }));
        // The limits use the same mapping as the lines: scene y 120 is row 20, at x = 20 * 4.4 +
        // 80 = 168, and 165 is row 65, at 366. The lower line's limit of 290 is row 190, at 916.
        QCOMPARE(overlay->bandLineMin, (QVector<QVector<double>> { { 168, 366 } }));
        QCOMPARE(overlay->bandLineMax, (QVector<QVector<double>> { { 366, 916 } }));
    }

    void draggingALimitMovesTheBandLine()
    {
        BandFixture bands;
        cv::Mat lane = profileLane();
        PeakDialog dialog;
        dialog.setDetailMode(true);
        dialog.showProfile(lane, 100, 1, &bands.upper, &bands.centre, &bands.lower);
        auto* overlay = namedChild<LineLabel>(&dialog, "label_Foreground");
        QSignalSpy moved(&dialog, &PeakDialog::itemMoved);

        // The pointer first hovers at x 300, where the upper line stands at row 50, and the button
        // goes down there. Moving to 344 means row (344 - 80) / 4.4 = 60.
        mouse(overlay, QEvent::MouseMove, 300, Qt::NoButton);
        mouse(overlay, QEvent::MouseButtonPress, 300, Qt::LeftButton);
        mouse(overlay, QEvent::MouseMove, 344, Qt::LeftButton);
        // The Rf value is the row divided by the lane height, 60 / 200. The readouts and the
        // overlay follow during the drag, while itemMoved waits for the release.
        QCOMPARE(namedChild<QLabel>(&dialog, "label_RfValue")->text(), QString("0.30"));
        QCOMPARE(namedChild<QLabel>(&dialog, "label_IntValue")->text(), QString::number(10 * (60 / 4)));
        QCOMPARE(overlay->bandLineTop.at(0).at(0), yOf(150));
        QCOMPARE(moved.count(), 0);
        mouse(overlay, QEvent::MouseButtonRelease, 344, Qt::NoButton);

        // Row 60 of 200 below the top: 10 rows lower than before.
        GraphicsBandLineItem* line = bands.upper.at(1).at(0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(line));
        QCOMPARE(moved.at(0).at(1).toPointF(), QPointF(0, 10));
        // The item's points keep their y of 150; the move is held in pos(), so the line now lies
        // at scene y 160, inside its limits of 120 to 165.
        QCOMPARE(line->pos(), QPointF(0, 10));

        // Left of the plot the readouts clear.
        mouse(overlay, QEvent::MouseMove, 60, Qt::NoButton);
        QVERIFY(namedChild<QLabel>(&dialog, "label_RfValue")->text().isEmpty());
        QVERIFY(namedChild<QLabel>(&dialog, "label_IntValue")->text().isEmpty());
    }

    void readsStayInsideTheProfile()
    {
        // Lines above the lane top and past its end, a lane index without lists, an empty cut-out.
        LineLists upper { { bandLine(90, 0, 95) } };
        LineLists lower { { bandLine(400, 95, 500) } };
        cv::Mat lane = profileLane();
        PeakDialog dialog;
        // The upper list also serves as the centre list, so its items are deleted once at the end.
        dialog.showProfile(lane, 100, 0, &upper, &upper, &lower);
        auto* overlay = namedChild<LineLabel>(&dialog, "label_Foreground");
        QCOMPARE(overlay->bandLineTop, (QVector<QVector<double>> { { yOf(0), yOf(10 * (199 / 4)) } }));

        dialog.showProfile(lane, 100, 3, &upper, &upper, &lower);
        QVERIFY(overlay->bandLineX.isEmpty());
        dialog.slot_UpdateBandLine(0, 0, 300); // no lists for lane 3: nothing moves
        QCOMPARE(upper.at(0).at(0)->pos(), QPointF());

        cv::Mat empty;
        dialog.showProfile(empty, 100, 0, &upper, &upper, &lower);
        QVERIFY(overlay->bandLineX.isEmpty());
        // With an empty profile there is no row to read, so the readout must stay blank.
        dialog.slot_BandlineMove(0, 0, 300);
        QVERIFY(namedChild<QLabel>(&dialog, "label_RfValue")->text().isEmpty());
        qDeleteAll(upper.at(0));
        qDeleteAll(lower.at(0));
    }

    void laneButtonsAndNavigation()
    {
        PeakDialog dialog;
        dialog.createLaneButtons(12);
        auto* frame = namedChild<QFrame>(&dialog, "frame_SelectPeak");
        auto* grid = qobject_cast<QGridLayout*>(frame->layout());
        QCOMPARE(grid->count(), 12);
        QCOMPARE(grid->rowCount(), 3);
        // Five buttons fill a grid row, so the seventh, index 6, sits at row 1, column 1. The
        // signal carries the zero-based index, while the caption counts from one.
        auto* seventh = qobject_cast<QPushButton*>(grid->itemAtPosition(1, 1)->widget());
        QCOMPARE(seventh->text(), QString("Lane 7"));
        qobject_cast<QPushButton*>(grid->itemAtPosition(2, 1)->widget());
        QVERIFY(!grid->itemAtPosition(2, 2));
        QSignalSpy clicked(&dialog, &PeakDialog::sig_peakClicked);
        QTest::mouseClick(seventh, Qt::LeftButton);
        QCOMPARE(clicked.takeFirst().at(0).toInt(), 6);

        // Rebuilding leaves only the new buttons.
        dialog.createLaneButtons(3);
        QCOMPARE(grid->count(), 3);

        dialog.setDetailMode(true);
        dialog.setCurrentLane(0);
        // Lane 0 has no predecessor, so no signal may come. takeFirst emptied the spy above, which
        // lets the count start from zero again.
        QTest::mouseClick(namedChild<QPushButton>(&dialog, "pushButton_pre"), Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(namedChild<QPushButton>(&dialog, "pushButton_next"), Qt::LeftButton);
        QCOMPARE(clicked.takeFirst().at(0).toInt(), 1);
        dialog.setCurrentLane(2);
        QCOMPARE(namedChild<QLabel>(&dialog, "label_laneNumber")->text(), QString("3"));
        // Lane 2 is the last of three, so the next button must stay silent as well.
        QTest::mouseClick(namedChild<QPushButton>(&dialog, "pushButton_next"), Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
    }

    void backWithoutLanesShowsAnEmptyOverview()
    {
        PeakDialog dialog;
        dialog.setDetailMode(true);
        QTest::mouseClick(namedChild<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
        // The dialog is never shown here, so isVisible would be false for every child. isVisibleTo
        // asks whether the frame would appear if the dialog did.
        QVERIFY(namedChild<QFrame>(&dialog, "frame_SelectPeak")->isVisibleTo(&dialog));
        QVERIFY(!namedChild<QFrame>(&dialog, "frame_NoPeak")->isVisibleTo(&dialog));
        QVERIFY(!namedChild<QFrame>(&dialog, "frame_HasPeak")->isVisibleTo(&dialog));
        QCOMPARE(namedChild<QFrame>(&dialog, "frame_SelectPeak")->layout()->count(), 0);
    }

    void followsChineseAtRunTime()
    {
        cv::Mat lane = profileLane();
        PeakDialog dialog;
        // The buttons are built before the translator is installed, so their captions must be
        // renewed along with the fixed texts.
        dialog.createLaneButtons(2);
        dialog.showProfile(lane, 0, 0, nullptr, nullptr, nullptr);
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        // Qt posts the language change to the top-level widgets, so the event loop has to run
        // before the new texts can be read.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.windowTitle(), QString("峰图"));
        QCOMPARE(namedChild<QPushButton>(&dialog, "pushButton_back")->text(), QString("返回"));
        auto* grid = qobject_cast<QGridLayout*>(namedChild<QFrame>(&dialog, "frame_SelectPeak")->layout());
        QCOMPARE(qobject_cast<QPushButton*>(grid->itemAtPosition(0, 1)->widget())->text(), QString("泳道 2"));
        // The translator belongs to the whole application; removing it restores the source texts
        // and keeps later tests in English.
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.windowTitle(), QString("Peak Map"));
    }

    // Every y label shows inside the chart, the top one too, and the band
    // lines stand on the chart's own curve.
    void axisLabelsAndLinesFitTheChart()
    {
        BandFixture bands;
        cv::Mat lane = profileLane();
        PeakDialog dialog;
        dialog.setDetailMode(true);
        dialog.showProfile(lane, 100, 1, &bands.upper, &bands.centre, &bands.lower);
        dialog.grabPeakImage(); // lays the chart out
        auto* view = namedChild<QtCharts::QChartView>(&dialog, "chartView");
        QList<int> shown;
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            bool number = false;
            const int value = text ? text->toPlainText().toInt(&number) : 0;
            // Keeps visible numeric texts starting within the left 80 pixels, which leaves out
            // titles and numbers further right.
            if (!number || !text->isVisible() || text->scenePos().x() > 80)
                continue;
            shown << value;
            const QRectF box = text->sceneBoundingRect();
            QVERIFY2(box.top() >= 0 && box.bottom() <= view->height(), qPrintable(text->toPlainText()));
        }
        // The scene returns items in stacking order, not by value.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, QList<int>({ 0, 200, 400, 600, 800, 1000 }));

        auto* overlay = namedChild<LineLabel>(&dialog, "label_Foreground");
        // Row 50 has the sum 500, so this is the curve point under the upper line. It is mapped
        // from chart to view to dialog and then made relative to the overlay; 3 pixels of
        // tolerance absorb rounding and the offset of 1.
        const QPointF onChart = view->chart()->mapToPosition(QPointF(50, 500));
        const double inOverlay = view->mapTo(&dialog, onChart.toPoint()).y() - overlay->y();
        QVERIFY2(qAbs(overlay->bandLineTop.at(0).at(0) - inOverlay) <= 3,
                 qPrintable(QString::number(overlay->bandLineTop.at(0).at(0)) + " vs " + QString::number(inOverlay)));
    }

    void pictureLeavesOutTheButtonStrip()
    {
        PeakDialog dialog;
        QCOMPARE(dialog.grabPeakImage().size(), QSize(1000, 535));
    }
};

// Supplies main with an application object and runs the private slots. The moc include after it is
// needed because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPeakDialog)
#include "tst_peakdialog.moc"
