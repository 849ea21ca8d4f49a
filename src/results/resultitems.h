#pragma once
// Reads scene items (lanes, band lines, quantify rectangles) into the plain
// inputs of the result values, the same way for the tables, the forms and the
// image frame's curves.

#include "laneresults.h"

#include <QList>

class GraphicsBandLineItem;
class GraphicsQuantifyRectItem;
class QGraphicsItem;

// A lane as the results measure it.
struct LaneGeometry
{
    QPolygonF contour;  // scene contour points, sorted top to bottom
    double span = 0;    // width times horizontal stretch
    int top = 0;        // rounded scene y of the bounding rectangle's top
    int bottom = 0;     // top + bounding height - 1, truncated
};

// The geometry of a lane item (GraphicsRectItem); empty for anything else.
LaneGeometry laneGeometry(const QGraphicsItem* lane);

// Raw volume of each band, for as many bands as both limit lists hold.
QList<qint64> bandVolumes(const cv::Mat& image, const LaneGeometry& lane, const QList<GraphicsBandLineItem*>& upper,
                          const QList<GraphicsBandLineItem*>& lower);

// The bandY of each line.
QList<double> bandYs(const QList<GraphicsBandLineItem*>& lines);

// The quantify rectangles among items that lie on the image, each with its
// measurement, in order; listed receives the rectangles themselves.
QList<QuantifyRectInput> quantifyInputs(const QGraphicsItem* imageItem, const cv::Mat& image,
                                        const QList<QGraphicsItem*>& items,
                                        QList<GraphicsQuantifyRectItem*>* listed = nullptr);

// The items in lane order (compareLanesByLeft), ties kept as they are.
void sortLeftToRight(QList<QGraphicsItem*>* items);
