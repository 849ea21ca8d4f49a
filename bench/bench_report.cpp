// Times the PDF report with every section for the benchmark's 4000 x 5000
// 16-bit gel with 24 lanes of 20 bands and a standard lane, against reading
// the picture file: the annotated picture, the curve, both tables and all 24
// lane profiles, each asked of the image frame while the report is painted.

#include "benchframe.h"
#include "benchgel.h"
#include "formframe.h"
#include "lumivex_imageframe.h"
#include "prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>

namespace {

// Declines every question, so the report's "open it?" does not wait for a user.
class DecliningPrompter : public QtPrompter
{
public:
    bool askYesNo(QWidget*, const QString&, const QString&, QMessageBox::Icon) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    Prompter::install(std::make_unique<DecliningPrompter>());

    const synth::GelSpec spec = synth::benchmarkGel();
    QTemporaryDir dir;
    const QString path = writeBenchmarkGel(dir, out);
    if (path.isEmpty())
        return 1;

    const int runs = 3;
    QList<double> reads;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const cv::Mat read = cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
        reads << clock.nsecsElapsed() / 1e6;
        if (read.empty())
            return 1;
    }

    Lumivex_ImageFrame frame;
    frame.timer.stop();
    if (!frame.loadImage(path, Others))
        return 1;
    placeBenchmarkLanes(frame, spec);
    frame.standLaneNumberList = { 0 };
    frame.indexChangedHandle(-1);

    QList<int> everything { 1, 1, 1, 1 };
    for (int i = 0; i < int(spec.lanes.size()); ++i)
        everything << 1;
    QList<double> reports;
    qint64 bytes = 0;
    for (int i = 0; i < runs; ++i) {
        const QString pdf = dir.filePath(QString("report%1.pdf").arg(i));
        QElapsedTimer clock;
        clock.start();
        frame.resultForms()->savePdf(pdf, everything);
        reports << clock.nsecsElapsed() / 1e6;
        bytes = QFileInfo(pdf).size();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(reads.begin(), reads.end());
    std::sort(reports.begin(), reports.end());
    const double read = reads.at(runs / 2);
    const double report = reports.at(runs / 2);
    out << "PDF report, every section, " << spec.lanes.size() << " lanes of " << spec.lanes.front().bands.size()
        << " bands, " << spec.cols << " x " << spec.rows << " 16-bit (" << bytes / 1024 << " KiB)\n"
        << "  reading the picture: median " << read << " ms (" << reads.first() << " .. " << reads.last() << ")\n"
        << "  report: median " << report << " ms (" << reports.first() << " .. " << reports.last() << ")\n"
        << "  ratio report / read: " << report / read << "\n";
    return 0;
}
