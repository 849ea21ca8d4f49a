#pragma once
// The pixels of an image under a lane outline or a band region, one matrix row
// per covered image row, packed to the left and padded with zeros.

#include <opencv2/core.hpp>

#include <QPolygonF>
#include <QVector>

// polygon holds contour points as left/right pairs in the source's pixel
// coordinates; the result has the source's element type, and is empty when the
// region covers no pixel of the source (or has fewer than two points).
cv::Mat cutOutPolygon(const cv::Mat& source, QPolygonF polygon);

// The same cut-out when only part of the image is at hand: region holds the
// image's pixels from regionOrigin on, and polygon stays in image coordinates.
// Equal to the whole-image cut-out whenever region covers cutOutBounds(polygon)
// as far as it lies inside the image.
cv::Mat cutOutPolygon(const cv::Mat& region, QPolygonF polygon, const cv::Point& regionOrigin);

// The row sums of cutOutPolygon(region, polygon, regionOrigin) for an 8-bit
// region, without making the cut-out.
QVector<int> cutOutRowSums(const cv::Mat& region, QPolygonF polygon, const cv::Point& regionOrigin);

// The pixel rectangle that the rounded outline of polygon spans, not clipped
// to any image; empty for fewer than two points.
cv::Rect cutOutBounds(QPolygonF polygon);
