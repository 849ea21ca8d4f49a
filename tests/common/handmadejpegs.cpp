/*
 * Writes JPEGs byte by byte: marker segments with their lengths, Huffman tables whose codes all
 * have one length, and scan data packed from bits. Because the codes of a table share one length,
 * a value's place in its list is also its code, and the block data relies on that. One function
 * makes a baseline picture whose blocks stay off the byte boundaries; another writes a given list
 * of scans with all coefficients zero, and two more make such lists for progressive pictures.
 */
#include "handmadejpegs.h"

#include <QVector>

namespace {

// The length field is big-endian and counts its own two bytes as well as the body, but not the
// marker: a body of 65 bytes gives 67, written 00 43.
QByteArray segment(uchar marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF)).append(char(marker));
    out.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    return out + body;
}

// A table of `values.size()` codes, all 8 bits long, taking the values in order.
QByteArray eightBitTable(uchar kindAndIndex, const QVector<uchar>& values)
{
    // The high four bits of the first byte tell DC (0) from AC (1), the low four give the table's
    // index. Sixteen counts follow, one for each code length, and then the values.
    QByteArray body(1, char(kindAndIndex));
    for (int length = 1; length <= 16; ++length)
        body.append(char(length == 8 ? values.size() : 0));
    for (uchar value : values)
        body.append(char(value));
    return body;
}

// Entropy-coded bits, stuffed as a scan's data is.
class ScanWriter
{
public:
    void put(quint32 bits, int count)
    {
        // Highest bit first, as JPEG wants it; a count of 0 writes nothing.
        for (int i = count - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_bits == 8)
                flush();
        }
    }

    void putZeros(qint64 count)
    {
        // Single bits fill up the byte begun, then whole zero bytes are appended directly, which
        // need no stuffing. With 3 bits pending and 20 zeros to write, 5 complete the byte, 8 go
        // as one byte and 7 stay pending.
        for (; count > 0 && m_bits != 0; --count)
            put(0, 1);
        m_data.append(QByteArray(int(count / 8), '\0'));
        put(0, int(count % 8));
    }

    // Pads the last byte with ones, as encoders do.
    QByteArray finished()
    {
        while (m_bits != 0)
            put(1, 1);
        return m_data;
    }

private:
    void flush()
    {
        // A 0xFF in scan data is followed by a zero byte, or a decoder would take it for the start
        // of a marker.
        m_data.append(char(m_byte));
        if (m_byte == 0xFF)
            m_data.append('\0');
        m_byte = 0;
        m_bits = 0;
    }

    QByteArray m_data;
    quint32 m_byte = 0;
    int m_bits = 0;
};

} // namespace

QByteArray neverInStepJpeg(int width, int height, bool walksFail)
{
    // DC codes 0x00 up: the category each stands for; AC codes 0x00 up: their symbols.
    const QVector<uchar> dcValues = walksFail ? QVector<uchar>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 }
                                              : QVector<uchar>{ 0, 1 };
    const QVector<uchar> acValues = walksFail ? QVector<uchar>{ 0x01, 0x00 } : QVector<uchar>{ 0x00, 0x01 };
    const quint32 dcZero = quint32(dcValues.indexOf(0));
    const quint32 dcOne = quint32(dcValues.indexOf(1));
    const quint32 endOfBlock = quint32(acValues.indexOf(0x00));

    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame;
    frame.append(char(8)).append(char(height >> 8)).append(char(height & 0xFF));
    frame.append(char(width >> 8)).append(char(width & 0xFF));
    frame.append(char(1)).append(char(1)).append(char(0x11)).append(char(0));
    jpeg += segment(0xC0, frame);
    jpeg += segment(0xC4, eightBitTable(0x00, dcValues) + eightBitTable(0x10, acValues));
    jpeg += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));

    ScanWriter data;
    // In category 1 a bit of 0 means the difference -1. The later blocks have difference 0 and so
    // keep that value.
    data.put(dcOne, 8); // DC category 1 and its one bit: 17 bits in all
    data.put(0, 1);
    data.put(endOfBlock, 8);
    // With walksFail, a block is 0B 01 but lies one bit late, so the bytes after the first two
    // read 85 80 85 80 and so on. The tables define only the codes 00 to 0B and 00 to 01, so a
    // walk in bytes meets an unknown code.
    for (int block = 1; block < (width / 8) * (height / 8); ++block) {
        data.put(dcZero, 8);
        data.put(endOfBlock, 8);
    }
    return jpeg + data.finished() + QByteArray("\xFF\xD9", 2);
}

namespace {

// Codes of `length` bits for the values in order.
QByteArray tableOf(uchar kindAndIndex, int length, const QVector<uchar>& values)
{
    // Values get the codes 0, 1, 2 and so on in `length` bits. The code of all ones must stay
    // unused, so there can be at most 2^length - 1 values.
    QByteArray body(1, char(kindAndIndex));
    for (int l = 1; l <= 16; ++l)
        body.append(char(l == length ? values.size() : 0));
    for (uchar value : values)
        body.append(char(value));
    return body;
}

int blocksAcross(int samples, int sampling, int maxSampling)
{
    // Rounds up twice, first to the component's samples, then to blocks: 100 samples at sampling 1
    // of 2 give 50, and 50 give 7 blocks.
    return ((samples * sampling + maxSampling - 1) / maxSampling + 7) / 8;
}

} // namespace

QByteArray zeroCoefficientJpeg(int width, int height, const QVector<int>& sampling, const QVector<HandmadeScan>& scans,
                               bool progressive)
{
    int maxH = 1;
    int maxV = 1;
    for (int s : sampling) {
        maxH = qMax(maxH, s >> 4);
        maxV = qMax(maxV, s & 15);
    }
    const auto blocksOf = [&](int place) {
        // A place past the frame counts as sampled 1x1, so its scan still gets data.
        const int s = sampling.value(place, 0x11);
        return qint64(blocksAcross(width, s >> 4, maxH)) * blocksAcross(height, s & 15, maxV);
    };
    const qint64 mcus = qint64((width + 8 * maxH - 1) / (8 * maxH)) * ((height + 8 * maxV - 1) / (8 * maxV));

    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame;
    frame.append(char(8)).append(char(height >> 8)).append(char(height & 0xFF));
    frame.append(char(width >> 8)).append(char(width & 0xFF)).append(char(sampling.size()));
    for (int i = 0; i < sampling.size(); ++i)
        frame.append(char(i + 1)).append(char(sampling[i])).append('\0');
    jpeg += segment(progressive ? 0xC2 : 0xC0, frame);
    // DC: difference 0 in one bit. AC: end-of-band runs of 2^r blocks and more, r = 0 to 14, in four bits.
    QVector<uchar> runs;
    // Stops at 14 because 15 << 4 is the symbol for a run of sixteen zeros, not for an end of
    // band. Each r stands at place r, so its code is r itself.
    for (int r = 0; r <= 14; ++r)
        runs.append(uchar(r << 4));
    jpeg += segment(0xC4, tableOf(0x00, 1, { 0 }) + tableOf(0x10, 4, runs));

    for (const HandmadeScan& scan : scans) {
        QByteArray header(1, char(scan.components.size()));
        for (int place : scan.components)
            header.append(char(place + 1)).append('\0');
        header.append(char(scan.start)).append(char(scan.end)).append(char(scan.high << 4 | scan.low));
        jpeg += segment(0xDA, header);

        // A component alone in its scan covers only the blocks its own samples need; several
        // together cover whole MCUs. At width 100 and sampling 2 of 2, that is 13 blocks across
        // alone but 7 MCUs of 2, so 14, together.
        qint64 blocks = 0;
        if (scan.components.size() == 1) {
            blocks = blocksOf(scan.components[0]);
        } else {
            for (int place : scan.components) {
                const int s = sampling.value(place, 0x11);
                blocks += mcus * (s >> 4) * (s & 15);
            }
        }
        ScanWriter data;
        if (!progressive) {
            data.putZeros(blocks * 5); // a difference of 0, then the end of the block
        } else if (scan.start == 0) {
            data.putZeros(blocks); // a difference of 0, or a correction bit of 0
        } else {
            const qint64 inBand = blocksOf(scan.components.value(0));
            for (qint64 left = inBand; left > 0;) {
                // 32767 is the longest run r = 14 can express: 2^14 plus 14 extra bits. The loop
                // finds the largest r with 2^r <= run; a run of 100 gives r = 6 and the remainder
                // 36 in 6 bits.
                const int run = int(qMin<qint64>(left, 32767));
                int r = 0;
                while ((2 << r) <= run)
                    ++r;
                data.put(quint32(r), 4);
                data.put(quint32(run - (1 << r)), r);
                left -= run;
            }
        }
        jpeg += data.finished();
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

QVector<HandmadeScan> refiningCycles(int count, int component)
{
    QVector<HandmadeScan> scans{ { { component }, 0, 0, 0, 0 } };
    for (int left = count - 1; left > 0;) {
        // For a count of 20, the DC scan leaves 19: a cycle of 14 with low going from 13 to 0,
        // then one of 5 from 4 to 0.
        const int cycle = qMin(left, 14); // a first scan, then up to 13 refinements
        scans.append({ { component }, 1, 63, 0, cycle - 1 });
        for (int low = cycle - 2; low >= 0; --low)
            scans.append({ { component }, 1, 63, low + 1, low });
        left -= cycle;
    }
    return scans;
}

QVector<HandmadeScan> codedOnceScans(int count, int component)
{
    // The DC coefficient, then AC bands as even as they come, the scans shared out evenly among them.
    const int bands = qBound(2, (count + 13) / 14, 64);
    // At least two bands keep the divisor bands - 1 above zero, and rounding count / 14 up holds
    // each band to 14 scans. A count of 31 gives 3 bands, 0, 1 to 31 and 32 to 63, with 11, 10 and
    // 10 scans.
    QVector<HandmadeScan> scans;
    for (int band = 0; band < bands; ++band) {
        const int start = band == 0 ? 0 : 1 + (band - 1) * 63 / (bands - 1);
        const int end = band * 63 / (bands - 1);
        const int bandScans = count / bands + (band < count % bands ? 1 : 0);
        scans.append({ { component }, start, end, 0, bandScans - 1 });
        for (int low = bandScans - 2; low >= 0; --low)
            scans.append({ { component }, start, end, low + 1, low });
    }
    return scans;
}
