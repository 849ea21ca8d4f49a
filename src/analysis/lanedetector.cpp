#include "lanedetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

const cv::Scalar Red(0, 0, 255);
const cv::Scalar Black(0, 0, 0);

// A byte v is brighter than a double threshold t exactly when v > floor(t); the
// result is clamped so that every byte counts below 0 and none from 255 on.
int byteLimit(double threshold)
{
    if (std::isnan(threshold))
        return 255;
    return int(std::clamp(std::floor(threshold), -1.0, 255.0));
}

std::vector<int> countRows(const cv::Mat& image, double threshold)
{
    const int limit = byteLimit(threshold);
    std::vector<int> counts(image.rows, 0);
    for (int i = 0; i < image.rows; ++i) {
        const uchar* p = image.ptr<uchar>(i);
        int count = 0;
        for (int j = 0; j < image.cols; ++j)
            count += p[j] > limit;
        counts[i] = count;
    }
    return counts;
}

// Counts, for the columns from .. to - 1, the rows brighter than the threshold.
std::vector<int> countColumns(const cv::Mat& image, double threshold, int from, int to)
{
    const int limit = byteLimit(threshold);
    std::vector<int> counts(std::max(0, to - from), 0);
    int* c = counts.data();
    for (int i = 0; i < image.rows; ++i) {
        const uchar* p = image.ptr<uchar>(i) + from;
        for (int j = 0; j < to - from; ++j)
            c[j] += p[j] > limit;
    }
    return counts;
}

// Turns counts into runs of non-zero counts; a run still open at the end is dropped.
void appendRuns(const std::vector<int>& counts, int firstColumn, LaneSpans& runs)
{
    int prev = 0;
    int runStart = 0;
    for (int j = 0; j < int(counts.size()); ++j) {
        const int cur = counts[j];
        if (prev == 0 && cur > 0)
            runStart = j;
        else if (prev > 0 && cur == 0)
            runs.emplace_back(firstColumn + runStart, firstColumn + j);
        prev = cur;
    }
}

cv::Mat whitePicture(const cv::Mat& image)
{
    return cv::Mat(image.rows, image.cols, CV_8UC3, cv::Scalar(255, 255, 255));
}

int spanWidth(const LaneSpan& span)
{
    return span.second - span.first;
}

} // namespace

cv::Mat LaneDetector::detectVerticalRange(const cv::Mat& image, double mean, LaneRange& range, bool withPicture)
{
    CV_Assert(image.type() == CV_8UC1);
    const std::vector<int> rowCount = countRows(image, mean + 5);
    cv::Mat picture = withPicture ? whitePicture(image) : cv::Mat();
    const int rows = image.rows;
    int& top = range.first;
    int& bottom = range.second;

    // Below 50 rows there is no row 49 to look at: the range stays as given.
    if (rows < 50) {
        return picture;
    } else if (rows <= 100) {
        if (rowCount[49] > 0)
            bottom = 49;
    } else {
        int prev = 0;
        bool found = false;
        for (int i = 50; i <= rows - 51; ++i) {
            // The top must be a rising edge that is still occupied ten rows lower.
            if (!found && prev == 0) {
                if (rowCount[i] > 0 && rowCount[i + 10] > 0) {
                    top = i;
                    found = true;
                }
            } else if (prev > 0 && rowCount[i] == 0) {
                bottom = i;
            }
            prev = rowCount[i];
        }
        if (rowCount[rows - 51] > 0)
            bottom = rows - 51;
    }

    if (withPicture) {
        cv::circle(picture, cv::Point(image.cols - 5, top), 2, Red, cv::FILLED, cv::LINE_8);
        cv::circle(picture, cv::Point(image.cols - 5, bottom), 2, Red, cv::FILLED, cv::LINE_8);
    }
    return picture;
}

cv::Mat LaneDetector::detectLaneSpans(const cv::Mat& image, double mean, LaneSpans& spans, bool withPicture)
{
    CV_Assert(image.type() == CV_8UC1);
    const std::vector<int> colCount = countColumns(image, mean + 30, 0, image.cols);
    cv::Mat picture = withPicture ? whitePicture(image) : cv::Mat();
    if (withPicture) {
        for (int j = 0; j < image.cols; ++j)
            cv::line(picture, cv::Point(j, image.rows), cv::Point(j, image.rows - colCount[j]), Black, 1, cv::LINE_8);
    }

    const size_t firstNew = spans.size();
    LaneSpans found;
    appendRuns(colCount, 0, found);
    if (found.empty())
        return picture;

    std::vector<int> widths;
    for (const LaneSpan& span : found)
        widths.push_back(spanWidth(span));
    std::sort(widths.begin(), widths.end());
    const size_t half = widths.size() / 2;
    const int median = widths.size() % 2 ? widths[half] : (widths[half - 1] + widths[half]) / 2;

    // A merged span is not compared again with the one that now follows it.
    for (size_t i = 0; i + 1 < found.size(); ++i) {
        if (double(found[i + 1].second - found[i].first) < median * 4.0 / 3.0) {
            found[i].second = found[i + 1].second;
            found.erase(found.begin() + long(i) + 1);
        }
    }

    found.erase(std::remove_if(found.begin(), found.end(),
                               [median](const LaneSpan& span) { return double(spanWidth(span)) < median / 3.0; }),
                found.end());

    LaneSpans pieces;
    LaneSpans kept;
    for (const LaneSpan& span : found) {
        if (spanWidth(span) > 2 * median)
            splitWideSpan(image, mean, span, pieces);
        else
            kept.push_back(span);
    }
    spans.insert(spans.end(), kept.begin(), kept.end());
    spans.insert(spans.end(), pieces.begin(), pieces.end());

    if (withPicture) {
        for (size_t i = firstNew; i < spans.size(); ++i) {
            cv::circle(picture, cv::Point(spans[i].first, image.rows - 5), 2, Red, cv::FILLED, cv::LINE_8);
            cv::circle(picture, cv::Point(spans[i].second, image.rows - 5), 2, Red, cv::FILLED, cv::LINE_8);
        }
    }
    return picture;
}

void LaneDetector::splitWideSpan(const cv::Mat& image, double mean, const LaneSpan& span, LaneSpans& pieces)
{
    CV_Assert(image.type() == CV_8UC1);
    const int from = std::clamp(span.first, 0, image.cols);
    const int to = std::clamp(span.second, from, image.cols);
    appendRuns(countColumns(image, mean + 60, from, to), from, pieces);
}
