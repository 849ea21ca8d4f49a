#pragma once

#include <QString>

class QLabel;

// The information area of the tool panels: an icon beside the hint text of
// the image frame's current mode, the icon shown only while there is a hint.
class InfoHint
{
public:
    // Puts the information icon, scaled to fit, on the picture label.
    static void setIcon(QLabel* picture);
    static void show(QLabel* picture, QLabel* text, const QString& hint);
};
