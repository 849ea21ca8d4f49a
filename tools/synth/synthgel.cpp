/*
 * Builds descriptions of gels and turns them into pixels, keeping the two steps apart. The spec
 * builders place lanes with evenLanes and fill them with bands, either from ladder weights or from
 * a seeded random generator. renderGel then reduces each lane to one brightness profile along the
 * rows and paints the picture row by row in fractions of full scale, converting to the pixel depth
 * last. Randomness comes from generators seeded by the spec, so changing the order or number of
 * draws changes the pictures. writeExamples joins both steps and saves the results.
 */
#include "synthgel.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>

#include <algorithm>
#include <cmath>

namespace synth {

std::vector<Lane> evenLanes(int count, int firstLeft, int width, int gap)
{
    std::vector<Lane> lanes;
    for (int i = 0; i < count; ++i) {
        Lane lane;
        // Lanes repeat every width + gap columns: with 60, 80 and 30, lane 0 covers columns 60 to
        // 139 and lane 1 starts at 170.
        lane.left = firstLeft + i * (width + gap);
        lane.width = width;
        lanes.push_back(lane);
    }
    return lanes;
}

// Level above the background of one lane at every row, as a fraction of full scale.
static std::vector<float> laneRowProfile(const GelSpec& spec, const Lane& lane)
{
    std::vector<float> profile(spec.rows, 0.0f);
    // A negative laneBottom runs the smear to the last row; a larger one is cut there so the loop
    // stays inside the profile.
    const int smearEnd = spec.laneBottom < 0 ? spec.rows - 1 : std::min(spec.laneBottom, spec.rows - 1);
    for (int r = std::max(spec.laneTop, 0); r <= smearEnd; ++r)
        profile[r] = float(spec.smear);
    for (const Band& band : lane.bands) {
        // Beyond four sigma a band adds less than a thousandth of its height.
        const int reach = int(std::ceil(band.sigma * 4));
        // Floor and ceiling keep the full reach for a fractional row. A band at row 112 with sigma
        // 4 touches rows 96 to 128. Bands are clipped to the image, not to laneTop and laneBottom.
        const int from = std::max(0, int(std::floor(band.row)) - reach);
        const int to = std::min(spec.rows - 1, int(std::ceil(band.row)) + reach);
        for (int r = from; r <= to; ++r) {
            const double d = (r - band.row) / band.sigma;
            // Adding lets close bands merge and sit on top of the smear. Sigma must be above zero
            // because it divides.
            profile[r] += float(band.amplitude * std::exp(-0.5 * d * d));
        }
    }
    return profile;
}

cv::Mat renderGel(const GelSpec& spec)
{
    // Only these two depths have a full scale below; another depth would be scaled as 16 bit.
    CV_Assert(spec.depth == CV_8U || spec.depth == CV_16U);
    CV_Assert(spec.rows > 0 && spec.cols > 0);
    const double fullScale = spec.depth == CV_8U ? 255.0 : 65535.0;

    // Profiles share the index of spec.lanes. Computing them once saves repeating the exponentials
    // for every column.
    std::vector<std::vector<float>> profiles;
    for (const Lane& lane : spec.lanes)
        profiles.push_back(laneRowProfile(spec, lane));

    cv::Mat image(spec.rows, spec.cols, CV_MAKETYPE(spec.depth, 1));
    cv::Mat rowLevel(1, spec.cols, CV_32F);
    cv::Mat noise(1, spec.cols, CV_32F);
    cv::RNG rng(spec.seed);
    for (int r = 0; r < spec.rows; ++r) {
        float* level = rowLevel.ptr<float>(0);
        std::fill(level, level + spec.cols, float(spec.background));
        for (size_t i = 0; i < spec.lanes.size(); ++i) {
            // A lane reaching past an edge is clipped, and overlapping lanes add up.
            const int from = std::max(0, spec.lanes[i].left);
            const int to = std::min(spec.cols, spec.lanes[i].left + spec.lanes[i].width);
            for (int c = from; c < to; ++c)
                level[c] += profiles[i][r];
        }
        // Noise is drawn row by row from one generator, so the row order is part of what a seed
        // reproduces.
        if (spec.noise > 0) {
            rng.fill(noise, cv::RNG::NORMAL, 0.0, spec.noise);
            rowLevel += noise;
        }
        // Inverting after bands and noise turns a background of 0.06 into 0.94, with bands darker
        // than it.
        if (spec.lightBackground)
            rowLevel = 1.0 - rowLevel;
        // convertTo rounds and saturates to the target depth.
        rowLevel.convertTo(image.row(r), image.type(), fullScale);
    }
    return image;
}

// Rows of a ladder's bands: mobility falls with log10 of the weight.
static std::vector<double> ladderRows(const std::vector<double>& weights, int top, int bottom)
{
    // Weights must be positive and run from heaviest to lightest, with the ends different, or the
    // division below fails.
    const double logMax = std::log10(weights.front());
    const double logMin = std::log10(weights.back());
    std::vector<double> rows;
    for (double w : weights) {
        // Bands stay 5 percent inside both ends. For 250 to 10 over rows 80 to 720, weight 250
        // lands on row 112, 50 on 400 and 10 on 688.
        const double rf = 0.05 + 0.9 * (logMax - std::log10(w)) / (logMax - logMin);
        rows.push_back(top + rf * (bottom - top));
    }
    return rows;
}

// Sample bands at random rows, at least minGap rows apart, inside top .. bottom.
static std::vector<Band> sampleBands(cv::RNG& rng, int count, int top, int bottom, int minGap,
                                     double sigmaMin, double sigmaMax)
{
    std::vector<double> rows;
    // The attempt limit ends the search when the range is too crowded, so fewer than count bands
    // can come back.
    for (int attempt = 0; int(rows.size()) < count && attempt < count * 50; ++attempt) {
        const double row = rng.uniform(double(top), double(bottom));
        const bool clear = std::none_of(rows.begin(), rows.end(),
                                        [&](double other) { return std::abs(other - row) < minGap; });
        if (clear)
            rows.push_back(row);
    }
    // Sorting comes before the sigma and amplitude draws, so those are handed out from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    std::vector<Band> bands;
    for (double row : rows)
        bands.push_back({row, rng.uniform(sigmaMin, sigmaMax), rng.uniform(0.2, 0.8)});
    return bands;
}

GelSpec exampleGel(int depth)
{
    GelSpec spec;
    spec.rows = 800;
    spec.cols = 1000;
    spec.depth = depth;
    spec.background = 0.04;
    spec.smear = 0.03;
    spec.laneTop = 80;
    spec.laneBottom = 720;
    spec.noise = 0.004;
    spec.seed = 2026;
    spec.lanes = evenLanes(8, 60, 80, 30);

    // Lane 0 is the ladder of the preset protein standard (250 .. 10 KDa).
    const std::vector<double> weights = {250, 150, 100, 75, 50, 37, 25, 20, 15, 10};
    for (double row : ladderRows(weights, spec.laneTop, spec.laneBottom))
        spec.lanes[0].bands.push_back({row, 4.0, 0.7});

    cv::RNG rng(spec.seed);
    // Lanes 1 to 7 get 4, 5, 6, 3, 4, 5 and 6 bands at most, and lane 0 keeps its ladder.
    for (size_t i = 1; i < spec.lanes.size(); ++i)
        spec.lanes[i].bands = sampleBands(rng, 3 + int(i % 4), spec.laneTop + 40, spec.laneBottom - 40, 30, 3.0, 6.0);
    return spec;
}

GelSpec exampleBlot()
{
    GelSpec spec;
    spec.rows = 600;
    spec.cols = 900;
    spec.depth = CV_8U;
    spec.background = 0.06;
    spec.smear = 0.02;
    spec.laneTop = 60;
    spec.laneBottom = 540;
    spec.noise = 0.005;
    spec.lightBackground = true;
    spec.seed = 77;
    spec.lanes = evenLanes(6, 60, 100, 40);
    cv::RNG rng(spec.seed);
    // The upper bound of the integer draw is exclusive, so each lane asks for 2 to 4 bands.
    for (Lane& lane : spec.lanes)
        lane.bands = sampleBands(rng, 2 + int(rng.uniform(0, 3)), spec.laneTop + 40, spec.laneBottom - 40, 40, 5.0, 9.0);
    return spec;
}

GelSpec benchmarkGel()
{
    GelSpec spec;
    spec.rows = 5000;
    spec.cols = 4000;
    spec.depth = CV_16U;
    spec.background = 0.04;
    spec.smear = 0.03;
    spec.laneTop = 400;
    spec.laneBottom = 4600;
    spec.noise = 0.003;
    spec.seed = 24;
    spec.lanes = evenLanes(24, 200, 110, 40);
    cv::RNG rng(spec.seed);
    for (Lane& lane : spec.lanes) {
        // Twenty bands about 200 rows apart, each shifted a little.
        for (int b = 0; b < 20; ++b) {
            // Shifts of up to 40 rows leave neighbours at least about 120 rows apart, ten times
            // the widest sigma.
            const double row = 500 + b * 200 + rng.uniform(-40.0, 40.0);
            lane.bands.push_back({row, rng.uniform(6.0, 12.0), rng.uniform(0.2, 0.8)});
        }
    }
    return spec;
}

bool writeExamples(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        *error = QString("cannot create %1").arg(dir);
        return false;
    }
    const struct
    {
        const char* name;
        GelSpec spec;
    } examples[] = {
        {"gel_16bit.tif", exampleGel(CV_16U)},
        {"gel_8bit.tif", exampleGel(CV_8U)},
        {"western_blot.tif", exampleBlot()},
    };
    for (const auto& example : examples) {
        const QString path = QDir(dir).filePath(example.name);
        bool written = false;
        // imwrite can fail by returning false or by throwing, so both are turned into an error
        // text. Files written before a failure stay on disk.
        try {
            written = cv::imwrite(path.toStdString(), renderGel(example.spec));
        } catch (const cv::Exception& e) {
            *error = QString("cannot write %1: %2").arg(path, e.what());
            return false;
        }
        if (!written) {
            *error = QString("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace synth
