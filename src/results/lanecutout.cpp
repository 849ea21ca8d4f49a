#include "lanecutout.h"

#include "shapegeometry.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

// Rounded in image coordinates: halves go to the even neighbour, which a
// shift of origin would change.
std::vector<cv::Point> roundedOutline(QPolygonF polygon)
{
    const QPolygonF outline = laneOutline(polygon);
    std::vector<cv::Point> points;
    points.reserve(size_t(outline.size()));
    for (const QPointF& p : outline)
        points.emplace_back(cvRound(p.x()), cvRound(p.y()));
    return points;
}

} // namespace

cv::Rect cutOutBounds(QPolygonF polygon)
{
    const std::vector<cv::Point> points = roundedOutline(polygon);
    return points.empty() ? cv::Rect() : cv::boundingRect(points);
}

cv::Mat cutOutPolygon(const cv::Mat& source, QPolygonF polygon)
{
    return cutOutPolygon(source, polygon, cv::Point(0, 0));
}

cv::Mat cutOutPolygon(const cv::Mat& region, QPolygonF polygon, const cv::Point& regionOrigin)
{
    const std::vector<cv::Point> points = roundedOutline(polygon);
    if (points.empty() || region.empty())
        return cv::Mat(0, 0, region.type());

    // Only the outline's bounding box can be covered, so the mask is that box:
    // the fill is the same as on a mask of the whole image, shifted.
    const cv::Rect box = cv::boundingRect(points) & cv::Rect(regionOrigin, region.size());
    if (box.empty())
        return cv::Mat(0, 0, region.type());
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8UC1);
    const cv::Point* contour = points.data();
    const int count = int(points.size());
    cv::fillPoly(mask, &contour, &count, 1, cv::Scalar(255), cv::LINE_8, 0, -box.tl());

    std::vector<int> covered(size_t(mask.rows), 0);
    int rows = 0;
    int cols = 0;
    for (int i = 0; i < mask.rows; ++i) {
        covered[size_t(i)] = cv::countNonZero(mask.row(i));
        if (covered[size_t(i)] > 0) {
            ++rows;
            cols = std::max(cols, covered[size_t(i)]);
        }
    }

    cv::Mat result = cv::Mat::zeros(rows, cols, region.type());
    const size_t pixelSize = region.elemSize();
    const cv::Point first = box.tl() - regionOrigin;
    int k = 0;
    for (int i = 0; i < mask.rows; ++i) {
        if (covered[size_t(i)] == 0)
            continue;
        const uchar* m = mask.ptr<uchar>(i);
        const uchar* src = region.ptr<uchar>(first.y + i) + size_t(first.x) * pixelSize;
        uchar* dst = result.ptr<uchar>(k++);
        // Copy whole runs of covered pixels; gaps of a concave outline close up.
        int j = 0;
        while (j < mask.cols) {
            if (!m[j]) {
                ++j;
                continue;
            }
            const int runStart = j;
            while (j < mask.cols && m[j])
                ++j;
            const size_t bytes = size_t(j - runStart) * pixelSize;
            std::memcpy(dst, src + size_t(runStart) * pixelSize, bytes);
            dst += bytes;
        }
    }
    return result;
}
