#include "autoanalysis.h"

#include "lanecutout.h"

#include <opencv2/imgproc.hpp>

#include <cstdlib>

// Smooths into dst; scratch takes the 8-bit copy of a 16-bit image, so that
// callers can reuse both buffers.
static void smoothInto(const cv::Mat& workMat, cv::Mat& dst, cv::Mat& scratch)
{
    CV_Assert(workMat.type() == CV_8UC1 || workMat.type() == CV_16UC1);
    if (workMat.type() == CV_16UC1) {
        workMat.convertTo(scratch, CV_8U, 1.0 / 255.0);
        cv::medianBlur(scratch, dst, 3);
    } else {
        cv::medianBlur(workMat, dst, 3);
    }
}

cv::Mat smoothedAnalysisImage(const cv::Mat& workMat)
{
    cv::Mat smoothed, scratch;
    smoothInto(workMat, smoothed, scratch);
    return smoothed;
}

double laneRegionMean(const cv::Mat& smoothed, cv::Mat* scratch)
{
    cv::Mat ownMask;
    cv::Mat& mask = scratch ? *scratch : ownMask;
    const double m = cv::mean(smoothed)[0];
    cv::threshold(smoothed, mask, m, 255, cv::THRESH_BINARY);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(50, 50));
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, element);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, element);

    // Everything outside the mask's occupied box is 0 and adds no contour, so
    // tracing the box alone gives the same contours at less cost.
    const cv::Rect occupied = cv::boundingRect(mask);
    std::vector<std::vector<cv::Point>> contours;
    if (!occupied.empty())
        cv::findContours(mask(occupied), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE,
                         occupied.tl() + cv::Point(-1, -1));
    cv::Rect region(0, 0, smoothed.cols, smoothed.rows);
    std::vector<cv::Point> polygon;
    for (const std::vector<cv::Point>& contour : contours) {
        cv::approxPolyDP(contour, polygon, 5, true);
        const cv::Rect box = cv::boundingRect(polygon);
        // The last wide one wins; the contour offset can put it at -1.
        if (box.width > 400)
            region = cv::Rect(std::abs(box.x), std::abs(box.y), box.width - 1, box.height - 1);
    }
    region &= cv::Rect(0, 0, smoothed.cols, smoothed.rows);
    return region.empty() ? m : cv::mean(smoothed(region))[0];
}

AutoLanes findLanesAutomatically(const cv::Mat& workMat)
{
    // Two image-sized buffers serve the whole run: the smoothed image, and in
    // turn the 8-bit copy, the region mask and the opened image.
    AutoLanes lanes;
    cv::Mat blurred, scratch;
    smoothInto(workMat, blurred, scratch);
    lanes.laneThreshold = laneRegionMean(blurred, &scratch);
    cv::Mat& opened = scratch;
    cv::morphologyEx(blurred, opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    LaneDetector detector;
    detector.detectVerticalRange(opened, lanes.laneThreshold, lanes.range);
    detector.detectLaneSpans(opened, lanes.laneThreshold, lanes.spans);
    if (!lanes.spans.empty()) {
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
    const int bottom = range.second + 9 < pictureHeight - 10 ? range.second + 10 : pictureHeight - 10;
    return QRect(QPoint(span.first, top), QPoint(span.first + width, bottom));
}

QPolygonF rectangleContour(const QRect& rect)
{
    return QPolygonF{{QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()),
                      QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom())}};
}

LaneBands findLaneBands(const cv::Mat& workMat, const QPolygonF& contour, BandProfileAnalyzer analyzer)
{
    LaneBands bands;
    // One pixel more on every side gives the median its true neighbours.
    const cv::Rect image(0, 0, workMat.cols, workMat.rows);
    const cv::Rect bounds = cutOutBounds(contour);
    const cv::Rect area = cv::Rect(bounds.x - 1, bounds.y - 1, bounds.width + 2, bounds.height + 2) & image;
    if (bounds.empty() || area.empty())
        return bands;
    const cv::Mat smoothed = smoothedAnalysisImage(workMat(area));
    analyzer.findBands(cutOutPolygon(smoothed, contour, area.tl()), bands.upper, bands.centre, bands.lower);
    return bands;
}
