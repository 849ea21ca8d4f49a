/*
 * Shows the intensity profile of one lane as an area chart, with the lines of its bands on an
 * overlay above it. showProfile sums the rows of the lane picture, fills the chart and turns band
 * positions into overlay coordinates. The overlay's signals come back through two slots:
 * slot_BandlineMove updates the readout and the drawn lines, while slot_UpdateBandLine moves the
 * band's graphics item and emits itemMoved. Both rely on the scale and lists that showProfile
 * stored, so it must have run first. Choosing a lane merely emits sig_peakClicked; loading its
 * profile is left to the receiver.
 */
#include "peakdialog.h"
#include "ui_peakdialog.h"

#include "chartscreenshot.h"
#include "chartviewing.h"
#include "graphicsbandlineitem.h"

#include <QDebug>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

using namespace QtCharts;

namespace {

// Where the chart's plot area sits inside the chart view; the overlay's
// coordinates follow it. The room above the plot keeps the top y label: the
// chart hides a label that would stick out above the view.
constexpr int PlotLeft = 80;
constexpr int PlotTop = 10;
// The lower edge stays at 410 if PlotTop changes: the height is 410 - 10 = 400.
const QRectF PlotArea(PlotLeft, PlotTop, 880, 410 - PlotTop);

// The offscreen and minimal platforms have no OpenGL context to draw series with.
bool openGLSeriesAvailable()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The quarter turn is counter-clockwise, so the top row of the lane ends up at the left, where the
// chart has row 0. Pictures that are not 8 bits deep, or have another channel count than 1, 3 or
// 4, give a null image.
QImage stripImage(const cv::Mat& laneImage)
{
    if (laneImage.empty() || laneImage.depth() != CV_8U)
        return QImage();
    cv::Mat bgra;
    switch (laneImage.channels()) {
    case 1:
        cv::cvtColor(laneImage, bgra, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(laneImage, bgra, cv::COLOR_BGR2BGRA);
        break;
    case 4:
        bgra = laneImage;
        break;
    default:
        return QImage();
    }
    // Wraps the pixels of bgra without copying them, with step as the line length because rows may
    // be padded. The rotation below creates an image with its own memory, so the result may
    // outlive bgra.
    const QImage image(bgra.data, bgra.cols, bgra.rows, static_cast<int>(bgra.step), QImage::Format_RGB32);
    return image.transformed(QTransform().rotate(-90), Qt::SmoothTransformation);
}

} // namespace

PeakDialog::PeakDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::PeakDialog)
    , profileChart(new QChart)
    , profileLineSeries(new QLineSeries)
    , profileAreaSeries(new QAreaSeries(profileLineSeries))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Peak Map"));
    // The area series does not own the line it spans: the line goes with it.
    profileLineSeries->setParent(profileAreaSeries);

    profileAreaSeries->setBorderColor(Qt::red);
    profileAreaSeries->setBrush(QBrush(QColor(QStringLiteral("#76F5EC"))));
    profileAreaSeries->setUseOpenGL(openGLSeriesAvailable());
    // Fixed instead of left to the chart's layout, because rowX and valueY compute overlay
    // positions from the same edges.
    profileChart->setPlotArea(PlotArea);
    profileChart->layout()->setContentsMargins(0, 0, 0, 0);
    profileChart->setBackgroundRoundness(0);
    profileChart->setMargins(QMargins());
    profileChart->legend()->hide();
    profileChart->addSeries(profileAreaSeries);
    setViewChart(ui->chartView, profileChart);
    ui->chartView->setRenderHint(QPainter::Antialiasing);
    QFont rfFont = font();
    rfFont.setPixelSize(14);
    ui->label_Rf->setFont(rfFont);

    setDetailMode(false);
    connect(ui->label_Foreground, &LineLabel::sig_UpdateBandLine, this, &PeakDialog::slot_UpdateBandLine);
    connect(ui->label_Foreground, &LineLabel::sig_BandlineMove, this, &PeakDialog::slot_BandlineMove);
    // Owned by the frame. createLaneButtons takes its items from this layout, so it cannot be
    // called before this point.
    laneButtonLayout = new QGridLayout(ui->frame_SelectPeak);
}

PeakDialog::~PeakDialog()
{
    delete ui;
}

// Switches between the empty start view and the profile view. The lane buttons are hidden in both
// cases, so a caller that wants them must show their frame afterwards. Leaving the profile view
// also turns the overlay's line mode off; showProfile turns it on.
void PeakDialog::setDetailMode(bool detail)
{
    ui->frame_NoPeak->setVisible(!detail);
    // The list needs one element type, hence the casts from the different widget classes.
    for (QWidget* w : { static_cast<QWidget*>(ui->frame_HasPeak), static_cast<QWidget*>(ui->label_0),
                        static_cast<QWidget*>(ui->label_1), static_cast<QWidget*>(ui->label_Rf),
                        static_cast<QWidget*>(ui->frame_Bottom) })
        w->setVisible(detail);
    if (!detail)
        ui->label_Foreground->setBandLineMode(false);
    ui->frame_SelectPeak->hide();
    for (QWidget* w : { static_cast<QWidget*>(ui->pushButton_back), static_cast<QWidget*>(ui->pushButton_save),
                        static_cast<QWidget*>(ui->label_laneNumber), static_cast<QWidget*>(ui->label_2),
                        static_cast<QWidget*>(ui->pushButton_pre), static_cast<QWidget*>(ui->pushButton_next),
                        static_cast<QWidget*>(ui->label_RfText), static_cast<QWidget*>(ui->label_RfValue),
                        static_cast<QWidget*>(ui->label_Rf_5), static_cast<QWidget*>(ui->label_IntValue) })
        w->setVisible(detail);
}

void PeakDialog::createLaneButtons(int count)
{
    // Kept as the upper limit for the next button and for rebuilding the buttons on the way back.
    laneCount = count;
    if (count == 0) {
        ui->frame_SelectPeak->hide();
        ui->frame_NoPeak->show();
        return;
    }
    // isVisibleTo ignores whether the dialog itself is on screen, so this also works before it is
    // shown. While a profile is displayed, the buttons are rebuilt but stay hidden.
    if (!ui->frame_HasPeak->isVisibleTo(this)) {
        ui->frame_NoPeak->hide();
        ui->frame_SelectPeak->show();
    }
    // takeAt hands over the layout item, which is deleted here; the button is a separate object.
    // It is hidden at once because its own deletion waits for the event loop.
    while (QLayoutItem* item = laneButtonLayout->takeAt(0)) {
        if (QWidget* button = item->widget()) {
            button->hide();
            // Later: the clicked button itself may be on the stack that got here.
            button->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(tr("Lane ") + QString::number(i + 1), ui->frame_SelectPeak);
        // The 0-based lane, read back by slot_buttonClicked and, for the new text, by changeEvent.
        button->setProperty("laneIndex", i);
        button->setMinimumHeight(40);
        // Five to a row: button 7 goes to row 1, column 2.
        laneButtonLayout->addWidget(button, i / 5, i % 5);
        connect(button, &QPushButton::clicked, this, &PeakDialog::slot_buttonClicked);
    }
}

bool PeakDialog::showsProfile() const
{
    return ui->frame_HasPeak->isVisibleTo(this);
}

bool PeakDialog::showsLaneButtons() const
{
    return ui->frame_SelectPeak->isVisibleTo(this);
}

void PeakDialog::hideSelectPeak()
{
    ui->frame_SelectPeak->hide();
}

// Sets the starting point for the previous and next buttons and the 1-based label; it does not
// load a profile.
void PeakDialog::setCurrentLane(int index)
{
    currentLane = index;
    ui->label_laneNumber->setText(QString::number(index + 1));
}

// Returns one sum of grey values per picture row, or an empty vector for an empty picture. Callers
// take the empty vector as the sign that there is nothing to scale or index.
QVector<int> PeakDialog::rowProfile(const cv::Mat& laneImage)
{
    QVector<int> sums;
    if (laneImage.empty())
        return sums;
    cv::Mat grey;
    switch (laneImage.channels()) {
    case 3:
        cv::cvtColor(laneImage, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(laneImage, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        grey = laneImage;
        break;
    }
    // A 16-bit value of 25600 becomes 100; other depths keep their values, cut to 0..255. The
    // conversion allocates new memory, so a grey picture shared with the caller is not altered.
    if (grey.depth() != CV_8U)
        grey.convertTo(grey, CV_8U, grey.depth() == CV_16U ? 1.0 / 256.0 : 1.0);
    cv::Mat rowSums;
    // Summed as 32-bit integers, since a row of 100 white pixels already gives 25500, far beyond 8
    // bits.
    cv::reduce(grey, rowSums, 1, cv::REDUCE_SUM, CV_32S);
    sums.resize(rowSums.rows);
    std::copy(rowSums.ptr<int>(0), rowSums.ptr<int>(0) + rowSums.rows, sums.begin());
    return sums;
}

// With 440 rows on a plot 880 wide, row 110 lies at 110 * 880 / 440 + 80 = 300. profileRows must
// not be 0, which a non-empty profile guarantees.
double PeakDialog::rowX(double row) const
{
    return row * plotWidth / profileRows + PlotLeft;
}

// With a maximum of 950 and a plot 400 high, the value 500 gives 10 + 400 - 200 + 1 = 211. The 50
// matches the range of the vertical axis in showProfile, so both have to change together. Rows
// outside the profile take the nearest end; the profile must not be empty.
double PeakDialog::valueY(int row) const
{
    const int clamped = std::clamp(row, 0, profile.size() - 1);
    return PlotTop + plotHeight - profile.at(clamped) * plotHeight / (profileMax + 50) + 1;
}

void PeakDialog::pushLinesToOverlay()
{
    ui->label_Foreground->setBandLines(linePositions, lineHeights, upperLimits, lowerLimits);
    ui->label_Foreground->update();
}

// May invert laneImage in place, so the caller's picture changes. The three lists are kept as
// plain pointers for later drags and must stay valid until the next call replaces them. With a
// null upper list the chart is filled but the overlay is left as it was.
void PeakDialog::showProfile(cv::Mat& laneImage, double top, int laneIndex, LineLists* upper, LineLists* centre,
                             LineLists* lower)
{
    // A mean above 127 in the first channel means a light background. Inverting it makes dark
    // bands the high values, so they appear as peaks.
    if (!laneImage.empty() && cv::mean(laneImage)[0] > 127)
        cv::bitwise_not(laneImage, laneImage);
    laneTop = top;
    profileLane = laneIndex;
    upperBandLinesList = upper;
    bandLinesList = centre;
    downBandLinesList = lower;

    ui->label_Img->setScaledContents(true);
    ui->label_Img->setPixmap(QPixmap::fromImage(stripImage(laneImage)));

    profileRows = laneImage.rows;
    profileCols = laneImage.cols;
    profile = rowProfile(laneImage);
    profileMax = profile.isEmpty() ? 0 : *std::max_element(profile.begin(), profile.end());

    QVector<QPointF> points;
    points.reserve(profile.size());
    for (int i = 0; i < profile.size(); ++i)
        points.append(QPointF(i, profile.at(i)));
    profileLineSeries->replace(points);

    // createDefaultAxes below builds new axes for the new data. removeAxis passes ownership back,
    // so the old ones are deleted here.
    for (QAbstractAxis* axis : profileChart->axes()) {
        profileChart->removeAxis(axis);
        delete axis;
    }
    profileChart->createDefaultAxes();
    QFont axisFont = font();
    axisFont.setPixelSize(14);
    if (auto* x = qobject_cast<QValueAxis*>(profileChart->axes(Qt::Horizontal).value(0))) {
        // Running from 0 to the number of rows gives the chart the same horizontal scale as rowX.
        x->setRange(0, points.size());
        x->setTickCount(2);
        x->setLabelsVisible(false);
        x->setMinorGridLineVisible(false);
        x->setLinePenColor(Qt::black);
    }
    if (auto* y = qobject_cast<QValueAxis*>(profileChart->axes(Qt::Vertical).value(0))) {
        y->setRange(0, profileMax + 50);
        y->setLabelFormat(QStringLiteral("%d"));
        y->setTickCount(6);
        y->setGridLineVisible(false);
        y->setLinePenColor(Qt::black);
        y->setTitleText(tr("Intensity"));
        y->setTitleBrush(QBrush(Qt::black));
        y->setTitleFont(axisFont);
        y->setLabelsFont(axisFont);
        y->setLabelsBrush(QBrush(QColor(QStringLiteral("#333333"))));
    }

    if (!upper)
        return;
    LineLabel* overlay = ui->label_Foreground;
    overlay->setBandLineMode(true);
    // Taken from the overlay's present size: 960 by 460 gives 880 by 400, the size of PlotArea.
    // Other sizes would shift the lines against the curve.
    plotWidth = overlay->width() - PlotLeft;
    plotHeight = overlay->height() - 50 - PlotTop;
    linePositions.clear();
    lineHeights.clear();
    upperLimits.clear();
    lowerLimits.clear();
    // A lane without band lists, or an empty cut-out, has no lines to draw.
    if (!profile.isEmpty() && lower && laneIndex >= 0 && laneIndex < upper->size() && laneIndex < lower->size()) {
        const QList<GraphicsBandLineItem*>& ups = upper->at(laneIndex);
        const QList<GraphicsBandLineItem*>& lows = lower->at(laneIndex);
        for (int i = 0; i < ups.size() && i < lows.size(); ++i) {
            const GraphicsBandLineItem* u = ups.at(i);
            const GraphicsBandLineItem* l = lows.at(i);
            // Index 0 of a pair is the upper line and index 1 the lower one, the same numbers the
            // overlay sends as upOrDown. Subtracting laneTop turns a band position into a row of
            // the lane picture.
            linePositions.append({ rowX(u->bandY - laneTop), rowX(l->bandY - laneTop) });
            lineHeights.append({ valueY(static_cast<int>(u->bandY - laneTop)),
                                 valueY(static_cast<int>(l->bandY - laneTop)) });
            upperLimits.append({ rowX(u->upperLimit - laneTop), rowX(l->upperLimit - laneTop) });
            lowerLimits.append({ rowX(u->lowerLimit - laneTop), rowX(l->lowerLimit - laneTop) });
        }
    }
    pushLinesToOverlay();
}

void PeakDialog::slot_buttonClicked()
{
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        emit sig_peakClicked(button->property("laneIndex").toInt());
}

void PeakDialog::on_pushButton_pre_clicked()
{
    // currentLane is changed before the signal goes out, so a receiver that asks for it sees the
    // new lane. At the first lane nothing is sent.
    if (currentLane > 0)
        emit sig_peakClicked(--currentLane);
}

void PeakDialog::on_pushButton_next_clicked()
{
    if (currentLane < laneCount - 1)
        emit sig_peakClicked(++currentLane);
}

void PeakDialog::on_pushButton_back_clicked()
{
    qDebug() << "点击了回退";
    // Comes first because it hides the lane buttons and shows frame_NoPeak; the last two lines
    // then reverse both.
    setDetailMode(false);
    createLaneButtons(laneCount);
    ui->frame_SelectPeak->show();
    ui->frame_NoPeak->hide();
}

// Refreshes the display during a move and leaves the graphics item untouched. An upOrDown of -2
// clears the readout; values other than 0 and 1 update the readout without moving a line.
void PeakDialog::slot_BandlineMove(int bandIndex, int upOrDown, int x)
{
    if (profile.isEmpty())
        return;
    if (upOrDown == -2) {
        ui->label_RfValue->clear();
        ui->label_IntValue->clear();
        return;
    }
    // The share of the plot width to the left of x: 300 gives 220 / 880 = 0.25, which is row 110
    // of 440. x may lie outside the plot, so the row is clamped before it is used as an index.
    const double r = (x - PlotLeft) / plotWidth;
    ui->label_RfValue->setText(QString::number(r, 'f', 2));
    const int row = std::clamp(static_cast<int>(profileRows * r), 0, profile.size() - 1);
    ui->label_IntValue->setText(QString::number(profile.at(row)));

    if ((upOrDown == 0 || upOrDown == 1) && bandIndex >= 0 && bandIndex < linePositions.size()) {
        linePositions[bandIndex][upOrDown] = x;
        lineHeights[bandIndex][upOrDown] = valueY(static_cast<int>((x - PlotLeft) * profileRows / plotWidth));
    }
    pushLinesToOverlay();
}

void PeakDialog::slot_UpdateBandLine(int bandIndex, int upOrDown, int x)
{
    LineLists* lists = upOrDown == 0 ? upperBandLinesList : downBandLinesList;
    // The lists belong to the caller and may have changed since showProfile, so the stored lane
    // and the band are checked against their current sizes.
    if (!lists || profileLane < 0 || profileLane >= lists->size() || bandIndex < 0
        || bandIndex >= lists->at(profileLane).size())
        return;
    GraphicsBandLineItem* line = (*lists)[profileLane][bandIndex];
    // The inverse of rowX, with laneTop added to return to the coordinates of bandY: x = 300 on
    // 440 rows and a width of 880 is row 110, and with laneTop 50 the target is 160.
    const double target = (x - PlotLeft) * profileRows / plotWidth + laneTop;
    const double dy = target - line->bandY;
    // Moved first, as a drag in the picture is, so the move the frame records
    // is already made when its command is pushed.
    line->setPos(line->pos() + QPointF(0, dy));
    emit itemMoved(line, QPointF(0, dy));
}

QPixmap PeakDialog::renderWithoutTopStrip()
{
    // Leaves out the top 25 pixels; the height is reduced by the same amount so that the area ends
    // at the lower edge.
    return grab(QRect(0, 25, width(), height() - 25));
}

QImage PeakDialog::grabPeakImage()
{
    // Paint what is pending, but take no clicks or keys while a report waits for this picture.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return renderWithoutTopStrip().toImage();
}

void PeakDialog::on_pushButton_save_clicked()
{
    saveChartScreenshot(this, renderWithoutTopStrip(), tr("Save Screenshot"));
}

void PeakDialog::changeEvent(QEvent* event)
{
    event->accept();
    if (event->type() != QEvent::LanguageChange)
        return;
    ui->retranslateUi(this);
    setWindowTitle(tr("Peak Map"));
    // There is no axis before the first showProfile; value(0) is then null and the cast yields
    // null.
    if (auto* y = qobject_cast<QValueAxis*>(profileChart->axes(Qt::Vertical).value(0)))
        y->setTitleText(tr("Intensity"));
    for (QPushButton* button : ui->frame_SelectPeak->findChildren<QPushButton*>()) {
        // Without this test a button lacking the property would read as 0 and be renamed to lane
        // 1.
        if (button->property("laneIndex").isValid())
            button->setText(tr("Lane ") + QString::number(button->property("laneIndex").toInt() + 1));
    }
}
