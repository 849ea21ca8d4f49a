/*
 * Puts a picture straight into an image frame, makes edits through synthesized scene events and
 * turns the resulting state into text that tests can compare. Showing a picture comes first;
 * detection, drawing and key presses then work on that frame and its scene. The snapshot gives an
 * item its name once and stores it on the item, so that states taken before and after an edit or
 * its undo can be compared line by line.
 */
#include "framefixture.h"

#include "detectionfixtures.h"
#include "drawscene.h"
#include "drawtool.h"
#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "laneorder.h"
#include "lumivex_imageframe.h"
#include "mytablewidget.h"
#include "scenefixture.h"
#include "scenemouse.h"
#include "scenesnapshot.h"
#include "sceneitemtypes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>

#include <algorithm>

void showPicture(Lumivex_ImageFrame& frame, const cv::Mat& picture)
{
    // No start-up import: its dialog would open inside a test's own dialogs.
    frame.timer.stop();
    frame.isFirstTickDone = true;
    // Assigning a cv::Mat shares the pixels with the caller's picture instead of copying them. The
    // pixmap below takes only the picture's size and is filled black: the gel itself is in
    // workMat, not in the scene.
    frame.workMat = picture;
    frame.pixmapItem = new GraphicsPixmapItem();
    frame.pixmapItem->isImage = true;
    QPixmap pixmap(picture.cols, picture.rows);
    pixmap.fill(Qt::black);
    frame.pixmapItem->setPixmap(pixmap);
    frame.scene->addItem(frame.pixmapItem);
    frame.operateType = OperateIdle;
    // Items take focus and keys only in an active scene.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frame.scene, &activate);
    resetDrawTools();
}

void showDetectedGel(Lumivex_ImageFrame& frame)
{
    showPicture(frame, synth::renderGel(fiveLaneGel(CV_8U, 0)));
    frame.slot_LaneAuto();
    frame.detectBands(false);
    // Whatever detection left selected is dropped, so that a test's next key or drag does not act
    // on it.
    frame.scene->clearSelection();
}

QList<GraphicsRectItem*> framesLanes(const Lumivex_ImageFrame& frame)
{
    QList<GraphicsRectItem*> lanes;
    for (QGraphicsItem* item : frame.scene->items()) {
        if (item->type() == GraphicsRectItem::Type)
            lanes.append(static_cast<GraphicsRectItem*>(item));
    }
    // The scene lists its items by stacking, which says nothing of their place from left to right.
    // The stable sort keeps that order between lanes that compare equal.
    std::stable_sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    return lanes;
}

int countOfType(QGraphicsScene* scene, int type)
{
    // Items inside a group count too, because the scene lists children along with top-level items.
    const QList<QGraphicsItem*> items = scene->items();
    return int(std::count_if(items.begin(), items.end(), [type](QGraphicsItem* item) { return item->type() == type; }));
}

GraphicsQuantifyRectItem* drawQuantifyRect(Lumivex_ImageFrame& frame, const QPoint& from, const QPoint& to)
{
    // The tool choice is static, so it outlives this call and is put back to selection after the
    // drag. A drag that leaves nothing, several items or an item of another type selected gives
    // nullptr.
    DrawTool::drawShape = ShapeQuantifyRect;
    SceneMouse mouse(frame.scene);
    mouse.drag(from, to, 4);
    DrawTool::drawShape = ShapeSelection;
    const QList<QGraphicsItem*> selected = frame.scene->selectedItems();
    return selected.size() == 1 && selected.first()->type() == GraphicsQuantifyRectItem::Type
        ? static_cast<GraphicsQuantifyRectItem*>(selected.first())
        : nullptr;
}

void tapKey(QGraphicsScene* scene, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers at once, so the scene has handled both events when this function returns.
    QApplication::sendEvent(scene, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(scene, &release);
}

QStringList laneColumn(const Lumivex_ImageFrame& frame, int column)
{
    QStringList cells;
    for (MyTableWidget* table : frame.resultForms()->laneTables()) {
        // A cell without an item adds an empty text instead of being skipped, so later rows keep
        // their places: 100, no item and 50 join to 100, two spaces and 50.
        QStringList lane;
        for (int row = 0; row < table->rowCount(); ++row)
            lane << (table->item(row, column) ? table->item(row, column)->text() : QString());
        cells << lane.join(' ');
    }
    return cells;
}

QStringList bandLineState(const Lumivex_ImageFrame& frame)
{
    QStringList state;
    const BandLineList* lists[] = {frame.upperBandLinesList, frame.bandLinesList, frame.downBandLinesList};
    for (const BandLineList* list : lists) {
        // A null list adds one entry, while an existing list adds one for each lane, an empty text
        // if the lane has no lines.
        if (!list) {
            state << "null";
            continue;
        }
        for (const QList<GraphicsBandLineItem*>& lane : *list) {
            // A line with y 120 and limits 110 and 130, placed at 40,120, reads
            // 120[110..130]@40,120. Both bandY and the scene position are written, so a change to
            // one without the other shows.
            QStringList lines;
            for (const GraphicsBandLineItem* line : lane)
                lines << QString("%1[%2..%3]@%4,%5")
                             .arg(line->bandY)
                             .arg(line->upperLimit)
                             .arg(line->lowerLimit)
                             .arg(line->scenePos().x())
                             .arg(line->scenePos().y());
            state << lines.join(' ');
        }
    }
    return state;
}

QStringList frameSnapshot(Lumivex_ImageFrame& frame)
{
    static const QMap<int, QString> stems{{GraphicsRectItem::Type, "L"},         {GraphicsBandLineItem::Type, "B"},
                                          {ItemTypeGroup, "G"},                  {GraphicsQuantifyRectItem::Type, "Q"},
                                          {ItemTypeArrow, "A"},                  {ItemTypeText, "T"}};
    // The marks get fixed names before the loop, so the numbering passes them over. They are
    // described only while they are in the scene.
    frame.rMarkItem->setData(0, "markR");
    frame.eMarkItem->setData(0, "markE");
    // The counter is a dynamic property of the frame, unset and therefore 0 at the first snapshot;
    // later snapshots count on from it.
    int serial = frame.property("snapshotSerial").toInt();
    QList<QGraphicsItem*> items;
    for (QGraphicsItem* item : frame.scene->items()) {
        const bool mark = item == frame.rMarkItem || item == frame.eMarkItem;
        if (!mark && !stems.contains(item->type()))
            continue;
        // An item that has a name keeps it, so one taken out and put back is recognised, while a
        // newly made one gets a new number. One serial runs across all types: a lane and then a
        // band give L001 and B002.
        if (item->data(0).toString().isEmpty())
            item->setData(0, QString("%1%2").arg(stems.value(item->type())).arg(++serial, 3, 10, QChar('0')));
        items.append(item);
    }
    frame.setProperty("snapshotSerial", serial);
    std::sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        return a->data(0).toString() < b->data(0).toString();
    });

    QStringList lines;
    for (QGraphicsItem* item : items)
        lines << describeSceneItem(item, false);
    const char* labels[] = {"upper", "centre", "lower"};
    const BandLineList* lists[] = {frame.upperBandLinesList, frame.bandLinesList, frame.downBandLinesList};
    for (int k = 0; k < 3; ++k) {
        // Numbered by first sight: the frame frees unused lists, so their
        // place in its store changes. A freed list's address may come back
        // for a new one, but no state that named the old one is reachable then.
        static QHash<const BandLineList*, int> numbers;
        // value() falls back on the table's size, so the first list seen gets 0 and the next 1,
        // while a known list has its own number written again. The table is static, so frames in
        // one program share the numbering.
        const int number = lists[k] ? *numbers.insert(lists[k], numbers.value(lists[k], numbers.size())) : -1;
        QStringList lanes;
        // Lists that hold no band stand for no bands, as null lists do.
        bool anyBand = false;
        if (lists[k]) {
            for (const QList<GraphicsBandLineItem*>& lane : *lists[k])
                anyBand = anyBand || !lane.isEmpty();
        }
        if (!anyBand) {
            lines << QString("%1=none").arg(labels[k]);
            continue;
        }
        {
            // A centre list with two bands in its first lane and none in its second reads like
            // centre=#0 [B006,B007] [].
            for (const QList<GraphicsBandLineItem*>& lane : *lists[k]) {
                QStringList names;
                for (const GraphicsBandLineItem* line : lane)
                    names << line->data(0).toString();
                lanes << "[" + names.join(',') + "]";
            }
        }
        lines << QString("%1=#%2 %3").arg(labels[k]).arg(number).arg(lanes.join(' '));
    }
    lines << QString("counters=%1,%2,%3").arg(frame.normalBandNo).arg(frame.standardBandNo).arg(frame.backgroundBandNo);
    QStringList standard;
    for (int lane : frame.standLaneNumberList)
        standard << QString::number(lane);
    lines << "standLaneNumberList=" + standard.join(',');
    // A group the frame still points to but that has left the scene counts as no group, and the
    // flag then reads 0 whatever isLanesGrouped holds.
    const bool groupShown = frame.laneGroup && frame.laneGroup->scene() == frame.scene;
    lines << "laneGroup=" + (groupShown ? frame.laneGroup->data(0).toString() : QString("null"))
          << QString("isLanesGrouped=%1").arg(frame.isLanesGrouped && groupShown);
    lines << "volumes=" + laneColumn(frame, 3).join('|') << "rf=" + laneColumn(frame, 5).join('|');
    return lines;
}
