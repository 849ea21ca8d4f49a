// Closing: the offer to save the picture and the removal of a temporary edit file.

#include "lumivex_imageframe.h"

#include "prompter.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

bool Lumivex_ImageFrame::askSaveOnClose()
{
    if (!pixmapItem)
        return true;

    // Only a picture handed over on the command line whose own file name
    // carries the marker is a temporary copy made for this edit.
    const QFileInfo tempFile(commandLinePicPath);
    const bool isTempFile = !commandLinePicPath.isEmpty() && tempFile.fileName().contains(QLatin1String("_ForLvEdit"));
    const QDateTime modifiedBefore = isTempFile ? tempFile.lastModified() : QDateTime();

    // Cancel, and a save the user asked for but did not get, keep the window
    // open, so nothing is lost.
    const QMessageBox::StandardButton answer = Prompter::instance().askYesNoCancel(
        this, tr("Tips"), tr("Do you want to save the image?"), QMessageBox::Information);
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveImage()))
        return false;

    if (!isTempFile)
        return true;
    // The user may just have saved the edit over the temporary file: then it is the result, keep it.
    const QFileInfo after(commandLinePicPath);
    if (after.exists() && after.lastModified() != modifiedBefore)
        return true;
    const bool removed = QFile::remove(commandLinePicPath);
    qDebug().noquote() << QStringLiteral("缓存文件删除") << (removed ? "true" : "false");
    return true;
}
