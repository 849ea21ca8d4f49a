#include "badpictures.h"
#include "handmadejpegs.h"
#include "picturefilebytes.h"
#include "picturefileheader.h"
#include "tifftags.h"
#include "wholefiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

Q_DECLARE_METATYPE(PictureFileHeader::Format)
Q_DECLARE_METATYPE(HandmadeScan)

namespace {
cv::Mat noisyPicture(int type, int width = 64, int height = 48)
{
    cv::Mat mat(height, width, type);
    cv::randu(mat, 0, 255);
    return mat;
}

// A JPEG whose EXIF block carries a thumbnail, itself a whole JPEG with its
// own end marker, ahead of the main picture.
QByteArray jpegWithThumbnail()
{
    const QByteArray main = encodedPicture(noisyPicture(CV_8UC3, 200, 150), ".jpg");
    const QByteArray thumbnail = encodedPicture(noisyPicture(CV_8UC3, 16, 12), ".jpg");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumbnail;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    return main.left(2) + app1 + main.mid(2);
}

// What the check of a JPEG says of it, walking large scans in `parts` parts.
PictureFileHeader checkJpeg(const QByteArray& jpeg, int parts = 0, picturefile::JpegWalkWork* work = nullptr)
{
    return picturefile::readJpeg(
        picturefile::Bytes(reinterpret_cast<const uchar*>(jpeg.constData()), quint64(jpeg.size())), parts, work);
}

QStringList jpegVerdict(const QByteArray& jpeg, int parts, picturefile::JpegWalkWork* work = nullptr)
{
    const PictureFileHeader header = checkJpeg(jpeg, parts, work);
    return QStringList{ header.complete ? "complete" : "incomplete", header.damaged ? "damaged" : "sound",
                        header.dataDamage };
}
} // namespace

// Reading a picture file's declared size and whether all its data is there,
// without decoding it.
class TestPictureFileHeader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void declaredSizeAndCompleteness_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PictureFileHeader::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("complete");

        const QByteArray png = encodedPicture(noisyPicture(CV_8UC1), ".png");
        QTest::newRow("PNG") << png << PictureFileHeader::Png << QSize(64, 48) << true;
        QTest::newRow("PNG cut in its data") << cutTo(png, 0.5) << PictureFileHeader::Png << QSize(64, 48) << false;
        QTest::newRow("PNG without its end chunk") << png.left(png.size() - 12) << PictureFileHeader::Png
                                                  << QSize(64, 48) << false;

        const QByteArray jpeg = encodedPicture(noisyPicture(CV_8UC3), ".jpg");
        QTest::newRow("JPEG") << jpeg << PictureFileHeader::Jpeg << QSize(64, 48) << true;
        QTest::newRow("JPEG without its end marker") << jpeg.left(jpeg.size() - 2) << PictureFileHeader::Jpeg
                                                    << QSize(64, 48) << false;
        QTest::newRow("JPEG with bytes after its end") << jpeg + QByteArray(100, '\x00') << PictureFileHeader::Jpeg
                                                       << QSize(64, 48) << true;
        QTest::newRow("JPEG with stray bytes before its quantisation table")
            << jpegWithStrayBytesBeforeTables(jpeg, 3) << PictureFileHeader::Jpeg << QSize(64, 48) << true;
        // Smooth pictures take less than a byte per 8 x 8 block: 3969 blocks here in about 3300 bytes.
        QTest::newRow("flat 500 x 500 grey JPEG") << encodedPicture(cv::Mat(500, 500, CV_8UC1, cv::Scalar(128)), ".jpg")
                                                  << PictureFileHeader::Jpeg << QSize(500, 500) << true;
        const QByteArray progressive = encodedPicture(noisyPicture(CV_8UC3), ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 });
        QTest::newRow("progressive JPEG") << progressive << PictureFileHeader::Jpeg << QSize(64, 48) << true;
        QTest::newRow("progressive JPEG cut between scans")
            << cutTo(progressive, 0.7) << PictureFileHeader::Jpeg << QSize(64, 48) << false;
        // Cut, yet ending with the end marker: the scan data runs out before its last block.
        const QByteArray large = encodedPicture(noisyPicture(CV_8UC1, 320, 240), ".jpg");
        QTest::newRow("JPEG cut at half, end marker kept")
            << cutJpegWithEndMarker(large, 0.5) << PictureFileHeader::Jpeg << QSize(320, 240) << false;
        QTest::newRow("JPEG cut at a quarter, end marker kept")
            << cutJpegWithEndMarker(large, 0.25) << PictureFileHeader::Jpeg << QSize(320, 240) << false;
        QTest::newRow("JPEG one byte short, end marker kept")
            << large.left(large.size() - 3) + QByteArray("\xFF\xD9", 2)
            << PictureFileHeader::Jpeg << QSize(320, 240) << false;
        const QByteArray restarts = encodedPicture(noisyPicture(CV_8UC3, 320, 240), ".jpg",
                                                   { cv::IMWRITE_JPEG_RST_INTERVAL, 4 });
        QTest::newRow("JPEG with restart markers") << restarts << PictureFileHeader::Jpeg << QSize(320, 240) << true;
        QTest::newRow("JPEG with restart markers cut, end marker kept")
            << cutJpegWithEndMarker(restarts, 0.6) << PictureFileHeader::Jpeg << QSize(320, 240) << false;
        QTest::newRow("progressive JPEG with only its first scan")
            << progressiveFirstScanOnly(progressive) << PictureFileHeader::Jpeg << QSize(64, 48) << false;
        QTest::newRow("JPEG of 1 KB declaring 30000 x 30000")
            << jpegDeclaring(30000, 30000) << PictureFileHeader::Jpeg << QSize(30000, 30000) << false;
        QTest::newRow("JPEG without a frame header")
            << QByteArray("\xFF\xD8\xFF\xD9", 4) << PictureFileHeader::Jpeg << QSize() << false;
        // The thumbnail's end marker must not pass for the main picture's.
        const QByteArray withThumbnail = jpegWithThumbnail();
        QTest::newRow("JPEG with a thumbnail") << withThumbnail << PictureFileHeader::Jpeg << QSize(200, 150) << true;
        QTest::newRow("JPEG with a thumbnail, cut")
            << cutTo(withThumbnail, 0.8) << PictureFileHeader::Jpeg << QSize(200, 150) << false;

        const QByteArray tiff = encodedPicture(noisyPicture(CV_16UC1), ".tif");
        QTest::newRow("TIFF") << tiff << PictureFileHeader::Tiff << QSize(64, 48) << true;
        QTest::newRow("TIFF cut") << cutTo(tiff, 0.7) << PictureFileHeader::Tiff << QSize() << false;
        QTest::newRow("big-endian TIFF") << minimalTiff(30, 20, 600, true) << PictureFileHeader::Tiff << QSize(30, 20)
                                         << true;
        QTest::newRow("big-endian TIFF cut in its strip")
            << minimalTiff(30, 20, 599, true) << PictureFileHeader::Tiff << QSize(30, 20) << false;
        QTest::newRow("BigTIFF") << minimalTiff(30, 20, 600, false, true) << PictureFileHeader::Tiff << QSize(30, 20)
                                 << true;
        QTest::newRow("BigTIFF cut in its strip")
            << minimalTiff(30, 20, 10, false, true) << PictureFileHeader::Tiff << QSize(30, 20) << false;
        QTest::newRow("TIFF declaring 4 billion pixels") << minimalTiff(70000, 70000, 16) << PictureFileHeader::Tiff
                                                         << QSize(70000, 70000) << false;

        // Rows padded to four bytes: 30 columns take 32.
        const QByteArray bmp = encodedPicture(noisyPicture(CV_8UC1, 30, 20), ".bmp");
        QTest::newRow("BMP") << bmp << PictureFileHeader::Bmp << QSize(30, 20) << true;
        QTest::newRow("BMP without its last row's padding")
            << bmp.left(bmp.size() - 2) << PictureFileHeader::Bmp << QSize(30, 20) << false;

        QTest::newRow("text") << QByteArray("Lane 1\n") << PictureFileHeader::Unknown << QSize() << true;
    }

    // A size given twice is read as the decoder reads it, the first, and the
    // file is marked damaged; a single one is not, and neither is a structure
    // larger than any picture has. A TIFF size is read from any integer type
    // the decoder takes, and a TIFF without a size it can read is damaged.
    void inconsistentStructureIsDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("damaged");

        const QByteArray png = encodedPicture(noisyPicture(CV_8UC1), ".png");
        QTest::newRow("PNG") << png << QSize(64, 48) << false;
        // The decoder allocates for the first header: its size is the one that counts.
        QTest::newRow("PNG with a second, smaller header chunk after its data")
            << pngWithSecondHeader(png, QSize(32000, 32000), QSize(64, 48)) << QSize(32000, 32000) << true;
        QTest::newRow("PNG with a second, larger header chunk after its data")
            << pngWithSecondHeader(png, QSize(64, 48), QSize(32000, 32000)) << QSize(64, 48) << true;
        const QByteArray jpeg = encodedPicture(noisyPicture(CV_8UC1), ".jpg");
        QTest::newRow("JPEG") << jpeg << QSize(64, 48) << false;
        QTest::newRow("JPEG with two frame headers") << jpegWithSecondFrame(jpeg, 40000, 40000) << QSize(64, 48)
                                                     << true;
        QTest::newRow("TIFF") << minimalTiff(30, 20, 600) << QSize(30, 20) << false;
        QTest::newRow("TIFF with two widths") << tiffWithRepeatedTag(30, 20, 256, 40000) << QSize(30, 20) << true;
        QTest::newRow("TIFF with two heights") << tiffWithRepeatedTag(30, 20, 257, 7) << QSize(30, 20) << true;
        QTest::newRow("TIFF with two strip offsets") << tiffWithRepeatedTag(30, 20, 273, 0) << QSize(30, 20) << true;
        QTest::newRow("TIFF with two strip byte counts") << tiffWithRepeatedTag(30, 20, 279, 600) << QSize(30, 20)
                                                         << true;
        const QString tiledPath = dir.filePath("tiled.tif");
        TiffLayout tiles;
        tiles.tileSide = 16;
        QVERIFY(writePatternTiff(tiledPath, 40, 30, tiles));
        const QByteArray tiled = fileBytes(tiledPath);
        QTest::newRow("tiled TIFF") << tiled << QSize(40, 30) << false;
        QTest::newRow("tiled TIFF with two tile offsets")
            << withTiffEntryCopied(tiled, TIFFTAG_TILEOFFSETS, TIFFTAG_SAMPLESPERPIXEL) << QSize(40, 30) << true;
        QTest::newRow("tiled TIFF with two tile byte counts")
            << withTiffEntryCopied(tiled, TIFFTAG_TILEBYTECOUNTS, TIFFTAG_SAMPLESPERPIXEL) << QSize(40, 30) << true;
        QTest::newRow("BigTIFF directory of 100 million entries") << bigTiffDirectoryOf(100000000) << QSize() << true;
        // The decoder reads a directory of 4096 entries and refuses one more.
        QTest::newRow("TIFF directory of 4096 entries") << minimalTiff(30, 20, 600, false, false, 4096 - 9)
                                                        << QSize(30, 20) << false;
        // The decoder holds every entry's values: the same megabyte under a
        // thousand entries would be a gigabyte.
        QTest::newRow("TIFF with a private value of 1 MB") << tiffWithPrivateValues(1, 1 << 20) << QSize(30, 20)
                                                          << false;
        QTest::newRow("TIFF with 1000 private entries over the same 1 MB")
            << tiffWithPrivateValues(1000, 1 << 20) << QSize(30, 20) << true;
        QTest::newRow("TIFF directory of 4097 entries") << minimalTiff(30, 20, 600, false, false, 4097 - 9)
                                                        << QSize() << true;
        for (quint64 strips : { 1000, 2 }) {
            QByteArray moreStrips = bigTiffListingStrips(strips);
            moreStrips.append(QByteArray(int(4096 + 16 * strips - moreStrips.size()), '\0'));
            QTest::newRow(qPrintable(QString("BigTIFF listing %1 strips for its one").arg(strips)))
                << moreStrips << QSize(100, 100) << true;
        }

        const struct
        {
            const char* name;
            quint16 type;
            qint64 side;
        } sizeTypes[] = { { "BYTE", 1, 200 },      { "SHORT", 3, 32000 },  { "SSHORT", 8, 32000 },
                          { "LONG", 4, 32000 },    { "SLONG", 9, 32000 },  { "LONG8", 16, 32000 },
                          { "SLONG8", 17, 32000 }, { "SBYTE", 6, 100 } };
        for (const auto& t : sizeTypes)
            QTest::newRow(qPrintable(QString("TIFF sized by %1 %2").arg(t.name).arg(t.side)))
                << tiffSizedBy(t.type, t.side, t.side) << QSize(int(t.side), int(t.side)) << false;
        QTest::newRow("TIFF sized by SSHORT -200") << tiffSizedBy(8, -200, 100) << QSize() << true;
        QTest::newRow("TIFF sized by FLOAT") << tiffSizedBy(11, 300, 100) << QSize() << true;
        QTest::newRow("TIFF of width 0") << tiffSizedBy(4, 0, 100) << QSize() << true;
    }

    void inconsistentStructureIsDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(bool, damaged);
        const PictureFileHeader header =
            PictureFileHeader::fromData(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QCOMPARE(header.size, size);
        QCOMPARE(header.damaged, damaged);
    }

    // A sound TIFF of a kind its decoder cannot read is named from its header;
    // the kinds next to them that it reads are not.
    void unreadableTiffKindsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");

        const auto tiff = [this](const char* name, const TiffLayout& layout) {
            const QString path = dir.filePath(name);
            QFile file(path);
            return writePatternTiff(path, 40, 30, layout) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                           : QByteArray();
        };
        const int grey = PHOTOMETRIC_MINISBLACK, palette = PHOTOMETRIC_PALETTE, rgb = PHOTOMETRIC_RGB;
        QTest::newRow("4-bit palette") << tiff("p4.tif", { 4, 1, palette }) << "TIFF of 4-bit palette samples";
        QTest::newRow("16-bit palette") << tiff("p16.tif", { 16, 1, palette }) << "TIFF of 16-bit palette samples";
        QTest::newRow("2-bit grey") << tiff("g2.tif", { 2, 1, grey }) << "TIFF of 2-bit grey samples";
        QTest::newRow("1-bit colour") << tiff("c1.tif", { 1, 3, rgb }) << "TIFF of 1-bit colour samples";
        QTest::newRow("12-bit grey and alpha") << tiff("ga12.tif", { 12, 2, grey })
                                               << "TIFF of 12-bit grey and alpha samples";
        QTest::newRow("16-bit floating-point grey")
            << tiff("f16.tif", { 16, 1, grey, SAMPLEFORMAT_IEEEFP }) << "TIFF of 16-bit floating-point grey samples";
        QTest::newRow("32-bit unsigned grey") << tiff("u32.tif", { 32, 1, grey })
                                              << "TIFF of 32-bit unsigned integer grey samples";
        QTest::newRow("16-bit colour in separate planes")
            << tiff("c16planes.tif", { 16, 3, rgb, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PLANARCONFIG_SEPARATE })
            << "TIFF of 16-bit colour samples in separate planes";
        QTest::newRow("compressed by method 34712 (JPEG 2000)")
            << withTiffShort(tiff("j2k.tif", { 8, 1, grey }), TIFFTAG_COMPRESSION, 34712)
            << "TIFF compressed by method 34712";
        QTest::newRow("1-bit grey") << tiff("g1.tif", { 1, 1, grey }) << QString();
        QTest::newRow("8-bit palette") << tiff("p8.tif", { 8, 1, palette }) << QString();
        QTest::newRow("16-bit grey and alpha") << tiff("ga16.tif", { 16, 2, grey }) << QString();
        QTest::newRow("12-bit grey") << tiff("g12.tif", { 12, 1, grey }) << QString();
        QTest::newRow("32-bit floating-point grey") << tiff("f32.tif", { 32, 1, grey, SAMPLEFORMAT_IEEEFP })
                                                    << QString();
        QTest::newRow("8-bit colour in separate planes")
            << tiff("c8planes.tif", { 8, 3, rgb, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PLANARCONFIG_SEPARATE })
            << QString();
    }

    void unreadableTiffKindsAreNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QVERIFY(!bytes.isEmpty());
        const PictureFileHeader header =
            PictureFileHeader::fromData(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QVERIFY(header.complete && !header.damaged);
        QCOMPARE(header.unsupportedKind, kind);
    }

    // A JPEG larger than the program opens is refused for its size: its data
    // is not walked, however much of it there is. The fixture's first scan
    // holds a code no table defines, which a walk would report, and enough
    // bytes that the walk would not be skipped as hopeless.
    void jpegOverTheSizeLimitIsNotWalked_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("walked");
        QTest::newRow("40000 x 40000") << 40000 << false;
        QTest::newRow("30000 x 30000, at the limit") << 30000 << true;
    }

    void jpegOverTheSizeLimitIsNotWalked()
    {
        QFETCH(int, side);
        QFETCH(bool, walked);
        const QByteArray progressive =
            encodedPicture(noisyPicture(CV_8UC1), ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 });
        QByteArray jpeg = jpegWithUndefinedCode(progressive);
        const int frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
        QVERIFY(frame > 0);
        qToBigEndian(quint16(side), jpeg.data() + frame + 5);
        qToBigEndian(quint16(side), jpeg.data() + frame + 7);
        // Comment segments after the start marker: a bit of data for every block.
        const qint64 blocks = qint64(side / 8) * (side / 8);
        QByteArray comments;
        const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(0xFFFF - 2, 'c');
        while (comments.size() < blocks / 8)
            comments += comment;
        jpeg.insert(2, comments);

        const PictureFileHeader header =
            PictureFileHeader::fromData(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size());
        QCOMPARE(header.size, QSize(side, side));
        QCOMPARE(header.dataDamage, walked ? QString("its compressed data holds a code that its tables do not define")
                                           : QString());
    }

    // Large sequential scans are walked in parts at once, each part falling
    // into step with the blocks on its own: whatever the data, the verdict
    // is the one a walk from the start gives, and the work stays within about
    // twice that walk. Flips spread over the data land in every part, before
    // and after the parts fall into step; in the picture whose components
    // share their tables a part can fall into step with the blocks but not
    // the MCUs, and in the hand-made ones no part ever falls into step.
    void jpegWalkedInPartsAsWhole_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        const cv::Mat colour = noisyPicture(CV_8UC3, 480, 360);
        QTest::newRow("colour 4:2:0") << encodedPicture(colour, ".jpg", { cv::IMWRITE_JPEG_QUALITY, 95 });
        QTest::newRow("grey") << encodedPicture(noisyPicture(CV_8UC1, 480, 360), ".jpg");
        QTest::newRow("components sharing tables") << jpegSharingTables(colour);
        QTest::newRow("progressive colour") << encodedPicture(colour, ".jpg", { cv::IMWRITE_JPEG_PROGRESSIVE, 1 });
        QTest::newRow("never in step, out-of-step walks fail") << neverInStepJpeg(1024, 512, true);
        QTest::newRow("never in step, out-of-step walks go on") << neverInStepJpeg(1024, 512, false);
    }

    void jpegWalkedInPartsAsWhole()
    {
        QFETCH(QByteArray, jpeg);
        QCOMPARE(jpegVerdict(jpeg, 3), (QStringList{ "complete", "sound", QString() }));
        picturefile::JpegWalkWork one;
        jpegVerdict(jpeg, 1, &one);

        const int scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(scan > 0);
        const int data = scan + 2 + (uchar(jpeg[scan + 2]) << 8 | uchar(jpeg[scan + 3]));
        const int end = jpeg.size() - 2;
        QVector<QByteArray> variants{ jpeg, cutJpegWithEndMarker(jpeg, 0.3), cutJpegWithEndMarker(jpeg, 0.8),
                                      jpeg.left(end) + QByteArray(40, '\x5A') + jpeg.mid(end) };
        const int flips = 40;
        for (int i = 0; i < flips; ++i) {
            QByteArray flipped = jpeg;
            const int at = data + int(qint64(end - data) * i / flips) + 7 * i % 13;
            flipped[at] = char(flipped[at] ^ (1 << (i % 8)));
            variants.append(flipped);
        }
        QSet<QString> damages;
        for (const QByteArray& variant : variants) {
            const QStringList whole = jpegVerdict(variant, 1);
            damages.insert(whole.last());
            for (int parts : { 2, 3, 5, 8 }) {
                picturefile::JpegWalkWork work;
                QCOMPARE(jpegVerdict(variant, parts, &work), whole);
                // One walk over each part and one more at most, a few walks
                // begun in each, and no search for markers further than the
                // walks read.
                QVERIFY2(work.bitsWalked <= one.bitsWalked * 5 / 2,
                         qPrintable(QString("%1 bits walked, %2 in one walk").arg(work.bitsWalked).arg(one.bitsWalked)));
                QVERIFY2(work.walksStarted <= quint64(parts) * 20, qPrintable(QString::number(work.walksStarted)));
                QVERIFY2(work.bytesSearched <= 3 * quint64(variant.size()) + work.walksStarted * 4096,
                         qPrintable(QString::number(work.bytesSearched)));
            }
        }
        // The variants are sound and damaged alike.
        QVERIFY2(damages.contains(QString()) && damages.size() >= 2, qPrintable(QStringList(damages.values()).join("; ")));
    }

    // What the parted walk keeps for its parts to meet is bounded by its
    // windows, not by the data: four times the data keeps no more.
    void jpegPartedWalkKeepsNoMoreForMoreData_data()
    {
        QTest::addColumn<bool>("walksFail");
        QTest::newRow("out-of-step walks fail") << true;
        QTest::newRow("out-of-step walks go on") << false;
    }

    void jpegPartedWalkKeepsNoMoreForMoreData()
    {
        QFETCH(bool, walksFail);
        picturefile::JpegWalkWork small;
        picturefile::JpegWalkWork large;
        picturefile::JpegWalkWork largeOnce;
        const QByteArray largeJpeg = neverInStepJpeg(8192, 4096, walksFail);
        QCOMPARE(jpegVerdict(neverInStepJpeg(4096, 2048, walksFail), 4, &small).join(","), QString("complete,sound,"));
        QCOMPARE(jpegVerdict(largeJpeg, 4, &large).join(","), QString("complete,sound,"));
        jpegVerdict(largeJpeg, 1, &largeOnce);
        QVector<int> warnings;
        QVERIFY(libjpegWarnings(largeJpeg, warnings));
        QCOMPARE(warnings, QVector<int>());
        QVERIFY2(large.recordsKept <= small.recordsKept + 64,
                 qPrintable(QString("%1 records for 1 MB, %2 for 256 KB").arg(large.recordsKept).arg(small.recordsKept)));
        QVERIFY2(large.bitsWalked <= largeOnce.bitsWalked * 9 / 4,
                 qPrintable(QString("%1 bits walked, %2 in one walk").arg(large.bitsWalked).arg(largeOnce.bitsWalked)));
    }

    // A file of many small scans costs in proportion to its bytes. One
    // component coded again and again, each time after tables of its own, is
    // refused from its headers; the scans of a progressive picture, as many
    // as are read, are each walked from their start, without building
    // lookups for a few bytes of data.
    void jpegSmallScansAreWalkedAsTheyAre()
    {
        const QByteArray tiny = encodedPicture(noisyPicture(CV_8UC1, 8, 8), ".jpg");
        const int tables = tiny.indexOf(QByteArray("\xFF\xC4", 2));
        const int scan = tiny.indexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(tables > 0 && scan > tables);
        const QByteArray tablesAndScan = tiny.mid(tables, tiny.size() - 2 - tables);
        const QByteArray jpeg = tiny.left(tables) + tablesAndScan.repeated((2 << 20) / tablesAndScan.size()) + tiny.right(2);
        picturefile::JpegWalkWork work;
        const PictureFileHeader header = checkJpeg(jpeg, 0, &work);
        QCOMPARE(header.headerDamage, QString("its scans code a colour component twice"));
        QCOMPARE(work.walksStarted, quint64(0));

        jpegVerdict(zeroCoefficientJpeg(64, 48, { 0x11 }, codedOnceScans(MAX_JPEG_SCANS)), 0, &work);
        QCOMPARE(work.walksStarted, quint64(MAX_JPEG_SCANS));
        QCOMPARE(work.lookupsBuilt, quint64(0));
        // One scan of more data has its lookups built: a DC and an AC table.
        jpegVerdict(encodedPicture(noisyPicture(CV_8UC1, 64, 64), ".jpg"), 0, &work);
        QCOMPARE(work.lookupsBuilt, quint64(2));
    }

    // What libjpeg refuses in a JPEG's frame and scan headers is refused as
    // damaged from the headers alone, wherever the scan stands: no data is
    // walked, however many scans come before it. So is a component that a
    // sequential picture codes twice, which libjpeg refuses only when one
    // scan held all of them, and else decodes as its last scan codes it, and
    // so are the scans of a progressive picture that no encoder writes:
    // coefficients coded again or refined out of order, which libjpeg
    // decodes with a warning, or silently when they were at full precision.
    void jpegHeadersTheDecoderRefusesAreRefusedUnwalked_data()
    {
        QTest::addColumn<QVector<int>>("sampling");
        QTest::addColumn<QVector<HandmadeScan>>("refused"); // after legal scans of the first component
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("decoderRefuses");

        const QString parameters = "its scans give coefficients or precisions that a JPEG scan may not have";
        const QString components = "its frame or its scans name colour components that the decoder does not read";
        const QString twice = "its scans code a colour component twice";
        const QString again = "its scans code a coefficient again or refine it out of order";
        const QVector<int> grey{ 0x11 };
        const QVector<int> colour{ 0x11, 0x11, 0x11 };
        const auto row = [](const char* name, const QVector<int>& sampling, const QVector<HandmadeScan>& scans,
                            const QString& damage, bool progressive = true, bool decoderRefuses = true) {
            QTest::newRow(name) << sampling << scans << progressive << damage << decoderRefuses;
        };
        row("DC scan with AC coefficients", grey, { { { 0 }, 0, 63, 0, 0 } }, parameters);
        row("AC band backwards", grey, { { { 0 }, 5, 4, 0, 0 } }, parameters);
        row("AC band past the block", grey, { { { 0 }, 1, 64, 0, 0 } }, parameters);
        row("AC scan of two components", colour, { { { 1, 2 }, 1, 63, 0, 0 } }, parameters);
        row("refinement keeping its bit", colour, { { { 1 }, 0, 0, 0, 1 }, { { 1 }, 1, 63, 0, 1 }, { { 1 }, 1, 63, 1, 1 } },
            parameters);
        row("refinement two bits finer", colour, { { { 1 }, 0, 0, 0, 0 }, { { 1 }, 1, 63, 0, 2 }, { { 1 }, 1, 63, 2, 0 } },
            parameters);
        row("DC refinement two bits finer", colour, { { { 1 }, 0, 0, 0, 2 }, { { 1 }, 0, 0, 2, 0 } }, parameters);
        row("14 bits held back", grey, { { { 0 }, 1, 63, 0, 14 } }, parameters);
        row("15 bits held back", grey, { { { 0 }, 1, 63, 0, 15 } }, parameters);
        row("frame of 11 components", QVector<int>(11, 0x11), { { { 1 }, 0, 0, 0, 0 } }, components);
        // The decoder reads the frame, and no scan codes the fifth component.
        const QVector<HandmadeScan> firstFour{ { { 1, 2, 3 }, 0, 0, 0, 0 }, { { 1 }, 1, 63, 0, 0 },
                                               { { 2 }, 1, 63, 0, 0 }, { { 3 }, 1, 63, 0, 0 } };
        row("frame of 5 components, scans of the first four", QVector<int>(5, 0x11), firstFour, components, true, false);
        row("frame of 10 components, scans of the first four", QVector<int>(10, 0x11), firstFour, components, true,
            false);
        row("scan of 5 components", QVector<int>(5, 0x11), { { { 0, 1, 2, 3, 4 }, 0, 0, 0, 0 } }, components);
        row("scan of the fifth component", QVector<int>(5, 0x11), { { { 4 }, 0, 0, 0, 0 } }, components);
        row("scan of a component the frame lacks", colour, { { { 3 }, 0, 0, 0, 0 } }, components);
        row("components out of the frame's order", colour, { { { 1, 0 }, 0, 0, 0, 0 } }, components);
        row("component named twice in a scan", colour, { { { 1, 1 }, 0, 0, 0, 0 } }, components);
        row("MCU of 12 blocks", { 0x22, 0x22, 0x22 }, { { { 0, 1, 2 }, 0, 0, 0, 0 } }, components);
        row("sequential grey coded twice", grey, { { { 0 }, 0, 63 } }, twice, false);
        row("sequential colour, a component coded again", colour, { { { 1, 2 }, 0, 63 }, { { 0 }, 0, 63 } }, twice,
            false, false);
        // The first component's coefficients are all at full precision.
        row("AC coefficients coded anew", grey, { { { 0 }, 1, 63, 0, 0 } }, again, true, false);
        row("a band of AC coefficients coded anew", grey, { { { 0 }, 5, 9, 0, 13 } }, again, true, false);
        row("DC coded anew", grey, { { { 0 }, 0, 0, 0, 0 } }, again, true, false);
        row("DC coded anew with components coded first", colour, { { { 0, 1, 2 }, 0, 0, 0, 0 } }, again, true, false);
        row("refinement of coefficients at full precision", grey, { { { 0 }, 1, 63, 1, 0 } }, again, true, false);
        row("AC coefficients before DC", colour, { { { 1 }, 1, 63, 0, 0 } }, again, true, false);
        row("refinement of coefficients never coded", colour, { { { 1 }, 0, 0, 1, 0 } }, again, true, false);
        row("DC coded anew before its refinement", colour, { { { 1 }, 0, 0, 0, 1 }, { { 1 }, 0, 0, 0, 0 } }, again, true,
            false);
        row("refinement skipping a bit", colour, { { { 1 }, 0, 0, 0, 2 }, { { 1 }, 0, 0, 1, 0 } }, again, true, false);
    }

    void jpegHeadersTheDecoderRefusesAreRefusedUnwalked()
    {
        QFETCH(QVector<int>, sampling);
        QFETCH(QVector<HandmadeScan>, refused);
        QFETCH(bool, progressive);
        QFETCH(QString, damage);
        QFETCH(bool, decoderRefuses);
        for (int before : { 2, 100 }) {
            const QVector<HandmadeScan> scans =
                progressive ? codedOnceScans(before) : QVector<HandmadeScan>{ { { 0 }, 0, 63 } };
            const QByteArray jpeg = zeroCoefficientJpeg(64, 48, sampling, scans + refused, progressive);
            QVector<int> warnings;
            QCOMPARE(!libjpegWarnings(jpeg, warnings), decoderRefuses);
            picturefile::JpegWalkWork work;
            const PictureFileHeader header = checkJpeg(jpeg, 0, &work);
            QCOMPARE(header.headerDamage, damage);
            QCOMPARE(header.size, QSize(64, 48));
            QCOMPARE(work.bitsWalked, quint64(0));
            QCOMPARE(work.walksStarted, quint64(0));
        }
    }

    // A JPEG of as many scans as the program reads is read whole, as libjpeg
    // decodes it; one scan more is refused by that alone, none of its data
    // walked, whatever its kind (a 12-bit one's data would be walked too).
    void jpegScansAreReadUpToTheLimit()
    {
        const QByteArray atLimit = zeroCoefficientJpeg(64, 48, { 0x11 }, codedOnceScans(MAX_JPEG_SCANS));
        QVector<int> warnings;
        QVERIFY(libjpegWarnings(atLimit, warnings));
        QCOMPARE(warnings, QVector<int>());
        QCOMPARE(jpegVerdict(atLimit, 0).join(","), QString("complete,sound,"));

        const QByteArray overLimit = zeroCoefficientJpeg(64, 48, { 0x11 }, codedOnceScans(MAX_JPEG_SCANS + 1));
        for (const QByteArray& jpeg : { overLimit, jpegWithFrame(overLimit, 0xC2, 12) }) {
            picturefile::JpegWalkWork work;
            const PictureFileHeader header = checkJpeg(jpeg, 0, &work);
            QVERIFY(header.tooManyScans);
            QCOMPARE(header.size, QSize(64, 48));
            QCOMPARE(work.walksStarted, quint64(0));
        }
    }

    void declaredSizeAndCompleteness()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PictureFileHeader::Format, format);
        QFETCH(QSize, size);
        QFETCH(bool, complete);
        const PictureFileHeader header =
            PictureFileHeader::fromData(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QCOMPARE(header.format, format);
        QCOMPARE(header.size, size);
        QCOMPARE(header.complete, complete);
    }
};

QTEST_MAIN(TestPictureFileHeader)
#include "tst_picturefileheader.moc"
