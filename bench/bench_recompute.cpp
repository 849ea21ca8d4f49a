// Times the recomputation that follows every edit: one indexChangedHandle on
// the benchmark's 4000 x 5000 16-bit gel with 24 lanes of 20 bands, labels,
// curves and every lane table and the Manual Form refreshed.

#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicsrectitem.h"
#include "synthgel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QTextStream>

#include <algorithm>

using BandLines = QList<QList<GraphicsBandLineItem*>>;

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const synth::GelSpec spec = synth::benchmarkGel();
    const cv::Mat image = synth::renderGel(spec);
    QGraphicsScene scene;
    QList<QGraphicsItem*> lanes;
    QList<QGraphicsItem*> lines;
    BandLines upper, centre, lower;
    const int top = spec.laneTop, bottom = spec.laneBottom < 0 ? spec.rows - 1 : spec.laneBottom;
    for (const synth::Lane& l : spec.lanes) {
        auto* lane = new GraphicsRectItem(QRect(l.left, top, l.width, bottom - top + 1), true);
        scene.addItem(lane);
        lanes << lane;
        QList<GraphicsBandLineItem*> u, c, d;
        for (const synth::Band& b : l.bands) {
            for (auto [list, y] : { std::pair{ &u, b.row - 2 * b.sigma }, std::pair{ &c, b.row },
                                    std::pair{ &d, b.row + 2 * b.sigma } }) {
                auto* line = new GraphicsBandLineItem();
                line->addPoint(QPointF(l.left, y));
                line->addPoint(QPointF(l.left + l.width - 1, y));
                scene.addItem(line);
                list->append(line);
                lines << line;
            }
        }
        upper << u;
        centre << c;
        lower << d;
    }
    centre[3][5]->hasRMark = true;

    FormFrame form;
    const int runs = 10;
    QList<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        form.setMWCurveData({ -1.5 }, { 3.0 }, true, { 0 }, { 0.1, 0.9 }, 0);
        form.fillLaneAndBandForm(image, lanes, lines, &upper, &centre, &lower, 1.0);
        times << clock.nsecsElapsed() / 1000;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    out << spec.lanes.size() << " lanes, " << lines.size() / 3 << " bands; median of " << runs << " runs: "
        << times.at(runs / 2) / 1000.0 << " ms\n";
    return 0;
}
