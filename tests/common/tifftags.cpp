#include "tifftags.h"

#include <QFile>
#include <QtEndian>

namespace {

struct Reader
{
    QByteArray bytes;
    bool little = true;

    quint32 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qint64 at) const
    {
        if (at < 0 || at + 4 > bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    // A SHORT or LONG value stored in the entry itself.
    quint32 inlineValue(qint64 entry) const { return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8); }
    double rational(qint64 entry) const
    {
        const quint32 at = u32(entry + 8);
        const quint32 denominator = u32(at + 4);
        return denominator ? double(u32(at)) / denominator : 0.0;
    }
};

} // namespace

TiffTags readTiffTags(const QString& path)
{
    TiffTags tags;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tags;
    Reader r;
    r.bytes = file.readAll();
    if (r.bytes.startsWith("MM"))
        r.little = false;
    else if (!r.bytes.startsWith("II"))
        return tags;
    if (r.u16(2) != 42)
        return tags;
    const qint64 directory = r.u32(4);
    const quint32 count = r.u16(directory);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 entry = directory + 2 + 12 * qint64(i);
        switch (r.u16(entry)) {
        case 256: tags.width = int(r.inlineValue(entry)); break;
        case 257: tags.height = int(r.inlineValue(entry)); break;
        case 258: {
            // One value per sample; more than two SHORTs live elsewhere.
            const quint32 samples = r.u32(entry + 4);
            tags.bitsPerSample = int(samples <= 2 ? r.u16(entry + 8) : r.u16(r.u32(entry + 8)));
            break;
        }
        case 277: tags.samplesPerPixel = int(r.inlineValue(entry)); break;
        case 282: tags.xResolution = r.rational(entry); break;
        case 283: tags.yResolution = r.rational(entry); break;
        case 296: tags.resolutionUnit = int(r.inlineValue(entry)); break;
        default: break;
        }
    }
    tags.valid = true;
    return tags;
}
