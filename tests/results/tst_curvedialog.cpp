/*
 * Drives CurveDialog through its public calls and reads the result back from its child widgets,
 * found by object name. The chart tests pass ready-made fit coefficients, so they check drawing,
 * axis ranges and formatting, not the fitting itself. In both charts series 0 is the curve and
 * series 1 the measured points, an order the helpers and casts rely on. Further tests switch the
 * language on a drawn dialog, hover a point, grab a tab and save a screenshot, with a
 * ScriptedPrompter supplying the file name and recording what was asked.
 */
#include "curvedialog.h"
#include "panelwidgets.h"
#include "patience.h"
#include "scriptedprompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>

using namespace QtCharts;
using Doubles = QList<double>;

namespace {

QChart* chartOf(CurveDialog& dialog, const char* view)
{
    // The view owns the chart, so the pointer is good only while the dialog lives.
    return namedChild<QChartView>(&dialog, view)->chart();
}

QList<QPointF> pointsOf(QChart* chart, int series)
{
    // Line and scatter series both derive from QXYSeries, so one static cast serves either. The
    // index must exist, which is why molecularWeightCurve checks the series count first.
    return static_cast<QXYSeries*>(chart->series().at(series))->points();
}

QValueAxis* axis(QChart* chart, Qt::Orientation orientation)
{
    // Gives null when the chart has no axis in that direction, or when its first one is not a
    // value axis.
    return qobject_cast<QValueAxis*>(chart->axes(orientation).value(0));
}

QString text(CurveDialog& dialog, const char* edit)
{
    return namedChild<QLineEdit>(&dialog, edit)->text();
}

QColor textColor(CurveDialog& dialog, const char* edit)
{
    // Reads the Disabled colour group, which a widget uses while it is disabled; a colour set for
    // the active group alone would not show up here.
    return namedChild<QLineEdit>(&dialog, edit)->palette().color(QPalette::Disabled, QPalette::Text);
}

QLabel* tipLabel(CurveDialog& dialog, int index)
{
    // The tips are picked out by the darkCyan in their style sheet. Changing that colour in the
    // dialog, or giving it to another label, changes what an index means here.
    QList<QLabel*> tips;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->styleSheet().contains("darkCyan"))
            tips << label;
    }
    // An index past the last match gives null instead of asserting, so the caller can check it.
    return tips.value(index);
}

} // namespace

// The two standard-curve charts: series, axes, formula texts, tips, pictures.
class TestCurveDialog : public QObject
{
    Q_OBJECT
private slots:
    void molecularWeightCurve_data()
    {
        QTest::addColumn<Doubles>("logs");
        QTest::addColumn<Doubles>("rfs");
        QTest::addColumn<Doubles>("slopes");
        QTest::addColumn<Doubles>("intercepts");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("curveType");
        // Expected points of series 0: the two ends of a fitted line, or each standard point for
        // the piecewise curve.
        QTest::addColumn<QList<QPointF>>("line");
        // Holds the axis minimum and maximum as x and y, not a point on the chart.
        QTest::addColumn<QPointF>("yRange");
        QTest::addColumn<int>("yTicks");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("r2");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("unitText");

        const QString tooFew = "too few data points.";
        // With one point and no coefficients the line still has two points, both at the Rf of 0.45
        // and at height 0. The formula and R2 fields carry the message instead of numbers.
        QTest::newRow("single point collapses the line")
            << Doubles { 2.0 } << Doubles { 0.45 } << Doubles {} << Doubles {} << 0 << 0
            << QList<QPointF> { { 0.45, 0 }, { 0.45, 0 } } << QPointF(0, 3) << 4 << tooFew << tooFew
            << "Log-linear fit" << "KDa";
        // The line ends come from the coefficients, not from the standard: at Rf 0.2 it is -1.8234
        // * 0.2 + 2.5 = 2.13532, while the measured log is 2.9. The axis ends at 3, the next whole
        // number up.
        QTest::newRow("largest log 2.9")
            << Doubles { 2.9, 2.0 } << Doubles { 0.2, 0.8 } << Doubles { -1.8234 } << Doubles { 2.5 } << 0 << 0
            << QList<QPointF> { { 0.2, -1.8234 * 0.2 + 2.5 }, { 0.8, -1.8234 * 0.8 + 2.5 } } << QPointF(0, 3) << 4
            << "y = -1.8234 * x + 2.5000" << "0.9876" << "Log-linear fit" << "KDa";
        // A largest log that is already whole still gets room above it: 3.0 moves the axis end to
        // 4, with five ticks for 0 to 4. A negative intercept keeps its sign after the plus.
        QTest::newRow("largest log 3.0")
            << Doubles { 3.0, 2.0 } << Doubles { 0.2, 0.8 } << Doubles { 1.5 } << Doubles { -0.25 } << 1 << 0
            << QList<QPointF> { { 0.2, 0.05 }, { 0.8, 0.95 } } << QPointF(0, 4) << 5
            << "y = 1.5000 * x + -0.2500" << "0.9876" << "Log-linear fit" << "bp";
        // The smallest log, -0.3, pulls the axis start down to -1 and the largest, 1.0, puts its
        // end at 2, so four ticks mark -1, 0, 1 and 2. A start fixed at 0 would cut off the last
        // point.
        QTest::newRow("kb ladder below 1 stays on the chart")
            << Doubles { 1.0, 0.5, -0.3 } << Doubles { 0.1, 0.5, 0.9 } << Doubles { -1.6 } << Doubles { 1.1 } << 2
            << 0 << QList<QPointF> { { 0.1, 0.94 }, { 0.9, -0.34 } } << QPointF(-1, 2) << 4
            << "y = -1.6000 * x + 1.1000" << "0.9876" << "Log-linear fit" << "kb";
        // The coefficients deliberately disagree with the points: slope 1 and intercept 1 would
        // give 1.1 at Rf 0.1, but 3 is expected. So the curve must join the points themselves. R2
        // reads 1 whatever was passed in, and there is no single formula to show.
        QTest::newRow("piecewise through every point")
            << Doubles { 3, 2.5, 2, 1.5, 1 } << Doubles { 0.1, 0.3, 0.5, 0.7, 0.9 } << Doubles { 1, 2, 3, 4 }
            << Doubles { 1, 2, 3, 4 } << 3 << 1
            << QList<QPointF> { { 0.1, 3 }, { 0.3, 2.5 }, { 0.5, 2 }, { 0.7, 1.5 }, { 0.9, 1 } } << QPointF(0, 4)
            << 5 << "" << "1" << "Log piecewise linear" << "Mb";
        // Unit value 4 has no unit name of its own, so the fallback text appears in the axis
        // title, spelled exactly as here.
        QTest::newRow("no current standard")
            << Doubles { 2.0, 1.0 } << Doubles { 0.2, 0.8 } << Doubles { -1 } << Doubles { 2 } << 4 << 0
            << QList<QPointF> { { 0.2, 1.8 }, { 0.8, 1.2 } } << QPointF(0, 3) << 4 << "y = -1.0000 * x + 2.0000"
            << "0.9876" << "Log-linear fit" << "Unknow StandardUnitType";
    }

    void molecularWeightCurve()
    {
        QFETCH(Doubles, logs);
        QFETCH(Doubles, rfs);
        QFETCH(Doubles, slopes);
        QFETCH(Doubles, intercepts);
        QFETCH(int, unit);
        QFETCH(int, curveType);
        QFETCH(QList<QPointF>, line);
        QFETCH(QPointF, yRange);
        QFETCH(int, yTicks);
        QFETCH(QString, formula);
        QFETCH(QString, r2);
        QFETCH(QString, method);
        QFETCH(QString, unitText);

        CurveDialog dialog;
        // A stale drawing must be replaced whole.
        dialog.showMWCurve({ 4, 3, 2 }, { 0, 0.5, 1 }, { 1 }, { 1 }, { 1 }, KDa, LogPiecewiseLiner);
        // One R2 is passed per slope, so the single-point row passes an empty list. 0.98761 has
        // five decimals to show that the field rounds to four.
        dialog.showMWCurve(logs, rfs, slopes, intercepts, Doubles(QVector<double>(slopes.size(), 0.98761).toList()),
                           static_cast<StandardUnitType>(unit), static_cast<CurveType>(curveType));
        QChart* chart = chartOf(dialog, "mwChartView");

        // Series left over from the first drawing would make this four.
        QCOMPARE(chart->series().size(), 2);
        const QList<QPointF> drawn = pointsOf(chart, 0);
        // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
        // a shorter curve.
        QCOMPARE(drawn.size(), line.size());
        for (int i = 0; i < line.size(); ++i) {
            QCOMPARE(drawn.at(i).x(), line.at(i).x());
            // The heights are products and sums of doubles, so they are compared within a
            // tolerance.
            QVERIFY(qAbs(drawn.at(i).y() - line.at(i).y()) < 1e-9);
        }
        // The standard is plotted with Rf across and log up, in the order given, so each log must
        // stay with its own Rf.
        QList<QPointF> standard;
        for (int i = 0; i < logs.size(); ++i)
            standard << QPointF(rfs.at(i), logs.at(i));
        QCOMPARE(pointsOf(chart, 1), standard);
        QCOMPARE(static_cast<QLineSeries*>(chart->series().at(0))->color(), QColor(Qt::darkGreen));
        QCOMPARE(static_cast<QScatterSeries*>(chart->series().at(1))->markerSize(), 7.0);

        QValueAxis* x = axis(chart, Qt::Horizontal);
        QValueAxis* y = axis(chart, Qt::Vertical);
        QCOMPARE(QPointF(x->min(), x->max()), QPointF(0, 1));
        QCOMPARE(x->tickCount(), 11);
        QCOMPARE(x->titleText(), QString("Rf"));
        QCOMPARE(QPointF(y->min(), y->max()), yRange);
        QCOMPARE(y->tickCount(), yTicks);
        QCOMPARE(y->titleText(), "Mol. weight(Log10)[ " + unitText + " ]");

        QCOMPARE(text(dialog, "lineEdit_MWFormula"), formula);
        QCOMPARE(text(dialog, "lineEdit_MWR2"), r2);
        QCOMPARE(text(dialog, "lineEdit_MWRegressionMethod"), method);
        // Fewer than two points turn both result fields red, matching the message they then show.
        const QColor expected = rfs.size() < 2 ? QColor(Qt::red) : QColor("#333333");
        QCOMPARE(textColor(dialog, "lineEdit_MWFormula"), expected);
        QCOMPARE(textColor(dialog, "lineEdit_MWR2"), expected);
    }

    void quantityCurve_data()
    {
        QTest::addColumn<Doubles>("volumes");
        QTest::addColumn<Doubles>("logs");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QPointF>("lineX");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<QPointF>("yRange");
        QTest::addColumn<int>("yTicks");
        QTest::addColumn<QString>("yTitle");
        QTest::addColumn<QString>("formula");

        // The volumes are out of order on purpose. The points must keep the order given, while the
        // line runs from the smallest volume, 10, to the largest, 30. The x axis ends 100 beyond
        // the largest, at 130.
        QTest::newRow("points keep their pairs, the line spans the volumes")
            << Doubles { 30, 10, 20 } << Doubles { std::log10(3.0), 0.0, std::log10(2.0) } << "" << QPointF(10, 30)
            << 130.0 << QPointF(0, 1) << 2 << "Abs Quant(Log10)" << "y = 0.0250 * x + -0.2000";
        // Both logs are negative: -1.5 takes the axis start down to -2, and -0.5 puts its end at
        // 0, giving three ticks.
        QTest::newRow("quantities below 1 stay on the chart")
            << Doubles { 5, 40 } << Doubles { -1.5, -0.5 } << "ng" << QPointF(5, 40) << 140.0 << QPointF(-2, 0) << 3
            << "Abs Quant(Log10)[ ng ]" << "y = 0.0250 * x + -0.2000";
        // The axis end drops the fraction: 12.5 + 100 becomes 112. The line has two points at the
        // same volume, still placed by the coefficients.
        QTest::newRow("one rectangle is too few")
            << Doubles { 12.5 } << Doubles { 1.2 } << "ug" << QPointF(12.5, 12.5) << 112.0 << QPointF(0, 2) << 3
            << "Abs Quant(Log10)[ ug ]" << "too few data points.";
    }

    void quantityCurve()
    {
        QFETCH(Doubles, volumes);
        QFETCH(Doubles, logs);
        QFETCH(QString, unit);
        QFETCH(QPointF, lineX);
        QFETCH(double, xMax);
        QFETCH(QPointF, yRange);
        QFETCH(int, yTicks);
        QFETCH(QString, yTitle);
        QFETCH(QString, formula);

        CurveDialog dialog;
        // The logs go in before the volumes, the reverse of the column order above; both are lists
        // of doubles, so a swap would compile.
        dialog.showMCurve(logs, volumes, 0.025, -0.2, 0.5, unit);
        QChart* chart = chartOf(dialog, "mChartView");

        const QList<QPointF> line = pointsOf(chart, 0);
        QCOMPARE(line.size(), 2);
        QCOMPARE(QPointF(line.first().x(), line.last().x()), lineX);
        // For the first row this is 0.025 * 10 - 0.2 = 0.05.
        QVERIFY(qAbs(line.first().y() - (0.025 * lineX.x() - 0.2)) < 1e-12);
        QList<QPointF> standard;
        for (int i = 0; i < volumes.size(); ++i)
            standard << QPointF(volumes.at(i), logs.at(i));
        QCOMPARE(pointsOf(chart, 1), standard);

        QValueAxis* x = axis(chart, Qt::Horizontal);
        QValueAxis* y = axis(chart, Qt::Vertical);
        QCOMPARE(QPointF(x->min(), x->max()), QPointF(0, xMax));
        QCOMPARE(x->tickCount(), 4);
        QCOMPARE(x->titleText(), QString("Vol./1000"));
        QCOMPARE(QPointF(y->min(), y->max()), yRange);
        QCOMPARE(y->tickCount(), yTicks);
        QCOMPARE(y->titleText(), yTitle);
        QCOMPARE(text(dialog, "lineEdit_MFormula"), formula);
        // With one point the R2 field repeats the message from the formula field.
        QCOMPARE(text(dialog, "lineEdit_MR2"), volumes.size() < 2 ? formula : QString("0.5000"));
    }

    void languageChangeKeepsWhatIsShown()
    {
        CurveDialog dialog;
        dialog.showMWCurve({ 3, 2, 1 }, { 0.1, 0.5, 0.9 }, { 1, 2 }, { 1, 2 }, { 1, 1 }, KDa, LogPiecewiseLiner);
        dialog.showMCurve({ 1, 2 }, { 10, 20 }, 0.1, 0, 1, "ng");
        // No translator is installed, so the texts should come out unchanged. What is tested is
        // that the handler rebuilds them from the drawn curves, keeping the unit and numbers,
        // rather than resetting the fields.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);

        QCOMPARE(dialog.windowTitle(), QString("Molecular weight standard curve"));
        QCOMPARE(text(dialog, "lineEdit_MWRegressionMethod"), QString("Log piecewise linear"));
        // The piecewise curve has no formula, and the refresh must not put one in or mistake the
        // blank for too few points.
        QCOMPARE(text(dialog, "lineEdit_MWFormula"), QString());
        QCOMPARE(text(dialog, "lineEdit_MWR2"), QString("1"));
        QCOMPARE(text(dialog, "lineEdit_MFormula"), QString("y = 0.1000 * x + 0.0000"));
        QCOMPARE(axis(chartOf(dialog, "mChartView"), Qt::Horizontal)->titleText(), QString("Vol./1000"));
        QCOMPARE(axis(chartOf(dialog, "mChartView"), Qt::Vertical)->titleText(), QString("Abs Quant(Log10)[ ng ]"));
        QCOMPARE(axis(chartOf(dialog, "mwChartView"), Qt::Vertical)->titleText(), QString("Mol. weight(Log10)[ KDa ]"));
    }

    // The fit method reads in the language in force, in a dialog drawn
    // before the switch and in one drawn after it, for both fits.
    void followsChineseAtRunTime_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        // The enum travels as an int because the column is declared as int; the test casts it
        // back.
        QTest::newRow("log-linear") << int(LogLinerFit) << "Log-linear fit" << QString::fromUtf8("对数线性拟合");
        QTest::newRow("piecewise") << int(LogPiecewiseLiner) << "Log piecewise linear"
                                   << QString::fromUtf8("对数分段线性");
    }

    void followsChineseAtRunTime()
    {
        QFETCH(int, curveType);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const auto type = static_cast<CurveType>(curveType);
        CurveDialog dialog;
        // A single point makes the formula field show a translatable message, so that text can be
        // followed through the switch too.
        dialog.showMWCurve({ 2 }, { 0.5 }, {}, {}, {}, KDa, type);
        QCOMPARE(text(dialog, "lineEdit_MWRegressionMethod"), english);
        QTranslator translator;
        QVERIFY(translator.load(":/EN_CN.qm"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // QApplication posts the language change to the top-level windows, so the open dialog
        // hears of it only once events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.windowTitle(), QString("分子量标准曲线"));
        QCOMPARE(text(dialog, "lineEdit_MWFormula"), QString("数据点过少。"));
        QCOMPARE(text(dialog, "lineEdit_MWRegressionMethod"), chinese);
        // The quantity fit reads log-linear in both rows, even when the molecular weight curve is
        // piecewise and no quantity curve was drawn.
        QCOMPARE(text(dialog, "lineEdit_MRegressionMethod"), QString::fromUtf8("对数线性拟合"));
        QCOMPARE(axis(chartOf(dialog, "mwChartView"), Qt::Horizontal)->titleText(), QString("Rf"));
        QCOMPARE(namedChild<QTabWidget>(&dialog, "tabWidget_Curve")->tabText(1), QString("手动曲线"));
        // Created with the translator already in force, so its texts must be right without any
        // language change event.
        CurveDialog later;
        later.showMWCurve({ 2, 1 }, { 0.2, 0.5 }, { 1 }, { 1 }, { 1 }, KDa, type);
        QCOMPARE(text(later, "lineEdit_MWRegressionMethod"), chinese);
        // Both dialogs must return to English, including the one that has shown only Chinese so
        // far. Removing the translator also keeps it from affecting the tests that follow.
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.windowTitle(), QString("Molecular weight standard curve"));
        QCOMPARE(text(dialog, "lineEdit_MWRegressionMethod"), english);
        QCOMPARE(text(later, "lineEdit_MWRegressionMethod"), english);
    }

    void hoverTipShowsThePoint()
    {
        CurveDialog dialog;
        dialog.show();
        // A widget counts as visible only when its ancestors are shown, so without this the tip
        // could never pass the check below.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, patienceMs()));
        QLabel* tip = tipLabel(dialog, 0);
        QVERIFY(tip);
        // The slot is called directly, so no mouse position has to be worked out. 2.17609 must
        // appear rounded to four decimals, as 2.1761.
        dialog.slot_MWHovered(QPointF(0.45, 2.17609), true);
        QCOMPARE(tip->text(), QString("0.4500, 2.1761"));
        QVERIFY(tip->isVisible());
        QCOMPARE(dialog.cursor().shape(), Qt::CrossCursor);
        // Leaving the point must undo both effects, the tip and the cross cursor.
        dialog.slot_MWHovered(QPointF(0.45, 2.17609), false);
        QVERIFY(!tip->isVisible());
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    }

    void grabShowsTheAskedTab()
    {
        CurveDialog dialog;
        const QImage image = dialog.grabCurveImage(1);
        // The dialog was never shown, yet the grab has to come out at full size.
        QCOMPARE(image.size(), QSize(500, 466));
        QCOMPARE(namedChild<QTabWidget>(&dialog, "tabWidget_Curve")->currentIndex(), 1);
        // No tab has index 7, so the current one must stay as it was.
        dialog.grabCurveImage(7);
        QCOMPARE(namedChild<QTabWidget>(&dialog, "tabWidget_Curve")->currentIndex(), 1);
    }

    void screenshotIsSavedOrReported_data()
    {
        QTest::addColumn<QString>("name");
        // The file expected in the folder, which differs from the chosen name when a suffix is
        // added.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("title");

        QTest::newRow("png") << "shot.png" << "shot.png" << "Success";
        QTest::newRow("suffix added") << "shot" << "shot.png" << "Success";
        QTest::newRow("jpeg") << "shot.jpg" << "shot.jpg" << "Success";
        // The subfolder is never created, so writing fails with ENOENT, the reason the message has
        // to contain.
        QTest::newRow("folder missing") << "missing/shot.png" << "" << "Error";
        QTest::newRow("cancelled") << "" << "" << "";
    }

    void screenshotIsSavedOrReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QFETCH(QString, title);

        QTemporaryDir dir;
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // The answer has to be queued before the click, because the click runs the whole save
        // before it returns.
        prompter->files.enqueue(name.isEmpty() ? QString() : dir.filePath(name));
        CurveDialog dialog;
        QTest::mouseClick(namedChild<QPushButton>(&dialog, "pushButton_save"), Qt::LeftButton);

        QCOMPARE(prompter->asked.first().kind, QString("save"));
        QCOMPARE(prompter->asked.first().title, QString("Save Screenshot"));
        QCOMPARE(prompter->asked.first().text, QString("*.png;; *.jpg"));
        // A cancelled choice must end quietly, with the file question as the only prompt.
        if (title.isEmpty()) {
            QCOMPARE(prompter->asked.size(), 1);
            return;
        }
        QCOMPARE(prompter->asked.size(), 2);
        QCOMPARE(prompter->asked.last().title, title);
        if (!saved.isEmpty()) {
            // Reading the picture back shows that the file has the expected name, can be decoded
            // and has the size of the grab.
            QImage read(dir.filePath(saved));
            QCOMPARE(read.size(), QSize(500, 466));
            QCOMPARE(prompter->asked.last().text, QString("File saved successfully!"));
        } else {
            // With the system's reason.
            QCOMPARE(prompter->asked.last().text,
                     "Failed to save the file.\n" + QString::fromLocal8Bit(std::strerror(ENOENT)));
        }
    }
};

// Supplies a main with a QApplication, which the widgets here need.
QTEST_MAIN(TestCurveDialog)
#include "tst_curvedialog.moc"
