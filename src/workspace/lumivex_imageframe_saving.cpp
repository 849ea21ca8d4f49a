// Saving what the image frame shows: the picture with its lanes, bands, marks
// and annotations, at the scene's own size.

#include "lumivex_imageframe.h"

#include "busycursor.h"
#include "drawscene.h"
#include "filesaving.h"
#include "imagesaving.h"
#include "prompter.h"

#include <QDebug>

// Asks for a file name, renders the whole scene and writes it with the resolution taken from the
// chosen filter. It returns true only after a successful write; a cancelled dialog returns false
// silently, while a failed write is logged and shown to the user.
bool Lumivex_ImageFrame::saveImage()
{
    QString chosenFilter;
    const QString fileName = chooseSaveFile(nullptr, tr("Save Image"),
                                            tr("600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png"), &chosenFilter);
    if (fileName.isEmpty())
        return false;

    QString error;
    // The lambda limits the busy cursor to rendering and writing, so it is gone before the warning
    // appears.
    const bool written = [&] {
        const BusyCursor busy;
        return writePictureFile(renderSceneImage(scene), fileName, dpiOfFilter(chosenFilter), &error);
    }();
    if (!written) {
        qWarning().noquote() << "saving the image to" << fileName << "failed:" << error;
        Prompter::instance().warn(this, tr("Warning"), tr("The image could not be saved to %1:\n%2").arg(fileName, error));
        return false;
    }
    qDebug() << fileName << "saved.";
    return true;
}

void Lumivex_ImageFrame::slot_Save()
{
    saveImage();
}
