/*
 * Replays and reverts changes to the displayed picture. Each constructor must run after the change
 * is made: the old state comes in as arguments and the new one is read from the item, or equals
 * the old one without an item. Pushing a command onto a QUndoStack calls redo at once, which sets
 * the new state once more. Each undo or redo updates the item, then emits its signal, then sets
 * the command text; rotation and picture change also refit scene and backdrop.
 */
#include "picturecommands.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <cmath>

#include "graphicspixmapitem.h"

namespace {

// Makes the scene and the backdrop the picture's rounded bounding box in the
// scene, and answers it.
QRect fitSceneToPicture(GraphicsPixmapItem* item, QGraphicsRectItem* backdrop)
{
    const QRectF bounds = item->mapToScene(item->boundingRect()).boundingRect();
    // Halves away from zero, also left of or above the origin.
    const int x0 = int(std::round(bounds.left()));
    const int y0 = int(std::round(bounds.top()));
    const int x1 = int(std::round(bounds.right()));
    const int y1 = int(std::round(bounds.bottom()));
    // The size is the difference of the rounded edges: left -10.5 and right 20.5 become -11 and
    // 21, so the width is 32. QRect::right() then answers 20, one less than x1, so use x() +
    // width() for the far edge.
    const QRect fitted(x0, y0, x1 - x0, y1 - y0);
    if (item->scene())
        item->scene()->setSceneRect(fitted);
    if (backdrop)
        backdrop->setRect(fitted);
    return fitted;
}

QPoint roundedPoint(const QPointF& point)
{
    return QPoint(int(std::round(point.x())), int(std::round(point.y())));
}

} // namespace

// ---------------------------------------------------------------- rotate

RotateShapeCommand::RotateShapeCommand(GraphicsPixmapItem* item, QGraphicsRectItem* backdrop, double oldAngle,
                                       QUndoCommand* parent)
    : QUndoCommand(parent), item(item), backdrop(backdrop), oldAngle(oldAngle),
      newAngle(item ? item->rotation() : oldAngle)
{
}

void RotateShapeCommand::apply(double angle)
{
    if (!item)
        return;
    // Turn first: the box is measured from the item as it then lies.
    item->setRotation(angle);
    fitSceneToPicture(item, backdrop);
}

void RotateShapeCommand::undo()
{
    apply(oldAngle);
    // The item keeps the fraction, the signal drops it: 12.7 is reported as 12, -12.7 as -12.
    emit sig_UpdateAngle(int(oldAngle));
    setText(QObject::tr("Undo Rotate %1").arg(newAngle, 0, 'g'));
}

void RotateShapeCommand::redo()
{
    apply(newAngle);
    emit sig_UpdateAngle(int(newAngle));
    setText(QObject::tr("Redo Rotate %1").arg(newAngle, 0, 'g'));
}

// ---------------------------------------------------------------- flip

FlipShapeCommand::FlipShapeCommand(GraphicsPixmapItem* item, const QPixmap& oldPixmap, int oldAngle,
                                   QUndoCommand* parent)
    : QUndoCommand(parent), item(item), oldAngle(oldAngle), oldPixmap(oldPixmap),
      newAngle(item ? int(item->rotation()) : oldAngle), newPixmap(item ? item->pixmap() : oldPixmap)
{
}

void FlipShapeCommand::undo()
{
    if (item) {
        item->setPixmap(oldPixmap);
        item->setRotation(oldAngle);
    }
    // Sent even without an item; false marks an undo, true a redo.
    emit sig_UpdateAngle(oldAngle, false);
    setText(QObject::tr("Undo flip."));
}

void FlipShapeCommand::redo()
{
    if (item) {
        item->setPixmap(newPixmap);
        item->setRotation(newAngle);
    }
    emit sig_UpdateAngle(newAngle, true);
    setText(QObject::tr("Redo flip."));
}

// ---------------------------------------------------------------- picture change

PixmapChangeCommond::PixmapChangeCommond(GraphicsPixmapItem* item, QGraphicsRectItem* backdrop,
                                         const QPixmap& oldPixmap, int oldAngle, QPoint oldOrigin,
                                         QUndoCommand* parent)
    : QUndoCommand(parent), item(item), backdrop(backdrop), oldPixmap(oldPixmap),
      newPixmap(item ? item->pixmap() : oldPixmap), oldAngle(oldAngle),
      newAngle(item ? int(item->rotation()) : oldAngle), oldOrigin(oldOrigin),
      newOrigin(item ? roundedPoint(item->transformOriginPoint()) : oldOrigin)
{
}

void PixmapChangeCommond::apply(const QPixmap& pixmap, const QPoint& origin, int angle)
{
    if (!item)
        return;
    // Picture, origin and rotation all shape the box mapped to the scene, so all three are set
    // before the fit. The recorded origin only places the picture for this measurement; the centre
    // set below replaces it.
    item->setPixmap(pixmap);
    item->setTransformOriginPoint(origin);
    item->setRotation(angle);
    const QRect fitted = fitSceneToPicture(item, backdrop);
    // The exact centre of the new scene rectangle, as the frame sets it after
    // a crop; a pixel-index centre would shift a rotated picture on undo.
    item->setTransformOriginPoint(fitted.x() + fitted.width() / 2.0, fitted.y() + fitted.height() / 2.0);
}

void PixmapChangeCommond::undo()
{
    apply(oldPixmap, oldOrigin, oldAngle);
    emit sig_UpdateAngle(oldAngle, false);
    setText(QObject::tr("Undo pixmap change"));
}

void PixmapChangeCommond::redo()
{
    apply(newPixmap, newOrigin, newAngle);
    emit sig_UpdateAngle(newAngle, true);
    setText(QObject::tr("Redo pixmap change"));
}

// ---------------------------------------------------------------- tonal adjustment

AdjustCommand::AdjustCommand(GraphicsPixmapItem* item, const QPixmap& oldPixmap, QUndoCommand* parent)
    : QUndoCommand(nullptr), item(item), oldPixmap(oldPixmap), newPixmap(item ? item->pixmap() : oldPixmap)
{
    Q_UNUSED(parent)
}

// Swaps the pixmap alone; rotation, origin and scene rectangle stay, so the signal carries no
// angle.
void AdjustCommand::undo()
{
    if (item)
        item->setPixmap(oldPixmap);
    emit sig_UpdateBkBrush();
    setText(QObject::tr("Undo adjust"));
}

void AdjustCommand::redo()
{
    if (item)
        item->setPixmap(newPixmap);
    emit sig_UpdateBkBrush();
    setText(QObject::tr("Redo adjust"));
}
