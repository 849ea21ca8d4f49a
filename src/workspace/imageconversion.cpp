#include "imageconversion.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {
// A BGRA view of an RGB32 or ARGB32 image's own bytes; valid while the image lives.
cv::Mat bgraView(const QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   static_cast<size_t>(image.bytesPerLine()));
}

// RGB32 and ARGB32 share one byte layout; everything else is converted once.
QImage asRgb32Layout(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}
} // namespace

cv::Mat qImageToMat(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    const QImage rgb = asRgb32Layout(image);
    cv::Mat bgr;
    cv::cvtColor(bgraView(rgb), bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

QImage matToQImage(const cv::Mat& mat)
{
    if (mat.empty() || mat.depth() != CV_8U)
        return QImage();
    const int code = mat.channels() == 1 ? cv::COLOR_GRAY2BGRA : mat.channels() == 3 ? cv::COLOR_BGR2BGRA : -1;
    if (code < 0 && mat.channels() != 4)
        return QImage();
    // Convert straight into the image's own buffer: no second full-size copy.
    QImage image(mat.cols, mat.rows, QImage::Format_RGB32);
    if (image.isNull())
        return image; // no memory for it
    cv::Mat target(image.height(), image.width(), CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
    if (code < 0)
        mat.copyTo(target);
    else
        cv::cvtColor(mat, target, code);
    return image;
}

cv::Mat grayOfImage(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    const QImage rgb = asRgb32Layout(image);
    cv::Mat gray;
    cv::cvtColor(bgraView(rgb), gray, cv::COLOR_BGRA2GRAY);
    return gray;
}

double meanGrayOfImage(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QImage rgb = asRgb32Layout(image);
    const cv::Mat bgra = bgraView(rgb);
    const int bandRows = 256;
    cv::Mat gray;
    double sum = 0;
    for (int top = 0; top < bgra.rows; top += bandRows) {
        const int rows = std::min(bandRows, bgra.rows - top);
        cv::cvtColor(bgra.rowRange(top, top + rows), gray, cv::COLOR_BGRA2GRAY);
        sum += cv::sum(gray)[0];
    }
    return sum / (double(bgra.rows) * bgra.cols);
}
