// Times the recomputation that follows every edit: one indexChangedHandle on
// the benchmark's 4000 x 5000 16-bit gel with 24 lanes of 20 bands, a standard
// lane and a reference band (labels, curves, every lane table and the Manual
// Form refreshed).

#include "benchframe.h"
#include "graphicspixmapitem.h"
#include "lumivex_imageframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const synth::GelSpec spec = synth::benchmarkGel();
    Lumivex_ImageFrame frame;
    if (!frame.scene)
        frame.scene = new DrawScene(&frame);
    frame.workMat = synth::renderGel(spec);
    frame.pixmapItem = new GraphicsPixmapItem();
    frame.pixmapItem->isImage = true;
    QPixmap picture(spec.cols, spec.rows);
    picture.fill(Qt::black);
    frame.pixmapItem->setPixmap(picture);
    frame.scene->addItem(frame.pixmapItem);

    placeBenchmarkLanes(frame, spec);
    (*frame.bandLinesList)[3][5]->hasRMark = true;
    frame.standLaneNumberList = { 0 };

    const int runs = 10;
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        frame.indexChangedHandle(-1);
        times << clock.nsecsElapsed() / 1e6;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    out << "indexChangedHandle, " << spec.lanes.size() << " lanes of " << spec.lanes.front().bands.size()
        << " bands, " << spec.cols << " x " << spec.rows << " 16-bit: median " << times.at(runs / 2) << " ms, best "
        << times.first() << " ms of " << runs << " runs\n";
    return 0;
}
