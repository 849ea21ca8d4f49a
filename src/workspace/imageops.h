#pragma once
// The pixel work behind the image-processing panel, as plain functions on
// OpenCV matrices: the tonal operations on the 8-bit BGR display, the colour
// scale of the pseudo-colour picture, and the rotation and region helpers of
// the geometry operations. The image frame converts its pixmaps and pushes
// the undo commands; everything here runs without a window.

#include <QColor>
#include <opencv2/core.hpp>

// ---- Tonal operations on the display (8-bit, 3 channels, BGR) ----

// Every byte v becomes 255 - v, in place.
void invertImage(cv::Mat& bgr);
// A 3 x 3 median of each channel, in place.
void denoiseImage(cv::Mat& bgr);

// The intensity window of an 8-bit grey image: below minInten 0, above
// maxInten 255, in between int((v - min) / (max - min) * 255). A window of
// one level (min equal to max) maps that level to 0.
cv::Mat intensityWindow(const cv::Mat& grey, int minInten, int maxInten);
// a * v + b of every byte, rounded and saturated to 0..255.
cv::Mat brightnessContrast(const cv::Mat& grey, double a, double b);

// The pseudo-colour picture of a display: the band pixels coloured from red
// (strongest) through yellow, green and cyan to blue, everything near the
// background kept grey. mask is 8-bit, 1 where a pixel was coloured.
struct PseudoColor
{
    cv::Mat image;        // 8-bit BGR
    cv::Mat mask;         // 8-bit, one channel, 0 or 1
    bool inverted = false; // the picture was dark (mean below 128) and was ranked by its negative
    int bandWidth = 0;    // b: grey levels per colour band
    int slope = 0;        // s: colour step per grey level
};
PseudoColor pseudoColor(const cv::Mat& bgr);

// Draws the colour scale with its ticks, values and "High" / "Low" into an
// 8-bit BGR image, at the right, scaled to the image's width.
void drawPseudoColorBar(cv::Mat& bgr);

// Each pixel's channel average, times the colour's channels / 255, truncated.
cv::Mat tintImage(const cv::Mat& bgr, const QColor& color);
// Grey 0 shows the colour, grey 255 almost white: channel i / 256 * (255 - q) + q.
cv::Mat applyColorGradient(const cv::Mat& bgr, const QColor& color);

// Further tints of the dark pixels (grey not above the mean), kept for
// experiments with other dyes.
cv::Mat tintDarkPixelsLab(const cv::Mat& bgr, const QColor& color);
cv::Mat markDarkPixelsBlue(const cv::Mat& bgr);
cv::Mat blendDarkPixels(const cv::Mat& bgr, const QColor& color);
// The smallest rectangle holding every outer contour of a binary image; empty without one.
cv::Rect contoursBoundingRect(const cv::Mat& binary);

// The stages of an edge picture of an 8-bit grey image, for looking at
// thresholds by eye: the image stretched above its iterative threshold (S),
// the differences of neighbouring rows of S (D) and the source weighted by D
// (E, as many rows as D).
struct ThresholdStages
{
    double threshold = 0;
    cv::Mat stretched;
    cv::Mat rowDifferences;
    cv::Mat weighted;
};
ThresholdStages thresholdStages(const cv::Mat& grey);
// Shows the three stages in the windows "imgG", "imgD" and "imgGe".
void showThresholdStages(const cv::Mat& grey);

// Stretches a 16-bit grey image in place between its lowest and highest
// level counted more than 20 times.
void stretchContrast16(cv::Mat& grey16);

// ---- Geometry ----

// dst becomes src turned by angle degrees (counter-clockwise positive, image
// axes with y down) inside its bounding box, truncated to whole pixels; the
// uncovered corners are 0.
void rotateWithBorder(const cv::Mat& src, cv::Mat& dst, float angle);
// The same turn, cut to the given size around the turned picture's centre.
cv::Mat rotateIntoSize(const cv::Mat& src, float angle, const cv::Size& size);
// The part of a region that lies inside an image of the given size; empty when none does.
cv::Rect clampedRegion(const cv::Rect& region, const cv::Size& image);
