/*
 * Checks the numbers, texts and colours that FormFrame writes into its lane tables and its
 * quantify table, using images small enough to work out by hand. A test paints flat grey blocks
 * into a cv::Mat, places lane, band line or rectangle items at matching spots in a QGraphicsScene,
 * and hands both to one of the form's two fill methods. Curve data, where a test uses it, is set
 * before the fill, because the tables are computed during that call. Several tests refill the same
 * form with changed input. The scene owns the items, so no test deletes them.
 */
#include "formframe.h"
#include "globalproperties.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "mytablewidget.h"
#include "shellsandbox.h"

#include <QGraphicsScene>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

namespace {

using BandLines = QList<QList<GraphicsBandLineItem*>>;

GraphicsBandLineItem* bandLine(QGraphicsScene& scene, double left, double right, double y)
{
    auto* line = new GraphicsBandLineItem();
    line->addPoint(QPointF(left, y));
    line->addPoint(QPointF(right, y));
    scene.addItem(line);
    return line;
}

// A column without an item gives an empty string instead of being skipped, so list positions stay
// equal to column numbers and a comparison also checks how many columns there are.
QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

// A cell whose foreground was not set has a brush of style NoBrush, and the colour of such a brush
// is black. Returning an invalid QColor keeps unset cells apart from cells coloured black on
// purpose. The cell must hold an item, as the pointer is not checked.
QColor cellColor(const QTableWidget* table, int row, int column)
{
    const QBrush brush = table->item(row, column)->foreground();
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

// The picture item of a width x height picture, in the scene.
GraphicsPixmapItem* addPicture(QGraphicsScene& scene, int width, int height)
{
    auto* picture = new GraphicsPixmapItem();
    picture->isImage = true;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::black);
    picture->setPixmap(pixmap);
    scene.addItem(picture);
    return picture;
}

} // namespace

// The result forms filled from scene items on small worked images: two lanes
// of two bands, and quantify rectangles in both background modes.
class TestResultForms : public QObject
{
    Q_OBJECT

private slots:
    // Both curve types must give the same tables: the curve passes through just two points, where
    // a piecewise line and a fitted line coincide.
    void laneTablesOnAWorkedImage_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::newRow("log-linear") << int(LogLinerFit);
        QTest::newRow("piecewise") << int(LogPiecewiseLiner);
    }

    void laneTablesOnAWorkedImage()
    {
        // The standard lane's table reads the preset standard from the database.
        SANDBOXED();
        QFETCH(int, curveType);
        // Lanes at x 10..19 and 30..39, rows 5..44; bands 5 rows high.
        cv::Mat image(50, 60, CV_8UC1, cv::Scalar(0));
        // A band covers 10 x 5 = 50 pixels, so the greys 10, 30, 20 and 40 give volumes of 500,
        // 1500, 1000 and 2000. Shares are taken within a lane: 500 of 2000 is 25 %, 1000 of 3000
        // is 33.33 %.
        image(cv::Rect(10, 10, 10, 5)).setTo(10);
        image(cv::Rect(10, 25, 10, 5)).setTo(30);
        image(cv::Rect(30, 10, 10, 5)).setTo(20);
        image(cv::Rect(30, 25, 10, 5)).setTo(40);

        QGraphicsScene scene;
        QList<QGraphicsItem*> lanes;
        QList<QGraphicsItem*> lines;
        BandLines upper, centre, lower;
        for (int x : { 10, 30 }) {
            auto* lane = new GraphicsRectItem(QRect(x, 5, 10, 40), true);
            scene.addItem(lane);
            lanes << lane;
            // The upper and lower lines lie one row outside the band, at 9 and 15 around rows 10
            // to 14, with the centre line on the middle row 12. One inner list is appended per
            // lane, so the outer index is the lane's place in lanes.
            upper.append(QList<GraphicsBandLineItem*>({ bandLine(scene, x, x + 9, 9), bandLine(scene, x, x + 9, 24) }));
            centre.append(QList<GraphicsBandLineItem*>({ bandLine(scene, x, x + 9, 12), bandLine(scene, x, x + 9, 27) }));
            lower.append(QList<GraphicsBandLineItem*>({ bandLine(scene, x, x + 9, 15), bandLine(scene, x, x + 9, 30) }));
            for (const BandLines* kind : { &upper, &centre, &lower })
                for (GraphicsBandLineItem* line : kind->last())
                    lines << line;
        }
        // Only the first "R" counts, in lane order.
        centre[1][0]->hasRMark = true;
        // This second mark is there to be ignored. The first, on the volume of 1000, stands for
        // the 2.0 passed to the fill, so 500 gives 500 / 1000 * 2 = 1.00. Measured against this
        // band's 2000 it would be 0.50.
        centre[1][1]->hasRMark = true;

        // The lane's bounding box is 8.5,3.5 12x42: top 4, bottom 45.
        const double rf1 = 8.0 / 41, rf2 = 23.0 / 41;
        // The line goes through (rf1, 3) and (rf2, log10 900), so the two bands come out at
        // exactly 1000.00 and 900.00. The centres lie 12 - 4 = 8 and 27 - 4 = 23 rows below the
        // top, out of 45 - 4 = 41.
        const double slope = (std::log10(900.0) - 3.0) / (rf2 - rf1);
        const double intercept = 3.0 - slope * rf1;
        FormFrame form;
        form.setMWCurveData({ slope }, { intercept }, true, { 0 }, { rf1, rf2 }, curveType);
        form.fillLaneAndBandForm(image, lanes, lines, &upper, &centre, &lower, 2.0);

        QCOMPARE(form.laneTables().size(), 2);
        const MyTableWidget* standard = form.laneTables().at(0);
        const MyTableWidget* sample = form.laneTables().at(1);
        QCOMPARE(rowTexts(standard, 0), QStringList({ "Lane 1", "1", "1000.00", "500", "25.00", "0.1951", "1.00" }));
        QCOMPARE(rowTexts(standard, 1), QStringList({ "Lane 1", "2", "900.00", "1500", "75.00", "0.5610", "3.00" }));
        QCOMPARE(rowTexts(sample, 0), QStringList({ "Lane 2", "1", "1000.00", "1000", "33.33", "0.1951", "2.00" }));
        QCOMPARE(rowTexts(sample, 1), QStringList({ "Lane 2", "2", "900.00", "2000", "66.67", "0.5610", "4.00" }));
        QCOMPARE(cellColor(standard, 0, 2), QColor(Qt::blue));
        QCOMPARE(cellColor(sample, 0, 2), QColor(Qt::black));
        QCOMPARE(cellColor(sample, 0, 6), QColor(Qt::blue));
        QVERIFY(!cellColor(sample, 1, 6).isValid());

        // A second standard lane marked last takes the blue; the first turns red.
        form.setMWCurveData({ slope }, { intercept }, true, { 0, 1 }, { rf1, rf2 }, curveType);
        form.fillLaneAndBandForm(image, lanes, lines, &upper, &centre, &lower, 2.0);
        QCOMPARE(cellColor(form.laneTables().at(0), 0, 2), QColor(Qt::red));
        QCOMPARE(cellColor(form.laneTables().at(1), 0, 2), QColor(Qt::blue));

        // No curve and no reference band: the computed columns are inapplicable.
        centre[1][0]->hasRMark = centre[1][1]->hasRMark = false;
        form.setMWCurveData({}, {}, false, {}, {}, curveType);
        form.fillLaneAndBandForm(image, lanes, lines, &upper, &centre, &lower, 2.0);
        QCOMPARE(rowTexts(form.laneTables().at(1), 1),
                 QStringList({ "Lane 2", "2", "Inapplicable", "2000", "66.67", "0.5610", "Inapplicable" }));
    }

    void lanesWithoutBandLists()
    {
        // A lane added after the last detection has no band list of its own.
        cv::Mat image(50, 60, CV_8UC1, cv::Scalar(5));
        QGraphicsScene scene;
        auto* first = new GraphicsRectItem(QRect(10, 5, 10, 40), true);
        auto* added = new GraphicsRectItem(QRect(30, 5, 10, 40), true);
        scene.addItem(first);
        scene.addItem(added);
        // The outer lists hold one entry for two lanes, so the form has to check a lane's index
        // against their size before reading. The added lane still gets a table, just without rows.
        BandLines upper { { bandLine(scene, 10, 19, 9) } };
        BandLines centre { { bandLine(scene, 10, 19, 12) } };
        BandLines lower { { bandLine(scene, 10, 19, 15) } };
        FormFrame form;
        form.fillLaneAndBandForm(image, { first, added }, { upper[0][0] }, &upper, &centre, &lower, 1.0);
        QCOMPARE(form.laneTables().size(), 2);
        QCOMPARE(form.laneTables().at(0)->rowCount(), 1);
        QCOMPARE(form.laneTables().at(1)->rowCount(), 0);
        // Lanes but no band lines at all: empty tables, yet the form has data.
        form.fillLaneAndBandForm(image, { first, added }, {}, nullptr, nullptr, nullptr, 1.0);
        QCOMPARE(form.laneTables().size(), 2);
        QCOMPARE(form.laneTables().at(0)->rowCount(), 0);
    }

    void manualFormOnAWorkedImage_data()
    {
        QTest::addColumn<int>("bckId");
        QTest::addColumn<QStringList>("normalRow");
        QTest::addColumn<QStringList>("standardRow");
        QTest::addColumn<QString>("normalQuantity");
        // Normal at 2,3 12x12 on grey 10: interior 100 pixels. Standard at
        // 20,3 12x12: ring 36 pixels of 30 around 64 of 130. Background at
        // 40,3 12x12 on grey 25.
        QTest::newRow("own border") << 0
            << QStringList({ "1", "N1", "Normal", "1000.00", "0.00", "100.00", "10.00", "1.00", "0.00" })
            << QStringList({ "2", "Std1", "Standard", "9400.00", "6400.00", "100.00", "30.00", "5.00", "2.00" })
            << "1.00";
        // The Normal's 1000 less 100 * 25 would be -1500; the expected 0.00 means a corrected
        // volume stops at zero. The reference row shows 2.00 in both modes, since it is divided by
        // itself and multiplied by the 2.0 passed in.
        QTest::newRow("background rectangles") << 1
            << QStringList({ "1", "N1", "Normal", "1000.00", "0.00", "100.00", "25.00", "1.00", "0.00" })
            << QStringList({ "2", "Std1", "Standard", "9400.00", "6900.00", "100.00", "25.00", "5.00", "2.00" })
            << "1.00";
    }

    void manualFormOnAWorkedImage()
    {
        QFETCH(int, bckId);
        QFETCH(QStringList, normalRow);
        QFETCH(QStringList, standardRow);
        QFETCH(QString, normalQuantity);

        cv::Mat image(40, 60, CV_8UC1, cv::Scalar(10));
        // This block starts one pixel inside the standard's corner at 20,3 and fills its 10 x 10
        // interior. The volume is 36 * 30 + 64 * 130 = 9400. Less 100 pixels of the ring's 30 it
        // is 6400, less 100 of the background rectangle's 25 it is 6900.
        image(cv::Rect(21, 4, 10, 10)).setTo(30);
        image(cv::Rect(22, 5, 8, 8)).setTo(130);
        image(cv::Rect(40, 0, 20, 40)).setTo(25);

        QGraphicsScene scene;
        GraphicsPixmapItem* picture = addPicture(scene, 60, 40);

        auto* normal = new GraphicsQuantifyRectItem(QRect(2, 3, 12, 12), false);
        auto* standard = new GraphicsQuantifyRectItem(QRect(20, 3, 12, 12), false);
        standard->bandType = Standard;
        standard->quantity = 5;
        standard->isReference = true;
        auto* background = new GraphicsQuantifyRectItem(QRect(40, 3, 12, 12), false);
        background->bandType = Background;
        // Reaches to x 64 and y 42 in a 60 x 40 picture, so four rectangles go in and three rows
        // come out.
        auto* outside = new GraphicsQuantifyRectItem(QRect(52, 30, 12, 12), false);
        for (auto* r : { normal, standard, background, outside })
            scene.addItem(r);

        FormFrame form;
        // With both coefficients zero the Normal is expected to get 1.00, not 0.00, although its
        // corrected volume is 0.
        form.setQuantityCurveFit(0.0, 0.0, true);
        form.fillManualForm(picture, image, { normal, standard, background, outside }, 2.0, bckId, "ng");
        const QTableWidget* table = form.findChild<QTableWidget*>("tableWidget_MForm");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(rowTexts(table, 0), normalRow);
        QCOMPARE(rowTexts(table, 1), standardRow);
        QCOMPARE(rowTexts(table, 2)[1], QString("Bck1"));
        // The fill writes the computed quantity back into the Normal's item, while a Standard's
        // quantity is input and must stay as it was.
        QCOMPARE(QString::number(normal->quantity, 'f', 2), normalQuantity);
        QCOMPARE(standard->quantity, 5.0);
        QCOMPARE(cellColor(table, 1, 7), QColor(Qt::blue));
        QCOMPARE(cellColor(table, 1, 8), QColor(Qt::blue));

        // Without a quantity curve the computed quantities are inapplicable and zeroed.
        form.setQuantityCurveFit(0.0, 0.0, false);
        form.fillManualForm(picture, image, { normal, standard, background, outside }, 2.0, bckId, "ng");
        // The pointer found before the refill is used again, so a fill must reuse the table widget
        // and not replace it.
        QCOMPARE(table->item(0, 7)->text(), QString("Inapplicable"));
        QCOMPARE(normal->quantity, 0.0);
    }

    // A rectangle reaching past the picture is not measured: a Normal or a
    // Background one loses the quantity it had, a Standard one keeps the
    // quantity the user typed.
    void rectangleOffThePicture_data()
    {
        QTest::addColumn<int>("bandType");
        QTest::addColumn<double>("quantity");
        QTest::newRow("normal") << int(Normal) << 0.0;
        QTest::newRow("background") << int(Background) << 0.0;
        QTest::newRow("standard") << int(Standard) << 7.0;
    }

    void rectangleOffThePicture()
    {
        QFETCH(int, bandType);
        QFETCH(double, quantity);
        const cv::Mat image(40, 60, CV_8UC1, cv::Scalar(10));
        QGraphicsScene scene;
        GraphicsPixmapItem* picture = addPicture(scene, 60, 40);
        auto* rect = new GraphicsQuantifyRectItem(QRect(52, 30, 12, 12), false);
        rect->bandType = BandType(bandType);
        // Starting from 7 in each row tells the outcomes apart: 0 means the quantity was cleared,
        // 7 that it was left alone.
        rect->quantity = 7;
        scene.addItem(rect);

        FormFrame form;
        form.setQuantityCurveFit(0.0, 0.0, true);
        form.fillManualForm(picture, image, { rect }, 2.0, 0, "ng");
        QCOMPARE(form.findChild<QTableWidget*>("tableWidget_MForm")->rowCount(), 0);
        QCOMPARE(rect->quantity, quantity);
    }
};

QTEST_MAIN(TestResultForms)
#include "tst_resultforms.moc"
