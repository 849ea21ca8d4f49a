/*
 * Drives LoadedPicture with picture files and matrices, sound and damaged ones, and checks the
 * status, the reason, the 8-bit display image and the working image that come back. Table-driven
 * tests come in pairs: the function ending in _data runs first and writes files or fills rows,
 * then the test proper runs once for each row. Refused input must leave both images empty, while
 * accepted input is compared pixel by pixel with a reference made by OpenCV or by arithmetic on
 * the source. The files share one temporary directory, so a name used by one test can be
 * overwritten by another. The last tests check the conversions between QImage and cv::Mat with
 * small hand-computed colours.
 */
#include "badpictures.h"
#include "handmadejpegs.h"
#include "imageconversion.h"
#include "loadedpicture.h"
#include "tiffrelayout.h"
#include "tifftags.h"
#include "workclock.h"
#include "wholefiles.h"
#include "workspacefixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <tiffio.h>

#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <sys/resource.h>

// Test data columns store their values through Qt's meta types, so cv::Mat is declared as one
// here, outside any namespace and ahead of the first column of that type. A stored cv::Mat shares
// its pixels with its copies, which is why tests clone a fetched matrix before they hand it on.
Q_DECLARE_METATYPE(cv::Mat)

namespace {
// A JPEG libjpeg writes of picture (four channels as CMYK), its components
// sampled as `sampling` gives (horizontal << 4 | vertical) and coded by the
// scans of `script`, or by libjpeg's own when it is empty.
QByteArray libjpegScripted(const cv::Mat& picture, const QVector<int>& sampling, std::vector<jpeg_scan_info> script = {})
{
    // script is taken by value and libjpeg keeps only a pointer to the scans, so the array has to
    // live until the file is written. Capturing by reference is enough, as script lasts until this
    // function returns.
    return libjpegWritten(picture, [&](jpeg_compress_struct& cinfo) {
        // jpeg_set_colorspace sets the component table anew, sampling factors included, so it has
        // to come before the loop that sets them. After it, the four CMYK components are sampled 1
        // x 1 each.
        if (picture.channels() == 4) {
            cinfo.in_color_space = JCS_CMYK;
            jpeg_set_colorspace(&cinfo, JCS_CMYK);
        }
        // An empty list keeps the factors as they are. For example 0x24 gives 0x24 >> 4 = 2
        // horizontally and 0x24 & 15 = 4 vertically.
        for (int c = 0; c < sampling.size(); ++c) {
            cinfo.comp_info[c].h_samp_factor = sampling[c] >> 4;
            cinfo.comp_info[c].v_samp_factor = sampling[c] & 15;
        }
        // Each scan lists its component count, the component indexes, the first and last
        // coefficient, the bit position reached before and the one it reaches. A script with a
        // scan that doesn't span coefficients 0 to 63 makes libjpeg write a progressive file.
        if (!script.empty()) {
            cinfo.scan_info = script.data();
            cinfo.num_scans = int(script.size());
        }
    });
}
} // namespace

// Reading picture files into the display and working images, and the
// QImage <-> cv::Mat conversions every image operation relies on.
class TestLoadedPicture : public QObject
{
    Q_OBJECT

private:
    // Holds the files of all the tests and is deleted with the test object. Data functions write
    // here and the test functions open the files later by path, so names have to differ wherever
    // the contents do.
    QTemporaryDir dir;

private slots:
    void loadsEveryAcceptedType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<cv::Mat>("file");
        QTest::addColumn<int>("displayValue"); // display pixel at (1, 1)
        QTest::addColumn<int>("workType");
        QTest::addColumn<int>("workValue");    // working pixel at (1, 1)

        // All dark, so nothing is inverted and the values pass through.
        QTest::newRow("8-bit grey") << "g8.png" << cv::Mat(120, 130, CV_8UC1, cv::Scalar(40)) << 40 << CV_8UC1 << 40;
        // High byte of 0x2AFF is 0x2A = 42; rounding would give 43.
        QTest::newRow("16-bit grey") << "g16.tif" << cv::Mat(120, 130, CV_16UC1, cv::Scalar(0x2AFF)) << 42
                                     << CV_16UC1 << 0x2AFF;
        // B 10, G 50, R 100: grey 0.114*10 + 0.587*50 + 0.299*100 = 60.4 -> 60.
        QTest::newRow("colour") << "c.png" << cv::Mat(120, 130, CV_8UC3, cv::Scalar(10, 50, 100)) << 60 << CV_8UC1
                                << 60;
        // The fourth channel must not count: the grey comes from 10, 50 and 100 alone and stays
        // 60. Multiplying the colour by alpha 60 / 255 first would give about 14.
        QTest::newRow("colour with alpha") << "a.png" << cv::Mat(120, 130, CV_8UC4, cv::Scalar(10, 50, 100, 60))
                                           << 60 << CV_8UC1 << 60;
    }

    void loadsEveryAcceptedType()
    {
        QFETCH(QString, name);
        QFETCH(cv::Mat, file);
        QFETCH(int, displayValue);
        QFETCH(int, workType);
        QFETCH(int, workValue);

        const LoadedPicture picture = LoadedPicture::fromFile(writePicture(dir, name, file));
        QCOMPARE(picture.status, LoadedPicture::Ok);
        QCOMPARE(picture.display.type(), CV_8UC1);
        QCOMPARE(picture.display.size(), file.size());
        // The pictures are uniform, so one pixel stands for all of them.
        QCOMPARE(int(picture.display.at<uchar>(1, 1)), displayValue);
        QVERIFY(!picture.inverted);
        QCOMPARE(picture.work.type(), workType);
        // The template type of at() has to match the element size, so the working type picks the
        // accessor. For the 16-bit row this reads the full 0x2AFF = 11007, where the display holds
        // only its high byte 42.
        const int work = workType == CV_16UC1 ? picture.work.at<ushort>(1, 1) : picture.work.at<uchar>(1, 1);
        QCOMPARE(work, workValue);
    }

    void invertsLightBackgroundOnlyAboveThreshold_data()
    {
        QTest::addColumn<cv::Mat>("file");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<double>("estimate");

        // A uniform picture has no region above its mean: the estimate is the mean.
        QTest::newRow("8-bit 127 stays") << cv::Mat(50, 50, CV_8UC1, cv::Scalar(127)) << false << 127.0;
        // With the row before it this pins the threshold between 127 and 128.
        QTest::newRow("8-bit 128 inverts") << cv::Mat(50, 50, CV_8UC1, cv::Scalar(128)) << true << 128.0;
        // 127 * 256 + 255 = 32767 is the largest value with high byte 127. Divided by 256 it is
        // 127.996, so an estimate that rounded instead of taking the high byte would reach 128 and
        // invert.
        QTest::newRow("16-bit high byte 127 stays") << cv::Mat(50, 50, CV_16UC1, cv::Scalar(127 * 256 + 255))
                                                    << false << 127.0;
        // 128 * 256 = 32768 is the very next 16-bit value, and the smallest that inverts.
        QTest::newRow("16-bit high byte 128 inverts") << cv::Mat(50, 50, CV_16UC1, cv::Scalar(128 * 256))
                                                      << true << 128.0;

        // Large bright region on black: the estimate is the region's brightness,
        // not the global mean of 50.
        cv::Mat region(400, 400, CV_8UC1, cv::Scalar(0));
        // 200 x 200 = 40000 of the 160000 pixels are 200, so the global mean is 200 * 40000 /
        // 160000 = 50. That mean would leave the picture as it is, whereas the estimate of 200
        // inverts it.
        region(cv::Rect(100, 100, 200, 200)).setTo(200);
        QTest::newRow("large bright region") << region << true << 200.0;

        // Small bright spots (under 10000 pixels each) do not count: global mean.
        cv::Mat spots(400, 400, CV_8UC1, cv::Scalar(100));
        // The spots have 2500 and 3600 pixels. They lift the mean from 100 to 100 + 150 * 6100 /
        // 160000 = 105.7, still below the threshold, while taking their brightness of 250 as the
        // estimate would invert the picture.
        spots(cv::Rect(10, 10, 50, 50)).setTo(250);
        spots(cv::Rect(200, 200, 60, 60)).setTo(250);
        QTest::newRow("small spots use the mean") << spots << false << cv::mean(spots)[0];
    }

    void invertsLightBackgroundOnlyAboveThreshold()
    {
        QFETCH(cv::Mat, file);
        QFETCH(bool, inverted);
        QFETCH(double, estimate);

        // The clone gives fromMat pixels of its own, so file stays an untouched reference for the
        // comparisons below.
        const LoadedPicture picture = LoadedPicture::fromMat(file.clone());
        QCOMPARE(picture.status, LoadedPicture::Ok);
        // QCOMPARE allows doubles a tiny relative difference, so the estimate need not match the
        // expected mean to the last bit.
        QCOMPARE(picture.backgroundEstimate, estimate);
        QCOMPARE(picture.inverted, inverted);

        // The display shows the picture as it is; only the working image is the negative.
        cv::Mat expectedDisplay = file.depth() == CV_16U ? cv::Mat() : file;
        // OpenCV rounds to the nearest integer, so half is subtracted to arrive at the high byte.
        // 32767 / 256 - 0.5 = 127.496 becomes 127, and 32768 gives exactly 127.5, a tie that goes
        // to the even 128.
        if (file.depth() == CV_16U)
            file.convertTo(expectedDisplay, CV_8U, 1.0 / 256.0, -0.5);
        QCOMPARE(cv::norm(picture.display, expectedDisplay, cv::NORM_INF), 0.0);
        // The negative is taken at the file's own depth: 128 becomes 127 at 8 bits, and 32768
        // becomes 32767 at 16 bits. A picture that isn't inverted must reach the working image
        // unchanged.
        cv::Mat expectedWork = file.clone();
        if (inverted)
            cv::bitwise_not(file, expectedWork);
        QCOMPARE(picture.work.type(), file.type());
        QCOMPARE(cv::norm(picture.work, expectedWork, cv::NORM_INF), 0.0);
    }

    void invertsColourBeforeMakingItGrey()
    {
        cv::Mat light(60, 60, CV_8UC4, cv::Scalar(200, 210, 220, 255));
        const LoadedPicture picture = LoadedPicture::fromMat(light.clone());
        QVERIFY(picture.inverted);
        cv::Mat negative, expected;
        // The negative of (200, 210, 220) is (55, 45, 35), whose grey is 0.114 * 55 + 0.587 * 45 +
        // 0.299 * 35 = 43.15, so 43. Alpha turns from 255 to 0 as well, which has no effect
        // because the conversion to grey ignores it.
        cv::bitwise_not(light, negative);
        cv::cvtColor(negative, expected, cv::COLOR_BGRA2GRAY);
        QCOMPARE(cv::norm(picture.work, expected, cv::NORM_INF), 0.0);
    }

    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        // No test creates this name, so the path stays missing whatever order the tests run in.
        QTest::newRow("missing file") << dir.filePath("nothing-here.tif") << int(LoadedPicture::ReadFailed);
        QFile notAPicture(dir.filePath("text.png"));
        notAPicture.open(QIODevice::WriteOnly);
        notAPicture.write("not a picture");
        // Closing writes out the buffered text, so the whole of it is on disk when the loader
        // opens the file by name.
        notAPicture.close();
        QTest::newRow("not a picture") << notAPicture.fileName() << int(LoadedPicture::ReadFailed);
        // This row and the next are well-formed pictures whose sample type is not accepted, so
        // they must report UnsupportedType, apart from the ReadFailed of files that hold no
        // picture.
        QTest::newRow("32-bit float") << writePicture(dir, "f32.tif", cv::Mat(20, 20, CV_32FC1, cv::Scalar(0.5)))
                                      << int(LoadedPicture::UnsupportedType);
        QTest::newRow("16-bit colour") << writePicture(dir, "c16.png", cv::Mat(20, 20, CV_16UC3, cv::Scalar(1, 2, 3)))
                                       << int(LoadedPicture::UnsupportedType);
    }

    void refusesWhatItCannotUse()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        QCOMPARE(int(picture.status), status);
        QVERIFY(picture.display.empty());
        QVERIFY(picture.work.empty());
    }

    void refusesBadFilesQuicklyWithTheReason_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reasonPart");

        // Opening a named pipe for reading normally blocks until something opens it for writing,
        // and nothing here does. A loader that opened it before looking at its kind would hang the
        // whole test run.
        const QString pipe = dir.filePath("pipe.png");
        QVERIFY(makeNamedPipe(pipe));
        QTest::newRow("named pipe") << pipe << "not a regular file";
        // Returns the path of the written file, or an empty path when writing failed, so that a
        // partly written file is never offered to the loader as the case under test.
        const auto file = [this](const char* name, const QByteArray& bytes) {
            const QString path = dir.filePath(name);
            return writeBytes(path, bytes) ? path : QString();
        };
        // Noise compresses badly, which gives the JPEG a long scan, so that cutting it at a half
        // or a quarter takes away many blocks.
        cv::Mat gel(480, 640, CV_8UC1);
        cv::randu(gel, 0, 256);
        const QByteArray jpeg = encodedPicture(gel, ".jpg");
        // libjpeg only warns when scan data run out early, and fills in the rest of the picture.
        // With an end marker in place the last bytes don't give the cut away either, so the loss
        // has to be found in the data.
        QTest::newRow("JPEG cut at half, end marker kept") << file("half.jpg", cutJpegWithEndMarker(jpeg, 0.5))
                                                          << "incomplete";
        QTest::newRow("JPEG cut at a quarter, end marker kept")
            << file("quarter.jpg", cutJpegWithEndMarker(jpeg, 0.25)) << "incomplete";
        // The first scan of a progressive JPEG already covers the whole area coarsely, so a
        // decoder can make a picture of it. The refusal has to rest on the scans that are absent.
        QTest::newRow("progressive JPEG with only its first scan")
            << file("first-scan.jpg",
                    progressiveFirstScanOnly(encodedPicture(gel, ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 })))
            << "incomplete";
        // The declared size is 900 million pixels, about 900 MB even at one byte each. A decoder
        // that allocated and filled it would go far beyond the memory limit checked by the test.
        QTest::newRow("JPEG of 1 KB declaring 30000 x 30000") << file("tiny.jpg", jpegDeclaring(30000, 30000))
                                                             << "incomplete";
        QTest::newRow("JPEG with two frame headers")
            << file("two-frames.jpg", jpegWithSecondFrame(jpeg, 20000, 20000)) << "twice";
        // The reason must name the size declared first, 32000 x 32000, although the second header
        // gives the modest 640 x 480.
        QTest::newRow("PNG declaring 32000 x 32000, then its true size")
            << file("two-headers.png", pngWithSecondHeader(encodedPicture(gel, ".png"), QSize(32000, 32000), QSize(640, 480)))
            << "32000 x 32000";
        // Tags 256 and 257 are the width and the height of a TIFF. This row and the next take a
        // picture of 30 x 20 and give one of the two a second, far larger value.
        QTest::newRow("TIFF with two widths") << file("two-widths.tif", tiffWithRepeatedTag(30, 20, 256, 40000))
                                              << "twice";
        QTest::newRow("TIFF with two heights") << file("two-heights.tif", tiffWithRepeatedTag(30, 20, 257, 29000))
                                               << "twice";
        // 10 << 20 is 10 MB. Because the entries share it the file stays small, but reading the
        // values entry by entry would add up to about 10 GB.
        QTest::newRow("TIFF with 1000 private entries over the same 10 MB")
            << file("shared-values.tif", tiffWithPrivateValues(1000, 10 << 20)) << "twice";
        // 256 KB of deflate data that would decode to a gigabyte.
        QTest::newRow("TIFF sized by SLONG 32000 x 32000") << file("slong.tif", tiffSizedBy(9, 32000, 32000))
                                                           << "32000 x 32000";
        // Sparse files of 2 GiB: the zeros a decoder would walk are never read.
        const auto sparse = [&file](const char* name, const QByteArray& start) {
            const QString path = file(name, start);
            // The cast comes first because 1 << 31 doesn't fit a 32-bit int. The result is
            // 2147483648 bytes, by which the file is lengthened without writing data.
            return QFile::resize(path, qint64(1) << 31) ? path : QString();
        };
        // A BigTIFF directory entry takes 20 bytes, so 100 million of them need 2000000000 bytes
        // and fit within the 2147483648 of the file. Checking that the directory lies inside the
        // file is therefore not enough to refuse it.
        QTest::newRow("sparse BigTIFF, directory of 100 million entries")
            << sparse("sparse-directory.tif", bigTiffDirectoryOf(100000000)) << "more of it than a picture has";
        QTest::newRow("sparse BigTIFF listing 200 million strips")
            << sparse("sparse-strips.tif", bigTiffListingStrips(200000000)) << "more of it than a picture has";
    }

    // Each is refused with its reason, before a decoder allocates for it.
    void refusesBadFilesQuicklyWithTheReason()
    {
        QFETCH(QString, path);
        QFETCH(QString, reasonPart);
        // ru_maxrss is the peak memory of the process so far and doesn't fall when memory is
        // freed. The difference between the two readings is thus how far this load raised the
        // peak.
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const WorkClock clock;
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        // Read directly after the load, so that neither the second getrusage nor the checks count
        // towards the limit of one second.
        const qint64 cpuMs = clock.cpuMs();
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        QCOMPARE(picture.status, LoadedPicture::ReadFailed);
        QVERIFY2(picture.reason().contains(reasonPart), qPrintable(picture.reason()));
        QVERIFY(picture.display.empty() && picture.work.empty());
        QVERIFY2(cpuMs < 1000, qPrintable(QString::number(cpuMs)));
        // Linux gives ru_maxrss in kilobytes, so 200 * 1024 means 200 MB.
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 200 * 1024, qPrintable(QString::number(after.ru_maxrss)));
    }

    // Damaged compressed data and kinds the program does not read are refused
    // with what is true of them; sound files, odd ones included, load with
    // the pixels their decoder gives.
    void judgesCompressedDataAndKinds_data()
    {
        QTest::addColumn<QString>("name");
        // The rows carry the bytes themselves and not a path, because the test both writes them to
        // a file for the loader and decodes them from memory as its reference.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reasonPart"); // empty: the picture loads

        // Fixed seeds give the same noise on every run, so the damage worked into the JPEGs made
        // from it falls in the same place and a failing row can be repeated. 128 x 96 is 16 x 12
        // whole blocks of 8 x 8, without padding at the edges.
        cv::Mat grey(96, 128, CV_8UC1);
        cv::RNG(29).fill(grey, cv::RNG::UNIFORM, 0, 256);
        cv::Mat colour(96, 128, CV_8UC3);
        cv::RNG(30).fill(colour, cv::RNG::UNIFORM, 0, 256);
        const QByteArray jpeg = encodedPicture(grey, ".jpg");
        const QByteArray progressive = encodedPicture(colour, ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 });
        // Puts a restart marker after every 3 MCUs. The decoder starts afresh at each marker, so
        // damage shows within a short interval and not at the end of the scan.
        const QByteArray restarts = encodedPicture(colour, ".jpg", { cv::IMWRITE_JPEG_RST_INTERVAL, 3 });
        const QString leftOver = "goes on past the last block";

        QTest::newRow("JPEG") << "sound.jpg" << jpeg << "";
        // libjpeg skips stray bytes between markers with no more than a warning and loses no
        // pixels by it. The picture must load, so a warning alone is not a ground for refusal.
        QTest::newRow("JPEG with stray bytes before its quantisation table")
            << "stray.jpg" << jpegWithStrayBytesBeforeTables(jpeg, 3) << "";
        // 500 is 62 * 8 + 4, so the last block of each row and column is only half inside the
        // picture. Flat blocks also take very few bits, which makes the scan short for its area,
        // and that must not pass for a cut.
        QTest::newRow("flat 500 x 500 grey JPEG")
            << "flat.jpg" << encodedPicture(cv::Mat(500, 500, CV_8UC1, cv::Scalar(128)), ".jpg") << "";
        // A flipped bit can turn one Huffman code into another, after which the decoder reads the
        // rest out of step and may finish its blocks with bytes still unread. The last argument
        // picks the scan: 0 is the first and -1 the last.
        QTest::newRow("JPEG, a flipped scan bit leaving bytes over")
            << "flipped.jpg" << jpegWithFlipLeavingBytesOver(jpeg, 0) << leftOver;
        QTest::newRow("JPEG with a code no table defines") << "bad-code.jpg" << jpegWithUndefinedCode(jpeg)
                                                          << "code that its tables do not define";
        QTest::newRow("progressive JPEG") << "progressive.jpg" << progressive << "";
        QTest::newRow("progressive JPEG, a flipped bit in its refining last scan leaving bytes over")
            << "flipped-refinement.jpg" << jpegWithFlipLeavingBytesOver(progressive, -1) << leftOver;
        // Its first scan sets the DC coefficients; a flip there leaves no bytes over.
        QTest::newRow("progressive JPEG, a flipped bit in its first scan making a code no table defines")
            << "flipped-first-scan.jpg" << jpegWithFlipWarned(progressive, 0, JWRN_HUFF_BAD_CODE)
            << "code that its tables do not define";
        // The last scan refines its coefficients down to bit 0. Sent again, it announces a
        // refinement from bit 1 of coefficients that already stand at 0.
        QTest::newRow("progressive JPEG with its last scan sent twice")
            << "twice-refined.jpg" << jpegWithLastScanRepeated(progressive) << "out of order";
        // libjpeg refuses these only after it decoded what came before, or
        // not at all: the first of two pictures in one sequential file shows.
        const QByteArray other = encodedPicture(255 - grey, ".jpg");
        // Dropping the last two bytes takes off the end marker. The part of the negative's file
        // that starts at its scan header, FF DA, follows and brings its own end marker, so one
        // frame is left with two full scans of the same component.
        QTest::newRow("sequential JPEG whose component a second scan codes again")
            << "coded-twice.jpg" << jpeg.left(jpeg.size() - 2) + other.mid(other.indexOf("\xFF\xDA"))
            << "its scans code a colour component twice";
        // The first AC scan leaves coefficients 1 to 63 at bit 1. The next one claims to refine
        // from bit 1 to bit 1, whereas a refinement has to go down by exactly one bit. The last
        // scan, 1 to 0, would be right by itself.
        QTest::newRow("progressive JPEG refined by a scan that keeps its bit")
            << "keeps-its-bit.jpg"
            << zeroCoefficientJpeg(128, 96, { 0x11 }, { { { 0 }, 0, 0, 0, 0 }, { { 0 }, 1, 63, 0, 1 }, { { 0 }, 1, 63, 1, 1 },
                                                      { { 0 }, 1, 63, 1, 0 } })
            << "coefficients or precisions that a JPEG scan may not have";
        // This row and the next stand on either side of the limit: exactly MAX_JPEG_SCANS scans
        // load, and one more is refused.
        QTest::newRow("progressive JPEG of as many scans as are read")
            << "scans-at-limit.jpg" << zeroCoefficientJpeg(128, 96, { 0x11 }, codedOnceScans(MAX_JPEG_SCANS)) << "";
        // The expected text is built from the same constant as the file, so both rows follow when
        // the limit is changed.
        QTest::newRow("progressive JPEG of a scan more")
            << "scans-over-limit.jpg" << zeroCoefficientJpeg(128, 96, { 0x11 }, codedOnceScans(MAX_JPEG_SCANS + 1))
            << QString("more scans than the program reads (at most %1)").arg(MAX_JPEG_SCANS);
        // libjpeg decodes it without a word, going over every block in each scan.
        QTest::newRow("progressive JPEG coding its AC coefficients again and again")
            << "coded-again.jpg" << zeroCoefficientJpeg(128, 96, { 0x11 }, refiningCycles(MAX_JPEG_SCANS))
            << "its scans code a coefficient again or refine it out of order";
        // The frame declares five components of 1 x 1 sampling, but one JPEG scan can hold at most
        // four, so the scan names only the first four.
        QTest::newRow("JPEG of five components")
            << "five-components.jpg"
            << zeroCoefficientJpeg(128, 96, QVector<int>(5, 0x11), { { { 0, 1, 2, 3 }, 0, 0, 0, 0 } })
            << "its frame or its scans name colour components that the decoder does not read";

        // Sound JPEGs just inside each limit of the check: the longest
        // history of a coefficient, a band of one, the largest MCU and
        // sampling, the most components in a scan, and scans whose bands
        // part and join the coefficients that earlier ones coded.
        cv::Mat oddColour(97, 133, CV_8UC3);
        // 133 x 97 is 16 * 8 + 5 by 12 * 8 + 1, so blocks at the right and bottom edges are
        // padded. This brings in block counts that whole multiples of 8 would leave untested.
        cv::RNG(33).fill(oddColour, cv::RNG::UNIFORM, 0, 256);
        cv::Mat cmyk(96, 128, CV_8UC4);
        cv::RNG(34).fill(cmyk, cv::RNG::UNIFORM, 0, 256);
        // One first scan at bit 13 and 13 refinements down to bit 0 make 14 scans. A progressive
        // scan can't code DC and AC coefficients together, so each of the two needs its own 14,
        // and 2 * 14 = 28.
        QTest::newRow("progressive JPEG, a first scan and 13 refinements of every coefficient")
            << "longest-history.jpg" << zeroCoefficientJpeg(128, 96, { 0x11 }, codedOnceScans(28)) << "";
        // The DC scan is followed by the bands 1, 2 to 62 and 63, each coded to bit 1 first and
        // then refined to bit 0. In the bands 1 and 63 the first and last coefficient are the
        // same, which has to count as a valid range.
        QTest::newRow("progressive JPEG with bands of a single coefficient")
            << "single-coefficients.jpg"
            << libjpegScripted(grey, {}, { { 1, { 0 }, 0, 0, 0, 0 }, { 1, { 0 }, 1, 1, 0, 1 }, { 1, { 0 }, 2, 62, 0, 1 },
                                          { 1, { 0 }, 63, 63, 0, 1 }, { 1, { 0 }, 1, 1, 1, 0 }, { 1, { 0 }, 2, 62, 1, 0 },
                                          { 1, { 0 }, 63, 63, 1, 0 } })
            << "";
        // 0x24 gives the first component 2 * 4 = 8 blocks in an MCU and the other two add one
        // each. The sum of 10 is the most that JPEG allows in an interleaved scan.
        QTest::newRow("JPEG with an MCU of 10 blocks") << "ten-blocks.jpg"
                                                       << libjpegScripted(oddColour, { 0x24, 0x11, 0x11 }) << "";
        // 4 x 4 sampling makes 16 blocks of the first component alone, above the limit of 10 for
        // an interleaved MCU. Hence every scan in the script, those for DC too, holds a single
        // component.
        QTest::newRow("progressive JPEG sampled 4 x 4")
            << "four-by-four.jpg"
            << libjpegScripted(oddColour, { 0x44, 0x11, 0x11 },
                               { { 1, { 0 }, 0, 0, 0, 0 }, { 1, { 1 }, 0, 0, 0, 0 }, { 1, { 2 }, 0, 0, 0, 0 },
                                 { 1, { 0 }, 1, 63, 0, 0 }, { 1, { 1 }, 1, 63, 0, 0 }, { 1, { 2 }, 1, 63, 0, 0 } })
            << "";
        // Four components are the most a scan may hold. Without a script libjpeg puts all of them
        // into one sequential scan.
        QTest::newRow("JPEG with a scan of four components") << "cmyk.jpg" << libjpegScripted(cmyk, {}) << "";
        // The bands change from pass to pass: 1 to 5 and 6 to 63 are coded to bit 2, 1 to 63 goes
        // to bit 1, then 1 to 20 and 21 to 63 go to bit 0. Coefficients 3 and 10 start in
        // different scans and meet in the next, so the order can only be judged coefficient by
        // coefficient, not band by band.
        QTest::newRow("progressive JPEG refining parts of its AC band")
            << "parted-refinements.jpg"
            << libjpegScripted(grey, {}, { { 1, { 0 }, 0, 0, 0, 1 }, { 1, { 0 }, 1, 5, 0, 2 }, { 1, { 0 }, 6, 63, 0, 2 },
                                          { 1, { 0 }, 1, 63, 2, 1 }, { 1, { 0 }, 1, 20, 1, 0 }, { 1, { 0 }, 21, 63, 1, 0 },
                                          { 1, { 0 }, 0, 0, 1, 0 } })
            << "";
        // A scan of one component covers only the blocks that the picture touches, while an
        // interleaved one covers whole MCUs. For the first component at 2 x 2 that is 17 * 13 =
        // 221 blocks in its own DC scan, but 9 * 7 MCUs of 4 blocks, 252, in the joint refinement.
        // AC scans can hold one component only.
        QTest::newRow("progressive JPEG coding DC per component, refining it together")
            << "dc-apart-then-together.jpg"
            << libjpegScripted(oddColour, { 0x22, 0x11, 0x11 },
                               { { 1, { 0 }, 0, 0, 0, 1 }, { 2, { 1, 2 }, 0, 0, 0, 1 }, { 3, { 0, 1, 2 }, 0, 0, 1, 0 },
                                 { 1, { 0 }, 1, 63, 0, 0 }, { 1, { 1 }, 1, 63, 0, 0 }, { 1, { 2 }, 1, 63, 0, 0 } })
            << "";
        QTest::newRow("JPEG with restart markers") << "restarts.jpg" << restarts << "";
        QTest::newRow("JPEG with restart markers, a flipped bit leaving bytes over")
            << "flipped-restarts.jpg" << jpegWithFlipLeavingBytesOver(restarts, 0) << leftOver;

        const QByteArray arithmetic = arithmeticJpeg(grey);
        QTest::newRow("arithmetic-coded JPEG") << "arithmetic.jpg" << arithmetic << "JPEG with arithmetic coding";
        // The file is both cut and of a kind that isn't read. The kind has to win, since calling
        // the file incomplete would suggest that a whole copy of it could be loaded.
        QTest::newRow("cut arithmetic-coded JPEG with an end marker")
            << "cut-arithmetic.jpg" << cutJpegWithEndMarker(arithmetic, 0.5) << "JPEG with arithmetic coding";
        // In the JPEG standard the frame markers C1, C3 and C5 stand for extended sequential,
        // lossless and differential sequential coding. The scan data still come from an ordinary
        // 8-bit JPEG, so these rows are to be refused by the frame header.
        QTest::newRow("12-bit JPEG") << "deep.jpg" << jpegWithFrame(jpeg, 0xC1, 12) << "a 12-bit JPEG,";
        QTest::newRow("lossless JPEG") << "lossless.jpg" << jpegWithFrame(jpeg, 0xC3, 8) << "a lossless JPEG,";
        QTest::newRow("hierarchical JPEG") << "hierarchical.jpg" << jpegWithFrame(jpeg, 0xC5, 8)
                                           << "a hierarchical JPEG,";

        // Grey and alpha at 8 bits loads as grey; at 16 bits it is refused as what it is.
        QByteArray greyAlpha;
        // Appends 1536 pairs of bytes, 3072 in all, a grey from 0 to 199 and then 255. The same
        // bytes fill three pictures exactly: 48 * 32 pixels of 2 bytes, 24 * 32 of 4 bytes and 24
        // * 64 of 2 bytes.
        for (int i = 0; i < 48 * 32; ++i)
            greyAlpha.append(char(i % 200)).append(char(255));
        // PNG colour type 4 is grey with alpha and type 0 is grey alone. The number after it is
        // the bit depth, so in this row each pair is one pixel of grey 0 to 199 at full opacity.
        QTest::newRow("8-bit grey and alpha PNG") << "grey-alpha8.png" << pngOfRows(48, 32, 4, 8, greyAlpha) << "";
        QTest::newRow("16-bit grey and alpha PNG") << "grey-alpha16.png" << pngOfRows(24, 32, 4, 16, greyAlpha)
                                                   << "It is a grey and alpha picture of 16-bit values";
        QTest::newRow("16-bit grey PNG") << "grey16.png" << pngOfRows(24, 64, 0, 16, greyAlpha) << "";
        // libtiff gives 16-bit grey and alpha as 8 bits, and 16-bit grey alone as 16.
        cv::Mat deepGreyAlpha(32, 24, CV_16UC2);
        cv::RNG(31).fill(deepGreyAlpha, cv::RNG::UNIFORM, 0, 65536);
        for (int planar : { PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE }) {
            const QString path = dir.filePath(QString("grey-alpha16-%1.tif").arg(planar));
            TiffLayout layout;
            layout.planarConfig = planar;
            QVERIFY(writeTiffPicture(path, deepGreyAlpha, layout));
            // The file is read back into the row as bytes, and the test writes them again under a
            // name starting with copy, so the original made here is not overwritten.
            QTest::newRow(planar == PLANARCONFIG_CONTIG ? "16-bit grey and alpha TIFF"
                                                        : "16-bit grey and alpha TIFF in separate planes")
                << QString("copy-%1.tif").arg(planar) << fileBytes(path)
                << "It is a grey and alpha picture of 16-bit values";
        }
        // The counterpart of the rows above: the same depth without alpha has to load, so it is
        // not 16 bits in a TIFF that is refused.
        const QString deepGrey = dir.filePath("grey16.tif");
        QVERIFY(writeTiffPicture(deepGrey, fixedGel(CV_16UC1), TiffLayout()));
        QTest::newRow("16-bit grey TIFF") << "grey16-copy.tif" << fileBytes(deepGrey) << "";
    }

    // Kinds of picture other than TIFF, BMP, JPEG and PNG that OpenCV's reader
    // takes are refused by name: their sizes and damage go unchecked, and a
    // Sun raster comes out black.
    void otherKindsAreRefusedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<cv::Mat>("picture");
        QTest::addColumn<QString>("kind");
        const cv::Mat grey = fixedGel(CV_8UC1);
        QTest::newRow("8-bit grey Sun raster") << "gel.ras" << grey << "Sun raster picture";
        QTest::newRow("16-bit PGM") << "gel.pgm" << fixedGel(CV_16UC1) << "PGM picture";
        QTest::newRow("WebP") << "gel.webp" << fixedGel(CV_8UC3) << "WebP picture";
        QTest::newRow("JPEG 2000") << "gel.jp2" << grey << "JPEG 2000 picture";
    }

    void otherKindsAreRefusedByName()
    {
        QFETCH(QString, name);
        QFETCH(cv::Mat, picture);
        QFETCH(QString, kind);
        const QString path = writePicture(dir, name, picture);
        // Makes sure that there is a file at all, so that a kind OpenCV failed to write isn't
        // mistaken for one that the loader refused.
        QVERIFY(!path.isEmpty());
        const LoadedPicture loaded = LoadedPicture::fromFile(path);
        QCOMPARE(loaded.status, LoadedPicture::UnsupportedType);
        // The whole sentence is compared, not a part of it, so a change of the wording has to be
        // made here and in the signature test below as well.
        QCOMPARE(loaded.reason(), QString("The file is a %1, a kind of picture that cannot be read.").arg(kind));
        QVERIFY(loaded.display.empty() && loaded.work.empty());
    }

    // Every signature of those kinds is refused by name, whatever follows
    // it: small files of each, as their headers begin.
    void otherKindsAreRefusedBySignature_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain PBM") << QByteArray("P1\n2 1\n0 1\n") << "PBM picture";
        QTest::newRow("PBM") << QByteArray("P4\n8 1\n\x55") << "PBM picture";
        QTest::newRow("plain PGM") << QByteArray("P2\n2 1\n255\n0 255\n") << "PGM picture";
        // The format lets any white space follow the two magic characters. The rows use a newline,
        // here a space, for PPM a carriage return and for the colour PFM a tab, so a check for the
        // newline alone would miss some of them.
        QTest::newRow("PGM") << QByteArray("P5 2 1 255\n\x10\x20") << "PGM picture";
        QTest::newRow("plain PPM") << QByteArray("P3\n1 1\n255\n10 20 30\n") << "PPM picture";
        QTest::newRow("PPM") << QByteArray("P6\r1 1\r255\r\x0A\x14\x1E") << "PPM picture";
        QTest::newRow("PAM") << QByteArray("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n\x10\x20")
                             << "PAM picture";
        // A PFM sample is a 4-byte float, so one grey pixel needs 4 bytes and the colour pixel of
        // the next row 3 * 4 = 12.
        QTest::newRow("grey PFM") << QByteArray("Pf\n1 1\n-1.0\n") + QByteArray(4, '\0') << "PFM picture";
        QTest::newRow("colour PFM") << QByteArray("PF\t1 1\n-1.0\n") + QByteArray(12, '\0') << "PFM picture";
        const QByteArray rgbe("\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x80\x80\x80\x81");
        QTest::newRow("Radiance HDR") << QByteArray("#?RADIANCE") + rgbe << "Radiance HDR picture";
        QTest::newRow("Radiance HDR, RGBE") << QByteArray("#?RGBE") + rgbe << "Radiance HDR picture";
        // The length is given because the bytes contain zeros: built from the literal alone, the
        // array would end at the first of them, after five bytes. The same holds for the DICOM,
        // JPEG 2000 and WebP rows.
        QTest::newRow("OpenEXR") << QByteArray("\x76\x2F\x31\x01\x02\x00\x00\x00\x00", 9) << "OpenEXR picture";
        // A DICOM file starts with a preamble of 128 bytes, so its signature is found at offset
        // 128 and not at the start of the file.
        QTest::newRow("DICOM") << QByteArray(128, '\0') + QByteArray("DICM\x02\x00\x00\x00UL\x04\x00", 12)
                               << "DICOM picture";
        QTest::newRow("JPEG 2000 codestream") << QByteArray("\xFF\x4F\xFF\x51\x00\x29", 6) << "JPEG 2000 picture";
        QTest::newRow("WebP") << QByteArray("RIFF\x0C\x00\x00\x00WEBPVP8L", 16) << "WebP picture";
    }

    void otherKindsAreRefusedBySignature()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        // Every file gets the suffix .bin, so the name gives no hint and the kind has to be found
        // from the bytes.
        const QString path = dir.filePath(QString("%1.bin").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(path, bytes));
        const LoadedPicture loaded = LoadedPicture::fromFile(path);
        QCOMPARE(loaded.status, LoadedPicture::UnsupportedType);
        QCOMPARE(loaded.reason(), QString("The file is a %1, a kind of picture that cannot be read.").arg(kind));
        QVERIFY(loaded.display.empty() && loaded.work.empty());
    }

    // A picture of a kind only the framework reads keeps the size it declares
    // when saved under the suffix of another kind: its content names it.
    void mislabelledPictureKeepsItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("SVG saved as JPEG") << "wide.jpg";
        QTest::newRow("SVG saved as PNG") << "wide.png";
    }

    void mislabelledPictureKeepsItsSize()
    {
        QFETCH(QString, name);
        const QString path = dir.filePath(name);
        // The width of 100000 is written only in the root element and the drawing itself is 100 x
        // 100. The size reported below must therefore be the declared one, not the extent of what
        // is drawn.
        QVERIFY(writeBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"120\">"
                                 "<rect width=\"100\" height=\"100\"/></svg>\n"));
        const LoadedPicture loaded = LoadedPicture::fromFile(path);
        // Treated as a broken JPEG or PNG, the file would be refused for another problem and its
        // size would be lost. TooLarge together with the declared size shows that the content was
        // recognised in spite of the suffix.
        QCOMPARE(loaded.problem, LoadedPicture::TooLarge);
        QCOMPARE(loaded.declaredSize, QSize(100000, 120));
    }

    // Transparency never changes what is measured: the stored colour is
    // read from every format, also when libtiff would multiply it by alpha,
    // and colour stored already multiplied by alpha is read as stored.
    void transparencyKeepsTheStoredColour_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("planar");
        // The planar layout is varied because separate planes store all the values of one channel
        // together, and the alpha kind because associated alpha marks colour that is already
        // multiplied. The pixels expected are the same in every row.
        QTest::addColumn<int>("alpha");
        QTest::newRow("colour, interleaved") << 4 << PLANARCONFIG_CONTIG << EXTRASAMPLE_UNASSALPHA;
        QTest::newRow("colour, separate planes") << 4 << PLANARCONFIG_SEPARATE << EXTRASAMPLE_UNASSALPHA;
        QTest::newRow("colour, interleaved, associated alpha") << 4 << PLANARCONFIG_CONTIG << EXTRASAMPLE_ASSOCALPHA;
        QTest::newRow("grey, interleaved") << 2 << PLANARCONFIG_CONTIG << EXTRASAMPLE_UNASSALPHA;
        QTest::newRow("grey, separate planes") << 2 << PLANARCONFIG_SEPARATE << EXTRASAMPLE_UNASSALPHA;
    }

    void transparencyKeepsTheStoredColour()
    {
        QFETCH(int, channels);
        QFETCH(int, planar);
        QFETCH(int, alpha);
        // Every alpha from transparent to opaque over colours of every kind.
        cv::Mat picture(30, 40, CV_MAKETYPE(CV_8U, channels));
        // In random pixels the colour often exceeds its alpha, which real multiplied colour can't
        // do. Multiplying or dividing by alpha anywhere on the way would change many pixels and
        // show in the comparisons. The fixed seed also means that rows sharing one PNG name write
        // the same picture.
        cv::RNG(32).fill(picture, cv::RNG::UNIFORM, 0, 256);
        const QString pngName = QString("alpha%1.png").arg(channels);
        const QString png = dir.filePath(pngName);
        if (channels == 4) {
            QVERIFY(!writePicture(dir, pngName, picture).isEmpty());
        } else {
            // A newly allocated matrix has no gaps between its rows, so total() * 2 = 1200 * 2 =
            // 2400 bytes from its first pixel are the whole picture, grey and alpha in turn.
            const QByteArray rows(reinterpret_cast<const char*>(picture.data), int(picture.total() * 2));
            QVERIFY(writeBytes(png, pngOfRows(40, 30, 4, 8, rows)));
        }
        // Channels, layout and alpha kind all go into the name, so each row has a TIFF of its own.
        const QString tiff = dir.filePath(QString("alpha%1-%2-%3.tif").arg(channels).arg(planar).arg(alpha));
        TiffLayout layout;
        layout.planarConfig = planar;
        layout.alpha = alpha;
        QVERIFY(writeTiffPicture(tiff, picture, layout));

        const LoadedPicture fromPng = LoadedPicture::fromFile(png);
        const LoadedPicture fromTiff = LoadedPicture::fromFile(tiff);
        QVERIFY2(fromPng.status == LoadedPicture::Ok, qPrintable(fromPng.reason()));
        QVERIFY2(fromTiff.status == LoadedPicture::Ok, qPrintable(fromTiff.reason()));
        // The grey of the colour as stored, whatever its alpha.
        cv::Mat storedGrey;
        if (channels == 4)
            cv::cvtColor(picture, storedGrey, cv::COLOR_BGRA2GRAY);
        else
            cv::extractChannel(picture, storedGrey, 0);
        QCOMPARE(cv::norm(fromPng.display, storedGrey, cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(fromTiff.display, storedGrey, cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(fromTiff.display, fromPng.display, cv::NORM_INF), 0.0);
        // The working image may be a negative, so it can't be held against storedGrey directly.
        // The PNG and the TIFF have the same pixels and must agree on it whether it was inverted
        // or not.
        QCOMPARE(cv::norm(fromTiff.work, fromPng.work, cv::NORM_INF), 0.0);
    }

    void deflatedStripsHoldingMoreRowsLoadTheirRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("compression");
        // Two depths and two compression tags make four rows. Both tags stand for the same deflate
        // data, and a loader that knew only one of them would fail half of the rows.
        for (const int type : { CV_8UC1, CV_16UC1 }) {
            for (const int compression : { COMPRESSION_ADOBE_DEFLATE, COMPRESSION_DEFLATE }) {
                QTest::addRow("%d-bit, deflate %d", type == CV_8UC1 ? 8 : 16, compression) << type << compression;
            }
        }
    }

    // A deflated TIFF whose last strip holds full rows past the picture's
    // end, as some writers make it, loads with the rows the file has, and
    // the same on every load: not with what the memory held.
    void deflatedStripsHoldingMoreRowsLoadTheirRows()
    {
        QFETCH(int, type);
        QFETCH(int, compression);
        // 48 rows in strips of 16 give three full strips. Once the height is set to 40, the strip
        // that starts at row 32 still unpacks to 16 rows, of which rows 40 to 47 lie past the end
        // of the picture.
        cv::Mat written(48, 64, type);
        cv::randu(written, 0, type == CV_8UC1 ? 256 : 65536);
        const QString path = dir.filePath(QString("%1 rows past its end.tif").arg(QTest::currentDataTag()));
        TiffLayout layout;
        layout.compression = compression;
        QVERIFY(writeTiffPicture(path, written, layout));
        // The height is changed in the file's bytes after writing. Writing a picture of 40 rows in
        // the first place would not give the last strip its surplus rows.
        TiffRelayout tiff(fileBytes(path));
        QVERIFY(tiff.valid());
        tiff.set(TIFFTAG_IMAGELENGTH, 3, { 40 }); // the last strip of 16 rows holds 8 of the picture's
        QVERIFY(writeBytes(path, tiff.bytes()));
        // The expected picture comes from the first 40 rows of the source matrix, so it doesn't
        // depend on any decoder.
        const cv::Mat rows = grayDisplayOf(written.rowRange(0, 40));
        for (int load = 0; load < 2; ++load) {
            const LoadedPicture picture = LoadedPicture::fromFile(path);
            QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
            QCOMPARE(picture.display.size(), rows.size());
            QCOMPARE(cv::norm(picture.display, rows, cv::NORM_INF), 0.0);
        }
    }

    void judgesCompressedDataAndKinds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reasonPart);
        // Stops at a row whose bytes could not be made, before an empty file gets written and
        // judged in its place.
        QVERIFY(!bytes.isEmpty());
        const QString path = dir.filePath(name);
        QVERIFY(writeBytes(path, bytes));
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        // A row with a reason expects a refusal and ends here. Going on would decode damaged bytes
        // for a reference that has no meaning.
        if (!reasonPart.isEmpty()) {
            QVERIFY2(picture.reason().contains(reasonPart), qPrintable(picture.reason()));
            QVERIFY(picture.display.empty() && picture.work.empty());
            return;
        }
        QVERIFY2(picture.status == LoadedPicture::Ok, qPrintable(picture.reason()));
        const std::vector<uchar> encoded(bytes.begin(), bytes.end());
        // The reference is decoded from the same bytes by OpenCV and then goes through fromMat, so
        // that it gets the same inversion and conversion to grey. What is left to compare is the
        // decoding on the way through the file.
        const LoadedPicture decoded = LoadedPicture::fromMat(cv::imdecode(encoded, cv::IMREAD_UNCHANGED));
        QCOMPARE(picture.work.type(), decoded.work.type());
        QCOMPARE(cv::norm(picture.work, decoded.work, cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(picture.display, decoded.display, cv::NORM_INF), 0.0);
    }

    void decodersVerdictsOnTiffData_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("reasonPart");

        // Fax pictures of noise, so that their strips hold more than a few codes.
        const cv::Mat noise = fixedGel(CV_8UC1) * 4;
        // Each entry makes two rows, the sound file and a spoiled copy. The report starts with a
        // quotation mark because the reason quotes the decoder's message. Where the closing mark
        // is left out, the message may go on after the part given.
        const struct
        {
            const char* name;
            cv::Mat picture;
            int compression;
            bool bilevel;
            const char* report;
        } codings[] = {
            { "LZW grey", fixedGel(CV_8UC1), COMPRESSION_LZW, false, "\"Using code not yet in table\"" },
            { "LZW 16-bit grey", fixedGel(CV_16UC1), COMPRESSION_LZW, false, "\"Using code not yet in table\"" },
            { "deflate colour", fixedGel(CV_8UC3), COMPRESSION_ADOBE_DEFLATE, false, "\"ZIPDecode: Decoding error" },
            { "CCITT G4", noise, COMPRESSION_CCITTFAX4, true, "\"Fax4Decode: Bad code word" },
            // The one-dimensional fax decoder only warns of lines of the wrong length.
            { "CCITT G3", noise, COMPRESSION_CCITTFAX3, true, "\"Fax3Decode1D: Line length mismatch" },
            { "JPEG", fixedGel(CV_8UC1), COMPRESSION_JPEG, false, "\"JPEGLib: Corrupt JPEG data" },
        };
        for (const auto& c : codings) {
            // Rows further down open "CCITT G4.tif" and "JPEG.tif" again, so those two names in
            // the table and the paths below have to change together, and this loop has to run
            // before them.
            const QString sound = dir.filePath(QString(c.name) + ".tif");
            const QString spoiled = dir.filePath(QString(c.name) + " spoiled.tif");
            QVERIFY(writeTiff(sound, c.picture, c.compression, c.bilevel));
            QVERIFY(spoilTiffStrip(sound, spoiled));
            QTest::newRow(c.name) << sound << int(LoadedPicture::NoProblem) << QString();
            QTest::newRow(qPrintable(QString(c.name) + ", spoiled")) << spoiled << int(LoadedPicture::DecodeDamaged)
                                                                    << c.report;
        }
        // Old-style JPEG, which libtiff reads but cannot write: its codec passes
        // libjpeg's warnings on under a module name of its own. With restart
        // markers, as in the files where this was seen, libjpeg meets the bytes
        // a flip leaves over at the next marker, within the strip.
        const QByteArray greyJpeg = encodedPicture(fixedGel(CV_8UC1), ".jpg", { cv::IMWRITE_JPEG_RST_INTERVAL, 4 });
        const QString oldJpeg = dir.filePath("old-style JPEG.tif");
        QVERIFY(writeBytes(oldJpeg, oldStyleJpegTiff(greyJpeg)));
        const cv::Mat embedded = cv::imdecode(std::vector<uchar>(greyJpeg.begin(), greyJpeg.end()), cv::IMREAD_UNCHANGED);
        // Checks the handmade file itself before any row relies on it: read as a TIFF it must give
        // exactly the pixels of the JPEG inside. Otherwise a mistake in building it would look
        // like a verdict on the loader.
        QCOMPARE(cv::norm(cv::imread(QFile::encodeName(oldJpeg).toStdString(), cv::IMREAD_UNCHANGED), embedded,
                          cv::NORM_INF),
                 0.0);
        QTest::newRow("old-style JPEG") << oldJpeg << int(LoadedPicture::NoProblem) << QString();
        const QString oldJpegFlipped = dir.filePath("old-style JPEG flipped.tif");
        // The flip is made in the JPEG first and the TIFF is then built around it, so the
        // container stays intact and only the scan data are damaged.
        QVERIFY(writeBytes(oldJpegFlipped, oldStyleJpegTiff(jpegWithFlipLeavingBytesOver(greyJpeg, 0))));
        QTest::newRow("old-style JPEG, a flipped bit") << oldJpegFlipped << int(LoadedPicture::DecodeDamaged)
                                                       << "\"LibJpeg: Corrupt JPEG data";
        const QString fax = dir.filePath("CCITT G4.tif");
        const QString faxCut = dir.filePath("CCITT G4 cut.tif");
        // Starts from the sound fax written in the loop above. The codes that are left are all
        // valid, so the decoder stops at the end of the data and not at a bad code as in the
        // spoiled row.
        QVERIFY(writeBytes(faxCut, withFirstStripHalved(fileBytes(fax))));
        QTest::newRow("CCITT G4, its first strip cut short") << faxCut << int(LoadedPicture::DecodeDamaged)
                                                             << "\"Fax4Decode: Premature EOF";
        // A JPEG-compressed TIFF of a process libjpeg lacks is named as the same JPEG would be.
        const QString jpegTiff = dir.filePath("JPEG.tif");
        const QString deepJpegTiff = dir.filePath("12-bit JPEG.tif");
        // Both places that state the depth are changed, the frame header inside the strip and the
        // TIFF's own tag, so that they agree on 12 bits and the file is not refused for
        // contradicting itself.
        QVERIFY(writeBytes(deepJpegTiff, withTiffShort(jpegWithFrame(fileBytes(jpegTiff), 0xC1, 12),
                                                      TIFFTAG_BITSPERSAMPLE, 12)));
        QTest::newRow("12-bit JPEG") << deepJpegTiff << int(LoadedPicture::UnsupportedKind)
                                     << "The file is a TIFF compressed as 12-bit JPEG, a kind of picture that cannot be read.";
        const QString losslessJpegTiff = dir.filePath("lossless JPEG.tif");
        // The precision stays at 8, which the TIFF's depth tag already says, so here only the
        // frame header is changed.
        QVERIFY(writeBytes(losslessJpegTiff, jpegWithFrame(fileBytes(jpegTiff), 0xC3, 8)));
        QTest::newRow("lossless JPEG") << losslessJpegTiff << int(LoadedPicture::UnsupportedKind)
                                       << "TIFF compressed as lossless JPEG";
        // Old-style ones too, named from the JPEG stream that tag 513 points
        // at: their strips hold only the scan data, without a frame header.
        const struct
        {
            const char* kind;
            uchar marker;
            uchar precision;
        } oldStyleProcesses[] = { { "12-bit JPEG", 0xC1, 12 }, { "lossless JPEG", 0xC3, 8 } };
        // Setting the depth tag to the precision changes it to 12 in the first case and leaves 8
        // in the second, so one body serves both.
        for (const auto& p : oldStyleProcesses) {
            const QString path = dir.filePath(QString("old-style %1.tif").arg(p.kind));
            QVERIFY(writeBytes(path, withTiffShort(jpegWithFrame(oldStyleJpegTiff(greyJpeg), p.marker, p.precision),
                                                   TIFFTAG_BITSPERSAMPLE, p.precision)));
            QTest::newRow(qPrintable(QString("old-style %1").arg(p.kind)))
                << path << int(LoadedPicture::UnsupportedKind)
                << QString("The file is a TIFF compressed as %1, a kind of picture that cannot be read.").arg(p.kind);
        }
        // libtiff warns of the unknown tags; the picture is sound.
        const QString unknownTags = dir.filePath("unknown-tags.tif");
        QVERIFY(writeBytes(unknownTags, minimalTiff(30, 20, 600, false, false, 3)));
        QTest::newRow("unknown tags") << unknownTags << int(LoadedPicture::NoProblem) << QString();

        const QString palette4 = dir.filePath("palette4.tif");
        // The layout begins with the bits per sample, the samples per pixel and the photometric
        // kind, so this is a picture of one 4-bit palette index for each pixel.
        QVERIFY(writePatternTiff(palette4, 40, 30, TiffLayout{ 4, 1, PHOTOMETRIC_PALETTE }));
        QTest::newRow("4-bit palette") << palette4 << int(LoadedPicture::UnsupportedKind)
                                       << "is a TIFF of 4-bit palette samples, a kind of picture that cannot be read";
        const QString jpeg2000 = dir.filePath("jpeg2000.tif");
        // Only the compression tag of a small sound TIFF is changed, so the refusal has to follow
        // from the tag. The reason gives the number of the method and no name.
        QVERIFY(writeBytes(jpeg2000, withTiffShort(minimalTiff(30, 20, 600), TIFFTAG_COMPRESSION, 34712)));
        QTest::newRow("compressed by an unknown method") << jpeg2000 << int(LoadedPicture::UnsupportedKind)
                                                         << "TIFF compressed by method 34712";
        // libtiff says "Sorry, can not handle image": a limit of the decoder, no damage.
        const QString palettePlanes = dir.filePath("palette-planes.tif");
        QVERIFY(writePatternTiff(palettePlanes, 40, 30, TiffLayout{ 8, 2, PHOTOMETRIC_PALETTE, SAMPLEFORMAT_UINT,
                                                                      COMPRESSION_NONE, PLANARCONFIG_SEPARATE }));
        QTest::newRow("palette of two samples in separate planes")
            << palettePlanes << int(LoadedPicture::NotAPicture) << "not a picture that can be read";
    }

    // A TIFF whose data its decoder reports damaged is refused with the
    // report, one of a kind the decoder does not read is named; a sound one
    // loads with the decoder's pixels, warnings or not.
    void decodersVerdictsOnTiffData()
    {
        QFETCH(QString, path);
        QFETCH(int, problem);
        QFETCH(QString, reasonPart);
        const LoadedPicture picture = LoadedPicture::fromFile(path);
        QCOMPARE(int(picture.problem), problem);
        // Sound rows have an empty reason part, and any string contains the empty one, so this
        // line checks something only for refused rows.
        QVERIFY2(picture.reason().contains(reasonPart), qPrintable(picture.reason()));
        if (problem != LoadedPicture::NoProblem) {
            QVERIFY(picture.display.empty() && picture.work.empty());
            return;
        }
        // OpenCV reads the same file directly for the reference, and fromMat then gives it the
        // same treatment, so even the file with unknown tags must match to the pixel.
        const LoadedPicture decoded = LoadedPicture::fromMat(cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED));
        QCOMPARE(picture.work.type(), decoded.work.type());
        QCOMPARE(cv::norm(picture.work, decoded.work, cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(picture.display, decoded.display, cv::NORM_INF), 0.0);
    }

    void matToQImageCopiesEveryEightBitLayout()
    {
        const QImage grey = matToQImage(cv::Mat(3, 4, CV_8UC1, cv::Scalar(77)));
        QCOMPARE(grey.format(), QImage::Format_RGB32);
        QCOMPARE(grey.pixel(2, 1), qRgb(77, 77, 77));

        // Three different values show whether the channel order is turned round: OpenCV stores
        // blue first, so (1, 2, 3) has to come out as red 3, green 2, blue 1.
        cv::Mat bgr(3, 4, CV_8UC3, cv::Scalar(1, 2, 3));
        const QImage colour = matToQImage(bgr);
        bgr.setTo(0); // the image must not share the matrix's pixels
        QCOMPARE(colour.pixel(0, 0), qRgb(3, 2, 1));

        QCOMPARE(matToQImage(cv::Mat(3, 4, CV_8UC4, cv::Scalar(1, 2, 3, 255))).pixel(3, 2), qRgb(3, 2, 1));
        // A 16-bit matrix and an empty one both give a null image, so a caller can recognise a
        // matrix that wasn't converted by isNull().
        QVERIFY(matToQImage(cv::Mat(3, 4, CV_16UC1)).isNull());
        QVERIFY(matToQImage(cv::Mat()).isNull());
    }

    void meanGreyIsTheMeanOfTheGreyImage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one band") << QSize(40, 30);
        QTest::newRow("bands and a short last band") << QSize(37, 600);
    }

    void meanGreyIsTheMeanOfTheGreyImage()
    {
        QFETCH(QSize, size);
        cv::Mat bgr(size.height(), size.width(), CV_8UC3);
        cv::randu(bgr, 0, 256);
        const QImage image = matToQImage(bgr);
        // The reference makes the whole grey image and averages it. QCOMPARE allows doubles a tiny
        // relative difference, which leaves room for sums that are added up in another order.
        QCOMPARE(meanGrayOfImage(image), cv::mean(grayOfImage(image))[0]);
        // An image without pixels must give 0, not the result of a division by zero.
        QCOMPARE(meanGrayOfImage(QImage()), 0.0);
    }

    void qImageToMatTakesAnyFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
        QTest::newRow("ARGB32 with alpha") << int(QImage::Format_ARGB32);
        QTest::newRow("grey") << int(QImage::Format_Grayscale8);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    }

    void qImageToMatTakesAnyFormat()
    {
        QFETCH(int, format);
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(qRgb(30, 60, 90));
        image = image.convertToFormat(QImage::Format(format));
        // Set after the conversion, because the RGB32 image it came from has no alpha to keep. The
        // expected colour stays (90, 60, 30), whereas multiplying by 10 / 255 would bring the 90
        // down to about 4.
        if (format == QImage::Format_ARGB32)
            image.setPixel(0, 0, qRgba(30, 60, 90, 10));

        const cv::Mat mat = qImageToMat(image);
        QCOMPARE(mat.type(), CV_8UC3);
        QCOMPARE(mat.cols, 5);
        QCOMPARE(mat.rows, 4);
        // For grey all three channels are equal: qGray(30, 60, 90) = (30 * 11 + 60 * 16 + 90 * 5)
        // / 32 = 54. Otherwise the order is blue, green, red. The checks look at the first pixel,
        // which has the low alpha in the ARGB32 row, and at the last.
        const cv::Vec3b expected = format == QImage::Format_Grayscale8 ? cv::Vec3b(qGray(30, 60, 90), qGray(30, 60, 90), qGray(30, 60, 90))
                                                                        : cv::Vec3b(90, 60, 30);
        QCOMPARE(mat.at<cv::Vec3b>(0, 0), expected);
        QCOMPARE(mat.at<cv::Vec3b>(3, 4), expected);
        QVERIFY(qImageToMat(QImage()).empty());
    }
};


// The class with Q_OBJECT stands in a source file and not in a header, so the code moc generates
// for it has to be included here, after the class is complete.
QTEST_MAIN(TestLoadedPicture)
#include "tst_loadedpicture.moc"
