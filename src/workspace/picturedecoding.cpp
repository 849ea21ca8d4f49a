#include "picturedecoding.h"

#include "tiffdecoding.h"

#include <QByteArray>
#include <opencv2/imgcodecs.hpp>

#include <climits>
#include <utility>

DecodedPicture decodePicture(PictureBytes bytes, PictureFileHeader::Format format, int imreadFlags)
{
    std::function<cv::Mat()> decode;
    QByteArray fileName;
    cv::Mat encoded;
    if (bytes.size() <= INT_MAX) {
        encoded = cv::Mat(1, int(bytes.size()), CV_8U, const_cast<uchar*>(std::as_const(bytes).data()));
        decode = [&] { return cv::imdecode(encoded, imreadFlags); };
    } else {
        // imdecode takes the bytes as a cv::Mat, whose rows hold at most
        // INT_MAX bytes: more are decoded by name from the sealed file in
        // memory they are kept in.
        const int file = bytes.sealedFile();
        if (file < 0)
            return DecodedPicture();
        fileName = "/proc/self/fd/" + QByteArray::number(file);
        decode = [&] { return cv::imread(fileName.toStdString(), imreadFlags); };
    }
    if (format == PictureFileHeader::Tiff)
        return decodeTiff(decode, fileName);
    DecodedPicture decoded;
    decoded.pixels = decode();
    return decoded;
}
