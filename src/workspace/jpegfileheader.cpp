// JPEG: every segment up to the end marker, and the entropy-coded data of
// Huffman scans walked MCU by MCU, as the decoder reads it.
#include "picturefilebytes.h"

#include <QCoreApplication>
#include <QVarLengthArray>
#include <QVector>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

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

// Codes of up to this many bits are looked up in one step; longer ones are
// decoded length by length.
constexpr int LOOKAHEAD = 12;

// A Huffman table in the canonical form a JPEG decoder derives from its
// code counts; an invalid definition is left undefined, as decoders refuse it.
struct HuffmanTable
{
    bool defined = false;
    int counts[17] = {};    // codes per length
    int maxCode[17] = {};   // per code length; -1 when there is no code of that length
    int valueOffset[17] = {};
    uchar values[256] = {};
    // Per LOOKAHEAD-bit prefix of the data: in the low byte the bits its
    // symbol takes (the code, then as many value bits as the symbol's low four
    // bits say), in the high byte the symbol; 0 when no code of up to
    // LOOKAHEAD bits starts there. Built when a scan first uses the table, as
    // decoders do, so that defining tables costs no more than reading them.
    std::vector<quint16> lookup;
    // For AC coefficients of a sequential scan, per LOOKAHEAD-bit prefix: the
    // symbol there and those after it that the prefix holds whole, up to an
    // end of block; in the low byte the bits they take, in the next how far
    // they move along the block (see advanceOf), in the third how far all but
    // the last move. 0 as in lookup.
    std::vector<quint32> runs;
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
        t.counts[length] = count;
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
    table = std::move(t);
    return true;
}

void buildLookup(HuffmanTable& table)
{
    if (!table.lookup.empty())
        return;
    table.lookup.assign(size_t(1) << LOOKAHEAD, 0);
    for (int length = 1; length <= LOOKAHEAD; ++length) {
        for (int code = table.maxCode[length] - table.counts[length] + 1; code <= table.maxCode[length]; ++code) {
            const uchar symbol = table.values[(code + table.valueOffset[length]) & 0xFF];
            const quint16 entry = quint16(length + (symbol & 15)) | quint16(symbol << 8);
            const int first = code << (LOOKAHEAD - length);
            std::fill_n(table.lookup.begin() + first, 1 << (LOOKAHEAD - length), entry);
        }
    }
}

// How far an AC symbol of a sequential scan moves along the block: past its
// run of zeros and its coefficient, past sixteen zeros, or (64) to the end.
int advanceOf(int symbol)
{
    if (symbol & 15)
        return (symbol >> 4) + 1;
    return symbol == 0xF0 ? 16 : 64;
}

// As many AC symbols a step as the prefix holds whole: the walk of a
// sequential scan, whose speed is that of one lookup after the other, takes
// a third fewer steps.
void buildRuns(HuffmanTable& table)
{
    if (!table.runs.empty())
        return;
    buildLookup(table);
    const int prefixes = 1 << LOOKAHEAD;
    table.runs.assign(size_t(prefixes), 0);
    for (int prefix = 0; prefix < prefixes; ++prefix) {
        const quint16 first = table.lookup[size_t(prefix)];
        if (first == 0)
            continue;
        int bits = first & 0xFF;
        int advance = advanceOf(first >> 8);
        int before = 0; // the advance before the last symbol
        while (advance < 64 && bits < LOOKAHEAD) {
            const quint16 next = table.lookup[size_t((prefix << bits) & (prefixes - 1))];
            if (next == 0 || (next & 0xFF) > LOOKAHEAD - bits)
                break;
            before = advance;
            bits += next & 0xFF;
            advance += advanceOf(next >> 8);
        }
        table.runs[size_t(prefix)] = quint32(bits) | quint32(advance) << 8 | quint32(before) << 16;
    }
}

// Set bits, counted without a call: the build may not assume the CPU counts them.
int bitCount(quint64 bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((bits * 0x0101010101010101ULL) >> 56);
}

// Per byte value and n, the position of the byte's n-th set bit (from 0, from
// the low end); 8 when there are not that many.
struct BitPositions
{
    uchar at[256][8];
    constexpr BitPositions()
        : at()
    {
        for (int value = 0; value < 256; ++value) {
            int n = 0;
            for (int i = 0; i < 8; ++i)
                at[value][i] = 8;
            for (int bit = 0; bit < 8; ++bit) {
                if (value & (1 << bit))
                    at[value][n++] = uchar(bit);
            }
        }
    }
};

// The position of the n-th set bit of bits (from 0, from the low end), or 64
// when there are not that many: the bytes' counts summed up in parallel point
// out the byte, a table the bit, without a branch a predictor would miss.
int setBitPosition(quint64 bits, int n)
{
    static constexpr BitPositions positions;
    const quint64 ones = 0x0101010101010101ULL;
    quint64 counts = bits - ((bits >> 1) & 0x5555555555555555ULL);
    counts = (counts & 0x3333333333333333ULL) + ((counts >> 2) & 0x3333333333333333ULL);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    const quint64 upTo = counts * ones; // byte i: the set bits of bytes 0 to i
    const quint64 enough = ((upTo | (ones << 7)) - quint64(n + 1) * ones) & (ones << 7);
    if (enough == 0)
        return 64;
    const int byte = int(qCountTrailingZeroBits(enough) >> 3);
    const int before = int(((upTo << 8) >> (8 * byte)) & 0xFF);
    return byte * 8 + positions.at[(bits >> (8 * byte)) & 0xFF][n - before];
}

quint64 coefficientBit(int k)
{
    // Runs past the block land on its last coefficient, as in the decoder.
    return quint64(1) << qMin(k, 63);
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
// marker as a decoder does. Past the data it reads zeros, as a decoder
// supplies them; overran() tells when any of those was taken.
class ScanBits
{
public:
    ScanBits(const Bytes& b, quint64 pos)
        : m_data(b.data())
        , m_length(b.length())
        , m_pos(pos)
        , m_start(pos)
    {
    }

    // The bits of data read since the start, stuffing left out: where the
    // next symbol starts, the same for every reader that got there.
    qint64 position() const { return qint64(m_pos - m_start - m_dropped) * 8 - realBits(); }
    // About the byte the next symbol starts in (stuffing in the bits read ahead is not counted back).
    quint64 bytePosition() const { return m_pos - quint64(qMax(realBits(), 0) + 7) / 8; }

    // Skips count bits, however many.
    void skip(quint64 count)
    {
        Cursor c = cursor();
        while (count > 0) {
            fill(c);
            const int step = int(qMin<quint64>(count, 32));
            consume(c, step);
            count -= quint64(step);
        }
        setCursor(c);
    }

    // The tables of one block of an MCU, and their lookups.
    struct BlockTables
    {
        const HuffmanTable* dc;
        const HuffmanTable* ac;
    };

    // Walks count MCUs of a sequential scan, or of a progressive scan that
    // brings DC coefficients to their first precision, whose blocks take
    // blocks[0 .. blocksPerMcu - 1] in turn: a DC symbol, then AC symbols up to
    // the coefficient `end` (0: none). False, with the verdict set, at a code
    // no table defines or when the data ends first. Most of the check's time is
    // spent here: the bits stay in local variables, the members are brought
    // up to date only around the rare slow steps.
    bool walkBlocksFromDc(quint64 count, const BlockTables* blocks, int blocksPerMcu, int end)
    {
        Cursor c = cursor();
        fill(c);
        for (quint64 mcu = 0; mcu < count; ++mcu) {
            for (int b = 0; b < blocksPerMcu; ++b) {
                int symbol = 0;
                const quint16 dc = blocks[b].dc->lookup[size_t(c.buffer >> (64 - LOOKAHEAD))];
                fill(c);
                if (dc != 0)
                    consume(c, dc & 0xFF);
                else if (!slowUnit(c, *blocks[b].dc, symbol))
                    return false;
                const quint32* runs = blocks[b].ac->runs.data();
                const quint16* lookup = blocks[b].ac->lookup.data();
                for (int k = 1; k <= end;) {
                    const size_t prefix = size_t(c.buffer >> (64 - LOOKAHEAD));
                    const quint32 entry = runs[prefix];
                    fill(c);
                    // All the symbols when none but the last can end the block.
                    if (entry != 0 && k + int(entry >> 16) <= end) {
                        consume(c, int(entry & 0xFF));
                        k += int((entry >> 8) & 0xFF);
                        continue;
                    }
                    const quint16 single = lookup[prefix];
                    if (single != 0) {
                        consume(c, single & 0xFF);
                        k += advanceOf(single >> 8);
                        continue;
                    }
                    if (!slowUnit(c, *blocks[b].ac, symbol))
                        return false;
                    k += advanceOf(symbol);
                }
            }
            if (c.bits < m_padded) {
                setCursor(c);
                m_verdict = ScanVerdict::Short;
                return false;
            }
        }
        setCursor(c);
        return true;
    }

    // Walks count blocks of a progressive scan of the AC coefficients start to
    // end of one component, one block an MCU; nonzero holds per block which
    // coefficients (bit k) earlier scans made nonzero, and gets those this one
    // does. A first scan codes each coefficient's first bits, and blocks
    // inside an end-of-band run are passed at once; a refining scan adds a
    // correction bit for each nonzero coefficient it passes, and zero ones
    // count in runs and may become nonzero (by one step: a larger size is
    // damage). False, with the verdict set, at a code no table defines or
    // when the data ends first.
    bool walkAcBlocks(quint64 count, int start, int end, bool refines, const HuffmanTable& table, quint64* nonzero)
    {
        Cursor c = cursor();
        const quint16* const lookup = table.lookup.data();
        const quint64 band = (~quint64(0) >> (63 - end)) & (~quint64(0) << start);
        // The next count bits (up to 16) as a number.
        const auto take = [this](Cursor& c, int count) {
            const int value = count > 0 ? int(c.buffer >> (64 - count)) : 0;
            consume(c, count);
            return value;
        };
        // Correction bits, after fill() and up to 17 bits more: most fit what
        // is left, without a branch on how many there are, and leave enough
        // for the next symbol's lookup, which goes ahead of the fill.
        const auto skip = [this](Cursor& c, int count) {
            while (count > 12) {
                fill(c);
                consume(c, 12);
                count -= 12;
            }
            consume(c, count);
        };
        // An end-of-band run goes on into the next blocks, up to the next restart marker.
        int endOfBandRun = 0;
        fill(c);
        for (quint64 block = 0; block < count; ++block) {
            quint64& mask = nonzero[block];
            if (endOfBandRun > 0 && !refines) {
                const quint64 passed = qMin(quint64(endOfBandRun), count - block);
                endOfBandRun -= int(passed);
                block += passed - 1;
                continue;
            }
            int k = start;
            while (endOfBandRun == 0 && k <= end) {
                int symbol = 0;
                const quint16 entry = lookup[size_t(c.buffer >> (64 - LOOKAHEAD))];
                fill(c);
                if (entry != 0) {
                    symbol = entry >> 8;
                    // A first scan's symbol brings its value bits; a refining one's its sign bit, below.
                    consume(c, refines ? (entry & 0xFF) - (symbol & 15) : entry & 0xFF);
                } else if (!slowUnit(c, table, symbol, !refines)) {
                    return false;
                }
                const int run = symbol >> 4;
                const int size = symbol & 15;
                if (size == 0 && run != 15) {
                    endOfBandRun = (1 << run) + take(c, run) - (refines ? 0 : 1);
                    break;
                }
                if (!refines) {
                    if (size != 0) {
                        k += run;
                        mask |= coefficientBit(k);
                        ++k;
                    } else {
                        k += 16;
                    }
                    continue;
                }
                if (size > 1) {
                    setCursor(c);
                    setCorrupt();
                    return false;
                }
                consume(c, size); // the sign of the new coefficient
                // Past `run` coefficients still zero to the next one (the new
                // coefficient, or the last of sixteen zeros).
                const int next = setBitPosition(~mask & band & (~quint64(0) << k), run);
                if (next <= end) {
                    // All but `run` of the coefficients passed are nonzero.
                    skip(c, next - k - run);
                    k = next;
                } else {
                    skip(c, bitCount(mask & band & (~quint64(0) << k)));
                    k = end + 1;
                }
                if (size != 0)
                    mask |= coefficientBit(k);
                ++k;
            }
            if (endOfBandRun > 0 && refines) {
                // A correction bit for each nonzero coefficient left in the band.
                if (k <= end) {
                    fill(c);
                    skip(c, bitCount(mask & band & (~quint64(0) << k)));
                }
                --endOfBandRun;
            }
            if (c.bits < m_padded) {
                setCursor(c);
                m_verdict = ScanVerdict::Short;
                return false;
            }
        }
        setCursor(c);
        return true;
    }

    // Some of the zeros past the data were read: the data ended before what was read of it.
    bool overran() const { return realBits() < 0; }

    // After the last block of a scan or restart interval: the rest of the
    // current byte is padding, and only fill bytes may come before the next
    // marker. A whole byte more is data the blocks did not use, which a
    // decoder skips with a warning: the data is damaged.
    bool endsAtMarker()
    {
        const bool wholeByteLeft = realBits() >= 8;
        m_buffer = 0;
        m_bits = 0;
        m_padded = 0;
        if (wholeByteLeft)
            return false;
        if (m_atMarker)
            return true;
        quint64 pos = m_pos;
        while (pos < m_length && m_data[pos] == 0xFF)
            ++pos;
        if (pos >= m_length)
            return true; // no marker at all: the file is incomplete, not this scan
        if (pos == m_pos || m_data[pos] == 0x00)
            return false;
        m_atMarker = true;
        m_markerPos = m_pos;
        return true;
    }

    // After the last block of a scan: how its data ends, and where (its
    // marker, or the end of the file).
    ScanVerdict finish(quint64& dataEnd)
    {
        if (overran())
            return ScanVerdict::Short;
        if (!endsAtMarker())
            return ScanVerdict::LeftOver;
        dataEnd = m_atMarker ? m_markerPos : m_length;
        return ScanVerdict::Whole;
    }

    // Passes the restart marker that must follow the last block of an interval.
    ScanVerdict restart(int number)
    {
        if (!endsAtMarker())
            return ScanVerdict::LeftOver;
        if (!m_atMarker)
            return ScanVerdict::Short;
        quint64 pos = m_markerPos;
        while (pos < m_length && m_data[pos] == 0xFF)
            ++pos;
        if (pos >= m_length || m_data[pos] != 0xD0 + number)
            return ScanVerdict::Short;
        m_pos = pos + 1;
        m_atMarker = false;
        return ScanVerdict::Whole;
    }

    // Why reading stopped early.
    ScanVerdict failure() const { return m_verdict; }
    // The symbol read just now is one the scan cannot hold: damage, unless
    // the data had already ended within its code.
    void setCorrupt() { m_verdict = overran() ? ScanVerdict::Short : ScanVerdict::BadCode; }
    int realBits() const { return m_bits - m_padded; }

private:
    void consume(int count)
    {
        m_buffer <<= count;
        m_bits -= count;
    }

    // The reading position, as the hot loop keeps it in registers.
    struct Cursor
    {
        quint64 buffer;
        qint64 bits;
        quint64 pos;
        quint64 fastEnd;
    };

    Cursor cursor() const { return { m_buffer, m_bits, m_pos, m_fastEnd }; }

    void setCursor(const Cursor& c)
    {
        m_buffer = c.buffer;
        m_bits = int(c.bits);
        m_pos = c.pos;
    }

    // The slow steps take and give the cursor by value, so that it never
    // lives in memory in the hot loop.
    Cursor filled(Cursor c)
    {
        setCursor(c);
        refillByBytes();
        return cursor();
    }

    // Tops the buffer up before every symbol, without a branch on how full
    // it is (which no predictor guesses). Leaves at least LOOKAHEAD bits for
    // the next symbol's lookup after the longest symbol, so that the lookup
    // can go ahead of the top-up. Eight bytes at once up to the next 0xFF,
    // which starts a marker or a stuffed byte; of the bytes loaded, those
    // that do not fit are loaded again by the next fill, into the same bits.
    // Inlined, so that the cursor stays in registers.
    Q_ALWAYS_INLINE void fill(Cursor& c)
    {
        if (c.pos + 8 <= c.fastEnd) {
            c.buffer |= qFromBigEndian<quint64>(m_data + c.pos) >> c.bits;
            c.pos += quint64((63 - c.bits) >> 3);
            c.bits |= 56;
        } else if (c.bits < 32 + LOOKAHEAD) {
            c = filled(c);
        }
    }

    Q_ALWAYS_INLINE static void consume(Cursor& c, int count)
    {
        c.buffer <<= count;
        c.bits -= count;
    }

    bool slowUnit(Cursor& c, const HuffmanTable& table, int& symbol, bool withValue = true)
    {
        setCursor(c);
        const bool found = slowUnit(table, symbol, withValue);
        c = cursor();
        return found;
    }

    // Codes longer than the lookup, and codes no table defines.
    bool slowUnit(const HuffmanTable& table, int& symbol, bool withValue)
    {
        const int window = int(m_buffer >> 48);
        for (int length = 1; length <= 16; ++length) {
            const int code = window >> (16 - length);
            if (code <= table.maxCode[length]) {
                symbol = table.values[(code + table.valueOffset[length]) & 0xFF];
                consume(length + (withValue ? symbol & 15 : 0));
                return true;
            }
        }
        // A decoder gives up on a code after 16 bits: damage, if they were all data.
        m_verdict = realBits() < 16 ? ScanVerdict::Short : ScanVerdict::BadCode;
        return false;
    }

    // Byte by byte, unstuffing, up to the next marker and then zeros.
    void refillByBytes()
    {
        m_buffer &= m_bits > 0 ? ~quint64(0) << (64 - m_bits) : 0;
        while (m_bits < 56) {
            quint64 byte = 0;
            if (m_atMarker || m_pos >= m_length) {
                m_padded += 8;
            } else if (m_data[m_pos] != 0xFF) {
                byte = m_data[m_pos++];
            } else {
                quint64 next = m_pos + 1;
                while (next < m_length && m_data[next] == 0xFF)
                    ++next;
                if (next < m_length && m_data[next] == 0x00) {
                    byte = 0xFF;
                    m_dropped += next - m_pos;
                    m_pos = next + 1;
                } else {
                    m_atMarker = true;
                    m_markerPos = m_pos;
                    m_padded += 8;
                }
            }
            m_buffer |= byte << (56 - m_bits);
            m_bits += 8;
        }
        const void* ff = m_atMarker ? nullptr : std::memchr(m_data + m_pos, 0xFF, size_t(m_length - m_pos));
        m_fastEnd = ff ? quint64(static_cast<const uchar*>(ff) - m_data) : m_atMarker ? 0 : m_length;
    }

    const uchar* m_data;
    quint64 m_length;
    quint64 m_pos;
    quint64 m_start;
    quint64 m_dropped = 0; // bytes passed that are not data: stuffed zeros, fill bytes before them
    quint64 m_markerPos = 0;
    quint64 m_fastEnd = 0; // the next 0xFF at or after m_pos, or the end; 0 at a marker
    quint64 m_buffer = 0; // the next bits, from the top
    int m_bits = 0;       // bits in the buffer, zeros past the data included
    int m_padded = 0;     // zeros past the data put into the buffer
    bool m_atMarker = false;
    ScanVerdict m_verdict = ScanVerdict::Short;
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

// Bytes in [from, to) of entropy-coded data that are not data: the zero after
// a stuffed 0xFF and the fill bytes before it, as ScanBits passes them.
quint64 stuffingIn(const Bytes& b, quint64 from, quint64 to)
{
    quint64 stuffing = 0;
    while (from < to) {
        const void* found = std::memchr(b.data() + from, 0xFF, size_t(to - from));
        if (!found)
            break;
        const quint64 ff = quint64(static_cast<const uchar*>(found) - b.data());
        quint64 next = ff + 1;
        while (next < b.length() && b.at(next) == 0xFF)
            ++next;
        if (next < b.length() && b.at(next) == 0x00)
            stuffing += next - ff;
        from = next + 1;
    }
    return stuffing;
}

// A walk of MCUs from some point of a scan's data, stopping at the first MCU
// that starts at or past stopAt or after most MCUs. It keeps where the MCUs
// near its ends started (positions below keepBelow or from keepFrom on), in
// the order of their number, the reader's state at every 1024th and at the
// last start.
struct McuWalk
{
    struct Start
    {
        quint64 number;
        qint64 at;
    };
    qint64 origin = 0;   // the position of the reader's start
    quint64 reached = 0; // MCU starts reached, the last included
    std::vector<Start> kept;
    std::vector<std::pair<quint64, ScanBits>> saved; // an MCU start's number, the state there
    std::optional<ScanBits> last;                    // the state at the last start
    bool failed = false;                             // the MCU from the last start could not be walked
    ScanVerdict verdict = ScanVerdict::Whole;

    // The first start kept at or past `at` whose number is at least `number`.
    std::vector<Start>::iterator from(qint64 at, quint64 number = 0)
    {
        auto start = std::lower_bound(kept.begin(), kept.end(), at,
                                      [](const Start& start, qint64 at) { return start.at < at; });
        while (start != kept.end() && start->number < number)
            ++start;
        return start;
    }
};

void walkMcus(ScanBits bits, qint64 origin, qint64 stopAt, qint64 keepBelow, qint64 keepFrom, quint64 most,
              const ScanBits::BlockTables* blocks, int blocksPerMcu, int end, McuWalk& walk)
{
    walk.origin = origin;
    for (quint64 mcu = 0;; ++mcu) {
        const qint64 at = origin + bits.position();
        walk.reached = mcu + 1;
        if (at < keepBelow || at >= keepFrom)
            walk.kept.push_back({ mcu, at });
        if (mcu % 1024 == 0)
            walk.saved.emplace_back(mcu, bits);
        if (at >= stopAt || mcu == most)
            break;
        if (!bits.walkBlocksFromDc(1, blocks, blocksPerMcu, end)) {
            walk.failed = true;
            walk.verdict = bits.failure();
            break;
        }
    }
    walk.last = bits;
}

// The processors this program may run on.
int processorsAtHand()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return qMax(1, CPU_COUNT(&set));
#endif
    return int(qMax(1U, std::thread::hardware_concurrency()));
}

// Data of a sequential scan this large, without restart markers, is walked
// in parts at once, one a thread.
constexpr quint64 PARTED_WALK_BYTES = quint64(1) << 20;

// How far (in bits) each part's walk goes on into the next part, to meet the
// next part's walk where that one has fallen into step.
constexpr qint64 PARTS_OVERLAP = qint64(1) << 18;

// Walks the mcus MCUs of a scan without restart intervals from pos, in parts
// at once: each part's walk starts at a byte, most likely within a block,
// and soon falls into step with the true MCU boundaries, as Huffman codes
// do. The walk of the part before goes on a little into the part and meets
// one of its MCU starts; from there the part's walk is the scan's own. A
// part whose walk never meets the one before is walked again from where the
// scan's walk is, so the verdict is always that of walking the data from its
// start.
ScanVerdict walkInParts(const Bytes& b, quint64 pos, quint64 mcus, const ScanBits::BlockTables* blocks,
                        int blocksPerMcu, int end, int parts, quint64& dataEnd)
{
    const quint64 dataStop = endOfScan(b, pos);
    // Part starts between whole bytes of data, never within a stuffed 0xFF.
    std::vector<quint64> starts{ pos };
    for (int i = 1; i < parts; ++i) {
        quint64 at = qMax(starts.back() + 1, pos + (dataStop - pos) / quint64(parts) * quint64(i));
        while (at < dataStop && (b.at(at - 1) == 0xFF || b.at(at) == 0xFF))
            ++at;
        if (at >= dataStop)
            break;
        starts.push_back(at);
    }
    const size_t count = starts.size();
    starts.push_back(dataStop);
    // Where each part starts and (for the last) the data ends, as positions from the scan's start.
    std::vector<qint64> origins(count + 1, 0);
    // Per part, its walk, and when that fails out of step, a walk from past
    // where it failed, and so on: the scan's own walk can only fail where
    // the data is damaged, which one of them may have reached in step.
    std::vector<std::vector<McuWalk>> walks(count);
    const auto walkPart = [&](size_t part) {
        const qint64 length = qint64(starts[part + 1] - starts[part] - stuffingIn(b, starts[part], starts[part + 1])) * 8;
        origins[part + 1] = length; // summed up below
        const bool lastPart = part + 1 == count;
        const qint64 stopAt = lastPart ? std::numeric_limits<qint64>::max() : length + PARTS_OVERLAP;
        // The walk before meets this one within the overlap, and this one the next past its start.
        const qint64 keepBelow = part == 0 ? 0 : 2 * PARTS_OVERLAP;
        const qint64 keepFrom = lastPart ? std::numeric_limits<qint64>::max() : length;
        quint64 from = starts[part];
        qint64 origin = 0;
        for (;;) {
            walks[part].emplace_back();
            McuWalk& walk = walks[part].back();
            walkMcus(ScanBits(b, from), origin, stopAt, keepBelow, keepFrom, mcus, blocks, blocksPerMcu, end, walk);
            if (part == 0 || !walk.failed)
                break;
            quint64 next = qMax(from + 1, walk.last->bytePosition());
            while (next < dataStop && (b.at(next - 1) == 0xFF || b.at(next) == 0xFF))
                ++next;
            if (next >= dataStop)
                break;
            origin += qint64(next - from - stuffingIn(b, from, next)) * 8;
            from = next;
            if (origin >= stopAt)
                break;
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < count; ++started)
            threads.emplace_back(walkPart, started);
    } catch (const std::system_error&) {
        // No thread to be had: the parts left are walked here.
    }
    walkPart(0);
    for (std::thread& thread : threads)
        thread.join();
    for (size_t part = started; part < count; ++part)
        walkPart(part);
    for (size_t part = 1; part <= count; ++part)
        origins[part] += origins[part - 1];

    // The scan's own walk, from part to part: the walk it follows (its
    // positions from the start of its part, at origin), that walk's start at
    // which it is, and how many MCUs lie behind it; and the latest state of
    // the scan's own walk saved on the way, to go on from.
    std::optional<ScanBits> resume = walks[0].front().saved.front().second;
    quint64 resumeDone = 0;
    McuWalk own = std::move(walks[0].front());
    qint64 origin = 0;
    quint64 from = 0;
    quint64 done = 0;
    const auto keepSaved = [&](quint64 upTo) {
        for (auto saved = own.saved.rbegin(); saved != own.saved.rend(); ++saved) {
            if (saved->first >= from && saved->first <= upTo) {
                resume = saved->second;
                resumeDone = done + (saved->first - from);
                return;
            }
        }
    };
    for (size_t next = 1;;) {
        const quint64 last = own.reached - 1;
        if (done + (last - from) >= mcus) {
            // The scan ends within this walk: its last MCUs and its end.
            keepSaved(from + (mcus - done));
            ScanBits bits = *resume;
            if (!bits.walkBlocksFromDc(mcus - resumeDone, blocks, blocksPerMcu, end))
                return bits.failure();
            return bits.finish(dataEnd);
        }
        // The first MCU start this walk shares with a walk of the next part.
        if (next < count) {
            std::vector<McuWalk>& theirs = walks[next];
            const qint64 shift = origin - origins[next];
            size_t meetWalk = theirs.size();
            quint64 meet = 0;
            quint64 meetThere = 0;
            for (auto i = own.from(-shift, from); i != own.kept.end() && meetWalk == theirs.size(); ++i) {
                for (size_t w = 0; w < theirs.size(); ++w) {
                    const auto there = theirs[w].from(i->at + shift);
                    if (there != theirs[w].kept.end() && there->at == i->at + shift) {
                        meetWalk = w;
                        meet = i->number;
                        meetThere = there->number;
                        break;
                    }
                }
            }
            if (meetWalk < theirs.size()) {
                keepSaved(meet);
                done += meet - from;
                from = meetThere;
                own = std::move(theirs[meetWalk]);
                origin = origins[next];
                ++next;
                continue;
            }
        }
        if (own.failed)
            return own.verdict; // before the scan's last MCU
        // Never met: this walk goes on over the next part itself.
        McuWalk again;
        const bool lastPart = next + 1 >= count;
        const qint64 stopAt = lastPart ? std::numeric_limits<qint64>::max() : origins[next + 1] + PARTS_OVERLAP - origin;
        const qint64 keepFrom = lastPart ? std::numeric_limits<qint64>::max() : origins[next + 1] - origin;
        done += last - from;
        walkMcus(*own.last, own.origin, stopAt, 0, keepFrom, mcus - done, blocks, blocksPerMcu, end, again);
        own = std::move(again);
        from = 0;
        if (next < count)
            ++next;
    }
}

// Walks the entropy-coded data of a scan starting at pos, as the decoder
// reads it, up to the marker after its last MCU. Its work is that of the
// decoder's entropy decoding or less: blocks inside an end-of-band run of a
// first AC scan are passed in one step.
ScanVerdict walkScan(const Bytes& b, quint64 pos, JpegFrame& frame, const JpegScan& scan,
                     HuffmanTable (&tables)[2][4], quint64 restartInterval, int parts, quint64& dataEnd)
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
    for (int i = 0; i < scan.components.size(); ++i) {
        if (scan.start == 0 && scan.high == 0)
            buildLookup(tables[0][scan.dcTables[i]]);
        if (scan.end > 0)
            buildLookup(tables[1][scan.acTables[i]]);
        if (scan.start == 0 && scan.high == 0 && scan.end > 0)
            buildRuns(tables[1][scan.acTables[i]]);
    }
    // Progressive AC scans hold one component, one block per MCU in raster order.
    std::vector<quint64>* nonzero = nullptr;
    if (scan.start > 0) {
        JpegComponent& c = frame.components[scan.components[0]];
        c.nonzero.resize(size_t(mcus));
        nonzero = &c.nonzero;
    }
    QVarLengthArray<ScanBits::BlockTables, 10> blocks;
    for (int i = 0; i < scan.components.size(); ++i) {
        const JpegComponent& c = frame.components[scan.components[i]];
        const int count = scan.components.size() == 1 ? 1 : c.h * c.v;
        for (int k = 0; k < count; ++k)
            blocks.append({ &tables[0][scan.dcTables[i]], &tables[1][scan.acTables[i]] });
    }
    if (parts == 0)
        parts = b.length() - pos >= PARTED_WALK_BYTES ? qMin(processorsAtHand(), 4) : 1;
    if (parts > 1 && restartInterval == 0 && scan.start == 0 && scan.high == 0)
        return walkInParts(b, pos, mcus, blocks.constData(), blocks.size(), scan.end, parts, dataEnd);
    for (quint64 mcu = 0; mcu < mcus;) {
        if (restartInterval > 0 && mcu > 0 && mcu % restartInterval == 0) {
            const ScanVerdict restarted = bits.restart(int((mcu / restartInterval - 1) % 8));
            if (restarted != ScanVerdict::Whole)
                return restarted;
        }
        // The MCUs up to the next restart marker at once.
        const quint64 stop = restartInterval > 0 ? qMin(mcus, (mcu / restartInterval + 1) * restartInterval) : mcus;
        bool walked = true;
        if (scan.start > 0)
            walked = bits.walkAcBlocks(stop - mcu, scan.start, scan.end, scan.high != 0,
                                       tables[1][scan.acTables[0]], nonzero->data() + mcu);
        else if (scan.high != 0) // DC refinement: one bit a block
            bits.skip((stop - mcu) * quint64(blocks.size()));
        else
            walked = bits.walkBlocksFromDc(stop - mcu, blocks.constData(), blocks.size(), scan.end);
        if (!walked)
            return bits.failure();
        if (bits.overran())
            return ScanVerdict::Short;
        mcu = stop;
    }
    return bits.finish(dataEnd);
}

// Reads a scan header at pos and, when asked and the frame allows it, walks
// its data; dataEnd is where walked data was found to end.
ScanVerdict readScan(const Bytes& b, quint64 pos, quint64 end, quint64 dataPos, JpegFrame& frame,
                     HuffmanTable (&tables)[2][4], quint64 restartInterval, bool walk, int parts, quint64& dataEnd)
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
    return walkScan(b, dataPos, frame, scan, tables, restartInterval, parts, dataEnd);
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

PictureFileHeader readJpeg(const Bytes& b, int parts)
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
            // A walk that took the whole data found its end, and the search for it starts there.
            quint64 dataEnd = pos;
            if (!dataShort) {
                const bool walk = allDataThere && header.dataDamage.isEmpty();
                const ScanVerdict verdict =
                    readScan(b, pos - length + 2, pos, pos, frame, tables, restartInterval, walk, parts, dataEnd);
                dataShort = verdict == ScanVerdict::Short;
                if (header.dataDamage.isEmpty())
                    header.dataDamage = damageOf(verdict);
            }
            pos = endOfScan(b, dataEnd);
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

std::optional<QSize> jpegFrameSize(const Bytes& b, quint64& pos)
{
    while (pos < b.length()) {
        const quint64 code = nextMarkerCode(b, pos);
        if (code >= b.length()) {
            // A last 0xFF may begin a marker whose code is still to come.
            pos = b.at(b.length() - 1) == 0xFF ? b.length() - 1 : b.length();
            return std::nullopt;
        }
        const uchar marker = b.at(code);
        if (marker == 0xD9 || marker == 0xDA)
            return QSize();
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos = code + 1;
            continue;
        }
        // The 0xFF before the code: where the segment is found again.
        const quint64 segment = code - 1;
        if (!b.has(code + 1, 2)) {
            pos = segment;
            return std::nullopt;
        }
        const quint64 length = b.get(code + 1, 2);
        if (length < 2)
            return QSize();
        if (isStartOfFrame(marker)) {
            if (!b.has(code + 1, 7)) {
                pos = segment;
                return std::nullopt;
            }
            return declaredSize(b.get(code + 6, 2), b.get(code + 4, 2));
        }
        pos = code + 1 + length;
    }
    return std::nullopt;
}

} // namespace picturefile
