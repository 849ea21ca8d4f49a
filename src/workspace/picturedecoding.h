#pragma once
// Decoding a checked picture file's bytes into pixels, and what the decoder
// said about the file while it did. Each format that needs more than OpenCV's
// own reading decodes in its own file behind this one entry point.

#include "picturefileheader.h"
#include "picturereading.h"

#include <QString>
#include <opencv2/core.hpp>

struct DecodedPicture
{
    cv::Mat pixels;  // empty when the decoder could not read the file
    QString damage;  // what the decoder reported as damage while decoding; empty when nothing
};

// Decodes the bytes of a file, which it consumes, with OpenCV's imread flags
// into the pixels imread gives for the file. May throw OpenCV's exceptions
// and std::bad_alloc, as imread does.
DecodedPicture decodePicture(PictureBytes bytes, PictureFileHeader::Format format, int imreadFlags);
