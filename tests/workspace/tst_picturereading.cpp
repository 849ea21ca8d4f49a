#include "badpictures.h"
#include "loadedpicture.h"
#include "patience.h"
#include "wholefiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>
#include <unistd.h>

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
    }

    // A picture that declares itself too large in its first bytes is refused
    // for that before the rest of its file is read, with the size the check
    // of the whole file finds.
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
