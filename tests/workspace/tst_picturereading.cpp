#include "badpictures.h"
#include "loadedpicture.h"
#include "patience.h"
#include "tiffrelayout.h"
#include "tifftags.h"
#include "wholefiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

#include <functional>

#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TiffLayout)

// Reading a picture file once, into memory, before it is checked and
// decoded: what another program does to the file meanwhile, how little of a
// file too large to open is read, and memory that cannot be had.
class TestPictureReading : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    // True in the child process that runs one row for the test.
    static bool inChild() { return qEnvironmentVariableIsSet("LUMIVEX_READING_CHILD"); }

    // Runs the current test function's current row in a child process of
    // this program: a signal there fails the row here, and the tests after
    // it still run.
    static void runRowInChild()
    {
        const QString function = QString::fromLatin1(QTest::currentTestFunction());
        const QString row = QTest::currentDataTag() ? function + ':' + QTest::currentDataTag() : function;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LUMIVEX_READING_CHILD", "1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { row });
        QVERIFY(child.waitForFinished(patienceMs()));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : TestPictureReading::" + function), qPrintable(output));
    }

    // A picture of noise, so that its files are far larger than the first read.
    static cv::Mat noise(int seed)
    {
        cv::Mat picture(400, 400, CV_8UC3);
        cv::RNG(seed).fill(picture, cv::RNG::UNIFORM, 0, 256);
        return picture;
    }

    // What every file is read from at once, whatever it turns out to be.
    static constexpr qint64 HEAD = 64 << 10;

    // The head of a little-endian 8-bit grey TIFF of one strip a row, each
    // width bytes at its offset: header, directory, strip offsets and counts.
    static QByteArray stripTiffHead(quint32 width, const QVector<quint32>& offsets)
    {
        QByteArray head("II*\0", 4);
        const auto put = [&head](quint32 value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                head.append(char((value >> (8 * i)) & 0xFF));
        };
        const quint32 strips = quint32(offsets.size());
        put(8, 4);
        const QVector<QVector<quint32>> entries{ { 256, 3, 1, width }, { 257, 3, 1, strips }, { 258, 3, 1, 8 },
                                                 { 259, 3, 1, 1 },     { 262, 3, 1, 1 },      { 273, 4, strips, 0 },
                                                 { 277, 3, 1, 1 },     { 278, 3, 1, 1 },      { 279, 4, strips, 0 } };
        const quint32 offsetsAt = 8 + 2 + quint32(entries.size()) * 12 + 4;
        put(quint32(entries.size()), 2);
        for (const QVector<quint32>& e : entries) {
            put(e[0], 2);
            put(e[1], 2);
            put(e[2], 4);
            put(e[0] == 273 ? offsetsAt : e[0] == 279 ? offsetsAt + 4 * strips : e[3], 4);
        }
        put(0, 4);
        for (quint32 offset : offsets)
            put(offset, 4);
        for (quint32 i = 0; i < strips; ++i)
            put(width, 4);
        return head;
    }

    // A series of three pages in the layout, the first small, the others
    // large, at path; the same first page alone beside it. Returns the size
    // of that one, 0 when they could not be written.
    static qint64 writeSeries(const QString& path, const TiffLayout& layout, const QSize& reduced = QSize(),
                              quint64 exifAt = 0)
    {
        const QSize first(400, 300), later(1600, 1200);
        const QString alone = path + ".first.tif";
        if (!writePatternTiffPages(alone, { first }, layout)
            || !writePatternTiffPages(path, { first, later, later }, layout, reduced, exifAt))
            return 0;
        return QFileInfo(alone).size();
    }

    // A TIFF of the layout's pattern written by libtiff at path, then laid
    // out anew by relayout, which returns the bytes; empty when it fails.
    static QByteArray relaidTiff(const QString& path, const QSize& size, const TiffLayout& layout,
                                 const std::function<QByteArray(TiffRelayout&)>& relayout)
    {
        if (!writePatternTiff(path, size.width(), size.height(), layout))
            return QByteArray();
        TiffRelayout tiff(fileBytes(path));
        return tiff.valid() ? relayout(tiff) : QByteArray();
    }

    // Where the pieces of the files laid out anew start: past the first read.
    static constexpr quint64 FAR_IN = 2 * HEAD;

    // The pixels a decode of the whole file gives, and those of the file
    // read at path, as loading reads it, the same.
    static void loadsAsTheWholeFileDecodes(const QString& path, const QByteArray& bytes,
                                           const PictureReadObserver& observer = nullptr)
    {
        const cv::Mat whole = cv::imdecode(std::vector<uchar>(bytes.begin(), bytes.end()), cv::IMREAD_UNCHANGED);
        QVERIFY2(!whole.empty(), "the decoder reads the whole file");
        QVERIFY(writeBytes(path, bytes));
        cv::Mat pixels;
        const LoadedPicture picture = LoadedPicture::readFile(path, cv::IMREAD_UNCHANGED, pixels, observer);
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        QCOMPARE(pixels.type(), whole.type());
        QCOMPARE(pixels.size(), whole.size());
        QCOMPARE(cv::norm(pixels, whole, cv::NORM_INF), 0.0);
    }

private slots:
    void changedWhileReadIsRefusedOrLoadedAsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("onceRead"); // false: at the first read, with more to come
        QTest::addColumn<QByteArray>("after"); // what the file holds from then on

        const cv::Mat picture = noise(41);
        const QByteArray png = encodedPicture(picture, ".png");
        const QByteArray tiff = encodedPicture(picture, ".tif");
        const QByteArray jpeg = encodedPicture(picture, ".jpg");
        const QByteArray bmp = encodedPicture(picture, ".bmp");
        QTest::newRow("PNG cut to half while read") << "half.png" << png << false << png.left(png.size() / 2);
        QTest::newRow("TIFF cut to half while read") << "half.tif" << tiff << false << tiff.left(tiff.size() / 2);
        QTest::newRow("JPEG cut to half while read") << "half.jpg" << jpeg << false << jpeg.left(jpeg.size() / 2);
        QTest::newRow("BMP cut to half while read") << "half.bmp" << bmp << false << bmp.left(bmp.size() / 2);
        QTest::newRow("TIFF cut to 4 KB once read") << "cut.tif" << tiff << true << tiff.left(4096);
        QTest::newRow("JPEG emptied once read") << "emptied.jpg" << jpeg << true << QByteArray();
        QTest::newRow("PNG replaced by another picture once read")
            << "replaced.png" << png << true << encodedPicture(noise(42), ".png");
    }

    // What was read is what is checked and decoded: a file cut while it is
    // read is refused as incomplete, one changed after it was read loads as
    // it was read; neither ends the program.
    void changedWhileReadIsRefusedOrLoadedAsRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, onceRead);
        QFETCH(QByteArray, after);
        if (!inChild()) {
            runRowInChild();
            return;
        }
        const QString path = dir.filePath(name);
        QVERIFY(writeBytes(path, bytes));
        qint64 changedAt = -1;
        const auto change = [&](qint64 bytesRead) {
            if (changedAt >= 0 || (onceRead && bytesRead < bytes.size()))
                return;
            changedAt = bytesRead;
            QVERIFY(writeBytes(path, after));
        };
        cv::Mat pixels;
        const LoadedPicture picture = LoadedPicture::readFile(path, cv::IMREAD_UNCHANGED, pixels, change);
        QVERIFY(changedAt >= 0);
        if (!onceRead) {
            QVERIFY2(changedAt < bytes.size(), "the file was read at once");
            QCOMPARE(picture.problem, LoadedPicture::Incomplete);
            QVERIFY(pixels.empty());
            return;
        }
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        const cv::Mat read = cv::imdecode(std::vector<uchar>(bytes.begin(), bytes.end()), cv::IMREAD_UNCHANGED);
        QCOMPARE(pixels.type(), read.type());
        QCOMPARE(pixels.size(), read.size());
        QCOMPARE(cv::norm(pixels, read, cv::NORM_INF), 0.0);
    }

    void oversizedPictureIsReadNoFurtherThanItsHead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("declared");

        const QByteArray rest(8 << 20, '\0');
        QTest::newRow("JPEG") << jpegDeclaring(40000, 300) + rest << QSize(40000, 300);
        // The segments before the frame header are walked one by one, as the
        // decoder passes them: empty comments, fill bytes, a marker without a
        // segment, stray bytes and a restart marker.
        QByteArray head;
        for (int i = 0; i < 100000; ++i)
            head += QByteArray("\xFF\xFE\x00\x02", 4);
        head += QByteArray("\xFF\xFF\xFF\x01stray\xFF\xD0", 11);
        const QByteArray jpeg = jpegDeclaring(300, 30001);
        QTest::newRow("JPEG after 100000 empty segments") << jpeg.left(2) + head + jpeg.mid(2) + rest
                                                          << QSize(300, 30001);
        const auto put32 = [](QByteArray& bytes, int at, quint32 value, bool bigEndian) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char(value >> (8 * (bigEndian ? 3 - i : i)));
        };
        QByteArray png = encodedPicture(cv::Mat(16, 16, CV_8UC1, cv::Scalar(9)), ".png");
        put32(png, 16, 30001, true);
        put32(png, 20, 40000, true);
        QTest::newRow("PNG") << png + rest << QSize(30001, 40000);
        // Rows stored top down: a negative height.
        QByteArray bmp = encodedPicture(cv::Mat(16, 16, CV_8UC3, cv::Scalar(9)), ".bmp");
        put32(bmp, 18, 50000, false);
        put32(bmp, 22, quint32(-60000), false);
        QTest::newRow("BMP") << bmp + rest << QSize(50000, 60000);
        QTest::newRow("TIFF") << minimalTiff(40000, 300, 0) + rest << QSize(40000, 300);
        QTest::newRow("big-endian BigTIFF") << minimalTiff(300, 30001, 0, true, true) + rest << QSize(300, 30001);
        QTest::newRow("TIFF sized by LONG8 values apart from its entries")
            << tiffSizedBy(16, 40000, 300) + rest << QSize(40000, 300);
        // Its directory after the data, as most writers place it.
        const QByteArray directoryFirst = minimalTiff(30001, 30001, 0);
        QByteArray directoryLast = directoryFirst.left(8) + rest + directoryFirst.mid(8);
        put32(directoryLast, 4, quint32(8 + rest.size()), false);
        QTest::newRow("TIFF whose directory follows 8 MB") << directoryLast << QSize(30001, 30001);
    }

    // A picture that declares itself too large in its head (a TIFF in its
    // first directory, wherever that is) is refused for that before the rest
    // of its file is read, with the size the check of the whole file finds.
    void oversizedPictureIsReadNoFurtherThanItsHead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, declared);
        const QString path = dir.filePath(QString("oversized-%1").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(path, bytes));
        qint64 read = 0;
        const LoadedPicture picture = LoadedPicture::checkFile(path, [&read](qint64 bytesRead) { read = bytesRead; });
        QCOMPARE(picture.problem, LoadedPicture::TooLarge);
        QCOMPARE(picture.declaredSize, declared);
        const PictureFileHeader whole =
            PictureFileHeader::fromData(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QCOMPARE(whole.size, declared);
        QVERIFY2(read > 0 && read < bytes.size() / 8, qPrintable(QString("%1 of %2").arg(read).arg(bytes.size())));
    }

    void multiPageTiffIsReadNoFurtherThanItsFirstPage_data()
    {
        QTest::addColumn<TiffLayout>("layout");
        QTest::addColumn<QSize>("reduced"); // the first page's reduced picture in a SubIFD
        QTest::addColumn<quint64>("exifAt"); // where the first page's EXIF directory is said to be
        QTest::addColumn<int>("imreadFlags");

        const int unchanged = cv::IMREAD_UNCHANGED;
        TiffLayout grey;
        QTest::newRow("8-bit grey strips") << grey << QSize() << quint64(0) << unchanged;
        QTest::newRow("8-bit grey with a large reduced picture in a SubIFD")
            << grey << QSize(2000, 1500) << quint64(0) << unchanged;
        // Where the decoder would turn the picture by the EXIF orientation, were it to read it.
        QTest::newRow("8-bit grey read as colour, its EXIF directory said to be in the second page")
            << grey << QSize() << quint64(1 << 20) << int(cv::IMREAD_COLOR);
        TiffLayout deep;
        deep.bitsPerSample = 16;
        deep.bigEndian = true;
        QTest::newRow("16-bit grey strips, big-endian") << deep << QSize() << quint64(0) << unchanged;
        deep.bigEndian = false;
        deep.bigTiff = true;
        QTest::newRow("16-bit grey BigTIFF") << deep << QSize() << quint64(0) << unchanged;
        deep.bigEndian = true;
        deep.tileSide = 64;
        deep.compression = COMPRESSION_LZW;
        QTest::newRow("16-bit grey big-endian BigTIFF in LZW tiles") << deep << QSize() << quint64(0) << unchanged;
        TiffLayout planes;
        planes.samplesPerPixel = 3;
        planes.photometric = PHOTOMETRIC_RGB;
        planes.planarConfig = PLANARCONFIG_SEPARATE;
        planes.compression = COMPRESSION_ADOBE_DEFLATE;
        QTest::newRow("colour in deflated separate planes") << planes << QSize() << quint64(0) << unchanged;
        TiffLayout jpeg;
        jpeg.compression = COMPRESSION_JPEG;
        QTest::newRow("JPEG-compressed grey strips") << jpeg << QSize() << quint64(0) << unchanged;
        TiffLayout palette;
        palette.photometric = PHOTOMETRIC_PALETTE;
        QTest::newRow("palette, its colour map apart") << palette << QSize() << quint64(0) << unchanged;
    }

    // A series of pictures in one TIFF, as an imager writes its exposures,
    // loads its first as the whole file does, having read the file no
    // further than that picture alone takes: not the pictures after it, nor
    // a directory its entries point to.
    void multiPageTiffIsReadNoFurtherThanItsFirstPage()
    {
        QFETCH(TiffLayout, layout);
        QFETCH(QSize, reduced);
        QFETCH(quint64, exifAt);
        QFETCH(int, imreadFlags);
        const QString path = dir.filePath(QString("series %1.tif").arg(QTest::currentDataTag()));
        const qint64 firstAlone = writeSeries(path, layout, reduced, exifAt);
        QVERIFY(firstAlone > 0);
        const qint64 needed = firstAlone + HEAD;
        QVERIFY2(QFileInfo(path).size() > 4 * needed, qPrintable(QString::number(QFileInfo(path).size())));
        qint64 read = 0;
        cv::Mat pixels;
        const LoadedPicture picture =
            LoadedPicture::readFile(path, imreadFlags, pixels, [&read](qint64 bytesRead) { read = bytesRead; });
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        QVERIFY2(read <= needed, qPrintable(QString("%1 bytes read, %2 needed").arg(read).arg(needed)));
        const cv::Mat whole = cv::imread(QFile::encodeName(path).toStdString(), imreadFlags);
        QCOMPARE(pixels.size(), cv::Size(400, 300));
        QCOMPARE(pixels.type(), whole.type());
        QCOMPARE(pixels.size(), whole.size());
        QCOMPARE(cv::norm(pixels, whole, cv::NORM_INF), 0.0);
    }

    void multiPageTiffCutWhileReadIsRefusedOrLoadedAsRead_data()
    {
        QTest::addColumn<double>("keptOfFirst"); // the part of the first page alone's length the file keeps
        QTest::addColumn<bool>("loads");
        QTest::newRow("cut to 4 KB") << 4096.0 / (400 * 300) << false;
        QTest::newRow("cut within its first page") << 0.7 << false;
        QTest::newRow("cut to its first page") << 1.0 << true;
    }

    // A series cut once its reading is under way is refused as incomplete
    // where the cut takes what its first page needs, else loads that page
    // as it was read; either having read no more than that page needs, and
    // never ending the program.
    void multiPageTiffCutWhileReadIsRefusedOrLoadedAsRead()
    {
        QFETCH(double, keptOfFirst);
        QFETCH(bool, loads);
        if (!inChild()) {
            runRowInChild();
            return;
        }
        const QString path = dir.filePath("cut series.tif");
        TiffLayout deep;
        deep.bitsPerSample = 16;
        const qint64 firstAlone = writeSeries(path, deep);
        QVERIFY(firstAlone > 0);
        const QByteArray bytes = fileBytes(path);
        const cv::Mat first = cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
        qint64 changedAt = -1;
        qint64 read = 0;
        const auto cut = [&](qint64 bytesRead) {
            read = bytesRead;
            if (changedAt >= 0 || bytesRead <= HEAD)
                return;
            changedAt = bytesRead;
            QVERIFY(writeBytes(path, bytes.left(int(firstAlone * keptOfFirst))));
        };
        cv::Mat pixels;
        const LoadedPicture picture = LoadedPicture::readFile(path, cv::IMREAD_UNCHANGED, pixels, cut);
        QVERIFY2(changedAt >= 0 && changedAt < firstAlone, qPrintable(QString::number(changedAt)));
        QVERIFY2(read <= firstAlone + HEAD, qPrintable(QString::number(read)));
        if (!loads) {
            QCOMPARE(picture.problem, LoadedPicture::Incomplete);
            QVERIFY(pixels.empty());
            return;
        }
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        QCOMPARE(pixels.size(), first.size());
        QCOMPARE(cv::norm(pixels, first, cv::NORM_INF), 0.0);
    }

    void tiffReadInPartsLoadsAsTheWholeFileDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QSize size(640, 480);
        const auto far = [](TiffRelayout& tiff) {
            tiff.movePieces(FAR_IN, 0);
            return tiff.bytes();
        };
        const QString scratch = dir.filePath("written.tif");
        TiffLayout strips;
        QTest::newRow("stray TileOffsets entry before the strip offsets, which libtiff ignores")
            << relaidTiff(scratch, size, strips, [](TiffRelayout& tiff) {
                   tiff.set(TIFFTAG_TILEOFFSETS, 4, { 0 });
                   tiff.putFirst(TIFFTAG_TILEOFFSETS);
                   tiff.movePieces(FAR_IN, 0);
                   return tiff.bytes();
               });
        QTest::newRow("strip offsets and byte counts 1 MB after their directory")
            << relaidTiff(scratch, size, strips, [](TiffRelayout& tiff) {
                   tiff.movePieces(FAR_IN, 0);
                   return tiff.bytes(1 << 20);
               });
        // libtiff reads an uncompressed strip whole, as long as its rows,
        // where the decoder reads it sample by sample.
        TiffLayout deep;
        deep.bitsPerSample = 16;
        QTest::newRow("16-bit strips whose byte counts say 1")
            << relaidTiff(scratch, size, deep, [](TiffRelayout& tiff) {
                   tiff.set(TIFFTAG_STRIPBYTECOUNTS, 4, QVector<quint64>(tiff.values(TIFFTAG_STRIPOFFSETS).size(), 1));
                   tiff.movePieces(FAR_IN, 0);
                   return tiff.bytes();
               });
        // One strip whose byte count libtiff distrusts, or that has none: libtiff reckons it.
        for (const int bits : { 1, 8 }) {
            TiffLayout one;
            one.bitsPerSample = bits;
            one.stripRows = size.height();
            QTest::addRow("one %d-bit strip whose byte count says 1", bits)
                << relaidTiff(scratch, size, one, [](TiffRelayout& tiff) {
                       tiff.set(TIFFTAG_STRIPBYTECOUNTS, 4, { 1 });
                       tiff.movePieces(FAR_IN, 0);
                       return tiff.bytes();
                   });
        }
        TiffLayout one;
        one.stripRows = size.height();
        const auto uncounted = [](TiffRelayout& tiff) {
            tiff.remove(TIFFTAG_STRIPBYTECOUNTS);
            tiff.movePieces(FAR_IN, 0);
            return tiff.bytes();
        };
        QTest::newRow("one strip without byte counts") << relaidTiff(scratch, size, one, uncounted);
        TiffLayout lzw = one;
        lzw.compression = COMPRESSION_LZW;
        QTest::newRow("one LZW strip without byte counts") << relaidTiff(scratch, size, lzw, uncounted);
        QTest::newRow("one LZW strip whose byte count is 0")
            << relaidTiff(scratch, size, lzw, [](TiffRelayout& tiff) {
                   tiff.set(TIFFTAG_STRIPBYTECOUNTS, 4, { 0 });
                   tiff.movePieces(FAR_IN, 0);
                   return tiff.bytes();
               });
        TiffLayout tiles;
        tiles.tileSide = 32;
        tiles.compression = COMPRESSION_ADOBE_DEFLATE;
        QTest::newRow("deflated tiles") << relaidTiff(scratch, size, tiles, far);
        // Its stream and tables where the tags point, its scan data where the strip is.
        const QByteArray jpeg = encodedPicture(noise(44).reshape(1, 400).colRange(0, 400).clone(), ".jpg",
                                               { cv::IMWRITE_JPEG_QUALITY, 100 });
        TiffRelayout oldJpeg(oldStyleJpegTiff(jpeg));
        QVERIFY(oldJpeg.valid());
        const quint64 scan = oldJpeg.values(TIFFTAG_STRIPOFFSETS).value(0) - oldJpeg.values(TIFFTAG_JPEGIFOFFSET).value(0);
        oldJpeg.set(TIFFTAG_JPEGIFOFFSET, 4, { FAR_IN });
        oldJpeg.placeBytes(FAR_IN, jpeg);
        oldJpeg.movePieces(FAR_IN + scan, 0);
        QTest::newRow("old-style JPEG whose stream starts far in") << oldJpeg.bytes();
    }

    // Every layout of a TIFF's first picture loads with the pixels that
    // decoding the whole file gives, its parts past the first read found
    // as libtiff finds them: a piece left unread would be zeros.
    void tiffReadInPartsLoadsAsTheWholeFileDecodes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(quint64(bytes.size()) > FAR_IN);
        loadsAsTheWholeFileDecodes(dir.filePath(QString("%1.tif").arg(QTest::currentDataTag())), bytes);
    }

    void piecesCloseTogetherAreReadTogether_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QString scratch = dir.filePath("written.tif");
        // The decoder reads 8-bit tiles this small through libtiff's RGBA interface, which fails on them.
        TiffLayout tiles;
        tiles.tileSide = 16;
        tiles.bitsPerSample = 16;
        TiffLayout rows;
        rows.stripRows = 1;
        for (const int gap : { 0, 1, 1000 }) {
            const auto apart = [gap](TiffRelayout& tiff) {
                tiff.movePieces(FAR_IN, quint64(gap));
                return tiff.bytes();
            };
            QTest::addRow("16 x 16 tiles %d bytes apart", gap) << relaidTiff(scratch, QSize(1024, 1024), tiles, apart);
            QTest::addRow("strips of a row %d bytes apart", gap) << relaidTiff(scratch, QSize(256, 4096), rows, apart);
        }
    }

    // Thousands of pieces that lie close together, touching or a few bytes
    // apart, are read in a few reads, not one a piece.
    void piecesCloseTogetherAreReadTogether()
    {
        QFETCH(QByteArray, bytes);
        int reads = 0;
        loadsAsTheWholeFileDecodes(dir.filePath(QString("%1.tif").arg(QTest::currentDataTag())), bytes,
                                   [&reads](qint64) { ++reads; });
        QVERIFY2(reads <= 16, qPrintable(QString("%1 reads").arg(reads)));
    }

    // An uncompressed strip is read as far as its rows in the picture go,
    // however many rows a strip is said to have: the TIFF default for one
    // strip, 4294967295, does not make the rest of the file be read.
    void uncompressedStripIsReadAsFarAsItsRows()
    {
        TiffLayout one;
        one.stripRows = 64;
        const QByteArray bytes =
            relaidTiff(dir.filePath("written.tif"), QSize(64, 64), one, [](TiffRelayout& tiff) {
                tiff.set(TIFFTAG_ROWSPERSTRIP, 4, { 0xFFFFFFFFu });
                tiff.set(TIFFTAG_STRIPBYTECOUNTS, 4, { 64 * 64 });
                tiff.movePieces(FAR_IN, 0);
                return tiff.bytes(8 << 20);
            });
        qint64 read = 0;
        loadsAsTheWholeFileDecodes(dir.filePath("one strip said to be endless.tif"), bytes,
                                   [&read](qint64 bytesRead) { read = bytesRead; });
        QVERIFY2(read <= qint64(FAR_IN) + HEAD, qPrintable(QString("%1 of %2 bytes read").arg(read).arg(bytes.size())));
    }

    void unreadPixelsAreRefusedFromTheHead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: it loads

        const QSize size(800, 600);
        cv::Mat grey16(size.height(), size.width(), CV_16UC1), colour16(size.height(), size.width(), CV_16UC3),
            rgba16(size.height(), size.width(), CV_16UC4), greyAlpha16(size.height(), size.width(), CV_16UC2);
        for (cv::Mat* picture : { &grey16, &colour16, &rgba16, &greyAlpha16 })
            cv::randu(*picture, 0, 65536);
        const QString kinds = QStringLiteral(
            "It is a %1 picture of %2; only 8-bit or 16-bit grey and 8-bit colour pictures can be analysed.");
        QTest::newRow("16-bit colour PNG") << encodedPicture(colour16, ".png")
                                          << kinds.arg("colour", "16-bit values");
        QTest::newRow("16-bit colour and alpha PNG") << encodedPicture(rgba16, ".png")
                                                    << kinds.arg("colour and alpha", "16-bit values");
        QTest::newRow("16-bit grey and alpha PNG")
            << pngOfRows(quint32(size.width()), quint32(size.height()), 4, 16,
                         QByteArray(reinterpret_cast<const char*>(greyAlpha16.data), int(greyAlpha16.total() * 4)))
            << kinds.arg("grey and alpha", "16-bit values");
        QTest::newRow("16-bit grey PNG") << encodedPicture(grey16, ".png") << QString();

        const QString scratch = dir.filePath("written.tif");
        const auto tiffOf = [&scratch](const cv::Mat& picture) {
            return writeTiffPicture(scratch, picture, TiffLayout()) ? fileBytes(scratch) : QByteArray();
        };
        const auto patternTiff = [&scratch, &size](const TiffLayout& layout) {
            return writePatternTiff(scratch, size.width(), size.height(), layout) ? fileBytes(scratch) : QByteArray();
        };
        QTest::newRow("16-bit colour TIFF") << tiffOf(colour16) << kinds.arg("colour", "16-bit values");
        QTest::newRow("16-bit colour and alpha TIFF") << tiffOf(rgba16) << kinds.arg("colour and alpha", "16-bit values");
        QTest::newRow("16-bit grey and alpha TIFF") << tiffOf(greyAlpha16) << kinds.arg("grey and alpha", "16-bit values");
        TiffLayout layout;
        layout.bitsPerSample = 16;
        layout.sampleFormat = SAMPLEFORMAT_INT;
        QTest::newRow("signed 16-bit grey TIFF") << patternTiff(layout) << kinds.arg("grey", "signed 16-bit values");
        layout.bitsPerSample = 32;
        layout.sampleFormat = SAMPLEFORMAT_IEEEFP;
        QTest::newRow("floating-point grey TIFF") << patternTiff(layout)
                                                 << kinds.arg("grey", "32-bit floating-point values");
        layout.bitsPerSample = 12;
        layout.sampleFormat = SAMPLEFORMAT_UINT;
        QTest::newRow("12-bit grey TIFF") << patternTiff(layout) << QString();
        QTest::newRow("16-bit grey TIFF") << tiffOf(grey16) << QString();
        QTest::newRow("8-bit colour TIFF") << tiffOf(noise(45)) << QString();
    }

    // Pixels the program does not analyse are refused, as their decoding
    // would be, from what the head of the file declares: the picture data
    // is neither read nor decoded. Those it analyses still load.
    void unreadPixelsAreRefusedFromTheHead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QVERIFY(bytes.size() > 4 * HEAD);
        const QString path = dir.filePath(QString("%1").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(path, bytes));
        qint64 read = 0;
        const LoadedPicture picture = LoadedPicture::fromFile(path, [&read](qint64 bytesRead) { read = bytesRead; });
        if (refusal.isEmpty()) {
            QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
            return;
        }
        QCOMPARE(picture.status, LoadedPicture::UnsupportedType);
        QCOMPARE(picture.reason(), refusal);
        // Of a TIFF, its directory and values besides, after its data.
        QVERIFY2(read <= HEAD + 16384, qPrintable(QString("%1 of %2 bytes read").arg(read).arg(bytes.size())));
    }

    // Memory for the file's bytes that cannot be had is a refusal that says
    // so, not the end of the program.
    void lackOfMemoryWhileReadingIsARefusal()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer needs more address space than a limit leaves");
#endif
        if (!inChild()) {
            runRowInChild();
            return;
        }
        // Sparse: its size takes no room on disk.
        const QString path = dir.filePath("large.tif");
        QVERIFY(writeBytes(path, minimalTiff(100, 100, 10000)));
        QVERIFY(QFile::resize(path, qint64(256) << 20));
        QFile statm("/proc/self/statm");
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const rlim_t inUse = rlim_t(statm.readAll().split(' ').value(0).toLongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
        const rlimit limit { inUse + (rlim_t(64) << 20), RLIM_INFINITY };
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        QCOMPARE(picture.problem, LoadedPicture::OutOfMemory);
        QCOMPARE(picture.reason(), QString("There is not enough memory to open the picture."));
    }

    void scatteredBytesTakeTheirOwnMemory_data()
    {
        QTest::addColumn<bool>("tiff");
        QTest::addColumn<bool>("dense"); // no holes: the bytes between are there on disk
        QTest::newRow("sparse TIFF whose strips lie far apart") << true << false;
        QTest::newRow("dense TIFF whose strips lie far apart") << true << true;
        QTest::newRow("sparse PNG whose bytes lie far apart") << false << false;
    }

    // A file read in places far apart (a TIFF's first picture's strips, or a
    // sparse file's data) takes the memory of what is read, not of the large
    // pages around each place, nor of the bytes between.
    void scatteredBytesTakeTheirOwnMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's shadow of the memory handed out, an eighth of it, takes room, read or not");
#endif
        if (!inChild()) {
            runRowInChild();
            return;
        }
        QFETCH(bool, tiff);
        QFETCH(bool, dense);
        // A dense file's strips each a large page apart, fewer of them: its whole takes room on disk.
        const quint32 width = 64, strips = dense ? 40 : 400, apart = dense ? 2 << 20 : 4 << 20, first = 1 << 20;
        QByteArray head;
        if (tiff) {
            QVector<quint32> offsets;
            for (quint32 i = 0; i < strips; ++i)
                offsets << first + i * apart;
            head = stripTiffHead(width, offsets);
        } else {
            head = encodedPicture(cv::Mat(8, 8, CV_8UC1, cv::Scalar(0)), ".png");
        }
        const QString path = dir.filePath(tiff ? "scattered.tif" : "scattered.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(head) == head.size());
        // In small writes: the peak of this process's memory is what the reading is measured by.
        const QByteArray filler(1 << 20, char(0xA5));
        for (qint64 at = head.size(); dense && at < first + qint64(strips) * apart; at += filler.size())
            QVERIFY(file.write(filler) == filler.size());
        for (quint32 i = 0; i < strips; ++i)
            QVERIFY(file.seek(first + i * apart) && file.write(QByteArray(int(width), char(i % 251))) == width);
        file.close();

        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        if (tiff) {
            QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
            QCOMPARE(picture.display.rows, int(strips));
            QCOMPARE(int(picture.display.at<uchar>(int(strips) - 1, 0)), int((strips - 1) % 251));
        }
        const long grownMb = (after.ru_maxrss - before.ru_maxrss) / 1024;
        QVERIFY2(grownMb < (dense ? 32 : 64), qPrintable(QString("%1 MB").arg(grownMb)));
    }

    // A TIFF whose strips lie one after the other but are listed in another
    // order is read in a few reads, not one a strip.
    void stripsListedOutOfOrderAreReadTogether()
    {
        const quint32 width = 64, strips = 4000;
        const quint32 dataAt = quint32(stripTiffHead(width, QVector<quint32>(int(strips))).size());
        QVector<quint32> offsets;
        for (quint32 i = 0; i < strips; ++i)
            offsets << dataAt + (strips - 1 - i) * width; // the last row first
        QByteArray bytes = stripTiffHead(width, offsets);
        for (quint32 i = 0; i < strips; ++i)
            bytes += QByteArray(int(width), char((strips - 1 - i) % 251));
        const QString path = dir.filePath("reversed strips.tif");
        QVERIFY(writeBytes(path, bytes));
        int reads = 0;
        cv::Mat pixels;
        const LoadedPicture picture =
            LoadedPicture::readFile(path, cv::IMREAD_UNCHANGED, pixels, [&reads](qint64) { ++reads; });
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        QCOMPARE(pixels.rows, int(strips));
        QCOMPARE(int(pixels.at<uchar>(int(strips) - 1, 0)), int((strips - 1) % 251));
        QVERIFY2(reads <= 16, qPrintable(QString("%1 reads").arg(reads)));
    }

    // More bytes than a cv::Mat row holds, which the decoder takes the bytes
    // in: such a file still loads, as the picture it holds. Sparse, so that
    // the test takes no room on disk or in memory.
    void fileOverTwoGigabytesLoads()
    {
        const cv::Mat picture = noise(43);
        const QString path = dir.filePath("over-2-GiB.tif");
        QVERIFY(writeBytes(path, encodedPicture(picture, ".tif")));
        QVERIFY(QFile::resize(path, (qint64(1) << 31) + (qint64(100) << 20)));
        cv::Mat pixels;
        const LoadedPicture loaded = LoadedPicture::readFile(path, cv::IMREAD_UNCHANGED, pixels);
        QVERIFY2(loaded.status == LoadedPicture::Ok, qPrintable(loaded.reason()));
        QCOMPARE(pixels.type(), picture.type());
        QCOMPARE(cv::norm(pixels, picture, cv::NORM_INF), 0.0);
    }
};

QTEST_MAIN(TestPictureReading)
#include "tst_picturereading.moc"
