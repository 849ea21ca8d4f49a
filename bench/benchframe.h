#pragma once
// The benchmark gel's lanes and bands placed in an image frame as detection
// would leave them: one lane item per lane, and per band an upper limit,
// centre and lower limit line two sigma apart.

#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "graphicsrectitem.h"
#include "lumivex_imageframe.h"
#include "synthgel.h"

inline void placeBenchmarkLanes(Lumivex_ImageFrame& frame, const synth::GelSpec& spec)
{
    frame.upperBandLinesList = frame.newBandLineList();
    frame.bandLinesList = frame.newBandLineList();
    frame.downBandLinesList = frame.newBandLineList();
    const int top = spec.laneTop, bottom = spec.laneBottom < 0 ? spec.rows - 1 : spec.laneBottom;
    for (const synth::Lane& l : spec.lanes) {
        frame.scene->addItem(new GraphicsRectItem(QRect(l.left, top, l.width, bottom - top + 1), true));
        QList<GraphicsBandLineItem*> u, c, d;
        for (const synth::Band& b : l.bands) {
            for (auto [list, y] : { std::pair{ &u, b.row - 2 * b.sigma }, std::pair{ &c, b.row },
                                    std::pair{ &d, b.row + 2 * b.sigma } }) {
                auto* line = new GraphicsBandLineItem();
                line->addPoint(QPointF(l.left, y));
                line->addPoint(QPointF(l.left + l.width - 1, y));
                frame.scene->addItem(line);
                list->append(line);
            }
        }
        frame.upperBandLinesList->append(u);
        frame.bandLinesList->append(c);
        frame.downBandLinesList->append(d);
    }
}
