#include "picturefileheader.h"

#include "picturefilebytes.h"

#include <QFile>

#include <cstring>

using namespace picturefile;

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
