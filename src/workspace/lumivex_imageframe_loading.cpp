// Image loading: a picture file becomes the display under the scene and the
// working image of the analysis; a new picture starts a clean analysis.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "drawscene.h"
#include "graphicsbandlineitem.h"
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

bool Lumivex_ImageFrame::loadImage(const QString& path, int imageType)
{
    if (path.isEmpty())
        return false;

    LoadedPicture picture = LoadedPicture::fromFile(path);
    if (picture.status == LoadedPicture::ReadFailed) {
        Prompter::instance().warn(this, tr("Warning"), tr("Import image failed."));
        return false;
    }
    if (picture.status == LoadedPicture::UnsupportedType) {
        Prompter::instance().warn(this, tr("Warning"), tr("Unsupport image type."));
        return false;
    }

    removeImageItems();
    srcPixmap = QPixmap::fromImage(matToQImage(picture.display));
    picture.display.release();
    pixmapItem = new GraphicsPixmapItem();
    pixmapItem->isImage = true;
    scene->addItem(pixmapItem);
    setImagePixmap(srcPixmap);

    workMat = picture.work;
    // A separate copy: in-place operations on workMat must not reach the picture kept for the reset.
    srcMat = workMat.clone();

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
    ImportDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.getImageName();
    if (!loadImage(path, dialog.getImageType()))
        return;
    qDebug() << "getImageName：" << path << " getImageType：" << dialog.getImageType();
    ui->label_imageName->setText(path);
    emit sig_UpdateTabFuncs(true);
}

void Lumivex_ImageFrame::resetScene()
{
    // Band lines and lanes may still be held by undo commands: delete them
    // only once control is back in the event loop.
    for (const auto& list : bandLinesStore)
        for (const QList<GraphicsBandLineItem*>& lane : *list)
            for (GraphicsBandLineItem* line : lane)
                line->deleteLater();
    bandLinesStore.clear();
    upperBandLinesList = nullptr;
    bandLinesList = nullptr;
    downBandLinesList = nullptr;
    for (const QPointer<GraphicsRectItem>& lane : laneItemStore) {
        if (lane)
            lane->deleteLater();
    }
    laneItemStore.clear();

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
    const cv::Mat gray = grayOfImage(shownImage());
    const bool bright = !gray.empty() && cv::mean(gray)[0] > 127;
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
