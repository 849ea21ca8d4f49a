/*
 * Builds small scenes of lanes, bands and other items, runs undo commands on them and mirrors what
 * the commands' signals report. Items come in through adopt, which records a name and a guard, so
 * that they can be found later and deleted if they end up outside the scene. push hooks a
 * command's signals to the slots before the stack runs it; each slot logs the call, and most then
 * update the bench's state. The band-line lists are owned by lineStore, while the three list
 * pointers only choose the current set.
 */
#include "commandbench.h"

#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QMetaObject>
#include <algorithm>

#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "shapegeometry.h"

namespace {

QString listText(const QList<int>& list)
{
    QStringList parts;
    for (int value : list)
        parts << QString::number(value);
    return parts.join(',');
}

// x of a lane's left edge at scene height y.
double laneLeftX(const GraphicsRectItem* lane, double y)
{
    // After sorting by height, every second point is taken as the left edge: a four-cornered lane
    // gives one segment, from point 0 to point 2. This lets a slanted lane have a different left
    // edge at each height.
    QPolygonF points = lane->mapToScene(lane->contourPoints);
    std::sort(points.begin(), points.end(), comparePointsByY);
    for (int k = 0; k + 2 < points.size(); k += 2) {
        const QPointF a = points.at(k);
        const QPointF b = points.at(k + 2);
        if (y >= a.y() && y <= b.y())
            return lineThroughPoints(a.x(), a.y(), b.x(), b.y()).xAt(y);
    }
    // A height outside the outline falls back to the x of the first sorted point.
    return points.isEmpty() ? 0.0 : points.first().x();
}

} // namespace

CommandBench::CommandBench()
{
    scene.setSceneRect(0, 0, 800, 600);
    // The marks are registered but not put in the scene here, so the destructor deletes them if
    // nothing has placed them since.
    rMarkItem = adopt(new QGraphicsTextItem("R"), "markR");
    eMarkItem = adopt(new QGraphicsTextItem("E"), "markE");
    QFont markFont = rMarkItem->font();
    markFont.setPixelSize(18);
    rMarkItem->setFont(markFont);
    eMarkItem->setFont(markFont);
}

CommandBench::~CommandBench()
{
    // Commands first: an undone add deletes its item.
    stack.clear();
    // Only items with neither scene nor parent are deleted here; the others go with the scene or
    // their parent. Deleting an item also clears the guards of its QObject children, so a later
    // entry for one of them is skipped.
    for (Entry& entry : entries) {
        if (entry.guard.isNull())
            continue;
        if (!entry.item->scene() && !entry.item->parentItem())
            delete entry.item;
    }
}

void CommandBench::registerItem(QGraphicsItem* item, const QString& name)
{
    item->setData(0, name);
    // The guard turns null when the item is deleted, whoever deletes it. An item that is not a
    // QObject has a null guard from the start, so itemNamed, registeredItems and the destructor
    // pass over it.
    entries.push_back(Entry{item, dynamic_cast<QObject*>(item), name});
}

QGraphicsItem* CommandBench::itemNamed(const QString& name) const
{
    // The first living item of that name wins, so a name can be used again once its earlier bearer
    // is deleted.
    for (const Entry& entry : entries) {
        if (entry.name == name && !entry.guard.isNull())
            return entry.item;
    }
    return nullptr;
}

QString CommandBench::nameOf(const QGraphicsItem* item) const
{
    if (!item)
        return "null";
    // The name is read from the item itself, which must therefore still be alive; "?" tells an
    // unnamed item from a null one.
    const QString name = item->data(0).toString();
    return name.isEmpty() ? QString("?") : name;
}

QList<QGraphicsItem*> CommandBench::registeredItems() const
{
    QList<QGraphicsItem*> items;
    for (const Entry& entry : entries) {
        if (!entry.guard.isNull())
            items.append(entry.item);
    }
    return items;
}

GraphicsRectItem* CommandBench::addLane(const QRect& rect)
{
    // The number counts all items registered so far. A new bench already holds the two marks, so
    // its first lane added this way is L2, whereas addLanes counts from L0.
    auto* lane = adopt(new GraphicsRectItem(rect, true), QString("L%1").arg(entries.size()));
    scene.addItem(lane);
    return lane;
}

QList<GraphicsRectItem*> CommandBench::addLanes(int count, int x, int width, int gap, int top, int height)
{
    QList<GraphicsRectItem*> lanes;
    for (int i = 0; i < count; ++i) {
        // With the default sizes the third lane starts at 20 + 2 * (30 + 20) = 120.
        const int left = x + i * (width + gap);
        auto* lane = new GraphicsRectItem(QRect(left, top, width, height), true);
        adopt(lane, QString("L%1").arg(i));
        scene.addItem(lane);
        lanes.append(lane);
    }
    return lanes;
}

GraphicsItemGroup* CommandBench::groupLanes(const QList<GraphicsRectItem*>& lanes, const QString& name)
{
    QList<QGraphicsItem*> items;
    for (GraphicsRectItem* lane : lanes)
        items.append(lane);
    GraphicsItemGroup* group = adopt(createGroupFromItems(items), name);
    scene.addItem(group);
    group->commitGeometry();
    return group;
}

BandLineLists* CommandBench::newLineList()
{
    // The vector may move its pointers as it grows, but the lists themselves stay put, so
    // addresses already handed out remain good. No list is taken out again, which keeps the
    // numbers from listNumber stable too.
    lineStore.push_back(std::make_unique<BandLineLists>());
    return lineStore.back().get();
}

int CommandBench::listNumber(const BandLineLists* list) const
{
    for (size_t i = 0; i < lineStore.size(); ++i) {
        if (lineStore[i].get() == list)
            return int(i);
    }
    // Null, or a list the bench does not own, gives -1.
    return -1;
}

BandLineLists* CommandBench::storedList(int number) const
{
    return number >= 0 && number < int(lineStore.size()) ? lineStore[number].get() : nullptr;
}

void CommandBench::detectBands(const QList<QList<int>>& centres, int up, int down)
{
    // The bench's own three pointers stay as they are; the new set is reached through storedList,
    // under three consecutive numbers.
    BandLineLists* upper = newLineList();
    BandLineLists* centre = newLineList();
    BandLineLists* lower = newLineList();
    for (int lane = 0; lane < centres.size(); ++lane) {
        upper->append(QList<GraphicsBandLineItem*>());
        centre->append(QList<GraphicsBandLineItem*>());
        lower->append(QList<GraphicsBandLineItem*>());
        for (int y : centres.at(lane)) {
            // The upper list's number keeps the names of separate runs apart. If addBand has
            // already made lists 0 to 2, the first band of lane 0 is D3.0.0. and its lines end in
            // u, c and d.
            const QString name = QString("D%1.%2.%3.").arg(listNumber(upper)).arg(lane).arg(centre->last().size());
            const QList<GraphicsBandLineItem*> lines = makeBandLines(lane, y, up, down, name);
            upper->last().append(lines.at(0));
            centre->last().append(lines.at(1));
            lower->last().append(lines.at(2));
        }
    }
}

QList<GraphicsRectItem*> CommandBench::lanesInOrder() const
{
    // Looked up in the scene on each call, so a lane index may mean another lane once lanes are
    // added, moved or removed.
    return lanesLeftToRight(&scene);
}

int CommandBench::laneTop(int laneIndex) const
{
    const QList<GraphicsRectItem*> lanes = lanesInOrder();
    // An index past the last lane gives 0; a negative one must not be passed.
    return laneIndex < lanes.size() ? int(lanes.at(laneIndex)->sceneBoundingRect().top()) : 0;
}

int CommandBench::laneBottom(int laneIndex) const
{
    const QList<GraphicsRectItem*> lanes = lanesInOrder();
    return laneIndex < lanes.size() ? int(lanes.at(laneIndex)->sceneBoundingRect().bottom()) : 0;
}

QList<GraphicsBandLineItem*> CommandBench::makeBandLines(int laneIndex, double centreY, double up, double down,
                                                         const QString& name)
{
    // A missing lane gives null here, and the lines are then drawn 30 wide from x 0.
    const GraphicsRectItem* lane = lanesInOrder().value(laneIndex);
    const double extent = lane ? lane->laneExtent() : 30;
    QList<GraphicsBandLineItem*> lines;
    // Callers pick the lines by place: 0 upper, 1 centre, 2 lower. A centre of 100 with up 8 and
    // down 10 gives 92, 100 and 110.
    const double ys[] = {centreY - up, centreY, centreY + down};
    const char* kinds[] = {"u", "c", "d"};
    for (int i = 0; i < 3; ++i) {
        auto* line = adopt(new GraphicsBandLineItem(), name + kinds[i]);
        line->linePen = QPen(i == 1 ? QColor(255, 0, 255) : Qt::darkGray, 1, i == 1 ? Qt::SolidLine : Qt::DashLine);
        const double x = lane ? laneLeftX(lane, ys[i]) : 0;
        line->addPoint(QPointF(x, ys[i]));
        // The line ends on the lane's last pixel column: from 20 with an extent of 30 it runs to
        // 49.
        line->addPoint(QPointF(x + extent - 1, ys[i]));
        lines.append(line);
    }
    return lines;
}

void CommandBench::addBand(int laneIndex, double centreY, double up, double down)
{
    // The set is made once and then extended, or whichever set a command has since made current.
    // Bands of a lane must be added from top to bottom, because linkedLimits takes list neighbours
    // for neighbours in the picture, and linkAllLimits has to run after the last one.
    if (!upperBandLinesList) {
        upperBandLinesList = newLineList();
        bandLinesList = newLineList();
        downBandLinesList = newLineList();
    }
    const int lanes = lanesInOrder().size();
    for (BandLineLists* lists : {upperBandLinesList, bandLinesList, downBandLinesList}) {
        // All three lists are padded to the same length, so that the indexing below holds and
        // lanes without bands have an empty inner list.
        while (lists->size() < qMax(lanes, laneIndex + 1))
            lists->append(QList<GraphicsBandLineItem*>());
    }
    // Counted before the new lines are appended, so the first band of lane 1 is B1.0.
    const QString name = QString("B%1.%2.").arg(laneIndex).arg((*bandLinesList)[laneIndex].size());
    const QList<GraphicsBandLineItem*> lines = makeBandLines(laneIndex, centreY, up, down, name);
    (*upperBandLinesList)[laneIndex].append(lines.at(0));
    (*bandLinesList)[laneIndex].append(lines.at(1));
    (*downBandLinesList)[laneIndex].append(lines.at(2));
    for (GraphicsBandLineItem* line : lines)
        scene.addItem(line);
}

QList<LineLimits> CommandBench::linkedLimits() const
{
    QList<LineLimits> limits;
    // The three lists must have the same shape. For bands with bandY 92, 100, 110 and 142, 150,
    // 160, the first upper line may move from the lane's top to 100, its centre from 92 to 110 and
    // its lower line from 100 to 142; the last lower line ends at the lane's bottom.
    for (int i = 0; upperBandLinesList && i < upperBandLinesList->size(); ++i) {
        const auto& upper = upperBandLinesList->at(i);
        const auto& centre = bandLinesList->at(i);
        const auto& lower = downBandLinesList->at(i);
        for (int k = 0; k < centre.size(); ++k) {
            limits.append({upper[k], k > 0 ? lower[k - 1]->bandY : laneTop(i), centre[k]->bandY});
            limits.append({centre[k], upper[k]->bandY, lower[k]->bandY});
            limits.append({lower[k], centre[k]->bandY, k + 1 < centre.size() ? upper[k + 1]->bandY : laneBottom(i)});
        }
    }
    return limits;
}

void CommandBench::linkAllLimits()
{
    // The limits come from bandY and the lane edges, not from older limits, so this can be
    // repeated after lines have changed.
    for (const LineLimits& linked : linkedLimits()) {
        linked.line->upperLimit = linked.upperLimit;
        linked.line->lowerLimit = linked.lowerLimit;
    }
}

QStringList CommandBench::unlinkedLimits() const
{
    QStringList unlinked;
    for (const LineLimits& linked : linkedLimits()) {
        const GraphicsBandLineItem* line = linked.line;
        // Compared exactly; a mismatch reads like "B0.0.c 92..110, not 90..110", with the present
        // limits first.
        if (line->upperLimit != linked.upperLimit || line->lowerLimit != linked.lowerLimit)
            unlinked << QString("%1 %2..%3, not %4..%5")
                            .arg(nameOf(line))
                            .arg(line->upperLimit)
                            .arg(line->lowerLimit)
                            .arg(linked.upperLimit)
                            .arg(linked.lowerLimit);
    }
    return unlinked;
}

GraphicsQuantifyRectItem* CommandBench::addQuantifyRect(const QRect& rect, int bandType, int bandNumber,
                                                        const QString& name)
{
    auto* item = adopt(new GraphicsQuantifyRectItem(rect, false), name);
    // The number is taken as given; the bench's band counters do not advance.
    item->bandType = bandType;
    item->bandNumber = bandNumber;
    scene.addItem(item);
    item->commitGeometry();
    return item;
}

GraphicsTextItem* CommandBench::addText(const QString& text, const QPointF& pos, const QString& name)
{
    auto* item = adopt(new GraphicsTextItem(), name);
    item->setPlainText(text);
    item->setPos(pos);
    scene.addItem(item);
    return item;
}

GraphicsArrowLineItem* CommandBench::addArrow(const QPointF& from, const QPointF& to, const QString& name)
{
    auto* arrow = adopt(new GraphicsArrowLineItem(), name);
    scene.addItem(arrow);
    arrow->addPoint(from);
    arrow->addPoint(to);
    arrow->commitGeometry();
    return arrow;
}

GraphicsPixmapItem* CommandBench::addPicture(int width, int height)
{
    // Not registered, so the backdrop has no name and belongs to the scene alone.
    backdrop = new QGraphicsRectItem(0, 0, width, height);
    scene.addItem(backdrop);
    picture = adopt(new GraphicsPixmapItem(), "picture");
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::gray);
    picture->setPixmap(pixmap);
    picture->isImage = true;
    // Turning or scaling then happens about the middle; the division is whole, so a width of 801
    // gives 400.
    picture->setTransformOriginPoint(width / 2, height / 2);
    scene.addItem(picture);
    scene.setSceneRect(0, 0, width, height);
    return picture;
}

void CommandBench::connectCommand(QObject* command)
{
    if (!command)
        return;
    const QMetaObject* meta = command->metaObject();
    const auto hook = [&](const char* signal, const char* slot) {
        // SIGNAL()/SLOT() strings start with a code digit.
        if (meta->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) >= 0)
            connect(command, signal, this, slot, Qt::UniqueConnection);
    };
    hook(SIGNAL(sig_UpdateStandLaneNumberList(QList<int>)), SLOT(onUpdateStandLaneNumberList(QList<int>)));
    hook(SIGNAL(sig_UpdateGroup(GraphicsItemGroup*)), SLOT(onUpdateGroup(GraphicsItemGroup*)));
    hook(SIGNAL(sig_UpdateLineList(QList<QList<GraphicsBandLineItem*> >*, QList<QList<GraphicsBandLineItem*> >*,
                                   QList<QList<GraphicsBandLineItem*> >*)),
         SLOT(onUpdateLineList(QList<QList<GraphicsBandLineItem*> >*, QList<QList<GraphicsBandLineItem*> >*,
                               QList<QList<GraphicsBandLineItem*> >*)));
    hook(SIGNAL(sig_UpdateBandsLimit(QGraphicsItem*, QPointF)), SLOT(onUpdateBandsLimit(QGraphicsItem*, QPointF)));
    // The two overloads go to separate slots, so the log shows which one was emitted.
    hook(SIGNAL(sig_UpdateAngle(int)), SLOT(onUpdateAngle(int)));
    hook(SIGNAL(sig_UpdateAngle(int, bool)), SLOT(onUpdateAngleRedo(int, bool)));
    hook(SIGNAL(sig_UpdateBkBrush()), SLOT(onUpdateBkBrush()));
}

void CommandBench::push(QUndoCommand* command)
{
    // Connected first because the stack calls redo within push, and signals from that first run
    // would otherwise be lost. A command that is not a QObject casts to null and is pushed
    // unconnected.
    connectCommand(dynamic_cast<QObject*>(command));
    stack.push(command);
}

QStringList CommandBench::takeSignals()
{
    QStringList taken = signalLog;
    signalLog.clear();
    return taken;
}

void CommandBench::onUpdateStandLaneNumberList(QList<int> list)
{
    signalLog << QString("sig_UpdateStandLaneNumberList(%1)").arg(listText(list));
    standLaneNumberList = list;
}

void CommandBench::onUpdateGroup(GraphicsItemGroup* group)
{
    signalLog << QString("sig_UpdateGroup(%1)").arg(nameOf(group));
    laneGroup = group;
}

void CommandBench::onUpdateLineList(QList<QList<GraphicsBandLineItem*> >* upper,
                                    QList<QList<GraphicsBandLineItem*> >* centre,
                                    QList<QList<GraphicsBandLineItem*> >* lower)
{
    // Lists are logged by number, since their addresses differ from run to run.
    signalLog << QString("sig_UpdateLineList(%1,%2,%3)")
                     .arg(listNumber(upper))
                     .arg(listNumber(centre))
                     .arg(listNumber(lower));
    // Only the pointers change; the former set stays in lineStore, so an undo can make it current
    // again.
    upperBandLinesList = upper;
    bandLinesList = centre;
    downBandLinesList = lower;
}

void CommandBench::onUpdateBandsLimit(QGraphicsItem* item, QPointF delta)
{
    signalLog << QString("sig_UpdateBandsLimit(%1,%2,%3)").arg(nameOf(item)).arg(delta.x()).arg(delta.y());
    shiftBandLimits(item, delta);
}

void CommandBench::onUpdateAngle(int angle)
{
    signalLog << QString("sig_UpdateAngle(%1)").arg(angle);
    this->angle = angle;
}

void CommandBench::onUpdateAngleRedo(int angle, bool isRedo)
{
    // isRedo appears in the log as 1 or 0 and has no effect on the stored angle.
    signalLog << QString("sig_UpdateAngle(%1,%2)").arg(angle).arg(isRedo);
    this->angle = angle;
}

void CommandBench::onUpdateBkBrush()
{
    signalLog << "sig_UpdateBkBrush()";
}

void CommandBench::shiftBandLimits(QGraphicsItem* item, const QPointF& delta)
{
    if (!item || item->type() != ItemTypeBandLine)
        return;
    auto* line = static_cast<GraphicsBandLineItem*>(item);
    const double dy = delta.y();
    // bandY moves even for a line that is in no list; the line's own limits stay unchanged.
    line->bandY += dy;
    if (!upperBandLinesList || !bandLinesList || !downBandLinesList)
        return;
    for (int i = 0; i < upperBandLinesList->size(); ++i) {
        const auto& upper = upperBandLinesList->at(i);
        // value() gives an empty list for a lane missing here, and the size checks below then skip
        // it.
        const auto& centre = bandLinesList->value(i);
        const auto& lower = downBandLinesList->value(i);
        int k = upper.indexOf(line);
        if (k >= 0) {
            if (k > 0 && k - 1 < lower.size())
                lower[k - 1]->lowerLimit += dy;
            if (k < centre.size())
                centre[k]->upperLimit += dy;
            continue;
        }
        k = centre.indexOf(line);
        if (k >= 0) {
            if (k < upper.size())
                upper[k]->lowerLimit += dy;
            if (k < lower.size())
                lower[k]->upperLimit += dy;
            // The marks sit with a centre line, so they follow it sideways as well as up and down.
            if (line->hasEMark)
                eMarkItem->moveBy(delta.x(), dy);
            if (line->hasRMark)
                rMarkItem->moveBy(delta.x(), dy);
            continue;
        }
        k = lower.indexOf(line);
        if (k >= 0) {
            // A lower line bounds the next band's upper line and its own centre; the last one has
            // no band below to tell.
            if (k + 1 < upper.size())
                upper[k + 1]->upperLimit += dy;
            if (k < centre.size())
                centre[k]->lowerLimit += dy;
        }
    }
}
