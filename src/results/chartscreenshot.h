#pragma once
// Saving a rendered picture of a chart dialog, shared by the curve and the
// lane-profile dialogs.

#include <QPixmap>
#include <QString>

class QWidget;

// Asks for a PNG or JPEG file name (caption as given) and writes shot there,
// the format following the name's suffix; reports success, or failure with
// the system's reason when it gives one, in an information box. A cancelled
// dialog saves and shows nothing.
// Returns whether the picture was written.
bool saveChartScreenshot(QWidget* dialog, const QPixmap& shot, const QString& caption);
