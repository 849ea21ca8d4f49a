#include "chartscreenshot.h"

#include "filesaving.h"
#include "prompter.h"

#include <QObject>

bool saveChartScreenshot(QWidget* dialog, const QPixmap& shot, const QString& caption)
{
    const QString path = chooseSaveFile(dialog, caption, QStringLiteral("*.png;; *.jpg"));
    if (path.isEmpty())
        return false;
    const bool saved = writeThroughTemporary(path, [&](const QString& tempPath) { return shot.save(tempPath); });
    if (saved)
        Prompter::instance().inform(nullptr, QObject::tr("Success"), QObject::tr("File saved successfully!"));
    else
        Prompter::instance().inform(nullptr, QObject::tr("Error"), QObject::tr("Failed to save the file."));
    return saved;
}
