/*
 * Turns the scene and the bench's lists into lines of text that can be compared one by one.
 * sceneSnapshot() picks the items now in the scene, sorts them by name and lets
 * describeSceneItem() write a line for each, then adds the band line lists, counters, standard
 * lanes, lane group and rectangles. Numbers go through appendNum(), which absorbs float noise so
 * that equal geometry gives equal text. Nothing here changes the scene or the bench.
 */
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
// Written digit by digit: the session tests describe every item at every step.
void appendNum(QString& out, double value)
{
    // 1.1249999999999 snaps to 1.125, becomes 112.5 hundredths and rounds to 113, written 1.13.
    // Without the snap it would round to 112 and read 1.12.
    const double snapped = std::round(value * 1e6) / 1e6;
    const double hundredths = std::round(snapped * 100.0);
    // Written as a negated test so that NaN, which fails every comparison, comes here too, along
    // with infinities and values too large for the integer path below.
    if (!(std::abs(hundredths) < 1e15)) {
        const double rounded = hundredths / 100.0;
        out += QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
        return;
    }
    // The sign is written apart from the digits: -3.07 gives -307, then a minus, whole part 3 and
    // cents 7. A tiny negative such as -0.001 rounds to -0, which is not below 0 and so gets no
    // minus.
    long long whole = std::llabs(static_cast<long long>(hundredths));
    if (hundredths < 0)
        out += QLatin1Char('-');
    // Below 1e15 hundredths the whole part has at most 13 digits, well within the buffer.
    char digits[24];
    int n = 0;
    const int cents = int(whole % 100);
    whole /= 100;
    // The body runs at least once, so a whole part of zero still writes its 0. Digits come out
    // lowest first and are read back in reverse.
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (n > 0)
        out += QLatin1Char(digits[--n]);
    out += QLatin1Char('.');
    out += QLatin1Char(char('0' + cents / 10));
    out += QLatin1Char(char('0' + cents % 10));
}

QString num(double value)
{
    QString out;
    appendNum(out, value);
    return out;
}

void appendPoint(QString& out, const QPointF& p)
{
    out += QLatin1Char('(');
    appendNum(out, p.x());
    out += QLatin1Char(',');
    appendNum(out, p.y());
    out += QLatin1Char(')');
}

QString point(const QPointF& p)
{
    QString out;
    appendPoint(out, p);
    return out;
}

QString polygon(const QPolygonF& points)
{
    QString out;
    out.reserve(points.size() * 16);
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        appendPoint(out, points.at(i));
    }
    return out;
}

QString rect(const QRectF& r)
{
    return QString("[%1 %2 %3 %4]").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

// The name a snapshot gives an item: the text kept in its data(0).
QString itemName(const QGraphicsItem* item)
{
    // No item gives null and an item without a name gives ?, so the two cases stay apart in the
    // text.
    if (!item)
        return "null";
    const QString name = item->data(0).toString();
    return name.isEmpty() ? QString("?") : name;
}

} // namespace

// Works in two stages: lanes, band lines and quantify rectangles finish in the first switch and
// return, while other kinds go on to the second, which gathers fields in a list. The static casts
// rely on each type() value belonging to one class, so a new item class needs a type of its own.
// The item must not be null.
QString describeSceneItem(QGraphicsItem* item, bool withSelection)
{
    // The common fields and the frequent kinds are appended to one string:
    // the session tests describe every item at every step.
    QString head;
    head.reserve(256);
    head += itemName(item);
    head += QLatin1String(" type=") + QString::number(item->type() - QGraphicsItem::UserType);
    head += QLatin1String(" parent=") + (item->parentItem() ? itemName(item->parentItem()) : QString("-"));
    // Without selection the field is a constant -1, so selecting an item makes no difference to
    // its line.
    head += QLatin1String(" selected=") + QString::number(withSelection ? int(item->isSelected()) : -1);
    head += QLatin1String(" rot=");
    appendNum(head, item->rotation());

    switch (item->type()) {
    case ItemTypeLane: {
        auto* lane = static_cast<GraphicsRectItem*>(item);
        // Points are mapped to the scene, so a moved or rotated item shows up even when its own
        // points are unchanged.
        head += QLatin1String(" contour=") + polygon(lane->mapToScene(lane->contourPoints));
        head += QLatin1String(" scaleX=");
        appendNum(head, lane->scaleX);
        head += QLatin1String(" width=");
        appendNum(head, lane->width);
        head += QLatin1String(" handles=") + QString::number(lane->handles.size());
        return head;
    }
    case ItemTypeBandLine: {
        auto* line = static_cast<GraphicsBandLineItem*>(item);
        head += QLatin1String(" line=") + polygon(line->mapToScene(line->points));
        head += QLatin1String(" bandY=");
        appendNum(head, line->bandY);
        head += QLatin1String(" limits=");
        appendNum(head, line->upperLimit);
        head += QLatin1String("..");
        appendNum(head, line->lowerLimit);
        head += QLatin1String(" R=") + QString::number(line->hasRMark) + QLatin1String(" E=")
            + QString::number(line->hasEMark);
        return head;
    }
    case ItemTypeQuantify: {
        auto* quantify = static_cast<GraphicsQuantifyRectItem*>(item);
        head += QLatin1String(" rect=") + polygon(quantify->mapToScene(quantify->rect()));
        head += QLatin1String(" no=") + QString::number(quantify->bandNumber) + QLatin1String(" bandType=")
            + QString::number(quantify->bandType);
        head += QLatin1String(" quantity=");
        appendNum(head, quantify->quantity);
        head += QLatin1String(" mark=") + quantify->customMark;
        head += QLatin1String(" ref=") + QString::number(quantify->isReference);
        return head;
    }
    default:
        break;
    }

    // What was gathered so far becomes the first field, and the rest are joined to it with spaces.
    QStringList fields{head};
    switch (item->type()) {
    case ItemTypeGroup: {
        auto* group = static_cast<GraphicsItemGroup*>(item);
        QStringList children;
        for (QGraphicsItem* child : group->childItems()) {
            // Size handles are left out, so their coming and going does not alter the list of
            // children.
            if (child->type() != ItemTypeSizeHandle)
                children << itemName(child);
        }
        // Sorted, so that the order of the group's children does not count as a difference.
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
        // The cache key stands for the pixels: copies of one pixmap share it, and a changed pixmap
        // gets another. Two pixmaps built separately from the same picture therefore differ here.
        fields << QString("pixmap=%1x%2#%3")
                      .arg(pixmap->pixmap().width())
                      .arg(pixmap->pixmap().height())
                      .arg(pixmap->pixmap().cacheKey())
               << "origin=" + point(pixmap->transformOriginPoint()) << "bounds=" + rect(pixmap->sceneBoundingRect());
        break;
    }
    default:
        // Text items have no case of their own and are found by the cast; whatever is left is
        // described by its bounds alone.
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

// Writes one bracket per lane with its lines in list order, so a reordering shows. Two lanes, the
// first holding a and b and the second empty, give [a,b] []. A missing list reads as null, unlike
// an empty one, which still has its number.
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
    // The lanes are filled in last, so a percent sign in an item's name is not taken for a place
    // marker.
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
    // The name is the only key, so the order of lines is settled only while names are unique.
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
    // Kept in list order, not sorted, so a changed order counts as a difference.
    for (int lane : bench.standLaneNumberList)
        standard << QString::number(lane);
    lines << "standLaneNumberList=" + standard.join(',');
    // A group pointer to a group out of the scene means no group to the frame.
    const bool groupShown = bench.laneGroup && bench.laneGroup->scene() == &bench.scene;
    lines << "laneGroup=" + (groupShown ? bench.nameOf(bench.laneGroup) : QString("null"))
          << QString("isLanesGrouped=%1").arg(bench.isLanesGrouped) << QString("angle=%1").arg(bench.angle);
    lines << "sceneRect=" + rect(bench.scene.sceneRect());
    // Without a backdrop the line is absent, so gaining or losing one changes the number of lines.
    if (bench.backdrop)
        lines << "backdrop=" + rect(bench.backdrop->rect());
    return lines;
}
