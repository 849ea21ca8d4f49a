/*
 * Writes pictures to real files in temporary folders and reads them back through other code (the
 * leading bytes, OpenCV and a TIFF tag reader), so the writer is not checked against itself. The
 * data slots fill tables, and QtTest runs the slot of the same name once per row. The failure
 * cases put an old file down first, provoke the failure, then compare the old bytes and the
 * folder's listing. Two further slots, for the filter's dpi and for rendering a scene, touch no
 * files.
 */
#include "failingfolder.h"
#include "imagesaving.h"
#include "tifftags.h"
#include "wholefiles.h"

#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <cstring>

// Writing the rendered picture: the format by the name's suffix, the TIFF
// resolution tags, and failed writes that leave an existing file alone.
class TestImageSaving : public QObject
{
    Q_OBJECT

    // 30 x 20, red with one blue pixel at (4, 3).
    static QImage picture()
    {
        // The blue pixel has unequal coordinates, so a writer that swapped rows and columns would
        // be noticed.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(QColor(200, 10, 10));
        image.setPixelColor(4, 3, QColor(0, 0, 255));
        return image;
    }

    // Returns at most size bytes, and an empty array if the file cannot be opened, so an unwritten
    // file shows up as a failed comparison in the caller.
    static QByteArray head(const QString& path, int size)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
    }

private slots:
    void dpiOfFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("dpi");
        QTest::newRow("600") << "600dpi(*.tif)" << 600;
        QTest::newRow("300") << "300dpi(*.tif)" << 300;
        // Only the number counts here: the text around it may be translated. A filter without a
        // resolution, as in the next row, gives 0.
        QTest::newRow("translated 300") << QString::fromUtf8("300分辨率(*.tif)") << 300;
        QTest::newRow("png") << "*.png" << 0;
    }

    void dpiOfFilters()
    {
        QFETCH(QString, filter);
        QFETCH(int, dpi);
        QCOMPARE(dpiOfFilter(filter), dpi);
    }

    void writesEachFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("TIFF at 600 dpi") << "gel.tif" << 600 << QByteArray("II*") << true;
        QTest::newRow("TIFF at 300 dpi") << "gel.tif" << 300 << QByteArray("II*") << true;
        QTest::newRow("TIFF without resolution") << "gel.tif" << 0 << QByteArray("II*") << true;
        // The hex escape ends at the P, which is no hex digit, so this is the byte 0x89 followed
        // by three letters.
        QTest::newRow("PNG") << "gel.png" << 600 << QByteArray("\x89PNG") << true;
        QTest::newRow("upper-case PNG") << "gel.PNG" << 600 << QByteArray("\x89PNG") << true;
        QTest::newRow("JPEG") << "gel.jpg" << 600 << QByteArray("\xFF\xD8\xFF") << false;
        QTest::newRow("BMP") << "gel.bmp" << 600 << QByteArray("BM") << true;
        // The suffix decides, not a ".png" further up the path.
        QTest::newRow("TIFF in a folder named like a PNG") << "shots.png.d/gel.tif" << 300 << QByteArray("II*")
                                                           << true;
    }

    void writesEachFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, dpi);
        QFETCH(QByteArray, magic);
        QFETCH(bool, lossless);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Only the row with "shots.png.d" needs a new folder; for the others the path is the
        // temporary folder itself and mkpath has nothing to do.
        QDir().mkpath(QFileInfo(path).absolutePath());

        QString error;
        QVERIFY2(writePictureFile(picture(), path, dpi, &error), qPrintable(error));
        QCOMPARE(head(path, magic.size()), magic);
        // IMREAD_UNCHANGED keeps the channel count of the file. The default mode would convert to
        // three channels and make the channel check below meaningless.
        const cv::Mat back = cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(back.cols, 30);
        QCOMPARE(back.rows, 20);
        if (lossless) {
            QCOMPARE(back.channels(), 3);
            // OpenCV addresses by row, then column, and stores blue first: the pixel set at x 4, y
            // 3 is read at (3, 4), and blue (0, 0, 255) comes back as (255, 0, 0).
            QCOMPARE(back.at<cv::Vec3b>(3, 4), cv::Vec3b(255, 0, 0));
            QCOMPARE(back.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 10, 200));
        }
        // The row with dpi 0 passes through here too: its tags must still be valid, with the unit
        // inch and both resolutions 0.
        if (magic.startsWith("II")) {
            const TiffTags tags = readTiffTags(path);
            QVERIFY(tags.valid);
            QCOMPARE(tags.samplesPerPixel, 3);
            QCOMPARE(tags.bitsPerSample, 8);
            QCOMPARE(tags.resolutionUnit, 2); // inch
            QCOMPARE(tags.xResolution, double(dpi));
            QCOMPARE(tags.yResolution, double(dpi));
        }
    }

    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no encoder for the suffix") << "gel.xyz";
        // "blocker" is created as a plain file, so a path below it cannot be opened. The two rows
        // take a PNG and a TIFF name, so both formats meet this failure.
        QTest::newRow("PNG where no folder can be") << "blocker/gel.png";
        QTest::newRow("TIFF where no folder can be") << "blocker/gel.tif";
    }

    void failedWritesKeepTheOldFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The old file, or a file standing where the target's folder should be.
        const QString existing = name.startsWith("blocker") ? dir.filePath("blocker") : path;
        {
            // The enclosing block closes the file, which flushes "old" to disk before the picture
            // is written.
            QFile old(existing);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }

        QString error;
        QVERIFY(!writePictureFile(picture(), path, 600, &error));
        QVERIFY(!error.isEmpty());
        // Asking for ten bytes where three are expected also catches a file that has grown.
        QCOMPARE(head(existing, 10), QByteArray("old"));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // One scene unit per pixel, from the scene rectangle's corner.
    void rendersTheSceneRectangle()
    {
        QGraphicsScene scene;
        // The corner (-10, 5) becomes pixel (0, 0), so the blue square at scene (0, 10) covers the
        // pixels from (10, 5) to (13, 8). Pixel (11, 6) lies inside it and (15, 10) just beyond
        // it.
        scene.setSceneRect(-10, 5, 40, 25);
        scene.setBackgroundBrush(QColor("#E5E5E5"));
        auto* mark = scene.addRect(0, 10, 4, 4, Qt::NoPen, QColor(Qt::blue));
        Q_UNUSED(mark)
        const QImage image = renderSceneImage(&scene);
        QCOMPARE(image.size(), QSize(40, 25));
        QCOMPARE(image.pixelColor(11, 6), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(0, 0), QColor("#E5E5E5"));
        QCOMPARE(image.pixelColor(15, 10), QColor("#E5E5E5"));
    }

    void failedWriteNamesTheReasonAndKeepsTheOldPicture_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("reason"); // ENOSPC: a full disk, EACCES: a read-only old picture
        QTest::addColumn<int>("freeBlocks"); // when the write starts
        // Each suffix gets three rows, twelve in all. The nearly full disk lets a write begin and
        // then fail part way, which a disk full from the start cannot show.
        for (const char* suffix : { "png", "jpg", "bmp", "tif" }) {
            QTest::addRow("%s, full", suffix) << QString(suffix) << ENOSPC << 0;
            QTest::addRow("%s, nearly full", suffix) << QString(suffix) << ENOSPC << 8;
            QTest::addRow("%s, read-only old picture", suffix) << QString(suffix) << EACCES << 0;
        }
    }

    // Every writer names the system's reason; the old picture stays.
    void failedWriteNamesTheReasonAndKeepsTheOldPicture()
    {
        QFETCH(QString, suffix);
        QFETCH(int, reason);
        QFETCH(int, freeBlocks);
        FailingFolder place(reason, 256 * 1024);
        // A machine that cannot provide such a folder skips the row with the reason instead of
        // failing it.
        if (!place.isReady())
            QSKIP(qPrintable(place.whyNot()));
        const QString folder = place.path();
        const QString path = folder + "/picture." + suffix;
        const QByteArray old("the picture of yesterday");
        // The old picture has to be written before makeWritesFail, while writing there still
        // works. That call answers with an empty string once writes do fail, otherwise with an
        // explanation.
        QVERIFY(writeBytes(path, old));
        const QString notFailing = place.makeWritesFail(path, freeBlocks);
        QVERIFY2(notFailing.isEmpty(), qPrintable(notFailing));
        // Noise that no format packs into the few free blocks.
        QImage noise(400, 300, QImage::Format_RGB32);
        // The fixed seed gives the same noise on every run. Each RGB32 pixel is one 32-bit word,
        // so a scan line takes width() random values.
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        QString error;
        QVERIFY(!writePictureFile(noise, path, 300, &error));
        // The error must be the system's text alone, with nothing added by the writer.
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(reason)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // The exact list also proves that no temporary file remains. On the full disk the
        // fixture's "filler" is there as well, and it sorts before "picture".
        QStringList left { "picture." + suffix };
        if (reason == ENOSPC)
            left.prepend("filler");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    }
};

QTEST_MAIN(TestImageSaving)
#include "tst_imagesaving.moc"
