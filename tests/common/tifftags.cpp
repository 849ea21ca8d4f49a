/*
 * Reads first-directory tags by plain byte offsets, and separately writes test TIFFs through
 * libtiff. On the writing side a layout is first turned into libtiff fields, because libtiff needs
 * them before any sample data. Sample bytes then come either from a repeatable noise pattern or
 * from an OpenCV picture, row by row or tile by tile. Single pictures are flushed and closed by
 * writeRows, while the pattern pages each end with their own directory in one open file.
 */
#include "tifftags.h"

#include <QFile>
#include <QtEndian>
#include <tiffio.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The whole file and its byte order. little must be set before the first number is read; a read
// that would pass the end gives 0, so a bad offset yields zeros.
struct Reader
{
    QByteArray bytes;
    bool little = true;

    quint32 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qint64 at) const
    {
        if (at < 0 || at + 4 > bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    // A SHORT or LONG value stored in the entry itself.
    quint32 inlineValue(qint64 entry) const { return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8); }
    // The first of a SHORT or LONG tag's values, in the entry or where it points.
    quint32 firstValue(qint64 entry) const
    {
        // The type has to be respected even for small numbers: a big-endian file holds the SHORT 3
        // as 00 03 00 00, which read as a LONG would be 196608.
        const bool shorts = u16(entry + 2) == 3;
        if (u32(entry + 4) * (shorts ? 2 : 4) <= 4)
            return inlineValue(entry);
        const qint64 at = u32(entry + 8);
        return shorts ? u16(at) : u32(at);
    }
    // A RATIONAL is two LONGs, numerator then denominator, 8 bytes that never fit in the entry, so
    // its value field is always an offset. 300 over 1 gives 300.0; a zero denominator gives 0.0,
    // which stays distinct from the -1 of an absent tag.
    double rational(qint64 entry) const
    {
        const quint32 at = u32(entry + 8);
        const quint32 denominator = u32(at + 4);
        return denominator ? double(u32(at)) / denominator : 0.0;
    }
};

} // namespace

TiffTags readTiffTags(const QString& path)
{
    TiffTags tags;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tags;
    Reader r;
    r.bytes = file.readAll();
    if (r.bytes.startsWith("MM"))
        r.little = false;
    else if (!r.bytes.startsWith("II"))
        return tags;
    // Read through r, so the byte order must be known by now. BigTIFF carries 43 here and has
    // wider fields, so it comes back as not valid.
    if (r.u16(2) != 42)
        return tags;
    const qint64 directory = r.u32(4);
    const quint32 count = r.u16(directory);
    for (quint32 i = 0; i < count; ++i) {
        // Within an entry the tag is at 0, the type at 2, the count at 4 and the value or its
        // offset at 8.
        const qint64 entry = directory + 2 + 12 * qint64(i);
        switch (r.u16(entry)) {
        case 256: tags.width = int(r.inlineValue(entry)); break;
        case 257: tags.height = int(r.inlineValue(entry)); break;
        case 258: {
            // One value per sample; more than two SHORTs live elsewhere.
            const quint32 samples = r.u32(entry + 4);
            // Only the first sample's depth is kept: for RGB the three SHORTs take 6 bytes, so the
            // entry holds their offset and the first is read there.
            tags.bitsPerSample = int(samples <= 2 ? r.u16(entry + 8) : r.u16(r.u32(entry + 8)));
            break;
        }
        case 273: tags.firstStripOffset = r.firstValue(entry); break;
        case 279: tags.firstStripBytes = r.firstValue(entry); break;
        case 277: tags.samplesPerPixel = int(r.inlineValue(entry)); break;
        case 282: tags.xResolution = r.rational(entry); break;
        case 283: tags.yResolution = r.rational(entry); break;
        case 296: tags.resolutionUnit = int(r.inlineValue(entry)); break;
        default: break;
        }
    }
    tags.valid = true;
    return tags;
}

namespace {

// The fields of a width x height picture of the layout, in strips or in tiles.
void setLayout(TIFF* tiff, int width, int height, const TiffLayout& layout)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(layout.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(layout.samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(layout.photometric));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, uint16_t(layout.sampleFormat));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(layout.planarConfig));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(layout.compression));
    if (layout.tileSide > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(layout.tileSide));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(layout.tileSide));
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(layout.stripRows));
    }
    // Grey takes one sample and RGB three, so with two or four the last is an extra one whose
    // meaning the file has to state.
    if (layout.samplesPerPixel == 2 || layout.samplesPerPixel == 4) {
        const uint16_t alpha = uint16_t(layout.alpha);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        const int entries = 1 << layout.bitsPerSample;
        std::vector<uint16_t> red(entries), green(entries), blue(entries);
        for (int i = 0; i < entries; ++i) {
            // Red rises over the full 16-bit range while green falls: with 8 bits, entry 128 is
            // red 32896, green 32639, blue 16448. The product needs 64 bits, as 65535 * 65535
            // overflows an int.
            red[i] = uint16_t(qint64(i) * 65535 / (entries - 1));
            green[i] = uint16_t(65535 - red[i]);
            blue[i] = uint16_t(red[i] / 2);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
}

// A TIFF open for writing width x height pictures of the layout.
TIFF* openForWriting(const QString& path, int width, int height, const TiffLayout& layout)
{
    // libtiff reads the byte order and format from the mode: "wl" is little-endian classic, "wb8"
    // big-endian BigTIFF.
    const QByteArray mode = QByteArray("w") + (layout.bigEndian ? "b" : "l") + (layout.bigTiff ? "8" : "");
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), mode.constData());
    if (tiff)
        setLayout(tiff, width, height, layout);
    return tiff;
}

// Writes every row of every plane as fill makes it.
bool writeRowsOf(TIFF* tiff, int height, int planes, const std::function<void(int y, int plane, uchar* row)>& fill)
{
    std::vector<uchar> row(size_t(TIFFScanlineSize(tiff)));
    bool written = !row.empty();
    // One plane is finished before the next begins, and rows go in order, as libtiff's scanline
    // writing of compressed strips requires. The first failure ends both loops.
    for (int plane = 0; plane < planes && written; ++plane) {
        for (int y = 0; y < height && written; ++y) {
            fill(y, plane, row.data());
            written = TIFFWriteScanline(tiff, row.data(), uint32_t(y), uint16_t(plane)) >= 0;
        }
    }
    return written;
}

// The same, and closes the file.
bool writeRows(TIFF* tiff, int height, int planes, const std::function<void(int y, int plane, uchar* row)>& fill)
{
    if (!tiff)
        return false;
    // TIFFClose returns nothing, so flushing first is what lets a failed late write show in the
    // result.
    const bool written = writeRowsOf(tiff, height, planes, fill) && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return written;
}

// Noise, the same on every call: compressed, the pictures still take room.
uchar patternByte(int y, int i, int plane)
{
    // Row, byte and plane take separate bits, so positions start from different numbers while y is
    // below 16384, i below 65536 and plane below 4. Unsigned arithmetic wraps, which keeps the
    // result the same everywhere.
    quint32 noise = (quint32(y) << 16 ^ quint32(i) ^ quint32(plane) << 30) * 2654435761u;
    noise ^= noise >> 15;
    noise *= 2246822519u;
    return uchar(noise >> 24);
}

// Writes the pattern into the picture set up in tiff, tile by tile or row
// by row, as far as the directory.
bool writePatternPage(TIFF* tiff, int width, int height, const TiffLayout& layout)
{
    if (layout.tileSide > 0) {
        // One tile's worth of noise is made once and written to every tile, so all tiles hold the
        // same samples. The tile count includes those of separate planes.
        std::vector<uchar> tile(size_t(TIFFTileSize(tiff)));
        for (size_t i = 0; i < tile.size(); ++i)
            tile[i] = patternByte(0, int(i), 0);
        bool written = !tile.empty();
        for (uint32_t t = 0; t < TIFFNumberOfTiles(tiff) && written; ++t)
            written = TIFFWriteEncodedTile(tiff, t, tile.data(), tmsize_t(tile.size())) >= 0;
        return written;
    }
    const int planes = layout.planarConfig == PLANARCONFIG_SEPARATE ? layout.samplesPerPixel : 1;
    return writeRowsOf(tiff, height, planes, [width, &layout, planes](int y, int plane, uchar* row) {
        // Row length rounded up to whole bytes: 10 one-bit pixels need (10 + 7) / 8 = 2. Separate
        // planes hold one sample per pixel in each row, interleaved ones all of them.
        const int bytes = (width * (layout.samplesPerPixel / planes) * layout.bitsPerSample + 7) / 8;
        for (int i = 0; i < bytes; ++i)
            row[i] = patternByte(y, i, plane);
    });
}

} // namespace

bool writePatternTiff(const QString& path, int width, int height, const TiffLayout& layout)
{
    return writePatternTiffPages(path, { QSize(width, height) }, layout);
}

bool writePatternTiffPages(const QString& path, const QVector<QSize>& pages, const TiffLayout& layout,
                           const QSize& reduced, quint64 exifAt)
{
    if (pages.isEmpty())
        return false;
    TIFF* tiff = openForWriting(path, pages[0].width(), pages[0].height(), layout);
    if (!tiff)
        return false;
    // libtiff fills in where the SubIFD's directory lands.
    uint64_t subIfd = 0;
    // Has to be set before the first directory is written: libtiff then takes the next directory
    // written as the SubIFD, which is why the reduced picture follows page 0 at once.
    if (reduced.isValid())
        TIFFSetField(tiff, TIFFTAG_SUBIFD, uint16_t(1), &subIfd);
    if (exifAt != 0)
        TIFFSetField(tiff, TIFFTAG_EXIFIFD, uint64_t(exifAt));
    bool written = true;
    for (int i = 0; i < pages.size() && written; ++i) {
        // TIFFWriteDirectory starts the next directory from defaults, so each page needs its
        // fields again. The SubIFD and EXIF entries are not repeated and stay with the first page.
        if (i > 0)
            setLayout(tiff, pages[i].width(), pages[i].height(), layout);
        written = writePatternPage(tiff, pages[i].width(), pages[i].height(), layout) && TIFFWriteDirectory(tiff);
        if (i == 0 && reduced.isValid() && written) {
            setLayout(tiff, reduced.width(), reduced.height(), layout);
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_REDUCEDIMAGE));
            written = writePatternPage(tiff, reduced.width(), reduced.height(), layout) && TIFFWriteDirectory(tiff);
        }
    }
    TIFFClose(tiff);
    return written;
}

bool writeTiffPicture(const QString& path, const cv::Mat& picture, const TiffLayout& layout)
{
    // Depth, sample count and photometric come from the picture, whatever layout says. tileSide
    // must be 0, because the rows go out as scanlines, which libtiff refuses for tiled files.
    TiffLayout full = layout;
    full.samplesPerPixel = picture.channels();
    full.bitsPerSample = int(picture.elemSize1()) * 8;
    full.photometric = picture.channels() >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    const bool separate = full.planarConfig == PLANARCONFIG_SEPARATE;
    const int planes = separate ? full.samplesPerPixel : 1;
    const size_t sampleBytes = picture.elemSize1();
    // A failed open passes a null handle on, which writeRows turns into false.
    return writeRows(openForWriting(path, picture.cols, picture.rows, full), picture.rows, planes,
                     [&picture, separate, sampleBytes](int y, int plane, uchar* row) {
                         const uchar* pixels = picture.ptr(y);
                         const int channels = picture.channels();
                         // OpenCV keeps colour as BGR, TIFF as RGB; alpha stays last.
                         const auto fileSample = [channels](int c) { return channels >= 3 && c < 3 ? 2 - c : c; };
                         for (int x = 0; x < picture.cols; ++x) {
                             // A separate plane takes just its own channel; interleaved rows take
                             // all of them in file order.
                             for (int c = separate ? plane : 0; c < (separate ? plane + 1 : channels); ++c) {
                                 // For 8-bit BGR at x = 2, file sample 0 (red) is read from byte 2
                                 // * 3 + 2 = 8 and written to byte 6, or to byte 2 of a separate
                                 // plane.
                                 const uchar* from = pixels + (size_t(x) * channels + fileSample(c)) * sampleBytes;
                                 uchar* to = row + (size_t(x) * (separate ? 1 : channels) + (separate ? 0 : c)) * sampleBytes;
                                 std::copy(from, from + sampleBytes, to);
                             }
                         }
                     });
}

bool writeTiff(const QString& path, const cv::Mat& picture, int compression, bool bilevel)
{
    TiffLayout layout;
    layout.compression = compression;
    if (!bilevel)
        return writeTiffPicture(path, picture, layout);
    layout.bitsPerSample = 1;
    layout.photometric = PHOTOMETRIC_MINISWHITE;
    // pixels is read one byte per pixel, so the bilevel picture has to be 8-bit grey.
    return writeRows(openForWriting(path, picture.cols, picture.rows, layout), picture.rows, 1,
                     [&picture](int y, int, uchar* row) {
                         const uchar* pixels = picture.ptr(y);
                         // The row buffer is reused and black pixels are only ORed in, so bits of
                         // the row before must be cleared.
                         std::fill(row, row + (picture.cols + 7) / 8, uchar(0));
                         // The leftmost pixel is the highest bit: a dark pixel at x = 10 sets 0x20
                         // in byte 1.
                         for (int x = 0; x < picture.cols; ++x)
                             if (pixels[x] < 128)
                                 row[x / 8] |= uchar(0x80 >> (x % 8));
                     });
}
