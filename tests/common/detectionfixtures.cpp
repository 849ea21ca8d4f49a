/*
 * Draws the shared five-lane gel and states the band rows expected from it; both must change
 * together, since the expected limits are fixed offsets from the drawn rows.
 */
#include "detectionfixtures.h"

synth::GelSpec fiveLaneGel(int depth, double noise)
{
    synth::GelSpec spec;
    spec.rows = 600;
    spec.cols = 800;
    spec.depth = depth;
    spec.background = 0.04;
    spec.smear = 0.1;
    spec.laneTop = 80;
    spec.laneBottom = 519;
    spec.noise = noise;
    spec.seed = 5;
    spec.lanes = synth::evenLanes(5, 80, 80, 60);
    const int rows[5][4] = {{130, 210, 300, 420}, {150, 250, 330, 460}, {120, 200, 280, 360},
                            {170, 260, 390, 470}, {140, 230, 320, 440}};
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b)
            spec.lanes[size_t(i)].bands.push_back({rows[i][b] + 0.5, 4.0, 0.3 + 0.1 * b});
    return spec;
}

QVector<ExpectedBand> fiveLaneGelBands(const synth::GelSpec& spec, int lane)
{
    const int above[4] = {12, 12, 13, 13};
    const int below[4] = {10, 10, 11, 11};
    QVector<ExpectedBand> bands;
    const std::vector<synth::Band>& drawn = spec.lanes[size_t(lane)].bands;
    for (size_t b = 0; b < drawn.size(); ++b) {
        // A band drawn at 130.5 gives centre 130, and as the lane's first, limits 118 and 140.
        const int centre = int(drawn[b].row);
        bands.append({centre - above[b], centre, centre + below[b]});
    }
    return bands;
}
