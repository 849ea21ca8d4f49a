#pragma once
// Synthetic gels shared by the lane and band detection tests.

#include "synthgel.h"

#include <QVector>

// Five 80-pixel lanes with 60-pixel gaps from column 80 on a 800 x 600 picture,
// lane bodies over rows 80 to 519, four bands per lane. Each band sits half a
// row below a whole row, so the median leaves a two-row top whose first row is
// the peak: the band is found at int(row).
synth::GelSpec fiveLaneGel(int depth, double noise);

// Where detection finds the bands of one lane of a noise-free fiveLaneGel, in
// image rows, top down: each centre is int(row); the limits of the two weaker
// bands lie 12 rows above and 10 below it, those of the two stronger ones 13
// above and 11 below.
struct ExpectedBand
{
    int upper;
    int centre;
    int lower;
    bool operator==(const ExpectedBand& other) const
    {
        return upper == other.upper && centre == other.centre && lower == other.lower;
    }
};
QVector<ExpectedBand> fiveLaneGelBands(const synth::GelSpec& spec, int lane);
