#include "shownframe.h"

#include <QGraphicsScene>
#include <opencv2/imgcodecs.hpp>

#include "drawscene.h"
#include "graphicspixmapitem.h"
#include "synthgel.h"
#include "workspacefixtures.h"

ShownFrame::ShownFrame()
{
    frame.isFirstTickDone = true;
    frame.resize(925, 648);
    frame.show();
}

QImage ShownFrame::shown() const
{
    return frame.pixmapItem->pixmap().toImage();
}

int ShownFrame::count(int type) const
{
    int n = 0;
    for (QGraphicsItem* item : frame.scene->items())
        n += item->type() == type;
    return n;
}

QStringList ShownFrame::askedTexts() const
{
    QStringList texts;
    for (const PromptRecord& record : prompter->asked)
        if (record.kind == "ask" || record.kind == "warn" || record.kind == "inform")
            texts << record.text;
    return texts;
}

bool ShownFrameTest::same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

QString ShownFrameTest::colourPicture(const QString& name)
{
    cv::Mat picture(40, 60, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(picture, cv::RNG::UNIFORM, 0, 100);
    return writePicture(dir, name, picture);
}

QString ShownFrameTest::gelFile(const QString& name, int lanes)
{
    synth::GelSpec spec = synth::exampleGel(CV_16U);
    spec.lanes.resize(size_t(lanes));
    const QString path = dir.filePath(name);
    cv::imwrite(path.toStdString(), synth::renderGel(spec));
    return path;
}
