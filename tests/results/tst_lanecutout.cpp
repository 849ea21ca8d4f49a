/*
 * Compares cutOutPolygon and cutOutRowSums with results worked out in other ways, on pictures
 * whose pixels mostly give away their position. Regions with upright edges are compared with a
 * plain crop, slanted and stepped ones with a slow reference that masks the whole image. Row sums
 * are compared with sums over the rows of the cut-out, so those checks are only as good as the
 * checks of the cut-out itself.
 */
#include "lanecutout.h"
#include "shapegeometry.h"

#include <opencv2/imgproc.hpp>

#include <QtTest>

// The cut-out under lane outlines and band regions.
class TestLaneCutout : public QObject
{
    Q_OBJECT

    // A source whose every pixel is distinct: value = 1 + row * cols + col
    // (wrapping in 8 bit), in every channel shifted by the channel index.
    static cv::Mat numbered(int rows, int cols, int type)
    {
        cv::Mat source(rows, cols, type);
        const int channels = source.channels();
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                for (int c = 0; c < channels; ++c) {
                    const int v = 1 + i * cols + j + c;
                    // In 8 bit the values run from 1 to 255: v = 254 gives 255 and v = 255 gives
                    // 1. No source pixel is 0, so padding can be told from picture.
                    if (source.depth() == CV_8U)
                        source.ptr<uchar>(i)[j * channels + c] = uchar(1 + v % 255);
                    else
                        source.ptr<ushort>(i)[j * channels + c] = ushort(v);
                }
            }
        }
        return source;
    }

    // The cut-out as written down: fill the rounded outline on a mask of the
    // whole image and pack the covered pixels of every row to the left.
    static cv::Mat wholeImageCutOut(const cv::Mat& source, const QPolygonF& polygon)
    {
        std::vector<cv::Point> points;
        for (const QPointF& p : laneOutline(polygon))
            points.emplace_back(cvRound(p.x()), cvRound(p.y()));
        cv::Mat mask = cv::Mat::zeros(source.size(), CV_8UC1);
        // An outline without points leaves the mask at zero, and the result then has no rows.
        if (!points.empty()) {
            const cv::Point* contour = points.data();
            const int count = int(points.size());
            cv::fillPoly(mask, &contour, &count, 1, cv::Scalar(255), cv::LINE_8, 0);
        }
        // Each entry holds the image row first and its covered columns after it: {7, 3, 4} stands
        // for the pixels at row 7, columns 3 and 4.
        std::vector<std::vector<int>> rows;
        size_t widest = 0;
        for (int i = 0; i < mask.rows; ++i) {
            std::vector<int> columns;
            for (int j = 0; j < mask.cols; ++j)
                if (mask.at<uchar>(i, j) == 255)
                    columns.push_back(j);
            // Rows without a covered pixel are dropped, so row k of the result is the k-th covered
            // row and not image row k.
            if (!columns.empty()) {
                rows.push_back({i});
                rows.back().insert(rows.back().end(), columns.begin(), columns.end());
                widest = std::max(widest, columns.size());
            }
        }
        // Starting from zeros pads the rows that are shorter than the widest one. The copy counts
        // from c = 1 to skip the row number, and elemSize moves all channels of a pixel together.
        cv::Mat result = cv::Mat::zeros(int(rows.size()), int(widest), source.type());
        for (size_t k = 0; k < rows.size(); ++k)
            for (size_t c = 1; c < rows[k].size(); ++c)
                std::memcpy(result.ptr(int(k)) + (c - 1) * source.elemSize(), source.ptr(rows[k][0]) + rows[k][c] * source.elemSize(),
                            source.elemSize());
        return result;
    }

    static QVector<int> rowSums(const cv::Mat& cut)
    {
        // Only the first channel is summed, which is enough because the callers pass
        // single-channel cut-outs.
        QVector<int> sums;
        for (int r = 0; r < cut.rows; ++r)
            sums << int(cv::sum(cut.row(r))[0]);
        return sums;
    }

    static bool sameMatrix(const cv::Mat& a, const cv::Mat& b)
    {
        // Size and type are compared first because cv::norm needs operands that match. Two empty
        // matrices of one size and type count as equal without a norm.
        if (a.size() != b.size() || a.type() != b.type())
            return false;
        return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0;
    }

private slots:
    void outlines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPolygonF>("polygon");
        QTest::addColumn<QString>("expect");    // "crop", "empty" or "whole-image" (the written-down algorithm)
        QTest::addColumn<QRect>("box");         // the source region of a crop

        // The corners come out of order, and both bounds belong to the region: x 10 to 19 and y 5
        // to 14 make 10 x 10 pixels.
        const QPolygonF rect{{QPointF(19, 5), QPointF(10, 14), QPointF(10, 5), QPointF(19, 14)}};
        QTest::newRow("rectangle, 8 bit") << int(CV_8UC1) << rect << QString("crop") << QRect(10, 5, 10, 10);
        QTest::newRow("rectangle, 16 bit") << int(CV_16UC1) << rect << QString("crop") << QRect(10, 5, 10, 10);
        QTest::newRow("rectangle, colour") << int(CV_8UC3) << rect << QString("crop") << QRect(10, 5, 10, 10);
        // 2.5 rounds to 2 while 5.5 and 6.5 both round to 6, so rows and columns 2 to 6 remain, 5
        // x 5 pixels.
        QTest::newRow("halves round to even")
            << int(CV_8UC1) << QPolygonF{{QPointF(2.5, 2.5), QPointF(5.5, 2.5), QPointF(2.5, 6.5), QPointF(5.5, 6.5)}}
            << QString("crop") << QRect(2, 2, 5, 5);
        // Clipping keeps x 0 to 4 and y 0 to 6, which is 5 x 7 pixels.
        QTest::newRow("past the top-left border")
            << int(CV_16UC1) << QPolygonF{{QPointF(-5, -3), QPointF(4, -3), QPointF(-5, 6), QPointF(4, 6)}}
            << QString("crop") << QRect(0, 0, 5, 7);
        // The source is 40 x 40, so x 30 to 45 keeps 30 to 39 and y 35 to 60 keeps 35 to 39.
        QTest::newRow("past the bottom-right border")
            << int(CV_8UC3) << QPolygonF{{QPointF(30, 35), QPointF(45, 35), QPointF(30, 60), QPointF(45, 60)}}
            << QString("crop") << QRect(30, 35, 10, 5);
        QTest::newRow("wholly outside") << int(CV_8UC1)
                                        << QPolygonF{{QPointF(50, 0), QPointF(60, 0), QPointF(50, 9), QPointF(60, 9)}}
                                        << QString("empty") << QRect();
        QTest::newRow("fewer than two points") << int(CV_8UC1) << QPolygonF{{QPointF(3, 3)}} << QString("empty") << QRect();
        // Levels of different widths and slanted edges: compared with the whole-image cut-out.
        QTest::newRow("stepped, 8 bit")
            << int(CV_8UC1)
            << QPolygonF{{QPointF(10, 0), QPointF(15, 0), QPointF(10, 5), QPointF(20, 5), QPointF(12, 12), QPointF(17, 12)}}
            << QString("whole-image") << QRect();
        QTest::newRow("slanted, 16 bit, fractional")
            << int(CV_16UC1)
            << QPolygonF{{QPointF(3.4, 2.6), QPointF(12.4, 2.6), QPointF(8.7, 20.2), QPointF(17.7, 20.2),
                          QPointF(5.1, 33.5), QPointF(14.1, 33.5)}}
            << QString("whole-image") << QRect();
        QTest::newRow("slanted past the left border, colour")
            << int(CV_8UC3)
            << QPolygonF{{QPointF(-6, 4), QPointF(5, 4), QPointF(6, 30), QPointF(17, 30)}} << QString("whole-image") << QRect();
    }

    void outlines()
    {
        QFETCH(int, type);
        QFETCH(QPolygonF, polygon);
        QFETCH(QString, expect);
        QFETCH(QRect, box);

        const cv::Mat source = numbered(40, 40, type);
        const QPolygonF given = polygon;
        const cv::Mat cut = cutOutPolygon(source, polygon);
        // Catches a cut-out that sorts or shifts the caller's points in place.
        QCOMPARE(polygon, given);
        QCOMPARE(cut.type(), source.type());
        if (expect == "empty") {
            // Without a covered pixel both dimensions are 0, though the type was still required to
            // be the source's.
            QCOMPARE(cut.rows, 0);
            QCOMPARE(cut.cols, 0);
        } else if (expect == "crop") {
            QVERIFY(sameMatrix(cut, source(cv::Rect(box.x(), box.y(), box.width(), box.height()))));
        } else {
            QVERIFY(sameMatrix(cut, wholeImageCutOut(source, polygon)));
        }
        // Sums are compared for single-channel 8-bit sources only. The point (0, 0) says that the
        // source begins at the picture's origin.
        if (type == CV_8UC1)
            QCOMPARE(cutOutRowSums(source, polygon, cv::Point(0, 0)), rowSums(cut));
    }

    // Row sums without the cut-out, over rows long enough for every path of
    // the sum, from a region that starts inside the picture.
    void rowSumsOfWideRows_data()
    {
        QTest::addColumn<QPolygonF>("polygon");
        QTest::newRow("the whole width") << QPolygonF{{QPointF(0, 0), QPointF(2599, 0), QPointF(0, 29), QPointF(2599, 29)}};
        QTest::newRow("slanted, past the edges")
            << QPolygonF{{QPointF(-40, -3), QPointF(2300, -3), QPointF(317.5, 33), QPointF(2650, 33)}};
        QTest::newRow("stepped") << QPolygonF{{QPointF(5, 2), QPointF(900, 2), QPointF(5, 15), QPointF(2500, 15),
                                              QPointF(5, 27), QPointF(2500, 27)}};
    }

    void rowSumsOfWideRows()
    {
        QFETCH(QPolygonF, polygon);
        cv::Mat source(30, 2600, CV_8UC1);
        // The fixed seed gives the same pixels in each run; the upper bound 256 is exclusive.
        cv::RNG(3).fill(source, cv::RNG::UNIFORM, 0, 256);
        // A row of 255 gives the largest possible sum, 2600 * 255 = 663000 over the whole width,
        // far beyond 16 bits.
        source.row(4).setTo(255);
        QCOMPARE(cutOutRowSums(source, polygon, cv::Point(0, 0)), rowSums(cutOutPolygon(source, polygon)));
        // The polygon stays in the coordinates of the whole picture. part.tl(), here (0, 2), tells
        // both functions where the part begins, so picture row 2 is row 0 of the part.
        const cv::Rect part(0, 2, 2600, 28);
        QCOMPARE(cutOutRowSums(source(part), polygon, part.tl()), rowSums(cutOutPolygon(source(part), polygon, part.tl())));
    }

    // Rows of different lengths are packed left and padded with zeros.
    void steppedRowsArePaddedWithZeros()
    {
        const cv::Mat source = numbered(20, 30, CV_16UC1);
        const QPolygonF polygon{{QPointF(10, 0), QPointF(15, 0), QPointF(10, 5), QPointF(20, 5), QPointF(10, 10), QPointF(20, 10)}};
        const cv::Mat cut = cutOutPolygon(source, polygon);
        QCOMPARE(cut.rows, 11);
        QCOMPARE(cut.cols, 11);
        for (int k = 0; k <= 10; ++k) {
            // Row 0 covers x 10 to 15, 6 pixels; row 3 reaches x 18, 9 pixels; from row 5 on the
            // full 11 are covered.
            const int width = std::min(6 + k, 11); // the right edge runs from x 15 to x 20 over rows 0 to 5
            QVERIFY(sameMatrix(cut(cv::Rect(0, k, width, 1)), source(cv::Rect(10, k, width, 1))));
            // From row 5 on this rectangle has no columns and the count is 0.
            QCOMPARE(cv::countNonZero(cut(cv::Rect(width, k, 11 - width, 1))), 0);
        }
    }

    // A view whose rows are not contiguous gives the same pixels as its copy.
    void viewSource()
    {
        const cv::Mat big = numbered(60, 60, CV_8UC3);
        // The view's rows hold 120 bytes but lie 180 bytes apart, so stepping by the length of a
        // row would read the wrong pixels.
        const cv::Mat view = big(cv::Rect(7, 9, 40, 40));
        const QPolygonF polygon{{QPointF(3, 2), QPointF(20, 2), QPointF(6, 30), QPointF(23, 30)}};
        QVERIFY(sameMatrix(cutOutPolygon(view, polygon), cutOutPolygon(view.clone(), polygon)));
    }
};

QTEST_MAIN(TestLaneCutout)
#include "tst_lanecutout.moc"
