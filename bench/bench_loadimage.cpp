// Times loading the benchmark's 4000 x 5000 16-bit gel: reading the file,
// the display and working images, and the display's QImage and pixmap; and
// the check of the file's structure that comes first, for the TIFF and for
// large JPEGs (whose every block the check walks) against the time libjpeg
// takes to decode them and against one walk of their data from the start,
// with the peak memory of reading and checking each and of loading it; and
// the time and peak memory of loading a gel imager's exposure series, a
// 1 GB TIFF of many pages, against those of its first page alone (run with
// the argument "series" for these alone). With the argument "tiles" (and
// sides, 8000 and 30000 when none are given), the check of large TIFFs of
// small deflated tiles that touch and that lie a byte apart, with the reads
// it takes and its peak memory.
// Run it under taskset to choose the processors the check may use.

#include "badpictures.h"
#include "benchgel.h"
#include "handmadejpegs.h"
#include "imageconversion.h"
#include "jpegpartedwalk.h"
#include "loadedpicture.h"
#include "picturefilebytes.h"
#include "picturefileheader.h"
#include "picturereading.h"
#include "residentmemory.h"
#include "tifftags.h"
#include "wholefiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <jpeglib.h>
#include <tiffio.h>
#include <vector>

namespace {

// A 4000 x 3000 colour picture of gradients and strong noise: a high-quality
// baseline JPEG of it takes about 14 MB.
cv::Mat noisyColourPicture()
{
    cv::Mat base(3000, 4000, CV_16SC3);
    for (int y = 0; y < base.rows; ++y) {
        auto* row = base.ptr<short>(y);
        for (int x = 0; x < base.cols; ++x) {
            row[3 * x] = short(x * 255 / base.cols);
            row[3 * x + 1] = short(y * 255 / base.rows);
            row[3 * x + 2] = short(((x / 50 + y / 50) % 2) * 120 + 60);
        }
    }
    cv::Mat noise(base.size(), CV_16SC3);
    cv::RNG(7).fill(noise, cv::RNG::NORMAL, 0, 18);
    cv::Mat picture;
    cv::Mat(base + noise).convertTo(picture, CV_8UC3);
    return picture;
}

// A progressive grey 8000 x 8000 JPEG of 100 scans, each AC coefficient
// brought in alone and refined in bands: the check walks every block in each
// refining scan, as the decoder does. Written with libjpeg, which takes a
// scan script; false when it cannot be.
bool writeManyScans(const QString& path)
{
    const int side = 8000;
    std::vector<jpeg_scan_info> scans;
    scans.push_back({ 1, { 0 }, 0, 0, 0, 0 });
    for (int k = 1; k <= 63; ++k)
        scans.push_back({ 1, { 0 }, k, k, 0, 1 });
    for (int k = 1, band = 0; band < 36; ++band) {
        const int width = band < 27 ? 2 : 1;
        scans.push_back({ 1, { 0 }, k, k + width - 1, 1, 0 });
        k += width;
    }
    cv::Mat squares(side, side, CV_8UC1);
    for (int y = 0; y < side; ++y) {
        auto* row = squares.ptr<uchar>(y);
        for (int x = 0; x < side; ++x)
            row[x] = (x / 100 + y / 100) % 2 ? 40 : 200;
    }
    const QByteArray jpeg = libjpegWritten(squares, [&scans](jpeg_compress_struct& cinfo) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    });
    return writeBytes(path, jpeg);
}

PictureFileRead readWhole(const QString& path)
{
    QFile picture(path);
    picture.open(QIODevice::ReadOnly);
    return readPictureFile(picture);
}

double checkMs(const QString& path, bool* complete)
{
    QElapsedTimer clock;
    clock.start();
    const PictureFileRead read = readWhole(path);
    const PictureFileHeader header = PictureFileHeader::fromData(read.bytes.data(), read.bytes.size());
    *complete = header.complete && header.dataDamage.isEmpty();
    return clock.nsecsElapsed() / 1e6;
}

// The check of bytes already read: in parts as the processors allow, or
// (parts 1) one walk from each scan's start.
double checkBytesMs(const PictureFileRead& read, int parts, bool* complete)
{
    QElapsedTimer clock;
    clock.start();
    const PictureFileHeader header =
        picturefile::readJpeg(picturefile::Bytes(read.bytes.data(), quint64(read.bytes.size())), parts);
    *complete = header.complete && header.dataDamage.isEmpty();
    return clock.nsecsElapsed() / 1e6;
}

double decodeMs(const PictureFileRead& read)
{
    QElapsedTimer clock;
    clock.start();
    QVector<int> warnings;
    const bool decoded =
        libjpegWarnings(QByteArray::fromRawData(reinterpret_cast<const char*>(read.bytes.data()), int(read.bytes.size())),
                        warnings);
    return decoded ? clock.nsecsElapsed() / 1e6 : -1;
}

// A series of exposures in one TIFF, as a gel imager writes it: a 1000 x
// 1000 16-bit first page, then 25 pages of 4000 x 5000, 1 GB in all; and
// its first page alone.
bool writeSeries(const QString& path, const QString& firstAlone)
{
    TiffLayout deep;
    deep.bitsPerSample = 16;
    const QSize first(1000, 1000);
    return writePatternTiffPages(firstAlone, { first }, deep)
        && writePatternTiffPages(path, QVector<QSize>{ first } + QVector<QSize>(25, QSize(4000, 5000)), deep);
}

// Runs this program with the arguments three times, each in a process of
// its own, and puts what each run says on one line.
bool runThrice(const QStringList& arguments, QTextStream& out)
{
    for (int i = 0; i < 3; ++i) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), arguments);
        run.waitForFinished(-1);
        const QString said = QString::fromLatin1(run.readAllStandardOutput()).trimmed();
        if (run.exitCode() != 0 || said.isEmpty())
            return false;
        out << "  " << said;
    }
    out << "\n";
    out.flush();
    return true;
}

// Loads each file three times, each in a process of its own (see --load).
bool timeSeries(const QTemporaryDir& dir, QTextStream& out)
{
    const QString series = dir.filePath("series_1000x1000_then_25x4000x5000.tif");
    const QString firstAlone = dir.filePath("series_first_page.tif");
    if (!writeSeries(series, firstAlone)) {
        out << "could not write the series\n";
        return false;
    }
    out << "Loading a 16-bit TIFF series whose first page is 1000 x 1000, in a process of its own each run\n"
        << "(ms to load, MB of peak memory above the process's start; the file in the page cache):\n";
    for (const QString& file : { series, firstAlone }) {
        out << "  " << QFileInfo(file).fileName() << ", " << QString::number(QFileInfo(file).size() / 1e6, 'f', 1)
            << " MB:";
        if (!runThrice({ "--load", file }, out))
            return false;
    }
    return true;
}

// A side x side grey TIFF of 16 x 16 tiles, each the same deflated tile of
// one grey, gap bytes apart, laid out by hand: no writer leaves room between
// tiles. False when it cannot be written.
bool writeTiles(const QString& path, quint32 side, quint32 gap)
{
    // The tile's compressed bytes, from a TIFF of that one tile.
    const QString one = path + ".tile.tif";
    TIFF* written = TIFFOpen(QFile::encodeName(one).constData(), "w");
    if (!written)
        return false;
    TIFFSetField(written, TIFFTAG_IMAGEWIDTH, 16);
    TIFFSetField(written, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(written, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(written, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(written, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(written, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(written, TIFFTAG_TILELENGTH, 16);
    std::vector<uchar> grey(16 * 16, 90);
    const bool encoded = TIFFWriteEncodedTile(written, 0, grey.data(), tmsize_t(grey.size())) >= 0;
    TIFFClose(written);
    TIFF* source = encoded ? TIFFOpen(QFile::encodeName(one).constData(), "r") : nullptr;
    if (!source)
        return false;
    std::vector<char> raw(size_t(TIFFGetStrileByteCount(source, 0)));
    const bool got = TIFFReadRawTile(source, 0, raw.data(), tmsize_t(raw.size())) == tmsize_t(raw.size());
    TIFFClose(source);
    QFile::remove(one);
    if (!got)
        return false;

    const quint32 across = (side + 15) / 16, tiles = across * across;
    const quint32 entries = 10, arrays = 8 + 2 + entries * 12 + 4;
    const quint32 data = arrays + 8 * tiles;
    QByteArray head;
    const auto put = [&head](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            head.append(char((value >> (8 * i)) & 0xFF));
    };
    head.append("II*\0", 4);
    put(8, 4);
    put(entries, 2);
    const quint32 fields[][4] = { { 256, 4, 1, side }, { 257, 4, 1, side }, { 258, 3, 1, 8 },
                                  { 259, 3, 1, COMPRESSION_ADOBE_DEFLATE }, { 262, 3, 1, PHOTOMETRIC_MINISBLACK },
                                  { 277, 3, 1, 1 }, { 322, 3, 1, 16 }, { 323, 3, 1, 16 },
                                  { 324, 4, tiles, arrays }, { 325, 4, tiles, arrays + 4 * tiles } };
    for (const auto& field : fields) {
        put(field[0], 2);
        put(field[1], 2);
        put(field[2], 4);
        put(field[3], 4);
    }
    put(0, 4);
    const quint32 stride = quint32(raw.size()) + gap;
    for (quint32 i = 0; i < tiles; ++i)
        put(data + i * stride, 4);
    for (quint32 i = 0; i < tiles; ++i)
        put(quint32(raw.size()), 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    QByteArray tileAndGap(raw.data(), int(raw.size()));
    tileAndGap.append(QByteArray(int(gap), char(0xA5)));
    QByteArray block;
    for (quint32 i = 0; i < tiles; ++i) {
        block.append(tileAndGap);
        if (block.size() >= (1 << 20) || i + 1 == tiles) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

// Checks each file three times, each in a process of its own (see --check).
bool timeTiles(const QTemporaryDir& dir, const QVector<quint32>& sides, QTextStream& out)
{
    out << "Checking grey TIFFs of 16 x 16 deflated tiles, in a process of its own each run\n"
        << "(ms to read and check, reads, MB of peak memory above the process's start; the file in the page cache):\n";
    for (const quint32 side : sides) {
        for (const quint32 gap : { 0u, 1u }) {
            const QString file = dir.filePath(QString("tiles_%1_gap_%2.tif").arg(side).arg(gap));
            if (!writeTiles(file, side, gap)) {
                out << "could not write " << file << "\n";
                return false;
            }
            out << "  " << side << " x " << side << ", tiles " << (gap ? "a byte apart" : "touching") << ", "
                << QString::number(QFileInfo(file).size() / 1e6, 'f', 1) << " MB:";
            if (!runThrice({ "--check", file }, out))
                return false;
            QFile::remove(file);
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc == 4 && QByteArray(argv[1]) == "--peak") {
        // The memory one file's check or load takes at its peak, in MB.
        const long before = residentKb("VmRSS:");
        bool whole = false;
        if (QByteArray(argv[2]) == "check")
            checkMs(QString::fromLocal8Bit(argv[3]), &whole);
        else
            LoadedPicture::fromFile(QString::fromLocal8Bit(argv[3]));
        out << QString::number((residentKb("VmHWM:") - before) / 1024.0, 'f', 1) << "\n";
        return 0;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--load") {
        // One load's time and the memory it takes at its peak.
        const long before = residentKb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        const LoadedPicture picture = LoadedPicture::fromFile(QString::fromLocal8Bit(argv[2]));
        const qint64 ms = clock.elapsed();
        out << ms << " ms " << QString::number((residentKb("VmHWM:") - before) / 1024.0, 'f', 1) << " MB;";
        return picture.status == LoadedPicture::Ok ? 0 : 1;
    }

    if (argc == 3 && QByteArray(argv[1]) == "--check") {
        // One check's time, the reads it takes and the memory it takes at its peak.
        const long before = residentKb("VmRSS:");
        int reads = 0;
        QElapsedTimer clock;
        clock.start();
        const LoadedPicture picture =
            LoadedPicture::checkFile(QString::fromLocal8Bit(argv[2]), [&reads](qint64) { ++reads; });
        const qint64 ms = clock.elapsed();
        out << ms << " ms " << reads << " reads " << QString::number((residentKb("VmHWM:") - before) / 1024.0, 'f', 1)
            << " MB;";
        return picture.status == LoadedPicture::Ok ? 0 : 1;
    }

    QTemporaryDir dir;
    if (argc == 2 && QByteArray(argv[1]) == "series")
        return timeSeries(dir, out) ? 0 : 1;
    if (argc >= 2 && QByteArray(argv[1]) == "tiles") {
        QVector<quint32> sides;
        for (int i = 2; i < argc; ++i)
            sides << QByteArray(argv[i]).toUInt();
        return timeTiles(dir, sides.isEmpty() ? QVector<quint32>{ 8000, 30000 } : sides, out) ? 0 : 1;
    }

    const QString path = writeBenchmarkGel(dir, out);
    if (path.isEmpty())
        return 1;

    cv::Mat gel8;
    synth::renderGel(synth::benchmarkGel()).convertTo(gel8, CV_8U, 1.0 / 256);
    const QString baseline = dir.filePath("colour_4000x3000.jpg");
    const QString progressive = dir.filePath("gel_4000x5000_progressive.jpg");
    const QString manyScans = dir.filePath("8000x8000_100_scans.jpg");
    const QString neverInStep = dir.filePath("never_in_step_8000x4800.jpg");
    const QString neverInStepLarge = dir.filePath("never_in_step_19584x19584.jpg");
    if (!writeBytes(neverInStep, neverInStepJpeg(8000, 4800, true))
        || !writeBytes(neverInStepLarge, neverInStepJpeg(19584, 19584, true)) || !cv::imwrite(QFile::encodeName(baseline).toStdString(), noisyColourPicture(), { cv::IMWRITE_JPEG_QUALITY, 99 })
        || !cv::imwrite(QFile::encodeName(progressive).toStdString(), gel8,
                        { cv::IMWRITE_JPEG_QUALITY, 95, cv::IMWRITE_JPEG_PROGRESSIVE, 1 })
        || !writeManyScans(manyScans)) {
        out << "could not write the JPEGs\n";
        return 1;
    }

    const int runs = 3;
    out << "JPEG structure check of bytes in memory against libjpeg's decode and against one walk from the\n"
        << "start (ms; " << runs << " runs; " << picturefile::processorsAtHand() << " processors):\n";
    for (const auto& [name, file] : { std::pair{ "baseline colour 4000 x 3000 (4:2:0, quality 99)", baseline },
                                      std::pair{ "progressive grey 4000 x 5000", progressive },
                                      std::pair{ "progressive grey 8000 x 8000 of 100 scans", manyScans },
                                      std::pair{ "grey 8000 x 4800 whose blocks start past a byte", neverInStep },
                                      std::pair{ "grey 19584 x 19584 whose blocks start past a byte", neverInStepLarge } }) {
        out << "  " << name << ", " << QString::number(QFileInfo(file).size() / 1e6, 'f', 1) << " MB:\n";
        bool whole = false;
        // Once untimed: the file in the page cache.
        checkMs(file, &whole);
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            const PictureFileRead read = readWhole(file);
            const double readTime = clock.nsecsElapsed() / 1e6;
            const double check = checkBytesMs(read, 0, &whole);
            const double once = checkBytesMs(read, 1, &whole);
            const double decode = decodeMs(read);
            if (!whole || decode < 0)
                return 1;
            out << "    read " << QString::number(readTime, 'f', 1) << ", check " << QString::number(check, 'f', 1)
                << ", one walk " << QString::number(once, 'f', 1) << ", decode " << QString::number(decode, 'f', 1)
                << "; check / decode " << QString::number(check / decode, 'f', 3) << ", check / one walk "
                << QString::number(check / once, 'f', 2) << "\n";
        }
        // In a process of its own each, whose memory holds nothing of the runs before.
        const auto peakMb = [&](const char* what) {
            QProcess peak;
            peak.start(QCoreApplication::applicationFilePath(), { "--peak", what, file });
            peak.waitForFinished(-1);
            return QString::fromLatin1(peak.readAllStandardOutput()).trimmed();
        };
        out << "    peak memory above the process's start: read and check " << peakMb("check") << " MB, load "
            << peakMb("load") << " MB\n";
    }

    double tiffCheckMs = 0;
    qint64 readMs = 0, convertMs = 0, pixmapMs = 0, cloneMs = 0;
    for (int i = 0; i < runs; ++i) {
        bool whole = false;
        tiffCheckMs += checkMs(path, &whole);
        if (!whole)
            return 1;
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
        << "  structure check of the TIFF (included in the read): " << tiffCheckMs / runs << "\n";
    return timeSeries(dir, out) ? 0 : 1;
}
