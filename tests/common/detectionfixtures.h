#pragma once
// Synthetic gels shared by the lane and band detection tests.

#include "synthgel.h"

// Five 80-pixel lanes with 60-pixel gaps from column 80 on a 800 x 600 picture,
// lane bodies over rows 80 to 519, four bands per lane. Each band sits half a
// row below a whole row, so the median leaves a two-row top whose first row is
// the peak: the band is found at int(row).
synth::GelSpec fiveLaneGel(int depth, double noise);
