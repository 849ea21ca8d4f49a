/*
 * Builds picture files for tests as byte arrays, damaged or odd in one chosen way each, and writes
 * a set of them to a folder with the refusal expected for each. The bytes come from OpenCV or
 * libjpeg encoders, or are put together field by field; other functions then patch sizes, markers
 * or directory entries at computed offsets. JPEG helpers find their place by searching for marker
 * bytes, PNG helpers must redo a chunk's check sum after changing it, and several TIFF helpers
 * count on the layout and entry order of minimalTiff. libjpegWarnings decodes a JPEG in full and
 * also serves as the judge in the search for a bit flip with a wanted effect. makeBadPictures
 * comes last and ties the builders together: bytes, then a file, then a row in the returned list.
 */
#include "badpictures.h"

#include "tifftags.h"
#include "wholefiles.h"

#include <QDir>
#include <QFile>
#include <QVector>
#include <QtEndian>
#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// The CRC-32 that PNG uses, taken bit by bit with the low bit first, which is why the polynomial
// appears reversed. Starting from all ones and inverting at the end are part of the definition.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        // The subtraction gives a mask: a low bit of 1 becomes 0xFFFFFFFF and applies the
        // polynomial, a low bit of 0 becomes 0 and leaves a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header declares width x height, with a valid check sum,
// so that a decoder believes it until the pixel data runs out.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray png = encodedPicture(cv::Mat(4, 4, CV_8UC1, cv::Scalar(9)), ".png");
    // Signature (8), length (4), "IHDR", then width and height.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // The check sum covers the type and the 13 header bytes, 17 in all from offset 12, and is
    // stored right after them at 29. It has to be computed after both sizes are in place.
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// Length, type, data, check sum. The length counts the data alone, while the check sum covers type
// and data but not the length, hence the mid(4). The type must have four characters.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk.append(type, 4).append(data);
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(chunk.mid(4)), crc.data());
    return chunk + crc;
}

// Where the entropy-coded data of each scan of a JPEG begins.
QVector<int> scanDataStarts(const QByteArray& jpeg)
{
    QVector<int> starts;
    // A plain byte search does not stop inside entropy-coded data, because a 0xFF there is
    // followed by 0x00 or a restart marker, not by 0xDA.
    for (int sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2)); sos >= 0;
         sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2), sos + 2)) {
        // A segment's length counts its own two bytes but not the marker, so the data begins at
        // marker + 2 + length. With a length of 8 that is 10 bytes after the marker.
        const int length = (quint8(jpeg[sos + 2]) << 8) | quint8(jpeg[sos + 3]);
        starts.append(sos + 2 + length);
    }
    return starts;
}

// The marker that ends the entropy-coded data starting at pos (restart markers are part of it).
int endOfScanData(const QByteArray& jpeg, int pos)
{
    for (; pos + 1 < jpeg.size(); ++pos) {
        const quint8 next = quint8(jpeg[pos + 1]);
        // After 0xFF, a 0x00 marks a stuffed data byte, another 0xFF is fill, and 0xD0 to 0xD7 are
        // restart markers; none of these ends the scan. Without an ending marker the end of the
        // array is returned.
        if (quint8(jpeg[pos]) == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7))
            return pos;
    }
    return jpeg.size();
}

// libjpeg hands its callbacks only a pointer to the jpeg_error_mgr, which they cast back to this
// struct. That works only while manager is the first member.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    QVector<int> warnings;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// libjpegWarnings, which must still be running.
void onJpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->exit, 1);
}

void onJpegMessage(j_common_ptr cinfo, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped here.
    // The codes are kept in order, repeats included.
    if (level < 0)
        reinterpret_cast<JpegErrors*>(cinfo->err)->warnings.append(cinfo->err->msg_code);
}

} // namespace

// Decodes with libjpeg's defaults and discards the pixels, as only the messages matter. The
// caller's warnings are assigned on success alone; after a failure they keep what they held
// before.
bool libjpegWarnings(const QByteArray& jpeg, QVector<int>& warnings)
{
    // Zeroed, so that the destroy call in the error branch finds no memory manager to release if
    // creation itself fails.
    jpeg_decompress_struct cinfo {};
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    // Set before the first libjpeg call that can report an error. A fatal error in a later step
    // arrives here with a non-zero result, and the decoder is released on this path too.
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // From libjpeg's own pool: a longjmp out of the decoder must leave nothing behind.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, row, 1);
    // Finishing reads on to the end marker, so warnings about what follows the last row are still
    // collected. The list is therefore copied out only afterwards.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    warnings = errors.warnings;
    return true;
}

namespace {

cv::Mat someGel()
{
    cv::Mat gel(240, 320, CV_16UC1, cv::Scalar(3000));
    // The bands start at x = 30, 100, 170 and 240 and y = 40, 65, 90 and 115. The noise is written
    // after them from row 120 down, so it replaces the last three rows of the fourth band, which
    // spans rows 115 to 122.
    for (int lane = 0; lane < 4; ++lane)
        gel(cv::Rect(30 + lane * 70, 40 + lane * 25, 40, 8)).setTo(50000);
    cv::randu(gel(cv::Rect(0, 120, 320, 120)), 0, 9000); // noise: the encoded data is not tiny
    return gel;
}

// The 12-byte entries of a classic little-endian TIFF's first directory.
QVector<char*> tiffEntries(QByteArray& tiff)
{
    QVector<char*> entries;
    if (tiff.size() < 8)
        return entries;
    const quint32 directory = qFromLittleEndian<quint32>(tiff.constData() + 4);
    // Added in 64 bits, as a directory offset near 4 GB would wrap around in 32 and pass the test.
    if (quint64(directory) + 2 > quint64(tiff.size()))
        return entries;
    const quint16 count = qFromLittleEndian<quint16>(tiff.constData() + directory);
    // The declared count is not enough: the list stops at the first entry that does not lie wholly
    // within the bytes.
    for (quint32 i = 0; i < count && directory + 2 + 12 * (i + 1) <= quint32(tiff.size()); ++i)
        entries.append(tiff.data() + directory + 2 + 12 * i);
    return entries;
}

// The first entry with this tag, so of a tag given twice only the earlier one is found; null when
// there is none.
char* tiffEntry(QByteArray& tiff, quint16 tag)
{
    for (char* entry : tiffEntries(tiff)) {
        if (qFromLittleEndian<quint16>(entry) == tag)
            return entry;
    }
    return nullptr;
}

} // namespace

cv::Mat fixedGel(int type)
{
    cv::Mat gel(120, 160, CV_8UC1);
    // A generator of its own with a fixed seed makes the noise the same on each call, whatever
    // random numbers were drawn elsewhere. Its upper bound is exclusive: the background runs from
    // 10 to 49.
    cv::RNG rng(29);
    rng.fill(gel, cv::RNG::UNIFORM, 10, 50);
    // Four bands, each further down and fainter than the one before, with values 200, 170, 140 and
    // 110.
    for (int lane = 0; lane < 4; ++lane)
        gel(cv::Rect(12 + lane * 38, 20 + lane * 17, 26, 6)).setTo(200 - lane * 30);
    if (type == CV_8UC3) {
        cv::Mat colour;
        // The three channels differ on purpose-built values: a band of 200 becomes 200, 55 and
        // 100, so swapped channels would show.
        cv::merge(std::vector<cv::Mat>{ gel, 255 - gel, gel / 2 }, colour);
        return colour;
    }
    // 257 stretches 0..255 onto exactly 0..65535, as 255 * 257 = 65535; a band of 200 becomes
    // 51400. A type other than the two tested here gives the 8-bit grey picture.
    if (type == CV_16UC1)
        gel.convertTo(gel, CV_16U, 257);
    return gel;
}

QByteArray encodedPicture(const cv::Mat& mat, const char* ext, const std::vector<int>& params)
{
    std::vector<uchar> bytes;
    cv::imencode(ext, mat, bytes, params);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// Writes header, directory and pixels in one pass, with the pixel offset worked out beforehand.
// Nothing checks that stored matches width x height: a difference between the two is what callers
// ask for.
QByteArray minimalTiff(quint32 width, quint32 height, quint32 stored, bool bigEndian, bool bigTiff,
                       quint32 fillerEntries)
{
    QByteArray out;
    auto put = [&](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Picks the byte to write next: the highest first for big-endian, the lowest first
            // otherwise. 0x0102 in two bytes comes out as 01 02 or 02 01.
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            out.append(char((value >> shift) & 0xFF));
        }
    };
    const int valueBytes = bigTiff ? 8 : 4;
    struct Entry
    {
        quint16 tag;
        quint16 type; // 3 SHORT, 4 LONG
        quint64 value;
    };
    const quint64 entryCount = 9 + quint64(fillerEntries);
    const quint64 ifd = bigTiff ? 16 : 8;
    // Header, entry count, entries and the offset of the next directory come before the pixels. A
    // classic file without fillers gives 8 + 2 + 9 * 12 + 4 = 122, a BigTIFF 16 + 8 + 9 * 20 + 8 =
    // 212. Any field added below has to be counted here.
    const quint64 pixels = ifd + (bigTiff ? 8 : 2) + entryCount * (bigTiff ? 20 : 12) + quint64(valueBytes);
    // Tags must ascend in a TIFF directory. The positions matter as well: tiffWithRepeatedTag
    // overwrites index 6, and bigTiffListingStrips patches indexes 5 and 8.
    const Entry entries[] = { { 256, 4, width }, { 257, 4, height }, { 258, 3, 8 }, { 259, 3, 1 }, { 262, 3, 1 },
                              { 273, 4, pixels }, { 277, 3, 1 }, { 278, 4, height },
                              { 279, 4, quint64(width) * height } };

    out.append(bigEndian ? "MM" : "II");
    put(bigTiff ? 43 : 42, 2);
    if (bigTiff) {
        put(8, 2);
        put(0, 2);
    }
    put(ifd, valueBytes);
    put(entryCount, bigTiff ? 8 : 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(1, valueBytes);
        // A value shorter than its field sits at the field's start.
        const int width = e.type == 3 ? 2 : 4;
        put(e.value, width);
        put(0, valueBytes - width);
    }
    // Private tags after the picture's own, in ascending order: an UNDEFINED byte each.
    for (quint32 i = 0; i < fillerEntries; ++i) {
        put(40000 + i, 2);
        put(7, 2);
        put(1, valueBytes);
        put(0, valueBytes);
    }
    put(0, valueBytes); // no next image
    out.append(QByteArray(int(stored), char(0x40)));
    return out;
}

QByteArray cutTo(const QByteArray& data, double fraction)
{
    // The product is rounded down: 0.6 of 1001 bytes keeps 600.
    return data.left(int(data.size() * fraction));
}

QByteArray jpegDeclaring(quint16 width, quint16 height)
{
    QByteArray jpeg = encodedPicture(cv::Mat(16, 16, CV_8UC1, cv::Scalar(9)), ".jpg");
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // Marker (2), length (2), precision (1), then height and width.
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

QByteArray cutJpegWithEndMarker(const QByteArray& jpeg, double fraction)
{
    return cutTo(jpeg, fraction) + QByteArray("\xFF\xD9", 2);
}

// Cuts just before the second scan marker, so tables sent between the two scans stay in. The
// search for it starts two bytes past the first marker, or it would find that one again. The input
// needs at least two scans.
QByteArray progressiveFirstScanOnly(const QByteArray& progressive)
{
    const QByteArray scan("\xFF\xDA", 2);
    return progressive.left(progressive.indexOf(scan, progressive.indexOf(scan) + 2)) + QByteArray("\xFF\xD9", 2);
}

QByteArray jpegWithSecondFrame(const QByteArray& jpeg, quint16 width, quint16 height)
{
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    const int length = (quint8(jpeg[frame + 2]) << 8) | quint8(jpeg[frame + 3]);
    // The whole segment is copied, marker included, so the second frame differs from the first in
    // its sizes alone and follows it directly.
    QByteArray second = jpeg.mid(frame, 2 + length);
    qToBigEndian(height, second.data() + 5);
    qToBigEndian(width, second.data() + 7);
    return jpeg.left(frame + 2 + length) + second + jpeg.mid(frame + 2 + length);
}

QByteArray jpegWithStrayBytesBeforeTables(const QByteArray& jpeg, int count)
{
    QByteArray stray;
    for (int i = 0; i < count; ++i)
        stray.append(char(i + 1));
    QByteArray out = jpeg;
    return out.insert(jpeg.indexOf(QByteArray("\xFF\xDB", 2)), stray);
}

QByteArray jpegWithFlipLeavingBytesOver(const QByteArray& jpeg, int scan)
{
    return jpegWithFlipWarned(jpeg, scan, JWRN_EXTRANEOUS_DATA);
}

// Tries the flips in order of byte, then bit, decoding the whole picture for each, so the cost
// grows with the distance to the first match. A small picture with busy data keeps it bearable.
QByteArray jpegWithFlipWarned(const QByteArray& jpeg, int scan, int warning)
{
    const QVector<int> starts = scanDataStarts(jpeg);
    // A negative scan picks the last one. An index outside the list, or an empty list, yields -1
    // and so an empty result.
    const int start = starts.value(scan < 0 ? starts.size() - 1 : scan, -1);
    if (start < 0)
        return QByteArray();
    const int end = endOfScanData(jpeg, start);
    for (int pos = start; pos < end; ++pos) {
        // Stuffed bytes and markers stay as they are.
        if (quint8(jpeg[pos]) == 0xFF || quint8(jpeg[pos - 1]) == 0xFF)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = jpeg;
            flipped[pos] = char(quint8(jpeg[pos]) ^ (1 << bit));
            QVector<int> warnings;
            // A flip that makes 0xFF, such as 0x7F with its top bit changed, would start a marker
            // and is passed over. The comparison accepts exactly one warning; a decode that gives
            // the wanted code along with others does not count.
            if (quint8(flipped[pos]) != 0xFF && libjpegWarnings(flipped, warnings)
                && warnings == QVector<int> { warning })
                return flipped;
        }
    }
    return QByteArray();
}

QByteArray jpegWithUndefinedCode(const QByteArray& jpeg)
{
    QByteArray out = jpeg;
    // Each 0xFF needs a stuffed 0x00 after it to count as data; the decoder drops the zeros and
    // sees sixteen one bits.
    return out.insert(scanDataStarts(jpeg).value(0), QByteArray("\xFF\x00\xFF\x00", 4));
}

QByteArray jpegWithLastScanRepeated(const QByteArray& progressive)
{
    const int last = progressive.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const int end = progressive.lastIndexOf(QByteArray("\xFF\xD9", 2));
    QByteArray out = progressive;
    // The copy runs from the scan's marker up to the end marker and goes in just before the
    // latter. Huffman tables sent ahead of the scan are not repeated, as they stay in force in the
    // decoder.
    return out.insert(end, progressive.mid(last, end - last));
}

QByteArray jpegWithFrame(const QByteArray& jpeg, uchar marker, uchar precision)
{
    QByteArray out = jpeg;
    int frame = -1;
    for (const char* header : { "\xFF\xC0", "\xFF\xC1", "\xFF\xC2" }) {
        const int at = out.indexOf(QByteArray(header, 2));
        // Keeps the earliest match of the three, since the same two bytes may also turn up later
        // in the stream. One of the three headers has to be present.
        frame = at >= 0 && (frame < 0 || at < frame) ? at : frame;
    }
    out[frame + 1] = char(marker);
    // Marker (2) and length (2) come before the precision byte.
    out[frame + 4] = char(precision);
    return out;
}

// Compresses into memory that libjpeg allocates. The error manager is libjpeg's standard one,
// whose handler for fatal errors ends the process, so settings made by setUp must be ones the
// library accepts.
QByteArray libjpegWritten(const cv::Mat& picture, const std::function<void(jpeg_compress_struct&)>& setUp)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.cols);
    cinfo.image_height = JDIMENSION(picture.rows);
    cinfo.input_components = picture.channels();
    // The extended colour space of libjpeg-turbo takes OpenCV's blue-green-red order as it is. It
    // must be set before jpeg_set_defaults, which derives the file's colour space from it.
    cinfo.in_color_space = picture.channels() == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // After the defaults, which would overwrite the caller's changes, and before compression
    // starts, when the settings are fixed.
    setUp(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < picture.rows; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.ptr<uchar>(y));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only once compression has finished. The bytes are copied here
    // because the buffer is not part of the compressor: destroying that does not free it, so it is
    // freed separately.
    const QByteArray jpeg(reinterpret_cast<const char*>(buffer), int(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return jpeg;
}

QByteArray arithmeticJpeg(const cv::Mat& grey)
{
    return libjpegWritten(grey, [](jpeg_compress_struct& cinfo) { cinfo.arith_code = TRUE; });
}

// By default libjpeg halves the colour components in both directions and gives them tables of
// their own. Setting all factors to 1 and all table numbers to 0 undoes both; the choice of
// quantisation tables is left alone.
QByteArray jpegSharingTables(const cv::Mat& bgr)
{
    return libjpegWritten(bgr, [](jpeg_compress_struct& cinfo) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
            cinfo.comp_info[c].dc_tbl_no = 0;
            cinfo.comp_info[c].ac_tbl_no = 0;
        }
    });
}

QByteArray pngOfRows(quint32 width, quint32 height, quint8 colourType, quint8 bitDepth, const QByteArray& rows)
{
    // The last three header bytes stay 0: deflate, the standard filter method, no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    // The row length follows from the data rather than from width and depth, so rows must hold
    // height rows of equal length and height must not be 0. 20 bytes in 4 rows give 5 each, and 24
    // bytes once each row has its filter byte 0.
    const int rowBytes = rows.size() / int(height);
    QByteArray filtered;
    for (quint32 y = 0; y < height; ++y)
        filtered.append('\0').append(rows.mid(int(y) * rowBytes, rowBytes));
    // qCompress puts the length before the zlib stream.
    const QByteArray zlib = qCompress(filtered).mid(4);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", QByteArray());
}

QByteArray pngWithSecondHeader(const QByteArray& png, const QSize& first, const QSize& second)
{
    // Signature (8), length (4), "IHDR", its 13 bytes; IEND is the last 12 bytes.
    QByteArray header = png.mid(16, 13);
    qToBigEndian(quint32(second.width()), header.data());
    qToBigEndian(quint32(second.height()), header.data() + 4);
    // Built before header is overwritten with the first size; pngChunk returns bytes of its own,
    // so the later change does not reach it.
    const QByteArray secondChunk = pngChunk("IHDR", header);
    qToBigEndian(quint32(first.width()), header.data());
    qToBigEndian(quint32(first.height()), header.data() + 4);
    return png.left(8) + pngChunk("IHDR", header) + png.mid(33, png.size() - 33 - 12) + secondChunk + png.right(12);
}

QByteArray tiffWithPrivateValues(quint32 tags, quint32 bytes)
{
    QByteArray tiff = minimalTiff(30, 20, bytes, false, false, tags);
    const quint32 firstPrivate = 8 + 2 + 9 * 12;
    // Where minimalTiff puts its stored bytes, so these serve both as the strip and as the value
    // of each private tag. With 2 tags: 118 + 24 + 4 = 146. The field is read as an offset only if
    // bytes exceeds 4, as shorter values sit in the entry itself.
    const quint32 values = firstPrivate + tags * 12 + 4;
    for (quint32 i = 0; i < tags; ++i) {
        qToLittleEndian<quint32>(bytes, tiff.data() + firstPrivate + i * 12 + 4);
        qToLittleEndian<quint32>(values, tiff.data() + firstPrivate + i * 12 + 8);
    }
    return tiff;
}

QByteArray tiffWithRepeatedTag(quint32 width, quint32 height, quint16 tag, quint32 second)
{
    QByteArray tiff = minimalTiff(width, height, width * height);
    // Header (8), entry count (2), then 12-byte entries; samples per pixel is the seventh.
    char entry[12];
    qToLittleEndian<quint16>(tag, entry);
    qToLittleEndian<quint16>(4, entry + 2);
    qToLittleEndian<quint32>(1, entry + 4);
    qToLittleEndian<quint32>(second, entry + 8);
    // Offset 82. Losing samples per pixel does no harm, as its default in TIFF is 1. The new entry
    // keeps that place whatever its tag, so the directory may no longer be in ascending order.
    return tiff.replace(8 + 2 + 6 * 12, sizeof entry, entry, sizeof entry);
}

QByteArray bigTiffListingStrips(quint64 strips)
{
    QByteArray tiff = minimalTiff(100, 100, 0, false, true);
    // Header (16), entry count (8), then 20-byte entries: tag, type, count (8), value (8).
    for (int index : { 5, 8 }) { // strip offsets, strip byte counts
        qToLittleEndian<quint64>(strips, tiff.data() + 24 + index * 20 + 4);
        qToLittleEndian<quint64>(4096, tiff.data() + 24 + index * 20 + 12);
    }
    return tiff;
}

QByteArray bigTiffDirectoryOf(quint64 entries)
{
    QByteArray tiff("II\x2B\x00\x08\x00\x00\x00", 8);
    // Sixteen bytes for the directory offset and the entry count. The file ends after the count,
    // at 24 bytes, so none of the declared entries is there.
    tiff.append(QByteArray(16, '\0'));
    qToLittleEndian<quint64>(16, tiff.data() + 8);
    qToLittleEndian<quint64>(entries, tiff.data() + 16);
    return tiff;
}

// Lays out header, directory, both sizes in 8 bytes, strip offsets, strip byte counts and the one
// strip, in that order. The offsets are computed first, so what is written below must keep to the
// same order and lengths.
QByteArray tiffSizedBy(quint16 type, qint64 width, qint64 height)
{
    const int sizeBytes = type == 1 || type == 6 ? 1 : type == 3 || type == 8 ? 2 : type >= 16 ? 8 : 4;
    // The rows of a blank picture are all alike: one compressed row serves for all.
    const qint64 rows = qMax<qint64>(height, 1);
    // The row is held between 1 byte and 1 MB, so a huge, zero or negative width can be declared
    // without allocating for it. Beyond 1 MB the strip is shorter than the row it stands for.
    const QByteArray strip = qCompress(QByteArray(int(qBound<qint64>(1, width, 1 << 20)), '\0'), 9).mid(4);
    const quint32 directory = 8, entries = 9;
    const quint32 sizes = directory + 2 + entries * 12 + 4; // the two sizes, when they do not fit an entry
    const quint32 offsets = sizes + 16;
    // With no variable part before them, the sizes start at 122 and the offsets at 138. For 32000
    // rows the counts start at 128138 and the strip at 256138.
    const quint32 counts = offsets + 4 * quint32(rows);
    const quint32 data = counts + 4 * quint32(rows);

    QByteArray out("II*\0", 4);
    auto put = [&out](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    put(directory, 4);
    put(entries, 2);
    const auto entry = [&put](quint16 tag, quint16 entryType, quint32 count, quint64 value, int bytes) {
        put(tag, 2);
        put(entryType, 2);
        put(count, 4);
        put(value, bytes);
        put(0, 4 - bytes);
    };
    // Sizes of up to 4 bytes sit in the entry and 8-byte ones are pointed to. Negative sizes keep
    // their low bytes: -1 as a two-byte value is FF FF.
    const bool inlineSize = sizeBytes <= 4;
    entry(256, type, 1, inlineSize ? quint64(width) : sizes, inlineSize ? sizeBytes : 4);
    entry(257, type, 1, inlineSize ? quint64(height) : sizes + 8, inlineSize ? sizeBytes : 4);
    entry(258, 3, 1, 8, 2);
    entry(259, 3, 1, 8, 2); // deflate
    entry(262, 3, 1, 1, 2);
    entry(273, 4, quint32(rows), offsets, 4);
    entry(277, 3, 1, 1, 2);
    entry(278, 4, 1, 1, 4);
    entry(279, 4, quint32(rows), counts, 4);
    put(0, 4); // no next image
    // Written even when the entries hold the sizes themselves, as the offsets after them count on
    // these 16 bytes.
    put(quint64(width), 8);
    put(quint64(height), 8);
    for (qint64 i = 0; i < rows; ++i)
        put(data, 4);
    for (qint64 i = 0; i < rows; ++i)
        put(quint64(strip.size()), 4);
    return out + strip;
}

QByteArray withTiffShort(QByteArray tiff, quint16 tag, quint16 value)
{
    // Without such an entry the bytes come back unchanged. The entry's type and count are not
    // touched.
    if (char* entry = tiffEntry(tiff, tag))
        qToLittleEndian<quint16>(value, entry + 8);
    return tiff;
}

bool spoilTiffStrip(const QString& sound, const QString& spoiled)
{
    QFile file(sound);
    const TiffTags tags = readTiffTags(sound);
    // From 48 bytes on, the 16 spoiled ones lie well inside the strip: at 48 they are bytes 8 to
    // 23, at 1000 bytes 104 to 119.
    if (!file.open(QIODevice::ReadOnly) || tags.firstStripBytes < 48)
        return false;
    QByteArray bytes = file.readAll();
    // A tenth of the way in: past the strip's own header, early enough that
    // every decoder meets the spoiled bytes with most of its data still ahead.
    const qint64 from = tags.firstStripOffset + 4 + tags.firstStripBytes / 10;
    if (from + 16 > bytes.size())
        return false;
    // As many bytes go in as come out, so the offsets in the directory stay right.
    bytes.replace(int(from), 16, QByteArray(16, char(0xFF)));
    return writeBytes(spoiled, bytes);
}

QByteArray withTiffEntryCopied(QByteArray tiff, quint16 tag, quint16 over)
{
    // tiff is the function's own copy. The first call detaches it from the caller's bytes and the
    // second finds it unshared, so both pointers refer to the same buffer.
    const char* from = tiffEntry(tiff, tag);
    char* to = tiffEntry(tiff, over);
    if (!from || !to)
        return QByteArray();
    std::copy(from, from + 12, to);
    return tiff;
}

QByteArray withFirstStripHalved(QByteArray tiff)
{
    char* entry = tiffEntry(tiff, TIFFTAG_STRIPBYTECOUNTS);
    if (!entry)
        return QByteArray();
    const quint16 type = qFromLittleEndian<quint16>(entry + 2);
    const quint32 count = qFromLittleEndian<quint32>(entry + 4);
    const int width = type == 3 ? 2 : 4;
    // Values that fit the entry sit in it; others where it points.
    char* value = count * quint32(width) <= 4 ? entry + 8 : tiff.data() + qFromLittleEndian<quint32>(entry + 8);
    // Only the first count changes; the strip's bytes and its offset stay. The half is rounded
    // down: 1001 becomes 500.
    if (width == 2)
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(value) / 2, value);
    else
        qToLittleEndian<quint32>(qFromLittleEndian<quint32>(value) / 2, value);
    return tiff;
}

QByteArray oldStyleJpegTiff(const QByteArray& greyJpeg)
{
    const int frame = greyJpeg.indexOf(QByteArray("\xFF\xC0", 2));
    const QVector<int> starts = scanDataStarts(greyJpeg);
    if (frame < 0 || starts.isEmpty())
        return QByteArray();
    const quint16 height = qFromBigEndian<quint16>(greyJpeg.constData() + frame + 5);
    const quint16 width = qFromBigEndian<quint16>(greyJpeg.constData() + frame + 7);
    struct Entry
    {
        quint16 tag;
        quint16 type; // 3 SHORT, 4 LONG
        quint32 value;
    };
    const quint32 entryCount = 11;
    // Header, count, 11 entries and the next-directory offset take 146 bytes, and the JPEG is
    // appended right behind them. The strip offset is therefore 146 plus the position of the scan
    // data within the JPEG.
    const quint32 stream = 8 + 2 + entryCount * 12 + 4;
    const Entry entries[] = {
        { TIFFTAG_IMAGEWIDTH, 3, width },
        { TIFFTAG_IMAGELENGTH, 3, height },
        { TIFFTAG_BITSPERSAMPLE, 3, 8 },
        { TIFFTAG_COMPRESSION, 3, COMPRESSION_OJPEG },
        { TIFFTAG_PHOTOMETRIC, 3, PHOTOMETRIC_MINISBLACK },
        { TIFFTAG_STRIPOFFSETS, 4, stream + quint32(starts[0]) },
        { TIFFTAG_SAMPLESPERPIXEL, 3, 1 },
        { TIFFTAG_ROWSPERSTRIP, 3, height },
        { TIFFTAG_STRIPBYTECOUNTS, 4, quint32(greyJpeg.size() - starts[0]) },
        { TIFFTAG_JPEGIFOFFSET, 4, stream },
        { TIFFTAG_JPEGIFBYTECOUNT, 4, quint32(greyJpeg.size()) },
    };
    QByteArray tiff("II*\0", 4);
    // Together with the first four bytes this is exactly the 146 of stream. The zeros also serve
    // as the unused half of SHORT values and as the mark that no directory follows.
    tiff.append(QByteArray(4 + 2 + int(entryCount) * 12 + 4, '\0'));
    qToLittleEndian<quint32>(8, tiff.data() + 4);
    qToLittleEndian<quint16>(quint16(entryCount), tiff.data() + 8);
    for (quint32 i = 0; i < entryCount; ++i) {
        char* entry = tiff.data() + 10 + 12 * i;
        qToLittleEndian<quint16>(entries[i].tag, entry);
        qToLittleEndian<quint16>(entries[i].type, entry + 2);
        qToLittleEndian<quint32>(1, entry + 4);
        if (entries[i].type == 3)
            qToLittleEndian<quint16>(quint16(entries[i].value), entry + 8);
        else
            qToLittleEndian<quint32>(entries[i].value, entry + 8);
    }
    return tiff + greyJpeg;
}

bool makeNamedPipe(const QString& path)
{
    // mkfifo fails if something already exists at the path, so a leftover from an earlier run is
    // removed first.
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

QList<BadPicture> makeBadPictures(const QString& folder)
{
    const QString failed = QStringLiteral("Import image failed.");
    const QString unsupported = QStringLiteral("Unsupport image type.");
    const cv::Mat gel = someGel();
    cv::Mat gel8;
    // Brings 16-bit values into 8 bits, rounded to the nearest: bands of 50000 become 195, the
    // background of 3000 becomes 12.
    gel.convertTo(gel8, CV_8U, 1.0 / 256);

    // One row of the table below: like BadPicture, but with the bytes still to be written and a
    // bare file name in place of the path.
    struct File
    {
        QString name;
        QString fileName;
        QByteArray bytes;
        QString refusal;
        QString reasonPart;
    };
    const QList<File> files = {
        { "empty", "empty.tif", QByteArray(), failed, "empty" },
        { "not a picture", "notes.png", "Lane 1: 3 bands\n", failed, "not a picture" },
        { "truncated TIFF", "cut.tif", cutTo(encodedPicture(gel, ".tif"), 0.6), failed, "incomplete" },
        { "truncated PNG", "cut.png", cutTo(encodedPicture(gel, ".png"), 0.6), failed, "incomplete" },
        { "truncated JPEG", "cut.jpg", cutTo(encodedPicture(gel8, ".jpg"), 0.6), failed, "incomplete" },
        { "truncated BMP", "cut.bmp", cutTo(encodedPicture(gel8, ".bmp"), 0.6), failed, "incomplete" },
        // 138 bytes declaring 1.6 billion pixels.
        { "huge TIFF header", "huge.tif", minimalTiff(40000, 40000, 16), failed, "40000 x 40000" },
        { "huge JPEG header", "huge.jpg", jpegDeclaring(40000, 40000), failed, "40000 x 40000" },
        // Fewer pixels than OpenCV's own limit, more than ours.
        { "PNG header above the limit", "large.png", pngDeclaring(31000, 31000), failed, "31000 x 31000" },
        { "float", "float.tif", encodedPicture(cv::Mat(20, 20, CV_32FC1, cv::Scalar(0.5)), ".tif"), unsupported,
          "grey picture of 32-bit floating-point values" },
        { "16-bit colour", "colour16.png", encodedPicture(cv::Mat(20, 20, CV_16UC3, cv::Scalar(1, 2, 3)), ".png"),
          unsupported, "colour picture of 16-bit values" },
        // A kind OpenCV reads, and in the mode of loading reads black.
        { "Sun raster", "gel.ras", encodedPicture(gel8, ".ras"), unsupported, "Sun raster picture" },
        { "1 x 1", "dot.png", encodedPicture(cv::Mat(1, 1, CV_8UC1, cv::Scalar(200)), ".png"), QString(), QString() },
        { "flat", "flat.png", encodedPicture(cv::Mat(150, 200, CV_8UC1, cv::Scalar(77)), ".png"), QString(),
          QString() },
        { "at the size limit", "long.png", encodedPicture(cv::Mat(6, 30000, CV_8UC1, cv::Scalar(30)), ".png"),
          QString(), QString() },
    };

    QList<BadPicture> pictures;
    for (const File& f : files) {
        const QString path = folder + QLatin1Char('/') + f.fileName;
        // A file that could not be written is left out of the list, so a caller should not count
        // on a fixed number of rows.
        if (writeBytes(path, f.bytes))
            pictures.append({ f.name, path, f.refusal, f.reasonPart });
    }
    // A TIFF whose structure is whole while its compressed data is spoiled, and
    // a sound one of a kind the decoder does not read.
    const QString soundLzw = folder + QStringLiteral("/sound-lzw.tif");
    const QString spoiledLzw = folder + QStringLiteral("/spoiled-lzw.tif");
    // The sound file must be on disk before spoilTiffStrip reads it. It stays in the folder but
    // gets no row of its own.
    if (writeTiff(soundLzw, fixedGel(CV_8UC1), COMPRESSION_LZW) && spoilTiffStrip(soundLzw, spoiledLzw))
        pictures.append({ "TIFF with spoiled LZW data", spoiledLzw, failed, "Using code not yet in table" });
    const QString palette4 = folder + QStringLiteral("/palette4.tif");
    if (writePatternTiff(palette4, 40, 30, TiffLayout{ 4, 1, PHOTOMETRIC_PALETTE }))
        pictures.append({ "4-bit palette TIFF", palette4, unsupported, "TIFF of 4-bit palette samples" });
    // A cut JPEG that still ends with its end marker decodes with grey in place of the missing part.
    const QString cutJpeg = folder + QStringLiteral("/cut-ended.jpg");
    if (writeBytes(cutJpeg, cutJpegWithEndMarker(encodedPicture(gel8, ".jpg"), 0.5)))
        pictures.append({ "cut JPEG with its end marker", cutJpeg, failed, "incomplete" });
    // Whole in structure, wrong in its pixels: the decoder only warns. The
    // gel's noisy half, where a flip soon shows, keeps the search short.
    const QString flipped = folder + QStringLiteral("/flipped.jpg");
    const cv::Mat noisyHalf = gel8(cv::Rect(0, 120, 320, 120)).clone();
    if (writeBytes(flipped, jpegWithFlipLeavingBytesOver(encodedPicture(noisyHalf, ".jpg"), 0)))
        pictures.append({ "JPEG with a flipped bit leaving data over", flipped, failed, "damaged" });
    const QString deep = folder + QStringLiteral("/deep.jpg");
    // Only the header claims 12 bits, under the extended marker that allows them; the data is
    // still that of an 8-bit baseline picture.
    if (writeBytes(deep, jpegWithFrame(encodedPicture(gel8, ".jpg"), 0xC1, 12)))
        pictures.append({ "12-bit JPEG", deep, unsupported, "12-bit JPEG" });
    const QString pipe = folder + QStringLiteral("/pipe.tif");
    // Opening a pipe to read normally waits for a writer, so a loader that did not check the kind
    // of file first could hang on this row.
    if (makeNamedPipe(pipe))
        pictures.append({ "named pipe", pipe, failed, "not a regular file" });
    QDir(folder).mkdir(QStringLiteral("a folder.png"));
    pictures.append({ "folder", folder + QStringLiteral("/a folder.png"), failed, "folder" });
    // Nothing here creates this file; the row holds only while the folder has none of that name.
    pictures.append({ "missing", folder + QStringLiteral("/gone.tif"), failed, "does not exist" });
    return pictures;
}
