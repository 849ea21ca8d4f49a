#pragma once
// What a picture file declares about itself, read from its structure without
// decoding a pixel: its format, its size, and whether the file still holds
// all the data its structure promises. Loading checks this first, so that a
// huge or cut-off file is refused before a decoder allocates or guesses.

#include <QSize>
#include <QString>
#include <QtGlobal>

// The largest width and height the program opens. Loading and detecting an
// 8-bit picture takes about 9 bytes per pixel (display, working image and its
// copy, detection), a 16-bit one a few more: a 24 GiB machine still holds a
// picture of this size.
constexpr int MAX_PICTURE_SIDE = 30000;

inline bool exceedsPictureLimit(const QSize& size)
{
    return size.width() > MAX_PICTURE_SIDE || size.height() > MAX_PICTURE_SIDE;
}

// The most scans a JPEG may have. A scan of a few bytes can make the check
// and the decoder go over every block of a progressive picture once more,
// so that only their number bounds the work of reading one; encoders write
// about ten, scan scripts a few dozen.
constexpr int MAX_JPEG_SCANS = 256;

struct PictureFileHeader
{
    // Other: a kind of picture the program does not read, named in unsupportedKind.
    enum Format { Unknown, Tiff, Png, Jpeg, Bmp, Other };

    Format format = Unknown;
    QSize size;           // invalid when the file declares none
    bool complete = true; // false: the file ends before the data it promises
    // The structure contradicts itself in a way decoders settle differently:
    // two frame headers, or a size, strip or tile tag given twice.
    bool damaged = false;
    // A sound file of a kind the program does not read, named for the user
    // from the header (for example "12-bit JPEG"); empty when it may be read.
    QString unsupportedKind;
    // The compressed data does not decode into exactly the picture the
    // structure declares (a code no table defines, data left over after the
    // last block): what is wrong, for the user; empty when nothing was found.
    QString dataDamage;
    // The decoder refuses what the headers declare, or no encoder writes it
    // there (a JPEG scan's parameters, components it does not read, one
    // coded twice, coefficients coded again or out of order): what is
    // wrong, for the user. The data is not looked at then, nor whether it is
    // all there.
    QString headerDamage;
    // A JPEG of more than MAX_JPEG_SCANS scans; its data is not looked at.
    bool tooManyScans = false;
    // Samples per pixel as the file stores them (a palette index is one), and
    // the bits of each, for naming what a decoder expands or narrows; 0 when
    // the check does not tell.
    int channels = 0;
    int sampleBits = 0;
    // The OpenCV type (depth and channels) of the pixels a decode that
    // keeps both gives, where the header tells it for sure: CV_16UC3 for a
    // 16-bit RGB PNG or TIFF, say. -1 where it does not: decoders expand
    // palettes, grey and alpha, and other colour models as they see fit.
    int pixelType = -1;

    // TIFF (first image, classic and BigTIFF), PNG (every chunk up to IEND),
    // JPEG (every segment up to the end marker; the frame and scan headers
    // first, for what the decoder refuses there, for scans that code a
    // coefficient again or refine it out of order and for more scans than
    // MAX_JPEG_SCANS, before any data is walked; the entropy-coded data of
    // Huffman scans is walked MCU by MCU, as the decoder reads it, must end
    // with its last block, and a progressive picture must bring every
    // coefficient to full precision; a JPEG larger than MAX_PICTURE_SIDE
    // either way is read no further than its frame header)
    // and uncompressed or RLE BMP. The other kinds OpenCV's reader takes are
    // named; anything else is an Unknown format, taken as complete. A file is
    // checked from its bytes in memory (see picturereading.h), never from a
    // mapping of the file, which another program may shorten meanwhile.
    static PictureFileHeader fromData(const uchar* data, qint64 length);
};
