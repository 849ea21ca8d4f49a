/*
 * Picks a file name, encodes the picture in a memory buffer, hands the bytes to
 * writeThroughTemporary and reports the outcome.
 */
#include "chartscreenshot.h"

#include "filesaving.h"
#include "prompter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QObject>

bool saveChartScreenshot(QWidget* dialog, const QPixmap& shot, const QString& caption)
{
    const QString path = chooseSaveFile(dialog, caption, QStringLiteral("*.png;; *.jpg"));
    if (path.isEmpty())
        return false;
    // Encoded in memory and written whole, so that a failed write names its reason.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    QString error;
    // Encoding comes first: an unknown suffix makes save fail, nothing is written and error stays
    // empty, so the message has no reason line. A name ending in .JPG gives the format jpg.
    const bool saved = shot.save(&buffer, QFileInfo(path).suffix().toLower().toLatin1().constData())
        && writeThroughTemporary(path, encoded, &error);
    if (saved) {
        Prompter::instance().inform(nullptr, QObject::tr("Success"), QObject::tr("File saved successfully!"));
    } else {
        QString failure = QObject::tr("Failed to save the file.");
        if (!error.isEmpty())
            failure += QLatin1Char('\n') + error;
        Prompter::instance().inform(nullptr, QObject::tr("Error"), failure);
    }
    return saved;
}
