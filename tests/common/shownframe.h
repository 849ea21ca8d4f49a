#pragma once
// An image frame laid out at its designed size and shown, whose first tick
// will not open the import dialog, with the scripted prompter answering it;
// and the base of the test classes that load pictures of their own into one.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <opencv2/core.hpp>

#include "lumivex_imageframe.h"
#include "scriptedprompter.h"

struct ShownFrame
{
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    Lumivex_ImageFrame frame;
    ShownFrame();
    QImage shown() const;
    int count(int type) const;
    // The texts of the questions, warnings and notices, in the order asked.
    QStringList askedTexts() const;
};

// Pictures written into a folder of the test's own.
class ShownFrameTest : public QObject
{
protected:
    using Fixture = ShownFrame;

    QTemporaryDir dir;

    static bool same(const cv::Mat& a, const cv::Mat& b);
    // 60 x 40 colour picture, dark (no inversion at load) and without symmetry.
    QString colourPicture(const QString& name = "colour.png");
    // The example gel cut to its first lanes, in 16 bits.
    QString gelFile(const QString& name, int lanes);
};
