#include "picturefileheader.h"

#include <QFile>

#include <climits>
#include <cstring>

namespace {

// Sizes beyond int are clamped: they are far past any limit anyway.
QSize declaredSize(quint64 width, quint64 height)
{
    if (width == 0 || height == 0)
        return QSize();
    return QSize(int(qMin<quint64>(width, INT_MAX)), int(qMin<quint64>(height, INT_MAX)));
}

// Reads fixed-width integers of either byte order, never past the end.
class Bytes
{
public:
    Bytes(const uchar* data, quint64 length, bool bigEndian = true)
        : m_data(data)
        , m_length(length)
        , m_bigEndian(bigEndian)
    {
    }

    quint64 length() const { return m_length; }
    bool has(quint64 pos, quint64 count) const { return pos <= m_length && count <= m_length - pos; }
    uchar at(quint64 pos) const { return m_data[pos]; }
    const uchar* data() const { return m_data; }

    // 0 when the bytes are not there; callers check has() where it matters.
    quint64 get(quint64 pos, int width) const
    {
        if (!has(pos, quint64(width)))
            return 0;
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint64 byte = m_data[pos + quint64(m_bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    const uchar* m_data;
    quint64 m_length;
    bool m_bigEndian;
};

PictureFileHeader readPng(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Png;
    header.complete = false;
    quint64 pos = 8;
    while (b.has(pos, 8)) {
        const quint64 length = b.get(pos, 4);
        const uchar* type = b.data() + pos + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && b.has(pos + 8, 8))
            header.size = declaredSize(b.get(pos + 8, 4), b.get(pos + 12, 4));
        // Length, type, data and the check sum.
        if (length > 0x7FFFFFFFu || !b.has(pos, 12 + length))
            break;
        if (std::memcmp(type, "IEND", 4) == 0) {
            header.complete = true;
            break;
        }
        pos += 12 + length;
    }
    return header;
}

bool isStartOfFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The position of the marker that ends the entropy-coded data starting at pos,
// or the length when the data runs to the end of the file.
quint64 endOfScan(const Bytes& b, quint64 pos)
{
    while (pos < b.length()) {
        const void* found = std::memchr(b.data() + pos, 0xFF, size_t(b.length() - pos));
        if (!found)
            return b.length();
        const quint64 ff = quint64(static_cast<const uchar*>(found) - b.data());
        if (ff + 1 >= b.length())
            return b.length();
        const uchar next = b.at(ff + 1);
        if (next == 0xFF)
            pos = ff + 1; // fill byte before a marker
        else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            pos = ff + 2; // a stuffed 0xFF in the data, or a restart marker
        else
            return ff;
    }
    return b.length();
}

PictureFileHeader readJpeg(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Jpeg;
    header.complete = false;
    quint64 pos = 2;
    while (pos < b.length()) {
        if (b.at(pos) != 0xFF)
            break; // damaged: no marker where one must be
        while (pos < b.length() && b.at(pos) == 0xFF)
            ++pos;
        if (pos >= b.length())
            break;
        const uchar marker = b.at(pos++);
        if (marker == 0xD9) {
            header.complete = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (!b.has(pos, 2))
            break;
        const quint64 length = b.get(pos, 2);
        if (length < 2)
            break;
        // Precision, then height and width.
        if (isStartOfFrame(marker) && b.has(pos, 7))
            header.size = declaredSize(b.get(pos + 5, 2), b.get(pos + 3, 2));
        if (!b.has(pos, length))
            break;
        pos += length;
        if (marker == 0xDA)
            pos = endOfScan(b, pos);
    }
    return header;
}

PictureFileHeader readTiff(const uchar* data, quint64 length)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Tiff;
    header.complete = false;
    const Bytes b(data, length, data[0] == 'M');
    const bool big = b.get(2, 2) == 43;
    // Classic: 2-byte entry count, 12-byte entries with a 4-byte value field;
    // BigTIFF: 8-byte count, 20-byte entries with an 8-byte value field.
    const int countWidth = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const int fieldWidth = big ? 8 : 4;
    const quint64 ifd = big ? b.get(8, 8) : b.get(4, 4);
    if (!b.has(ifd, quint64(countWidth)))
        return header;
    const quint64 entries = b.get(ifd, countWidth);
    const quint64 first = ifd + quint64(countWidth);
    // Entries cut off by the end of the file are not read; the file is incomplete then.
    const quint64 present = qMin(entries, (length - first) / quint64(entrySize));
    bool truncated = present < entries;

    // A tag's values: where they are, how many and how wide.
    struct Values
    {
        quint64 pos = 0;
        quint64 count = 0;
        int width = 0;
    };
    Values width, height, offsets, byteCounts;
    for (quint64 i = 0; i < present; ++i) {
        const quint64 entry = first + i * quint64(entrySize);
        const quint64 tag = b.get(entry, 2);
        const quint64 type = b.get(entry + 2, 2);
        const int valueWidth = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (valueWidth == 0)
            continue; // not a number type that any tag below uses
        Values v;
        v.width = valueWidth;
        v.count = b.get(entry + 4, fieldWidth);
        const quint64 field = entry + 4 + quint64(fieldWidth);
        if (v.count > length / quint64(valueWidth)) {
            truncated = true;
            continue;
        }
        v.pos = v.count * quint64(valueWidth) <= quint64(fieldWidth) ? field : b.get(field, fieldWidth);
        if (!b.has(v.pos, v.count * quint64(valueWidth))) {
            truncated = true;
            continue;
        }
        switch (tag) {
        case 256: width = v; break;
        case 257: height = v; break;
        case 273: case 324: offsets = v; break;    // strip or tile offsets
        case 279: case 325: byteCounts = v; break; // their byte counts
        default: break;
        }
    }
    if (width.count > 0 && height.count > 0)
        header.size = declaredSize(b.get(width.pos, width.width), b.get(height.pos, height.width));

    for (quint64 i = 0; i < offsets.count && !truncated; ++i) {
        const quint64 offset = b.get(offsets.pos + i * quint64(offsets.width), offsets.width);
        // Without byte counts, at least every strip must start inside the file.
        const quint64 count = i < byteCounts.count
            ? b.get(byteCounts.pos + i * quint64(byteCounts.width), byteCounts.width)
            : 1;
        truncated = !b.has(offset, count);
    }
    header.complete = !truncated;
    return header;
}

PictureFileHeader readBmp(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Bmp;
    header.complete = false;
    const quint64 pixelsAt = b.get(10, 4);
    const quint64 infoSize = b.get(14, 4);
    qint64 width = 0, height = 0;
    quint64 bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        if (!b.has(14, 12))
            return header;
        width = qint64(b.get(18, 2));
        height = qint64(b.get(20, 2));
        bitsPerPixel = b.get(24, 2);
    } else {
        if (!b.has(14, 24))
            return header;
        width = qint32(quint32(b.get(18, 4)));
        height = qint32(quint32(b.get(22, 4))); // negative: rows stored top down
        bitsPerPixel = b.get(28, 2);
        compression = b.get(30, 4);
        imageSize = b.get(34, 4);
    }
    header.size = declaredSize(quint64(qAbs(width)), quint64(qAbs(height)));
    quint64 pixelBytes = imageSize;
    // Plain rows (also with bit-field masks) are padded to four bytes.
    if (compression == 0 || compression == 3 || compression == 6)
        pixelBytes = (quint64(qAbs(width)) * bitsPerPixel + 31) / 32 * 4 * quint64(qAbs(height));
    header.complete = b.has(pixelsAt, pixelBytes);
    return header;
}

} // namespace

PictureFileHeader PictureFileHeader::fromData(const uchar* data, qint64 length)
{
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
    return PictureFileHeader();
}

PictureFileHeader PictureFileHeader::fromFile(QFile& file)
{
    const qint64 length = file.size();
    if (length <= 0)
        return PictureFileHeader();
    if (const uchar* mapped = file.map(0, length)) {
        const PictureFileHeader header = fromData(mapped, length);
        file.unmap(const_cast<uchar*>(mapped));
        return header;
    }
    // Files that cannot be mapped are read whole.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    return fromData(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}
