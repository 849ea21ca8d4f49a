#pragma once
// The pixels of an image under a lane outline or a band region, one matrix row
// per covered image row, packed to the left and padded with zeros.

#include <opencv2/core.hpp>

#include <QPolygonF>

// polygon holds contour points as left/right pairs in the source's pixel
// coordinates; the result has the source's element type, and is empty when the
// region covers no pixel of the source (or has fewer than two points).
cv::Mat cutOutPolygon(const cv::Mat& source, QPolygonF polygon);
