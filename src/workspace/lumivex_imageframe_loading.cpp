// Image loading: a picture file becomes the display under the scene and the
// working image of the analysis; a new picture starts a clean analysis.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "imageconversion.h"
#include "importdialog.h"
#include "loadedpicture.h"
#include "prompter.h"
#include "sceneitemtypes.h"

#include <QDebug>
#include <QGraphicsRectItem>
#include <QUndoStack>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Whether a group still holds an item of its own (its size handles do not count).
bool hasShapeChildren(const QGraphicsItem* group)
{
    const QList<QGraphicsItem*> children = group->childItems();
    return std::any_of(children.begin(), children.end(),
                       [](const QGraphicsItem* child) { return child->type() != ItemTypeSizeHandle; });
}

} // namespace

bool Lumivex_ImageFrame::loadImage(const QString& path, int imageType)
{
    if (path.isEmpty())
        return false;

    LoadedPicture picture = LoadedPicture::fromFile(path);
    if (picture.status != LoadedPicture::Ok) {
        refuseImport(path, picture);
        return false;
    }
    return showLoadedPicture(path, picture, imageType);
}

bool Lumivex_ImageFrame::showLoadedPicture(const QString& path, LoadedPicture& picture, int imageType)
{
    // Everything the new picture needs is made before the old one goes, so
    // that running out of memory here still leaves the old one in place.
    QPixmap pixmap;
    cv::Mat kept;
    try {
        QImage shown = matToQImage(picture.display);
        picture.display.release();
        if (!shown.isNull())
            pixmap = QPixmap::fromImage(std::move(shown));
        // A separate copy: in-place operations on workMat must not reach the picture kept for the reset.
        kept = picture.work.clone();
    } catch (const std::exception&) {
        pixmap = QPixmap();
    }
    if (pixmap.isNull() || kept.empty()) {
        refuseImport(path, LoadedPicture::refused(LoadedPicture::OutOfMemory));
        return false;
    }

    removeImageItems();
    loadedPicPath = path;
    srcPixmap = pixmap;
    pixmapItem = new GraphicsPixmapItem();
    pixmapItem->isImage = true;
    scene->addItem(pixmapItem);
    setImagePixmap(srcPixmap);

    workMat = picture.work;
    srcMat = kept;

    resetScene();
    emit sig_EnableFuncsAndHead(true);

    if (imageType == Gel
        && Prompter::instance().askYesNo(this, tr("Tips"), tr("Whether to execute the automatic detection program?"),
                                         QMessageBox::Warning)) {
        slot_LaneAuto();
        // Lane placement finds nothing on a picture without lanes; then there is nothing to detect.
        const QList<QGraphicsItem*> items = scene->items();
        const bool hasLanes = std::any_of(items.begin(), items.end(),
                                          [](const QGraphicsItem* item) { return item->type() == ItemTypeLane; });
        if (hasLanes)
            detectBands(false);
    }
    return true;
}

void Lumivex_ImageFrame::refuseImport(const QString& path, const LoadedPicture& picture)
{
    const QString refusal =
        picture.status == LoadedPicture::UnsupportedType ? tr("Unsupport image type.") : tr("Import image failed.");
    const QString reason = picture.reason();
    qWarning().noquote() << refusal << reason << path;
    Prompter::instance().warn(this, tr("Warning"), refusal + QLatin1Char('\n') + reason);
}

void Lumivex_ImageFrame::removeImageItems()
{
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() != ItemTypePixmap)
            continue;
        auto* pixmap = static_cast<GraphicsPixmapItem*>(item);
        if (!pixmap->isImage)
            continue;
        scene->removeItem(pixmap);
        delete pixmap;
    }
    pixmapItem = nullptr;
}

void Lumivex_ImageFrame::slot_Import()
{
    // Annotations, lanes and bands are removed only once a new picture has
    // been read: a cancelled dialog or a refused file leaves them as they were.
    if (!confirmClearAll())
        return;
    ImportDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.getImageName();
    if (path.isEmpty())
        return;
    LoadedPicture picture = LoadedPicture::fromFile(path);
    if (picture.status != LoadedPicture::Ok) {
        refuseImport(path, picture);
        return;
    }
    if (hasItemsBesidesPicture())
        removeAllItems();
    if (!showLoadedPicture(path, picture, dialog.getImageType()))
        return;
    qDebug() << "getImageName：" << path << " getImageType：" << dialog.getImageType();
    ui->label_imageName->setText(path);
    emit sig_UpdateTabFuncs(true);
}

void Lumivex_ImageFrame::resetScene()
{
    // The old lanes, band lines, lane groups and band marks leave the scene at
    // once, so nothing of the previous picture is seen by what runs next (the
    // detection of a new gel). Undo commands may still hold them until the
    // history is cleared below, so they are deleted only later.
    for (const auto& list : bandLinesStore) {
        for (const QList<GraphicsBandLineItem*>& lane : *list) {
            for (GraphicsBandLineItem* line : lane) {
                if (line->scene())
                    line->scene()->removeItem(line);
                line->deleteLater();
            }
        }
    }
    bandLinesStore.clear();
    upperBandLinesList = nullptr;
    bandLinesList = nullptr;
    downBandLinesList = nullptr;
    QList<GraphicsItemGroup*> groups;
    for (const auto& stored : laneItemStore) {
        GraphicsRectItem* lane = stored;
        if (!lane)
            continue;
        // Out of its group first, also of a group outside the scene, so the
        // group's deletion cannot take the lane along a second time.
        if (auto* group = dynamic_cast<GraphicsItemGroup*>(lane->parentItem())) {
            group->removeFromGroup(lane);
            if (!groups.contains(group))
                groups.append(group);
        }
        if (lane->scene())
            lane->scene()->removeItem(lane);
        lane->deleteLater();
    }
    laneItemStore.clear();
    // Lane groups emptied above, and any empty group an earlier picture left.
    for (QGraphicsItem* item : scene->items()) {
        auto* group = item->type() == ItemTypeGroup ? dynamic_cast<GraphicsItemGroup*>(item) : nullptr;
        if (group && !groups.contains(group) && !hasShapeChildren(group))
            groups.append(group);
    }
    for (GraphicsItemGroup* group : groups) {
        if (hasShapeChildren(group))
            continue;
        if (group->scene())
            group->scene()->removeItem(group);
        group->deleteLater();
    }
    laneGroup = nullptr;
    isLanesGrouped = false;
    for (QGraphicsTextItem* mark : {rMarkItem, eMarkItem}) {
        if (mark && mark->scene())
            mark->scene()->removeItem(mark);
    }

    operateType = OperateIdle;
    rotateAngle = 0;
    if (pixmapItem)
        pixmapItem->setRotation(0);
    bkRectItem->setRect(scene->sceneRect());

    standLaneNumberList.clear();
    mwLogList.clear();
    mwRfList.clear();
    mwSlopeList.clear();
    mwInterceptList.clear();
    mwR2List.clear();
    standardUnitType = 4;

    normalBandNo = 1;
    standardBandNo = 1;
    backgroundBandNo = 1;
    quantitySlope = 0;
    quantityIntercept = 0;
    quantityR2 = 0;

    undoStack->clear();
    scene->bandEditMode = false;
}

void Lumivex_ImageFrame::updateBackdropBrush()
{
    const bool bright = meanGrayOfImage(shownImage()) > 127;
    bkRectItem->setBrush(bright ? Qt::white : Qt::black);
}

const QImage& Lumivex_ImageFrame::shownImage()
{
    if (!pixmapItem) {
        shownImageCache = QImage();
        shownImageKey = 0;
        return shownImageCache;
    }
    const QPixmap pixmap = pixmapItem->pixmap();
    if (pixmap.cacheKey() != shownImageKey) {
        shownImageCache = pixmap.toImage();
        shownImageKey = pixmap.cacheKey();
    }
    return shownImageCache;
}
