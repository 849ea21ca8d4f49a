#include "loadedpicture.h"

#include <QDebug>
#include <QFile>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {
bool isAcceptedType(int type)
{
    return type == CV_8UC1 || type == CV_16UC1 || type == CV_8UC3 || type == CV_8UC4;
}

cv::Mat highBytes(const cv::Mat& mat16)
{
    cv::Mat out(mat16.size(), CV_8UC1);
    for (int y = 0; y < mat16.rows; ++y) {
        const ushort* src = mat16.ptr<ushort>(y);
        uchar* dst = out.ptr<uchar>(y);
        for (int x = 0; x < mat16.cols; ++x)
            dst[x] = static_cast<uchar>(src[x] >> 8);
    }
    return out;
}

cv::Mat grayOf(const cv::Mat& mat)
{
    if (mat.channels() == 1)
        return mat;
    cv::Mat gray;
    cv::cvtColor(mat, gray, mat.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
    return gray;
}
} // namespace

cv::Mat grayDisplayOf(const cv::Mat& loaded)
{
    if (loaded.type() == CV_16UC1)
        return highBytes(loaded);
    return grayOf(loaded);
}

double estimateBackground(const cv::Mat& display)
{
    const double globalMean = cv::mean(display)[0];
    cv::Mat bright;
    cv::threshold(display, bright, globalMean, 255, cv::THRESH_BINARY);
    cv::erode(bright, bright, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(-1, -1), 1,
              cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bright, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

    double sum = 0;
    int count = 0;
    for (const auto& contour : contours) {
        if (cv::contourArea(contour) > 10000) {
            sum += cv::mean(display(cv::boundingRect(contour)))[0];
            ++count;
        }
    }
    return sum != 0 ? sum / count : globalMean;
}

LoadedPicture LoadedPicture::fromFile(const QString& path)
{
    // imread takes a path in the local 8-bit encoding; a name that cannot be
    // expressed there simply fails to read.
    cv::Mat loaded = cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
    qDebug() << "imageName: " << path;
    return fromMat(std::move(loaded));
}

LoadedPicture LoadedPicture::fromMat(cv::Mat loaded)
{
    LoadedPicture picture;
    if (loaded.empty() || !loaded.data) {
        picture.status = ReadFailed;
        return picture;
    }
    if (!isAcceptedType(loaded.type())) {
        picture.status = UnsupportedType;
        return picture;
    }
    picture.status = Ok;
    picture.display = grayDisplayOf(loaded);
    qDebug() << "matDst.type():" << picture.display.type();

    picture.backgroundEstimate = estimateBackground(picture.display);
    qDebug() << "srcAvgIntensity:" << picture.backgroundEstimate;
    picture.inverted = picture.backgroundEstimate > LIGHT_BACKGROUND_LIMIT;
    if (picture.inverted) {
        qDebug() << "白底黑条带。";
        // The display of an 8-bit grey file shares its pixels: invert into a
        // new buffer there, in place otherwise.
        if (loaded.type() == CV_8UC1) {
            cv::Mat negative;
            cv::bitwise_not(loaded, negative);
            loaded = negative;
        } else {
            cv::bitwise_not(loaded, loaded);
        }
    } else {
        qDebug() << "黑底白条带。";
    }
    picture.work = grayOf(loaded);
    return picture;
}
