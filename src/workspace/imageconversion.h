#pragma once
// Conversions between the framework's QImage and OpenCV matrices: every image
// operation and the analysis pass pictures through these.

#include <QImage>
#include <opencv2/core.hpp>

// An 8-bit three-channel BGR copy of the image. Images of any format other
// than RGB32 are converted to RGB32 first (alpha dropped); a null image gives
// an empty matrix.
cv::Mat qImageToMat(const QImage& image);

// An RGB32 image holding a copy of an 8-bit matrix of one (grey), three (BGR)
// or four (BGRA) channels. Any other matrix, or no memory for the image,
// gives a null image.
QImage matToQImage(const cv::Mat& mat);

// The 8-bit grey version of an image, without an intermediate BGR copy.
cv::Mat grayOfImage(const QImage& image);

// The mean of grayOfImage(image), computed a band of rows at a time so that
// no full-size grey copy is made; 0 for a null image.
double meanGrayOfImage(const QImage& image);
