// Image loading: a picture file becomes the display under the scene and the
// working image of the analysis; a new picture starts a clean analysis.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "busycursor.h"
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

bool Lumivex_ImageFrame::loadImage(const QString& path, int imageType)
{
    if (path.isEmpty())
        return false;

    LoadedPicture picture = readPicture(path);
    if (picture.status != LoadedPicture::Ok) {
        refuseImport(path, picture);
        return false;
    }
    return showLoadedPicture(path, picture, imageType);
}

LoadedPicture Lumivex_ImageFrame::readPicture(const QString& path)
{
    // Reading a large picture takes seconds: the busy cursor shows from the
    // first byte read.
    const BusyCursor busy;
    return LoadedPicture::fromFile(path);
}

bool Lumivex_ImageFrame::showLoadedPicture(const QString& path, LoadedPicture& picture, int imageType)
{
    // Everything the new picture needs is made before the old one goes, so
    // that running out of memory here still leaves the old one in place.
    QPixmap pixmap;
    cv::Mat kept;
    {
        const BusyCursor busy;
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
    }
    if (pixmap.isNull() || kept.empty()) {
        refuseImport(path, LoadedPicture::refused(LoadedPicture::OutOfMemory));
        return false;
    }

    {
        const BusyCursor busy;
        removeImageItems();
        loadedPicPath = path;
        srcPixmap = pixmap;
        pixmapItem = new GraphicsPixmapItem();
        pixmapItem->isImage = true;
        scene->addItem(pixmapItem);
        setImagePixmap(srcPixmap);

        workMat = picture.work;
        workMatInverted = picture.inverted;
        srcMat = kept;

        resetScene();
        emit sig_EnableFuncsAndHead(true);
        // Enabling the toolbar enables Undo and Redo too; the history is
        // empty. The timer would say so, but not while a command-line start's
        // detection question holds up its first tick.
        emit sig_UpdateUndoRedo(undoStack->canUndo(), undoStack->canRedo());
        ui->label_imageName->setText(path);
    }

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
    LoadedPicture picture = readPicture(path);
    if (picture.status != LoadedPicture::Ok) {
        refuseImport(path, picture);
        return;
    }
    if (hasItemsBesidesPicture())
        removeAllItems();
    if (!showLoadedPicture(path, picture, dialog.getImageType()))
        return;
    qDebug() << "getImageName：" << path << " getImageType：" << dialog.getImageType();
    emit sig_UpdateTabFuncs(true);
}

void Lumivex_ImageFrame::resetScene()
{
    // Nothing of the previous picture is seen by what runs next (the
    // detection of a new gel); clearing the history below deletes it.
    const QList<QPointer<QObject>> leaving = takeAnalysisItemsOut();
    upperBandLinesList = nullptr;
    bandLinesList = nullptr;
    downBandLinesList = nullptr;
    laneGroup = nullptr;
    isLanesGrouped = false;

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
    deleteLeftOverItems(leaving);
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
