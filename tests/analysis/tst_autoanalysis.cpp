#include "autoanalysis.h"
#include "lanecutout.h"
#include "detectionfixtures.h"

#include <QtTest>

// The whole automatic road on synthetic gels: lanes, then the bands of every lane.
class TestAutoAnalysis : public QObject
{
    Q_OBJECT

    struct Road
    {
        AutoLanes lanes;
        QList<QRect> rects;
        QList<LaneBands> bands;
    };

    static Road runRoad(const cv::Mat& image)
    {
        Road road;
        road.lanes = findLanesAutomatically(image);
        for (const LaneSpan& span : road.lanes.spans) {
            const QRect rect = ::laneRectangle(span, road.lanes.range, road.lanes.width, image.rows);
            road.rects.append(rect);
            road.bands.append(findLaneBands(image, rectangleContour(rect), BandProfileAnalyzer(0)));
        }
        return road;
    }

    // The row sums of a lane cut out of the whole picture smoothed at once.
    static QVector<int> wholeImageProfile(const cv::Mat& image, const QPolygonF& contour)
    {
        const cv::Mat lane = cutOutPolygon(smoothedAnalysisImage(image), contour);
        if (lane.empty())
            return {};
        cv::Mat sums;
        cv::reduce(lane, sums, 1, cv::REDUCE_SUM, CV_32S);
        return QVector<int>(sums.begin<int>(), sums.end<int>());
    }

    static QVector<int> centreRows(const Road& road, int lane)
    {
        QVector<int> rows;
        for (int c : road.bands[lane].centre)
            rows.append(road.rects[lane].top() + c);
        return rows;
    }

private slots:
    void exactLanesAndBands()
    {
        const synth::GelSpec spec = fiveLaneGel(CV_8U, 0);
        const Road road = runRoad(synth::renderGel(spec));

        QCOMPARE(road.lanes.spans.size(), size_t(5));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(road.lanes.spans[size_t(i)], LaneSpan(80 + 140 * i, 160 + 140 * i));
        QCOMPARE(road.lanes.width, 80);
        QCOMPARE(road.lanes.range, LaneRange(80, 520));

        for (int i = 0; i < 5; ++i) {
            const int top = road.rects[i].top();
            const LaneBands& b = road.bands[i];
            QVector<ExpectedBand> found;
            for (int k = 0; k < b.centre.size(); ++k)
                found.append({top + b.upper[k], top + b.centre[k], top + b.lower[k]});
            QCOMPARE(found, fiveLaneGelBands(spec, i));
        }
    }

    // Above the first lane a bar 4 rows high at row 60 and one 6 rows high at
    // row 70: the 5 x 5 opening removes the first and keeps the second, so
    // the lanes start at 70 (a 3 x 3 opening would give 60, a 7 x 7 one 80).
    void openingDecidesTheTop()
    {
        cv::Mat image = synth::renderGel(fiveLaneGel(CV_8U, 0));
        image(cv::Rect(80, 60, 80, 4)).setTo(200);
        image(cv::Rect(80, 70, 80, 6)).setTo(200);
        const AutoLanes lanes = findLanesAutomatically(image);
        QCOMPARE(lanes.range, LaneRange(70, 520));
        QCOMPARE(lanes.spans.size(), size_t(5));
    }

    void noisyGelKeepsCountsAndCentres_data()
    {
        QTest::addColumn<int>("seed");
        QTest::newRow("seed 1") << 1;
        QTest::newRow("seed 2") << 2;
        QTest::newRow("seed 3") << 3;
    }

    void noisyGelKeepsCountsAndCentres()
    {
        QFETCH(int, seed);
        synth::GelSpec spec = fiveLaneGel(CV_16U, 0.01);
        spec.seed = unsigned(seed);
        const Road road = runRoad(synth::renderGel(spec));

        QCOMPARE(road.lanes.spans.size(), size_t(5));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(std::abs(road.lanes.spans[size_t(i)].first - (80 + 140 * i)) <= 1);
            const QVector<int> found = centreRows(road, i);
            QCOMPARE(found.size(), int(spec.lanes[size_t(i)].bands.size()));
            for (int k = 0; k < found.size(); ++k)
                QVERIFY2(std::abs(found[k] - spec.lanes[size_t(i)].bands[size_t(k)].row) <= 2,
                         qPrintable(QString("lane %1 band %2 at %3").arg(i).arg(k).arg(found[k])));
        }
    }

    // A 16-bit picture whose values are the 8-bit ones times 255 gives the same lanes and bands.
    void sixteenBitMatchesEightBit()
    {
        const cv::Mat eight = synth::renderGel(fiveLaneGel(CV_8U, 0.01));
        cv::Mat sixteen;
        eight.convertTo(sixteen, CV_16U, 255);
        const Road a = runRoad(eight);
        const Road b = runRoad(sixteen);
        QCOMPARE(b.lanes.spans, a.lanes.spans);
        QCOMPARE(b.lanes.range, a.lanes.range);
        QCOMPARE(b.lanes.laneThreshold, a.lanes.laneThreshold);
        for (int i = 0; i < a.bands.size(); ++i) {
            QCOMPARE(b.bands[i].upper, a.bands[i].upper);
            QCOMPARE(b.bands[i].centre, a.bands[i].centre);
            QCOMPARE(b.bands[i].lower, a.bands[i].lower);
        }
    }

    void sixteenBitScaling()
    {
        // Columns of 127, 128, 100 * 255 and 65535: a median of 3 leaves
        // vertical stripes three columns wide as they are.
        cv::Mat work(6, 12, CV_16UC1);
        const ushort values[4] = {127, 128, 100 * 255, 65535};
        for (int c = 0; c < 4; ++c)
            work.colRange(3 * c, 3 * c + 3).setTo(values[c]);
        const cv::Mat smoothed = smoothedAnalysisImage(work);
        QCOMPARE(smoothed.type(), CV_8UC1);
        const uchar expected[4] = {0, 1, 100, 255};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(smoothed.at<uchar>(3, 3 * c + 1), expected[c]);
    }

    void regionMean_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("expected");
        // A 500 x 300 block touching the top-left corner, first row and column
        // dimmer. The contour starts at -1, so the region starts at row and
        // column 1; the even 50 x 50 element with its default anchor grows the
        // block by two columns and rows to the right and bottom (closing and
        // opening one each), so the region is 501 x 301 with two dark edges.
        QTest::newRow("wide region from 1") << QPoint(0, 0) << true << 200.0 * 499 * 299 / (501 * 301);
        // Inside the image the block moves by two instead, and the contour offset
        // drops its dim first row and column.
        QTest::newRow("wide region inside") << QPoint(100, 50) << true << 200.0;
        QTest::newRow("narrow block: whole image") << QPoint(0, 0) << false << -1.0;
    }

    void regionMean()
    {
        QFETCH(QPoint, origin);
        QFETCH(bool, wide);
        QFETCH(double, expected);
        cv::Mat image = cv::Mat::zeros(450, 700, CV_8UC1);
        const cv::Rect block(origin.x(), origin.y(), wide ? 500 : 300, 300);
        image(block).setTo(200);
        image(cv::Rect(block.x, block.y, block.width, 1)).setTo(100);
        image(cv::Rect(block.x, block.y, 1, block.height)).setTo(100);
        if (expected < 0)
            expected = cv::mean(image)[0];
        QCOMPARE(laneRegionMean(image), expected);
    }

    // Four lanes of 80 columns: a 50 x 50 closing bridges gaps of up to 49
    // columns, and the opening after it keeps lanes of at least 50 rows. Only
    // then is the region found (the block moved by two, its first row and
    // column dropped): 466 x 49, holding 79 + 80 + 80 + 80 lit columns.
    // Otherwise no region is wide enough and the mean is the whole picture's.
    void regionNeedsTheFiftyElement_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("found");
        QTest::newRow("gaps of 49, 50 rows: one region") << 49 << 50 << true;
        QTest::newRow("gaps of 50 stay open") << 50 << 50 << false;
        QTest::newRow("49 rows are opened away") << 49 << 49 << false;
    }

    void regionNeedsTheFiftyElement()
    {
        QFETCH(int, gap);
        QFETCH(int, height);
        QFETCH(bool, found);
        cv::Mat image = cv::Mat::zeros(300, 700, CV_8UC1);
        for (int lane = 0; lane < 4; ++lane)
            image(cv::Rect(100 + lane * (80 + gap), 100, 80, height)).setTo(200);
        QCOMPARE(laneRegionMean(image), found ? 200.0 * 319 / 466 : cv::mean(image)[0]);
    }

    // Smoothing only a lane's rectangle must give the profile and the bands
    // that smoothing the whole picture gives, also for outlines on half pixels
    // and at the borders.
    void laneBandsMatchWholeImageSmoothing_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QPolygonF>("contour");
        const QPolygonF inner{{QPointF(219.5, 70.5), QPointF(300.5, 70.5), QPointF(219.5, 530.5), QPointF(300.5, 530.5)}};
        const QPolygonF slanted{{QPointF(81, 60), QPointF(161, 60), QPointF(87.5, 300), QPointF(167.5, 300),
                                 QPointF(78, 560), QPointF(158, 560)}};
        const QPolygonF edges{{QPointF(-3, -2), QPointF(79, -2), QPointF(-3, 601), QPointF(79, 601)}};
        const QPolygonF right{{QPointF(640.5, 0), QPointF(800, 0), QPointF(640.5, 599), QPointF(800, 599)}};
        for (int depth : {CV_8U, CV_16U}) {
            const char* bits = depth == CV_8U ? "8 bit" : "16 bit";
            QTest::addRow("half pixels, %s", bits) << depth << inner;
            QTest::addRow("slanted, %s", bits) << depth << slanted;
            QTest::addRow("past the top-left, %s", bits) << depth << edges;
            QTest::addRow("past the right, %s", bits) << depth << right;
        }
    }

    void laneBandsMatchWholeImageSmoothing()
    {
        QFETCH(int, depth);
        QFETCH(QPolygonF, contour);
        const cv::Mat image = synth::renderGel(fiveLaneGel(depth, 0.02));
        QCOMPARE(smoothedLaneProfile(image, contour), wholeImageProfile(image, contour));
        LaneBands whole;
        BandProfileAnalyzer(1).findBands(cutOutPolygon(smoothedAnalysisImage(image), contour), whole.upper, whole.centre,
                                         whole.lower);
        const LaneBands lane = findLaneBands(image, contour, BandProfileAnalyzer(1));
        QCOMPARE(lane.upper, whole.upper);
        QCOMPARE(lane.centre, whole.centre);
        QCOMPARE(lane.lower, whole.lower);
    }

    // All lanes at once, smoothed together, give each lane's own profile and bands.
    void bandsOfAllLanesMatchEachLane_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QVector<QPolygonF>>("contours");
        const QPolygonF slanted{{QPointF(81, 60), QPointF(161, 60), QPointF(87.5, 300), QPointF(167.5, 300),
                                 QPointF(78, 560), QPointF(158, 560)}};
        const QPolygonF inner{{QPointF(219.5, 70.5), QPointF(300.5, 70.5), QPointF(219.5, 530.5), QPointF(300.5, 530.5)}};
        const QVector<QPolygonF> toTheBorders{
            slanted,
            {{QPointF(-3, -2), QPointF(79, -2), QPointF(-3, 601), QPointF(79, 601)}},
            {{QPointF(640.5, 0), QPointF(800, 0), QPointF(640.5, 599), QPointF(800, 599)}},
            {{QPointF(900, 10), QPointF(950, 10), QPointF(900, 90), QPointF(950, 90)}}, // outside the picture
            inner,
        };
        QTest::newRow("8 bit") << int(CV_8U) << toTheBorders;
        QTest::newRow("16 bit") << int(CV_16U) << toTheBorders;
        // The box around these ends inside the picture: its edges need the margin too.
        QTest::newRow("8 bit, lanes inside") << int(CV_8U) << QVector<QPolygonF>{slanted, inner};
    }

    void bandsOfAllLanesMatchEachLane()
    {
        QFETCH(int, depth);
        QFETCH(QVector<QPolygonF>, contours);
        const cv::Mat image = synth::renderGel(fiveLaneGel(depth, 0.02));
        const QVector<LaneBands> all = findBandsOfLanes(image, contours, BandProfileAnalyzer(1));
        QCOMPARE(all.size(), contours.size());
        const QVector<QVector<int>> profiles = smoothedLaneProfiles(image, contours);
        int found = 0;
        for (int i = 0; i < contours.size(); ++i) {
            QCOMPARE(profiles.at(i), wholeImageProfile(image, contours.at(i)));
            const LaneBands lane = findLaneBands(image, contours.at(i), BandProfileAnalyzer(1));
            QCOMPARE(all.at(i).upper, lane.upper);
            QCOMPARE(all.at(i).centre, lane.centre);
            QCOMPARE(all.at(i).lower, lane.lower);
            found += lane.centre.size();
        }
        QVERIFY(found >= 2 * contours.size());
    }

    void laneRectangle_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("top 20 starts at 10") << 20 << 300 << 500 << QRect(QPoint(40, 10), QPoint(90, 310));
        QTest::newRow("top 21 starts at 11") << 21 << 300 << 500 << QRect(QPoint(40, 11), QPoint(90, 310));
        QTest::newRow("bottom 480 ends at 490") << 100 << 480 << 500 << QRect(QPoint(40, 90), QPoint(90, 490));
        QTest::newRow("bottom 481 ends at 490") << 100 << 481 << 500 << QRect(QPoint(40, 90), QPoint(90, 490));
    }

    void laneRectangle()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, height);
        QFETCH(QRect, expected);
        // The span's end is not used: every lane is width + 1 columns wide.
        QCOMPARE(::laneRectangle(LaneSpan(40, 77), LaneRange(top, bottom), 50, height), expected);
    }

    void manualPlacement()
    {
        const AutoLanes lanes = manualLanes(3, 1000, 600);
        QCOMPARE(lanes.width, 212);
        QCOMPARE(lanes.spans, LaneSpans({{100, 312}, {366, 578}, {632, 844}}));
        QCOMPARE(lanes.range, LaneRange(120, 480));
        QCOMPARE(::laneRectangle(lanes.spans[0], lanes.range, lanes.width, 600), QRect(QPoint(100, 110), QPoint(312, 490)));
    }
};

QTEST_MAIN(TestAutoAnalysis)
#include "tst_autoanalysis.moc"
