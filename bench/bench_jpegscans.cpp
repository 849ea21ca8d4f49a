// Times the check and the load of the progressive JPEGs that cost the most
// for their size among those the program reads: the longest history a
// coefficient may have (a first scan and 13 refinements of the AC band), and
// as many scans as it reads, each an end-of-band run over every block of the
// picture (a few bytes a scan), against a progressive JPEG an encoder writes
// of the same picture size; and the check of scans that code the AC band
// again and again, which no encoder writes and the program refuses from
// their headers. Also the peak memory of checking such a JPEG of four
// components.
// Run as
//   bench_jpegscans [side ...]          (default 8000 20000)

#include "handmadejpegs.h"
#include "loadedpicture.h"
#include "picturefilebytes.h"
#include "picturefileheader.h"
#include "residentmemory.h"
#include "wholefiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

// As many scans as the program reads over `components` components, shared
// out among them, each coefficient coded once and refined as encoders do.
QByteArray mostScansJpeg(int side, int components)
{
    QVector<HandmadeScan> scans;
    for (int c = 0; c < components; ++c)
        scans += codedOnceScans(MAX_JPEG_SCANS / components + (c < MAX_JPEG_SCANS % components ? 1 : 0), c);
    return zeroCoefficientJpeg(side, side, QVector<int>(components, 0x11), scans);
}

// A progressive grey JPEG of a gel-like picture: lanes of bands on a
// gradient, with noise, as an encoder writes it.
QByteArray encodedProgressive(int side)
{
    cv::Mat picture(side, side, CV_8UC1);
    for (int y = 0; y < side; ++y) {
        auto* row = picture.ptr<uchar>(y);
        for (int x = 0; x < side; ++x) {
            const bool band = (x / 400) % 2 == 1 && (y / 150) % 5 == 2;
            row[x] = uchar(30 + (x + y) * 60 / (2 * side) + (band ? 150 : 0));
        }
    }
    cv::Mat noise(picture.size(), CV_8UC1);
    cv::RNG(11).fill(noise, cv::RNG::UNIFORM, 0, 12);
    picture += noise;
    std::vector<uchar> encoded;
    cv::imencode(".jpg", picture, encoded, { cv::IMWRITE_JPEG_QUALITY, 90, cv::IMWRITE_JPEG_PROGRESSIVE, 1 });
    return QByteArray(reinterpret_cast<const char*>(encoded.data()), int(encoded.size()));
}

PictureFileHeader check(const QByteArray& jpeg)
{
    return picturefile::readJpeg(
        picturefile::Bytes(reinterpret_cast<const uchar*>(jpeg.constData()), quint64(jpeg.size())));
}

} // namespace

int main(int argc, char* argv[])
{
    // The loader reports every load on the debug channel; only the times matter here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            QTextStream(stderr) << message << "\n";
    });
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc == 4 && QByteArray(argv[1]) == "--peak") {
        // The memory the check of one such JPEG takes at its peak, in MB, the JPEG's own bytes left out.
        const int side = QByteArray(argv[2]).toInt();
        const int components = QByteArray(argv[3]).toInt();
        if (side < 16 || side > 65535 || components < 1 || components > 4) {
            QTextStream(stderr)
                << "Usage: bench_jpegscans --peak side components   (side 16 to 65535, 1 to 4 components)\n";
            return 2;
        }
        const QByteArray jpeg = mostScansJpeg(side, components);
        const long before = residentKb("VmRSS:");
        const PictureFileHeader header = check(jpeg);
        out << QString::number((residentKb("VmHWM:") - before) / 1024.0, 'f', 1) << " MB, "
            << (header.complete && header.dataDamage.isEmpty() ? "read whole" : "refused") << "\n";
        return 0;
    }

    QList<int> sides;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int side = QByteArray(argv[i]).toInt(&ok);
        // A JPEG's side is at most 65535; below 16 there is no picture of end-of-band runs to speak of.
        if (!ok || side < 16 || side > 65535) {
            QTextStream(stderr) << "Usage: bench_jpegscans [side ...]   (each side 16 to 65535; 8000 20000 if none)\n"
                                << "       bench_jpegscans --peak side components\n";
            return 2;
        }
        sides << side;
    }
    if (sides.isEmpty())
        sides = { 8000, 20000 };
    QTemporaryDir dir;
    const int runs = 3;
    out << "Check and load (LoadedPicture::fromFile) of progressive grey JPEGs, seconds, " << runs << " runs each:\n";
    for (int side : sides) {
        const struct
        {
            QString name;
            QByteArray jpeg;
            bool loads;
        } files[] = {
            { "a first scan and 13 refinements of the AC band, 15 scans",
              zeroCoefficientJpeg(side, side, { 0x11 }, refiningCycles(15)), true },
            { QString("%1 scans of end-of-band runs, each coefficient coded once").arg(MAX_JPEG_SCANS),
              mostScansJpeg(side, 1), true },
            { "written by libjpeg", encodedProgressive(side), true },
            { QString("%1 scans of end-of-band runs coding the AC band again and again").arg(MAX_JPEG_SCANS),
              zeroCoefficientJpeg(side, side, { 0x11 }, refiningCycles(MAX_JPEG_SCANS)), false },
        };
        for (const auto& file : files) {
            out << "  " << side << " x " << side << ", " << file.name << ", "
                << QString::number(file.jpeg.size() / 1e6, 'f', 2) << " MB:\n";
            out.flush();
            const QString path = dir.filePath("scans.jpg");
            if (!writeBytes(path, file.jpeg))
                return 1;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer clock;
                clock.start();
                const PictureFileHeader header = check(file.jpeg);
                const double checkS = clock.nsecsElapsed() / 1e9;
                clock.restart();
                const LoadedPicture picture = LoadedPicture::fromFile(path);
                const double loadS = clock.nsecsElapsed() / 1e9;
                const bool loaded = picture.status == LoadedPicture::Ok && picture.display.cols == side;
                if (loaded != file.loads || (header.complete && header.dataDamage.isEmpty()
                                             && header.headerDamage.isEmpty()) != file.loads)
                    return 1;
                out << "    check " << QString::number(checkS, 'f', 3) << ", load " << QString::number(loadS, 'f', 3)
                    << (loaded ? QString() : ", refused: " + picture.reason()) << "\n";
                out.flush();
            }
        }
    }
    // In a process of its own, whose memory holds nothing of the runs before.
    QProcess peak;
    peak.start(QCoreApplication::applicationFilePath(), { "--peak", "30000", "4" });
    peak.waitForFinished(-1);
    out << "Peak memory of checking a 30000 x 30000 JPEG of 4 components and " << MAX_JPEG_SCANS
        << " scans of end-of-band runs: " << QString::fromLatin1(peak.readAllStandardOutput()).trimmed() << "\n";
    return 0;
}
