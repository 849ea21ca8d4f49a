#pragma once
// The entropy-coded data of a JPEG scan: where its markers are, the Huffman
// tables it is coded with, and a reader of its bits that walks its blocks as
// a decoder reads them, without decoding a coefficient.

#include "picturefilebytes.h"

#include <vector>

namespace picturefile {

// The first 0xFF byte in [from, to), or `to` when there is none.
quint64 findFF(const Bytes& b, quint64 from, quint64 to);
// The first byte at or after pos that is not 0xFF: past the fill bytes of a
// marker, or pos itself.
quint64 pastFill(const Bytes& b, quint64 pos);
// The position of the code byte of the next marker at or after pos, or the
// length when there is none. Stray bytes before it are skipped, stuffed zeros
// and fill bytes included, as decoders do.
quint64 nextMarkerCode(const Bytes& b, quint64 pos);
// Where the entropy-coded data starting at pos ends: the first 0xFF of the
// marker after it (restart markers are part of the data), or `to` (at most
// the length) when there is none before it.
quint64 endOfScan(const Bytes& b, quint64 pos, quint64 to = ~quint64(0));
// Bytes in [from, to) of entropy-coded data that are not data: the zero after
// a stuffed 0xFF and the fill bytes before it.
quint64 stuffingIn(const Bytes& b, quint64 from, quint64 to);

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
    // they move along the block, in the third how far all but the last move.
    // 0 as in lookup.
    std::vector<quint32> runs;
};

// Reads one table of a DHT segment at pos; false when the segment is too short.
bool readHuffmanTable(const Bytes& b, quint64& pos, quint64 end, HuffmanTable& table);

// A table as a walk uses it: with its lookups, or, where building them
// would cost more than the data to walk, with lookups that hold nothing, so
// that every code is decoded length by length.
struct TableLookups
{
    const HuffmanTable* table = nullptr;
    const quint16* lookup = nullptr;
    const quint32* runs = nullptr; // of a sequential scan's AC table
};

TableLookups lookupsOf(HuffmanTable& table, bool build, bool withRuns);

// What walking a scan's entropy-coded data found.
enum class ScanVerdict {
    Whole,     // every block, and nothing more before the next marker
    Short,     // the data ends (or the scan header breaks off) before the last block
    BadCode,   // a code its tables do not define
    LeftOver   // data left after the last block of the scan or of a restart interval
};

// The bits of one scan's entropy-coded data, unstuffed, stopping at the first
// marker as a decoder does. Past the data it reads zeros, as a decoder
// supplies them; overran() tells when any of those was taken. Its state is
// small and copied freely: a copy goes on reading from where it was made.
class ScanBits
{
public:
    ScanBits(const Bytes& b, quint64 pos);

    // The bits of data read since the start, stuffing left out: where the
    // next symbol starts, the same for every reader that got there.
    qint64 position() const { return qint64(m_pos - m_start - m_dropped) * 8 - realBits(); }
    // About the byte the next symbol starts in (stuffing in the bits read ahead is not counted back).
    quint64 bytePosition() const { return m_pos - quint64(qMax(realBits(), 0) + 7) / 8; }
    // Bytes looked through for 0xFF so far: work besides walking the bits.
    quint64 searched() const { return m_searched; }

    // Skips count bits, however many.
    void skip(quint64 count);

    // The tables of one block of an MCU.
    struct BlockTables
    {
        TableLookups dc;
        TableLookups ac;
    };

    // Walks count MCUs of a sequential scan, or of a progressive scan that
    // brings DC coefficients to their first precision, whose blocks take
    // blocks[0 .. blocksPerMcu - 1] in turn: a DC symbol, then AC symbols up to
    // the coefficient `end` (0: none). False, with the verdict set, at a code
    // no table defines or when the data ends first.
    bool walkBlocksFromDc(quint64 count, const BlockTables* blocks, int blocksPerMcu, int end);

    // Walks count blocks of a progressive scan of the AC coefficients start to
    // end of one component, one block an MCU; nonzero holds per block which
    // coefficients (bit k) earlier scans made nonzero, and gets those this one
    // does. False, with the verdict set, at a code no table defines or when
    // the data ends first.
    bool walkAcBlocks(quint64 count, int start, int end, bool refines, const TableLookups& table, quint64* nonzero);

    // Some of the zeros past the data were read: the data ended before what was read of it.
    bool overran() const { return realBits() < 0; }

    // After the last block of a scan: how its data ends, and where (its
    // marker, or the end of the file).
    ScanVerdict finish(quint64& dataEnd);
    // Passes the restart marker that must follow the last block of an interval.
    ScanVerdict restart(int number);

    // Why reading stopped early.
    ScanVerdict failure() const { return m_verdict; }

private:
    // The reading position, as the hot loops keep it in registers.
    struct Cursor
    {
        quint64 buffer;
        qint64 bits;
        quint64 pos;
        quint64 fastEnd;
    };

    Cursor cursor() const { return { m_buffer, m_bits, m_pos, m_fastEnd }; }
    void setCursor(const Cursor& c);
    Cursor filled(Cursor c);
    void fill(Cursor& c);
    bool stillInData(const Cursor& c);
    bool slowUnit(Cursor& c, const HuffmanTable& table, int& symbol, bool withValue = true);
    bool slowUnit(const HuffmanTable& table, int& symbol, bool withValue);
    void refillByBytes();
    bool endsAtMarker();
    void setCorrupt();
    int realBits() const { return m_bits - m_padded; }
    void consume(int count)
    {
        m_buffer <<= count;
        m_bits -= count;
    }

    const uchar* m_data;
    quint64 m_length;
    quint64 m_pos;
    quint64 m_start;
    quint64 m_dropped = 0; // bytes passed that are not data: stuffed zeros, fill bytes before them
    quint64 m_markerPos = 0;
    quint64 m_fastEnd = 0;  // no 0xFF from m_pos up to here; 0 at a marker
    quint64 m_searched = 0;
    quint64 m_buffer = 0; // the next bits, from the top
    int m_bits = 0;       // bits in the buffer, zeros past the data included
    int m_padded = 0;     // zeros past the data put into the buffer
    bool m_atMarker = false;
    ScanVerdict m_verdict = ScanVerdict::Short;
};

} // namespace picturefile
