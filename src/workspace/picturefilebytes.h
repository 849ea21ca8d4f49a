#pragma once
// What the readers of each picture format share: bounded reads of the file's
// bytes. Each format's reader lives in its own file behind
// PictureFileHeader::fromData.

#include "picturefileheader.h"

#include <QSize>
#include <QtGlobal>

#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace picturefile {

// Sizes beyond int are clamped: they are far past any limit anyway.
inline QSize declaredSize(quint64 width, quint64 height)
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

// The kind of JPEG libjpeg does not decode (lossless, hierarchical, 12-bit)
// that the JPEG stream from pos to end is, named from its frame header;
// empty when it may be decoded or has no frame header there.
QString jpegProcessDecoderLacks(const Bytes& b, quint64 pos, quint64 end);

// What the walks of a JPEG's scan data did: work that must stay within a
// small multiple of the data, whatever the data holds.
struct JpegWalkWork
{
    quint64 bitsWalked = 0;    // bits read by every walk, walks again included
    quint64 walksStarted = 0;  // walks begun at some point of a scan's data
    quint64 recordsKept = 0;   // MCU starts and reader states kept for the parts to meet
    quint64 bytesSearched = 0; // bytes looked through for markers ahead of the walks
    quint64 lookupsBuilt = 0;  // Huffman tables whose lookups were built for a scan
};

// Walks a JPEG's segments as readJpeg passes them (fill bytes, markers that
// stand alone), from pos (2 at the start of the file) over the first
// b.length() bytes, up to its first frame header, which readJpeg takes the
// size from. Returns the size declared there, invalid when the file has no
// frame header before its data; nothing when the walk needs more of the
// file, pos then being where it goes on once more is at hand.
std::optional<QSize> jpegFrameSize(const Bytes& b, quint64& pos);

PictureFileHeader readPng(const Bytes& b);
// parts: how many threads may walk a large sequential scan's data at once;
// 0 lets the machine's processors decide for scans of 1 MiB and more, a
// number above 1 walks every such scan in that many parts. work, when
// given, adds up what the walks did.
PictureFileHeader readJpeg(const Bytes& b, int parts = 0, JpegWalkWork* work = nullptr);
PictureFileHeader readTiff(const uchar* data, quint64 length);
PictureFileHeader readBmp(const Bytes& b);

// count bytes of a file, from at.
struct FileSpan
{
    quint64 at = 0;
    quint64 count = 0;
};

// Spans made one where they lie close together: a gap of a few KiB, or no
// longer than the span after it, costs less to read with them than a read
// of its own, so that the reads a layout takes do not grow with how finely
// its file is cut up. Spans mostly come in the order of the file; those
// that do not are put in it at the end.
class SpanJoiner
{
public:
    static constexpr quint64 SMALL_GAP = quint64(8) << 10;

    void add(const FileSpan& span);
    // In the order of the file, apart from each other by more than a small gap.
    std::vector<FileSpan> spans() &&;

private:
    std::vector<FileSpan> m_spans;
    bool m_inOrder = true;
};

// Has the spans given read into the bytes of a file at their offsets (the
// unread ones zero) and returns the file's length as it then knows it,
// less than before when the file ended sooner.
using TiffPartsRead = std::function<quint64(const std::vector<FileSpan>&)>;

// What the check of a TIFF's first picture reads of its file ahead of the
// decoder, in parts each of which the parts before it tell: the header, the
// first directory's entry count, its entries and the offset of the next
// directory after them, the values of its entries (those of the picture's
// size first). Nothing else: no other directory, neither the next one nor
// one an entry points to. The spans of a part come from the bytes of the
// parts before it in data, whose length is the file's size; they lie within
// it, and may cover bytes already read.
enum class TiffPart { Header, Directory, Entries, SizeValues, Values };
std::vector<FileSpan> tiffParts(TiffPart part, const uchar* data, quint64 length);

// The strips or tiles of a TIFF's first picture as libtiff finds them, as
// far as its decoding of each reads: libtiff reads the file's directory
// through read, each byte from the file before it looks at it, so that the
// pieces are those it decodes from exactly these bytes. Adds none for a
// file libtiff cannot open; false when it cannot tell (an old-style JPEG
// TIFF, whose decoder looks for its stream and tables anywhere).
bool tiffDecoderPieces(const uchar* data, quint64& length, const TiffPartsRead& read, SpanJoiner& pieces);

// Has the parts of a TIFF's first picture read in order into data, which
// holds the file's bytes at their offsets (unread ones zero) and length:
// the parts of tiffParts, then the pieces libtiff decodes (the whole file
// where it cannot tell) with what the check looks at of them. Stops after
// the size when that is larger than MAX_PICTURE_SIDE, and after the values
// when the check refuses the picture whatever its data, or refuses says so
// of it. Returns the check of what was read when it stopped; length is the
// last one known, and readTiff of that much of data gives the verdict it
// gives of the whole file.
PictureFileHeader readTiffParts(const uchar* data, quint64& length, const TiffPartsRead& read,
                                const std::function<bool(const PictureFileHeader&)>& refuses = nullptr);

} // namespace picturefile
