/*
 * Stateless helpers that turn points, pens and drag factors into lines, outlines, hit areas and
 * transforms. laneOutline relies on the order of comparePointsByY to tell left points from right
 * ones. Lines from lineThroughPoints carry the vertical case as an infinite slope, which xAt
 * checks before it divides. shapeFromPath picks a width and leaves the work to strokeHitShape.
 * highlightSelected is the one function that draws; it leaves its last pen and brush set on the
 * painter.
 */
#include "shapegeometry.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double GeometryEpsilon = 1e-9;
}

bool comparePointsByY(const QPointF& a, const QPointF& b)
{
    if (std::abs(a.y() - b.y()) < GeometryEpsilon)
        return a.x() < b.x();
    return a.y() < b.y();
}

bool StraightLine::isVertical() const
{
    return std::isinf(slope);
}

double StraightLine::xAt(double y) const
{
    return isVertical() ? intercept : (y - intercept) / slope;
}

StraightLine lineThroughPoints(double x1, double y1, double x2, double y2)
{
    if (std::abs(x1 - x2) < GeometryEpsilon)
        return {std::numeric_limits<double>::infinity(), x1};
    const double slope = (y2 - y1) / (x2 - x1);
    // Through (1, 3) and (3, 7) the slope is 2 and the intercept 3 - 1 * 2 = 1, so xAt(5) gives 2.
    return {slope, y1 - x1 * slope};
}

QPolygonF laneOutline(QPolygonF points)
{
    // The pairing below needs the two points of a row side by side, left one first.
    std::sort(points.begin(), points.end(), comparePointsByY);
    QPolygonF rights;
    QPolygonF lefts;
    for (int i = 0; i + 1 < points.size(); i += 2) {
        lefts.append(points.at(i));
        rights.append(points.at(i + 1));
    }
    if (rights.isEmpty())
        return QPolygonF();
    // Rows (0,0) (4,0) and (0,5) (6,5) give (4,0) (6,5) (0,5) (0,0) here; moving the last point to
    // the front makes (0,0) (4,0) (6,5) (0,5).
    std::reverse(lefts.begin(), lefts.end());
    QPolygonF outline = rights + lefts;
    // The last point is the top-left one: it opens the outline.
    outline.prepend(outline.takeLast());
    return outline;
}

QPainterPath shapeFromPath(const QPainterPath& path, const QPen& pen, bool wide)
{
    return strokeHitShape(path, pen, wide ? 10 : 3);
}

QPainterPath strokeHitShape(const QPainterPath& path, const QPen& pen, double width)
{
    if (path == QPainterPath() || pen == QPen(Qt::NoPen))
        return path;
    QPainterPathStroker stroker;
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    // The stroker does not keep a width of zero, so a hairline needs a tiny positive one.
    if (pen.widthF() <= 0.0)
        stroker.setWidth(1e-8);
    else
        stroker.setWidth(width);
    QPainterPath result = stroker.createStroke(path);
    // The stroke covers only a band along the line; adding the path makes the inside of a closed
    // shape hit as well.
    result.addPath(path);
    return result;
}

void highlightSelected(QGraphicsItem* item, QPainter* painter, const QStyleOptionGraphicsItem* option)
{
    // A transform that collapses the unit square leaves nothing to draw.
    const QRectF unit = painter->transform().mapRect(QRectF(0, 0, 1, 1));
    if (qMax(std::abs(unit.width()), std::abs(unit.height())) <= 1e-12)
        return;
    const QRectF mapped = painter->transform().mapRect(item->boundingRect());
    if (qMin(std::abs(mapped.width()), std::abs(mapped.height())) < 1)
        return;

    const qreal margin = 0.5;
    const QRectF frame = item->boundingRect().adjusted(-margin, -margin, margin, margin);

    const QColor fore = option->palette.windowText().color();
    // Each channel goes to the far extreme: (0, 0, 0) gives white, (200, 100, 0) gives (0, 255,
    // 255).
    const QColor contrast(fore.red() < 128 ? 255 : 0, fore.green() < 128 ? 255 : 0,
                          fore.blue() < 128 ? 255 : 0, 255);
    painter->setPen(QPen(contrast, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);

    painter->setPen(QPen(QColor("blue"), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
}

QTransform stretchTransform(int handle, double& sx, double& sy, const QPointF& origin)
{
    if (handle == 2 || handle == 6)
        sx = 1;
    if (handle == 4 || handle == 8)
        sy = 1;
    QTransform transform;
    // The step added last acts first: with origin x 10 and sx 2, x 15 becomes 5, then 10, then 20,
    // while the origin stays put.
    transform.translate(origin.x(), origin.y());
    transform.scale(sx, sy);
    transform.translate(-origin.x(), -origin.y());
    return transform;
}
