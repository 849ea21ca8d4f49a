#pragma once
// The intensity profile of one lane: its row sums as a filled chart, the
// lane's picture as a strip under it, and the limit lines of its bands, which
// the user drags to move a band's upper or lower limit in the picture. Without
// a lane it shows "No Data Display" or one button per lane.

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QVector>

#include <opencv2/core.hpp>

class GraphicsBandLineItem;
class QGraphicsItem;
class QGridLayout;

namespace QtCharts {
class QAreaSeries;
class QChart;
class QLineSeries;
}

namespace Ui {
class PeakDialog;
}

class PeakDialog : public QDialog
{
    Q_OBJECT

public:
    using LineLists = QList<QList<GraphicsBandLineItem*>>;

    explicit PeakDialog(QWidget* parent = nullptr);
    ~PeakDialog() override;

    // true: the one-lane profile view; false: "No Data Display".
    void setDetailMode(bool detail);
    void createLaneButtons(int count);
    void hideSelectPeak();
    void setCurrentLane(int index);
    // laneImage: the lane's 8-bit cut-out, row 0 at scene y laneTop; the three
    // lists (not owned, may be null) hold the band lines per lane.
    void showProfile(cv::Mat& laneImage, double laneTop, int laneIndex, LineLists* upperBandLinesList,
                     LineLists* bandLinesList, LineLists* downBandLinesList);
    // The dialog without its top strip of buttons, after pending paints.
    QImage grabPeakImage();

    // Row sums of an 8-bit lane cut-out: every pixel of a row, colour pixels by their grey value.
    static QVector<int> rowProfile(const cv::Mat& laneImage);

    const QVector<int>& profileValues() const { return profile; }
    // Which view is up: a lane's profile, the lane buttons, or neither.
    bool showsProfile() const;
    bool showsLaneButtons() const;
    int laneButtonCount() const { return laneCount; }

signals:
    void sig_peakClicked(int laneIndex);
    // A band limit line was dragged; the point carries the displacement.
    void itemMoved(QGraphicsItem* item, QPointF oldPosition);

public slots:
    void slot_buttonClicked();
    void slot_BandlineMove(int bandIndex, int upOrDown, int x);
    void slot_UpdateBandLine(int bandIndex, int upOrDown, int x);

private slots:
    void on_pushButton_back_clicked();
    void on_pushButton_pre_clicked();
    void on_pushButton_next_clicked();
    void on_pushButton_save_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPixmap renderWithoutTopStrip();
    // Overlay pixels of a profile row and of a profile value.
    double rowX(double row) const;
    double valueY(int row) const;
    void pushLinesToOverlay();

    Ui::PeakDialog* ui;
    QtCharts::QChart* profileChart;
    QtCharts::QLineSeries* profileLineSeries;
    QtCharts::QAreaSeries* profileAreaSeries;
    LineLists* upperBandLinesList = nullptr;
    LineLists* bandLinesList = nullptr;
    LineLists* downBandLinesList = nullptr;
    QGridLayout* laneButtonLayout = nullptr;
    double laneTop = 0;
    int profileLane = -1;
    int profileRows = 0;
    int profileCols = 0;
    int laneCount = 0;
    int currentLane = 0;
    double plotHeight = 400;
    double plotWidth = 880;
    QVector<int> profile;
    int profileMax = 0;
    QVector<QVector<double>> linePositions;
    QVector<QVector<double>> lineHeights;
    QVector<QVector<double>> upperLimits;
    QVector<QVector<double>> lowerLimits;
};
