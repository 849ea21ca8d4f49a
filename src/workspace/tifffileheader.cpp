// TIFF: the first image directory, classic and BigTIFF.
#include "picturefilebytes.h"

#include <QCoreApplication>
#include <QVector>
#include <opencv2/core/hal/interface.h>

#include <algorithm>
#include <iterator>
#include <utility>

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

// The type of the pixels the decoder gives where it reads their samples as
// stored (grey or RGB, interleaved), in the unreadableKind terms above;
// -1 where it reads them through libtiff's RGBA interface or refuses them.
// Grey and alpha deeper than 8 bits is named as stored: the decoder narrows
// it to 8 bits.
int storedPixelType(const Layout& l)
{
    const bool grey = l.photometric <= 1;
    if (!l.hasPhotometric || l.photometric > 2 || l.samples < (grey ? 1 : 3) || l.samples > (grey ? 2 : 4)
        || (l.separatePlanes && l.samples > 1))
        return -1;
    if (grey && l.samples == 2)
        return l.bits == 16 && l.format == 1 ? CV_16UC2 : -1;
    int depth = -1;
    switch (l.bits) {
    case 8: depth = l.format == 1 ? CV_8U : l.format == 2 ? CV_8S : -1; break;
    case 10: case 12: case 14: case 16: depth = l.format == 1 ? CV_16U : l.format == 2 ? CV_16S : -1; break;
    case 32: depth = l.format == 3 ? CV_32F : l.format == 2 && l.samples == 1 ? CV_32S : -1; break;
    case 64: depth = l.format == 3 && l.samples == 1 ? CV_64F : -1; break;
    default: break;
    }
    return depth < 0 ? -1 : CV_MAKETYPE(depth, int(l.samples));
}

// The decoder refuses a directory of more entries than this outright;
// walking one (a sparse file of zeros, say) would take long for nothing.
constexpr quint64 MOST_ENTRIES = 4096;

// Byte width of one value of a field type the decoder reads, 0 for others.
int typeWidth(quint64 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;                     // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                                     // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4;                   // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: case 16: case 17: case 18: return 8; // (S)RATIONAL, DOUBLE, LONG8, SLONG8, IFD8
    default: return 0;
    }
}

// The first image directory as the file's header places it. Classic: 2-byte
// entry count, 12-byte entries with a 4-byte value field; BigTIFF: 8-byte
// count, 20-byte entries with an 8-byte value field.
struct Directory
{
    explicit Directory(const uchar* data, quint64 length)
        : b(data, length, data[0] == 'M')
        , big(b.get(2, 2) == 43)
        , countWidth(big ? 8 : 2)
        , entrySize(big ? 20 : 12)
        , fieldWidth(big ? 8 : 4)
        , at(big ? b.get(8, 8) : b.get(4, 4))
    {
    }

    // False when the file ends before the directory's entry count.
    bool counted() const { return b.has(at, quint64(countWidth)); }
    quint64 entries() const { return b.get(at, countWidth); }
    quint64 entry(quint64 i) const { return at + quint64(countWidth) + i * quint64(entrySize); }
    // The entries the file holds whole.
    quint64 entriesPresent() const
    {
        return b.length() >= entry(0) ? qMin(entries(), (b.length() - entry(0)) / quint64(entrySize)) : 0;
    }

    // Where the values of width bytes each of the entry at pos are: in its
    // field when they fit there, else where the field points. False when
    // they cannot all be within the file.
    bool locate(quint64 pos, int width, Values& v) const
    {
        v.width = width;
        v.count = b.get(pos + 4, fieldWidth);
        const quint64 field = pos + 4 + quint64(fieldWidth);
        if (v.count > b.length() / quint64(width))
            return false;
        v.pos = v.count * quint64(width) <= quint64(fieldWidth) ? field : b.get(field, fieldWidth);
        return b.has(v.pos, v.count * quint64(width));
    }

    Bytes b;
    bool big;
    int countWidth;
    int entrySize;
    int fieldWidth;
    quint64 at; // where the directory starts
};

// Values that lie over each other more than a little. The decoder keeps
// every entry's values in memory, each read in full: a thousand entries
// whose values are the same megabytes would make it hold and copy a
// thousand times the file. Writers share a value now and then, never more
// than a few bytes of it; values that leave the file are for the check of
// completeness to judge.
bool valuesOverlapOverAndOver(const Directory& d)
{
    constexpr quint64 SHARED_VALUES = quint64(64) << 10;
    quint64 valueBytes = 0;
    for (quint64 i = 0; i < d.entriesPresent(); ++i) {
        const quint64 entry = d.entry(i);
        const int width = typeWidth(d.b.get(entry + 2, 2));
        Values v;
        if (width == 0 || !d.locate(entry, width, v) || v.count * quint64(width) <= quint64(d.fieldWidth))
            continue;
        valueBytes += v.count * quint64(width); // each within the file: no overflow
        if (valueBytes > d.b.length() + SHARED_VALUES)
            return true;
    }
    return false;
}

// What the first directory's entries say of its picture, as the check reads
// them: the first of each tag, of a number type.
struct FirstPicture
{
    explicit FirstPicture(const Directory& d)
        : b(d.b)
    {
        // Entries cut off by the end of the file are not read; the file is incomplete then.
        const quint64 present = d.entriesPresent();
        truncated = present < d.entries();
        QVector<quint64> seen;
        for (quint64 i = 0; i < present; ++i) {
            const quint64 entry = d.entry(i);
            const quint64 tag = b.get(entry, 2);
            // Decoders read the first of a repeated tag, or the last: either way the file is ambiguous.
            if (tag == 256 || tag == 257 || tag == 273 || tag == 279 || tag == 324 || tag == 325) {
                if (seen.contains(tag))
                    damaged = true;
                seen.append(tag);
            }
            bool isSigned = false;
            const int width = integerWidth(b.get(entry + 2, 2), &isSigned);
            if (width == 0)
                continue; // not a number type that any tag below uses
            Values v;
            v.isSigned = isSigned;
            if (!d.locate(entry, width, v)) {
                truncated = true;
                continue;
            }
            Values* kept = nullptr;
            switch (tag) {
            case 256: kept = &imageWidth; break;
            case 257: kept = &imageHeight; break;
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

        quint64 declaredWidth = 0, declaredHeight = 0;
        if (valueAt(imageWidth, 0, &declaredWidth) && valueAt(imageHeight, 0, &declaredHeight))
            size = declaredSize(declaredWidth, declaredHeight);
        // Only the strips or tiles the picture has are read.
        const quint64 columns = quint64(qMax(size.width(), 0));
        const quint64 rows = quint64(qMax(size.height(), 0));
        const quint64 planes = separatePlanes() ? firstValue(samples, 1) : 1;
        if (tiled()) {
            const quint64 across = firstValue(tileWidth, 0), down = firstValue(tileHeight, 0);
            if (across > 0 && down > 0)
                pieces = (columns + across - 1) / across * ((rows + down - 1) / down) * planes;
        } else {
            pieces = (rows + stripRows() - 1) / stripRows() * planes;
        }
    }

    // The i-th value of a tag; false when it is missing or negative, which
    // the decoder does not take for a size, a count or a position.
    bool valueAt(const Values& v, quint64 i, quint64* value) const
    {
        if (i >= v.count)
            return false;
        *value = b.get(v.pos + i * quint64(v.width), v.width);
        return !(v.isSigned && (*value >> (8 * v.width - 1)) != 0);
    }

    quint64 firstValue(const Values& v, quint64 absent) const
    {
        quint64 value = absent;
        return valueAt(v, 0, &value) ? value : absent;
    }

    bool tiled() const { return tileWidth.count > 0 && tileHeight.count > 0; }
    bool separatePlanes() const { return firstValue(planar, 1) == 2; }
    quint64 stripRows() const { return qMax<quint64>(firstValue(rowsPerStrip, quint64(qMax(size.height(), 0))), 1); }

    Bytes b;
    Values imageWidth, imageHeight, offsets, byteCounts, samples, rowsPerStrip, planar, tileWidth, tileHeight, bits,
        compression, photometric, sampleFormat, jpegProcess, jpegStream, jpegStreamLength;
    bool truncated = false;
    bool damaged = false; // a size, strip or tile tag given twice
    QSize size;           // invalid without a size the decoder can read
    quint64 pieces = 0;   // the strips or tiles the picture has
};

// Where a JPEG-compressed picture's frame header is looked for: in the
// old-style JPEG stream, else in the first strip or tile; count bytes on,
// or as far as the length of the file from there.
FileSpan jpegStream(const FirstPicture& p, quint64 compression, quint64 length)
{
    quint64 start = 0;
    quint64 bytes = length;
    if (compression == 6 && p.valueAt(p.jpegStream, 0, &start)) {
        bytes = p.firstValue(p.jpegStreamLength, length);
    } else if (p.valueAt(p.offsets, 0, &start)) {
        bytes = p.firstValue(p.byteCounts, length);
    }
    return { start, qMin(bytes, length) };
}

} // namespace

PictureFileHeader readTiff(const uchar* data, quint64 length)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Tiff;
    header.complete = false;
    const Directory d(data, length);
    if (!d.counted())
        return header;
    if (d.entries() > MOST_ENTRIES) {
        header.damaged = true;
        return header;
    }
    const FirstPicture p(d);
    bool truncated = p.truncated;
    header.damaged = p.damaged;
    header.size = p.size;
    if (!header.size.isValid() && !truncated)
        header.damaged = true; // a picture without a size the decoder can read

    // A longer list of strips or tiles than the picture has is a damaged
    // file (and may be a long run of zeros to walk).
    if (p.pieces > 0 && p.offsets.count > p.pieces)
        header.damaged = true;
    if (valuesOverlapOverAndOver(d))
        header.damaged = true;
    const quint64 walked = qMin(p.offsets.count, p.pieces);
    for (quint64 i = 0; i < walked && !truncated; ++i) {
        quint64 offset = 0;
        // Without byte counts, at least every strip must start inside the file.
        quint64 count = 1;
        if (!p.valueAt(p.offsets, i, &offset) || (i < p.byteCounts.count && !p.valueAt(p.byteCounts, i, &count))) {
            header.damaged = true;
            break;
        }
        truncated = !p.b.has(offset, count);
    }
    header.complete = !truncated;

    Layout layout;
    layout.bits = p.firstValue(p.bits, 1);
    layout.samples = p.firstValue(p.samples, 1);
    layout.format = p.firstValue(p.sampleFormat, 1);
    layout.hasPhotometric = p.valueAt(p.photometric, 0, &layout.photometric);
    layout.compression = p.firstValue(p.compression, 1);
    layout.separatePlanes = p.separatePlanes();
    header.unsupportedKind = unreadableKind(layout);
    header.pixelType = storedPixelType(layout);
    // A JPEG-compressed TIFF of a process libjpeg does not decode: named from
    // the frame header of its first strip or tile, or of the old-style JPEG
    // stream, as the same data in a JPEG file would be.
    if (header.unsupportedKind.isEmpty() && header.complete && (layout.compression == 6 || layout.compression == 7)) {
        const FileSpan stream = jpegStream(p, layout.compression, length);
        QString kind = stream.at > 0 ? jpegProcessDecoderLacks(Bytes(data, length), stream.at, stream.at + stream.count)
                                     : QString();
        if (kind.isEmpty() && layout.compression == 6 && p.firstValue(p.jpegProcess, 1) == 14)
            kind = tr("lossless JPEG");
        if (!kind.isEmpty())
            header.unsupportedKind = tr("TIFF compressed as %1").arg(kind);
    }
    header.channels = int(qMin<quint64>(layout.samples, 64));
    header.sampleBits = int(qMin<quint64>(layout.bits, 64));
    return header;
}

namespace {

// Collects spans within a file of `length` bytes, joining each to the one
// before where they meet.
class Spans
{
public:
    explicit Spans(quint64 length)
        : m_length(length)
    {
    }

    void add(quint64 at, quint64 count)
    {
        if (at >= m_length || count == 0)
            return;
        count = qMin(count, m_length - at);
        if (!m_spans.empty() && m_spans.back().at + m_spans.back().count == at)
            m_spans.back().count += count;
        else
            m_spans.push_back({ at, count });
    }

    // The entry's values, where they lie outside the directory.
    void addValues(const Directory& d, quint64 entry)
    {
        const int width = typeWidth(d.b.get(entry + 2, 2));
        Values v;
        if (width > 0 && d.locate(entry, width, v) && v.pos != entry + 4 + quint64(d.fieldWidth))
            add(v.pos, v.count * quint64(width));
    }

    std::vector<FileSpan> spans() && { return std::move(m_spans); }

private:
    quint64 m_length;
    std::vector<FileSpan> m_spans;
};

// What of the picture's data the check looks at: the frame header of a
// JPEG-compressed picture, to name a JPEG process the decoder lacks.
std::vector<FileSpan> checkedData(const uchar* data, quint64 length)
{
    const Directory d(data, length);
    if (!d.counted() || d.entries() > MOST_ENTRIES)
        return {};
    const FirstPicture p(d);
    const quint64 compression = p.firstValue(p.compression, 1);
    if (compression != 6 && compression != 7)
        return {};
    const FileSpan stream = jpegStream(p, compression, length);
    Spans spans(length);
    spans.add(stream.at, stream.count);
    return std::move(spans).spans();
}

} // namespace

std::vector<FileSpan> tiffParts(TiffPart part, const uchar* data, quint64 length)
{
    Spans spans(length);
    if (part == TiffPart::Header) {
        spans.add(0, 16); // a BigTIFF's; a classic one takes 8
        return std::move(spans).spans();
    }
    const Directory d(data, length);
    if (part == TiffPart::Directory) {
        spans.add(d.at, quint64(d.countWidth));
        return std::move(spans).spans();
    }
    if (!d.counted() || d.entries() > MOST_ENTRIES)
        return {};
    switch (part) {
    case TiffPart::Entries:
        // With the offset of the next directory after them, which the decoder reads too.
        spans.add(d.entry(0), d.entries() * quint64(d.entrySize) + quint64(d.fieldWidth));
        break;
    case TiffPart::SizeValues:
    case TiffPart::Values:
        for (quint64 i = 0; i < d.entries(); ++i) {
            const quint64 tag = d.b.get(d.entry(i), 2);
            if (part == TiffPart::Values || tag == 256 || tag == 257)
                spans.addValues(d, d.entry(i));
        }
        break;
    case TiffPart::Header:
    case TiffPart::Directory:
        break;
    }
    return std::move(spans).spans();
}

PictureFileHeader readTiffParts(const uchar* data, quint64& length, const TiffPartsRead& read,
                                const std::function<bool(const PictureFileHeader&)>& refuses)
{
    const auto readPart = [&](TiffPart part) { length = read(tiffParts(part, data, length)); };
    readPart(TiffPart::Header);
    readPart(TiffPart::Directory);
    readPart(TiffPart::Entries);
    readPart(TiffPart::SizeValues);
    PictureFileHeader header = readTiff(data, length);
    if (exceedsPictureLimit(header.size))
        return header;
    readPart(TiffPart::Values);
    header = readTiff(data, length);
    if (header.damaged || !header.complete || !header.unsupportedKind.isEmpty() || (refuses && refuses(header)))
        return header;
    // The pieces are those libtiff finds, the directory it finds them in
    // read as it asks for it: it decodes no byte that was not read. Where
    // it cannot tell, the whole file is read.
    SpanJoiner pieces;
    if (!tiffDecoderPieces(data, length, read, pieces))
        pieces.add({ 0, length });
    for (const FileSpan& span : checkedData(data, length))
        pieces.add(span);
    length = read(std::move(pieces).spans());
    return header;
}

} // namespace picturefile
