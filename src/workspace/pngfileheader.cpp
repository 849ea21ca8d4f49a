// PNG: the chunks up to IEND.
#include "picturefilebytes.h"

#include <opencv2/core/hal/interface.h>

#include <cstring>

namespace picturefile {

namespace {
// Samples per pixel of a colour type: grey, -, colour, palette, grey and alpha, -, colour and alpha.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}
} // namespace

PictureFileHeader readPng(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Png;
    header.complete = false;
    bool headerSeen = false;
    quint64 pos = 8;
    while (b.has(pos, 8)) {
        const quint64 length = b.get(pos, 4);
        const uchar* type = b.data() + pos + 4;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Decoders take the first header; a second one makes the size ambiguous.
            if (headerSeen) {
                header.damaged = true;
            } else if (b.has(pos + 8, 8)) {
                header.size = declaredSize(b.get(pos + 8, 4), b.get(pos + 12, 4));
                if (b.has(pos + 17, 1)) {
                    header.channels = channelsOf(b.at(pos + 17));
                    header.sampleBits = b.at(pos + 16);
                    // Palettes index 8 bits at most; the other colour types keep 16.
                    if (header.sampleBits == 16 && header.channels > 0 && b.at(pos + 17) != 3)
                        header.pixelType = CV_MAKETYPE(CV_16U, header.channels);
                }
            }
            headerSeen = true;
        }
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
