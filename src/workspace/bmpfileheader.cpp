// BMP: uncompressed and RLE.
#include "picturefilebytes.h"

namespace picturefile {

// Takes the size from the header and checks that the file reaches the end of its pixel data,
// without decoding any. complete starts false, so a file cut off inside its header is returned as
// incomplete.
PictureFileHeader readBmp(const Bytes& b)
{
    PictureFileHeader header;
    header.format = PictureFileHeader::Bmp;
    header.complete = false;
    const quint64 pixelsAt = b.get(10, 4);
    const quint64 infoSize = b.get(14, 4);
    qint64 width = 0, height = 0;
    quint64 bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        if (!b.has(14, 12))
            return header;
        width = qint64(b.get(18, 2));
        height = qint64(b.get(20, 2));
        bitsPerPixel = b.get(24, 2);
    } else {
        // The last field read below ends at byte 38, which is 14 + 24.
        if (!b.has(14, 24))
            return header;
        width = qint32(quint32(b.get(18, 4)));
        height = qint32(quint32(b.get(22, 4))); // negative: rows stored top down
        bitsPerPixel = b.get(28, 2);
        compression = b.get(30, 4);
        imageSize = b.get(34, 4);
    }
    header.size = declaredSize(quint64(qAbs(width)), quint64(qAbs(height)));
    // The length of compressed rows does not follow from the width, so the declared size stands.
    // Plain rows are computed: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12 bytes.
    quint64 pixelBytes = imageSize;
    // Plain rows (also with bit-field masks) are padded to four bytes.
    if (compression == 0 || compression == 3 || compression == 6)
        pixelBytes = (quint64(qAbs(width)) * bitsPerPixel + 31) / 32 * 4 * quint64(qAbs(height));
    header.complete = b.has(pixelsAt, pixelBytes);
    return header;
}

} // namespace picturefile
