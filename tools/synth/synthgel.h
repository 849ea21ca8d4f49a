#pragma once
// Synthetic gel and blot images for the examples, the tests and the benchmark:
// straight lanes with crisp edges, Gaussian bands across each lane, a faint
// lane smear, optional noise, dark or light background, 8 or 16 bit.

#include <opencv2/core.hpp>

#include <QString>

#include <vector>

namespace synth {

// One band: a Gaussian hill along the rows, constant across the lane.
// amplitude is a fraction of full scale above the background.
struct Band
{
    double row = 0;
    double sigma = 4;
    double amplitude = 0.5;
};

struct Lane
{
    int left = 0;  // first column of the lane
    int width = 0; // columns left .. left + width - 1
    std::vector<Band> bands;
};

struct GelSpec
{
    int rows = 600;
    int cols = 800;
    int depth = CV_16U;          // CV_8U or CV_16U
    double background = 0.04;    // level outside the lanes, fraction of full scale
    double smear = 0.0;          // added inside lanes over the rows laneTop .. laneBottom
    int laneTop = 0;
    int laneBottom = -1;         // -1: to the last row
    double noise = 0.0;          // standard deviation of Gaussian noise, fraction of full scale
    bool lightBackground = false; // blot: the rendered picture is inverted
    unsigned seed = 1;
    std::vector<Lane> lanes;
};

// count lanes of the given width, gap columns apart, the first at firstLeft; no bands.
std::vector<Lane> evenLanes(int count, int firstLeft, int width, int gap);

// Renders the image: one channel of spec.depth, saturated to its range.
cv::Mat renderGel(const GelSpec& spec);

// The example pictures: a gel with a ladder lane and sample lanes (8 or 16 bit)
// and a Western blot with dark bands on a light background.
GelSpec exampleGel(int depth);
GelSpec exampleBlot();

// The benchmark's gel: 4000 columns by 5000 rows, 16 bit, 24 lanes of 20 bands.
GelSpec benchmarkGel();

// Writes "gel_16bit.tif", "gel_8bit.tif" and "western_blot.tif" into dir,
// creating it. On failure returns false and says why in *error.
bool writeExamples(const QString& dir, QString* error);

} // namespace synth
