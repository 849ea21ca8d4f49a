#include "scenesnapshot.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "commandbench.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"

namespace {

// Two decimals, with -0 written as 0 so float noise does not show. Values
// are first snapped to a millionth: geometry that maps points to the scene
// and back carries noise near 1e-13, which would otherwise flip the second
// decimal of a value that lies on a half (x.125 read as x.12 or x.13).
QString num(double value)
{
    const double snapped = std::round(value * 1e6) / 1e6;
    const double rounded = std::round(snapped * 100.0) / 100.0;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

QString point(const QPointF& p)
{
    return QString("(%1,%2)").arg(num(p.x()), num(p.y()));
}

QString polygon(const QPolygonF& points)
{
    QStringList parts;
    for (const QPointF& p : points)
        parts << point(p);
    return parts.join(' ');
}

QString rect(const QRectF& r)
{
    return QString("[%1 %2 %3 %4]").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

// The name a snapshot gives an item: the text kept in its data(0).
QString itemName(const QGraphicsItem* item)
{
    if (!item)
        return "null";
    const QString name = item->data(0).toString();
    return name.isEmpty() ? QString("?") : name;
}

} // namespace

QString describeSceneItem(QGraphicsItem* item, bool withSelection)
{
    QStringList fields;
    fields << itemName(item) << QString("type=%1").arg(item->type() - QGraphicsItem::UserType)
           << QString("parent=%1").arg(item->parentItem() ? itemName(item->parentItem()) : QString("-"))
           << QString("selected=%1").arg(withSelection ? int(item->isSelected()) : -1)
           << QString("rot=%1").arg(num(item->rotation()));

    switch (item->type()) {
    case ItemTypeLane: {
        auto* lane = static_cast<GraphicsRectItem*>(item);
        fields << "contour=" + polygon(lane->mapToScene(lane->contourPoints)) << "scaleX=" + num(lane->scaleX)
               << "width=" + num(lane->width) << QString("handles=%1").arg(lane->handles.size());
        break;
    }
    case ItemTypeBandLine: {
        auto* line = static_cast<GraphicsBandLineItem*>(item);
        fields << "line=" + polygon(line->mapToScene(line->points)) << "bandY=" + num(line->bandY)
               << "limits=" + num(line->upperLimit) + ".." + num(line->lowerLimit)
               << QString("R=%1 E=%2").arg(line->hasRMark).arg(line->hasEMark);
        break;
    }
    case ItemTypeQuantify: {
        auto* quantify = static_cast<GraphicsQuantifyRectItem*>(item);
        fields << "rect=" + polygon(quantify->mapToScene(quantify->rect()))
               << QString("no=%1 bandType=%2").arg(quantify->bandNumber).arg(quantify->bandType)
               << "quantity=" + num(quantify->quantity) << "mark=" + quantify->customMark
               << QString("ref=%1").arg(quantify->isReference);
        break;
    }
    case ItemTypeGroup: {
        auto* group = static_cast<GraphicsItemGroup*>(item);
        QStringList children;
        for (QGraphicsItem* child : group->childItems()) {
            if (child->type() != ItemTypeSizeHandle)
                children << itemName(child);
        }
        children.sort();
        fields << "children=" + children.join(',') << "bounds=" + rect(group->sceneBoundingRect());
        break;
    }
    case ItemTypeArrow: {
        auto* arrow = static_cast<GraphicsArrowLineItem*>(item);
        fields << "points=" + polygon(arrow->mapToScene(arrow->points))
               << QString("pen=%1/%2/%3")
                      .arg(arrow->arrowPen.color().name(QColor::HexArgb))
                      .arg(arrow->arrowPen.widthF())
                      .arg(int(arrow->arrowPen.style()));
        break;
    }
    case ItemTypePixmap: {
        auto* pixmap = static_cast<GraphicsPixmapItem*>(item);
        fields << QString("pixmap=%1x%2#%3")
                      .arg(pixmap->pixmap().width())
                      .arg(pixmap->pixmap().height())
                      .arg(pixmap->pixmap().cacheKey())
               << "origin=" + point(pixmap->transformOriginPoint()) << "bounds=" + rect(pixmap->sceneBoundingRect());
        break;
    }
    default:
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            fields << "pos=" + point(text->scenePos()) << "text=" + text->toPlainText()
                   << "font=" + text->font().toString()
                   << "colour=" + text->defaultTextColor().name() << "textWidth=" + num(text->textWidth());
        } else {
            fields << "bounds=" + rect(item->sceneBoundingRect());
        }
        break;
    }
    return fields.join(' ');
}

namespace {

QString lineLists(const CommandBench& bench, const char* label, const BandLineLists* lists)
{
    if (!lists)
        return QString("%1=null").arg(label);
    QStringList lanes;
    for (const auto& lines : *lists) {
        QStringList names;
        for (GraphicsBandLineItem* line : lines)
            names << bench.nameOf(line);
        lanes << "[" + names.join(',') + "]";
    }
    return QString("%1=#%2 %3").arg(label).arg(bench.listNumber(lists)).arg(lanes.join(' '));
}

} // namespace

QStringList sceneSnapshot(const CommandBench& bench, bool withSelection)
{
    QStringList lines;
    // What is out of the scene is seen again, and compared, once it returns.
    QList<QPair<QString, QGraphicsItem*>> shown;
    for (QGraphicsItem* item : bench.registeredItems()) {
        if (item->scene() == &bench.scene)
            shown.append({bench.nameOf(item), item});
    }
    std::sort(shown.begin(), shown.end(),
              [](const QPair<QString, QGraphicsItem*>& a, const QPair<QString, QGraphicsItem*>& b) {
                  return a.first < b.first;
              });
    for (const auto& named : qAsConst(shown))
        lines << describeSceneItem(named.second, withSelection);

    lines << lineLists(bench, "upper", bench.upperBandLinesList) << lineLists(bench, "centre", bench.bandLinesList)
          << lineLists(bench, "lower", bench.downBandLinesList);
    lines << QString("counters=%1,%2,%3").arg(bench.normalBandNo).arg(bench.standardBandNo).arg(bench.backgroundBandNo);
    QStringList standard;
    for (int lane : bench.standLaneNumberList)
        standard << QString::number(lane);
    lines << "standLaneNumberList=" + standard.join(',');
    // A group pointer to a group out of the scene means no group to the frame.
    const bool groupShown = bench.laneGroup && bench.laneGroup->scene() == &bench.scene;
    lines << "laneGroup=" + (groupShown ? bench.nameOf(bench.laneGroup) : QString("null"))
          << QString("isLanesGrouped=%1").arg(bench.isLanesGrouped) << QString("angle=%1").arg(bench.angle);
    lines << "sceneRect=" + rect(bench.scene.sceneRect());
    if (bench.backdrop)
        lines << "backdrop=" + rect(bench.backdrop->rect());
    return lines;
}
