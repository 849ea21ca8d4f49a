/*
 * Tells which kind of picture a file's bytes hold from the signature at their start, and hands
 * PNG, JPEG, TIFF and BMP on to their own readers. Other kinds known by signature come back named
 * but unread, and anything else stays Unknown. Separately, SpanJoiner gathers byte ranges to be
 * read from a file, merging neighbours as they are added and sorting at the end only if some came
 * out of order.
 */
#include "picturefileheader.h"

#include "picturefilebytes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace picturefile;

namespace {

// The size is passed in because some signatures contain zero bytes, where strlen would stop early.
// The length test runs first, so memcmp stays within the data: "DICM" at 128 needs 132 bytes.
bool startsWith(const uchar* data, quint64 length, const char* signature, quint64 size, quint64 at = 0)
{
    return length >= at + size && std::memcmp(data + at, signature, size) == 0;
}

// The kinds of picture besides TIFF, PNG, JPEG and BMP that OpenCV's reader
// takes, by the signatures it knows them by; empty for any other file. The
// program reads none of them: their decoders' damage and sizes go unchecked,
// and one (Sun raster) gives other pixels than the file's.
const char* otherKind(const uchar* data, quint64 length)
{
    if (startsWith(data, length, "\x59\xA6\x6A\x95", 4))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "Sun raster picture");
    if (length >= 3 && data[0] == 'P' && std::isspace(data[2])) {
        switch (data[1]) {
        case '1': case '4': return QT_TRANSLATE_NOOP("PictureFileHeader", "PBM picture");
        case '2': case '5': return QT_TRANSLATE_NOOP("PictureFileHeader", "PGM picture");
        case '3': case '6': return QT_TRANSLATE_NOOP("PictureFileHeader", "PPM picture");
        case '7': return QT_TRANSLATE_NOOP("PictureFileHeader", "PAM picture");
        case 'f': case 'F': return QT_TRANSLATE_NOOP("PictureFileHeader", "PFM picture");
        default: break;
        }
    }
    // RIFF is a container shared with other kinds of file, so the form type at byte 8 must match
    // too.
    if (startsWith(data, length, "RIFF", 4) && startsWith(data, length, "WEBP", 4, 8))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "WebP picture");
    if (startsWith(data, length, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12) || startsWith(data, length, "\xFF\x4F\xFF\x51", 4))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "JPEG 2000 picture");
    if (startsWith(data, length, "#?RADIANCE", 10) || startsWith(data, length, "#?RGBE", 6))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "Radiance HDR picture");
    if (startsWith(data, length, "\x76\x2F\x31\x01", 4))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "OpenEXR picture");
    if (startsWith(data, length, "DICM", 4, 128))
        return QT_TRANSLATE_NOOP("PictureFileHeader", "DICOM picture");
    return nullptr;
}

} // namespace

PictureFileHeader PictureFileHeader::fromData(const uchar* data, qint64 length)
{
    // A negative length must stop here, as the cast below would turn it into a huge one.
    if (!data || length <= 0)
        return PictureFileHeader();
    const quint64 n = quint64(length);
    static const uchar pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (n >= 8 && std::memcmp(data, pngSignature, 8) == 0)
        return readPng(Bytes(data, n));
    if (n >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return readJpeg(Bytes(data, n));
    if (n >= 8 && ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0)
                   || (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43))))
        return readTiff(data, n);
    if (n >= 18 && data[0] == 'B' && data[1] == 'M')
        return readBmp(Bytes(data, n, false));
    PictureFileHeader header;
    // otherKind only marks its names for translation; they are looked up here, under the same
    // context.
    if (const char* kind = otherKind(data, n)) {
        header.format = Other;
        header.unsupportedKind = QCoreApplication::translate("PictureFileHeader", kind);
    }
    return header;
}

namespace picturefile {

void SpanJoiner::add(const FileSpan& span)
{
    // Clipped so that at + count cannot wrap around in the sums below.
    const quint64 count = qMin(span.count, ~quint64(0) - span.at);
    if (count == 0)
        return;
    if (!m_spans.empty()) {
        FileSpan& last = m_spans.back();
        const quint64 end = last.at + last.count;
        // The gap is subtracted only once span.at is past end, so it cannot underflow. After {0,
        // 100}, a span {8000, 10} leaves a gap of 7900, within 8192, and the two become {0, 8010}.
        if (span.at >= last.at && (span.at <= end || span.at - end <= qMax(SMALL_GAP, count))) {
            last.count = qMax(end, span.at + count) - last.at;
            return;
        }
        m_inOrder = m_inOrder && span.at >= last.at;
    }
    m_spans.push_back({ span.at, count });
}

std::vector<FileSpan> SpanJoiner::spans() &&
{
    if (m_inOrder)
        return std::move(m_spans);
    // Once sorted, spans that were added far apart in time may be neighbours, so they go through
    // add again to be joined.
    std::sort(m_spans.begin(), m_spans.end(), [](const FileSpan& a, const FileSpan& b) { return a.at < b.at; });
    SpanJoiner ordered;
    for (const FileSpan& span : m_spans)
        ordered.add(span);
    return std::move(ordered.m_spans);
}

} // namespace picturefile
