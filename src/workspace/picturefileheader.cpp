#include "picturefileheader.h"

#include <QFile>
#include <QVector>

#include <algorithm>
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

// A Huffman table in the canonical form a JPEG decoder derives from its
// code counts; an invalid definition is left undefined, as decoders refuse it.
struct HuffmanTable
{
    bool defined = false;
    int maxCode[17] = {};   // per code length; -1 when there is no code of that length
    int valueOffset[17] = {};
    uchar values[256] = {};
};

// Reads one table of a DHT segment at pos; false when the segment is too short.
bool readHuffmanTable(const Bytes& b, quint64& pos, quint64 end, HuffmanTable& table)
{
    if (pos + 17 > end)
        return false;
    int total = 0;
    for (int length = 1; length <= 16; ++length)
        total += b.at(pos + quint64(length));
    if (total > 256 || pos + 17 + quint64(total) > end)
        return false;
    HuffmanTable t;
    t.defined = true;
    int code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = b.at(pos + quint64(length));
        t.valueOffset[length] = index - code;
        index += count;
        code += count;
        t.maxCode[length] = count > 0 ? code - 1 : -1;
        if (code >= (1 << length))
            t.defined = false; // a code of all ones, or more codes than the length holds
        code <<= 1;
    }
    std::memcpy(t.values, b.data() + pos + 17, size_t(total));
    pos += 17 + quint64(total);
    table = t;
    return true;
}

// The bits of one scan's entropy-coded data, unstuffed, stopping at the first
// marker as a decoder does.
class ScanBits
{
public:
    ScanBits(const Bytes& b, quint64 pos)
        : m_b(b)
        , m_pos(pos)
    {
    }

    // False when the data ends (at a marker or the end of the file) first.
    bool bit(int& out)
    {
        if (m_count == 0) {
            if (!nextByte())
                return false;
        }
        --m_count;
        out = (m_byte >> m_count) & 1;
        return true;
    }

    bool bits(int count, int& out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            int one = 0;
            if (!bit(one))
                return false;
            out = (out << 1) | one;
        }
        return true;
    }

    bool decode(const HuffmanTable& table, int& symbol)
    {
        int code = 0;
        for (int length = 1; length <= 16; ++length) {
            int one = 0;
            if (!bit(one))
                return false;
            code = (code << 1) | one;
            if (code <= table.maxCode[length]) {
                symbol = table.values[(code + table.valueOffset[length]) & 0xFF];
                return true;
            }
        }
        m_corrupt = true; // no such code
        return false;
    }

    // Drops the rest of the current byte and passes the restart marker that
    // must follow; data before it is skipped, as decoders do.
    bool restart(int number)
    {
        m_count = 0;
        if (!m_atMarker) {
            const quint64 marker = endOfScanOrRestart();
            if (marker >= m_b.length())
                return false;
            m_markerPos = marker;
        }
        quint64 pos = m_markerPos;
        while (pos < m_b.length() && m_b.at(pos) == 0xFF)
            ++pos;
        if (pos >= m_b.length() || m_b.at(pos) != 0xD0 + number)
            return false;
        m_pos = pos + 1;
        m_atMarker = false;
        return true;
    }

    bool corrupt() const { return m_corrupt; }

private:
    bool nextByte()
    {
        if (m_atMarker || m_pos >= m_b.length())
            return false;
        const uchar c = m_b.at(m_pos);
        if (c != 0xFF) {
            m_byte = c;
            m_count = 8;
            ++m_pos;
            return true;
        }
        quint64 next = m_pos + 1;
        while (next < m_b.length() && m_b.at(next) == 0xFF)
            ++next;
        if (next < m_b.length() && m_b.at(next) == 0x00) {
            m_byte = 0xFF;
            m_count = 8;
            m_pos = next + 1;
            return true;
        }
        m_atMarker = true;
        m_markerPos = m_pos;
        return false;
    }

    // The next marker of any kind, restart markers included.
    quint64 endOfScanOrRestart() const
    {
        for (quint64 pos = m_pos; pos + 1 < m_b.length(); ++pos) {
            if (m_b.at(pos) == 0xFF && m_b.at(pos + 1) != 0x00 && m_b.at(pos + 1) != 0xFF)
                return pos;
        }
        return m_b.length();
    }

    const Bytes& m_b;
    quint64 m_pos;
    quint64 m_markerPos = 0;
    uchar m_byte = 0;
    int m_count = 0;
    bool m_atMarker = false;
    bool m_corrupt = false;
};

struct JpegComponent
{
    int id = 0;
    int h = 1;
    int v = 1;
    quint64 blocksWide = 0;
    quint64 blocksHigh = 0;
    int coefficientBits[64]; // bits still to come per coefficient; -1: never sent
};

struct JpegFrame
{
    bool seen = false;
    bool huffman = false;
    bool progressive = false;
    bool walkable = false; // sequential or progressive Huffman coding, whose data is walked
    quint64 width = 0;
    quint64 height = 0;
    int maxH = 1;
    int maxV = 1;
    QVector<JpegComponent> components;
};

bool readFrame(const Bytes& b, quint64 pos, quint64 end, uchar marker, JpegFrame& frame)
{
    frame.seen = true;
    if (pos + 8 > end)
        return false;
    frame.height = b.get(pos + 3, 2);
    frame.width = b.get(pos + 5, 2);
    const int count = b.at(pos + 7);
    if (pos + 8 + quint64(count) * 3 > end || count == 0)
        return false;
    // Huffman coding: baseline, extended, progressive and lossless.
    frame.huffman = marker <= 0xC3;
    frame.progressive = marker == 0xC2;
    frame.walkable = marker <= 0xC2 && frame.width > 0 && frame.height > 0;
    for (int i = 0; i < count; ++i) {
        JpegComponent c;
        c.id = b.at(pos + 8 + quint64(i) * 3);
        c.h = b.at(pos + 9 + quint64(i) * 3) >> 4;
        c.v = b.at(pos + 9 + quint64(i) * 3) & 15;
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4)
            return false;
        std::fill(std::begin(c.coefficientBits), std::end(c.coefficientBits), -1);
        frame.maxH = qMax(frame.maxH, c.h);
        frame.maxV = qMax(frame.maxV, c.v);
        frame.components.append(c);
    }
    for (JpegComponent& c : frame.components) {
        const quint64 samplesWide = (frame.width * quint64(c.h) + quint64(frame.maxH) - 1) / quint64(frame.maxH);
        const quint64 samplesHigh = (frame.height * quint64(c.v) + quint64(frame.maxV) - 1) / quint64(frame.maxV);
        c.blocksWide = (samplesWide + 7) / 8;
        c.blocksHigh = (samplesHigh + 7) / 8;
    }
    return true;
}

// Every block's DC value takes at least one bit of Huffman-coded data, so a
// file has at least a bit for each block of each component.
bool holdsEveryBlock(const JpegFrame& frame, quint64 fileLength)
{
    quint64 blocks = 0;
    for (const JpegComponent& c : frame.components)
        blocks += c.blocksWide * c.blocksHigh;
    return blocks / 8 <= fileLength;
}

struct JpegScan
{
    QVector<int> components; // indexes into the frame's
    QVector<int> dcTables;
    QVector<int> acTables;
    int start = 0; // spectral selection
    int end = 63;
    int high = 0; // successive approximation
    int low = 0;
};

// Decodes one block of a scan; false when the data ends before the block does.
bool walkBlock(ScanBits& bits, const JpegScan& scan, const HuffmanTable& dc, const HuffmanTable& ac,
               int& endOfBandRun)
{
    int symbol = 0;
    int value = 0;
    if (scan.start == 0) {
        if (scan.high != 0) // DC refinement: one bit
            return bits.bit(value);
        if (!bits.decode(dc, symbol) || !bits.bits(symbol & 15, value))
            return false;
        if (scan.end == 0)
            return true; // progressive DC scan
    }
    if (endOfBandRun > 0) {
        --endOfBandRun;
        return true;
    }
    for (int k = qMax(scan.start, 1); k <= scan.end; ++k) {
        if (!bits.decode(ac, symbol))
            return false;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size != 0) {
            k += run;
            if (!bits.bits(size, value))
                return false;
        } else if (run == 15) {
            k += 15;
        } else {
            if (scan.start == 0)
                break; // end of block in a sequential scan
            endOfBandRun = 1 << run;
            if (run != 0) {
                if (!bits.bits(run, value))
                    return false;
                endOfBandRun += value;
            }
            --endOfBandRun;
            break;
        }
    }
    return true;
}

// Walks the entropy-coded data of a scan starting at pos: false when it ends
// before the last MCU, or holds a code its tables do not have.
bool walkScan(const Bytes& b, quint64 pos, const JpegFrame& frame, const JpegScan& scan,
              const HuffmanTable (&tables)[2][4], quint64 restartInterval)
{
    ScanBits bits(b, pos);
    quint64 mcus = 0;
    if (scan.components.size() == 1) {
        const JpegComponent& c = frame.components[scan.components[0]];
        mcus = c.blocksWide * c.blocksHigh;
    } else {
        mcus = ((frame.width + 8 * quint64(frame.maxH) - 1) / (8 * quint64(frame.maxH)))
            * ((frame.height + 8 * quint64(frame.maxV) - 1) / (8 * quint64(frame.maxV)));
    }
    int endOfBandRun = 0;
    for (quint64 mcu = 0; mcu < mcus; ++mcu) {
        if (restartInterval > 0 && mcu > 0 && mcu % restartInterval == 0) {
            if (!bits.restart(int((mcu / restartInterval - 1) % 8)))
                return false;
            endOfBandRun = 0;
        }
        for (int i = 0; i < scan.components.size(); ++i) {
            const JpegComponent& c = frame.components[scan.components[i]];
            const int blocks = scan.components.size() == 1 ? 1 : c.h * c.v;
            const HuffmanTable& dc = tables[0][scan.dcTables[i]];
            const HuffmanTable& ac = tables[1][scan.acTables[i]];
            for (int k = 0; k < blocks; ++k) {
                if (!walkBlock(bits, scan, dc, ac, endOfBandRun))
                    return false;
            }
        }
    }
    return true;
}

// Reads a scan header at pos and walks its data when the frame allows it:
// false when the header is broken or the data falls short.
bool readScan(const Bytes& b, quint64 pos, quint64 end, quint64 dataPos, JpegFrame& frame,
              const HuffmanTable (&tables)[2][4], quint64 restartInterval)
{
    if (!frame.seen || pos + 1 > end)
        return false;
    const int count = b.at(pos);
    if (count < 1 || count > 4 || pos + 4 + quint64(count) * 2 > end)
        return false;
    JpegScan scan;
    bool tablesKnown = true;
    for (int i = 0; i < count; ++i) {
        const int id = b.at(pos + 1 + quint64(i) * 2);
        int index = -1;
        for (int c = 0; c < frame.components.size(); ++c) {
            if (frame.components[c].id == id)
                index = c;
        }
        if (index < 0)
            return false;
        scan.components.append(index);
        const uchar selectors = b.at(pos + 2 + quint64(i) * 2);
        scan.dcTables.append((selectors >> 4) & 3);
        scan.acTables.append(selectors & 3);
    }
    const quint64 after = pos + 1 + quint64(count) * 2;
    scan.start = b.at(after);
    scan.end = b.at(after + 1);
    scan.high = b.at(after + 2) >> 4;
    scan.low = b.at(after + 2) & 15;

    if (frame.progressive) {
        if (scan.start > scan.end || scan.end > 63 || (scan.start > 0 && count != 1))
            return false;
    } else {
        scan.start = 0;
        scan.end = 63;
        scan.high = 0;
        scan.low = 0;
    }
    for (int i = 0; i < count; ++i) {
        JpegComponent& c = frame.components[scan.components[i]];
        for (int k = scan.start; k <= scan.end; ++k)
            c.coefficientBits[k] = scan.low;
        // A table the scan uses must be defined; the DC tables are not used by AC scans and the other way round.
        if ((scan.start == 0 && scan.high == 0 && !tables[0][scan.dcTables[i]].defined)
            || (scan.end > 0 && !tables[1][scan.acTables[i]].defined))
            tablesKnown = false;
    }
    // Refining AC coefficients depends on all earlier scans: not walked.
    const bool refinesAc = scan.start > 0 && scan.high != 0;
    if (!frame.walkable || !tablesKnown || refinesAc)
        return true;
    return walkScan(b, dataPos, frame, scan, tables, restartInterval);
}

PictureFileHeader readJpeg(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Jpeg;
    header.complete = false;
    JpegFrame frame;
    HuffmanTable tables[2][4];
    quint64 restartInterval = 0;
    bool dataShort = false;
    bool allDataThere = true;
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
        const bool whole = b.has(pos, length);
        const quint64 end = whole ? pos + length : b.length();
        if (isStartOfFrame(marker)) {
            // Decoders read the first frame header; a second one makes the file ambiguous.
            if (frame.seen) {
                header.damaged = true;
            } else {
                if (b.has(pos, 7))
                    header.size = declaredSize(b.get(pos + 5, 2), b.get(pos + 3, 2));
                if (!readFrame(b, pos, end, marker, frame))
                    frame.walkable = false;
                if (frame.huffman && !holdsEveryBlock(frame, b.length()))
                    allDataThere = false;
            }
        } else if (marker == 0xC4 && whole) {
            quint64 table = pos + 2;
            while (table < end) {
                const uchar kind = b.at(table);
                if ((kind >> 4) > 1 || (kind & 15) > 3 || !readHuffmanTable(b, table, end, tables[kind >> 4][kind & 3]))
                    break;
            }
        } else if (marker == 0xDD && whole && length >= 4) {
            restartInterval = b.get(pos + 2, 2);
        }
        if (!whole)
            break;
        pos += length;
        if (marker == 0xDA) {
            // A file far too small for its size is not walked: it cannot hold the data.
            if (allDataThere && !dataShort && !readScan(b, pos - length + 2, pos, pos, frame, tables, restartInterval))
                dataShort = true;
            pos = endOfScan(b, pos);
        }
    }
    // Every component brought to full precision: a sequential scan sends it whole, progressive ones in parts.
    bool everyCoefficient = frame.seen;
    for (const JpegComponent& c : frame.components) {
        for (int bitsToCome : c.coefficientBits)
            everyCoefficient = everyCoefficient && bitsToCome == 0;
    }
    if (!frame.seen || (frame.huffman && (dataShort || !allDataThere || !everyCoefficient)))
        header.complete = false;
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
