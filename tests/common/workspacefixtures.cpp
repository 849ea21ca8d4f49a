/*
 * Writes matrices out as picture files and draws a synthetic gel whose band places follow from its
 * size.
 */
#include "workspacefixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

QString writePicture(const QTemporaryDir& dir, const QString& name, const cv::Mat& mat)
{
    const QString path = dir.filePath(name);
    // A failed write shows only as the null string returned here.
    if (!cv::imwrite(QFile::encodeName(path).toStdString(), mat))
        return QString();
    return path;
}

cv::Mat darkGelPicture(int width, int height)
{
    cv::Mat gel(height, width, CV_8UC1, cv::Scalar(20));
    // At 200 by 150 this band starts at x 40, y 50, the dimmer one at x 120, y 75.
    cv::rectangle(gel, cv::Rect(width / 5, height / 3, width / 5, 6), cv::Scalar(220), cv::FILLED);
    cv::rectangle(gel, cv::Rect(3 * width / 5, height / 2, width / 5, 6), cv::Scalar(180), cv::FILLED);
    return gel;
}
