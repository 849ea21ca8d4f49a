/*
 * Checks the functions that turn band volumes, contours, measured rectangles and curve
 * coefficients into table texts, colours and curve points. The inputs are small enough to work out
 * each expected figure by hand. Row tests fill an input struct, ask for the rows and compare cells
 * by column index, so a changed column order breaks them. Measuring tests paint small images
 * first, and the Manual Form tests feed such measurements into the row function.
 */
#include "globalproperties.h"
#include "laneresults.h"
#include "patience.h"

#include <QtTest>

#include <cmath>

// The numbers behind the lane tables, the Manual Form and the two curves.
class TestLaneResults : public QObject
{
    Q_OBJECT

private:
    // Volumes 300 and 900 give shares of 25 and 75 percent, and centres on the lane's top and
    // bottom give Rf 0 and 1. Index 2 is shown as Lane 3. There is no curve and no reference, so
    // tests add what they need.
    static LaneTableInput twoBandLane()
    {
        LaneTableInput in;
        in.laneIndex = 2;
        in.volumes = { 300, 900 };
        in.centreYs = { 10, 310 };
        in.laneTop = 10;
        in.laneBottom = 310;
        return in;
    }

private slots:
    void laneEdgesFollowTheContour()
    {
        // A leaning lane: left edge from x 10 at y 0 to x 20 at y 100.
        const QPolygonF leaning({ { 10, 0 }, { 19, 0 }, { 20, 100 }, { 29, 100 } });
        // Row 50 is halfway between the levels: 10 + (20 - 10) * 50 / 100 = 15.
        QCOMPARE(laneLeftAt(leaning, 50), 15.0);
        // Below the last level there is no edge to interpolate, and the answer is 0.
        QCOMPARE(laneLeftAt(leaning, 101), 0.0);
        const QPolygonF upright({ { 10, 5 }, { 19, 5 }, { 10, 14 }, { 19, 14 } });
        // The region takes the rows strictly between the two limit lines: 7 and 12 give rows 8 to
        // 11.
        QCOMPARE(bandRegion(upright, 10, 7, 12), QPolygonF({ { 10, 8 }, { 19, 8 }, { 10, 11 }, { 19, 11 } }));
        // A limit line outside the lane's levels takes the edges of the nearest level.
        QCOMPARE(bandRegion(upright, 10, 2, 12), QPolygonF({ { 10, 3 }, { 19, 3 }, { 10, 11 }, { 19, 11 } }));
    }

    void bandOnTheLanesFirstRow_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::newRow("lane on a whole row") << 0.0;
        QTest::newRow("lane 0.4 below it") << 0.4;
    }

    // A lane moved to a fractional y rounds to the same rows; a band that
    // starts on its first row lies a fraction above the outline and must
    // still be measured between the lane's edges.
    void bandOnTheLanesFirstRow()
    {
        QFETCH(double, fraction);
        cv::Mat image(60, 40, CV_16UC1);
        // Each column holds its index plus one, so a region shifted sideways by one column changes
        // the sum.
        for (int c = 0; c < image.cols; ++c)
            image.col(c).setTo(c + 1);
        // With the fraction 0.4 the lane runs from 10.4 to 50.4, and the band's upper limit line
        // at 10 lies above it.
        const double top = 10 + fraction;
        const QPolygonF lane = sortedContour(QPolygonF({ { 20, top }, { 29, top }, { 20, top + 40 }, { 29, top + 40 } }));
        // Rows 11 to 19, columns 20 to 29.
        QCOMPARE(bandRawVolume(image, lane, 10, 10, 20), qint64(9 * (21 + 30) * 10 / 2));
    }

    void cutOutVolumeByDepth()
    {
        QCOMPARE(cutOutVolume(cv::Mat(3, 4, CV_16UC1, cv::Scalar(25))), qint64(300));
        // 12 pixels of 60000 exceed the 16-bit range by far, so the sum has to be kept in a wider
        // type.
        QCOMPARE(cutOutVolume(cv::Mat(3, 4, CV_16UC1, cv::Scalar(60000))), qint64(720000));
        QCOMPARE(cutOutVolume(cv::Mat(2, 5, CV_8UC1, cv::Scalar(7))), qint64(70));
        // A three-channel image has no volume and gives 0, as an empty one does.
        QCOMPARE(cutOutVolume(cv::Mat(2, 5, CV_8UC3, cv::Scalar(7, 7, 7))), qint64(0));
        QCOMPARE(cutOutVolume(cv::Mat()), qint64(0));
    }

    void laneRowsWithoutCurve()
    {
        const QList<QList<ResultCell>> rows = laneTableRows(twoBandLane());
        QCOMPARE(rows.size(), 2);
        QStringList first, second;
        for (const ResultCell& c : rows[0])
            first << c.text;
        for (const ResultCell& c : rows[1])
            second << c.text;
        // Without a curve the weight and without a reference the quantity are Inapplicable. The
        // share is 300 / 1200, and Rf is (10 - 10) / 300.
        QCOMPARE(first, QStringList({ "Lane 3", "1", "Inapplicable", "300", "25.00", "0.0000", "Inapplicable" }));
        QCOMPARE(second, QStringList({ "Lane 3", "2", "Inapplicable", "900", "75.00", "1.0000", "Inapplicable" }));
        // The weight cell carries an explicit black even without a value, while the quantity cell
        // leaves its colour unset.
        QCOMPARE(rows[0][2].color, QColor(Qt::black));
        QVERIFY(!rows[0][6].color.isValid());
    }

    void laneRowsInapplicableCases()
    {
        LaneTableInput in = twoBandLane();
        // The volumes add up to 0, so a share would divide by zero.
        in.volumes = { 0, 0 };
        // A lane without height has no Rf, since the division would be by bottom - top = 0.
        in.laneBottom = in.laneTop;
        // The curve is there, yet the weight stays Inapplicable because it needs an Rf to be read
        // at.
        in.hasCurve = true;
        in.slopes = { -1.0 };
        in.intercepts = { 2.0 };
        const QList<QList<ResultCell>> rows = laneTableRows(in);
        QCOMPARE(rows[0][4].text, QString("Inapplicable"));
        QCOMPARE(rows[0][5].text, QString("Inapplicable"));
        QCOMPARE(rows[0][2].text, QString("Inapplicable"));
    }

    // The curve of slopes -1 and -1.5, intercepts 2.2 and 2.4 between the
    // standard points at Rf 0.2, 0.5 and 0.8.
    void molecularWeightByFit_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<double>("rf");
        QTest::addColumn<QString>("weight");
        // The weight is 10 ^ (slope * Rf + intercept): 10 ^ (-0.5 + 2.2) = 50.12. The second
        // segment is ignored for this curve type, although Rf 0.5 lies on its start.
        QTest::newRow("linear: first segment only") << int(LogLinerFit) << 0.5 << "50.12";
        // Before the first point the first segment is extended: 10 ^ (-0.1 + 2.2) = 125.89.
        QTest::newRow("before the first point") << int(LogPiecewiseLiner) << 0.1 << "125.89";
        QTest::newRow("on the first point") << int(LogPiecewiseLiner) << 0.2 << "100.00";
        QTest::newRow("inside the first segment") << int(LogPiecewiseLiner) << 0.3 << "79.43";
        // The second segment gives 10 ^ (-0.75 + 2.4) = 44.67; the first would give 50.12, so the
        // row shows which one owns the shared point.
        QTest::newRow("on a middle point: the next segment") << int(LogPiecewiseLiner) << 0.5 << "44.67";
        QTest::newRow("on the last point") << int(LogPiecewiseLiner) << 0.8 << "15.85";
        // Past the last point the last segment is extended: 10 ^ (-1.35 + 2.4) = 11.22.
        QTest::newRow("past the last point") << int(LogPiecewiseLiner) << 0.9 << "11.22";
    }

    void molecularWeightByFit()
    {
        QFETCH(int, curveType);
        QFETCH(double, rf);
        QFETCH(QString, weight);
        LaneTableInput in;
        in.volumes = { 5 };
        // In a lane from 10 to 110 this centre gives back exactly the Rf wanted, up to rounding.
        in.centreYs = { 10 + rf * 100 };
        in.laneTop = 10;
        in.laneBottom = 110;
        in.hasCurve = true;
        in.slopes = { -1.0, -1.5 };
        in.intercepts = { 2.2, 2.4 };
        in.breakpoints = { 0.2, 0.5, 0.8 };
        in.curveType = curveType;
        const ResultCell cell = laneTableRows(in)[0][2];
        QCOMPARE(cell.text, weight);
        QCOMPARE(cell.color, QColor(Qt::black));
    }

    void standardLaneShowsItsValues()
    {
        LaneTableInput in;
        in.volumes = { 1, 1, 1, 1, 1 };
        in.centreYs = { 20, 40, 60, 80, 100 };
        in.laneTop = 0;
        in.laneBottom = 200;
        // Four values for five bands: the first four bands show their given value, and the fifth
        // has to fall back on the curve.
        in.standardValues = QStringList({ "180.00", "130.00", "100.00", "70.00" });
        in.isStandardLane = true;
        in.hasCurve = true;
        in.slopes = { -2.0 };
        in.intercepts = { 2.5 };
        QList<QList<ResultCell>> rows = laneTableRows(in);
        QCOMPARE(rows[0][2].text, QString("180.00"));
        QCOMPARE(rows[3][2].text, QString("70.00"));
        QCOMPARE(rows[0][2].color, QColor(Qt::red));
        // The centre 100 in a lane of 200 is Rf 0.5, and 10 ^ (-2 * 0.5 + 2.5) = 31.62.
        QCOMPARE(rows[4][2].text, QString("31.62")); // the curve at Rf 0.5
        QCOMPARE(rows[4][2].color, QColor(Qt::black));
        // The last standard lane shows its given values in blue instead of red.
        in.isLastStandardLane = true;
        rows = laneTableRows(in);
        QCOMPARE(rows[1][2].color, QColor(Qt::blue));
    }

    void quantityByReferenceBand()
    {
        LaneTableInput in = twoBandLane();
        // Quantities scale with volume: 300 / 300 * 4 = 4 and 900 / 300 * 4 = 12. The band with
        // the reference volume is marked blue.
        in.refVolume = 300;
        in.refQuantity = 4.0;
        const QList<QList<ResultCell>> rows = laneTableRows(in);
        QCOMPARE(rows[0][6].text, QString("4.00"));
        QCOMPARE(rows[0][6].color, QColor(Qt::blue));
        QCOMPARE(rows[1][6].text, QString("12.00"));
        QVERIFY(!rows[1][6].color.isValid());
    }

    // A 10 x 10 rectangle at (2, 3): interior 8 x 8, its ring 28 pixels of 5
    // (but for the part painted 50), the 36 inside them 20.
    void measureRectangle_data()
    {
        QTest::addColumn<QRect>("painted");
        QTest::addColumn<int>("scale"); // above 1: a 16-bit picture, every value times scale
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<double>("area");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("borderMean");
        const QRectF square(2, 3, 10, 10);
        // The interior leaves out the rectangle's own edge: columns 3 to 10 and rows 4 to 11. Its
        // total is 140 + 720 = 860.
        const qint64 plain = 28 * 5 + 36 * 20;
        QTest::newRow("uniform ring") << QRect() << 1 << square << true << 64.0 << plain << qint64(5);
        // The total becomes 860000, more than 16 bits hold.
        QTest::newRow("16 bits") << QRect() << 1000 << square << true << 64.0 << plain * 1000 << qint64(5000);
        // Every pixel of a side unlike the rest counts: 8 of 50 and 20 of 5.
        const qint64 oneSide = plain + 8 * 45;
        // Integer division: 500 / 28 gives 17, not 17.86.
        const qint64 oneSideMean = (20 * 5 + 8 * 50) / 28;
        QTest::newRow("top row differs") << QRect(3, 4, 8, 1) << 1 << square << true << 64.0 << oneSide << oneSideMean;
        QTest::newRow("bottom row differs") << QRect(3, 11, 8, 1) << 1 << square << true << 64.0 << oneSide
                                            << oneSideMean;
        QTest::newRow("left column differs") << QRect(3, 4, 1, 8) << 1 << square << true << 64.0 << oneSide
                                             << oneSideMean;
        QTest::newRow("right column differs") << QRect(10, 4, 1, 8) << 1 << square << true << 64.0 << oneSide
                                              << oneSideMean;
        // A fractional width leaves the far column out of the border.
        QTest::newRow("fractional width") << QRect() << 1 << QRectF(2, 3, 10.5, 10) << true << 72.0 << qint64(860)
                                          << qint64((40 + 40 + 6 * 5) / 24);
        // No interior: not measured, no division by zero.
        QTest::newRow("too narrow") << QRect() << 1 << QRectF(2, 3, 2, 10) << false << 0.0 << qint64(0) << qint64(0);
        // A height of 1.5 leaves no row between the edges, just as a width of 2 leaves no column.
        QTest::newRow("too low") << QRect() << 1 << QRectF(2, 3, 10, 1.5) << false << 0.0 << qint64(0) << qint64(0);
        // Past the image: only the pixels inside are read.
        QTest::newRow("past the image") << QRect() << 1 << QRectF(15, 15, 10, 10) << true << 16.0 << qint64(0)
                                        << qint64(0);
    }

    void measureRectangle()
    {
        QFETCH(QRect, painted);
        QFETCH(int, scale);
        QFETCH(QRectF, rect);
        QFETCH(bool, measured);
        QFETCH(double, area);
        QFETCH(qint64, total);
        QFETCH(qint64, borderMean);
        // The rectangle at (15, 15) has its interior from 16 on, and only 16 to 19 lie in this
        // image: 4 x 4 = 16 pixels, all 0.
        cv::Mat image(20, 20, CV_8UC1, cv::Scalar(0));
        image(cv::Rect(3, 4, 8, 8)).setTo(5);
        // Painting the inner 6 x 6 over the 8 x 8 leaves a ring one pixel wide, which is the
        // border that gets averaged.
        image(cv::Rect(4, 5, 6, 6)).setTo(20);
        if (!painted.isNull())
            image(cv::Rect(painted.x(), painted.y(), painted.width(), painted.height())).setTo(50);
        if (scale > 1)
            image.convertTo(image, CV_16UC1, scale);
        // The position is cut to whole pixels but the size stays fractional: a width of 10.5 makes
        // the interior 9 columns wide, and 9 * 8 = 72.
        const QuantifyMeasure m = measureQuantifyRect(image, int(rect.x()), int(rect.y()), rect.width(), rect.height());
        QCOMPARE(m.measured, measured);
        // For an unmeasured rectangle only the flag is checked.
        if (!measured)
            return;
        QCOMPARE(m.area, area);
        QCOMPARE(m.total, total);
        QCOMPARE(m.borderMean, borderMean);
        // The background is the whole-number border mean times the area: 17 * 64 = 1088 for one
        // differing side.
        QCOMPARE(m.ownBackground, qint64(borderMean * area));
    }

    void manualRowsAutomaticBackground()
    {
        cv::Mat image(30, 30, CV_8UC1, cv::Scalar(10));
        QuantifyRectInput plain;
        // The interior is 10 x 10 pixels of 10: total 1000, border mean 10, background 1000, so
        // the signal is 0.
        plain.measure = measureQuantifyRect(image, 0, 0, 12, 12);
        QuantifyRectInput standard;
        standard.bandType = Standard;
        standard.quantity = 3;
        standard.isReference = true;
        image(cv::Rect(15, 15, 12, 12)).setTo(30);
        // Inside the 10 x 10 interior this leaves a ring of 30. The total is 36 * 30 + 64 * 130 =
        // 9400, the background 30 * 100 = 3000, and the signal 6400.
        image(cv::Rect(17, 17, 8, 8)).setTo(130);
        standard.measure = measureQuantifyRect(image, 15, 15, 12, 12);
        // 2.0 is the quantity of the reference rectangle, 0 selects each rectangle's own border as
        // background, and 0.5 and 0.25 are the curve's slope and intercept.
        const QList<ManualFormRow> rows = manualFormRows({ plain, standard }, 2.0, 0, 0.5, 0.25, true);
        QStringList texts;
        for (const ResultCell& c : rows[0].cells)
            texts << c.text;
        // Signal 0 on the curve 10 ^ (0.5 * S / 1000 + 0.25).
        QCOMPARE(texts, QStringList({ "1", "N1", "Normal", "1000.00", "0.00", "100.00", "10.00", "1.78", "0.00" }));
        QVERIFY(rows[0].setsQuantity);
        // The row keeps the unrounded 10 ^ 0.25, while the cell shows 1.78.
        QCOMPARE(rows[0].quantity, 1.7782794100389228);
        // The standard: ring 36 pixels of 30, 64 inside of 130; signal 64 * 100.
        QCOMPARE(rows[1].cells[1].text, QString("Std1"));
        QCOMPARE(rows[1].cells[4].text, QString("6400.00"));
        QCOMPARE(rows[1].cells[6].text, QString("30.00"));
        QCOMPARE(rows[1].cells[7].text, QString("3.00"));
        QCOMPARE(rows[1].cells[7].color, QColor(Qt::blue));
        // A standard shows the quantity it was given, so the curve must not overwrite it.
        QVERIFY(!rows[1].setsQuantity);
        QCOMPARE(rows[1].cells[8].text, QString("2.00"));
        QCOMPARE(rows[1].cells[8].color, QColor(Qt::blue));
    }

    void manualRowsBackgroundRectangles()
    {
        cv::Mat image(40, 60, CV_8UC1, cv::Scalar(20));
        // Three stripes of 20 columns with the values 20, 30 and 100; each measured interior of 10
        // x 10 lies within one stripe.
        image(cv::Rect(20, 0, 20, 40)).setTo(30);
        image(cv::Rect(40, 0, 20, 40)).setTo(100);
        QuantifyRectInput bck1, bck2, normal, tiny;
        bck1.bandType = bck2.bandType = Background;
        bck2.bandNumber = 2;
        bck1.measure = measureQuantifyRect(image, 0, 0, 12, 12);
        bck2.measure = measureQuantifyRect(image, 22, 0, 12, 12);
        normal.customMark = "A,\"1\"";
        normal.isReference = true;
        normal.measure = measureQuantifyRect(image, 42, 0, 12, 12);
        tiny.bandType = Background;
        tiny.bandNumber = 3;
        // A 2 x 2 rectangle has no interior and stays unmeasured.
        tiny.measure = measureQuantifyRect(image, 0, 20, 2, 2);
        // Mode 1 takes the background from the Background rectangles: (20 + 30) / 2 = 25 for each
        // pixel, or 2500 for an area of 100. The last argument says that there is no curve, so a
        // Normal rectangle gets no absolute quantity.
        const QList<ManualFormRow> rows = manualFormRows({ bck1, bck2, normal, tiny }, 1.0, 1, 0, 0, false);
        QCOMPARE(rows.size(), 4);
        // o = 25: the unmeasured Background rectangle takes no part in it.
        QCOMPARE(rows[0].cells[6].text, QString("25.00"));
        QCOMPARE(rows[0].cells[4].text, QString("0.00"));   // 2000 - 2500 clamps at 0
        QCOMPARE(rows[1].cells[4].text, QString("500.00"));
        // A custom mark replaces the generated one, and its comma and quotes are kept.
        QCOMPARE(rows[2].cells[1].text, QString("A,\"1\""));
        QCOMPARE(rows[2].cells[4].text, QString("7500.00"));
        QCOMPARE(rows[2].cells[7].text, QString("Inapplicable"));
        QCOMPARE(rows[2].quantity, 0.0);
        QCOMPARE(rows[2].cells[8].text, QString("1.00"));
        QCOMPARE(rows[1].cells[8].text, QString("0.07")); // 500 / 7500
        // Columns that need a measurement are Inapplicable; the area is still shown, as 0.00.
        for (int c : { 3, 4, 6, 7, 8 })
            QCOMPARE(rows[3].cells[c].text, QString("Inapplicable"));
        QCOMPARE(rows[3].cells[5].text, QString("0.00"));
    }

    void quantityCurvePointsByBackground()
    {
        QuantifyRectInput standard;
        standard.bandType = Standard;
        standard.quantity = 100;
        // The measurement is filled in by hand, without an image: 640 - 576 = 64, and the curve
        // takes volumes in thousands, hence 0.064. The other axis is log10(100) = 2.
        standard.measure.measured = true;
        standard.measure.total = 640;
        standard.measure.area = 64;
        standard.measure.borderMean = 9;
        standard.measure.ownBackground = 576;
        QuantityCurvePoints p = quantityCurvePoints({ standard }, 0);
        QCOMPARE(p.logList, QList<double>({ 2.0 }));
        QCOMPARE(p.volumeList, QList<double>({ 0.064 }));

        QuantifyRectInput b20, b30;
        b20.bandType = b30.bandType = Background;
        b20.measure.measured = b30.measure.measured = true;
        b20.measure.mean = 20;
        b30.measure.mean = 30;
        standard.measure.total = 10000;
        standard.measure.area = 100;
        QuantifyRectInput zero = standard;
        // A quantity of 0 has no logarithm, so this standard must add no point to either list.
        zero.quantity = 0;
        // The background is 25 though one Background rectangle comes after the standard: (10000 -
        // 25 * 100) / 1000 = 7.5.
        p = quantityCurvePoints({ b20, standard, zero, b30 }, 1);
        QCOMPARE(p.volumeList, QList<double>({ 7.5 }));
        QCOMPARE(p.logList.size(), 1);
        // Without a Background rectangle mode 1 subtracts nothing: 10000 / 1000 = 10.
        p = quantityCurvePoints({ standard }, 1);
        QCOMPARE(p.volumeList, QList<double>({ 10.0 }));
        // Mode 2 yields no points.
        p = quantityCurvePoints({ standard, standard }, 2);
        QVERIFY(p.logList.isEmpty() && p.volumeList.isEmpty());
    }

    void mwPointsPairBandsWithValues()
    {
        // Values pair with bands by index. "-5" and "x" are left out along with their bands, and
        // the fifth band has no value. Bands 0 and 3 remain: (160 - 10) / 300 = 0.5 and (190 - 10)
        // / 300 = 0.6.
        MWCurvePoints p = mwCurvePoints({ "100", "-5", "x", "50" }, { 160, 170, 180, 190, 200 }, 10, 310);
        QCOMPARE(p.rfList, QList<double>({ 0.5, 0.6 }));
        QCOMPARE(p.logList, QList<double>({ 2.0, std::log10(50.0) }));
        QCOMPARE(p.usedBands, QList<int>({ 0, 3 }));
        QList<double> twelve;
        for (int i = 0; i < 12; ++i)
            twelve << 20.0 + i;
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QString::number(200 - i * 10);
        // The shorter list sets the number of points, whether that is the values or the bands.
        QCOMPARE(mwCurvePoints(ten, twelve, 10, 310).rfList.size(), 10);
        QCOMPARE(mwCurvePoints(ten, twelve.mid(0, 5), 10, 310).rfList.size(), 5);
        QCOMPARE(mwCurvePoints(ten, twelve, 10, 309).rfList.first(), 10.0 / 299.0);
        // A lane without height gives no points, since Rf would divide by zero.
        QVERIFY(mwCurvePoints(ten, twelve, 10, 10).rfList.isEmpty());
    }

    void quantifyMarks()
    {
        QCOMPARE(quantifyMark(Normal, 3, QString()), QString("N3"));
        QCOMPARE(quantifyMark(Standard, 1, QString()), QString("Std1"));
        QCOMPARE(quantifyMark(Background, 2, QString()), QString("Bck2"));
        QCOMPARE(quantifyMark(Background, 2, "A"), QString("A"));
    }

    void unknownBandTypeIsFatal()
    {
        // Reached in the child process, where the call is expected to end the process. Should it
        // return, the child passes with exit code 0 and the parent's check fails.
        if (qEnvironmentVariableIsSet("LANERESULTS_FATAL_CHILD")) {
            quantifyMark(7, 1, QString());
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable is what tells the child apart; without it each child would start another
        // one.
        env.insert("LANERESULTS_FATAL_CHILD", "1");
        child.setProcessEnvironment(env);
        // The test program runs itself again with only this function, so that the fatal end does
        // not take the other tests with it.
        child.start(QCoreApplication::applicationFilePath(), { "unknownBandTypeIsFatal" });
        QVERIFY(child.waitForFinished(patienceMs()));
        // How a fatal message ends a process depends on the platform, so a crash and a non-zero
        // exit code both count.
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY((child.readAllStandardOutput() + child.readAllStandardError()).contains("Unknow BandType."));
    }
};

QTEST_MAIN(TestLaneResults)
#include "tst_laneresults.moc"
