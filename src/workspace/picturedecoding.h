#pragma once
// Decoding a checked picture file into pixels, and what the decoder said about
// the file while it did. Each format that needs more than OpenCV's own reading
// decodes in its own file behind this one entry point.

#include "picturefileheader.h"

#include <QString>
#include <opencv2/core.hpp>

struct DecodedPicture
{
    cv::Mat pixels;  // empty when the decoder could not read the file
    QString damage;  // what the decoder reported as damage while decoding; empty when nothing
};

// Decodes the file at path with OpenCV's imread flags. May throw OpenCV's
// exceptions and std::bad_alloc, as imread does.
DecodedPicture decodePictureFile(const QString& path, PictureFileHeader::Format format, int imreadFlags);
