#pragma once
// JPEGs written segment by segment and bit by bit, for data no encoder
// writes: Huffman tables and blocks chosen so that a walk begun at a byte
// boundary never falls into step with the blocks.

#include <QByteArray>

// A sound baseline grey JPEG of width x height (multiples of 8), one block
// per MCU, whose DC and AC codes are all 8 bits long. Its first block takes
// 17 bits and every later one 16, so every MCU after the first starts one
// bit past a byte: a walk begun at a byte never meets them. When
// walksFail, a walk out of step soon reads a code no table defines (the
// blocks are DC 0 then end of block, 0x0B 0x01); otherwise the data is all
// zeros after its first block, which such a walk reads as blocks for ever.
QByteArray neverInStepJpeg(int width, int height, bool walksFail);
