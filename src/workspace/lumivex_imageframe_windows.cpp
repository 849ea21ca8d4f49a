// The result windows: the result forms below the picture, the curve and
// lane-profile dialogs, and the answers to the PDF report's requests.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "ci_maincontrol.h"
#include "currentstandard.h"
#include "curvedialog.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "imageconversion.h"
#include "imagesaving.h"
#include "lanecutout.h"
#include "loadedpicture.h"
#include "peakdialog.h"
#include "resultitems.h"
#include "sceneitemtypes.h"
#include "shapecommands.h"

#include <QPainter>
#include <QSplitter>
#include <QUndoStack>
#include <opencv2/core.hpp>

#include <memory>

namespace {

// Sorts because items() returns stacking order. A lane's position in this list is the lane index
// used by the peak dialog, its buttons and the report, so an index has to be taken from here.
QList<QGraphicsItem*> sceneLanes(const QGraphicsScene* scene)
{
    QList<QGraphicsItem*> lanes;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == ItemTypeLane)
            lanes.append(item);
    }
    sortLeftToRight(&lanes);
    return lanes;
}

// A result window made on demand: closing it deletes it, the frame forgets
// it and the toolbar button goes up.
template <class Dialog>
Dialog* openOnDemand(Lumivex_ImageFrame* frame, QPointer<Dialog>& held,
                     void (Lumivex_ImageFrame::*buttonChecked)(bool))
{
    auto* dialog = new Dialog(frame);
    held = dialog;
    // held is captured by reference, so it has to be a member of the frame, not a local pointer.
    // The dialog emits rejected from inside itself, hence deleteLater().
    QObject::connect(dialog, &QDialog::rejected, frame, [frame, &held, dialog, buttonChecked] {
        dialog->deleteLater();
        emit (frame->*buttonChecked)(false);
        // A window opened in the meantime is held under its own address and stays held.
        if (held == dialog)
            held = nullptr;
    });
    return dialog;
}

} // namespace

// Wires the report's requests in pairs: a signal of the forms calls a slot of the frame, which
// answers through the signal connected back to the forms. Without the second half a request would
// get no answer.
void Lumivex_ImageFrame::connectResultWindows()
{
    slot_Form(false);
    FormFrame* forms = resultForms();
    if (!forms)
        return;
    // slot_Form() does not touch the toolbar button, so a close that starts in the forms has to
    // send it up separately.
    connect(forms, &FormFrame::sig_FrameClose, this, [this] {
        slot_Form(false);
        emit sig_UpdateFormBtn(false);
    });
    connect(forms, &FormFrame::sig_GetCurImage, this, &Lumivex_ImageFrame::slot_sendCurImageToPdf);
    connect(this, &Lumivex_ImageFrame::sig_sendCurImage, forms, &FormFrame::slot_recviceCurImage);
    connect(forms, &FormFrame::sig_GetMWInfo, this, &Lumivex_ImageFrame::slot_sendMWInfoToPdf);
    connect(this, &Lumivex_ImageFrame::sig_sendMWInfo, forms, &FormFrame::slot_recviceMWInfo);
    connect(forms, &FormFrame::sig_GetPeakImage, this, &Lumivex_ImageFrame::slot_sendPeakImageToPdf);
    connect(this, &Lumivex_ImageFrame::sig_sendPeakImage, forms, &FormFrame::slot_recvicePeakImage);
    connect(forms, &FormFrame::sig_GetPicturePath, this, &Lumivex_ImageFrame::slot_sendPicturePathToPdf);
    connect(this, &Lumivex_ImageFrame::sig_sendPicturePath, forms, &FormFrame::slot_recvicePicturePath);
}

// Unfolds or folds the forms. The sizes are weights, not pixels: QSplitter scales them, so 900
// pixels of height split into about 600 and 300. Folded, the handle has no width and cannot be
// dragged.
void Lumivex_ImageFrame::slot_Form(bool checked)
{
    QSplitter* splitter = ui->splitter;
    if (QSplitterHandle* handle = splitter->handle(1))
        handle->setEnabled(checked);
    splitter->setHandleWidth(checked ? 4 : 0);
    ui->frame_Form->setVisible(checked);
    // The forms take a third of the height: room for several rows of a lane table.
    splitter->setSizes(checked ? QList<int> { 20000, 10000 } : QList<int> { 100000, 0 });
}

// Serves the user's curve window and the one made for the report. The flags are set in both
// branches because an open window is filled again, and a curve may have lost its data since.
void Lumivex_ImageFrame::fillCurveDialog(CurveDialog* dialog)
{
    if (!standLaneNumberList.isEmpty()) {
        dialog->showMWCurve(mwLogList, mwRfList, mwSlopeList, mwInterceptList, mwR2List,
                            static_cast<StandardUnitType>(standardUnitType), static_cast<CurveType>(curveType));
        dialog->setMWCurveHasData(true);
    } else {
        dialog->setMWCurveHasData(false);
    }
    if (!quantityLogList.isEmpty()) {
        dialog->showMCurve(quantityLogList, quantityVolumeList, quantitySlope, quantityIntercept, quantityR2, unit);
        dialog->setMCurveHasData(true);
    } else {
        dialog->setMCurveHasData(false);
    }
}

// Closing goes through reject(), so that the handler from openOnDemand() deletes the window and
// resets the button here too. An open window is refilled and raised, not made anew.
void Lumivex_ImageFrame::slot_Curve(bool checked)
{
    if (!checked) {
        if (curveDialog)
            curveDialog->reject();
        return;
    }
    if (!curveDialog)
        openOnDemand(this, curveDialog, &Lumivex_ImageFrame::sig_UpdateCurveBtn);
    fillCurveDialog(curveDialog);
    curveDialog->show();
    curveDialog->raise();
}

// Shows a profile at once if a single lane is the whole selection, otherwise lane buttons to
// choose from. An open window is just raised with the contents it has.
void Lumivex_ImageFrame::slot_Peak(bool checked)
{
    if (!checked) {
        if (peakDialog)
            peakDialog->reject();
        return;
    }
    if (peakDialog) {
        peakDialog->raise();
        return;
    }
    PeakDialog* dialog = openOnDemand(this, peakDialog, &Lumivex_ImageFrame::sig_UpdatePeakBtn);
    connect(dialog, &PeakDialog::itemMoved, this, &Lumivex_ImageFrame::onProfileBandLineMoved);
    connect(dialog, &PeakDialog::sig_peakClicked, this, &Lumivex_ImageFrame::showLaneProfileAt);
    // Connected after the handler in openOnDemand(), and slots run in connection order: peakDialog
    // is already null when onPeakDialogRejected() is called.
    connect(dialog, &QDialog::rejected, this, &Lumivex_ImageFrame::onPeakDialogRejected);

    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (selected.size() == 1 && selected.first()->type() == ItemTypeLane) {
        dialog->setDetailMode(true);
        showLaneProfile();
    } else {
        if (isLanesGrouped) {
            isPeakShown = true;
            ungroupLanes();
        }
        dialog->setDetailMode(false);
        showPeakLaneButtons();
    }
    dialog->show();
}

void Lumivex_ImageFrame::showPeakLaneButtons()
{
    if (peakDialog)
        peakDialog->createLaneButtons(sceneLanes(scene).size());
}

// Goes by the first selected item; anything but a lane leaves the window unchanged. With three
// lanes and the middle one selected, indexOf() gives 1, counted from the left.
void Lumivex_ImageFrame::showLaneProfile()
{
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (!peakDialog || selected.isEmpty() || selected.first()->type() != ItemTypeLane)
        return;
    const QList<QGraphicsItem*> lanes = sceneLanes(scene);
    peakDialog->createLaneButtons(lanes.size());
    peakDialog->hideSelectPeak();
    const int laneIndex = lanes.indexOf(selected.first());
    peakDialog->setCurrentLane(laneIndex);
    showProfileOfLane(peakDialog, lanes, laneIndex);
}

void Lumivex_ImageFrame::showLaneProfileAt(int laneIndex)
{
    QList<QGraphicsItem*> lanes = sceneLanes(scene);
    if (!peakDialog || laneIndex < 0 || laneIndex >= lanes.size())
        return;
    // Clears the lanes alone, so other selected shapes stay selected. The clicked index is used
    // below, not one looked up from the selection.
    for (QGraphicsItem* lane : lanes)
        lane->setSelected(false);
    lanes.at(laneIndex)->setSelected(true);
    // Selecting may have refreshed or closed the dialog.
    if (!peakDialog)
        return;
    peakDialog->createLaneButtons(lanes.size());
    peakDialog->setCurrentLane(laneIndex);
    peakDialog->setDetailMode(true);
    showProfileOfLane(peakDialog, lanes, laneIndex);
}

void Lumivex_ImageFrame::showProfileOfLane(PeakDialog* dialog, const QList<QGraphicsItem*>& lanes, int laneIndex)
{
    if (!pixmapItem || laneIndex < 0 || laneIndex >= lanes.size())
        return;
    const auto* lane = static_cast<const GraphicsRectItem*>(lanes.at(laneIndex));
    // A profile drawn for the report must not change which lane refreshResultDialogs() keeps
    // showing in the user's window.
    if (dialog == peakDialog)
        profiledLane = lanes.at(laneIndex);
    const QPolygonF polygon = lane->mapToScene(lane->contourPoints);
    // The profile shows the grey data the volumes are measured on, not what a
    // colouring made of the display; the working image is turned back into the
    // picture as loaded, so an uncoloured picture gives what the display gives.
    // Only the lane's part of it is converted.
    const cv::Rect bounds = cutOutBounds(polygon) & cv::Rect(0, 0, workMat.cols, workMat.rows);
    // Stays empty when the lane lies wholly outside the picture. One over the edge is clipped: in
    // a picture 100 pixels wide, bounds from x 90 to 120 keep 10 columns.
    cv::Mat laneImage;
    if (bounds.area() > 0) {
        cv::Mat region = grayDisplayOf(workMat(bounds));
        if (workMatInverted) {
            // A matrix of its own keeps workMat unchanged even if region shares its pixels.
            cv::Mat negative;
            cv::bitwise_not(region, negative);
            region = negative;
        }
        // The polygon is still in scene coordinates, so the region's corner goes along: scene
        // point (105, 40) lies at (5, 10) in a region cut at (100, 30).
        laneImage = cutOutPolygon(region, polygon, bounds.tl());
    }
    const QPointF corner = lane->mapToScene(lane->boundingRect().topLeft());
    const double top = qRound(corner.y());
    dialog->showProfile(laneImage, top, laneIndex, upperBandLinesList, bandLinesList, downBandLinesList);
}

void Lumivex_ImageFrame::onProfileBandLineMoved(QGraphicsItem* line, QPointF delta)
{
    // A press without a move gives a delta of (0, 0) and must not leave an undo step.
    if (!line || delta.isNull())
        return;
    // The dialog has moved the line; record exactly that line, whatever is
    // selected in the picture, so that undo moves it back.
    shiftBandLimits(line, delta);
    auto* command = new MoveShapeCommand(line, { line }, delta);
    connect(command, &MoveShapeCommand::sig_UpdateBandsLimit, this, &Lumivex_ImageFrame::onUpdateBandsLimit);
    undoStack->push(command);
}

// Updates open windows and opens none. A single selected lane comes first, then the lane last
// profiled, then the lane buttons; if none of these applies, the window leaves detail mode.
void Lumivex_ImageFrame::refreshResultDialogs()
{
    if (curveDialog)
        fillCurveDialog(curveDialog);
    if (!peakDialog)
        return;
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (selected.size() == 1 && selected.first()->type() == ItemTypeLane) {
        peakDialog->setDetailMode(true);
        showLaneProfile();
        return;
    }
    // A drag of a band line selects the line, not the lane: the window keeps
    // what it shows as long as that lane is still there.
    const QList<QGraphicsItem*> lanes = sceneLanes(scene);
    // Looked up again because lanes may have come or gone: a new lane on the left moves the shown
    // one from 1 to 2, and a removed one gives -1.
    const int shown = lanes.indexOf(profiledLane);
    if (peakDialog->showsProfile() && shown >= 0) {
        peakDialog->createLaneButtons(lanes.size());
        peakDialog->setCurrentLane(shown);
        showProfileOfLane(peakDialog, lanes, shown);
    } else if (peakDialog->showsLaneButtons()) {
        peakDialog->createLaneButtons(lanes.size());
    } else {
        peakDialog->setDetailMode(false);
    }
}

QString Lumivex_ImageFrame::loadedPicturePath() const
{
    return loadedPicPath;
}

void Lumivex_ImageFrame::slot_sendPicturePathToPdf()
{
    emit sig_sendPicturePath(loadedPicturePath());
}

// Type 0 asks for the picture, 1 for the MW curve, 2 for the quantity curve. An empty scene, a
// curve without data or another type is still answered, with a null image.
void Lumivex_ImageFrame::slot_sendCurImageToPdf(int type)
{
    QImage image;
    if (type == 0) {
        const QRectF area = scene->sceneRect();
        // QRect counts its second corner as inside, hence the - 1: edges at 0 and 640 give corners
        // 0 and 639, a width of 640.
        const QRect r(QPoint(qRound(area.left()), qRound(area.top())),
                      QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
        if (!r.isEmpty()) {
            image = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // A named object, so that it lasts through render(); declared before the painter, it
            // is also destroyed after it.
            const SceneSelectionHidden unselected(scene);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene->render(&painter, QRectF(image.rect()), QRectF(r), Qt::KeepAspectRatio);
        }
    } else if ((type == 1 && !standLaneNumberList.isEmpty()) || (type == 2 && !quantityLogList.isEmpty())) {
        // A dialog of the report's own: one the user has open stays as it is.
        CurveDialog dialog(this);
        fillCurveDialog(&dialog);
        image = dialog.grabCurveImage(type - 1);
    }
    emit sig_sendCurImage(image, type);
}

// No answer is sent if the standard was not queried. If none was found the name is empty, and -1
// stands for no standard lane; of several, the last in the list is reported.
void Lumivex_ImageFrame::slot_sendMWInfoToPdf()
{
    const CurrentStandard standard = currentStandard(mainCtrl->standardInfoDB);
    if (!standard.queried)
        return;
    emit sig_sendMWInfo(standard.found ? standard.name : QString(),
                        standLaneNumberList.isEmpty() ? -1 : standLaneNumberList.last());
}

void Lumivex_ImageFrame::slot_sendPeakImageToPdf(int peakIndex)
{
    QImage image;
    const QList<QGraphicsItem*> lanes = sceneLanes(scene);
    if (peakIndex >= 0 && peakIndex < lanes.size()) {
        // A dialog of the report's own, never shown: one the user has open stays as it is.
        PeakDialog dialog(this);
        dialog.createLaneButtons(lanes.size());
        dialog.setCurrentLane(peakIndex);
        dialog.setDetailMode(true);
        showProfileOfLane(&dialog, lanes, peakIndex);
        image = dialog.grabPeakImage();
    }
    // Sets the button by the user's window alone: the report's dialog was never held in peakDialog
    // and is already destroyed here.
    emit sig_UpdatePeakBtn(!peakDialog.isNull());
    emit sig_sendPeakImage(image, peakIndex);
}

void Lumivex_ImageFrame::slot_QuantifyToolFrameShow()
{
    detectBands(false);
}

void Lumivex_ImageFrame::slot_MWAnalyzeToolFrameShow()
{
    detectBands(false);
}
