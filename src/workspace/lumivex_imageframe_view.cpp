// Display of the picture: fitting and zooming the view, the backdrop and the
// cursor's position and grey value.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "drawscene.h"
#include "drawview.h"
#include "graphicspixmapitem.h"

#include <QScrollBar>
#include <QtMath>

namespace {
// Zoom steps are powers of 1.2: handle sizes change at 1.2^-2, 1.2^2, 1.2^4
// and 1.2^6 times the fitting scale; the wheel stops beyond 1.2^-10 and 1.2^10.
const double kZoomLevelFactors[] = {1 / 1.44, 1.44, 2.0736, 2.985984};
} // namespace

double Lumivex_ImageFrame::fitScaleFor(const QSizeF& content) const
{
    const QSize area = ui->mdiArea->size();
    // Leave room for the horizontal scroll bar when the fitted content is wider than the view.
    double allowance = 3;
    if (content.width() * (area.height() - allowance) / content.height()
        > area.width() - view->verticalScrollBar()->width())
        allowance = view->horizontalScrollBar()->height() + 3;
    return (area.height() - allowance) / content.height();
}

void Lumivex_ImageFrame::setImagePixmap(const QPixmap& pixmap)
{
    pixmapItem->setPixmap(pixmap);
    fitScale = fitScaleFor(pixmap.size());

    // The zoom data first, so the handles are sized by the new levels.
    view->fitScale = fitScale;
    view->zoomLevels.clear();
    for (double factor : kZoomLevelFactors)
        view->zoomLevels.append(fitScale * factor);
    view->minZoom = qPow(1.2, -10);
    view->maxZoom = qPow(1.2, 10);
    setViewScale(fitScale);

    pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    const QRectF bounds = pixmapItem->boundingRect();
    pixmapItem->setTransformOriginPoint(bounds.center());
    const int left = qRound(bounds.left());
    const int top = qRound(bounds.top());
    scene->setSceneRect(left, top, qRound(bounds.right()) - left, qRound(bounds.bottom()) - top);
    updateBackdropBrush();
}

void Lumivex_ImageFrame::setViewScale(double scale)
{
    view->zoom = scale;
    view->updateHandleSize();
    const QTransform t = view->transform();
    view->setTransform(QTransform(scale, t.m12(), t.m13(), t.m21(), scale, t.m23(), t.m31(), t.m32(), t.m33()));
}

void Lumivex_ImageFrame::slot_Adapt()
{
    fitScale = fitScaleFor(scene->sceneRect().size());
    setViewScale(fitScale);
}

void Lumivex_ImageFrame::slot_Origin()
{
    setViewScale(1.0);
}

void Lumivex_ImageFrame::positionChanged(int x, int y)
{
    if (x == -1000 && y == -1000) { // the cursor left the view
        ui->label_X->setText(QStringLiteral("X:"));
        ui->label_Y->setText(QStringLiteral("Y:"));
        return;
    }
    if (x < 0 || y < 0) {
        ui->label_grayValue->clear();
    } else if (pixmapItem) {
        const QImage& image = shownImage();
        if (x < image.width() && y < image.height()) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
            ui->label_grayValue->setText(QString::number(qGray(pixel)));
        }
    }
    cursorX = x;
    cursorY = y;
    ui->label_X->setText(QStringLiteral("X:%1").arg(x));
    ui->label_Y->setText(QStringLiteral("Y:%1").arg(y));
}
