/*
 * Checks the two fitting functions on small tables whose results can be worked out by hand.
 * fitLine() puts one least-squares line through points given as parallel x and y lists;
 * fitMWCurve() turns such points into a list of segments, one for the log-linear fit or one per
 * neighbouring pair for the piecewise fit. Results are compared within 1e-9, and input that allows
 * no line must give zeros or empty lists.
 */
#include "mwcurvefit.h"

#include <QtTest>

#include <cmath>

// The molecular-weight fits on worked examples.
class TestMWCurveFit : public QObject
{
    Q_OBJECT

    static bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

private slots:
    void fitLine_data()
    {
        QTest::addColumn<QList<double>>("x");
        QTest::addColumn<QList<double>>("y");
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("intercept");
        QTest::addColumn<double>("r2");

        // Slope (1.2 - 2.0) / (0.6 - 0.2) = -2, intercept 2.0 + 2 * 0.2 = 2.4.
        QTest::newRow("two points: through both") << QList<double>{0.2, 0.6} << QList<double>{2.0, 1.2} << true
                                                  << -2.0 << 2.4 << 1.0;
        // The sums of products about the means, each times 3, are -0.76 for xy, 0.56 for xx and
        // 1.04 for yy. This gives the slope -0.76 / 0.56 = -19/14 and r2 = 0.76² / (0.56 * 1.04) =
        // 0.5776 / 0.5824.
        QTest::newRow("three points") << QList<double>{0.2, 0.4, 0.8} << QList<double>{2.0, 1.8, 1.2} << true
                                      << -19.0 / 14.0 << 2.3 << 0.5776 / 0.5824;
        QTest::newRow("x longer than y: only the first entries")
            << QList<double>{0.2, 0.6, 5.0} << QList<double>{2.0, 1.2} << true << -2.0 << 2.4 << 1.0;
        // Without spread in y, r2 would be 0 / 0; a flat line through all the points counts as
        // exact, so 1 is expected.
        QTest::newRow("equal y: flat and exact") << QList<double>{0.1, 0.5, 0.9} << QList<double>{1.5, 1.5, 1.5}
                                                 << true << 0.0 << 1.5 << 1.0;
        QTest::newRow("no point") << QList<double>{} << QList<double>{} << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("one point") << QList<double>{0.3} << QList<double>{1.7} << false << 0.0 << 0.0 << 0.0;
        // Equal x have no spread to divide by, so no slope exists, however many points there are.
        QTest::newRow("equal x") << QList<double>{0.3, 0.3, 0.3} << QList<double>{1.0, 2.0, 3.0} << false << 0.0
                                 << 0.0 << 0.0;
    }

    void fitLine()
    {
        QFETCH(QList<double>, x);
        QFETCH(QList<double>, y);
        QFETCH(bool, hasLine);
        QFETCH(double, slope);
        QFETCH(double, intercept);
        QFETCH(double, r2);

        // Starting from -1 shows that the function itself writes the zeros expected when there is
        // no line.
        double s = -1, i = -1, r = -1;
        // The leading :: reaches the function under test, since the test slot of the same name
        // would hide it.
        QCOMPARE(::fitLine(y, x, &s, &i, &r), hasLine);
        QVERIFY2(near(s, slope) && near(i, intercept) && near(r, r2),
                 qPrintable(QString("%1 %2 %3").arg(s, 0, 'g', 12).arg(i, 0, 'g', 12).arg(r, 0, 'g', 12)));
    }

    void fitMWCurve_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<QList<double>>("x");
        QTest::addColumn<QList<double>>("y");
        // Empty lists stand for no curve at all. If one neighbouring pair cannot be fitted, the
        // segments of the other pairs are left out too.
        QTest::addColumn<QList<double>>("slopes");
        QTest::addColumn<QList<double>>("intercepts");
        QTest::addColumn<QList<double>>("r2s");

        const QList<double> x{0.2, 0.4, 0.8};
        const QList<double> y{2.0, 1.8, 1.2};
        // First pair: slope (1.8 - 2.0) / 0.2 = -1, intercept 2.0 + 0.2 = 2.2. Second pair: slope
        // (1.2 - 1.8) / 0.4 = -1.5, intercept 1.8 + 0.6 = 2.4. Each line meets both of its points,
        // so r2 is 1.
        QTest::newRow("piecewise: one segment per neighbour pair")
            << int(LogPiecewiseLiner) << x << y << QList<double>{-1.0, -1.5} << QList<double>{2.2, 2.4}
            << QList<double>{1.0, 1.0};
        QTest::newRow("log-linear: one least-squares segment")
            << int(LogLinerFit) << x << y << QList<double>{-19.0 / 14.0} << QList<double>{2.3}
            << QList<double>{0.5776 / 0.5824};
        QTest::newRow("log-linear, one point: no curve") << int(LogLinerFit) << QList<double>{0.5} << QList<double>{2.0}
                                                         << QList<double>{} << QList<double>{} << QList<double>{};
        QTest::newRow("piecewise, one point: no curve") << int(LogPiecewiseLiner) << QList<double>{0.5}
                                                        << QList<double>{2.0} << QList<double>{} << QList<double>{}
                                                        << QList<double>{};
        // Two standard bands on one row would divide by zero.
        QTest::newRow("piecewise, two points on one row: no curve")
            << int(LogPiecewiseLiner) << QList<double>{0.2, 0.4, 0.4, 0.8} << QList<double>{2.0, 1.8, 1.7, 1.2}
            << QList<double>{} << QList<double>{} << QList<double>{};
        QTest::newRow("unknown fit: no curve") << 7 << x << y << QList<double>{} << QList<double>{} << QList<double>{};
    }

    void fitMWCurve()
    {
        QFETCH(int, curveType);
        QFETCH(QList<double>, x);
        QFETCH(QList<double>, y);
        QFETCH(QList<double>, slopes);
        QFETCH(QList<double>, intercepts);
        QFETCH(QList<double>, r2s);

        // Stale segments from an earlier fit must not survive.
        QList<double> s{9}, i{9}, r{9};
        ::fitMWCurve(CurveType(curveType), y, x, &s, &i, &r);
        // The three sizes are checked first, because the loop uses one index for all the lists.
        QCOMPARE(s.size(), slopes.size());
        QCOMPARE(i.size(), intercepts.size());
        QCOMPARE(r.size(), r2s.size());
        for (int k = 0; k < slopes.size(); ++k)
            QVERIFY(near(s[k], slopes[k]) && near(i[k], intercepts[k]) && near(r[k], r2s[k]));
    }
};

QTEST_MAIN(TestMWCurveFit)
#include "tst_mwcurvefit.moc"
