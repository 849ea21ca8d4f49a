/*
 * Counts the pixels above a brightness threshold per row or column and derives the lanes' vertical
 * range and column spans from the counts. Column counts become runs, which are merged when close,
 * dropped when narrow and counted again at a higher threshold when wide. The thresholds are
 * offsets from the caller's mean: 5 for rows, 30 for columns and 60 for splitting. Counting runs
 * in parallel stripes, whose number does not affect the result, and the detector keeps no state
 * between calls.
 */
#include "lanedetector.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// OpenCV colours are in blue, green, red order.
const cv::Scalar Red(0, 0, 255);
const cv::Scalar Black(0, 0, 0);

// A byte v is brighter than a double threshold t exactly when v > floor(t); the
// result is clamped so that every byte counts below 0 and none from 255 on.
int byteLimit(double threshold)
{
    // No comparison with NaN is true, so no pixel may count.
    if (std::isnan(threshold))
        return 255;
    // A threshold of 12.7 gives 12, so 13 counts and 12 does not; -0.5 gives -1, and every byte
    // counts.
    return int(std::clamp(std::floor(threshold), -1.0, 255.0));
}

// Pixels of p[0 .. n - 1] above limit (0 .. 254).
int countAbove(const uchar* p, int n, uchar limit)
{
    int i = 0;
    unsigned count = 0;
#if CV_SIMD
    const cv::v_uint8 bound = cv::vx_setall_u8(limit);
    const cv::v_uint8 one = cv::vx_setall_u8(1);
    const int lanes = cv::v_uint8::nlanes;
    while (i <= n - lanes) {
        // A byte per lane counts up to 255 before it is added up.
        cv::v_uint8 block = cv::vx_setzero_u8();
        // The comparison yields 255 in a matching lane; masking with one turns that into a count
        // of 1. The limit of 255 rounds keeps each byte from running over.
        for (int b = 0; b < 255 && i <= n - lanes; ++b, i += lanes)
            block += (cv::vx_load(p + i) > bound) & one;
        count += cv::v_reduce_sum(block);
    }
#endif
    // Takes the pixels left over after the last full vector, or the whole row without SIMD.
    for (; i < n; ++i)
        count += p[i] > limit;
    return int(count);
}

// Row stripes for the counts: big enough that a stripe outweighs its start-up.
int stripeCount(const cv::Mat& image)
{
    // With 8 threads, 1000 rows give min(16, 15) = 15 stripes; below 128 rows there is one.
    return std::max(1, std::min(2 * cv::getNumThreads(), image.rows / 64));
}

std::vector<int> countRows(const cv::Mat& image, double threshold)
{
    const int limit = byteLimit(threshold);
    // Limits outside 0 to 254 are settled by the fill value alone: below 0 every pixel of a row
    // counts, at 255 none does.
    std::vector<int> counts(image.rows, limit < 0 ? image.cols : 0);
    if (limit < 0 || limit >= 255)
        return counts;
    cv::parallel_for_(cv::Range(0, image.rows), [&](const cv::Range& rows) {
        for (int i = rows.start; i < rows.end; ++i)
            counts[size_t(i)] = countAbove(image.ptr<uchar>(i), image.cols, uchar(limit));
    }, stripeCount(image));
    return counts;
}

// Counts, for the columns from .. to - 1, the rows brighter than the threshold.
std::vector<int> countColumns(const cv::Mat& image, double threshold, int from, int to)
{
    const int limit = byteLimit(threshold);
    const int width = std::max(0, to - from);
    std::vector<int> counts(size_t(width), limit < 0 ? image.rows : 0);
    if (limit < 0 || limit >= 255 || width == 0)
        return counts;
    const int stripes = stripeCount(image);
    // Every stripe adds to the same columns, so each gets its own totals, summed after the
    // parallel part; no locking is needed.
    std::vector<std::vector<int>> partial(size_t(stripes), std::vector<int>(size_t(width), 0));
    cv::parallel_for_(cv::Range(0, stripes), [&](const cv::Range& range) {
        for (int s = range.start; s < range.end; ++s) {
            // Neighbouring stripes share a boundary, so each row falls in exactly one: 130 rows in
            // 2 stripes give 0 to 64 and 65 to 129. The 64-bit product cannot overflow.
            const int r0 = int(qint64(image.rows) * s / stripes);
            const int r1 = int(qint64(image.rows) * (s + 1) / stripes);
            int* total = partial[size_t(s)].data();
            // A byte per column counts up to 255 rows before it is added up.
            std::vector<uchar> block(static_cast<size_t>(width));
            // The inner loop advances i, in blocks of at most 255 rows.
            for (int i = r0; i < r1;) {
                std::fill(block.begin(), block.end(), uchar(0));
                const int end = std::min(r1, i + 255);
                for (; i < end; ++i) {
                    const uchar* p = image.ptr<uchar>(i) + from;
                    int j = 0;
#if CV_SIMD
                    const cv::v_uint8 bound = cv::vx_setall_u8(uchar(limit));
                    const cv::v_uint8 one = cv::vx_setall_u8(1);
                    const int lanes = cv::v_uint8::nlanes;
                    for (; j <= width - lanes; j += lanes)
                        cv::v_store(block.data() + j,
                                    cv::vx_load(block.data() + j) + ((cv::vx_load(p + j) > bound) & one));
#endif
                    for (; j < width; ++j)
                        block[size_t(j)] += p[j] > limit;
                }
                for (int j = 0; j < width; ++j)
                    total[j] += block[size_t(j)];
            }
        }
    });
    for (const std::vector<int>& part : partial)
        for (int j = 0; j < width; ++j)
            counts[size_t(j)] += part[size_t(j)];
    return counts;
}

// Turns counts into runs of non-zero counts; a run still open at the end is dropped.
void appendRuns(const std::vector<int>& counts, int firstColumn, LaneSpans& runs)
{
    // Starting from 0 lets a run begin in the very first column. Counts 0, 3, 5, 0 with
    // firstColumn 10 give the run (11, 13).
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
    // The second column lies just past the run, so the difference is the number of columns.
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
        // Up to 100 rows only the bottom can change; top keeps the caller's value.
        if (rowCount[49] > 0)
            bottom = 49;
    } else {
        int prev = 0;
        bool found = false;
        // The outer 50 rows on both sides are ignored: 400 rows are scanned from 50 to 349. This
        // margin also keeps the look-ahead of ten rows inside the picture.
        for (int i = 50; i <= rows - 51; ++i) {
            // The top must be a rising edge that is still occupied ten rows lower.
            if (!found && prev == 0) {
                if (rowCount[i] > 0 && rowCount[i + 10] > 0) {
                    top = i;
                    found = true;
                }
            } else if (prev > 0 && rowCount[i] == 0) {
                // Each falling edge overwrites the one before, so the lowest in the scanned rows
                // remains.
                bottom = i;
            }
            prev = rowCount[i];
        }
        // A lane still occupied in the last scanned row has no falling edge there, so the range
        // ends at that row.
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

    // spans may already hold entries from the caller; only those added here are marked in the
    // picture.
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
    // The median is taken before merging and stays fixed for all the limits below. Widths 20 and
    // 25 give 22, as the division drops the half.
    const int median = widths.size() % 2 ? widths[half] : (widths[half - 1] + widths[half]) / 2;

    // A merged span is not compared again with the one that now follows it.
    for (size_t i = 0; i + 1 < found.size(); ++i) {
        // With a median of 30 the limit is 40: spans 0 to 18 and 22 to 38 cover 38 columns
        // together and become one.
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
        // With a median of 30, a width of 60 is kept and 61 is split. The wide span itself is not
        // kept; its pieces take its place.
        if (spanWidth(span) > 2 * median)
            splitWideSpan(image, mean, span, pieces);
        else
            kept.push_back(span);
    }
    spans.insert(spans.end(), kept.begin(), kept.end());
    // The result is therefore not necessarily in left-to-right order.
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
    // Keeps the columns inside the picture and to no smaller than from, so the count never reads
    // outside a row.
    const int from = std::clamp(span.first, 0, image.cols);
    const int to = std::clamp(span.second, from, image.cols);
    appendRuns(countColumns(image, mean + 60, from, to), from, pieces);
}
