#pragma once
// Result values of the lane tables and of the Manual Form: Rf, raw volumes and
// their shares, molecular weights, quantities and the quantify-rectangle
// measurement. Plain functions on plain data, so they are checked without a
// window; the result widgets and the image frame feed them from scene items.

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <optional>

// One cell of a result table: its text and its text colour (invalid: the
// table's default colour).
struct ResultCell
{
    QString text;
    QColor color;
};

// A lane's left edge at height y. sortedContour holds the lane's contour points
// in scene coordinates sorted top to bottom, a left and a right point per level
// (2k left, 2k+1 right). Outside the levels, or with fewer than two, it is 0.
double laneLeftAt(const QPolygonF& sortedContour, double y);

// The same edge with y clamped into the contour's levels: a line a fraction of
// a pixel above or below the outline (a lane at a fractional scene y) starts
// where the outline does. Fewer than two levels give 0.
double laneLeftWithin(const QPolygonF& sortedContour, double y);

// A lane's contour points, given in scene coordinates, in the order the edges
// are read from: sorted by comparePointsByY.
QPolygonF sortedContour(QPolygonF sceneContour);

// The region of one band: one row below its upper limit line to one row above
// its lower limit line, between the lane's edges at the two lines (spanWidth is
// the lane's width times its horizontal stretch). With fewer than two contour
// levels every corner is at x 0.
QPolygonF bandRegion(const QPolygonF& sortedContour, double spanWidth, double upperY, double lowerY);

// Raw volume of a cut-out: 16-bit grey sums row by row, each row sum truncated
// into the total; 8-bit grey the whole sum truncated; any other kind gives 0.
qint64 cutOutVolume(const cv::Mat& cutOut);

// Raw volume of one band of a lane: the sum of the image under its region.
qint64 bandRawVolume(const cv::Mat& image, const QPolygonF& sortedContour, double spanWidth, double upperY,
                     double lowerY);

// Raw volumes of the bands of one lane, band j between upperYs[j] and
// lowerYs[j], for as many bands as both lists hold; the bands are measured on
// several cores.
QList<qint64> bandRawVolumes(const cv::Mat& image, const QPolygonF& sortedContour, double spanWidth,
                             const QList<double>& upperYs, const QList<double>& lowerYs);

// Rf of a band between the lane's top and bottom rows; none for a lane whose
// top and bottom coincide.
std::optional<double> relativeMobility(double bandY, int laneTop, int laneBottom);

// The curve segment that a piecewise fit uses at rf; breakpoints are the Rf of
// the standard points, ascending; the end segments are extended.
int piecewiseSegment(double rf, const QList<double>& breakpoints, int segmentCount);

// Molecular weight read from the curve at rf; none when the curve cannot give one.
std::optional<double> molecularWeight(double rf, const QList<double>& slopes, const QList<double>& intercepts,
                                      const QList<double>& breakpoints, int curveType);

// What one lane table needs besides its band lines: everything already in
// numbers, in band order.
struct LaneTableInput
{
    int laneIndex = 0;
    QList<qint64> volumes;      // raw volume of each band
    QList<double> centreYs;     // bandY of each band's centre line
    int laneTop = 0;
    int laneBottom = 0;
    QStringList standardValues; // values of the current standard, as stored
    bool isStandardLane = false;
    bool isLastStandardLane = false;
    qint64 refVolume = 0;
    double refQuantity = 1.0;
    QList<double> slopes;
    QList<double> intercepts;
    QList<double> breakpoints;
    bool hasCurve = false;
    int curveType = 0;
};

// The seven cells of every row of a lane table.
QList<QList<ResultCell>> laneTableRows(const LaneTableInput& input);

// Measurement of a quantify rectangle on the grey working image: the interior
// is the rectangle less its outermost pixel ring; the border is the outer ring
// of that interior.
struct QuantifyMeasure
{
    bool measured = false;   // false: no interior or no border pixel
    qint64 total = 0;
    double area = 0;
    double mean = 0;
    qint64 borderMean = 0;
    qint64 ownBackground = 0; // borderMean * area
};

// (x0, y0) is the rectangle's rounded scene corner, w and h its unrounded size.
QuantifyMeasure measureQuantifyRect(const cv::Mat& image, int x0, int y0, double w, double h);

// Label of a quantify rectangle: its custom mark, else the prefix of its type
// and its number. A band type other than 0, 1 or 2 is fatal.
QString quantifyMark(int bandType, int bandNumber, const QString& customMark);

// A quantify rectangle as the Manual Form and the quantity curve see it.
struct QuantifyRectInput
{
    int bandType = 0;
    int bandNumber = 1;
    QString customMark;
    double quantity = 0;
    bool isReference = false;
    QuantifyMeasure measure;
};

struct ManualFormRow
{
    QList<ResultCell> cells;   // the nine columns
    double quantity = 0;       // what the rectangle's quantity becomes
    bool setsQuantity = false; // false for a Standard rectangle, which keeps its own
};

// The Manual Form's rows for the rectangles that lie on the image, in order.
QList<ManualFormRow> manualFormRows(const QList<QuantifyRectInput>& rects, double cbQuantity, int bckId,
                                    double quantitySlope, double quantityIntercept, bool hasQuantityCurve);

// Points of the quantity curve: log10 of each Standard rectangle's quantity
// against its background-corrected volume in thousands.
struct QuantityCurvePoints
{
    QList<double> logList;
    QList<double> volumeList;
};

QuantityCurvePoints quantityCurvePoints(const QList<QuantifyRectInput>& rects, int bckId);

// Points of the molecular-weight curve from the standard lane's centre lines:
// log10 of each value against the Rf of the band that carries it. usedBands
// receives the indices of the bands that gave a point.
struct MWCurvePoints
{
    QList<double> logList;
    QList<double> rfList;
    QList<int> usedBands;
};

MWCurvePoints mwCurvePoints(const QStringList& values, const QList<double>& bandYs, int laneTop, int laneBottom);
