/*
 * Changes the tones and colours of pictures held as OpenCV matrices, and turns or clips them. The
 * functions share no changing state: each returns a new result or writes into the matrix it takes
 * by non-const reference. Several work out the answer once per grey level as a lookup table and
 * then apply it to the pixels. Colours are handled as blue, green, red, the order of the channels
 * in memory. greyOf and darkPixels supply the grey version and the dark mask for the tints and the
 * pseudo-colours.
 */
#include "imageops.h"

#include <QDebug>
#include <opencv2/highgui.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// A 256-entry one-channel lookup table filled by f(level).
template <typename F>
cv::Mat levelTable(F f)
{
    // One row of 256 entries suits cv::LUT on 8-bit input. Results of f outside 0..255 are
    // clamped.
    cv::Mat table(1, 256, CV_8UC1);
    uchar* t = table.ptr<uchar>();
    for (int v = 0; v < 256; ++v)
        t[v] = cv::saturate_cast<uchar>(f(v));
    return table;
}

cv::Mat greyOf(const cv::Mat& bgr)
{
    // A grey input comes back sharing its pixels, so callers must not write into the result.
    if (bgr.channels() == 1)
        return bgr;
    cv::Mat grey;
    cv::cvtColor(bgr, grey, bgr.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    return grey;
}

// Non-zero where a pixel's grey is not above the picture's mean grey, truncated.
cv::Mat darkPixels(const cv::Mat& bgr)
{
    const cv::Mat grey = greyOf(bgr);
    // With a mean of 100.7 the limit is 100, so a pixel of 101 is not dark. A picture of one level
    // is dark throughout.
    return grey <= int(cv::mean(grey)[0]);
}

// The pixel of the pseudo-colour table for grey level x, as (blue, green, red).
cv::Vec3b pseudoColorOf(int x, int b, int s)
{
    // Five bands of width b lead from red over yellow and green to blue. With b = 30 and s = 8,
    // level 10 gives (0, 80, 255), level 31 gives (0, 167, 255), level 100 gives (80, 255, 0) and
    // level 130 gives (255, 175, 0).
    const auto byte = [](int v) { return static_cast<uchar>(std::clamp(v, 0, 255)); };
    if (x <= b)
        return {0, byte(s * x), 255};
    if (x <= 2 * b)
        // Saturates: with b above 45 the top of this band would pass 255.
        return {0, byte(165 + 2 * (x - b)), 255};
    if (x <= 3 * b)
        return {0, 255, byte(255 - s * (x - 2 * b))};
    if (x <= 4 * b)
        return {byte(s * (x - 3 * b)), 255, 0};
    return {255, byte(255 - s * (x - 4 * b)), 0};
}

} // namespace

// ---------------------------------------------------------------- tonal

void invertImage(cv::Mat& bgr)
{
    // Each byte v becomes 255 - v, so a second call restores the picture. A fourth channel would
    // be inverted too.
    cv::bitwise_not(bgr, bgr);
}

void denoiseImage(cv::Mat& bgr)
{
    // Each byte becomes the median of its channel's 3 x 3 neighbourhood, which drops single stray
    // pixels and keeps edges.
    cv::medianBlur(bgr, bgr, 3);
}

cv::Mat intensityWindow(const cv::Mat& grey, int minInten, int maxInten)
{
    const double span = maxInten - minInten;
    const cv::Mat table = levelTable([&](int v) -> int {
        if (v < minInten)
            return 0;
        if (v > maxInten)
            return 255;
        // In a window of 50 to 150, level 100 gives 127. The span is 0 here only when both limits
        // are equal; that one level then goes to 0.
        return span > 0 ? int((v - minInten) / span * 255) : 0;
    });
    cv::Mat windowed;
    cv::LUT(grey, table, windowed);
    return windowed;
}

cv::Mat brightnessContrast(const cv::Mat& grey, double a, double b)
{
    cv::Mat adjusted;
    // Each level v becomes a * v + b, rounded and held within 0..255: with a = 1.2 and b = 10,
    // level 220 would be 274 and stays at 255.
    grey.convertTo(adjusted, CV_8U, a, b);
    return adjusted;
}

PseudoColor pseudoColor(const cv::Mat& bgr)
{
    PseudoColor result;
    cv::Mat grey = greyOf(bgr);
    double mean = cv::mean(grey)[0];
    if (mean < 128) {
        // Dark picture, bright bands: rank by the negative so the bands are the dark side.
        cv::Mat negative;
        cv::bitwise_not(grey, negative);
        grey = negative;
        result.inverted = true;
        // The negative's mean follows from the old one, so the picture need not be averaged again.
        // From here on the mean is above 127.
        mean = 255 - mean;
    }
    // A mean of 150 gives bands 30 wide and a slope of 255 / 30 = 8. As the mean lies between 127
    // and 255, the width lies between 25 and 51, and width times slope does not pass 255.
    result.bandWidth = int(mean / 5);
    result.slope = result.bandWidth > 0 ? uchar(255 / result.bandWidth) : 0;
    const int b = result.bandWidth;
    const int s = result.slope;

    // Everything within 9 levels below the background and brighter keeps its own grey.
    cv::Mat colours(1, 256, CV_8UC3);
    cv::Mat flags(1, 256, CV_8UC1);
    for (int x = 0; x < 256; ++x) {
        // With b = 30 the levels below 141 are coloured.
        const bool coloured = x < 5 * b - 9;
        // Undoes the negative, so uncoloured pixels show the grey they had at first.
        const uchar own = uchar(result.inverted ? 255 - x : x);
        colours.at<cv::Vec3b>(x) = coloured ? pseudoColorOf(x, b, s) : cv::Vec3b(own, own, own);
        // The mask holds 1, not 255, for a coloured pixel.
        flags.at<uchar>(x) = coloured ? 1 : 0;
    }
    cv::Mat grey3;
    // A three-channel table needs a three-channel source; equal channels then fetch the three
    // parts of one entry.
    cv::cvtColor(grey, grey3, cv::COLOR_GRAY2BGR);
    cv::LUT(grey3, colours, result.image);
    cv::LUT(grey, flags, result.mask);
    return result;
}

void drawPseudoColorBar(cv::Mat& bgr)
{
    const int W = bgr.cols;
    const int H = bgr.rows;
    // Widths and text sizes are laid out for a picture 3000 pixels wide and scaled: at 1500 the
    // bar is 30 wide and starts 75 from the right edge.
    const double f = W / 3000.0;
    const int barW = int(60 * f);
    const int x0 = int(W - 150 * f);
    const int h10 = H / 10;
    // Five segments cover about four fifths of the height: 1000 rows give segments of 160, from
    // row 100 to row 900.
    const int seg = ((H / 5) * 4) / 5;
    // Taken before anything is drawn, as the bar itself would shift the mean.
    const double meanBlue = cv::mean(bgr)[0];

    static const std::array<cv::Vec3d, 6> stops = {cv::Vec3d(0, 0, 255),   cv::Vec3d(0, 165, 255),
                                                   cv::Vec3d(0, 255, 255), cv::Vec3d(0, 255, 0),
                                                   cv::Vec3d(255, 255, 0), cv::Vec3d(255, 0, 0)};
    for (int k = 0; k < 5; ++k) {
        for (int i = 0; i < seg; ++i) {
            // t stays below 1, so a segment stops just short of its end colour, with which the
            // next one begins.
            const double t = double(i) / seg;
            const cv::Vec3d colour = (1 - t) * stops[k] + t * stops[k + 1];
            const int y = h10 + k * seg + i;
            cv::rectangle(bgr, cv::Point(x0, y), cv::Point(x0 + barW, y + 1), cv::Scalar(colour[0], colour[1], colour[2]),
                          cv::FILLED);
        }
    }

    const int g = meanBlue > 128 ? 0 : 255;
    const cv::Scalar ink(g, g, g);
    const int lineWidth = std::max(int(2 * f), 1);
    // The same turn to the bright side as in pseudoColor: a mean of 100 gives 155.
    const int top = int(meanBlue) >= 128 ? int(meanBlue) : 255 - int(meanBlue);
    for (int k = 0; k <= 5; ++k) {
        const int y = h10 + k * seg;
        const int tickEnd = int(x0 + barW + 20 * f);
        cv::line(bgr, cv::Point(x0 + barW, y), cv::Point(tickEnd, y), ink, lineWidth, cv::LINE_8);
        // The last label is set to 0 because the division drops a remainder: a top of 128 in steps
        // of 25 would end at 3.
        const std::string label = k == 5 ? std::string("0") : std::to_string(top - k * (top / 5));
        cv::putText(bgr, label, cv::Point(tickEnd, int(y + 5 * f)), cv::FONT_HERSHEY_SIMPLEX, f, ink, lineWidth,
                    cv::LINE_AA);
    }
    const int wordThickness = int(6 * f);
    cv::putText(bgr, "High", cv::Point(int(x0 - 135 * f), int(h10 + 45 * f)), cv::FONT_HERSHEY_SIMPLEX, 1.8 * f, ink,
                wordThickness, cv::LINE_AA);
    cv::putText(bgr, "Low", cv::Point(int(x0 - 120 * f), 9 * h10), cv::FONT_HERSHEY_SIMPLEX, 1.8 * f, ink,
                wordThickness, cv::LINE_AA);
}

cv::Mat tintImage(const cv::Mat& bgr, const QColor& color)
{
    // The result depends only on the channel sum: one table per channel over 0..765.
    std::array<std::array<uchar, 766>, 3> tables;
    // Each table holds the pixel's average scaled by one component: a sum of 180 with a component
    // of 128 gives 60 * 128 / 255, stored as 30. White becomes the colour itself and black stays
    // black.
    const int components[3] = {color.blue(), color.green(), color.red()};
    for (int c = 0; c < 3; ++c)
        for (int sum = 0; sum <= 765; ++sum)
            tables[c][sum] = uchar(int(sum / 3.0 * components[c] / 255.0));

    cv::Mat tinted(bgr.size(), CV_8UC3);
    for (int r = 0; r < bgr.rows; ++r) {
        // The walk below takes three bytes per pixel, so bgr must be 8-bit with three channels.
        const uchar* in = bgr.ptr<uchar>(r);
        uchar* out = tinted.ptr<uchar>(r);
        for (int x = 0; x < bgr.cols; ++x, in += 3, out += 3) {
            const int sum = in[0] + in[1] + in[2];
            out[0] = tables[0][sum];
            out[1] = tables[1][sum];
            out[2] = tables[2][sum];
        }
    }
    return tinted;
}

cv::Mat applyColorGradient(const cv::Mat& bgr, const QColor& color)
{
    // A column of 256 colours is a form applyColorMap takes as a custom map. Level 0 gives the
    // colour itself and level 255 nearly white: a component of 100 rises to 254.
    cv::Mat table(256, 1, CV_8UC3);
    const int components[3] = {color.blue(), color.green(), color.red()};
    for (int i = 0; i < 256; ++i) {
        cv::Vec3b& entry = table.at<cv::Vec3b>(i);
        for (int c = 0; c < 3; ++c)
            entry[c] = uchar(int(i / 256.0 * (255 - components[c]) + components[c]));
    }
    cv::Mat coloured;
    cv::applyColorMap(greyOf(bgr), coloured, table);
    return coloured;
}

cv::Mat tintDarkPixelsLab(const cv::Mat& bgr, const QColor& color)
{
    const cv::Mat dark = darkPixels(bgr);
    cv::Mat lab;
    cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
    const int addA = 5 * color.saturation();
    // Hue is -1 for a colour without one, so this can be -5; the mask below still gives a byte.
    const int addB = 5 * color.hue();
    for (int r = 0; r < lab.rows; ++r) {
        const uchar* isDark = dark.ptr<uchar>(r);
        uchar* p = lab.ptr<uchar>(r);
        for (int x = 0; x < lab.cols; ++x, p += 3) {
            if (!isDark[x])
                continue;
            // Kept to the low 8 bits: the channels wrap rather than saturate.
            p[1] = uchar((p[1] + addA) & 0xFF);
            p[2] = uchar((p[2] + addB) & 0xFF);
        }
    }
    cv::Mat tinted;
    cv::cvtColor(lab, tinted, cv::COLOR_Lab2BGR);
    return tinted;
}

cv::Mat markDarkPixelsBlue(const cv::Mat& bgr)
{
    qDebug().noquote() << QStringLiteral("运行到此处");
    const cv::Mat grey = greyOf(bgr);
    const double mean = cv::mean(grey)[0];
    cv::Mat marked(bgr.size(), CV_8UC3);
    for (int r = 0; r < grey.rows; ++r) {
        const uchar* g = grey.ptr<uchar>(r);
        uchar* out = marked.ptr<uchar>(r);
        for (int x = 0; x < grey.cols; ++x, out += 3) {
            const uchar v = g[x];
            // The mean is not truncated here, unlike in darkPixels: with a mean of 100, level 104
            // is dark and 105 is not.
            const bool dark = v < mean + 5;
            out[0] = dark ? 255 : v;
            // A dark 60 becomes (255, 60, 60) and a dark 200 becomes (255, 189, 189), so the blue
            // stays visible in bright pictures.
            out[1] = dark ? std::min<uchar>(v, 189) : v;
            out[2] = out[1];
        }
    }
    return marked;
}

cv::Mat blendDarkPixels(const cv::Mat& bgr, const QColor& color)
{
    const cv::Mat tint(bgr.size(), CV_8UC3, cv::Scalar(color.blue(), color.green(), color.red()));
    cv::Mat mixed;
    // The whole picture is mixed first: 100 with a tint of 200 gives 120. Only the dark pixels are
    // then copied over the original ones.
    cv::addWeighted(bgr, 0.8, tint, 1 - 0.8, 0, mixed);
    cv::Mat blended = bgr.clone();
    mixed.copyTo(blended, darkPixels(bgr));
    return blended;
}

cv::Rect contoursBoundingRect(const cv::Mat& binary)
{
    std::vector<std::vector<cv::Point>> contours;
    // Outer contours are enough, since holes lie inside them and cannot widen the bounds.
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    cv::Rect bounds;
    // The first rectangle replaces the empty start, so the origin is not drawn into the union.
    // Without contours the result stays empty.
    for (const auto& contour : contours)
        bounds = bounds.empty() ? cv::boundingRect(contour) : (bounds | cv::boundingRect(contour));
    return bounds;
}

ThresholdStages thresholdStages(const cv::Mat& grey)
{
    ThresholdStages stages;
    double minVal = 0, maxVal = 0;
    cv::minMaxLoc(grey, &minVal, &maxVal);
    qDebug() << "maxVal:" << maxVal << grey.type();

    // Starts halfway and moves to the middle between the mean above and the mean below until it
    // settles. Pixels of 10, 20 and 200 start at 105, move to (200 + 15) / 2 = 107.5 and stay
    // there.
    double t = (minVal + maxVal) / 2;
    for (int round = 0; round < 1000; ++round) {
        const cv::Mat above = grey > t;
        // A side without pixels counts as 0: a uniform picture of 80 goes from 80 to 40 and
        // settles.
        const double meanAbove = cv::countNonZero(above) ? cv::mean(grey, above)[0] : 0.0;
        const double meanBelow = cv::countNonZero(~above) ? cv::mean(grey, ~above)[0] : 0.0;
        const double next = (meanAbove + meanBelow) / 2;
        const bool settled = std::abs(next - t) < 0.1;
        t = next;
        if (settled)
            break;
    }
    stages.threshold = t;

    // A picture without anything above the threshold stretches to black.
    const double range = maxVal - t;
    // Levels up to the threshold go to 0 and the maximum to 255: with 100 and 200, level 150 gives
    // 127.
    const cv::Mat table = levelTable([&](int v) { return range > 0 ? std::max(0, int((v - t) * 255 / range)) : 0; });
    cv::LUT(grey, table, stages.stretched);
    // One row has no neighbour to differ from, so the later stages stay empty.
    if (grey.rows < 2)
        return stages;

    cv::absdiff(stages.stretched.rowRange(1, grey.rows), stages.stretched.rowRange(0, grey.rows - 1),
                stages.rowDifferences);
    double maxDiff = 0;
    cv::minMaxLoc(stages.rowDifferences, nullptr, &maxDiff);
    cv::Mat weights;
    // Scales the differences so the largest becomes 1; without any difference all weights are 0.
    stages.rowDifferences.convertTo(weights, CV_64F, maxDiff > 0 ? 1.0 / maxDiff : 0.0);
    cv::Mat source;
    // The last row is left out so that each row meets its difference from the row below it.
    grey.rowRange(0, grey.rows - 1).convertTo(source, CV_64F);
    cv::Mat product = source.mul(weights);
    // Truncated, as the weights never take a value past 255.
    stages.weighted.create(product.size(), CV_8UC1);
    for (int r = 0; r < product.rows; ++r) {
        const double* in = product.ptr<double>(r);
        uchar* out = stages.weighted.ptr<uchar>(r);
        for (int x = 0; x < product.cols; ++x)
            out[x] = uchar(int(in[x]));
    }
    return stages;
}

void showThresholdStages(const cv::Mat& grey)
{
    const ThresholdStages stages = thresholdStages(grey);
    cv::imshow("imgG", stages.stretched);
    // imshow does not take an empty matrix, which a picture of one row would leave here.
    if (!stages.rowDifferences.empty()) {
        cv::imshow("imgD", stages.rowDifferences);
        cv::imshow("imgGe", stages.weighted);
    }
}

void stretchContrast16(cv::Mat& grey16)
{
    CV_Assert(grey16.type() == CV_16UC1);
    std::vector<int> histogram(65536, 0);
    for (int r = 0; r < grey16.rows; ++r) {
        const ushort* p = grey16.ptr<ushort>(r);
        for (int x = 0; x < grey16.cols; ++x)
            ++histogram[p[x]];
    }
    // Started the wrong way round so that any counted level replaces both. If none is counted,
    // every level below 65535 goes to 0.
    int lo = 65535;
    int hi = 0;
    for (int v = 0; v < 65536; ++v) {
        // Levels held by 20 pixels or fewer do not count, so a few stray pixels cannot stretch the
        // range.
        if (histogram[v] > 20) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    std::vector<ushort> table(65536);
    // With counted levels from 1000 to 3000, level 2000 becomes 32767.
    const double span = hi - lo;
    for (int v = 0; v < 65536; ++v) {
        if (v < lo)
            table[v] = 0;
        else if (v > hi)
            table[v] = 65535;
        else // A single counted level (span 0) maps to 0, like a window of one level.
            table[v] = span > 0 ? ushort(int((v - lo) / span * 65535)) : 0;
    }
    for (int r = 0; r < grey16.rows; ++r) {
        ushort* p = grey16.ptr<ushort>(r);
        for (int x = 0; x < grey16.cols; ++x)
            p[x] = table[p[x]];
    }
}

// ---------------------------------------------------------------- geometry

cv::Mat rotateIntoSize(const cv::Mat& src, float angle, const cv::Size& size)
{
    // About the picture's exact centre, which lands on the centre of the
    // result: the picture item turns about its centre too, so both stay
    // aligned (an integer centre would shift the result by a pixel and drop a
    // row at 90 degrees).
    const cv::Point2f centre((src.cols - 1) / 2.0f, (src.rows - 1) / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(centre, angle, 1.0);
    // Moves the source centre to the centre of the result: from 100 to 140 columns adds 20, taking
    // 49.5 to 69.5.
    turn.at<double>(0, 2) += (size.width - src.cols) / 2.0;
    turn.at<double>(1, 2) += (size.height - src.rows) / 2.0;
    cv::Mat turned;
    // Parts of the result that the turned picture does not cover become black.
    cv::warpAffine(src, turned, turn, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return turned;
}

void rotateWithBorder(const cv::Mat& src, cv::Mat& dst, float angle)
{
    const float r = angle / 180.0f * float(CV_PI);
    // The absolute values give a positive size for an angle in any quadrant.
    const float c = std::fabs(std::cos(r));
    const float s = std::fabs(std::sin(r));
    // The box around the turned picture, truncated: 100 x 50 at 30 degrees gives 111 x 93.
    const int newW = int(float(src.cols) * c + float(src.rows) * s);
    const int newH = int(float(src.cols) * s + float(src.rows) * c);
    // dst is assigned only once the turned picture is finished, so it may be the same matrix as
    // src.
    dst = rotateIntoSize(src, angle, cv::Size(newW, newH));
}

cv::Rect clampedRegion(const cv::Rect& region, const cv::Size& image)
{
    // A region at (-10, 5) of 30 x 20 in a 100 x 100 image becomes (0, 5) of 20 x 20. One wholly
    // outside gives the empty rectangle.
    const cv::Rect inside = region & cv::Rect(cv::Point(0, 0), image);
    return inside.area() > 0 ? inside : cv::Rect();
}
