#pragma once
// The three band lines of every band found in one lane: a dashed upper-limit
// line, a solid magenta centre line and a dashed lower-limit line across the
// lane, each with the range in which the user may drag it.

#include <QList>
#include <QPolygonF>

class GraphicsBandLineItem;

struct LaneBandLines
{
    QList<GraphicsBandLineItem*> upper;
    QList<GraphicsBandLineItem*> centre;
    QList<GraphicsBandLineItem*> lower;
};

// Builds, without adding them to a scene, the lines of the bands given as rows
// of the lane's cut-out. lanePolygon is the lane's contour in scene
// coordinates and is sorted in place; top is the lane's top row in the scene,
// width its width and height its height. The caller owns the lines.
LaneBandLines makeLaneBandLines(const QList<int>& upperRows, const QList<int>& centreRows,
                                const QList<int>& lowerRows, QPolygonF& lanePolygon, int top, int width, int height,
                                int penWidth);
