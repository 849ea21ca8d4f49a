// Keeping the picture fitted to the view while the window or the splitter
// above the result forms changes its size.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "drawscene.h"
#include "drawview.h"

#include <QEvent>

bool Lumivex_ImageFrame::isViewFitted() const
{
    return pixmapItem && fitScale > 0 && qFuzzyCompare(view->zoom, fitScale);
}

bool Lumivex_ImageFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only a view the user has not zoomed follows the new size; a zoom the
    // user chose is kept. The fit is taken once the view inside the area has
    // its new size too.
    if (watched == ui->mdiArea && event->type() == QEvent::Resize && isViewFitted()) {
        QMetaObject::invokeMethod(
            this, [this] { slot_Adapt(); }, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}
