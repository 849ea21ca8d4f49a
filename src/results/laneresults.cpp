/*
 * Turns pixels and line positions into the numbers and cell texts of the result tables. On the
 * lane side, a sorted contour and two limit lines give a band region, its cut-out is summed to a
 * raw volume, and laneTableRows combines the volumes with Rf and molecular weight. On the
 * rectangle side, measureQuantifyRect runs first and its result feeds both manualFormRows and
 * quantityCurvePoints. The functions share no state; a missing Rf, molecular weight or signal
 * travels as an empty optional and is shown as "Inapplicable".
 */
#include "laneresults.h"

#include "globalproperties.h"
#include "lanecutout.h"
#include "shapegeometry.h"

#include <QCoreApplication>
#include <QVector>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>

namespace {

QString number2(double value)
{
    return QString::number(value, 'f', 2);
}

QString laneTableText(const char* text)
{
    return QCoreApplication::translate("MyTableWidget", text);
}

QString formText(const char* text)
{
    return QCoreApplication::translate("FormFrame", text);
}

} // namespace

// Reads the left points only and takes the first pair of neighbouring levels that encloses y, so a
// y on a shared level is read from the upper edge. The integer division ignores an odd trailing
// point.
double laneLeftAt(const QPolygonF& sortedContour, double y)
{
    const int levels = sortedContour.size() / 2;
    for (int k = 0; k + 1 < levels; ++k) {
        const QPointF& a = sortedContour.at(2 * k);
        const QPointF& b = sortedContour.at(2 * k + 2);
        if (!(a.y() <= y && y <= b.y()))
            continue;
        const StraightLine edge = lineThroughPoints(a.x(), a.y(), b.x(), b.y());
        // Two levels at one height make a flat "edge": keep its first x.
        if (!edge.isVertical() && edge.slope == 0.0)
            return a.x();
        return edge.xAt(y);
    }
    return 0.0;
}

// Clamping matters because laneLeftAt gives 0 off the outline: with levels from 10.4 to 200.4, a
// line at y 10 is read at 10.4. The contour must be sorted, since std::clamp needs its lower bound
// not above its upper one.
double laneLeftWithin(const QPolygonF& sortedContour, double y)
{
    const int levels = sortedContour.size() / 2;
    if (levels < 2)
        return 0.0;
    return laneLeftAt(sortedContour, std::clamp(y, sortedContour.at(0).y(), sortedContour.at(2 * (levels - 1)).y()));
}

QPolygonF sortedContour(QPolygonF sceneContour)
{
    std::sort(sceneContour.begin(), sceneContour.end(), comparePointsByY);
    return sceneContour;
}

// Each edge is looked up at the limit line itself but placed one row inside it, so lines at 20 and
// 30 give rows 21 to 29. Corners go out as left/right pairs, the order cutOutPolygon expects.
QPolygonF bandRegion(const QPolygonF& sortedContour, double spanWidth, double upperY, double lowerY)
{
    const bool hasEdges = sortedContour.size() / 2 >= 2;
    auto edges = [&](double y, double rowY, QPolygonF& out) {
        const double left = laneLeftWithin(sortedContour, y);
        // The right column is inclusive, hence the minus 1: left 5 and width 10 end at x 14.
        out << QPointF(left, rowY) << QPointF(hasEdges ? left + spanWidth - 1 : 0.0, rowY);
    };
    QPolygonF region;
    edges(upperY, upperY + 1, region);
    edges(lowerY, lowerY - 1, region);
    return region;
}

qint64 cutOutVolume(const cv::Mat& cutOut)
{
    if (cutOut.empty())
        return 0;
    if (cutOut.type() == CV_16UC1) {
        qint64 total = 0;
        for (int r = 0; r < cutOut.rows; ++r) {
            const ushort* p = cutOut.ptr<ushort>(r);
            double rowSum = 0;
            for (int c = 0; c < cutOut.cols; ++c)
                rowSum += p[c];
            total += static_cast<qint64>(rowSum);
        }
        return total;
    }
    if (cutOut.type() == CV_8UC1)
        return static_cast<qint64>(cv::sum(cutOut)[0]);
    return 0;
}

qint64 bandRawVolume(const cv::Mat& image, const QPolygonF& sortedContour, double spanWidth, double upperY,
                     double lowerY)
{
    return cutOutVolume(cutOutPolygon(image, bandRegion(sortedContour, spanWidth, upperY, lowerY)));
}

QList<qint64> bandRawVolumes(const cv::Mat& image, const QPolygonF& sortedContour, double spanWidth,
                             const QList<double>& upperYs, const QList<double>& lowerYs)
{
    // Sized up front so that each band writes only its own slot: the workers need no lock, and
    // band order holds whatever order they finish in.
    QVector<qint64> volumes(qMin(upperYs.size(), lowerYs.size()));
    cv::parallel_for_(cv::Range(0, volumes.size()), [&](const cv::Range& bands) {
        for (int j = bands.start; j < bands.end; ++j)
            volumes[j] = bandRawVolume(image, sortedContour, spanWidth, upperYs.at(j), lowerYs.at(j));
    });
    return volumes.toList();
}

// The result is not clamped: with top 10 and bottom 210, a band at 60 gives 0.25 and one at 0
// gives -0.05.
std::optional<double> relativeMobility(double bandY, int laneTop, int laneBottom)
{
    if (laneBottom == laneTop)
        return std::nullopt;
    return (bandY - laneTop) / static_cast<double>(laneBottom - laneTop);
}

// With breakpoints 0.2, 0.5, 0.8 and two segments, 0.1 gives 0, while 0.5 and 0.9 give 1.
// segmentCount must be at least 1, or the last index would be -1; molecularWeight checks that
// first.
int piecewiseSegment(double rf, const QList<double>& breakpoints, int segmentCount)
{
    const int last = segmentCount - 1;
    if (breakpoints.isEmpty() || rf < breakpoints.first())
        return 0;
    if (rf >= breakpoints.last())
        return last;
    for (int s = 0; s + 1 < breakpoints.size(); ++s) {
        // Half-open intervals give a breakpoint to the segment that starts there; qMin keeps the
        // index valid when there are fewer segments than intervals.
        if (breakpoints.at(s) <= rf && rf < breakpoints.at(s + 1))
            return qMin(s, last);
    }
    return last;
}

// The curve yields log10 of the weight: slope -2 and intercept 5 at rf 0.5 give 10^4 = 10000. The
// non-piecewise fit uses entry 0 of both lists.
std::optional<double> molecularWeight(double rf, const QList<double>& slopes, const QList<double>& intercepts,
                                      const QList<double>& breakpoints, int curveType)
{
    const int segments = qMin(slopes.size(), intercepts.size());
    if (segments == 0)
        return std::nullopt;
    int s = 0;
    if (curveType == LogPiecewiseLiner) {
        if (breakpoints.isEmpty())
            return std::nullopt;
        s = piecewiseSegment(rf, breakpoints, segments);
    } else if (curveType != LogLinerFit) {
        return std::nullopt;
    }
    return std::pow(10.0, intercepts.at(s) + rf * slopes.at(s));
}

// The cell order must match the column titles set by MyTableWidget. Shares are taken of the sum of
// all volumes passed in, so bands of 30 and 70 show 30.00 and 70.00.
QList<QList<ResultCell>> laneTableRows(const LaneTableInput& in)
{
    const QString inapplicable = laneTableText("Inapplicable");
    qint64 laneTotal = 0;
    for (qint64 v : in.volumes)
        laneTotal += v;

    QList<QList<ResultCell>> rows;
    const int bands = qMin(in.volumes.size(), in.centreYs.size());
    for (int j = 0; j < bands; ++j) {
        QList<ResultCell> row;
        for (int c = 0; c < 7; ++c)
            row.append(ResultCell());
        const qint64 volume = in.volumes.at(j);
        row[0].text = laneTableText("Lane ") + QString::number(in.laneIndex + 1);
        row[1].text = QString::number(j + 1);
        row[3].text = QString::number(volume);
        // A lane whose bands sum to nothing has no shares to show.
        row[4].text = laneTotal != 0 ? number2(double(volume) / double(laneTotal) * 100) : inapplicable;

        const std::optional<double> rf = relativeMobility(in.centreYs.at(j), in.laneTop, in.laneBottom);
        row[5].text = rf ? QString::number(*rf, 'f', 4) : inapplicable;

        // Bands of a standard lane beyond the stored values fall back to the curve.
        if (in.isStandardLane && j < in.standardValues.size()) {
            row[2].text = number2(in.standardValues.at(j).toDouble());
            row[2].color = in.isLastStandardLane ? QColor(Qt::blue) : QColor(Qt::red);
        } else {
            std::optional<double> mw;
            if (in.hasCurve && rf)
                mw = molecularWeight(*rf, in.slopes, in.intercepts, in.breakpoints, in.curveType);
            row[2].text = mw ? number2(*mw) : inapplicable;
            row[2].color = QColor(Qt::black);
        }

        // Volume 50 against a reference of 200 with quantity 4 gives 1.00. Blue follows equal
        // volume, not band identity, so another band with the same volume turns blue too.
        if (in.refVolume > 0) {
            row[6].text = number2(double(volume) / double(in.refVolume) * in.refQuantity);
            if (volume == in.refVolume)
                row[6].color = QColor(Qt::blue);
        } else {
            row[6].text = inapplicable;
        }
        rows.append(row);
    }
    return rows;
}

// For x0 10 and w 20 the rectangle spans columns 10 to 29 and the interior 11 to 28; rows work
// likewise. Where the image clips a side, the pixels at the cut do not become border on that
// side's account.
QuantifyMeasure measureQuantifyRect(const cv::Mat& image, int x0, int y0, double w, double h)
{
    QuantifyMeasure m;
    if (image.empty())
        return m;
    // Interior: rows y0+1 .. while r < y0+h-1, columns likewise; the far border
    // row and column exist only where y0+h-2 and x0+w-2 are whole numbers.
    const double rowLimit = y0 + h - 1;
    const double colLimit = x0 + w - 1;
    const int firstRow = y0 + 1;
    const int firstCol = x0 + 1;
    // Rounding up turns the strict limit into an exclusive integer end: 29.5 becomes 30, so row 29
    // is still read.
    const int endRow = static_cast<int>(std::ceil(rowLimit));
    const int endCol = static_cast<int>(std::ceil(colLimit));
    const double farRow = y0 + h - 2;
    const double farCol = x0 + w - 2;
    // Never read outside the working image, whatever the rectangle says.
    const int r0 = qMax(firstRow, 0), r1 = qMin(endRow, image.rows);
    const int c0 = qMax(firstCol, 0), c1 = qMin(endCol, image.cols);
    if (r0 >= r1 || c0 >= c1)
        return m;

    // Any type but CV_16UC1 is read as one byte per pixel, so the image must be 8-bit or 16-bit
    // single-channel grey.
    const bool wide = image.type() == CV_16UC1;
    qint64 total = 0;
    qint64 borderSum = 0;
    qint64 borderCount = 0;
    for (int r = r0; r < r1; ++r) {
        qint64 rowSum = 0;
        int leftPixel = 0, rightPixel = 0;
        if (wide) {
            const ushort* p = image.ptr<ushort>(r);
            for (int c = c0; c < c1; ++c)
                rowSum += p[c];
            leftPixel = p[c0];
            rightPixel = p[c1 - 1];
        } else {
            const uchar* p = image.ptr<uchar>(r);
            for (int c = c0; c < c1; ++c)
                rowSum += p[c];
            leftPixel = p[c0];
            rightPixel = p[c1 - 1];
        }
        total += rowSum;
        // These rows are border along their whole length; the continue keeps their end pixels from
        // being counted again by the column checks.
        if (r == firstRow || double(r) == farRow) {
            borderSum += rowSum;
            borderCount += c1 - c0;
            continue;
        }
        if (c0 == firstCol) {
            borderSum += leftPixel;
            ++borderCount;
        }
        // The second condition keeps a one-column interior from counting its pixel twice.
        if (double(c1 - 1) == farCol && c1 - 1 != firstCol) {
            borderSum += rightPixel;
            ++borderCount;
        }
    }
    m.area = double(r1 - r0) * double(c1 - c0);
    if (borderCount == 0 || m.area <= 0)
        return m;
    m.measured = true;
    m.total = total;
    m.mean = double(total) / m.area;
    // Integer division drops the fraction: a border sum of 1003 over 4 pixels gives 250, and
    // ownBackground is built on that.
    m.borderMean = borderSum / borderCount;
    m.ownBackground = static_cast<qint64>(double(m.borderMean) * m.area);
    return m;
}

QString quantifyMark(int bandType, int bandNumber, const QString& customMark)
{
    if (!customMark.isEmpty())
        return customMark;
    switch (bandType) {
    case Normal: return BAND_TYPE_PREFIX_NORMAL + QString::number(bandNumber);
    case Standard: return BAND_TYPE_PREFIX_STANDARD + QString::number(bandNumber);
    case Background: return BAND_TYPE_PREFIX_BACKGROUND + QString::number(bandNumber);
    default: qFatal("Unknow BandType.");
    }
    return QString();
}

namespace {

QString bandTypeText(int bandType)
{
    switch (bandType) {
    case Normal: return formText("Normal");
    case Standard: return formText("Standard");
    case Background: return formText("Background");
    default: qFatal("Unknow BandType.");
    }
    return QString();
}

// Mean of the measured Background rectangles, 0 without any.
double backgroundMean(const QList<QuantifyRectInput>& rects)
{
    // Averages the rectangles' means, not their pixels: means 10 and 20 give 15 whatever the
    // areas. An unmeasured rectangle would pull the result down with its mean of 0.
    double sum = 0;
    int count = 0;
    for (const QuantifyRectInput& r : rects) {
        if (r.bandType == Background && r.measure.measured) {
            sum += r.measure.mean;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace

// bckId 0 subtracts each rectangle's own border background, 1 the shared mean of the Background
// rectangles; any other mode gives no signal. Check setsQuantity before using a row's quantity,
// which stays 0 for a Standard rectangle.
QList<ManualFormRow> manualFormRows(const QList<QuantifyRectInput>& rects, double cbQuantity, int bckId,
                                    double quantitySlope, double quantityIntercept, bool hasQuantityCurve)
{
    const QString inapplicable = formText("Inapplicable");
    const double o = backgroundMean(rects);

    // Found in a pass of its own because the reference may come after rows that need it. The last
    // measured reference wins; without one the value stays 0 and the last column is inapplicable.
    qint64 refSignal = 0;
    for (const QuantifyRectInput& r : rects) {
        if (!r.isReference || !r.measure.measured)
            continue;
        if (bckId == 0)
            refSignal = r.measure.total - r.measure.ownBackground;
        else if (bckId == 1)
            refSignal = static_cast<qint64>(double(r.measure.total) - r.measure.area * o);
    }

    QList<ManualFormRow> rows;
    for (int i = 0; i < rects.size(); ++i) {
        const QuantifyRectInput& r = rects.at(i);
        const QuantifyMeasure& m = r.measure;
        ManualFormRow row;
        for (int c = 0; c < 9; ++c)
            row.cells.append(ResultCell());
        row.cells[0].text = QString::number(i + 1);
        row.cells[1].text = quantifyMark(r.bandType, r.bandNumber, r.customMark);
        row.cells[2].text = bandTypeText(r.bandType);
        row.cells[5].text = number2(m.area);

        std::optional<double> signal;
        if (m.measured && bckId == 0) {
            signal = double(m.total - m.ownBackground);
            row.cells[6].text = number2(double(m.borderMean));
        } else if (m.measured && bckId == 1) {
            // Floored in this mode only: total 500, area 100 and mean 8 would give -300 and become
            // 0. With bckId 0 the signal may be negative.
            signal = qMax(double(m.total) - m.area * o, 0.0);
            row.cells[6].text = number2(o);
        } else {
            row.cells[6].text = inapplicable;
        }
        row.cells[3].text = m.measured ? number2(double(m.total)) : inapplicable;
        row.cells[4].text = signal ? number2(*signal) : inapplicable;

        if (r.bandType == Standard) {
            row.cells[7].text = number2(r.quantity);
            row.cells[7].color = QColor(Qt::blue);
        } else {
            row.setsQuantity = true;
            if (hasQuantityCurve && signal) {
                // Signal 2000, slope 0.5 and intercept 1 give 10^2 = 100. The divisor 1000 must
                // stay the same as in quantityCurvePoints, whose points are in thousands.
                row.quantity = std::pow(10.0, *signal / 1000 * quantitySlope + quantityIntercept);
                row.cells[7].text = number2(row.quantity);
            } else {
                row.quantity = 0;
                row.cells[7].text = inapplicable;
            }
            row.cells[7].color = QColor(Qt::black);
        }

        if (refSignal > 0 && signal) {
            row.cells[8].text = number2(*signal / double(refSignal) * cbQuantity);
            // The cast repeats the truncation applied to refSignal, so a fractional signal still
            // matches its own reference.
            if (static_cast<qint64>(*signal) == refSignal)
                row.cells[8].color = QColor(Qt::blue);
        } else {
            row.cells[8].text = inapplicable;
        }
        rows.append(row);
    }
    return rows;
}

// Quantity 100 with total 5000 and background 2000 gives log 2 and volume 3. Unlike in
// manualFormRows, volumes are not floored at 0.
QuantityCurvePoints quantityCurvePoints(const QList<QuantifyRectInput>& rects, int bckId)
{
    QuantityCurvePoints points;
    // Any other background mode computes no volume; the two lists stay parallel.
    if (bckId != 0 && bckId != 1)
        return points;
    const double o = backgroundMean(rects);
    for (const QuantifyRectInput& r : rects) {
        // A quantity that is not positive has no logarithm: such a point is left out.
        if (r.bandType != Standard || !r.measure.measured || !(r.quantity > 0))
            continue;
        const QuantifyMeasure& m = r.measure;
        points.logList.append(std::log10(r.quantity));
        if (bckId == 0)
            points.volumeList.append(double(m.total - m.ownBackground) / 1000);
        else
            points.volumeList.append((double(m.total) - m.area * o) / 1000);
    }
    return points;
}

// A band is dropped from all three lists or from none, so one index describes one point. Values
// "100", "x", "10" on a lane of non-zero height give logs 2 and 1 and usedBands 0 and 2.
MWCurvePoints mwCurvePoints(const QStringList& values, const QList<double>& bandYs, int laneTop, int laneBottom)
{
    MWCurvePoints points;
    const int n = qMin(values.size(), bandYs.size());
    for (int j = 0; j < n; ++j) {
        bool ok = false;
        const double value = values.at(j).toDouble(&ok);
        const std::optional<double> rf = relativeMobility(bandYs.at(j), laneTop, laneBottom);
        if (!ok || !(value > 0) || !rf)
            continue;
        points.logList.append(std::log10(value));
        points.rfList.append(*rf);
        points.usedBands.append(j);
    }
    return points;
}
