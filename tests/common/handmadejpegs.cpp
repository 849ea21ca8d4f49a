#include "handmadejpegs.h"

#include <QVector>

namespace {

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
        for (int i = count - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_bits == 8)
                flush();
        }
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
    data.put(dcOne, 8); // DC category 1 and its one bit: 17 bits in all
    data.put(0, 1);
    data.put(endOfBlock, 8);
    for (int block = 1; block < (width / 8) * (height / 8); ++block) {
        data.put(dcZero, 8);
        data.put(endOfBlock, 8);
    }
    return jpeg + data.finished() + QByteArray("\xFF\xD9", 2);
}
