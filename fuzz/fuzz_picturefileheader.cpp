// Feeds arbitrary bytes to the picture header check: it must neither read
// outside them nor hang, and a size it reports is positive both ways. Of a
// TIFF, the parts that loading reads of its first picture lie within the
// bytes, and the check of those parts alone (the rest zero) refuses or
// accepts the picture as the check of all the bytes does; where it accepts
// it, the decoder makes of the parts alone the pixels it makes of all the
// bytes, and reports the same damage.
#include "picturefilebytes.h"
#include "picturefileheader.h"
#include "tiffdecoding.h"

#include <opencv2/imgcodecs.hpp>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What loading makes of a header: the first refusal, or what it accepts.
QString verdict(const PictureFileHeader& header)
{
    if (exceedsPictureLimit(header.size))
        return QString("too large %1 x %2").arg(header.size.width()).arg(header.size.height());
    if (header.damaged)
        return "damaged";
    if (!header.complete)
        return "incomplete";
    if (!header.dataDamage.isEmpty())
        return "data damaged: " + header.dataDamage;
    if (!header.unsupportedKind.isEmpty())
        return "kind: " + header.unsupportedKind;
    return QString("%1 x %2, %3 x %4 bits")
        .arg(header.size.width())
        .arg(header.size.height())
        .arg(header.channels)
        .arg(header.sampleBits);
}

// Pictures of more pixels than this are not decoded: a few bytes of a
// fuzzed file may declare a picture far larger than the fuzzer's memory.
constexpr qint64 MOST_DECODED_PIXELS = qint64(1) << 18;

DecodedPicture decoded(const uchar* data, size_t size)
{
    const cv::Mat bytes(1, int(size), CV_8U, const_cast<uchar*>(data));
    return decodeTiff(
        [&bytes] {
            try {
                return cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
            } catch (const cv::Exception&) {
                return cv::Mat();
            }
        },
        QByteArray());
}

bool samePictures(const DecodedPicture& a, const DecodedPicture& b)
{
    if (a.damage != b.damage || a.pixels.empty() != b.pixels.empty())
        return false;
    return a.pixels.empty()
        || (a.pixels.type() == b.pixels.type() && a.pixels.size == b.pixels.size
            && cv::norm(a.pixels, b.pixels, cv::NORM_INF) == 0);
}

void checkTiffParts(const uint8_t* data, size_t size, const PictureFileHeader& whole)
{
    std::vector<uchar> parts(size, 0);
    quint64 length = size;
    picturefile::readTiffParts(parts.data(), length, [&](const std::vector<picturefile::FileSpan>& spans) {
        for (const picturefile::FileSpan& span : spans) {
            if (span.at > size || span.count > size - span.at)
                std::abort();
            std::memcpy(parts.data() + span.at, data + span.at, span.count);
        }
        return quint64(size);
    });
    if (verdict(PictureFileHeader::fromData(parts.data(), qint64(size))) != verdict(whole))
        std::abort();
    const bool loads = !exceedsPictureLimit(whole.size) && !whole.damaged && whole.complete
        && whole.dataDamage.isEmpty() && whole.unsupportedKind.isEmpty() && size <= INT_MAX;
    if (loads && qint64(whole.size.width()) * whole.size.height() <= MOST_DECODED_PIXELS
        && !samePictures(decoded(parts.data(), size), decoded(data, size)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PictureFileHeader header = PictureFileHeader::fromData(data, qint64(size));
    if (header.size.isValid() && (header.size.width() <= 0 || header.size.height() <= 0))
        std::abort();
    if (header.format == PictureFileHeader::Unknown && (!header.complete || header.damaged))
        std::abort();
    if (header.format == PictureFileHeader::Tiff)
        checkTiffParts(data, size, header);
    return 0;
}
