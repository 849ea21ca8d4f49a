/*
 * Converts graphics items in the scene into plain geometry and measurements. Lane contours and
 * rectangle corners are mapped to scene coordinates first, and these are handed on together with
 * the image. bandVolumes combines a LaneGeometry, as laneGeometry builds it, with the heights from
 * bandYs, while quantifyInputs filters and measures rectangles on its own.
 */
#include "resultitems.h"

#include "graphicsbandlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "laneorder.h"

#include <algorithm>

LaneGeometry laneGeometry(const QGraphicsItem* item)
{
    LaneGeometry g;
    // The type test makes the static_cast below valid; a null item or another type yields the
    // default geometry with an empty contour.
    if (!item || item->type() != GraphicsRectItem::Type)
        return g;
    const auto* lane = static_cast<const GraphicsRectItem*>(item);
    g.contour = sortedContour(lane->mapToScene(lane->contourPoints));
    g.span = lane->laneExtent();
    const QRectF box = lane->boundingRect();
    g.top = qRound(lane->mapToScene(box.topLeft()).y());
    // The bottom row is inclusive: top 10 and height 20.5 give 29.5, cut to 29.
    g.bottom = static_cast<int>(box.height() + g.top - 1);
    return g;
}

QList<qint64> bandVolumes(const cv::Mat& image, const LaneGeometry& lane, const QList<GraphicsBandLineItem*>& upper,
                          const QList<GraphicsBandLineItem*>& lower)
{
    return bandRawVolumes(image, lane.contour, lane.span, bandYs(upper), bandYs(lower));
}

QList<double> bandYs(const QList<GraphicsBandLineItem*>& lines)
{
    QList<double> ys;
    for (const GraphicsBandLineItem* line : lines)
        ys.append(line->bandY);
    return ys;
}

QList<QuantifyRectInput> quantifyInputs(const QGraphicsItem* imageItem, const cv::Mat& image,
                                        const QList<QGraphicsItem*>& items, QList<GraphicsQuantifyRectItem*>* listed)
{
    QList<QuantifyRectInput> inputs;
    if (!imageItem)
        return inputs;
    for (QGraphicsItem* item : items) {
        if (item->type() != GraphicsQuantifyRectItem::Type)
            continue;
        auto* rect = static_cast<GraphicsQuantifyRectItem*>(item);
        const QRectF box = rect->boundingRect();
        const QPointF corner = rect->mapToScene(box.topLeft());
        // Rounded once here, so the test against the picture and the measurement use the same
        // corner.
        const int x0 = qRound(corner.x());
        const int y0 = qRound(corner.y());
        const double w = box.width();
        const double h = box.height();
        // The corners are tested as they are, in the picture item's own
        // coordinates, which are the scene's while the picture is unmoved.
        if (!imageItem->contains(QPointF(x0, y0))
            || !imageItem->contains(QPointF(int(x0 + w - 1), int(y0 + h - 1))))
            continue;
        QuantifyRectInput in;
        in.bandType = rect->bandType;
        in.bandNumber = rect->bandNumber;
        in.customMark = rect->customMark;
        in.quantity = rect->quantity;
        in.isReference = rect->isReference;
        in.measure = measureQuantifyRect(image, x0, y0, w, h);
        inputs.append(in);
        // Filled in step with inputs, so when listed starts empty, entry i in both stands for the
        // same rectangle.
        if (listed)
            listed->append(rect);
    }
    return inputs;
}

void sortLeftToRight(QList<QGraphicsItem*>* items)
{
    std::stable_sort(items->begin(), items->end(), compareLanesByLeft);
}
