/*
 * Turns slider positions into intensity, brightness and contrast signals. setImage() counts the
 * grey levels, derives the automatic window, draws the histogram and sets the sliders; a window
 * slider's change then runs through announceWindow(), which marks the window and emits it.
 * Brightness and contrast are kept as members, because a drag of one slider is announced together
 * with the last value of the other. The on_ slots are connected by name in setupUi(), so a slider
 * and its slot have to be renamed together.
 */
#include "paramdialog.h"
#include "ui_paramdialog.h"

#include "chartviewing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <algorithm>

using namespace QtCharts;

ParamDialog::ParamDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ParamDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Param"));

    chart = new QChart();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setContentsMargins(1, 0, 1, 0);
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    setViewChart(ui->chartView, chart);
    ui->chartView->setRenderHint(QPainter::Antialiasing);
}

ParamDialog::~ParamDialog()
{
    delete ui;
}

std::array<int, 256> ParamDialog::computeHistogram(const cv::Mat& image)
{
    std::array<int, 256> counts{};
    for (int r = 0; r < image.rows; ++r) {
        // Rows are fetched one by one because a cv::Mat may have gaps between them, as a cut-out
        // of a larger image has.
        const uchar* p = image.ptr<uchar>(r);
        for (int c = 0; c < image.cols; ++c)
            ++counts[p[c]];
    }
    return counts;
}

void ParamDialog::setImage(cv::Mat image)
{
    CV_Assert(image.empty() || image.type() == CV_8UC1);
    const std::array<int, 256> counts = computeHistogram(image);
    // Start values the wrong way round, so that the first level that passes replaces both. If none
    // does, 255 and 0 remain, and announceWindow() sorts them into 0 to 255.
    autoMin = 255;
    autoMax = 0;
    for (int v = 0; v < 256; ++v) {
        if (counts[size_t(v)] > 10) {
            autoMin = std::min(autoMin, v);
            autoMax = std::max(autoMax, v);
        }
    }
    drawHistogram(counts);
    // Marked and announced through the Right slider, unless the upper end is 1.
    resetSliders(autoMin, autoMax);
}

void ParamDialog::drawHistogram(const std::array<int, 256>& counts)
{
    // The area series draws the line series as its upper edge: both go together.
    chart->removeAllSeries();
    // removeAllSeries() has deleted the previous series, so lineSeries needs a new one at once.
    lineSeries = new QLineSeries();
    QVector<QPointF> points;
    points.reserve(256);
    for (int v = 0; v < 256; ++v)
        points.append(QPointF(v, counts[size_t(v)]));
    lineSeries->replace(points);
    lineSeries->setPen(QPen(Qt::black, 1));
    // Without a GL context (offscreen, some remote displays) an OpenGL series is not drawn at all.
    lineSeries->setUseOpenGL(QGuiApplication::platformName() != QLatin1String("offscreen"));
    auto* area = new QAreaSeries(lineSeries);
    area->setPen(QPen(Qt::black, 1));
    area->setBrush(Qt::black);
    chart->addSeries(lineSeries);
    chart->addSeries(area);
}

void ParamDialog::on_horizontalSlider_Left_valueChanged(int value)
{
    announceWindow(value, ui->horizontalSlider_Right->value());
}

void ParamDialog::on_horizontalSlider_Right_valueChanged(int value)
{
    announceWindow(value, ui->horizontalSlider_Left->value());
}

void ParamDialog::announceWindow(int one, int other)
{
    // Either slider may be the larger: the window is announced in ascending order.
    const int lo = std::min(one, other);
    const int hi = std::max(one, other);
    updateHistoLine(lo, hi);
    emit sig_UpdateHistoedImage(lo, hi);
}

void ParamDialog::updateHistoLine(int lo, int hi)
{
    const int width = ui->label_Line->width();
    // In a label 510 pixels wide, 51 gives 102; 255 gives 510 and is pulled back to 509, and 0 is
    // moved to 1.
    int xlo = int(lo / 255.0 * width);
    int xhi = int(hi / 255.0 * width);
    if (xlo <= 0)
        xlo = 1;
    if (xhi > width - 1)
        xhi = width - 1;
    ui->label_Line->setHistoLines(xlo, xhi);
    ui->label_Line->setHistoMode(true);
}

void ParamDialog::on_horizontalSlider_Brightness_sliderMoved(int position)
{
    brightness = position;
    emit sig_UpdateBCImage(contrast, position);
}

void ParamDialog::on_horizontalSlider_Contrast_sliderMoved(int position)
{
    // The slider counts in tenths: 15 means a contrast of 1.5.
    contrast = position / 10.0;
    emit sig_UpdateBCImage(position / 10.0, brightness);
}

void ParamDialog::resetSliders(int lo, int hi)
{
    {
        // Set silently and before the Right slider, whose announcement reads the Left value.
        const QSignalBlocker blocker(ui->horizontalSlider_Left);
        ui->horizontalSlider_Left->setValue(lo);
    }
    {
        // setValue() signals only a change, so the slider first passes silently through 1; hi is
        // then announced even if the slider already stood there.
        const QSignalBlocker blocker(ui->horizontalSlider_Right);
        ui->horizontalSlider_Right->setValue(1);
    }
    ui->horizontalSlider_Right->setValue(hi);
    {
        const QSignalBlocker blocker(ui->horizontalSlider_Contrast);
        ui->horizontalSlider_Contrast->setValue(10);
    }
    // Set by hand, because setValue() does not emit sliderMoved.
    contrast = 1.0;
    {
        const QSignalBlocker blocker(ui->horizontalSlider_Brightness);
        ui->horizontalSlider_Brightness->setValue(0);
    }
    brightness = 0.0;
}

void ParamDialog::on_pushButton_Auto_clicked()
{
    resetSliders(autoMin, autoMax);
}

void ParamDialog::on_pushButton_HistoOrigin_clicked()
{
    resetSliders(0, 255);
}

void ParamDialog::on_pushButton_OK_clicked()
{
    accept();
}

void ParamDialog::on_pushButton_Cancel_clicked()
{
    reject();
}

void ParamDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(tr("Param"));
    }
    QDialog::changeEvent(event);
}
