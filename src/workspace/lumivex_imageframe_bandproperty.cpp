// A double click on a quantify rectangle edits its band properties, as one
// undoable step.

#include "lumivex_imageframe.h"

#include "bandmarkcommands.h"
#include "bandpropertydialog.h"
#include "drawscene.h"
#include "drawview.h"
#include "graphicsquantifyrectitem.h"

#include <QUndoStack>

#include <cmath>

namespace {

// The rectangle's box in whole scene pixels, both edges included.
bool boxContains(const QGraphicsItem* item, const QPoint& point)
{
    const QRectF bounds = item->boundingRect();
    const QPointF corner = item->mapToScene(bounds.topLeft());
    // Halves round up to a whole pixel, and the last pixel is left + width - 1: a corner at 10.4
    // with width 5 covers columns 10 to 14.
    const int left = int(std::floor(corner.x() + 0.5));
    const int top = int(std::floor(corner.y() + 0.5));
    const int right = int(left + bounds.width() - 1);
    const int bottom = int(top + bounds.height() - 1);
    return left <= point.x() && point.x() <= right && top <= point.y() && point.y() <= bottom;
}

} // namespace

void Lumivex_ImageFrame::slot_MouseDoubleClick(QPoint point)
{
    GraphicsQuantifyRectItem* rect = nullptr;
    // The scene lists its items from the top of the stack down, so where rectangles overlap the
    // first hit is the topmost one.
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == ItemTypeQuantify && boxContains(item, point)) {
            rect = static_cast<GraphicsQuantifyRectItem*>(item);
            break;
        }
    }
    if (!rect)
        return;

    BandPropertyDialog dialog(rect, this);
    if (view) {
        // The click comes in scene coordinates and goes through the viewport to the screen, so the
        // dialog opens beside it however the view is scrolled or zoomed.
        const QPoint inView = view->mapFromScene(point);
        dialog.move(view->viewport()->mapToGlobal(inView) + QPoint(25, 10));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The old values are read from the rectangle before the push runs the command, so it holds
    // both states; a cancelled dialog leaves no undo step.
    undoStack->push(new EditBandPropertityCommand(scene, rect, rect->bandNumber, rect->bandType, rect->quantity,
                                                  rect->customMark, rect->isReference, dialog.checkedBandType(),
                                                  dialog.enteredQuantity(), dialog.enteredCustomMark(),
                                                  dialog.isReferenceChecked(), &normalBandNo, &standardBandNo,
                                                  &backgroundBandNo));
}
