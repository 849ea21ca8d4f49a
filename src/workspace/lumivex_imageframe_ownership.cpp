// Who frees the lanes, band lines, lane groups and band-line lists: the
// scene while they are in it, the undo commands that hold them while they
// are out of it (HeldItems), and the frame what is left on a reset.

#include "lumivex_imageframe.h"

#include "drawscene.h"
#include "graphicsitemgroup.h"
#include "helditems.h"
#include "sceneitemtypes.h"

#include <QGraphicsTextItem>

#include <algorithm>

QList<QPointer<QObject>> Lumivex_ImageFrame::takeAnalysisItemsOut()
{
    QList<QPointer<QObject>> taken;
    for (QGraphicsItem* item : scene->items()) {
        const int type = item->type();
        // Children go with their group.
        if ((type != ItemTypeLane && type != ItemTypeBandLine && type != ItemTypeGroup) || item->parentItem())
            continue;
        if (auto* object = dynamic_cast<QObject*>(item)) {
            scene->removeItem(item);
            taken.append(object);
        }
    }
    for (QGraphicsTextItem* mark : {rMarkItem, eMarkItem}) {
        if (mark && mark->scene())
            mark->scene()->removeItem(mark);
    }
    return taken;
}

void Lumivex_ImageFrame::deleteLeftOverItems(const QList<QPointer<QObject>>& items)
{
    // Deleting a group deletes its lanes: the group's own guard tells.
    for (const QPointer<QObject>& object : items) {
        auto* item = dynamic_cast<QGraphicsItem*>(object.data());
        if (item && !item->scene() && !item->parentItem())
            delete item;
    }
    bandLinesStore.clear();
}

void Lumivex_ImageFrame::dropUnusedBandLineLists()
{
    const auto unused = [this](const std::unique_ptr<BandLineList>& list) {
        const BandLineList* pointer = list.get();
        return pointer != upperBandLinesList && pointer != bandLinesList && pointer != downBandLinesList
            && !HeldItems::isHeld(pointer);
    };
    bandLinesStore.erase(std::remove_if(bandLinesStore.begin(), bandLinesStore.end(), unused), bandLinesStore.end());
}
