/*
 * Turns band rows counted from the lane's top into scene lines that start on the lane's contour.
 * The contour is sorted first, since the left-edge look-up takes it sorted. The three row lists
 * run in parallel and need equal lengths; an empty centre list gives empty results.
 */
#include "lanebandlines.h"

#include "graphicsbandlineitem.h"
#include "laneresults.h"
#include "shapegeometry.h"

#include <QBrush>
#include <QPen>

#include <algorithm>

namespace {

// The contour's left edge at height y, also for a line a fraction of a pixel
// above or below the contour's levels.
double leftEndAt(const QPolygonF& sorted, double y)
{
    // Fewer than four points do not make two levels to look between, so the first point's x
    // serves, or 0 for an empty contour.
    if (sorted.size() / 2 < 2)
        return sorted.isEmpty() ? 0.0 : sorted.first().x();
    return laneLeftWithin(sorted, y);
}

GraphicsBandLineItem* newBandLine(const QPolygonF& sorted, double y, double upperLimit, double lowerLimit, int width,
                                  const QColor& color, Qt::PenStyle style, int penWidth)
{
    auto* line = new GraphicsBandLineItem(nullptr);
    line->upperLimit = upperLimit;
    line->lowerLimit = lowerLimit;
    const double left = leftEndAt(sorted, y);
    line->addPoint(QPointF(left, y));
    // The end is the last column inside the width: left 10 and width 50 run from 10 to 59.
    line->addPoint(QPointF(left + width - 1, y));
    line->linePen = QPen(QBrush(color), penWidth, style, Qt::SquareCap, Qt::BevelJoin);
    return line;
}

} // namespace

LaneBandLines makeLaneBandLines(const QList<int>& upperRows, const QList<int>& centreRows,
                                const QList<int>& lowerRows, QPolygonF& lanePolygon, int top, int width, int height,
                                int penWidth)
{
    std::sort(lanePolygon.begin(), lanePolygon.end(), comparePointsByY);
    const QColor limitColor(Qt::darkGray);
    const QColor centreColor(255, 0, 255);
    LaneBandLines lines;
    const int last = centreRows.size() - 1;
    for (int i = 0; i <= last; ++i) {
        // Neighbouring bands limit each other by their rows at build time. With top 100 and height
        // 200, a first band ending at row 60 and a second starting at row 80, the second's upper
        // line stops at 161 and the first's lower line at 179. The outermost limits are 101 and
        // 298.
        const int upperTop = i == 0 ? top + 1 : top + lowerRows[i - 1] + 1;
        const int lowerBottom = i == last ? top + height - 2 : top + upperRows[i + 1] - 1;
        lines.upper.append(newBandLine(lanePolygon, top + upperRows[i], upperTop, top + centreRows[i] - 1, width,
                                       limitColor, Qt::DashLine, penWidth));
        lines.centre.append(newBandLine(lanePolygon, top + centreRows[i], top + upperRows[i] + 1,
                                        top + lowerRows[i] - 1, width, centreColor, Qt::SolidLine, penWidth));
        lines.lower.append(newBandLine(lanePolygon, top + lowerRows[i], top + centreRows[i] + 1, lowerBottom, width,
                                       limitColor, Qt::DashLine, penWidth));
    }
    return lines;
}
