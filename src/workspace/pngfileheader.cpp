// PNG: the chunks up to IEND.
#include "picturefilebytes.h"

#include <cstring>

namespace picturefile {

PictureFileHeader readPng(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Png;
    header.complete = false;
    quint64 pos = 8;
    while (b.has(pos, 8)) {
        const quint64 length = b.get(pos, 4);
        const uchar* type = b.data() + pos + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && b.has(pos + 8, 8))
            header.size = declaredSize(b.get(pos + 8, 4), b.get(pos + 12, 4));
        // Length, type, data and the check sum.
        if (length > 0x7FFFFFFFu || !b.has(pos, 12 + length))
            break;
        if (std::memcmp(type, "IEND", 4) == 0) {
            header.complete = true;
            break;
        }
        pos += 12 + length;
    }
    return header;
}

} // namespace picturefile
