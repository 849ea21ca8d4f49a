// JPEG: every segment up to the end marker, and the entropy-coded data of
// Huffman scans walked MCU by MCU, as the decoder reads it.
#include "jpegpartedwalk.h"
#include "jpegscandata.h"
#include "picturefilebytes.h"

#include <QCoreApplication>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <iterator>
#include <vector>

namespace picturefile {

namespace {

bool isStartOfFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What libjpeg reads: of a frame's components only the first this many,
// which a scan may name together; this many blocks in an MCU of an
// interleaved scan.
constexpr int MAX_SCAN_COMPONENTS = 4;
constexpr int MAX_BLOCKS_IN_MCU = 10;

// A JPEG's segments in order, as decoders pass them: fill bytes and markers
// that stand alone are stepped over, and a scan's entropy-coded data once
// its end is found.
class JpegSegments
{
public:
    struct Segment
    {
        uchar marker = 0;
        quint64 pos = 0;    // of its length
        quint64 length = 0;
        quint64 end = 0;    // of the segment, or of the file where the segment breaks off
        bool whole = false; // a segment that breaks off is the last
    };

    explicit JpegSegments(const Bytes& b)
        : m_b(b)
    {
    }

    // The next segment; false at the end marker, at the end of the file or
    // where a segment's length is broken.
    bool next(Segment& segment)
    {
        while (m_pos < m_b.length()) {
            const quint64 code = nextMarkerCode(m_b, m_pos);
            if (code >= m_b.length())
                break;
            segment.marker = m_b.at(code);
            m_pos = code + 1;
            if (segment.marker == 0xD9) {
                m_endMarker = true;
                break;
            }
            if (segment.marker == 0x01 || (segment.marker >= 0xD0 && segment.marker <= 0xD7))
                continue; // markers without a segment
            if (!m_b.has(m_pos, 2) || m_b.get(m_pos, 2) < 2)
                break;
            segment.pos = m_pos;
            segment.length = m_b.get(m_pos, 2);
            segment.whole = m_b.has(m_pos, segment.length);
            segment.end = segment.whole ? m_pos + segment.length : m_b.length();
            m_pos = segment.end;
            return true;
        }
        m_pos = m_b.length();
        return false;
    }

    // After a scan's header: its data ends at the first marker from `from`
    // on (a walk that took the whole data found it) that is not a restart.
    void passScanData(quint64 from) { m_pos = qMax(m_pos, endOfScan(m_b, from)); }
    bool reachedEndMarker() const { return m_endMarker; }

private:
    const Bytes& m_b;
    quint64 m_pos = 2;
    bool m_endMarker = false;
};

struct JpegComponent
{
    int id = 0;
    int h = 1;
    int v = 1;
    quint64 blocksWide = 0;
    quint64 blocksHigh = 0;
    int coefficientBits[64]; // bits held back per coefficient by the last scan that coded it; -1: never coded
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

// What the segments before a scan set up for walking its data, and what
// the walks did.
struct ScanCoding
{
    HuffmanTable tables[2][4];
    quint64 restartInterval = 0;
    int parts = 0; // as readJpeg takes them
    JpegWalkWork work;
};

// Data of a sequential scan this large, without restart markers, is walked
// in parts at once, one a thread.
constexpr quint64 PARTED_WALK_BYTES = quint64(1) << 20;
// Data of a scan this small is walked without lookups: building them takes
// about as long as walking this much data without.
constexpr quint64 SMALL_SCAN_BYTES = 256;

// Walks the entropy-coded data of a scan starting at pos, as the decoder
// reads it, up to the marker after its last MCU. Its work is that of the
// decoder's entropy decoding or less: blocks inside an end-of-band run of a
// first AC scan are passed in one step.
ScanVerdict walkScan(const Bytes& b, quint64 pos, JpegFrame& frame, const JpegScan& scan, ScanCoding& coding,
                     quint64& dataEnd)
{
    ScanLayout layout;
    layout.pos = pos;
    layout.end = scan.end;
    if (scan.components.size() == 1) {
        const JpegComponent& c = frame.components[scan.components[0]];
        layout.mcus = c.blocksWide * c.blocksHigh;
    } else {
        layout.mcus = ((frame.width + 8 * quint64(frame.maxH) - 1) / (8 * quint64(frame.maxH)))
            * ((frame.height + 8 * quint64(frame.maxV) - 1) / (8 * quint64(frame.maxV)));
    }
    // A scan of a few bytes is walked without building its tables' lookups,
    // which would cost more than its data: a file of many such scans costs
    // in proportion to its bytes.
    const bool build = endOfScan(b, pos, pos + SMALL_SCAN_BYTES) - pos >= SMALL_SCAN_BYTES;
    const bool sequential = scan.start == 0 && scan.high == 0;
    const auto lookups = [&](HuffmanTable& table, bool withRuns) {
        coding.work.lookupsBuilt += build && table.lookup.empty() ? 1 : 0;
        return lookupsOf(table, build, withRuns);
    };
    QVarLengthArray<ScanBits::BlockTables, 10> blocks;
    for (int i = 0; i < scan.components.size(); ++i) {
        ScanBits::BlockTables tables;
        if (sequential)
            tables.dc = lookups(coding.tables[0][scan.dcTables[i]], false);
        if (scan.end > 0)
            tables.ac = lookups(coding.tables[1][scan.acTables[i]], sequential);
        const JpegComponent& c = frame.components[scan.components[i]];
        const int count = scan.components.size() == 1 ? 1 : c.h * c.v;
        for (int k = 0; k < count; ++k)
            blocks.append(tables);
    }
    layout.blocks = blocks.constData();
    layout.blocksPerMcu = blocks.size();
    const quint64 restartInterval = coding.restartInterval;
    if (restartInterval == 0 && sequential) {
        // Parts by the scan's own length: a file of many small scans starts no thread.
        int parts = coding.parts;
        if (parts == 0) {
            const bool large = endOfScan(b, pos, pos + PARTED_WALK_BYTES) - pos >= PARTED_WALK_BYTES;
            parts = large ? qMin(processorsAtHand(), 4) : 1;
        }
        if (parts <= 1)
            return walkFromStart(b, layout, dataEnd, coding.work);
        layout.dataStop = endOfScan(b, pos);
        return walkInParts(b, layout, parts, dataEnd, coding.work);
    }
    // Progressive AC scans hold one component, one block per MCU in raster order.
    std::vector<quint64>* nonzero = nullptr;
    if (scan.start > 0) {
        JpegComponent& c = frame.components[scan.components[0]];
        c.nonzero.resize(size_t(layout.mcus));
        nonzero = &c.nonzero;
    }
    ScanBits bits(b, pos);
    ++coding.work.walksStarted;
    const auto walkTo = [&](quint64 stop, quint64 mcu) {
        if (scan.start > 0)
            return bits.walkAcBlocks(stop - mcu, scan.start, scan.end, scan.high != 0, blocks[0].ac,
                                     nonzero->data() + mcu);
        if (scan.high != 0) { // DC refinement: one bit a block
            bits.skip((stop - mcu) * quint64(blocks.size()));
            return true;
        }
        return bits.walkBlocksFromDc(stop - mcu, blocks.constData(), blocks.size(), scan.end);
    };
    ScanVerdict verdict = ScanVerdict::Whole;
    for (quint64 mcu = 0; mcu < layout.mcus && verdict == ScanVerdict::Whole;) {
        if (restartInterval > 0 && mcu > 0 && mcu % restartInterval == 0)
            verdict = bits.restart(int((mcu / restartInterval - 1) % 8));
        // The MCUs up to the next restart marker at once.
        const quint64 stop =
            restartInterval > 0 ? qMin(layout.mcus, (mcu / restartInterval + 1) * restartInterval) : layout.mcus;
        if (verdict != ScanVerdict::Whole)
            break;
        if (!walkTo(stop, mcu))
            verdict = bits.failure();
        else if (bits.overran())
            verdict = ScanVerdict::Short;
        mcu = stop;
    }
    coding.work.bitsWalked += quint64(qMax<qint64>(bits.position(), 0));
    coding.work.bytesSearched += bits.searched();
    return verdict == ScanVerdict::Whole ? bits.finish(dataEnd) : verdict;
}

// The frame's component that a scan header names by id at `place` in its
// list, found as libjpeg finds it: among the frame's first four components,
// none before `place`. -1 when the decoder finds none.
int scanComponent(const JpegFrame& frame, int id, int place)
{
    const int reachable = qMin(frame.components.size(), MAX_SCAN_COMPONENTS);
    for (int c = place; c < reachable; ++c) {
        if (frame.components[c].id == id)
            return c;
    }
    return -1;
}

enum class ScanHeader { Read, Short, UnknownComponents };

// Reads the scan header whose component count is at pos, up to end: the
// components it names, their tables, its band and its precisions as written.
// UnknownComponents: it names none, more than a scan holds, one the decoder
// does not find, or one twice.
ScanHeader readScanHeader(const Bytes& b, quint64 pos, quint64 end, const JpegFrame& frame, JpegScan& scan)
{
    if (pos + 1 > end)
        return ScanHeader::Short;
    const int count = b.at(pos);
    if (count < 1 || count > MAX_SCAN_COMPONENTS)
        return ScanHeader::UnknownComponents;
    if (pos + 4 + quint64(count) * 2 > end)
        return ScanHeader::Short;
    for (int i = 0; i < count; ++i) {
        const int index = scanComponent(frame, b.at(pos + 1 + quint64(i) * 2), i);
        if (index < 0 || scan.components.contains(index))
            return ScanHeader::UnknownComponents;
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
    return ScanHeader::Read;
}

// The parameters libjpeg takes for a progressive scan: DC alone or a band
// of AC coefficients of one component, each refinement one bit finer than
// the scan before it, at most 13 bits held back.
bool legalProgressiveScan(const JpegScan& scan)
{
    if (scan.start == 0 ? scan.end != 0 : scan.start > scan.end || scan.end > 63 || scan.components.size() != 1)
        return false;
    if (scan.high != 0 && scan.low != scan.high - 1)
        return false;
    return scan.low <= 13;
}

// A sequential scan codes every coefficient whole, whatever its header says.
void takeAsDecoderDoes(const JpegFrame& frame, JpegScan& scan)
{
    if (frame.progressive)
        return;
    scan.start = 0;
    scan.end = 63;
    scan.high = 0;
    scan.low = 0;
}

// Records the coefficients a scan codes; false when it does not go on with
// them as encoders write scans: each coefficient coded once (AC after DC),
// whole or some bits short, then refined a bit at a time from where the
// last scan left it. The decoder warns of any other order of progressive
// scans but one: it takes silently a scan that codes anew a coefficient
// already at full precision, going over every block again, so that only
// the number of scans would bound the work. As a first scan leaves at most
// 13 bits short, a coefficient is coded by at most 14 scans.
bool continuesCoding(JpegFrame& frame, const JpegScan& scan)
{
    for (int index : scan.components) {
        int (&bits)[64] = frame.components[index].coefficientBits;
        if (scan.start > 0 && bits[0] < 0)
            return false;
        for (int k = scan.start; k <= scan.end; ++k) {
            if (bits[k] == 0 || scan.high != qMax(bits[k], 0))
                return false;
            bits[k] = scan.low;
        }
    }
    return true;
}

// Reads a scan header at pos and, when asked and the frame allows it, walks
// its data; dataEnd is where walked data was found to end.
ScanVerdict readScan(const Bytes& b, quint64 pos, quint64 end, quint64 dataPos, JpegFrame& frame, ScanCoding& coding,
                     bool walk, quint64& dataEnd)
{
    const HuffmanTable (&tables)[2][4] = coding.tables;
    JpegScan scan;
    if (!frame.seen || readScanHeader(b, pos, end, frame, scan) != ScanHeader::Read)
        return ScanVerdict::Short;
    const int count = scan.components.size();
    bool tablesKnown = true;
    if (frame.progressive && (scan.start > scan.end || scan.end > 63 || (scan.start > 0 && count != 1)))
        return ScanVerdict::Short;
    takeAsDecoderDoes(frame, scan);
    for (int i = 0; i < count; ++i) {
        // What each coefficient still lacks, for whether the picture comes
        // out whole; the order of the scans was checked with the headers.
        JpegComponent& c = frame.components[scan.components[i]];
        std::fill(c.coefficientBits + scan.start, c.coefficientBits + scan.end + 1, scan.low);
        // A table the scan uses must be defined; the DC tables are not used by AC scans and the other way round.
        if ((scan.start == 0 && scan.high == 0 && !tables[0][scan.dcTables[i]].defined)
            || (scan.end > 0 && !tables[1][scan.acTables[i]].defined))
            tablesKnown = false;
    }
    if (!walk || !frame.walkable || !tablesKnown)
        return ScanVerdict::Whole;
    return walkScan(b, dataPos, frame, scan, coding, dataEnd);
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
    case ScanVerdict::Whole:
    case ScanVerdict::Short:
        break;
    }
    return QString();
}

// What the decoder refuses in the frame and scan headers of a JPEG, and
// what no encoder writes there.
enum class HeaderFault { None, ScanParameters, Components, CodedAgain, CoefficientsOutOfOrder, TooManyScans };

QString damageOf(HeaderFault fault)
{
    switch (fault) {
    case HeaderFault::ScanParameters:
        return QCoreApplication::translate("PictureFileHeader",
                                           "its scans give coefficients or precisions that a JPEG scan may not have");
    case HeaderFault::Components:
        return QCoreApplication::translate("PictureFileHeader",
                                           "its frame or its scans name colour components that the decoder does not read");
    case HeaderFault::CodedAgain:
        return QCoreApplication::translate("PictureFileHeader", "its scans code a colour component twice");
    case HeaderFault::CoefficientsOutOfOrder:
        return QCoreApplication::translate("PictureFileHeader", "its scans code a coefficient again or refine it out of order");
    case HeaderFault::None:
    case HeaderFault::TooManyScans:
        break;
    }
    return QString();
}

struct HeadersRead
{
    HeaderFault fault = HeaderFault::None;
    QSize size; // as the frame header declares it
};

// Reads the frame and scan headers of a JPEG, and nothing of its data, for
// what the decoder refuses there: in a picture of a kind the program reads,
// scans whose parameters it does not take, components it does not read or
// finds in no frame, and coefficients coded again or out of order (in a
// sequential picture, a component coded again); in any, more scans than
// MAX_JPEG_SCANS. A scan of a few bytes may make the check and the decoder
// go over every block of the picture once more (an end-of-band run over all
// of them), so that the number of scans alone bounds their work. Stops at
// a frame too large to open.
HeadersRead readHeaders(const Bytes& b)
{
    HeadersRead read;
    JpegSegments segments(b);
    JpegSegments::Segment segment;
    JpegFrame frame;
    bool checked = false; // the scans are checked against the frame
    int scans = 0;
    while (segments.next(segment)) {
        const quint64 pos = segment.pos;
        if (isStartOfFrame(segment.marker) && !frame.seen) {
            if (!b.has(pos, 8))
                break;
            read.size = declaredSize(b.get(pos + 5, 2), b.get(pos + 3, 2));
            if (exceedsPictureLimit(read.size))
                break;
            checked = unsupportedKindOf(segment.marker, b.at(pos + 2)).isEmpty();
            // The decoder takes a frame of up to ten components, but no scan
            // it reads codes one past the fourth.
            if (checked && b.at(pos + 7) > MAX_SCAN_COMPONENTS) {
                read.fault = HeaderFault::Components;
                break;
            }
            // A frame header the decoder cannot take is told by the check that follows.
            checked = readFrame(b, pos, segment.end, segment.marker, frame) && checked;
            continue;
        }
        if (segment.marker != 0xDA || !frame.seen)
            continue;
        if (segment.whole)
            segments.passScanData(segment.end);
        if (++scans > MAX_JPEG_SCANS) {
            read.fault = HeaderFault::TooManyScans;
            break;
        }
        if (!checked)
            continue;
        JpegScan scan;
        const ScanHeader header = readScanHeader(b, pos + 2, segment.end, frame, scan);
        if (header == ScanHeader::Short)
            break; // the check that follows tells
        int blocksInMcu = 0;
        for (int index : scan.components)
            blocksInMcu += frame.components[index].h * frame.components[index].v;
        takeAsDecoderDoes(frame, scan);
        if (header == ScanHeader::UnknownComponents || (scan.components.size() > 1 && blocksInMcu > MAX_BLOCKS_IN_MCU))
            read.fault = HeaderFault::Components;
        else if (frame.progressive && !legalProgressiveScan(scan))
            read.fault = HeaderFault::ScanParameters;
        else if (!continuesCoding(frame, scan))
            read.fault = frame.progressive ? HeaderFault::CoefficientsOutOfOrder : HeaderFault::CodedAgain;
        if (read.fault != HeaderFault::None)
            break;
    }
    return read;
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

PictureFileHeader readJpeg(const Bytes& b, int parts, JpegWalkWork* work)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Jpeg;
    header.complete = false;
    // What the decoder refuses in the headers is refused before any data is walked.
    const HeadersRead headers = readHeaders(b);
    if (headers.fault != HeaderFault::None) {
        header.size = headers.size;
        header.tooManyScans = headers.fault == HeaderFault::TooManyScans;
        header.headerDamage = damageOf(headers.fault);
        if (work)
            *work = JpegWalkWork();
        return header;
    }
    JpegFrame frame;
    ScanCoding coding;
    coding.parts = parts;
    bool dataShort = false;
    bool allDataThere = true;
    JpegSegments segments(b);
    JpegSegments::Segment segment;
    while (segments.next(segment)) {
        const uchar marker = segment.marker;
        const quint64 pos = segment.pos;
        const quint64 end = segment.end;
        if (isStartOfFrame(marker)) {
            // Decoders read the first frame header; a second one makes the file ambiguous.
            if (frame.seen) {
                header.damaged = true;
            } else {
                if (b.has(pos, 7)) {
                    header.size = declaredSize(b.get(pos + 5, 2), b.get(pos + 3, 2));
                    header.unsupportedKind = unsupportedKindOf(marker, b.at(pos + 2));
                    // Refused for its size whatever follows: nothing more is read.
                    if (exceedsPictureLimit(header.size))
                        return header;
                }
                if (!readFrame(b, pos, end, marker, frame))
                    frame.walkable = false;
                // Components past the first four, which no scan the decoder
                // reads can name, never come: such a picture is never whole.
                if (frame.huffman
                    && (!holdsEveryBlock(frame, b.length()) || frame.components.size() > MAX_SCAN_COMPONENTS))
                    allDataThere = false;
            }
        } else if (marker == 0xC4 && segment.whole) {
            quint64 table = pos + 2;
            while (table < end) {
                const uchar kind = b.at(table);
                if ((kind >> 4) > 1 || (kind & 15) > 3 || !readHuffmanTable(b, table, end, coding.tables[kind >> 4][kind & 3]))
                    break;
            }
        } else if (marker == 0xDD && segment.whole && segment.length >= 4) {
            coding.restartInterval = b.get(pos + 2, 2);
        } else if (marker == 0xDA && segment.whole) {
            // A file far too small for its size is not walked: it cannot hold the data.
            // After the first fault only the scan headers are read, for the precision they bring.
            // A walk that took the whole data found its end, and the search for it starts there.
            quint64 dataEnd = end;
            if (!dataShort) {
                const bool walk = allDataThere && header.dataDamage.isEmpty();
                const ScanVerdict verdict = readScan(b, pos + 2, end, end, frame, coding, walk, dataEnd);
                dataShort = verdict == ScanVerdict::Short;
                if (header.dataDamage.isEmpty())
                    header.dataDamage = damageOf(verdict);
            }
            segments.passScanData(dataEnd);
        }
    }
    header.complete = segments.reachedEndMarker();
    // Every component brought to full precision: a sequential scan sends it whole, progressive ones in parts.
    bool everyCoefficient = frame.seen;
    for (const JpegComponent& c : frame.components) {
        for (int bitsToCome : c.coefficientBits)
            everyCoefficient = everyCoefficient && bitsToCome == 0;
    }
    if (!frame.seen || (frame.huffman && (dataShort || !allDataThere || !everyCoefficient)))
        header.complete = false;
    if (work)
        *work = coding.work;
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
