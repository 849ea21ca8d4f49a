#include "lanedetector.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <QtTest>

// Row range and column spans of the lane detector on drawn images.
class TestLaneDetector : public QObject
{
    Q_OBJECT

    // Image of the given size, 0 everywhere except the listed bands:
    // triples (first, last + 1, value) of rows or of columns.
    static cv::Mat drawBands(int rows, int cols, const QVector<int>& triples, bool alongRows)
    {
        cv::Mat image = cv::Mat::zeros(rows, cols, CV_8UC1);
        for (int t = 0; t + 2 < triples.size(); t += 3) {
            const cv::Range range(triples[t], triples[t + 1]);
            if (alongRows)
                image.rowRange(range).setTo(triples[t + 2]);
            else
                image.colRange(range).setTo(triples[t + 2]);
        }
        return image;
    }

    static QVector<QPoint> asPoints(const LaneSpans& spans)
    {
        QVector<QPoint> points;
        for (const LaneSpan& span : spans)
            points.append(QPoint(span.first, span.second));
        return points;
    }

private slots:
    void verticalRange_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("mean");
        QTest::addColumn<QVector<int>>("brightRows");
        QTest::addColumn<QPoint>("given");
        QTest::addColumn<QPoint>("expected");

        const QPoint zero(0, 0);
        QTest::newRow("block inside the scanned rows") << 300 << 0.0 << QVector<int>{100, 200, 200} << zero << QPoint(100, 200);
        QTest::newRow("single row is no top, its fall is a bottom")
            << 300 << 0.0 << QVector<int>{80, 81, 200, 120, 140, 200} << zero << QPoint(120, 140);
        // The top needs the row ten rows lower lit, not nine or eleven.
        QTest::newRow("a row lit ten rows lower makes the top")
            << 300 << 0.0 << QVector<int>{80, 81, 200, 90, 91, 200, 120, 140, 200} << zero << QPoint(80, 140);
        QTest::newRow("last falling edge wins")
            << 300 << 0.0 << QVector<int>{100, 120, 200, 150, 170, 200} << zero << QPoint(100, 170);
        QTest::newRow("bright beyond the scanned rows only") << 300 << 0.0 << QVector<int>{0, 40, 200} << zero << zero;
        QTest::newRow("occupied to the last scanned row") << 300 << 0.0 << QVector<int>{150, 300, 200} << zero << QPoint(150, 249);
        QTest::newRow("bright from row 0 starts at row 50") << 300 << 0.0 << QVector<int>{0, 120, 200} << zero << QPoint(50, 120);
        QTest::newRow("threshold is mean + 5, strictly")
            << 300 << 100.5 << QVector<int>{100, 120, 105, 150, 170, 106} << zero << QPoint(150, 170);
        QTest::newRow("80 rows, row 49 bright") << 80 << 0.0 << QVector<int>{40, 60, 200} << zero << QPoint(0, 49);
        QTest::newRow("100 rows, row 49 dark") << 100 << 0.0 << QVector<int>{60, 90, 200} << zero << zero;
        QTest::newRow("50 rows, row 49 bright") << 50 << 0.0 << QVector<int>{0, 50, 200} << zero << QPoint(0, 49);
        QTest::newRow("short image keeps the given range")
            << 40 << 0.0 << QVector<int>{0, 40, 200} << QPoint(3, 4) << QPoint(3, 4);
    }

    void verticalRange()
    {
        QFETCH(int, rows);
        QFETCH(double, mean);
        QFETCH(QVector<int>, brightRows);
        QFETCH(QPoint, given);
        QFETCH(QPoint, expected);

        LaneRange range(given.x(), given.y());
        LaneDetector().detectVerticalRange(drawBands(rows, 30, brightRows, true), mean, range);
        QCOMPARE(QPoint(range.first, range.second), expected);
    }

    void laneSpans_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<QVector<int>>("brightColumns");
        QTest::addColumn<QVector<QPoint>>("expected");

        QTest::newRow("lanes with gaps") << 200 << QVector<int>{10, 30, 200, 50, 70, 200, 90, 110, 200}
                                         << QVector<QPoint>{{10, 30}, {50, 70}, {90, 110}};
        QTest::newRow("span from column 0 counts") << 200 << QVector<int>{0, 20, 200, 40, 60, 200, 80, 100, 200}
                                                   << QVector<QPoint>{{0, 20}, {40, 60}, {80, 100}};
        QTest::newRow("span to the last column is dropped")
            << 200 << QVector<int>{20, 40, 200, 60, 80, 200, 180, 200, 200} << QVector<QPoint>{{20, 40}, {60, 80}};
        QTest::newRow("threshold is mean + 30, strictly")
            << 200 << QVector<int>{10, 30, 30, 50, 70, 31} << QVector<QPoint>{{50, 70}};
        QTest::newRow("single span") << 200 << QVector<int>{50, 60, 200} << QVector<QPoint>{{50, 60}};
        QTest::newRow("no bright column") << 200 << QVector<int>{} << QVector<QPoint>{};
        // Median 30: the first two short spans merge, the third is not merged with them.
        QTest::newRow("three short spans, first two merge")
            << 300
            << QVector<int>{10, 40, 200, 60, 90, 200, 100, 108, 200, 110, 118, 200, 120, 132, 200,
                            150, 180, 200, 200, 230, 200, 250, 280, 200}
            << QVector<QPoint>{{10, 40}, {60, 90}, {100, 118}, {120, 132}, {150, 180}, {200, 230}, {250, 280}};
        // Median 30: two spans merge when together they are narrower than 40.
        QTest::newRow("together 39 wide: merged")
            << 300
            << QVector<int>{10, 40, 200, 60, 90, 200, 100, 115, 200, 125, 139, 200, 160, 190, 200, 210, 240, 200,
                            260, 290, 200}
            << QVector<QPoint>{{10, 40}, {60, 90}, {100, 139}, {160, 190}, {210, 240}, {260, 290}};
        QTest::newRow("together 40 wide: apart")
            << 300
            << QVector<int>{10, 40, 200, 60, 90, 200, 100, 115, 200, 125, 140, 200, 160, 190, 200, 210, 240, 200,
                            260, 290, 200}
            << QVector<QPoint>{{10, 40}, {60, 90}, {100, 115}, {125, 140}, {160, 190}, {210, 240}, {260, 290}};
        // Median 30: a span narrower than 10 goes, one of exactly 10 stays.
        QTest::newRow("narrow spans dropped")
            << 300 << QVector<int>{10, 40, 200, 60, 90, 200, 110, 140, 200, 160, 169, 200, 200, 210, 200, 240, 270, 200}
            << QVector<QPoint>{{10, 40}, {60, 90}, {110, 140}, {200, 210}, {240, 270}};
        // Median 30: the 80-wide span is split at mean + 60 and its pieces come last.
        QTest::newRow("wide span split, pieces last")
            << 300 << QVector<int>{10, 90, 50, 15, 45, 200, 55, 85, 200, 110, 140, 200, 160, 190, 200, 210, 240, 200}
            << QVector<QPoint>{{110, 140}, {160, 190}, {210, 240}, {15, 45}, {55, 85}};
        // Inside a wide span only columns brighter than mean + 60 make pieces:
        // 60 does not count, 61 does.
        QTest::newRow("split threshold is mean + 60, strictly")
            << 300 << QVector<int>{10, 90, 60, 15, 45, 61, 55, 85, 61, 110, 140, 200, 160, 190, 200, 210, 240, 200}
            << QVector<QPoint>{{110, 140}, {160, 190}, {210, 240}, {15, 45}, {55, 85}};
        QTest::newRow("wide span without a bright run is removed")
            << 300 << QVector<int>{10, 90, 50, 110, 140, 200, 160, 190, 200, 210, 240, 200}
            << QVector<QPoint>{{110, 140}, {160, 190}, {210, 240}};
        QTest::newRow("wide span whose run reaches its end is removed")
            << 300 << QVector<int>{10, 90, 50, 50, 90, 200, 110, 140, 200, 160, 190, 200, 210, 240, 200}
            << QVector<QPoint>{{110, 140}, {160, 190}, {210, 240}};
    }

    void laneSpans()
    {
        QFETCH(int, cols);
        QFETCH(QVector<int>, brightColumns);
        QFETCH(QVector<QPoint>, expected);

        LaneSpans spans;
        LaneDetector().detectLaneSpans(drawBands(40, cols, brightColumns, false), 0.0, spans);
        QCOMPARE(asPoints(spans), expected);
    }

    // A picture large enough to be counted in stripes on several cores, with
    // rows longer than any count block: the same spans and range as drawn.
    void largePicture()
    {
        QVector<int> lanes;
        QVector<QPoint> expected;
        for (int left = 7; left + 150 < 4203; left += 300) {
            lanes << left << left + 150 << 200;
            expected << QPoint(left, left + 150);
        }
        lanes << 4100 << 4203 << 200; // reaches the last column: no span
        const cv::Mat columns = drawBands(601, 4203, lanes, false);
        LaneSpans spans;
        LaneDetector().detectLaneSpans(columns, 0.0, spans);
        QCOMPARE(asPoints(spans), expected);

        LaneRange range(0, 0);
        LaneDetector().detectVerticalRange(drawBands(601, 4203, {120, 481, 200}, true), 0.0, range);
        QCOMPARE(range, LaneRange(120, 481));
        // Rows lit only in their last column still count.
        cv::Mat corner = cv::Mat::zeros(601, 4203, CV_8UC1);
        corner(cv::Range(200, 301), cv::Range(4202, 4203)).setTo(200);
        range = LaneRange(0, 0);
        LaneDetector().detectVerticalRange(corner, 0.0, range);
        QCOMPARE(range, LaneRange(200, 301));

        // The diagnostic histogram shows every column's count exactly. On one
        // core the stripes are 300 rows high, more than one count block holds.
        cv::Mat noise(600, 4203, CV_8UC1);
        cv::RNG(4).fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::Mat bright;
        cv::reduce(noise > 20, bright, 0, cv::REDUCE_SUM, CV_32S);
        const int threads = cv::getNumThreads();
        for (int cores : {threads, 1}) {
            cv::setNumThreads(cores);
            LaneSpans none;
            const cv::Mat picture = LaneDetector().detectLaneSpans(noise, -10.0, none, true);
            QVERIFY(none.empty()); // no red marks in the picture
            cv::Mat drawn;
            cv::extractChannel(picture, drawn, 0);
            cv::reduce(drawn == 0, drawn, 0, cv::REDUCE_SUM, CV_32S);
            QCOMPARE(cv::countNonZero(bright != drawn), 0);
        }
        cv::setNumThreads(threads);
    }

    void diagnosticPictureMarksTheFindings()
    {
        const cv::Mat image = drawBands(40, 100, {20, 40, 200}, false);
        LaneSpans spans;
        const cv::Mat picture = LaneDetector().detectLaneSpans(image, 0.0, spans, true);
        QCOMPARE(picture.type(), CV_8UC3);
        QCOMPARE(picture.size(), image.size());
        // Histogram bars stand on the bottom edge; a red mark sits at each span end.
        QCOMPARE(picture.at<cv::Vec3b>(0, 30), cv::Vec3b(0, 0, 0));
        QCOMPARE(picture.at<cv::Vec3b>(0, 10), cv::Vec3b(255, 255, 255));
        QCOMPARE(picture.at<cv::Vec3b>(35, 40), cv::Vec3b(0, 0, 255));
    }
};

QTEST_MAIN(TestLaneDetector)
#include "tst_lanedetector.moc"
