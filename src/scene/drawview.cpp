/*
 * Zooms the view, fits handle sizes and arrow hit widths to the zoom, and lets the user cut out a
 * part of the picture. In crop mode a press fixes cropOrigin, moves drag cropEnd, and the release
 * hands over to finishCrop, which renders the selection and reports it by sig_PixmapChange. These
 * corners are in view pixels and become scene coordinates only in finishCrop. paintEvent refreshes
 * imageViewRect, which the press tests, so crop mode needs a repaint before a drag can begin.
 */
#include "drawview.h"

#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

#include "graphicsarrowlineitem.h"
#include "graphicspixmapitem.h"
#include "sceneitemtypes.h"
#include "sizehandlerect.h"

namespace {

constexpr double ZoomStep = 1.2;

// Handle size in pixels: larger when zoomed out, smaller when zoomed in.
int handleSizeForZoom(double zoom, const QVector<double>& levels)
{
    // Reads levels 0 to 3, so the caller must make sure there are four, in ascending order. With
    // levels 0.5, 1, 2 and 4, a zoom of 1.5 gives 6 and a zoom of 5 gives 3.
    if (zoom < levels[0])
        return 16;
    if (zoom <= levels[1])
        return 8;
    if (zoom <= levels[2])
        return 6;
    if (zoom <= levels[3])
        return 4;
    return 3;
}

} // namespace

DrawView::DrawView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
}

void DrawView::updateHandleSize()
{
    if (!scene())
        return;
    const QList<QGraphicsItem*> all = scene()->items();
    // An arrow is taken by a click up to 5 screen pixels off its line.
    if (zoom > 0) {
        // The hit width is in scene units and covers both sides of the line: at zoom 2 it is 5
        // units, which is 10 screen pixels, 5 on each side.
        for (QGraphicsItem* item : all) {
            if (item->type() == ItemTypeArrow)
                static_cast<GraphicsArrowLineItem*>(item)->setHitWidth(10 / zoom);
        }
    }
    // The thresholds exist only once an image has been shown.
    if (zoomLevels.size() < 4)
        return;
    const int size = handleSizeForZoom(zoom, zoomLevels);
    for (QGraphicsItem* item : all) {
        if (item->type() != ItemTypeSizeHandle)
            continue;
        auto* handle = static_cast<SizeHandleRect*>(item);
        handle->setSize(size);
        handle->update();
    }
}

void DrawView::zoomIn()
{
    scale(ZoomStep, ZoomStep);
    // Read back from the transform, not multiplied along, so it also takes in scaling done
    // elsewhere. m11 is the plain scale only while the view is not rotated.
    zoom = transform().m11();
    updateHandleSize();
}

void DrawView::zoomOut()
{
    scale(1 / ZoomStep, 1 / ZoomStep);
    zoom = transform().m11();
    updateHandleSize();
}

void DrawView::zoomInLimited()
{
    // The limit is tested before the step, so the zoom can end up to one step beyond it: with a
    // limit of 4, a zoom of 3.9 still grows to 4.68. Zooming out works the same way.
    if (zoom > maxZoom)
        return;
    zoomIn();
}

void DrawView::zoomOutLimited()
{
    if (zoom < minZoom)
        return;
    zoomOut();
}

void DrawView::wheelEvent(QWheelEvent* event)
{
    QGraphicsView::wheelEvent(event);
    setFocus(Qt::OtherFocusReason);
    if (event->angleDelta().y() > 0)
        zoomInLimited();
    else
        zoomOutLimited();
}

void DrawView::keyPressEvent(QKeyEvent* event)
{
    // The scene handles the key first and moves the items; the scrolling below follows that move.
    QGraphicsView::keyPressEvent(event);
    if (!scene())
        return;
    const QList<QGraphicsItem*> selected = scene()->selectedItems();
    if (selected.isEmpty())
        return;
    for (QGraphicsItem* item : selected) {
        // In a text being edited the arrow keys move the text cursor, so the view must not scroll.
        if (item->type() == ItemTypeText && item->hasFocus())
            return;
    }
    // Keep the nudged selection where it was on screen.
    QScrollBar* bar = nullptr;
    int offset = 0;
    switch (event->key()) {
    case Qt::Key_Left: bar = horizontalScrollBar(); offset = 48; break;
    case Qt::Key_Right: bar = horizontalScrollBar(); offset = -48; break;
    case Qt::Key_Up: bar = verticalScrollBar(); offset = 29; break;
    case Qt::Key_Down: bar = verticalScrollBar(); offset = -29; break;
    default: return;
    }
    bar->setSliderPosition(bar->value() + offset);
}

void DrawView::leaveEvent(QEvent* event)
{
    emit positionChanged(-1000, -1000);
    QGraphicsView::leaveEvent(event);
}

QRect DrawView::cropSelection() const
{
    // Gives a positive size whichever way the drag went: from (50, 40) to (20, 60) yields left 20,
    // top 40, width 30, height 20.
    return QRect(qMin(cropOrigin.x(), cropEnd.x()), qMin(cropOrigin.y(), cropEnd.y()),
                 qAbs(cropOrigin.x() - cropEnd.x()), qAbs(cropOrigin.y() - cropEnd.y()));
}

QRect DrawView::sceneViewRect() const
{
    return mapFromScene(sceneRect()).boundingRect();
}

void DrawView::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    if (!isCropMode)
        return;

    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect selection = cropSelection();
    // Taken anew at each paint, since zooming and scrolling shift the picture within the view.
    imageViewRect = sceneViewRect();
    painter.setBrush(QBrush(QColor(0, 0, 0, 100)));
    painter.setPen(QColor(0, 255, 0));
    if (isCropDragging) {
        painter.setPen(QPen(QBrush(QColor(255, 0, 0)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Cuts the selection out of the painted area, so the dark fill drawn last dims the picture
        // around it and leaves the selection clear.
        painter.setClipRegion(QRegion(imageViewRect).subtracted(QRegion(selection)));
        painter.drawRect(selection);
    }
    painter.drawRect(imageViewRect);
}

void DrawView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    if (isCropMode && event->button() == Qt::LeftButton && imageViewRect.contains(pos)) {
        isCropDragging = true;
        cropOrigin = pos;
        cropEnd = pos;
        setCursor(Qt::CrossCursor);
    }
    QGraphicsView::mousePressEvent(event);
}

void DrawView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    const QPointF scenePos = mapToScene(pos);
    emit positionChanged(int(scenePos.x()), int(scenePos.y()));

    if (isCropMode && isCropDragging) {
        // Keeps the framework from panning or drawing a rubber band during the crop drag.
        setDragMode(QGraphicsView::NoDrag);
        // The corner stays inside the picture.
        const QRect r = sceneViewRect();
        // For a picture covering 0 to 99, the corner is held between 2 and 98.
        cropEnd = QPoint(qBound(r.left() + 2, pos.x(), r.right() - 1), qBound(r.top() + 2, pos.y(), r.bottom() - 1));
        viewport()->update();
    }
    QGraphicsView::mouseMoveEvent(event);
}

void DrawView::mouseReleaseEvent(QMouseEvent* event)
{
    // A selection this narrow is taken for a slip: crop mode stays on.
    if (qAbs(cropOrigin.x() - cropEnd.x()) <= 2) {
        isCropDragging = false;
        setCursor(Qt::ArrowCursor);
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // The corners keep their values after a crop, so a later release can get past the width test;
    // the mode and drag flags stop it here.
    if (isCropMode && event->button() == Qt::LeftButton && isCropDragging) {
        finishCrop();
        setCursor(Qt::ArrowCursor);
    }
    QGraphicsView::mouseReleaseEvent(event);
}

// Leaves the picture item itself unchanged: the old and the new pixmap go out with
// sig_PixmapChange, and replacing the picture is up to the receiver.
void DrawView::finishCrop()
{
    isCropDragging = false;
    isCropMode = false;
    viewport()->update();

    const QList<QGraphicsItem*> all = scene()->items(Qt::DescendingOrder);
    for (QGraphicsItem* candidate : all) {
        // The lane check boxes are pixmap items too; only the picture is cropped.
        if (candidate->type() != ItemTypePixmap)
            continue;
        auto* picture = static_cast<GraphicsPixmapItem*>(candidate);
        if (!picture->isImage)
            continue;

        oldPixmap = picture->pixmap();
        const int oldAngle = int(picture->rotation());
        const QPoint oldOriginPoint = picture->transformOriginPoint().toPoint();

        const QRectF selected = mapToScene(cropSelection()).boundingRect();
        // Both edges are rounded, and the 1 is taken off because QRect counts its bottom-right
        // point as inside. Left 10.4 and width 20.3 give 10 to 30, which is 21 pixels.
        cropRect = QRect(QPoint(qRound(selected.left()), qRound(selected.top())),
                         QPoint(qRound(selected.left() + selected.width()) - 1, qRound(selected.top() + selected.height()) - 1));

        cropPixmap = QPixmap(cropRect.size());
        {
            // The inner block ends the painter before the pixmap is passed on.
            QPainter painter(&cropPixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // Renders the scene, not the picture's pixmap, so a turned picture comes out as shown
            // and items lying over it become part of the crop. Source and target have the same
            // size, so nothing is scaled.
            scene()->render(&painter, QRectF(0, 0, cropRect.width(), cropRect.height()), cropRect, Qt::KeepAspectRatio);
        }
        scene()->setSceneRect(cropRect);

        // The crop is reported in the frame of the turned picture's bounding box.
        const QRectF bounds = picture->boundingRect();
        const int w = int(bounds.width());
        const int h = int(bounds.height());
        const float angle = float(qDegreesToRadians(picture->rotation()));
        // Absolute values, because the box around the turned picture has the same size for
        // mirrored angles.
        const float cosA = std::abs(std::cos(angle));
        const float sinA = std::abs(std::sin(angle));
        const int turnedWidth = int(w * cosA + h * sinA);
        const int turnedHeight = int(w * sinA + h * cosA);
        // Shifts by half the growth of the box. A picture 100 by 50 turned by 90 degrees has a box
        // 50 by 100, so the crop moves by (-25, 25); without a turn the shift is zero.
        const QRect reported = cropRect.translated(int((turnedWidth - bounds.width()) / 2),
                                                   int((turnedHeight - bounds.height()) / 2));
        emit sig_PixmapChange(oldPixmap, oldAngle, oldOriginPoint, cropPixmap, reported);
    }
}
