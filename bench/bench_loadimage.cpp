// Times loading the benchmark's 4000 x 5000 16-bit gel: reading the file,
// the display and working images, and the display's QImage and pixmap; and
// the check of the file's structure that comes first, for the TIFF and for
// the same gel as a JPEG (whose every byte the check walks).

#include "benchgel.h"
#include "imageconversion.h"
#include "loadedpicture.h"
#include "picturefileheader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = writeBenchmarkGel(dir, out);
    if (path.isEmpty())
        return 1;

    const QString jpegPath = dir.filePath("bench_gel.jpg");
    cv::Mat gel8;
    synth::renderGel(synth::benchmarkGel()).convertTo(gel8, CV_8U, 1.0 / 256);
    cv::imwrite(QFile::encodeName(jpegPath).toStdString(), gel8, { cv::IMWRITE_JPEG_QUALITY, 95 });

    const int runs = 5;
    double tiffCheckMs = 0, jpegCheckMs = 0;
    for (int i = 0; i < runs; ++i) {
        for (auto [file, ms] : { std::pair{ path, &tiffCheckMs }, std::pair{ jpegPath, &jpegCheckMs } }) {
            QElapsedTimer clock;
            clock.start();
            QFile picture(file);
            picture.open(QIODevice::ReadOnly);
            if (!PictureFileHeader::fromFile(picture).complete)
                return 1;
            *ms += clock.nsecsElapsed() / 1e6;
        }
    }
    qint64 readMs = 0, convertMs = 0, pixmapMs = 0, cloneMs = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        LoadedPicture picture = LoadedPicture::fromFile(path);
        readMs += clock.restart();
        QImage shown = matToQImage(picture.display);
        convertMs += clock.restart();
        QPixmap pixmap = QPixmap::fromImage(std::move(shown));
        pixmapMs += clock.restart();
        cv::Mat kept = picture.work.clone();
        cloneMs += clock.restart();
        if (pixmap.isNull() || kept.empty())
            return 1;
    }
    out << "4000 x 5000 16-bit TIFF, mean of " << runs << " runs (ms):\n"
        << "  read, check, display, polarity, working image: " << readMs / runs << "\n"
        << "  display to RGB32 image: " << convertMs / runs << "\n"
        << "  image to pixmap: " << pixmapMs / runs << "\n"
        << "  separate copy of the working image: " << cloneMs / runs << "\n"
        << "  structure check of the TIFF (included in the read): " << tiffCheckMs / runs << "\n"
        << "  structure check of the same gel as a " << QFileInfo(jpegPath).size() / 1024 / 1024
        << " MiB JPEG: " << jpegCheckMs / runs << "\n";
    return 0;
}
