/*
 * Draws both curves from the points and fit results passed in, and keeps copies so that a language
 * change can rebuild titles and texts without new data. Both show methods take the same path:
 * clear and refill the series, rebuild the axes from them, set ranges and titles, style the chart,
 * then fill the text fields. Styling walks the existing axes, so it has to follow the rebuild.
 * Charts and series are created once and refilled, never replaced, which keeps the hover
 * connections of the constructor valid.
 */
#include "curvedialog.h"
#include "ui_curvedialog.h"

#include "chartscreenshot.h"
#include "chartviewing.h"

#include <QCursor>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

const QColor TextColor(QStringLiteral("#333333"));

QValueAxis* axisOf(QChart* chart, Qt::Orientation orientation)
{
    // Null before the first curve is shown, when the chart has no axes yet, so callers have to
    // test the result.
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

void recreateAxes(QChart* chart)
{
    for (QAbstractAxis* axis : chart->axes()) {
        // removeAxis hands ownership back, so the axis has to be deleted here.
        chart->removeAxis(axis);
        delete axis;
    }
    chart->createDefaultAxes();
}

// A log10 axis with a tick on every integer from min(0, floor(lowest)) to top,
// so ladders in kb and quantities below 1 stay on the chart.
void setLogAxis(QValueAxis* axis, const QList<double>& values, int top)
{
    // floor, because a plain cast rounds -0.3 up to 0 and would cut that point off. A lowest value
    // of -0.3 and a top of 3 give the range -1 to 3 with 5 ticks.
    int bottom = 0;
    if (!values.isEmpty())
        bottom = std::min(0, static_cast<int>(std::floor(*std::min_element(values.begin(), values.end()))));
    axis->setRange(bottom, top);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickCount(top - bottom + 1);
}

QString formulaText(double slope, double intercept)
{
    return QStringLiteral("y = %1 * x + %2").arg(QString::number(slope, 'f', 4), QString::number(intercept, 'f', 4));
}

} // namespace

CurveDialog::CurveDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CurveDialog)
    , mwChart(new QChart)
    , mwLineSeries(new QLineSeries)
    , mwScatterSeries(new QScatterSeries)
    , mChart(new QChart)
    , mLineSeries(new QLineSeries)
    , mScatterSeries(new QScatterSeries)
{
    ui->setupUi(this);
    setViewChart(ui->mwChartView, mwChart);
    // The chart takes ownership of each series added to it.
    mwChart->addSeries(mwLineSeries);
    mwChart->addSeries(mwScatterSeries);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Standard curve"));
    mwTipLabel = makeTipLabel();
    connect(mwScatterSeries, &QScatterSeries::hovered, this, &CurveDialog::slot_MWHovered);

    setViewChart(ui->mChartView, mChart);
    mChart->addSeries(mLineSeries);
    mChart->addSeries(mScatterSeries);
    mTipLabel = makeTipLabel();
    connect(mScatterSeries, &QScatterSeries::hovered, this, &CurveDialog::slot_MHovered);
    ui->tabWidget_Curve->setCurrentIndex(0);
}

CurveDialog::~CurveDialog()
{
    delete ui;
}

QLabel* CurveDialog::makeTipLabel()
{
    auto* tip = new QLabel(this);
    // These flags hold no window type, so the label stays a child widget and showTip can move it
    // in dialog coordinates.
    tip->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tip->setAttribute(Qt::WA_TranslucentBackground);
    tip->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:darkCyan;}"));
    tip->resize(150, 30);
    tip->hide();
    return tip;
}

void CurveDialog::styleSeries(QLineSeries* line, QScatterSeries* standard)
{
    line->setColor(Qt::darkGreen);
    line->setName(tr("Regression"));
    standard->setMarkerSize(7);
    standard->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    standard->setBorderColor(Qt::blue);
    standard->setBrush(QBrush(Qt::blue));
    standard->setName(tr("Standard"));
}

void CurveDialog::styleChart(QChart* chart)
{
    QFont textFont = font();
    textFont.setPixelSize(14);
    const QBrush textBrush(TextColor);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setTitleFont(textFont);
        axis->setLabelsFont(textFont);
        axis->setTitleBrush(textBrush);
        axis->setLabelsBrush(textBrush);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(textFont);
    chart->legend()->setLabelBrush(textBrush);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
}

void CurveDialog::setEditColor(QLineEdit* formula, QLineEdit* r2, const QColor& color)
{
    QPalette palette = formula->palette();
    palette.setColor(QPalette::All, QPalette::Text, color);
    // The application's style sheet draws over a palette; a rule of the edit's own keeps the colour.
    const QString rule = QStringLiteral("QLineEdit{color:%1;}").arg(color.name());
    for (QLineEdit* edit : { formula, r2 }) {
        edit->setPalette(palette);
        edit->setStyleSheet(rule);
    }
}

QString CurveDialog::mwAxisTitle() const
{
    // unitType is -1 until the first showMWCurve, but the axis that takes this title does not
    // exist before then either.
    return tr("Mol. weight") + QStringLiteral("(Log10)") + QStringLiteral("[ ")
           + standardUnitTypeToText(static_cast<StandardUnitType>(unitType)) + QStringLiteral(" ]");
}

QString CurveDialog::mAxisTitle() const
{
    QString title = tr("Abs Quant") + QStringLiteral("(Log10)");
    if (!mUnit.isEmpty())
        title += QStringLiteral("[ ") + mUnit + QStringLiteral(" ]");
    return title;
}

void CurveDialog::showMWCurve(const QList<double>& logList, const QList<double>& rfList,
                              const QList<double>& slopeList, const QList<double>& interceptList,
                              const QList<double>& r2List, const StandardUnitType& standardUnitType,
                              CurveType curveType)
{
    mwLineSeries->clear();
    mwScatterSeries->clear();
    mwRfList = rfList;
    mwSlopeList = slopeList;
    mwInterceptList = interceptList;
    mwR2List = r2List;
    unitType = standardUnitType;

    QList<QPointF> points;
    for (int i = 0; i < logList.size() && i < rfList.size(); ++i)
        points.append(QPointF(rfList.at(i), logList.at(i)));
    mwScatterSeries->append(points);

    if (curveType == LogLinerFit) {
        // A fit that found no line leaves its lists empty; both numbers then fall back to 0.
        const double s = slopeList.value(0, 0.0);
        const double b = interceptList.value(0, 0.0);
        // Without any Rf there is nothing for the line to run between.
        if (!rfList.isEmpty()) {
            // Two points are enough for a straight line. It spans first to last Rf in list order,
            // so it covers all points when the list is sorted. With s = -2, b = 3 and Rf from 0.1
            // to 0.9 it runs from (0.1, 2.8) to (0.9, 1.2).
            const double x0 = rfList.first();
            const double xn = rfList.last();
            mwLineSeries->append(QList<QPointF> { QPointF(x0, s * x0 + b), QPointF(xn, s * xn + b) });
        }
    } else if (curveType == LogPiecewiseLiner) {
        // Each segment joins two neighbouring points, so the points themselves are the line and
        // the slopes are not needed for drawing.
        mwLineSeries->append(points);
    }
    styleSeries(mwLineSeries, mwScatterSeries);

    recreateAxes(mwChart);
    if (QValueAxis* x = axisOf(mwChart, Qt::Horizontal)) {
        x->setRange(0, 1);
        x->setLabelFormat(QStringLiteral("%.1f"));
        x->setTitleText(tr("Rf"));
        // 11 ticks over 0 to 1 are steps of 0.1, which the one-decimal label shows exactly.
        x->setTickCount(11);
    }
    if (QValueAxis* y = axisOf(mwChart, Qt::Vertical)) {
        // The cast drops the fraction and the added 1 leaves room above: a maximum of 2.4 or 2.0
        // gives a top of 3.
        const int m = logList.isEmpty() ? 0 : static_cast<int>(*std::max_element(logList.begin(), logList.end()));
        setLogAxis(y, logList, m + 1);
        y->setTitleText(mwAxisTitle());
    }
    styleChart(mwChart);
    ui->mwChartView->setRenderHint(QPainter::Antialiasing);

    // An unknown fit leaves the points without a line and keeps the previous fit name and texts.
    if (curveType != LogLinerFit && curveType != LogPiecewiseLiner)
        return;
    mwCurveType = curveType;
    fillMWTexts();
}

void CurveDialog::fillMWTexts()
{
    const bool piecewise = mwCurveType == LogPiecewiseLiner;
    ui->lineEdit_MWRegressionMethod->setText(piecewise ? tr("Log piecewise linear") : tr("Log-linear fit"));
    if (mwRfList.size() < 2) {
        ui->lineEdit_MWFormula->setText(tr("too few data points."));
        ui->lineEdit_MWR2->setText(tr("too few data points."));
        setEditColor(ui->lineEdit_MWFormula, ui->lineEdit_MWR2, Qt::red);
        return;
    }
    if (piecewise) {
        // There is one formula per segment and no single one to show; R² is 1 because each segment
        // passes through both its end points.
        ui->lineEdit_MWFormula->clear();
        ui->lineEdit_MWR2->setText(QStringLiteral("1"));
    } else {
        ui->lineEdit_MWFormula->setText(formulaText(mwSlopeList.value(0), mwInterceptList.value(0)));
        ui->lineEdit_MWR2->setText(QString::number(mwR2List.value(0), 'f', 4));
    }
    setEditColor(ui->lineEdit_MWFormula, ui->lineEdit_MWR2, TextColor);
}

void CurveDialog::setMWCurveHasData(bool hasData)
{
    // Exactly one of the two frames shows. showMWCurve does not switch them, so the caller has to
    // set this as well.
    ui->frame_NoMWCurve->setVisible(!hasData);
    ui->frame_HasMWCurve->setVisible(hasData);
}

void CurveDialog::showMCurve(const QList<double>& logList, const QList<double>& volumeList, double slope,
                             double intercept, double r2, QString unit)
{
    mLineSeries->clear();
    mScatterSeries->clear();
    mVolumeList = volumeList;
    mLogList = logList;
    mSlope = slope;
    mIntercept = intercept;
    mR2 = r2;
    mUnit = unit;
    // Each copy is sorted on its own, which breaks the pairs; they serve for the extremes and the
    // count only. The points below come from the parameters: volumes 30, 10 with logs 0.5, 1.2
    // still plot as (30, 0.5) and (10, 1.2).
    std::sort(mVolumeList.begin(), mVolumeList.end());
    std::sort(mLogList.begin(), mLogList.end());

    if (!mVolumeList.isEmpty()) {
        const double v0 = mVolumeList.first();
        const double vn = mVolumeList.last();
        mLineSeries->append(QList<QPointF> { QPointF(v0, slope * v0 + intercept), QPointF(vn, slope * vn + intercept) });
    }
    QList<QPointF> points;
    for (int i = 0; i < volumeList.size() && i < logList.size(); ++i)
        points.append(QPointF(volumeList.at(i), logList.at(i)));
    mScatterSeries->append(points);
    styleSeries(mLineSeries, mScatterSeries);

    recreateAxes(mChart);
    if (QValueAxis* x = axisOf(mChart, Qt::Horizontal)) {
        const double largest = mVolumeList.isEmpty() ? 0.0 : mVolumeList.last();
        // 100 is room to the right: a largest volume of 250.7 gives a range of 0 to 350, and no
        // volumes at all give 0 to 100.
        x->setRange(0, static_cast<int>(100 + largest));
        x->setLabelFormat(QStringLiteral("%.1f"));
        x->setTitleText(tr("Vol.") + QStringLiteral("/1000"));
        x->setTickCount(4);
    }
    if (QValueAxis* y = axisOf(mChart, Qt::Vertical)) {
        const double largest = mLogList.isEmpty() ? 0.0 : mLogList.last();
        // Here 1 is added before the cast, so a largest value of -0.5 gives a top of 0, not 1.
        setLogAxis(y, mLogList, static_cast<int>(1 + largest));
        y->setTitleText(mAxisTitle());
    }
    styleChart(mChart);
    ui->mChartView->setRenderHint(QPainter::Antialiasing);
    fillMTexts(TextColor);
}

void CurveDialog::fillMTexts(const QColor& textColor)
{
    if (mVolumeList.size() < 2) {
        ui->lineEdit_MFormula->setText(tr("too few data points."));
        ui->lineEdit_MR2->setText(tr("too few data points."));
        setEditColor(ui->lineEdit_MFormula, ui->lineEdit_MR2, Qt::red);
        return;
    }
    ui->lineEdit_MFormula->setText(formulaText(mSlope, mIntercept));
    ui->lineEdit_MR2->setText(QString::number(mR2, 'f', 4));
    setEditColor(ui->lineEdit_MFormula, ui->lineEdit_MR2, textColor);
}

void CurveDialog::setMCurveHasData(bool hasData)
{
    ui->frame_NoMCurve->setVisible(!hasData);
    ui->frame_HasMCurve->setVisible(hasData);
}

QImage CurveDialog::grabCurveImage(int tab)
{
    // Hidden tabs are not part of a grab, so the tab is switched first, and it stays switched
    // afterwards.
    if (tab == 0 || tab == 1)
        ui->tabWidget_Curve->setCurrentIndex(tab);
    return grab().toImage();
}

void CurveDialog::showTip(QLabel* tip, QPointF point, bool state)
{
    if (!tip)
        return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (state) {
        setCursor(Qt::CrossCursor);
        tip->setText(QStringLiteral("%1, %2").arg(QString::number(point.x(), 'f', 4), QString::number(point.y(), 'f', 4)));
        // The tip's bottom left corner sits at the cursor, which keeps it from covering the point.
        tip->move(p.x(), p.y() - tip->height());
        tip->show();
    } else {
        setCursor(Qt::ArrowCursor);
        tip->hide();
    }
}

void CurveDialog::slot_MWHovered(QPointF point, bool state)
{
    showTip(mwTipLabel, point, state);
}

void CurveDialog::slot_MHovered(QPointF point, bool state)
{
    showTip(mTipLabel, point, state);
}

void CurveDialog::on_pushButton_save_clicked()
{
    // Grabbed before the file dialog opens, so the picture shows the dialog as it was at the
    // click.
    const QPixmap shot = grab();
    saveChartScreenshot(this, shot, tr("Save Screenshot"));
}

void CurveDialog::changeEvent(QEvent* event)
{
    event->accept();
    if (event->type() != QEvent::LanguageChange)
        return;
    ui->retranslateUi(this);
    setWindowTitle(tr("Molecular weight standard curve"));

    // Names and titles set from code are out of reach of retranslateUi and are set again here.
    mwLineSeries->setName(tr("Regression"));
    mwScatterSeries->setName(tr("Standard"));
    if (QValueAxis* y = axisOf(mwChart, Qt::Vertical))
        y->setTitleText(mwAxisTitle());
    if (QValueAxis* x = axisOf(mwChart, Qt::Horizontal))
        x->setTitleText(tr("Rf"));
    // Works from the kept lists; if no curve was ever shown they are empty and the warning
    // appears.
    fillMWTexts();

    mLineSeries->setName(tr("Regression"));
    mScatterSeries->setName(tr("Standard"));
    if (QValueAxis* x = axisOf(mChart, Qt::Horizontal))
        x->setTitleText(tr("Vol.") + QStringLiteral("/1000"));
    if (QValueAxis* y = axisOf(mChart, Qt::Vertical))
        y->setTitleText(mAxisTitle());
    fillMTexts(Qt::black);
}
