// Peak memory of loading a large picture through the image frame, as a user's
// import does: a flat 8-bit grey PNG (small on disk, large in memory) of the
// given side (default 20000), as another picture, or as a gel whose
// automatic detection is accepted. Run as
//   bench_largepicture [side] [gel]
// The picture is written by a child run of this program, so the peak resident
// size reported covers the load alone.

#include "lumivex_imageframe.h"
#include "prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>

namespace {
// Accepts the detection question without a window.
class AcceptingPrompter : public QtPrompter
{
public:
    bool askYesNo(QWidget*, const QString&, const QString&, QMessageBox::Icon) override { return true; }
};

double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "write") {
        const int side = QByteArray(argv[2]).toInt();
        cv::Mat flat(side, side, CV_8UC1, cv::Scalar(40));
        flat(cv::Rect(side / 4, side / 4, side / 2, side / 2)).setTo(90);
        return cv::imwrite(argv[3], flat, { cv::IMWRITE_PNG_COMPRESSION, 9 }) ? 0 : 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int side = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const bool gel = argc > 2 && QByteArray(argv[2]) == "gel";
    Prompter::install(std::make_unique<AcceptingPrompter>());

    QTemporaryDir dir;
    const QString path = dir.filePath("large.png");
    if (QProcess::execute(QCoreApplication::applicationFilePath(), { "write", QString::number(side), path }) != 0) {
        out << "could not write " << path << "\n";
        return 1;
    }

    Lumivex_ImageFrame frame;
    frame.isFirstTickDone = true;
    const double before = peakResidentMiB();
    QElapsedTimer clock;
    clock.start();
    const bool loaded = frame.loadImage(path, gel ? Gel : Others);
    const qint64 ms = clock.elapsed();
    out << side << " x " << side << " 8-bit grey PNG of " << QFileInfo(path).size() / 1024 << " KiB"
        << (gel ? ", as a gel with detection: " : ": ")
        << (loaded ? "loaded" : "refused") << " in " << ms << " ms\n"
        << "  peak resident size before the load: " << qRound(before) << " MiB\n"
        << "  peak resident size after the load:  " << qRound(peakResidentMiB()) << " MiB\n";
    return loaded ? 0 : 1;
}
