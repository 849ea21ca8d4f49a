#pragma once
// JPEGs written segment by segment and bit by bit, for data no encoder
// writes: Huffman tables and blocks chosen so that a walk begun at a byte
// boundary never falls into step with the blocks.

#include <QByteArray>
#include <QVector>

// A sound baseline grey JPEG of width x height (multiples of 8), one block
// per MCU, whose DC and AC codes are all 8 bits long. Its first block takes
// 17 bits and every later one 16, so every MCU after the first starts one
// bit past a byte: a walk begun at a byte never meets them. When
// walksFail, a walk out of step soon reads a code no table defines (the
// blocks are DC 0 then end of block, 0x0B 0x01); otherwise the data is all
// zeros after its first block, which such a walk reads as blocks for ever.
QByteArray neverInStepJpeg(int width, int height, bool walksFail);

// A scan of a hand-made JPEG: the places in the frame of the components it
// codes (the component at place i has the id i + 1; a place past the frame
// names an id it lacks), its band of coefficients and its precisions, legal
// or not.
struct HandmadeScan
{
    QVector<int> components;
    int start = 0;
    int end = 0;
    int high = 0;
    int low = 0;
};

// A JPEG of width x height, its components sampled as `sampling` gives
// (horizontal << 4 | vertical), every coefficient of it zero. Progressive:
// DC scans take a bit a block, AC scans are end-of-band runs of a few bytes
// whatever the picture's size, refinements correct nothing. Sequential:
// each block takes five bits, and the scans' bands and precisions are
// written as given.
QByteArray zeroCoefficientJpeg(int width, int height, const QVector<int>& sampling, const QVector<HandmadeScan>& scans,
                               bool progressive = true);

// `count` scans (2 or more) of a progressive picture's component at
// `component`, each going over every block of it, that libjpeg decodes
// without a warning: a DC scan, then cycles of a first scan of the AC
// coefficients and its refinements, each cycle ending at full precision.
// Past 15 scans no encoder writes them: a cycle codes anew what the one
// before it brought to full precision.
QVector<HandmadeScan> refiningCycles(int count, int component = 0);

// `count` scans (2 to 896) of a progressive picture's component at
// `component`, each going over every block of it, as encoders write them:
// the DC coefficient and bands of AC coefficients up to 63, each coded once
// some bits short, then refined a bit at a time to full precision, by up to
// 14 scans.
QVector<HandmadeScan> codedOnceScans(int count, int component = 0);
