// JPEG: every segment up to the end marker, and the entropy-coded data of
// Huffman scans walked MCU by MCU, as the decoder reads it.
#include "picturefilebytes.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace picturefile {

namespace {

bool isStartOfFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The position of the code byte of the next marker at or after pos, or the
// length when there is none. Stray bytes before it are skipped, stuffed zeros
// and fill bytes included, as decoders do.
quint64 nextMarkerCode(const Bytes& b, quint64 pos)
{
    while (pos < b.length()) {
        const void* found = std::memchr(b.data() + pos, 0xFF, size_t(b.length() - pos));
        if (!found)
            return b.length();
        pos = quint64(static_cast<const uchar*>(found) - b.data());
        while (pos < b.length() && b.at(pos) == 0xFF)
            ++pos;
        if (pos < b.length() && b.at(pos) != 0x00)
            return pos;
        ++pos;
    }
    return b.length();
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

// What walking a scan's entropy-coded data found.
enum class ScanVerdict {
    Whole,     // every block, and nothing more before the next marker
    Short,     // the data ends (or the scan header breaks off) before the last block
    BadCode,   // a code its tables do not define
    LeftOver,  // data left after the last block of the scan or of a restart interval
    OutOfOrder // a scan refines coefficients that earlier scans did not bring to its precision
};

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

    // After the last block of a scan or restart interval: the rest of the
    // current byte is padding, and only fill bytes may come before the next
    // marker. A whole byte more is data the blocks did not use, which a
    // decoder skips with a warning: the data is damaged.
    bool endsAtMarker()
    {
        m_count = 0;
        if (m_atMarker)
            return true;
        quint64 pos = m_pos;
        while (pos < m_b.length() && m_b.at(pos) == 0xFF)
            ++pos;
        if (pos >= m_b.length())
            return true; // no marker at all: the file is incomplete, not this scan
        if (pos == m_pos || m_b.at(pos) == 0x00)
            return false;
        m_atMarker = true;
        m_markerPos = m_pos;
        return true;
    }

    // Passes the restart marker that must follow the last block of an interval.
    ScanVerdict restart(int number)
    {
        if (!endsAtMarker())
            return ScanVerdict::LeftOver;
        if (!m_atMarker)
            return ScanVerdict::Short;
        quint64 pos = m_markerPos;
        while (pos < m_b.length() && m_b.at(pos) == 0xFF)
            ++pos;
        if (pos >= m_b.length() || m_b.at(pos) != 0xD0 + number)
            return ScanVerdict::Short;
        m_pos = pos + 1;
        m_atMarker = false;
        return ScanVerdict::Whole;
    }

    // Why reading stopped early: the data ended, or held a code no table defines.
    ScanVerdict failure() const { return m_corrupt ? ScanVerdict::BadCode : ScanVerdict::Short; }
    void setCorrupt() { m_corrupt = true; }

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
    // Progressive pictures: per block, which coefficients (bit k, in zigzag
    // order) are no longer zero, as refining scans code them differently.
    std::vector<quint64> nonzero;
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

quint64 coefficientBit(int k)
{
    // Runs past the block land on its last coefficient, as in the decoder.
    return quint64(1) << qMin(k, 63);
}

// Decodes one block of a scan; false when the data ends before the block does.
// nonzero, when given, collects the coefficients the block's AC data sets.
bool walkBlock(ScanBits& bits, const JpegScan& scan, const HuffmanTable& dc, const HuffmanTable& ac,
               int& endOfBandRun, quint64* nonzero)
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
            if (nonzero)
                *nonzero |= coefficientBit(k);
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

// Decodes one block of a scan that refines AC coefficients: a coefficient
// already nonzero takes a correction bit, a zero one counts in runs and may
// become nonzero. False when the data ends before the block does.
bool walkRefinementBlock(ScanBits& bits, const JpegScan& scan, const HuffmanTable& ac, int& endOfBandRun,
                         quint64& nonzero)
{
    int k = scan.start;
    int value = 0;
    if (endOfBandRun == 0) {
        for (; k <= scan.end; ++k) {
            int symbol = 0;
            if (!bits.decode(ac, symbol))
                return false;
            int run = symbol >> 4;
            const int size = symbol & 15;
            if (size != 0) {
                if (size != 1) { // a newly nonzero coefficient is always one step
                    bits.setCorrupt();
                    return false;
                }
                if (!bits.bit(value))
                    return false;
            } else if (run != 15) {
                endOfBandRun = 1 << run;
                if (run != 0) {
                    if (!bits.bits(run, value))
                        return false;
                    endOfBandRun += value;
                }
                break;
            }
            do {
                if (nonzero & coefficientBit(k)) {
                    if (!bits.bit(value))
                        return false;
                } else if (--run < 0) {
                    break;
                }
                ++k;
            } while (k <= scan.end);
            if (size != 0)
                nonzero |= coefficientBit(k);
        }
    }
    if (endOfBandRun > 0) {
        for (; k <= scan.end; ++k) {
            if ((nonzero & coefficientBit(k)) && !bits.bit(value))
                return false;
        }
        --endOfBandRun;
    }
    return true;
}

// Walks the entropy-coded data of a scan starting at pos, as the decoder
// reads it, up to the marker after its last MCU.
ScanVerdict walkScan(const Bytes& b, quint64 pos, JpegFrame& frame, const JpegScan& scan,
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
    // Progressive AC scans hold one component, one block per MCU in raster order.
    std::vector<quint64>* nonzero = nullptr;
    const bool refinesAc = scan.start > 0 && scan.high != 0;
    if (frame.progressive && scan.start > 0) {
        JpegComponent& c = frame.components[scan.components[0]];
        c.nonzero.resize(size_t(mcus));
        nonzero = &c.nonzero;
    }
    int endOfBandRun = 0;
    for (quint64 mcu = 0; mcu < mcus; ++mcu) {
        if (restartInterval > 0 && mcu > 0 && mcu % restartInterval == 0) {
            const ScanVerdict restarted = bits.restart(int((mcu / restartInterval - 1) % 8));
            if (restarted != ScanVerdict::Whole)
                return restarted;
            endOfBandRun = 0;
        }
        if (refinesAc) {
            if (!walkRefinementBlock(bits, scan, tables[1][scan.acTables[0]], endOfBandRun, (*nonzero)[mcu]))
                return bits.failure();
            continue;
        }
        for (int i = 0; i < scan.components.size(); ++i) {
            const JpegComponent& c = frame.components[scan.components[i]];
            const int blocks = scan.components.size() == 1 ? 1 : c.h * c.v;
            const HuffmanTable& dc = tables[0][scan.dcTables[i]];
            const HuffmanTable& ac = tables[1][scan.acTables[i]];
            for (int k = 0; k < blocks; ++k) {
                if (!walkBlock(bits, scan, dc, ac, endOfBandRun, nonzero ? &(*nonzero)[mcu] : nullptr))
                    return bits.failure();
            }
        }
    }
    return bits.endsAtMarker() ? ScanVerdict::Whole : ScanVerdict::LeftOver;
}

// Reads a scan header at pos and, when asked and the frame allows it, walks its data.
ScanVerdict readScan(const Bytes& b, quint64 pos, quint64 end, quint64 dataPos, JpegFrame& frame,
                     const HuffmanTable (&tables)[2][4], quint64 restartInterval, bool walk)
{
    if (!frame.seen || pos + 1 > end)
        return ScanVerdict::Short;
    const int count = b.at(pos);
    if (count < 1 || count > 4 || pos + 4 + quint64(count) * 2 > end)
        return ScanVerdict::Short;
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
            return ScanVerdict::Short;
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
            return ScanVerdict::Short;
    } else {
        scan.start = 0;
        scan.end = 63;
        scan.high = 0;
        scan.low = 0;
    }
    bool inOrder = true;
    for (int i = 0; i < count; ++i) {
        JpegComponent& c = frame.components[scan.components[i]];
        // A scan continues each coefficient at the precision the earlier ones
        // left it (a first scan at none), and AC follows DC; the decoder warns
        // otherwise and the coefficients come out wrong.
        if (frame.progressive && scan.start > 0 && c.coefficientBits[0] < 0)
            inOrder = false;
        for (int k = scan.start; k <= scan.end; ++k) {
            if (frame.progressive && scan.high != qMax(c.coefficientBits[k], 0))
                inOrder = false;
            c.coefficientBits[k] = scan.low;
        }
        // A table the scan uses must be defined; the DC tables are not used by AC scans and the other way round.
        if ((scan.start == 0 && scan.high == 0 && !tables[0][scan.dcTables[i]].defined)
            || (scan.end > 0 && !tables[1][scan.acTables[i]].defined))
            tablesKnown = false;
    }
    if (!inOrder)
        return ScanVerdict::OutOfOrder;
    if (!walk || !frame.walkable || !tablesKnown)
        return ScanVerdict::Whole;
    return walkScan(b, dataPos, frame, scan, tables, restartInterval);
}

// What the program does not read, named from the frame header: processes
// the decoder lacks, and, unless arithmetic is taken, arithmetic coding,
// whose data may legally end before its last block (the decoder then
// supplies zeros), so that a cut file cannot be told from a sound one.
QString unsupportedKindOf(uchar marker, int precision, bool arithmetic = false)
{
    const char* kind = nullptr;
    if (marker == 0xC3 || marker == 0xCB)
        kind = QT_TRANSLATE_NOOP("PictureFileHeader", "lossless JPEG");
    else if ((marker >= 0xC5 && marker <= 0xC7) || marker >= 0xCD)
        kind = QT_TRANSLATE_NOOP("PictureFileHeader", "hierarchical JPEG");
    else if (marker >= 0xC9 && !arithmetic)
        kind = QT_TRANSLATE_NOOP("PictureFileHeader", "JPEG with arithmetic coding");
    else if (precision == 12)
        kind = QT_TRANSLATE_NOOP("PictureFileHeader", "12-bit JPEG");
    return kind ? QCoreApplication::translate("PictureFileHeader", kind) : QString();
}

QString damageOf(ScanVerdict verdict)
{
    switch (verdict) {
    case ScanVerdict::BadCode:
        return QCoreApplication::translate("PictureFileHeader", "its compressed data holds a code that its tables do not define");
    case ScanVerdict::LeftOver:
        return QCoreApplication::translate("PictureFileHeader", "its compressed data goes on past the last block of a scan");
    case ScanVerdict::OutOfOrder:
        return QCoreApplication::translate("PictureFileHeader", "its scans refine the picture out of order");
    case ScanVerdict::Whole:
    case ScanVerdict::Short:
        break;
    }
    return QString();
}

} // namespace

QString jpegProcessDecoderLacks(const Bytes& b, quint64 pos, quint64 end)
{
    end = qMin(end, b.length());
    if (!b.has(pos, 2) || b.at(pos) != 0xFF || b.at(pos + 1) != 0xD8)
        return QString();
    pos += 2;
    while (pos < end) {
        pos = nextMarkerCode(b, pos);
        if (pos >= end)
            break;
        const uchar marker = b.at(pos++);
        if (marker == 0xDA || marker == 0xD9)
            break; // the frame header comes before the data
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (pos + 2 > end)
            break;
        if (isStartOfFrame(marker))
            return pos + 3 <= end ? unsupportedKindOf(marker, b.at(pos + 2), true) : QString();
        pos += qMax<quint64>(b.get(pos, 2), 2);
    }
    return QString();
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
        pos = nextMarkerCode(b, pos);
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
                if (b.has(pos, 7)) {
                    header.size = declaredSize(b.get(pos + 5, 2), b.get(pos + 3, 2));
                    header.unsupportedKind = unsupportedKindOf(marker, b.at(pos + 2));
                    // Refused for its size whatever follows: nothing more is read.
                    if (header.size.width() > MAX_PICTURE_SIDE || header.size.height() > MAX_PICTURE_SIDE)
                        return header;
                }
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
            // After the first fault only the scan headers are read, for the precision they bring.
            if (!dataShort) {
                const bool walk = allDataThere && header.dataDamage.isEmpty();
                const ScanVerdict verdict = readScan(b, pos - length + 2, pos, pos, frame, tables, restartInterval, walk);
                dataShort = verdict == ScanVerdict::Short;
                if (header.dataDamage.isEmpty())
                    header.dataDamage = damageOf(verdict);
            }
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

} // namespace picturefile
