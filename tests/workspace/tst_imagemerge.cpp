/*
 * Checks the blending of two pictures by multiplication, by screening and through a mask, and the
 * reading of the second picture from disk with its messages to the user. The table-driven tests
 * take their rows from the function of the same name ending in _data. Blend tests use small
 * matrices whose results can be worked out by hand. File tests install a ScriptedPrompter first,
 * run the merge or the read, compare the prompts it recorded, and finally install nullptr so that
 * the next test starts without it.
 */
#include "badpictures.h"
#include "imagemerge.h"
#include "scriptedprompter.h"
#include "workspacefixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/imgproc.hpp>

// QTest::addColumn and QFETCH pass values through QVariant, which needs the metatype; without it
// the fileSize column would not compile.
Q_DECLARE_METATYPE(cv::Size)

// The blends of the merges on small matrices, and the merge files' reading.
class TestImageMerge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static cv::Mat grey(int v, cv::Size size = cv::Size(3, 2)) { return cv::Mat(size, CV_8UC1, cv::Scalar(v)); }

private slots:
    void multiplyBlend_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("expected");
        QTest::newRow("white file keeps the display") << 255 << 77 << 77;
        QTest::newRow("black file is black") << 0 << 77 << 0;
        QTest::newRow("black display is black") << 200 << 0 << 0;
        QTest::newRow("halves") << 128 << 128 << 64;
        // 200 * 100 / 255 = 78.43, stored as 78; the row before gives 16384 / 255 = 64.25 and is
        // stored as 64.
        QTest::newRow("truncated") << 200 << 100 << 78;
    }

    void multiplyBlend()
    {
        QFETCH(int, file);
        QFETCH(int, display);
        QFETCH(int, expected);
        const cv::Mat merged = multiplyMerge(grey(file), grey(display));
        QCOMPARE(merged.type(), CV_8UC3);
        QCOMPARE(merged.at<cv::Vec3b>(1, 2), cv::Vec3b(uchar(expected), uchar(expected), uchar(expected)));
    }

    // A file of another size is fitted to the display after one notice; an
    // unreadable file is reported and produces nothing.
    void multiplyMergeReadsTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<cv::Size>("fileSize");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("merged");
        QTest::newRow("same size") << "same.png" << cv::Size(40, 30) << QStringList() << true;
        QTest::newRow("other size") << "other.png" << cv::Size(80, 20)
                                    << QStringList{"inform:Tips:The size of the picture is inconsistent,\n please "
                                                   "confirm whether it is cut or not."}
                                    << true;
        // The empty size tells the test to write no picture, so the path names a file that does
        // not exist.
        QTest::newRow("unreadable") << "missing.png" << cv::Size()
                                    << QStringList{"warn:Warning:Import image failed.\nThe file does not exist."} << false;
    }

    void multiplyMergeReadsTheFile()
    {
        QFETCH(QString, name);
        QFETCH(cv::Size, fileSize);
        QFETCH(QStringList, notices);
        QFETCH(bool, merged);
        QTemporaryDir dir;
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // A white file is neutral in a multiply merge, so the output must show the display's own
        // grey whatever fitting was needed.
        const QString path = fileSize.empty() ? dir.filePath(name) : writePicture(dir, name, grey(255, fileSize));
        // 0.114 * 10 + 0.587 * 50 + 0.299 * 100 = 60.39, the channels being stored blue first.
        cv::Mat display(30, 40, CV_8UC3, cv::Scalar(10, 50, 100)); // grey 60
        cv::Mat out;

        multiplyMergeWithFile(nullptr, path, display, out);

        QStringList asked;
        for (const PromptRecord& record : prompter->asked)
            asked << record.kind + ':' + record.title + ':' + record.text;
        QCOMPARE(asked, notices);
        // The caller's display is turned grey in place, and this holds even for the row whose file
        // cannot be read.
        QCOMPARE(display.type(), CV_8UC1);
        QCOMPARE(out.empty(), !merged);
        if (merged) {
            QCOMPARE(out.size(), cv::Size(40, 30));
            QCOMPARE(out.at<cv::Vec3b>(29, 39), cv::Vec3b(60, 60, 60));
        }
        Prompter::install(nullptr);
    }

    void mergeFilesAreCheckedLikeImports_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reasonPart"); // empty: the file is read
        // The pictures go to the member directory because the rows hold paths that are opened
        // later; a local QTemporaryDir would delete them when this function returns.
        for (const BadPicture& bad : makeBadPictures(m_dir.path())) {
            // Merges convert the pixels on reading: what an import refuses by
            // pixel type is the decoder's business here.
            if (bad.refusal == "Unsupport image type.")
                continue;
            QTest::newRow(qPrintable(bad.name)) << bad.path << bad.reasonPart;
        }
    }

    void mergeFilesAreCheckedLikeImports()
    {
        QFETCH(QString, path);
        QFETCH(QString, reasonPart);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        const cv::Mat image = readMergeFile(nullptr, path, true);
        QCOMPARE(image.empty(), !reasonPart.isEmpty());
        if (reasonPart.isEmpty()) {
            QVERIFY(prompter->asked.isEmpty());
        } else {
            QCOMPARE(prompter->asked.size(), 1);
            QVERIFY2(prompter->asked[0].text.startsWith("Import image failed.\n")
                         && prompter->asked[0].text.contains(reasonPart),
                     qPrintable(prompter->asked[0].text));
        }
        Prompter::install(nullptr);
    }

    void screenBlend_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("black leaves the other") << 0 << 90 << 90;
        QTest::newRow("both black") << 0 << 0 << 0;
        QTest::newRow("white stays white") << 255 << 17 << 255;
        // The rows fit a + b - a * b / 255 cut to an integer: 256 - 64.25 = 191.75 gives 191,
        // where rounding would give 192.
        QTest::newRow("halves") << 128 << 128 << 191;
        QTest::newRow("truncated") << 100 << 50 << 130;
    }

    void screenBlend()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, expected);
        // Both orders must give the same result. The green channel is 0 in both pictures and has
        // to stay 0.
        for (bool swapped : {false, true}) {
            cv::Mat first(2, 2, CV_8UC3, cv::Scalar(swapped ? b : a, 0, swapped ? b : a));
            cv::Mat second(2, 2, CV_8UC3, cv::Scalar(swapped ? a : b, 0, swapped ? a : b));
            cv::Mat out;
            QVERIFY(screenMerge(first, second, out));
            QCOMPARE(out.at<cv::Vec3b>(1, 1), cv::Vec3b(uchar(expected), 0, uchar(expected)));
        }
    }

    void screenBlendRefusesMismatches()
    {
        cv::Mat colour(2, 3, CV_8UC3, cv::Scalar::all(100));
        cv::Mat other(3, 3, CV_8UC3, cv::Scalar::all(100));
        cv::Mat empty;
        // A recognisable 1 x 1 matrix, so that the size check after the three refusals shows that
        // out was not replaced.
        cv::Mat out(1, 1, CV_8UC1, cv::Scalar(7));
        QVERIFY(!screenMerge(colour, other, out));
        QVERIFY(!screenMerge(empty, colour, out));
        QVERIFY(!screenMerge(colour, empty, out));
        QCOMPARE(out.size(), cv::Size(1, 1));

        // A grey image counts as three equal channels.
        cv::Mat greyImage = grey(128, cv::Size(3, 2));
        cv::Mat half(2, 3, CV_8UC3, cv::Scalar::all(128));
        QVERIFY(screenMerge(greyImage, half, out));
        QCOMPARE(out.at<cv::Vec3b>(0, 0), cv::Vec3b(191, 191, 191));
    }

    void overlayTakesTheMaskedPixels()
    {
        cv::Mat pseudo(2, 2, CV_8UC3, cv::Scalar(0, 0, 255));
        // The selecting flag here is 1 rather than 255, so a comparison with 255 would select
        // nothing.
        cv::Mat mask = (cv::Mat_<uchar>(2, 2) << 1, 0, 0, 1);
        cv::Mat background(2, 2, CV_8UC3, cv::Scalar(9, 8, 7));
        const cv::Mat merged = overlayMasked(pseudo, mask, background);
        QCOMPARE(merged.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
        QCOMPARE(merged.at<cv::Vec3b>(0, 1), cv::Vec3b(9, 8, 7));
        QCOMPARE(merged.at<cv::Vec3b>(1, 1), cv::Vec3b(0, 0, 255));
        // Copying a cv::Mat shares its pixels, so this fails if the merge writes into the
        // background instead of a separate copy.
        QCOMPARE(background.at<cv::Vec3b>(0, 0), cv::Vec3b(9, 8, 7));
    }
};

QTEST_MAIN(TestImageMerge)
#include "tst_imagemerge.moc"
