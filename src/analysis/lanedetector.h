#pragma once
// Finds where the lanes of a gel or blot lie in a smoothed 8-bit grey image,
// by counting per row and per column the pixels brighter than a threshold.

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

// A run of columns: first counted column, first column after it with a count of 0.
using LaneSpan = std::pair<int, int>;
using LaneSpans = std::vector<LaneSpan>;
// Top and bottom row of the lanes.
using LaneRange = std::pair<int, int>;

class LaneDetector
{
public:
    LaneDetector() = default;

    // Writes top and bottom of range where edges are found, leaving the rest as the
    // caller set it. Returns the diagnostic picture when withPicture is set, else
    // an empty matrix (nobody looks at it in the program).
    cv::Mat detectVerticalRange(const cv::Mat& image, double mean, LaneRange& range, bool withPicture = false);

    // Appends the lane spans to spans; pieces of split spans come after the others.
    cv::Mat detectLaneSpans(const cv::Mat& image, double mean, LaneSpans& spans, bool withPicture = false);

    // Appends the runs brighter than mean + 60 inside one over-wide span.
    void splitWideSpan(const cv::Mat& image, double mean, const LaneSpan& span, LaneSpans& pieces);
};
