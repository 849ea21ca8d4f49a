#include "lanecutout.h"

#include "shapegeometry.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

cv::Mat cutOutPolygon(const cv::Mat& source, QPolygonF polygon)
{
    const QPolygonF outline = laneOutline(polygon);
    std::vector<cv::Point> points;
    points.reserve(size_t(outline.size()));
    for (const QPointF& p : outline)
        points.emplace_back(cvRound(p.x()), cvRound(p.y()));
    if (points.empty() || source.empty())
        return cv::Mat(0, 0, source.type());

    // Only the outline's bounding box of the image can be covered, so the mask
    // is that box: the fill is the same as on a whole-image mask, shifted.
    const cv::Rect box = cv::boundingRect(points) & cv::Rect(0, 0, source.cols, source.rows);
    if (box.empty())
        return cv::Mat(0, 0, source.type());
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

    cv::Mat result = cv::Mat::zeros(rows, cols, source.type());
    const size_t pixelSize = source.elemSize();
    int k = 0;
    for (int i = 0; i < mask.rows; ++i) {
        if (covered[size_t(i)] == 0)
            continue;
        const uchar* m = mask.ptr<uchar>(i);
        const uchar* src = source.ptr<uchar>(box.y + i) + size_t(box.x) * pixelSize;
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
