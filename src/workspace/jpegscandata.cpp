#include "jpegscandata.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace picturefile {

quint64 findFF(const Bytes& b, quint64 from, quint64 to)
{
    to = qMin(to, b.length());
    if (from >= to)
        return to;
    const void* found = std::memchr(b.data() + from, 0xFF, size_t(to - from));
    return found ? quint64(static_cast<const uchar*>(found) - b.data()) : to;
}

quint64 pastFill(const Bytes& b, quint64 pos)
{
    while (pos < b.length() && b.at(pos) == 0xFF)
        ++pos;
    return pos;
}

quint64 nextMarkerCode(const Bytes& b, quint64 pos)
{
    while (pos < b.length()) {
        const quint64 code = pastFill(b, findFF(b, pos, b.length()));
        if (code < b.length() && b.at(code) != 0x00)
            return code;
        pos = code + 1;
    }
    return b.length();
}

quint64 endOfScan(const Bytes& b, quint64 pos, quint64 to)
{
    to = qMin(to, b.length());
    while (pos < to) {
        const quint64 ff = findFF(b, pos, to);
        if (ff >= to)
            return to;
        const quint64 code = pastFill(b, ff);
        if (code >= b.length())
            return to;
        const uchar marker = b.at(code);
        if (marker != 0x00 && (marker < 0xD0 || marker > 0xD7))
            return ff;
        pos = code + 1; // a stuffed 0xFF in the data, or a restart marker
    }
    return to;
}

quint64 stuffingIn(const Bytes& b, quint64 from, quint64 to)
{
    quint64 stuffing = 0;
    while (from < to) {
        const quint64 ff = findFF(b, from, to);
        if (ff >= to)
            break;
        const quint64 code = pastFill(b, ff + 1);
        if (code < b.length() && b.at(code) == 0x00)
            stuffing += code - ff; // the zero, and the fill bytes between the data's 0xFF and it
        from = code + 1;
    }
    return stuffing;
}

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

namespace {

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

// How far the search for the next 0xFF looks at once: the fast reading of
// data without one goes up to here, and no walk looks further ahead than it
// reads.
constexpr quint64 SEARCH_WINDOW = 4096;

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

const quint16 noLookup[size_t(1) << LOOKAHEAD] = {};
const quint32 noRuns[size_t(1) << LOOKAHEAD] = {};

} // namespace

TableLookups lookupsOf(HuffmanTable& table, bool build, bool withRuns)
{
    if (!build)
        return { &table, noLookup, noRuns };
    buildLookup(table);
    if (withRuns)
        buildRuns(table);
    return { &table, table.lookup.data(), withRuns ? table.runs.data() : noRuns };
}

ScanBits::ScanBits(const Bytes& b, quint64 pos)
    : m_data(b.data())
    , m_length(b.length())
    , m_pos(pos)
    , m_start(pos)
{
}

void ScanBits::setCursor(const Cursor& c)
{
    m_buffer = c.buffer;
    m_bits = int(c.bits);
    m_pos = c.pos;
}

// The slow steps take and give the cursor by value, so that it never lives
// in memory in the hot loops.
ScanBits::Cursor ScanBits::filled(Cursor c)
{
    setCursor(c);
    refillByBytes();
    return cursor();
}

// Tops the buffer up before every symbol, without a branch on how full it is
// (which no predictor guesses). Leaves at least LOOKAHEAD bits for the next
// symbol's lookup after the longest symbol, so that the lookup can go ahead
// of the top-up. Eight bytes at once up to the next 0xFF, which starts a
// marker or a stuffed byte; of the bytes loaded, those that do not fit are
// loaded again by the next fill, into the same bits. Inlined, so that the
// cursor stays in registers.
Q_ALWAYS_INLINE void ScanBits::fill(Cursor& c)
{
    if (c.pos + 8 <= c.fastEnd) {
        c.buffer |= qFromBigEndian<quint64>(m_data + c.pos) >> c.bits;
        c.pos += quint64((63 - c.bits) >> 3);
        c.bits |= 56;
    } else if (c.bits < 32 + LOOKAHEAD) {
        c = filled(c);
    }
}

namespace {
Q_ALWAYS_INLINE void take(quint64& buffer, qint64& bits, int count)
{
    buffer <<= count;
    bits -= count;
}
} // namespace

void ScanBits::skip(quint64 count)
{
    Cursor c = cursor();
    while (count > 0) {
        fill(c);
        const int step = int(qMin<quint64>(count, 32));
        take(c.buffer, c.bits, step);
        count -= quint64(step);
    }
    setCursor(c);
}

// After an MCU: false, with the verdict set, once zeros past the data were read.
bool ScanBits::stillInData(const Cursor& c)
{
    if (c.bits >= m_padded)
        return true;
    setCursor(c);
    m_verdict = ScanVerdict::Short;
    return false;
}

bool ScanBits::slowUnit(Cursor& c, const HuffmanTable& table, int& symbol, bool withValue)
{
    setCursor(c);
    const bool found = slowUnit(table, symbol, withValue);
    c = cursor();
    return found;
}

// Codes longer than the lookup, and codes no table defines.
bool ScanBits::slowUnit(const HuffmanTable& table, int& symbol, bool withValue)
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

// Most of the check's time is spent here: the bits stay in local variables,
// the members are brought up to date only around the rare slow steps.
bool ScanBits::walkBlocksFromDc(quint64 count, const BlockTables* blocks, int blocksPerMcu, int end)
{
    Cursor c = cursor();
    fill(c);
    for (quint64 mcu = 0; mcu < count; ++mcu) {
        for (int b = 0; b < blocksPerMcu; ++b) {
            int symbol = 0;
            const quint16 dc = blocks[b].dc.lookup[size_t(c.buffer >> (64 - LOOKAHEAD))];
            fill(c);
            if (dc != 0)
                take(c.buffer, c.bits, dc & 0xFF);
            else if (!slowUnit(c, *blocks[b].dc.table, symbol))
                return false;
            const quint32* runs = blocks[b].ac.runs;
            const quint16* lookup = blocks[b].ac.lookup;
            for (int k = 1; k <= end;) {
                const size_t prefix = size_t(c.buffer >> (64 - LOOKAHEAD));
                const quint32 entry = runs[prefix];
                fill(c);
                // All the symbols when none but the last can end the block.
                if (entry != 0 && k + int(entry >> 16) <= end) {
                    take(c.buffer, c.bits, int(entry & 0xFF));
                    k += int((entry >> 8) & 0xFF);
                    continue;
                }
                const quint16 single = lookup[prefix];
                if (single != 0) {
                    take(c.buffer, c.bits, single & 0xFF);
                    k += advanceOf(single >> 8);
                    continue;
                }
                if (!slowUnit(c, *blocks[b].ac.table, symbol))
                    return false;
                k += advanceOf(symbol);
            }
        }
        if (!stillInData(c))
            return false;
    }
    setCursor(c);
    return true;
}

// A first scan codes each coefficient's first bits, and blocks inside an
// end-of-band run are passed at once; a refining scan adds a correction bit
// for each nonzero coefficient it passes, and zero ones count in runs and may
// become nonzero (by one step: a larger size is damage).
bool ScanBits::walkAcBlocks(quint64 count, int start, int end, bool refines, const TableLookups& tables,
                            quint64* nonzero)
{
    Cursor c = cursor();
    const HuffmanTable& table = *tables.table;
    const quint16* const lookup = tables.lookup;
    const quint64 band = (~quint64(0) >> (63 - end)) & (~quint64(0) << start);
    // The next count bits (up to 16) as a number.
    const auto value = [](Cursor& c, int count) {
        const int bits = count > 0 ? int(c.buffer >> (64 - count)) : 0;
        take(c.buffer, c.bits, count);
        return bits;
    };
    // Correction bits, after fill() and up to 17 bits more: most fit what
    // is left, without a branch on how many there are, and leave enough
    // for the next symbol's lookup, which goes ahead of the fill.
    const auto skipBits = [this](Cursor& c, int count) {
        while (count > 12) {
            fill(c);
            take(c.buffer, c.bits, 12);
            count -= 12;
        }
        take(c.buffer, c.bits, count);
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
        if (endOfBandRun > 0) {
            // A refining scan's blocks wholly inside an end-of-band run take
            // a correction bit for each coefficient of the band that is
            // nonzero, and nothing else: counted for all of them at once.
            const quint64 passed = qMin(quint64(endOfBandRun), count - block);
            quint64 corrections = 0;
            for (quint64 i = block; i < block + passed; ++i)
                corrections += quint64(bitCount(nonzero[i] & band));
            setCursor(c);
            skip(corrections);
            c = cursor();
            fill(c);
            endOfBandRun -= int(passed);
            block += passed - 1;
            if (!stillInData(c))
                return false;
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
                take(c.buffer, c.bits, refines ? (entry & 0xFF) - (symbol & 15) : entry & 0xFF);
            } else if (!slowUnit(c, table, symbol, !refines)) {
                return false;
            }
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (size == 0 && run != 15) {
                endOfBandRun = (1 << run) + value(c, run) - (refines ? 0 : 1);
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
            take(c.buffer, c.bits, size); // the sign of the new coefficient
            // Past `run` coefficients still zero to the next one (the new
            // coefficient, or the last of sixteen zeros).
            const int next = setBitPosition(~mask & band & (~quint64(0) << k), run);
            if (next <= end) {
                // All but `run` of the coefficients passed are nonzero.
                skipBits(c, next - k - run);
                k = next;
            } else {
                skipBits(c, bitCount(mask & band & (~quint64(0) << k)));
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
                skipBits(c, bitCount(mask & band & (~quint64(0) << k)));
            }
            --endOfBandRun;
        }
        if (!stillInData(c))
            return false;
    }
    setCursor(c);
    return true;
}

// After the last block of a scan or restart interval: the rest of the
// current byte is padding, and only fill bytes may come before the next
// marker. A whole byte more is data the blocks did not use, which a decoder
// skips with a warning: the data is damaged.
bool ScanBits::endsAtMarker()
{
    const bool wholeByteLeft = realBits() >= 8;
    m_buffer = 0;
    m_bits = 0;
    m_padded = 0;
    if (wholeByteLeft)
        return false;
    if (m_atMarker)
        return true;
    const Bytes b(m_data, m_length);
    const quint64 code = pastFill(b, m_pos);
    if (code >= m_length)
        return true; // no marker at all: the file is incomplete, not this scan
    if (code == m_pos || m_data[code] == 0x00)
        return false;
    m_atMarker = true;
    m_markerPos = m_pos;
    return true;
}

ScanVerdict ScanBits::finish(quint64& dataEnd)
{
    if (overran())
        return ScanVerdict::Short;
    if (!endsAtMarker())
        return ScanVerdict::LeftOver;
    dataEnd = m_atMarker ? m_markerPos : m_length;
    return ScanVerdict::Whole;
}

ScanVerdict ScanBits::restart(int number)
{
    if (!endsAtMarker())
        return ScanVerdict::LeftOver;
    if (!m_atMarker)
        return ScanVerdict::Short;
    const quint64 code = pastFill(Bytes(m_data, m_length), m_markerPos);
    if (code >= m_length || m_data[code] != 0xD0 + number)
        return ScanVerdict::Short;
    m_pos = code + 1;
    m_atMarker = false;
    return ScanVerdict::Whole;
}

// The symbol read just now is one the scan cannot hold: damage, unless the
// data had already ended within its code.
void ScanBits::setCorrupt()
{
    m_verdict = overran() ? ScanVerdict::Short : ScanVerdict::BadCode;
}

// Byte by byte, unstuffing, up to the next marker and then zeros; then the
// stretch without 0xFF that the fast fill may read, looked for a window at a
// time so that no start of a walk searches further than it reads.
void ScanBits::refillByBytes()
{
    const Bytes b(m_data, m_length);
    m_buffer &= m_bits > 0 ? ~quint64(0) << (64 - m_bits) : 0;
    while (m_bits < 56) {
        quint64 byte = 0;
        if (m_atMarker || m_pos >= m_length) {
            m_padded += 8;
        } else if (m_data[m_pos] != 0xFF) {
            byte = m_data[m_pos++];
        } else {
            const quint64 code = pastFill(b, m_pos + 1);
            if (code < m_length && m_data[code] == 0x00) {
                byte = 0xFF;
                m_dropped += code - m_pos;
                m_pos = code + 1;
            } else {
                m_atMarker = true;
                m_markerPos = m_pos;
                m_padded += 8;
            }
        }
        m_buffer |= byte << (56 - m_bits);
        m_bits += 8;
    }
    if (m_atMarker) {
        m_fastEnd = 0;
        return;
    }
    const quint64 windowEnd = qMin(m_length, m_pos + SEARCH_WINDOW);
    m_fastEnd = findFF(b, m_pos, windowEnd);
    m_searched += m_fastEnd - qMin(m_pos, m_fastEnd);
}

} // namespace picturefile
