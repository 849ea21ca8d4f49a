#include "picturedecoding.h"

#include "tiffdecoding.h"

#include <QFile>
#include <opencv2/imgcodecs.hpp>

DecodedPicture decodePictureFile(const QString& path, PictureFileHeader::Format format, int imreadFlags)
{
    switch (format) {
    case PictureFileHeader::Tiff: return decodeTiffFile(path, imreadFlags);
    default: break;
    }
    DecodedPicture decoded;
    // imread takes a path in the local 8-bit encoding; a name that cannot
    // be expressed there simply fails to read.
    decoded.pixels = cv::imread(QFile::encodeName(path).toStdString(), imreadFlags);
    return decoded;
}
