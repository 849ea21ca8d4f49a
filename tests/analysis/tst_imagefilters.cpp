/*
 * Compares the image filters with OpenCV calls that give the expected result, pixel for pixel. The
 * pictures come from generators with fixed seeds, so each run sees the same data. Qt Test calls a
 * slot ending in _data first and then runs the slot of the same name once per row, which reads its
 * columns with QFETCH. The morphology and median rows also carry a stripe height, since cutting a
 * picture into stripes must not change a pixel; reference() and same() serve the morphology tests
 * as expected picture and comparison.
 */
#include "imagefilters.h"

#include <opencv2/imgproc.hpp>

#include <QtTest>

// Lets a cv::Mat travel in a QVariant, which addColumn and QFETCH need. It has to stand at global
// scope, ahead of the first use.
Q_DECLARE_METATYPE(cv::Mat)

// The faster filters against the plain OpenCV calls they stand for: random
// and drawn pictures, odd sizes, stripes of every height, the picture's edges.
class TestImageFilters : public QObject
{
    Q_OBJECT

    // A 0/255 mask: random pixels at the given density, or blocks that touch
    // the picture's edges and leave gaps of all widths.
    static cv::Mat mask(int rows, int cols, double density, bool blocks, unsigned seed)
    {
        cv::RNG rng(seed);
        cv::Mat m = cv::Mat::zeros(rows, cols, CV_8UC1);
        if (!blocks) {
            cv::Mat noise(rows, cols, CV_32F);
            rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
            // The comparison itself yields a 0/255 mask, so a density of 0.02 lights about two
            // pixels in a hundred.
            m.setTo(255, noise < density);
            return m;
        }
        for (int b = 0; b < 12; ++b) {
            // Starting up to a quarter of the picture before the left or top edge lets blocks run
            // off it. With 157 columns x lies in -39 to 156 and the width in 1 to 79, as uniform()
            // excludes its upper bound.
            const int x = rng.uniform(-cols / 4, cols);
            const int y = rng.uniform(-rows / 4, rows);
            const cv::Rect block(x, y, rng.uniform(1, cols / 2 + 2), rng.uniform(1, rows / 2 + 2));
            // The clipping is required, as a view may not reach outside its matrix. A block wholly
            // outside gives an empty view and sets nothing.
            m(block & cv::Rect(0, 0, cols, rows)).setTo(255);
        }
        return m;
    }

    static cv::Mat reference(const cv::Mat& src, int op, int size)
    {
        cv::Mat out;
        cv::morphologyEx(src, out, op, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(size, size)));
        return out;
    }

    static bool same(const cv::Mat& a, const cv::Mat& b)
    {
        // Size and type come first because a != b throws on matrices that do not match; && stops
        // before it.
        return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
    }

    static const char* opName(int op)
    {
        switch (op) {
        case cv::MORPH_ERODE: return "erode";
        case cv::MORPH_DILATE: return "dilate";
        case cv::MORPH_OPEN: return "open";
        default: return "close";
        }
    }

private slots:
    void binaryMorphology_data()
    {
        QTest::addColumn<cv::Mat>("src");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stripeRows");
        struct Picture
        {
            const char* name;
            cv::Mat mat;
        };
        const Picture pictures[] = {
            {"sparse 97x131", mask(97, 131, 0.02, false, 1)},
            {"dense 61x203", mask(61, 203, 0.97, false, 2)},
            {"half 120x80", mask(120, 80, 0.5, false, 3)},
            {"blocks 211x157", mask(211, 157, 0, true, 4)},
            {"blocks 33x401", mask(33, 401, 0, true, 5)},
            {"full 40x45", cv::Mat(40, 45, CV_8UC1, cv::Scalar(255))},
            {"empty 40x45", cv::Mat::zeros(40, 45, CV_8UC1)},
            {"one row", mask(1, 77, 0.3, false, 6)},
            {"one column", mask(77, 1, 0.3, false, 7)},
        };
        // Nine pictures, four operations, five sizes and three stripe heights give 540 rows. They
        // share each picture's pixels, since copying a cv::Mat copies the header alone, so the
        // test must not write to src.
        for (const Picture& picture : pictures) {
            for (int op : {cv::MORPH_ERODE, cv::MORPH_DILATE, cv::MORPH_OPEN, cv::MORPH_CLOSE}) {
                for (int size : {1, 2, 5, 50, 51}) {
                    for (int stripeRows : {0, 1, 7}) {
                        QTest::addRow("%s, %s %d, stripes of %d", picture.name, opName(op), size, stripeRows)
                            << picture.mat << op << size << stripeRows;
                    }
                }
            }
        }
        // Larger than the picture, and the largest a window count can hold.
        QTest::newRow("element wider than the picture") << mask(30, 20, 0, true, 8) << int(cv::MORPH_CLOSE) << 64 << 5;
        QTest::newRow("element of 255") << mask(300, 280, 0, true, 9) << int(cv::MORPH_OPEN) << 255 << 0;
    }

    void binaryMorphology()
    {
        QFETCH(cv::Mat, src);
        QFETCH(int, op);
        QFETCH(int, size);
        QFETCH(int, stripeRows);
        cv::Mat out;
        binaryRectMorphology(src, out, op, size, stripeRows);
        QVERIFY(same(out, reference(src, op, size)));
        // In place, on a view into a larger picture.
        cv::Mat frame = cv::Mat::zeros(src.rows + 4, src.cols + 6, CV_8UC1);
        // The view starts three columns in and two rows down, so its rows are not contiguous and
        // zeros surround it. These must not enter the result: on the full picture they would let
        // an erosion eat the edges, while the expected picture comes from src alone.
        cv::Mat view = frame(cv::Rect(3, 2, src.cols, src.rows));
        src.copyTo(view);
        // Source and destination are the same pixels here, so overwriting a row that is still
        // needed as input would show.
        binaryRectMorphology(view, view, op, size, stripeRows);
        QVERIFY(same(view, reference(src, op, size)));
    }

    void greyMorphology_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stripeRows");
        for (int op : {cv::MORPH_ERODE, cv::MORPH_DILATE, cv::MORPH_OPEN, cv::MORPH_CLOSE}) {
            for (int size : {2, 5}) {
                for (int stripeRows : {0, 1, 6})
                    QTest::addRow("%s %d, stripes of %d", opName(op), size, stripeRows) << op << size << stripeRows;
            }
        }
    }

    void greyMorphology()
    {
        QFETCH(int, op);
        QFETCH(int, size);
        QFETCH(int, stripeRows);
        cv::Mat src(83, 117, CV_8UC1);
        cv::RNG(11).fill(src, cv::RNG::UNIFORM, 0, 256);
        cv::Mat out;
        rectMorphology(src, out, op, size, stripeRows);
        QVERIFY(same(out, reference(src, op, size)));
        // A view whose neighbours outside it must not count.
        cv::Mat frame(src.rows + 10, src.cols, CV_8UC1, cv::Scalar(0));
        // An element of 5 reaches two rows past the edge in one pass, four over both passes of an
        // open or close, so margins of five rows cover it. copyTo writes into the frame because
        // size and type match.
        src.copyTo(frame.rowRange(5, 5 + src.rows));
        rectMorphology(frame.rowRange(5, 5 + src.rows), out, op, size, stripeRows);
        QVERIFY(same(out, reference(frame.rowRange(5, 5 + src.rows), op, size)));
    }

    void medianOfEightAndSixteenBits_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("stripeRows");
        for (int depth : {CV_8U, CV_16U}) {
            const char* bits = depth == CV_8U ? "8 bit" : "16 bit";
            QTest::addRow("%s, 101x77, automatic stripes", bits) << depth << 101 << 77 << 0;
            QTest::addRow("%s, 101x77, stripes of 1", bits) << depth << 101 << 77 << 1;
            QTest::addRow("%s, 64x33, stripes of 5", bits) << depth << 64 << 33 << 5;
            QTest::addRow("%s, 1x50", bits) << depth << 1 << 50 << 0;
            QTest::addRow("%s, 2x3", bits) << depth << 2 << 3 << 1;
        }
    }

    void medianOfEightAndSixteenBits()
    {
        QFETCH(int, depth);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, stripeRows);
        cv::Mat src(rows, cols, CV_MAKETYPE(depth, 1));
        cv::RNG(12).fill(src, cv::RNG::UNIFORM, 0, depth == CV_8U ? 256 : 65536);
        // Shares src's pixels for 8 bit. For 16 bit convertTo needs another type and allocates a
        // new buffer, so src keeps its values for the filter.
        cv::Mat eight = src;
        if (depth == CV_16U)
            src.convertTo(eight, CV_8U, 1.0 / 255.0);
        cv::Mat expected;
        // For 16 bit the values are scaled before the median is taken, and the filter must return
        // 8-bit pixels, as same() compares the type too.
        cv::medianBlur(eight, expected, 3);
        cv::Mat out;
        medianBlur3(src, out, stripeRows);
        QVERIFY(same(out, expected));
    }

    // Every 16-bit value takes the same 8-bit value alone as in a long row,
    // so the stripes' shorter rows cannot change a rounding.
    void sixteenBitValuesConvertAloneAsInARow()
    {
        cv::Mat all(1, 65536, CV_16UC1);
        for (int v = 0; v < 65536; ++v)
            all.at<ushort>(0, v) = ushort(v);
        cv::Mat row;
        all.convertTo(row, CV_8U, 1.0 / 255.0);
        int differ = 0;
        for (int v = 0; v < 65536; ++v) {
            cv::Mat alone;
            all.colRange(v, v + 1).convertTo(alone, CV_8U, 1.0 / 255.0);
            differ += alone.at<uchar>(0, 0) != row.at<uchar>(0, v);
        }
        QCOMPARE(differ, 0);
        // 127 / 255 is 0.498 and rounds to 0, 128 / 255 is 0.502 and rounds to 1, and 65535 / 255
        // is 257, clamped to 255.
        QCOMPARE(int(row.at<uchar>(0, 127)), 0);
        QCOMPARE(int(row.at<uchar>(0, 128)), 1);
        QCOMPARE(int(row.at<uchar>(0, 65535)), 255);
    }

    // Mean, threshold and bounds as OpenCV gives them, to the last bit of the
    // mean, on pictures and views of many sizes.
    void meanThresholdAndBounds()
    {
        cv::RNG rng(13);
        for (int t = 0; t < 200; ++t) {
            const int rows = rng.uniform(1, 700);
            const int cols = rng.uniform(1, 90);
            cv::Mat picture(rows + 2, cols + 3, CV_8UC1);
            rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
            const cv::Mat image = picture(cv::Rect(1, 2, cols, rows));
            // A plain == is needed for the last bit: QCOMPARE accepts doubles that nearly agree.
            QVERIFY(meanOf(image) == cv::mean(image)[0]);
            // Takes in both ends: below 0 every pixel passes, from 255 on none does.
            const double threshold = rng.uniform(-1.0, 256.0);
            cv::Mat expected, out;
            cv::threshold(image, expected, threshold, 255, cv::THRESH_BINARY);
            thresholdBinary(image, out, threshold);
            QVERIFY(same(out, expected));
            cv::Mat sparse = cv::Mat::zeros(rows, cols, CV_8UC1);
            for (int k = rng.uniform(0, 3); k > 0; --k)
                sparse.at<uchar>(rng.uniform(0, rows), rng.uniform(0, cols)) = 255;
            QCOMPARE(nonZeroBounds(sparse), cv::boundingRect(sparse));
        }
    }

    void largePageMatIsAnOrdinaryMatrix()
    {
        // The constructor takes rows first, cv::Size takes the width first, hence the swapped
        // numbers in the check.
        LargePageMat big(1200, 2000, CV_8UC1);
        QCOMPARE(big.mat.size(), cv::Size(2000, 1200));
        QVERIFY(big.mat.isContinuous());
        big.mat.setTo(7);
        QCOMPARE(cv::sum(big.mat)[0], 7.0 * 1200 * 2000);
        LargePageMat small(3, 4, CV_16UC1);
        QCOMPARE(small.mat.type(), CV_16UC1);
    }
};

QTEST_MAIN(TestImageFilters)
#include "tst_imagefilters.moc"
