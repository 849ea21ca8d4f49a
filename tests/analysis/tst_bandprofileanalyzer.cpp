#include "bandprofileanalyzer.h"

#include <QtTest>

// The band finder on lanes whose row sums are drawn profiles.
class TestBandProfileAnalyzer : public QObject
{
    Q_OBJECT

    // A lane image whose row i sums to profile[i]: full bytes, then the remainder.
    static cv::Mat laneWithProfile(const QVector<int>& profile)
    {
        const int peak = profile.isEmpty() ? 0 : *std::max_element(profile.begin(), profile.end());
        const int cols = std::max(1, (peak + 254) / 255);
        cv::Mat lane = cv::Mat::zeros(profile.size(), cols, CV_8UC1);
        for (int i = 0; i < profile.size(); ++i) {
            uchar* row = lane.ptr<uchar>(i);
            int left = profile[i];
            for (int j = 0; j < cols && left > 0; ++j) {
                row[j] = uchar(std::min(left, 255));
                left -= row[j];
            }
        }
        return lane;
    }

    // A symmetric hill: step per row for half rows up to the peak and down again.
    static void addTent(QVector<int>& p, int centre, int step, int half = 10)
    {
        for (int k = 0; k < half; ++k) {
            p[centre - k] += step * (half - k);
            if (k > 0)
                p[centre + k] += step * (half - k);
        }
    }

    static void setRows(QVector<int>& p, int from, int to, int value)
    {
        for (int i = from; i <= to; ++i)
            p[i] = value;
    }

    // Rise from 0 in steps of 120 over rows c - 10 .. c, then `top` as given.
    static QVector<int> plateau(int n, int c, const QVector<int>& top)
    {
        QVector<int> p(n, 0);
        for (int k = 0; k <= 10; ++k)
            p[c - 10 + k] = 120 * k;
        for (int k = 0; k < top.size(); ++k)
            p[c + k] = top[k];
        const int last = c + top.size() - 1;
        for (int k = 1; k <= 10; ++k)
            p[last + k] = std::max(0, top.last() - 120 * k);
        return p;
    }

private slots:
    void findBands_data()
    {
        QTest::addColumn<QVector<int>>("profile");
        QTest::addColumn<int>("sensitivity");
        QTest::addColumn<QVector<int>>("expected"); // upper, centre, lower per band

        QVector<int> p(120, 0);
        addTent(p, 40, 120);
        addTent(p, 80, 120);
        QTest::newRow("two clear bands") << p << 0 << QVector<int>{30, 40, 47, 70, 80, 87};

        QTest::newRow("plateau peaks on its first row")
            << plateau(60, 20, {1200, 1200, 1200, 1200, 1200}) << 0 << QVector<int>{10, 20, 31};
        QTest::newRow("steps of 1 are flat") << plateau(60, 20, {1200, 1201, 1202, 1203, 1204}) << 0
                                             << QVector<int>{10, 20, 31};
        QTest::newRow("steps of 2 are not") << plateau(60, 20, {1200, 1202, 1204, 1206, 1208}) << 0
                                            << QVector<int>{10, 24, 31};

        // Two spikes on one block, 9 or 10 rows apart.
        for (int gap : {9, 10}) {
            QVector<int> block(120, 0);
            for (int k = 0; k <= 10; ++k) {
                block[30 + k] = 120 * k;
                block[65 + k] = 1200 - 120 * k;
            }
            setRows(block, 40, 65, 1200);
            block[50] += 400;
            block[50 + gap] += 400;
            QTest::newRow(gap == 9 ? "close peaks: the upper goes" : "peaks 10 apart both stay")
                << block << 0 << (gap == 9 ? QVector<int>{30, 59, 72} : QVector<int>{30, 50, 72});
        }

        QVector<int> weak(80, 0);
        addTent(weak, 40, 60);
        QTest::newRow("weak band, low sensitivity") << weak << 0 << QVector<int>{};
        QTest::newRow("weak band, high sensitivity") << weak << 1 << QVector<int>{30, 40, 47};
        QTest::newRow("sensitivity 2 is high") << weak << 2 << QVector<int>{30, 40, 47};

        // A gentle then steep rise, a steep fall: high takes the boundaries nearer the peak.
        QVector<int> shoulder(100, 0);
        for (int k = 0; k <= 10; ++k)
            shoulder[20 + k] = 60 * k;
        for (int k = 1; k <= 10; ++k)
            shoulder[30 + k] = 600 + 120 * k;
        for (int k = 1; k <= 15; ++k)
            shoulder[40 + k] = 1800 - 120 * k;
        QTest::newRow("high sensitivity merges boundaries") << shoulder << 1 << QVector<int>{30, 40, 52};
        QTest::newRow("low sensitivity, same band") << shoulder << 0 << QVector<int>{30, 40, 52};

        // On a steep-walled block of 1024, a hill of 24 per row whose foot
        // dips to 1000 exactly 13 rows from its top: it stands 312 above the
        // rows 13 away and at most 288 above any other.
        QVector<int> onlyThirteen(100, 0);
        for (int k = 1; k <= 3; ++k) {
            onlyThirteen[16 + k] = 256 * k;
            onlyThirteen[84 - k] = 256 * k;
        }
        setRows(onlyThirteen, 20, 80, 1024);
        for (int k = -13; k <= 13; ++k)
            onlyThirteen[50 + k] = 1000 + 24 * (13 - std::abs(k));
        QTest::newRow("a peak seen only 13 rows away") << onlyThirteen << 0 << QVector<int>{16, 50, 82};

        // A rising edge needs a first step of more than 50: 51 starts the
        // band on its row, 50 one row later.
        for (int step : {50, 51}) {
            QVector<int> rise(70, 0);
            rise[11] = step;
            for (int k = 2; k <= 5; ++k)
                rise[10 + k] = step + 200 * (k - 1);
            setRows(rise, 16, 45, 1000);
            rise[30] = 1400;
            for (int k = 1; k <= 4; ++k)
                rise[45 + k] = 1000 - 250 * k;
            QTest::addRow("first step of %d", step) << rise << 0 << QVector<int>{step == 51 ? 10 : 11, 30, 47};
        }

        QVector<int> rows29(29, 0);
        addTent(rows29, 13, 120);
        QTest::newRow("29 rows: peak at row 13") << rows29 << 0 << QVector<int>{3, 13, 20};
        QTest::newRow("28 rows: nothing") << rows29.mid(0, 28) << 0 << QVector<int>{};

        QVector<int> fallFirst(60, 0);
        setRows(fallFirst, 0, 20, 1000);
        fallFirst[15] = 1400;
        for (int k = 0; k <= 8; ++k)
            fallFirst[21 + k] = 1000 - 120 * k;
        QTest::newRow("fall before any rise starts at row 5") << fallFirst << 0 << QVector<int>{5, 15, 26};

        QVector<int> riseAtEnd(70, 0);
        addTent(riseAtEnd, 30, 120);
        for (int k = 1; k < 20; ++k)
            riseAtEnd[50 + k] = std::min(1200, 120 * k);
        QTest::newRow("rise at the bottom opens no band") << riseAtEnd << 0 << QVector<int>{20, 30, 37};

        // Rising run 100, 101, 102, 130, 131; falling run 140, 150, 151, 152, 180, 181.
        QVector<int> runs(200, 0);
        setRows(runs, 101, 101, 400);
        setRows(runs, 102, 102, 800);
        setRows(runs, 103, 131, 1200);
        setRows(runs, 131, 131, 1600);
        setRows(runs, 132, 150, 2000);
        runs[140] = 2400;
        setRows(runs, 151, 151, 1600);
        setRows(runs, 152, 152, 1200);
        setRows(runs, 153, 180, 800);
        setRows(runs, 181, 181, 400);
        QTest::newRow("runs trimmed at their gaps") << runs << 0 << QVector<int>{130, 140, 152};

        // Falling run 200, 230, 231, 232: its only gap follows the first point.
        QVector<int> gapZero(260, 0);
        setRows(gapZero, 181, 181, 400);
        setRows(gapZero, 182, 182, 800);
        setRows(gapZero, 183, 230, 1200);
        gapZero[200] = 1600;
        setRows(gapZero, 231, 231, 800);
        setRows(gapZero, 232, 232, 400);
        QTest::newRow("gap after the first falling point keeps the run") << gapZero << 0 << QVector<int>{180, 200, 232};
    }

    void findBands()
    {
        QFETCH(QVector<int>, profile);
        QFETCH(int, sensitivity);
        QFETCH(QVector<int>, expected);

        QList<int> upper, centre, lower;
        BandProfileAnalyzer(sensitivity).findBands(laneWithProfile(profile), upper, centre, lower);
        QVector<int> found;
        for (int i = 0; i < centre.size(); ++i)
            found << upper[i] << centre[i] << lower[i];
        QCOMPARE(upper.size(), centre.size());
        QCOMPARE(lower.size(), centre.size());
        QCOMPARE(found, expected);
    }

    void peakTestIsStrict_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("bands");
        QTest::newRow("exactly 300 above") << 0 << 0;
        QTest::newRow("one more") << 1 << 1;
    }

    // A block with steep edges and a one-row spike exactly 300 above it (so
    // above the rows 3, 8 and 13 away), or one unit more.
    void peakTestIsStrict()
    {
        QFETCH(int, extra);
        QFETCH(int, bands);
        QVector<int> p(70, 0);
        setRows(p, 15, 45, 700);
        p[30] += 300 + extra;
        QList<int> upper, centre, lower;
        BandProfileAnalyzer(0).findBands(laneWithProfile(p), upper, centre, lower);
        QCOMPARE(centre.size(), bands);
    }
};

QTEST_MAIN(TestBandProfileAnalyzer)
#include "tst_bandprofileanalyzer.moc"
