#include "framefixture.h"

#include "detectionfixtures.h"
#include "drawscene.h"
#include "drawtool.h"
#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "laneorder.h"
#include "lumivex_imageframe.h"
#include "mytablewidget.h"
#include "scenefixture.h"
#include "scenemouse.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

void showPicture(Lumivex_ImageFrame& frame, const cv::Mat& picture)
{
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
    frame.scene->clearSelection();
}

QList<GraphicsRectItem*> framesLanes(const Lumivex_ImageFrame& frame)
{
    QList<GraphicsRectItem*> lanes;
    for (QGraphicsItem* item : frame.scene->items()) {
        if (item->type() == GraphicsRectItem::Type)
            lanes.append(static_cast<GraphicsRectItem*>(item));
    }
    std::stable_sort(lanes.begin(), lanes.end(), compareLanesByLeft);
    return lanes;
}

int countOfType(QGraphicsScene* scene, int type)
{
    const QList<QGraphicsItem*> items = scene->items();
    return int(std::count_if(items.begin(), items.end(), [type](QGraphicsItem* item) { return item->type() == type; }));
}

GraphicsQuantifyRectItem* drawQuantifyRect(Lumivex_ImageFrame& frame, const QPoint& from, const QPoint& to)
{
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
    QApplication::sendEvent(scene, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(scene, &release);
}

QStringList laneColumn(const Lumivex_ImageFrame& frame, int column)
{
    QStringList cells;
    for (MyTableWidget* table : frame.resultForms()->laneTables()) {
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
        if (!list) {
            state << "null";
            continue;
        }
        for (const QList<GraphicsBandLineItem*>& lane : *list) {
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
