#include "lanecutout.h"

#include "shapegeometry.h"

#include <opencv2/core/hal/intrin.hpp>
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

namespace {

// The outline filled into a mask over its bounding box, clipped to the region:
// a view into a buffer that each thread keeps, valid until its next call.
// Empty when the outline covers nothing of the region.
cv::Mat coveredMask(const std::vector<cv::Point>& points, const cv::Mat& region, const cv::Point& regionOrigin,
                    cv::Rect* box)
{
    // Only the outline's bounding box can be covered, so the mask is that box:
    // the fill is the same as on a mask of the whole image, shifted.
    *box = cv::boundingRect(points) & cv::Rect(regionOrigin, region.size());
    if (box->empty())
        return cv::Mat();
    thread_local std::vector<uchar> buffer;
    buffer.assign(size_t(box->area()), 0);
    cv::Mat mask(box->size(), CV_8UC1, buffer.data());
    const cv::Point* contour = points.data();
    const int count = int(points.size());
    cv::fillPoly(mask, &contour, &count, 1, cv::Scalar(255), cv::LINE_8, 0, -box->tl());
    return mask;
}

// Sum of the pixels of p where m is 255, the others being 0.
int maskedSum(const uchar* p, const uchar* m, int n)
{
    int j = 0;
    unsigned sum = 0;
#if CV_SIMD
    const int lanes = cv::v_uint8::nlanes;
    while (j <= n - lanes) {
        // 16-bit lanes hold up to 257 additions of a byte pair.
        cv::v_uint16 block = cv::vx_setzero_u16();
        for (int b = 0; b < 128 && j <= n - lanes; ++b, j += lanes) {
            cv::v_uint16 low, high;
            cv::v_expand(cv::vx_load(p + j) & cv::vx_load(m + j), low, high);
            block += low + high;
        }
        sum += cv::v_reduce_sum(block);
    }
#endif
    for (; j < n; ++j)
        sum += p[j] & m[j];
    return int(sum);
}

} // namespace

cv::Mat cutOutPolygon(const cv::Mat& region, QPolygonF polygon, const cv::Point& regionOrigin)
{
    const std::vector<cv::Point> points = roundedOutline(polygon);
    if (points.empty() || region.empty())
        return cv::Mat(0, 0, region.type());
    cv::Rect box;
    const cv::Mat mask = coveredMask(points, region, regionOrigin, &box);
    if (mask.empty())
        return cv::Mat(0, 0, region.type());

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

QVector<int> cutOutRowSums(const cv::Mat& region, QPolygonF polygon, const cv::Point& regionOrigin)
{
    CV_Assert(region.empty() || region.type() == CV_8UC1);
    QVector<int> sums;
    const std::vector<cv::Point> points = roundedOutline(polygon);
    if (points.empty() || region.empty())
        return sums;
    cv::Rect box;
    const cv::Mat mask = coveredMask(points, region, regionOrigin, &box);
    const cv::Point first = box.tl() - regionOrigin;
    for (int i = 0; i < mask.rows; ++i) {
        const uchar* m = mask.ptr<uchar>(i);
        // Rows the outline does not reach are no rows of the cut-out.
        if (cv::countNonZero(mask.row(i)) > 0)
            sums.append(maskedSum(region.ptr<uchar>(first.y + i) + first.x, m, mask.cols));
    }
    return sums;
}
