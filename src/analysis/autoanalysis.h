#pragma once
// The image side of automatic lane placement and band detection, kept apart
// from the image frame so that tests and the benchmark run it without a window.

#include "bandprofileanalyzer.h"
#include "lanedetector.h"

#include <opencv2/core.hpp>

#include <QList>
#include <QPolygonF>
#include <QRect>
#include <QVector>

// What automatic placement found: the threshold base (mean grey of the lane
// region), the row range and the column spans, and the common lane width
// (0 when there is no span).
struct AutoLanes
{
    double laneThreshold = 0;
    LaneRange range{0, 0};
    LaneSpans spans;
    int width = 0;
};

// The bands of one lane in rows of its cut-out, one entry per band, top down.
struct LaneBands
{
    QList<int> upper;
    QList<int> centre;
    QList<int> lower;
};

// The 8-bit copy of a grey working image (16 bit scaled by 1/255, rounded and
// saturated) smoothed by a 3 x 3 median: both analyses start from it.
cv::Mat smoothedAnalysisImage(const cv::Mat& workMat);

// The grey-level mean of the lane region of a smoothed image: the region is
// found by thresholding at the image mean and a 50 x 50 closing and opening.
// scratch, when given, is reused for the region mask.
double laneRegionMean(const cv::Mat& smoothed, cv::Mat* scratch = nullptr);

// Finds the lanes of a grey working image (8 or 16 bit, one channel).
AutoLanes findLanesAutomatically(const cv::Mat& workMat);

// Evenly spread lanes for manual placement of count lanes on a picture of
// the given size: the spans, the row range and the common width.
AutoLanes manualLanes(int count, int pictureWidth, int pictureHeight);

// The rectangle (inclusive corners) of the lane placed at a span: width + 1
// columns from the span's start, the range widened by 10 rows each way but
// kept within rows 10 .. pictureHeight - 10.
QRect laneRectangle(const LaneSpan& span, const LaneRange& range, int width, int pictureHeight);

// The four corners of a lane rectangle as its contour: top-left, top-right,
// bottom-left, bottom-right.
QPolygonF rectangleContour(const QRect& rect);

// The row sums, top down, of one lane's cut-out under its contour (image
// coordinates) from the smoothed working image: the profile in which bands are
// found. Only the lane's own rectangle is smoothed; the sums equal those of
// smoothing the whole image first.
QVector<int> smoothedLaneProfile(const cv::Mat& workMat, const QPolygonF& contour);

// smoothedLaneProfile for every lane: the box around all lanes is smoothed
// once, and the lanes are cut out on several cores.
QVector<QVector<int>> smoothedLaneProfiles(const cv::Mat& workMat, const QVector<QPolygonF>& contours);

// The bands that the analyser finds in one lane's smoothed profile.
LaneBands findLaneBands(const cv::Mat& workMat, const QPolygonF& contour, BandProfileAnalyzer analyzer);

// findLaneBands for every lane, from smoothedLaneProfiles, analysed on several
// cores. Entry i holds the bands of contours[i], as findLaneBands finds them.
QVector<LaneBands> findBandsOfLanes(const cv::Mat& workMat, const QVector<QPolygonF>& contours,
                                    const BandProfileAnalyzer& analyzer);
