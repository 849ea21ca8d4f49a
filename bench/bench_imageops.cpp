// Times the image operations on the benchmark's 4000 x 5000 16-bit gel as the
// image frame runs them (display pixmap to matrix, the operation, back to a
// pixmap), each as a ratio to reading the picture.

#include "benchgel.h"
#include "imageconversion.h"
#include "imagemerge.h"
#include "imageops.h"
#include "imagesaving.h"
#include "loadedpicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The median of three runs, in milliseconds.
double medianMs(const std::function<void()>& run)
{
    // Taking the middle value drops one slow outlier, such as a first run with cold caches: 30, 9
    // and 12 ms give 12. The index 1 below is the middle only while the loop makes three runs.
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// A tonal operation as the frame runs it on the display.
void displayStep(const QPixmap& shown, const std::function<cv::Mat(cv::Mat&)>& operation)
{
    // Both conversions are inside the timed work, and the matrix is made anew on each call, so an
    // operation may change it in place and return it.
    cv::Mat bgr = qImageToMat(shown.toImage());
    const cv::Mat result = operation(bgr);
    const QPixmap next = QPixmap::fromImage(matToQImage(result));
    // Ends the program, so that an operation yielding nothing is not reported as a fast one.
    if (next.isNull())
        qFatal("empty result");
}

} // namespace

int main(int argc, char* argv[])
{
    // The loader and the merges report every run on the debug channel; only the table matters here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Other messages go to stderr, which keeps the table on stdout free of them.
        if (type != QtDebugMsg)
            QTextStream(stderr) << message << "\n";
    });
    // Has to be set before QApplication is constructed, which picks its platform plugin then; with
    // it the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = writeBenchmarkGel(dir, out);
    if (path.isEmpty())
        return 1;

    LoadedPicture picture;
    // The last of the three loads stays in picture and supplies the images below; its median time
    // is the divisor of each ratio in the table.
    const double readMs = medianMs([&] { picture = LoadedPicture::fromFile(path); });
    const QPixmap shown = QPixmap::fromImage(matToQImage(picture.display));
    const cv::Mat work = picture.work;
    // Made once, outside the timers, so the slider steps measure only the tonal mapping and the
    // way back to a pixmap.
    const cv::Mat grey = grayOfImage(shown.toImage());
    const cv::Mat colour = qImageToMat(shown.toImage());
    cv::Mat colourCopy = colour.clone();

    struct Row
    {
        const char* name;
        double ms;
    };
    std::vector<Row> rows;
    // Runs the work at once and stores the row. Only the pointer to the name is kept, so names
    // must outlive rows, as string literals do.
    const auto time = [&](const char* name, const std::function<void()>& run) { rows.push_back({name, medianMs(run)}); };

    time("inverse", [&] { displayStep(shown, [](cv::Mat& m) { invertImage(m); return m; }); });
    time("denoise", [&] { displayStep(shown, [](cv::Mat& m) { denoiseImage(m); return m; }); });
    time("intensity window (one slider step)", [&] {
        const QPixmap next = QPixmap::fromImage(matToQImage(intensityWindow(grey, 40, 200)));
        Q_UNUSED(next)
    });
    time("brightness and contrast (one slider step)", [&] {
        const QPixmap next = QPixmap::fromImage(matToQImage(brightnessContrast(grey, 1.5, -20)));
        Q_UNUSED(next)
    });
    time("pseudo-colour with its scale", [&] {
        displayStep(shown, [](cv::Mat& m) {
            PseudoColor pseudo = pseudoColor(m);
            drawPseudoColorBar(pseudo.image);
            return pseudo.image;
        });
    });
    time("dyeing", [&] { displayStep(shown, [](cv::Mat& m) { return tintImage(m, QColor(Qt::red)); }); });
    time("colour gradient", [&] {
        displayStep(shown, [](cv::Mat& m) { return applyColorGradient(m, QColor(0, 118, 255)); });
    });
    time("multiply merge (blend)", [&] {
        displayStep(shown, [&](cv::Mat& m) {
            // Converts the display a second time, on top of the conversion in displayStep, so this
            // row includes both.
            const cv::Mat g = grayOfImage(shown.toImage());
            Q_UNUSED(m)
            return multiplyMerge(grey, g);
        });
    });
    time("screen merge of two colour files (blend)", [&] {
        // The copy of the first operand is part of the measured time. Unlike the rows above, this
        // one has no conversion from or to a pixmap.
        cv::Mat a = colour.clone();
        cv::Mat merged;
        screenMerge(a, colourCopy, merged);
    });

    // Rotation baked at 7 degrees: the display rendered turned, the working image turned.
    QGraphicsScene scene;
    auto* item = scene.addPixmap(shown);
    item->setTransformOriginPoint(item->boundingRect().center());
    item->setRotation(7);
    // Turning enlarges the frame: 4000 x 5000 at 7 degrees needs about 4580 x 5451, from 4000 cos
    // 7 + 5000 sin 7 and 4000 sin 7 + 5000 cos 7.
    scene.setSceneRect(item->sceneBoundingRect().toAlignedRect());
    time("rotate (bake at 7 degrees)", [&] {
        const QRect area = scene.sceneRect().toRect();
        QPixmap baked(area.size());
        QPainter painter(&baked);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, area.width(), area.height()), area, Qt::KeepAspectRatio);
        painter.end();
        // Takes the size of the baked display, so both images cover the same frame. Qt turns
        // clockwise for positive angles; the sign is reversed here.
        const cv::Mat turned = rotateIntoSize(work, -7.0f, cv::Size(area.width(), area.height()));
        Q_UNUSED(turned)
    });
    time("flip", [&] {
        const QPixmap mirrored = QPixmap::fromImage(shown.toImage().mirrored(true, false));
        cv::Mat flipped;
        // Flip code 1 mirrors left to right, matching the horizontal mirroring of the display.
        cv::flip(work, flipped, 1);
        Q_UNUSED(mirrored)
    });
    time("crop (a 3000 x 4000 region)", [&] {
        const QRect region(500, 500, 3000, 4000);
        const QPixmap cropped = shown.copy(region);
        // A region of a cv::Mat shares its parent's pixels; the clone makes the copy that a real
        // crop has to pay for.
        const cv::Mat kept = work(clampedRegion(cv::Rect(500, 500, 3000, 4000), work.size())).clone();
        Q_UNUSED(cropped)
    });

    // The saves need the upright picture. A scene rectangle set by hand does not follow the item,
    // so it has to be set again after turning back.
    item->setRotation(0);
    scene.setSceneRect(item->sceneBoundingRect());
    time("save as TIFF at 600 dpi", [&] { writePictureFile(renderSceneImage(&scene), dir.filePath("s.tif"), 600); });
    time("save as PNG", [&] { writePictureFile(renderSceneImage(&scene), dir.filePath("s.png"), 0); });

    out << "4000 x 5000 16-bit TIFF, median of 3 runs (ms), ratio to reading the picture:\n";
    out << "  read, check, display, polarity, working image: " << qRound(readMs) << "\n";
    // Ratios use the unrounded times: 30 ms against a read of 200 ms prints as 0.15x.
    for (const Row& row : rows)
        out << "  " << row.name << ": " << qRound(row.ms) << " (" << QString::number(row.ms / readMs, 'f', 2)
            << "x)\n";
    out << "  PNG file size (bytes): " << QFileInfo(dir.filePath("s.png")).size() << "\n";
    return 0;
}
