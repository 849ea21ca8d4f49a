// Geometry operations: rotate, flip, crop and reset, and baking a rotation
// into the picture. They change the display and the working image together,
// and every undo and redo switches both.

#include "lumivex_imageframe.h"

#include "drawscene.h"
#include "drawview.h"
#include "graphicspixmapitem.h"
#include "imageops.h"
#include "picturecommands.h"
#include "prompter.h"

#include <QDebug>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QUndoStack>

template <typename Command>
void Lumivex_ImageFrame::pushWithWorkingImages(Command* command, const cv::Mat& after, const cv::Mat& before)
{
    // The working image is never written in place, so "before" may share its
    // pixels. Both matrices live in the connection, that is as long as the command.
    connect(command, &Command::sig_UpdateAngle, this, [this, after, before](int angle, bool isRedo) {
        workMat = isRedo ? after : before;
        emit sig_UpdateAngle(angle);
    });
    undoStack->push(command);
}

bool Lumivex_ImageFrame::hasItemsBesidesPicture() const
{
    // The picture and its backdrop.
    return scene->items().size() > 2;
}

bool Lumivex_ImageFrame::confirmClearAll()
{
    return !hasItemsBesidesPicture()
        || Prompter::instance().askYesNo(
            this, tr("Warning"), tr("This will delete all annotations, lanes, and bands.\nDo you want to continue?"),
            QMessageBox::Warning);
}

bool Lumivex_ImageFrame::clearAllForTransform()
{
    if (!confirmClearAll())
        return false;
    if (hasItemsBesidesPicture())
        removeAllItems();
    return true;
}

void Lumivex_ImageFrame::slot_RotateByAngle(int angle, bool isAdd)
{
    if (!pixmapItem)
        return;
    const int oldAngle = int(pixmapItem->rotation());
    const int newAngle = isAdd ? oldAngle + angle : angle;
    // The angle box echoes every rotation back; an unchanged angle must not
    // ask to clear the scene.
    if (newAngle == oldAngle)
        return;
    if (!clearAllForTransform())
        return;
    rotateAngle = newAngle;
    pixmapItem->setRotation(newAngle);
    auto* command = new RotateShapeCommand(pixmapItem, bkRectItem, oldAngle);
    connect(command, &RotateShapeCommand::sig_UpdateAngle, this, &Lumivex_ImageFrame::sig_UpdateAngle);
    undoStack->push(command);
}

void Lumivex_ImageFrame::slot_FlipByDirection(int direction)
{
    // 0 mirrors top to bottom, 1 left to right; nothing else is sent.
    if (!pixmapItem || (direction != 0 && direction != 1))
        return;
    if (!clearAllForTransform())
        return;
    oldPixmap = pixmapItem->pixmap();
    const int oldAngle = int(pixmapItem->rotation());
    const QImage mirrored = shownImage().mirrored(direction == 1, direction == 0);
    cv::Mat flipped;
    cv::flip(workMat, flipped, direction);
    // Mirroring the unturned picture and negating its rotation mirror it as shown.
    pixmapItem->setRotation(-pixmapItem->rotation());
    pixmapItem->setPixmap(QPixmap::fromImage(mirrored));
    pushWithWorkingImages(new FlipShapeCommand(pixmapItem, oldPixmap, oldAngle), flipped, workMat);
}

void Lumivex_ImageFrame::slot_SetCrop(bool isCrop)
{
    timer.stop();
    // Leaving crop mode removes nothing, so it asks nothing.
    if (isCrop && (!pixmapItem || !clearAllForTransform())) {
        emit sig_EnableFuncsAndHead(false);
        emit sig_EnableButtons(true);
        timer.start(300);
        return;
    }
    view->isCropMode = isCrop;
    view->viewport()->update();
    emit sig_EnableButtons(!isCrop);
    if (!isCrop)
        timer.start(300);
    setMode(isCrop ? OperateCrop : OperateIdle);
}

void Lumivex_ImageFrame::slot_PixmapChange(QPixmap pixmapBefore, int oldAngle, QPoint oldOriginPoint, QPixmap cropPixmap,
                                           QRect cropRect)
{
    if (!pixmapItem)
        return;
    // cropRect lies in the frame of the turned picture's bounding box, in which
    // rotateWithBorder delivers the turned working image.
    cv::Mat source = workMat;
    const double rotation = pixmapItem->rotation();
    if (rotation != 0) {
        rotateWithBorder(workMat, source, float(-rotation));
        qDebug() << "mat:" << workMat.cols << "dst:" << source.cols;
    }
    const cv::Rect region = clampedRegion(cv::Rect(cropRect.x(), cropRect.y(), cropRect.width(), cropRect.height()),
                                          source.size());
    if (region.empty()) {
        // Nothing of the picture was selected: no crop, and the scene goes back to the picture.
        scene->setSceneRect(bkRectItem->rect());
        finishCrop();
        return;
    }
    // A copy of the region only: the rest of the (turned) picture is not kept alive.
    const cv::Mat cropped = source(region).clone();

    bkRectItem->setRect(scene->sceneRect());
    pixmapItem->setRotation(0);
    pixmapItem->setPixmap(cropPixmap);
    const QRectF area = scene->sceneRect();
    pixmapItem->setTransformOriginPoint(area.x() + area.width() / 2, area.y() + area.height() / 2);
    pushWithWorkingImages(new PixmapChangeCommond(pixmapItem, bkRectItem, pixmapBefore, oldAngle, oldOriginPoint),
                          cropped, workMat);
    finishCrop();
}

void Lumivex_ImageFrame::finishCrop()
{
    emit sig_EnableFuncsAndHead(true);
    emit sig_EnableButtons(true);
    timer.start(300);
    leaveMode();
}

void Lumivex_ImageFrame::slot_Reset()
{
    if (!pixmapItem || !clearAllForTransform())
        return;
    setImagePixmap(srcPixmap);
    workMat = srcMat;
    resetScene();
    emit sig_EnableFuncsAndHead(true);
}

bool Lumivex_ImageFrame::applyTransform()
{
    if (!isPictureTurned())
        return true;
    if (!clearAllForTransform())
        return false;
    bakeRotation(uprightWorkImage());
    return true;
}

bool Lumivex_ImageFrame::isPictureTurned() const
{
    return pixmapItem && pixmapItem->rotation() != 0;
}

cv::Mat Lumivex_ImageFrame::uprightWorkImage() const
{
    if (!isPictureTurned())
        return workMat;
    // The scene rectangle is the turned picture's rounded bounding box; its
    // size is the size of both baked images.
    const QRect area = scene->sceneRect().toRect();
    return rotateIntoSize(workMat, float(-int(pixmapItem->rotation())), cv::Size(area.width(), area.height()));
}

void Lumivex_ImageFrame::bakeRotation(const cv::Mat& upright)
{
    qDebug() << "Rotation is not 0.";
    const QRect area = scene->sceneRect().toRect();
    QPixmap baked(area.size());
    {
        QPainter painter(&baked);
        painter.setRenderHint(QPainter::Antialiasing);
        scene->render(&painter, QRectF(0, 0, area.width(), area.height()), area, Qt::KeepAspectRatio);
    }

    oldPixmap = pixmapItem->pixmap();
    const int angle = int(pixmapItem->rotation());
    const QPoint oldOrigin = pixmapItem->transformOriginPoint().toPoint();
    bkRectItem->setRect(scene->sceneRect());
    pixmapItem->setRotation(0);
    pixmapItem->setPixmap(baked);
    pixmapItem->setTransformOriginPoint(scene->sceneRect().center());
    pushWithWorkingImages(new PixmapChangeCommond(pixmapItem, bkRectItem, oldPixmap, angle, oldOrigin), upright,
                          workMat);
}

void Lumivex_ImageFrame::slot_Rect()
{
    applyTransform();
}
