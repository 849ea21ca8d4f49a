#pragma once
// The intensity dialog behind the Param button: the grey-value histogram of
// the picture with the two ends of the intensity window, and the brightness
// and contrast sliders. It never touches the picture: every change is
// announced, and the image frame redraws the picture from its grey copy.

#include <QDialog>
#include <opencv2/core.hpp>

#include <array>

namespace QtCharts {
class QChart;
class QLineSeries;
} // namespace QtCharts

namespace Ui {
class ParamDialog;
}

class ParamDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ParamDialog(QWidget* parent = nullptr);
    ~ParamDialog() override;

    // Shows the histogram of an 8-bit grey image and sets and announces the
    // automatic window: the lowest and highest grey level counted more than 10 times.
    void setImage(cv::Mat image);

    int autoMin = 255;
    int autoMax = 0;
    QtCharts::QChart* chart = nullptr;            // owned by the chart view
    QtCharts::QLineSeries* lineSeries = nullptr;  // the histogram's outline; null until setImage
    double contrast = 1.0;
    double brightness = 0.0;

signals:
    void sig_UpdateHistoedImage(int minInten, int maxInten);
    void sig_UpdateBCImage(double a, double b);

public slots:
    void on_horizontalSlider_Left_valueChanged(int value);
    void on_horizontalSlider_Right_valueChanged(int value);

private slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();
    void on_pushButton_Auto_clicked();
    void on_pushButton_HistoOrigin_clicked();
    void on_horizontalSlider_Brightness_sliderMoved(int position);
    void on_horizontalSlider_Contrast_sliderMoved(int position);

protected:
    void changeEvent(QEvent* event) override;

private:
    static std::array<int, 256> computeHistogram(const cv::Mat& image);
    void drawHistogram(const std::array<int, 256>& counts);
    void announceWindow(int one, int other);
    // Marks the window lo..hi over the histogram.
    void updateHistoLine(int lo, int hi);
    // Sets the window sliders to lo and hi (announcing the window through the
    // Right slider, which first passes through 1) and the brightness and
    // contrast sliders back to neutral without announcing them.
    void resetSliders(int lo, int hi);

    Ui::ParamDialog* ui;
};
