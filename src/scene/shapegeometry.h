#pragma once
// Free geometry helpers shared by the scene items, the drawing tools and the
// lane and band analysis: point order, straight lines, lane outlines, hit
// shapes, the selection frame and the stretch transform.

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QTransform>

class QGraphicsItem;
class QPainter;
class QStyleOptionGraphicsItem;

// Row order of contour points: y ascending; x ascending when the y values
// differ by less than 1e-9.
bool comparePointsByY(const QPointF& a, const QPointF& b);

// A line as slope and intercept. A vertical line has an infinite slope and
// keeps its x in the intercept.
struct StraightLine
{
    double slope;
    double intercept;
    bool isVertical() const;
    // x of the line at height y (the intercept for a vertical line).
    double xAt(double y) const;
};

// The line through two points; vertical when the x values differ by less than 1e-9.
StraightLine lineThroughPoints(double x1, double y1, double x2, double y2);

// Closed outline of a lane contour (left/right pairs, one pair per row): the
// top-left point, the right points top to bottom, then the remaining left
// points bottom to top. An unpaired last point is dropped; fewer than two
// points give an empty outline. The polygon is taken by value so callers never
// see their own reordered.
QPolygonF laneOutline(QPolygonF points);

// Hit shape of a stroked outline: narrow (3 units) or wide (10 units) around
// the path; a zero-width pen gives a hairline. The pen's own width is ignored.
QPainterPath shapeFromPath(const QPainterPath& path, const QPen& pen, bool wide);
// The same with a hit width of the caller's choice, in units.
QPainterPath strokeHitShape(const QPainterPath& path, const QPen& pen, double width);

// Selection frame around an item's bounding rectangle.
void highlightSelected(QGraphicsItem* item, QPainter* painter, const QStyleOptionGraphicsItem* option);

// The stretch of a box-handle drag: edge handles 2 and 6 keep x (sx forced to
// 1), 4 and 8 keep y (sy forced to 1); then a scale by (sx, sy) about origin.
// The forced factors are written back.
QTransform stretchTransform(int handle, double& sx, double& sy, const QPointF& origin);
