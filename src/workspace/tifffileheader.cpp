// TIFF: the first image directory, classic and BigTIFF.
#include "picturefilebytes.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <iterator>

namespace picturefile {

namespace {

// A tag's values: where they are, how many and how wide. The decoder takes
// a number of any integer type where the format asks for one.
struct Values
{
    quint64 pos = 0;
    quint64 count = 0;
    int width = 0;
    bool isSigned = false;
};

// Byte width of an integer field type, 0 for the other types.
int integerWidth(quint64 type, bool* isSigned)
{
    *isSigned = type == 6 || type == 8 || type == 9 || type == 17;
    switch (type) {
    case 1: case 6: return 1;       // BYTE, SBYTE
    case 3: case 8: return 2;       // SHORT, SSHORT
    case 4: case 9: case 13: return 4;  // LONG, SLONG, IFD
    case 16: case 17: case 18: return 8; // LONG8, SLONG8, IFD8
    default: return 0;
    }
}

QString tr(const char* text)
{
    return QCoreApplication::translate("PictureFileHeader", text);
}

// What the samples are, for naming a kind of TIFF the program does not read.
QString sampleModel(quint64 photometric, quint64 samples)
{
    switch (photometric) {
    case 0: case 1: return samples == 2 ? tr("grey and alpha") : tr("grey");
    case 2: return samples == 4 ? tr("colour and alpha") : tr("colour");
    case 3: return tr("palette");
    case 4: return tr("transparency mask");
    case 5: return tr("CMYK");
    case 6: return tr("YCbCr");
    case 8: return tr("CIE L*a*b*");
    case 9: return tr("ICC L*a*b*");
    case 10: return tr("ITU L*a*b*");
    case 32803: return tr("colour filter array");
    case 34892: return tr("linear raw");
    default: return QString();
    }
}

QString sampleFormatName(quint64 format, quint64 bits)
{
    switch (format) {
    case 1: return bits == 32 ? tr("unsigned integer") : QString();
    case 2: return tr("signed integer");
    case 3: return tr("floating-point");
    case 4: return tr("untyped");
    case 5: return tr("complex integer");
    case 6: return tr("complex floating-point");
    default: return QString();
    }
}

QString samplesKind(quint64 bits, quint64 format, const QString& model)
{
    const QString typed = sampleFormatName(format, bits);
    return tr("TIFF of %1-bit %2 samples").arg(bits).arg(typed.isEmpty() ? model : tr("%1 %2").arg(typed, model));
}

bool decoderKnowsCompression(quint64 compression)
{
    // None, the CCITT codings, LZW, old and new JPEG, deflate (both codes),
    // PackBits, NeXT, ThunderScan, PixarLog, JBIG, SGILog, LZMA, ZSTD, WebP, LERC.
    static const quint64 known[] = { 1,     2,     3,     4,     5,     6,     7,     8,     32771, 32773, 32766,
                                     32809, 32909, 32946, 34661, 34676, 34677, 34887, 34925, 50000, 50001 };
    return std::find(std::begin(known), std::end(known), compression) != std::end(known);
}

struct Layout
{
    quint64 bits = 1;
    quint64 samples = 1;
    quint64 format = 1;      // unsigned integer
    quint64 photometric = 0; // meaningful only when hasPhotometric
    bool hasPhotometric = false;
    quint64 compression = 1;
    bool separatePlanes = false;
};

// The kind of a TIFF its decoder cannot read, or empty when it may. The
// decoder reads 1- and 8-bit samples (and deeper ones of a colour model other
// than grey or RGB, or of two samples) through libtiff's RGBA interface, the rest
// sample by sample: 10 to 16 bits as integers, 32 as signed integers or
// floats, 64 as one float; those it reads as if their samples were
// interleaved, so separate planes of several samples come out scrambled.
// Only what it surely refuses or scrambles is named; odd layouts it refuses
// for other reasons stay unnamed.
QString unreadableKind(const Layout& l)
{
    if (!decoderKnowsCompression(l.compression))
        return tr("TIFF compressed by method %1").arg(l.compression);
    if (l.samples > 4)
        return tr("TIFF of %1 samples per pixel").arg(l.samples);
    // Values no picture has are left to the decoder to refuse.
    if (!l.hasPhotometric || l.bits == 0 || l.bits > 64 || l.format == 0 || l.format > 6)
        return QString();
    const QString model = sampleModel(l.photometric, l.samples);
    if (model.isEmpty())
        return QString();
    const QString kind = samplesKind(l.bits, l.format, model);
    const bool rgbaInterface = l.bits <= 8 || l.photometric > 2 || l.samples == 2;
    if (rgbaInterface) {
        if (l.format != 1 && l.format != 2)
            return kind;
        if (l.bits != 1 && l.bits != 8 && l.bits != 16)
            return kind;
        if (l.bits == 1 && l.samples != 1)
            return kind;
        if ((l.photometric == 3 || l.photometric == 5) && l.bits == 16)
            return kind;
        if (l.photometric == 6 && l.bits != 8)
            return kind;
        if (l.photometric == 4 || l.photometric == 9 || l.photometric == 10 || l.photometric == 32803
            || l.photometric == 34892)
            return kind;
        return QString();
    }
    if (l.separatePlanes && l.samples > 1)
        return tr("TIFF of %1-bit %2 samples in separate planes").arg(l.bits).arg(model);
    switch (l.bits) {
    case 10: case 12: case 14: case 16: return l.format == 1 || l.format == 2 ? QString() : kind;
    case 32: return l.format == 3 || (l.format == 2 && l.samples == 1) ? QString() : kind;
    case 64: return l.format == 3 && l.samples == 1 ? QString() : kind;
    default: return kind;
    }
}

} // namespace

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

    Values width, height, offsets, byteCounts, samples, rowsPerStrip, planar, tileWidth, tileHeight, bits, compression,
        photometric, sampleFormat, jpegProcess, jpegStream, jpegStreamLength;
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
        Values v;
        v.width = integerWidth(b.get(entry + 2, 2), &v.isSigned);
        if (v.width == 0)
            continue; // not a number type that any tag below uses
        const quint64 valueWidth = quint64(v.width);
        v.count = b.get(entry + 4, fieldWidth);
        const quint64 field = entry + 4 + quint64(fieldWidth);
        if (v.count > length / valueWidth) {
            truncated = true;
            continue;
        }
        v.pos = v.count * valueWidth <= quint64(fieldWidth) ? field : b.get(field, fieldWidth);
        if (!b.has(v.pos, v.count * valueWidth)) {
            truncated = true;
            continue;
        }
        Values* kept = nullptr;
        switch (tag) {
        case 256: kept = &width; break;
        case 257: kept = &height; break;
        case 258: kept = &bits; break;
        case 259: kept = &compression; break;
        case 262: kept = &photometric; break;
        case 273: case 324: kept = &offsets; break;    // strip or tile offsets
        case 279: case 325: kept = &byteCounts; break; // their byte counts
        case 277: kept = &samples; break;
        case 278: kept = &rowsPerStrip; break;
        case 284: kept = &planar; break;
        case 322: kept = &tileWidth; break;
        case 323: kept = &tileHeight; break;
        case 339: kept = &sampleFormat; break;
        case 512: kept = &jpegProcess; break;      // old-style JPEG
        case 513: kept = &jpegStream; break;       // old-style JPEG: where its JPEG stream is
        case 514: kept = &jpegStreamLength; break;
        default: break;
        }
        if (kept && kept->width == 0)
            *kept = v;
    }

    // The i-th value of a tag; false when it is missing or negative, which
    // the decoder does not take for a size, a count or a position.
    const auto valueAt = [&b](const Values& v, quint64 i, quint64* value) {
        if (i >= v.count)
            return false;
        *value = b.get(v.pos + i * quint64(v.width), v.width);
        return !(v.isSigned && (*value >> (8 * v.width - 1)) != 0);
    };
    const auto firstValue = [&valueAt](const Values& v, quint64 absent) {
        quint64 value = absent;
        return valueAt(v, 0, &value) ? value : absent;
    };
    quint64 declaredWidth = 0, declaredHeight = 0;
    if (valueAt(width, 0, &declaredWidth) && valueAt(height, 0, &declaredHeight))
        header.size = declaredSize(declaredWidth, declaredHeight);
    if (!header.size.isValid() && !truncated)
        header.damaged = true; // a picture without a size the decoder can read

    // Only the strips or tiles the picture has are read; a longer list than
    // that is a damaged file (and may be a long run of zeros to walk).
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
        quint64 offset = 0;
        // Without byte counts, at least every strip must start inside the file.
        quint64 count = 1;
        if (!valueAt(offsets, i, &offset) || (i < byteCounts.count && !valueAt(byteCounts, i, &count))) {
            header.damaged = true;
            break;
        }
        truncated = !b.has(offset, count);
    }
    header.complete = !truncated;

    Layout layout;
    layout.bits = firstValue(bits, 1);
    layout.samples = firstValue(samples, 1);
    layout.format = firstValue(sampleFormat, 1);
    layout.hasPhotometric = valueAt(photometric, 0, &layout.photometric);
    layout.compression = firstValue(compression, 1);
    layout.separatePlanes = firstValue(planar, 1) == 2;
    header.unsupportedKind = unreadableKind(layout);
    // A JPEG-compressed TIFF of a process libjpeg does not decode: named from
    // the frame header of its first strip or tile, or of the old-style JPEG
    // stream, as the same data in a JPEG file would be.
    if (header.unsupportedKind.isEmpty() && header.complete && (layout.compression == 6 || layout.compression == 7)) {
        quint64 start = 0;
        quint64 bytes = length;
        if (layout.compression == 6 && valueAt(jpegStream, 0, &start)) {
            bytes = firstValue(jpegStreamLength, length);
        } else if (valueAt(offsets, 0, &start)) {
            bytes = firstValue(byteCounts, length);
        }
        QString kind = start > 0 ? jpegProcessDecoderLacks(Bytes(data, length), start, start + qMin(bytes, length))
                                 : QString();
        if (kind.isEmpty() && layout.compression == 6 && firstValue(jpegProcess, 1) == 14)
            kind = tr("lossless JPEG");
        if (!kind.isEmpty())
            header.unsupportedKind = tr("TIFF compressed as %1").arg(kind);
    }
    header.channels = int(qMin<quint64>(layout.samples, 64));
    header.sampleBits = int(qMin<quint64>(layout.bits, 64));
    return header;
}

} // namespace picturefile
