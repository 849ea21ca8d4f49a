// Tonal operations and merges: each changes only the displayed picture (the
// analysis keeps measuring the working image) and is one undo step.

#include "lumivex_imageframe.h"

#include "ci_maincontrol.h"
#include "drawscene.h"
#include "graphicspixmapitem.h"
#include "imageconversion.h"
#include "imagemerge.h"
#include "imageops.h"
#include "paramdialog.h"
#include "picturecommands.h"
#include "prompter.h"

#include <QDebug>
#include <QGraphicsRectItem>
#include <QUndoStack>

namespace {
const QString kMergeFilter = QStringLiteral("*.tif;;*.bmp;;*.jpg;;*.png");
} // namespace

cv::Mat Lumivex_ImageFrame::shownBgr()
{
    return qImageToMat(shownImage());
}

void Lumivex_ImageFrame::showMat(const cv::Mat& mat)
{
    pixmapItem->setPixmap(QPixmap::fromImage(matToQImage(mat)));
}

void Lumivex_ImageFrame::pushAdjustment(const QPixmap& before, bool recolourBackdrop)
{
    auto* command = new AdjustCommand(pixmapItem, before);
    if (recolourBackdrop)
        connect(command, &AdjustCommand::sig_UpdateBkBrush, this, &Lumivex_ImageFrame::updateBackdropBrush);
    undoStack->push(command);
}

void Lumivex_ImageFrame::slot_Inverse()
{
    if (!pixmapItem)
        return;
    oldPixmap = pixmapItem->pixmap();
    cv::Mat shown = shownBgr();
    invertImage(shown);
    showMat(shown);
    // A negative may turn a dark picture light: the backdrop follows on push, undo and redo.
    pushAdjustment(oldPixmap, true);
}

void Lumivex_ImageFrame::slot_Denoise()
{
    if (!pixmapItem)
        return;
    oldPixmap = pixmapItem->pixmap();
    cv::Mat shown = shownBgr();
    denoiseImage(shown);
    showMat(shown);
    pushAdjustment(oldPixmap);
}

void Lumivex_ImageFrame::slot_Param()
{
    if (!pixmapItem)
        return;
    const QPixmap before = pixmapItem->pixmap();
    paramSrcMat = grayOfImage(shownImage());
    // OK without any announcement keeps this grey picture, never an empty or an earlier result.
    paramDstMat = paramSrcMat.clone();
    showMat(paramSrcMat);

    ParamDialog dialog(this);
    connect(&dialog, &ParamDialog::sig_UpdateHistoedImage, this, &Lumivex_ImageFrame::slot_UpdateHistoedImage);
    connect(&dialog, &ParamDialog::sig_UpdateBCImage, this, &Lumivex_ImageFrame::slot_UpdateBCImage);
    dialog.setImage(paramSrcMat);
    if (dialog.exec() == QDialog::Accepted) {
        showMat(paramDstMat);
        pushAdjustment(before);
    } else {
        pixmapItem->setPixmap(before);
    }
}

void Lumivex_ImageFrame::slot_UpdateHistoedImage(int minInten, int maxInten)
{
    if (!pixmapItem || paramSrcMat.empty())
        return;
    paramDstMat = intensityWindow(paramSrcMat, minInten, maxInten);
    showMat(paramDstMat);
}

void Lumivex_ImageFrame::slot_UpdateBCImage(double a, double b)
{
    if (!pixmapItem || paramSrcMat.empty())
        return;
    paramDstMat = brightnessContrast(paramSrcMat, a, b);
    showMat(paramDstMat);
}

void Lumivex_ImageFrame::slot_Pseudo()
{
    if (!pixmapItem)
        return;
    applyTransform();
    oldPixmap = pixmapItem->pixmap();
    PseudoColor pseudo = pseudoColor(shownBgr());
    pseudoMaskList = pseudo.mask;
    // The scale is drawn after the mask was taken: a merge draws it anew.
    drawPseudoColorBar(pseudo.image);
    showMat(pseudo.image);
    pushAdjustment(oldPixmap);

    if (Prompter::instance().askYesNo(this, tr("Tips"), tr("Do you need to merge the background image?"),
                                      QMessageBox::Warning))
        slot_PseudoMerge();
}

void Lumivex_ImageFrame::slot_Dyeing()
{
    dye(Qt::red, tintImage);
}

void Lumivex_ImageFrame::slot_DyeBlue()
{
    dye(QColor(0, 118, 255), applyColorGradient);
}

void Lumivex_ImageFrame::dye(const QColor& initial, cv::Mat (*colouring)(const cv::Mat&, const QColor&))
{
    if (!pixmapItem)
        return;
    applyTransform();
    oldPixmap = pixmapItem->pixmap();
    const cv::Mat shown = shownBgr();
    const QColor colour = Prompter::instance().pickColor(initial, this, tr("Select Color"));
    if (colour.isValid())
        showMat(colouring(shown, colour));
    // Also after a cancelled colour dialog: one step, with equal pictures.
    pushAdjustment(oldPixmap);
}

// ---------------------------------------------------------------- merges

QString Lumivex_ImageFrame::askMergeFile()
{
    qDebug() << "OpenMergeFile";
    const QString fileName =
        Prompter::instance().openFile(this, tr("Open Image"), mainCtrl->userOpts.importPath, kMergeFilter);
    qDebug() << "open imageName：" << fileName;
    if (fileName.isEmpty())
        return QString();
    if (!pixmapItem) {
        Prompter::instance().inform(this, tr("Warning"), tr("Please add the source picture first"));
        return QString();
    }
    return fileName;
}

void Lumivex_ImageFrame::slot_Merge()
{
    const QString fileName = askMergeFile();
    if (fileName.isEmpty())
        return;
    oldPixmap = pixmapItem->pixmap();
    cv::Mat display = shownBgr();
    cv::Mat merged;
    multiplyMergeWithFile(this, fileName, display, merged);
    if (merged.empty())
        return;
    showMat(merged);
    pushAdjustment(oldPixmap);
    qDebug() << "picture merge finished";
}

void Lumivex_ImageFrame::slot_FluMerge()
{
    qDebug() << "start flu merge";
    const QStringList files =
        Prompter::instance().openFiles(this, tr("Select images to merge"), mainCtrl->userOpts.importPath, kMergeFilter);
    if (files.isEmpty())
        return;
    if (!pixmapItem) {
        Prompter::instance().inform(this, tr("Warning"), tr("Please add the source picture first"));
        return;
    }

    cv::Mat merged = readMergeFile(this, files.first(), true);
    for (int i = 1; i < files.size() && !merged.empty(); ++i) {
        cv::Mat next = readMergeFile(this, files[i], true);
        if (next.empty())
            break;
        if (!screenMerge(merged, next, merged)) {
            Prompter::instance().warn(this, tr("Warning"),
                                      tr("The incoming picture size is inconsistent, please upload again"));
            break;
        }
    }
    if (merged.empty())
        return;

    oldPixmap = pixmapItem->pixmap();
    // The merge replaces the display: it must keep the display's size, or the
    // scene, the saved picture and the lanes no longer match the working image.
    showMat(fitMergeFile(this, merged, cv::Size(oldPixmap.width(), oldPixmap.height())));
    // The backdrop is the scene's rectangle, which spans the picture also when
    // it is turned; the merge keeps the picture's size, so that stays right.
    bkRectItem->setRect(scene->sceneRect());
    pushAdjustment(oldPixmap);
    qDebug() << "finished flu merge";
}

void Lumivex_ImageFrame::slot_PseudoMerge()
{
    const QString fileName = askMergeFile();
    if (fileName.isEmpty())
        return;
    oldPixmap = pixmapItem->pixmap();
    const cv::Mat pseudo = shownBgr();
    cv::Mat merged;
    mergePseudoWithBackground(fileName, pseudo, merged);
    if (merged.empty())
        return;
    drawPseudoColorBar(merged);
    showMat(merged);
    pushAdjustment(oldPixmap);
    qDebug() << "picture merge finished";
}

void Lumivex_ImageFrame::mergePseudoWithBackground(const QString& fileName, const cv::Mat& pseudo, cv::Mat& out)
{
    // The mask must describe this very picture; after a crop or another
    // pseudo-colour-less picture it does not.
    if (pseudoMaskList.empty() || pseudoMaskList.rows != pseudo.rows || pseudoMaskList.cols != pseudo.cols) {
        Prompter::instance().warn(this, tr("Tips"), tr("Please process the heat map first."));
        return;
    }
    const cv::Mat background = readMergeFile(this, fileName, true);
    if (background.empty())
        return;
    qDebug() << "Mat bgImage type:" << background.type();
    out = overlayMasked(pseudo, pseudoMaskList, fitMergeFile(this, background, pseudo.size()));
}
