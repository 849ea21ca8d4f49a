#pragma once
// Decoding a TIFF with OpenCV while listening to what libtiff reports about
// the file: OpenCV keeps the pixels it got from a strip libtiff could not
// decode, and drops libtiff's report of it.

#include "picturedecoding.h"

#include <QByteArray>

#include <functional>

// Runs decode, which reads a TIFF through OpenCV, as decodePicture does;
// damage holds the first report of damaged data libtiff made meanwhile.
// fileName is the name OpenCV opens the file by, empty for bytes in memory:
// some reports give it in place of the decoder's name.
DecodedPicture decodeTiff(const std::function<cv::Mat()>& decode, const QByteArray& fileName);
