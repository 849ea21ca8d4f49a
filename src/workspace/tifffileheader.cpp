// TIFF: the first image directory, classic and BigTIFF.
#include "picturefilebytes.h"

#include <QVector>

namespace picturefile {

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
    // The decoder refuses a directory of more entries than this outright;
    // walking one (a sparse file of zeros, say) would take long for nothing.
    if (entries > 4096) {
        header.damaged = true;
        return header;
    }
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
    Values width, height, offsets, byteCounts, samples, rowsPerStrip, planar, tileWidth, tileHeight;
    QVector<quint64> seen;
    for (quint64 i = 0; i < present; ++i) {
        const quint64 entry = first + i * quint64(entrySize);
        const quint64 tag = b.get(entry, 2);
        // Decoders read the first of a repeated tag, or the last: either way the file is ambiguous.
        if (tag == 256 || tag == 257 || tag == 273 || tag == 279 || tag == 324 || tag == 325) {
            if (seen.contains(tag))
                header.damaged = true;
            seen.append(tag);
        }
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
        Values* kept = nullptr;
        switch (tag) {
        case 256: kept = &width; break;
        case 257: kept = &height; break;
        case 273: case 324: kept = &offsets; break;    // strip or tile offsets
        case 279: case 325: kept = &byteCounts; break; // their byte counts
        case 277: kept = &samples; break;
        case 278: kept = &rowsPerStrip; break;
        case 284: kept = &planar; break;
        case 322: kept = &tileWidth; break;
        case 323: kept = &tileHeight; break;
        default: break;
        }
        if (kept && kept->width == 0)
            *kept = v;
    }
    if (width.count > 0 && height.count > 0)
        header.size = declaredSize(b.get(width.pos, width.width), b.get(height.pos, height.width));

    // Only the strips or tiles the picture has are read; a longer list than
    // that is a damaged file (and may be a long run of zeros to walk).
    const auto firstValue = [&b](const Values& v, quint64 absent) {
        return v.count > 0 ? b.get(v.pos, v.width) : absent;
    };
    const quint64 columns = quint64(qMax(header.size.width(), 0));
    const quint64 rows = quint64(qMax(header.size.height(), 0));
    const quint64 planes = firstValue(planar, 1) == 2 ? firstValue(samples, 1) : 1;
    quint64 pieces = 0;
    if (tileWidth.count > 0 && tileHeight.count > 0) {
        const quint64 across = firstValue(tileWidth, 0), down = firstValue(tileHeight, 0);
        if (across > 0 && down > 0)
            pieces = (columns + across - 1) / across * ((rows + down - 1) / down) * planes;
    } else {
        const quint64 stripRows = qMax<quint64>(firstValue(rowsPerStrip, rows), 1);
        pieces = (rows + stripRows - 1) / stripRows * planes;
    }
    if (pieces > 0 && offsets.count > pieces)
        header.damaged = true;
    const quint64 walked = qMin(offsets.count, pieces);
    for (quint64 i = 0; i < walked && !truncated; ++i) {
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

} // namespace picturefile
