/*
 * Places lanes on a grey picture and finds the bands in each lane. Automatic placement smooths the
 * picture, takes a threshold from the mean of the lane region and gives it, with an opened copy,
 * to the lane detector; manual placement is arithmetic on the picture size. For bands, a lane's
 * contour selects the pixels to smooth, its cut-out is summed row by row, and the analyzer works
 * on those sums. The many-lane versions smooth once and fill one result entry per lane in
 * parallel.
 */
#include "autoanalysis.h"

#include "imagefilters.h"
#include "lanecutout.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>

cv::Mat smoothedAnalysisImage(const cv::Mat& workMat)
{
    cv::Mat smoothed;
    medianBlur3(workMat, smoothed);
    return smoothed;
}

double laneRegionMean(const cv::Mat& smoothed, cv::Mat* scratch)
{
    cv::Mat ownMask;
    // A caller's buffer is overwritten with the mask; without one, the mask lives in ownMask until
    // the function returns.
    cv::Mat& mask = scratch ? *scratch : ownMask;
    const double m = meanOf(smoothed);
    thresholdBinary(smoothed, mask, m);
    // A 50 x 50 closing, then opening, of the mask.
    binaryRectMorphology(mask, mask, cv::MORPH_CLOSE, 50);
    binaryRectMorphology(mask, mask, cv::MORPH_OPEN, 50);

    // Everything outside the mask's occupied box is 0 and adds no contour, so
    // tracing the box alone gives the same contours at less cost.
    const cv::Rect occupied = nonZeroBounds(mask);
    std::vector<std::vector<cv::Point>> contours;
    if (!occupied.empty())
        cv::findContours(mask(occupied), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE,
                         occupied.tl() + cv::Point(-1, -1));
    // Without a wide contour the region stays the whole picture, and the result is the plain image
    // mean.
    cv::Rect region(0, 0, smoothed.cols, smoothed.rows);
    std::vector<cv::Point> polygon;
    for (const std::vector<cv::Point>& contour : contours) {
        cv::approxPolyDP(contour, polygon, 5, true);
        // A mask over columns 0 to 499 gives a box with x = -1 and width 500 after the shift, and
        // so a region with x = 1 and width 499.
        const cv::Rect box = cv::boundingRect(polygon);
        // The last wide one wins; the contour offset can put it at -1.
        if (box.width > 400)
            region = cv::Rect(std::abs(box.x), std::abs(box.y), box.width - 1, box.height - 1);
    }
    // A sub-image must lie inside its parent, hence the clipping. An empty region yields m,
    // because meanOf would return 0 for it.
    region &= cv::Rect(0, 0, smoothed.cols, smoothed.rows);
    return region.empty() ? m : meanOf(smoothed(region));
}

AutoLanes findLanesAutomatically(const cv::Mat& workMat)
{
    // Two picture-sized buffers serve the whole run: the smoothed image, and in
    // turn the region mask and the opened image.
    CV_Assert(workMat.type() == CV_8UC1 || workMat.type() == CV_16UC1);
    AutoLanes lanes;
    LargePageMat smoothed(workMat.rows, workMat.cols, CV_8UC1);
    LargePageMat scratch(workMat.rows, workMat.cols, CV_8UC1);
    const cv::Mat& blurred = smoothed.mat;
    medianBlur3(workMat, smoothed.mat);
    lanes.laneThreshold = laneRegionMean(blurred, &scratch.mat);
    // The mask is no longer needed once the threshold is known. As blurred lies in the other
    // buffer, rectMorphology need not clone its input.
    cv::Mat& opened = scratch.mat;
    rectMorphology(blurred, opened, cv::MORPH_OPEN, 5);

    LaneDetector detector;
    detector.detectVerticalRange(opened, lanes.laneThreshold, lanes.range);
    detector.detectLaneSpans(opened, lanes.laneThreshold, lanes.spans);
    if (!lanes.spans.empty()) {
        // Spans of 40 and 45 columns average 42.5, which is cut to 42.
        double sum = 0;
        for (const LaneSpan& span : lanes.spans)
            sum += span.second - span.first;
        lanes.width = int(sum / double(lanes.spans.size()));
    }
    return lanes;
}

AutoLanes manualLanes(int count, int pictureWidth, int pictureHeight)
{
    AutoLanes lanes;
    if (count < 1)
        return lanes;
    // For 4 lanes on 1000 columns the pitch is 200 and the width 160, so the lanes start at 100,
    // 300, 500 and 700.
    const int pitch = int(pictureWidth * 8.0 / 10.0 / count);
    lanes.width = int(pitch * 8.0 / 10.0);
    for (int i = 0; i < count; ++i) {
        const int start = pictureWidth / 10 + i * pitch;
        lanes.spans.emplace_back(start, start + lanes.width);
    }
    lanes.range = LaneRange(pictureHeight / 5, int(pictureHeight * 4.0 / 5.0));
    return lanes;
}

QRect laneRectangle(const LaneSpan& span, const LaneRange& range, int width, int pictureHeight)
{
    const int top = range.first <= 20 ? 10 : range.first - 10;
    // With 500 rows, a range of 15 to 485 gives a rectangle from row 10 to row 490.
    const int bottom = range.second + 9 < pictureHeight - 10 ? range.second + 10 : pictureHeight - 10;
    return QRect(QPoint(span.first, top), QPoint(span.first + width, bottom));
}

QPolygonF rectangleContour(const QRect& rect)
{
    return QPolygonF{{QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()),
                      QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom())}};
}

namespace {

// The part of the picture that smoothing a lane needs: one pixel more on every
// side of its outline gives the median its true neighbours.
cv::Rect smoothingArea(const cv::Mat& workMat, const QPolygonF& contour)
{
    const cv::Rect bounds = cutOutBounds(contour);
    if (bounds.empty())
        return cv::Rect();
    return cv::Rect(bounds.x - 1, bounds.y - 1, bounds.width + 2, bounds.height + 2)
           & cv::Rect(0, 0, workMat.cols, workMat.rows);
}

} // namespace

QVector<int> smoothedLaneProfile(const cv::Mat& workMat, const QPolygonF& contour)
{
    const cv::Rect area = smoothingArea(workMat, contour);
    if (area.empty())
        return {};
    return cutOutRowSums(smoothedAnalysisImage(workMat(area)), contour, area.tl());
}

QVector<QVector<int>> smoothedLaneProfiles(const cv::Mat& workMat, const QVector<QPolygonF>& contours)
{
    // One smoothing of the box around all lanes costs less than one per lane,
    // and each lane's cut-out comes out the same.
    QVector<cv::Rect> areas;
    cv::Rect box;
    for (const QPolygonF& contour : contours) {
        areas.append(smoothingArea(workMat, contour));
        box |= areas.last();
    }
    // Sized before the parallel loop, so that each worker writes only its own elements and nothing
    // is reallocated. A lane outside the picture keeps an empty profile.
    QVector<QVector<int>> profiles(contours.size());
    if (box.empty())
        return profiles;
    LargePageMat smoothed(box.height, box.width, CV_8UC1);
    medianBlur3(workMat(box), smoothed.mat);
    cv::parallel_for_(cv::Range(0, contours.size()), [&](const cv::Range& lanes) {
        for (int i = lanes.start; i < lanes.end; ++i) {
            if (!areas.at(i).empty())
                profiles[i] = cutOutRowSums(smoothed.mat, contours.at(i), box.tl());
        }
    });
    return profiles;
}

LaneBands findLaneBands(const cv::Mat& workMat, const QPolygonF& contour, BandProfileAnalyzer analyzer)
{
    LaneBands bands;
    analyzer.findBandsInProfile(smoothedLaneProfile(workMat, contour), bands.upper, bands.centre, bands.lower);
    return bands;
}

QVector<LaneBands> findBandsOfLanes(const cv::Mat& workMat, const QVector<QPolygonF>& contours,
                                    const BandProfileAnalyzer& analyzer)
{
    const QVector<QVector<int>> profiles = smoothedLaneProfiles(workMat, contours);
    QVector<LaneBands> bands(contours.size());
    cv::parallel_for_(cv::Range(0, contours.size()), [&](const cv::Range& lanes) {
        for (int i = lanes.start; i < lanes.end; ++i) {
            // The workers share one analyzer, which works because findBandsInProfile is const and
            // appends only to the lists passed in.
            LaneBands& found = bands[i];
            analyzer.findBandsInProfile(profiles.at(i), found.upper, found.centre, found.lower);
        }
    });
    return bands;
}
