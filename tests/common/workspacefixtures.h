#pragma once
// Small picture files for the workspace tests, written into a temporary folder.

#include <QString>
#include <opencv2/core.hpp>

class QTemporaryDir;

// Writes mat to dir/name (format by the suffix) and returns the full path.
QString writePicture(const QTemporaryDir& dir, const QString& name, const cv::Mat& mat);

// A dark picture with two bright bands: a gel as the detector expects it.
cv::Mat darkGelPicture(int width = 200, int height = 150);
