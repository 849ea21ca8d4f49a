#include "filenamecodec.h"

#include <QFile>

namespace {
const int kUtf8Mib = 106;
const ushort kEscapeBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// The length of the valid UTF-8 sequence that starts at p, or 0 when none
// does: no overlong forms, no surrogates, nothing above U+10FFFF.
int validSequence(const uchar* p, const uchar* end)
{
    const uchar lead = *p;
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

QTextCodec* utf8()
{
    return QTextCodec::codecForMib(kUtf8Mib);
}
} // namespace

void FileNameCodec::installForUtf8Locale()
{
    if (QTextCodec::codecForLocale()->mibEnum() == kUtf8Mib)
        QTextCodec::setCodecForLocale(instance());
}

FileNameCodec* FileNameCodec::instance()
{
    static FileNameCodec* codec = new FileNameCodec;
    return codec;
}

QByteArray FileNameCodec::name() const
{
    return QByteArrayLiteral("UTF-8 with escaped bytes");
}

int FileNameCodec::mibEnum() const
{
    return -kUtf8Mib; // no registered encoding: never found in place of UTF-8
}

QString FileNameCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    // A stream read in pieces (a state) is text, not a name: plain UTF-8,
    // which keeps a character split between two pieces whole.
    if (state)
        return utf8()->toUnicode(in, length, state);
    QString text;
    text.reserve(length);
    const auto* p = reinterpret_cast<const uchar*>(in);
    const uchar* end = p + length;
    const uchar* run = p;
    while (p < end) {
        const int valid = validSequence(p, end);
        if (valid > 0) {
            p += valid;
            continue;
        }
        text += QString::fromUtf8(reinterpret_cast<const char*>(run), int(p - run));
        text += QChar(ushort(kEscapeBase + *p));
        run = ++p;
    }
    text += QString::fromUtf8(reinterpret_cast<const char*>(run), int(p - run));
    return text;
}

QByteArray FileNameCodec::convertFromUnicode(const QChar* in, int length, ConverterState* state) const
{
    if (state)
        return utf8()->fromUnicode(in, length, state);
    QByteArray bytes;
    bytes.reserve(length);
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < length && in[i + 1].isLowSurrogate()) {
            ++i; // a pair: one character above U+FFFF
            continue;
        }
        if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            bytes += QStringView(in + run, i - run).toUtf8();
            bytes += char(u - kEscapeBase);
            run = i + 1;
        }
    }
    bytes += QStringView(in + run, length - run).toUtf8();
    return bytes;
}

QUrl localFileUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // What a path may hold unencoded stays so, as QUrl::fromLocalFile leaves it.
    const QByteArray path8 = QFile::encodeName(path).toPercentEncoding("/!$&'()*+,;=:@[]");
    url.setPath(QString::fromLatin1(path8), QUrl::TolerantMode);
    return url;
}
