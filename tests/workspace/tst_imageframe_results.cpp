#include "autoanalysis.h"
#include "bandcommands.h"
#include "ci_maincontrol.h"
#include "detectionfixtures.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicsmwtextitem.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "lumivex_imageframe.h"
#include "mytablewidget.h"
#include "scenemouse.h"
#include "shellsandbox.h"
#include "standardinfodb.h"

#include <QGraphicsTextItem>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

QStringList sceneTexts(QGraphicsScene* scene)
{
    QStringList texts;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == QGraphicsTextItem::Type)
            texts << static_cast<QGraphicsTextItem*>(item)->toPlainText();
    }
    texts.sort();
    return texts;
}

int checkBoxCount(QGraphicsScene* scene)
{
    int count = 0;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == GraphicsPixmapItem::Type && !static_cast<GraphicsPixmapItem*>(item)->isImage)
            ++count;
    }
    return count;
}

// The undo stack empties itself as the frame dies, and that announces an
// index change: the recomputation must be cut off before the frame goes.
struct RecomputeConnection
{
    explicit RecomputeConnection(Lumivex_ImageFrame& frame)
        : frame(frame)
    {
        QObject::connect(frame.undoStack, &QUndoStack::indexChanged, &frame,
                         &Lumivex_ImageFrame::indexChangedHandle, Qt::UniqueConnection);
    }
    ~RecomputeConnection() { QObject::disconnect(frame.undoStack, nullptr, &frame, nullptr); }
    Lumivex_ImageFrame& frame;
};

} // namespace

// The recomputation in the image frame: a synthetic gel detected, a standard
// lane chosen, the tables filled, an edit undone and the tables following it.
class TestImageFrameResults : public QObject
{
    Q_OBJECT

private:
    // Puts the picture into the frame and the lanes found on it into its scene.
    // Five noise-free lanes (see fiveLaneGel), bands found exactly on their
    // rows: the first lane carries the standard on rows 130, 210, 300 and
    // 420; the second has bands on three of these and one halfway between
    // the first two; the third can serve as a second standard lane.
    static cv::Mat ladderGel()
    {
        synth::GelSpec spec = fiveLaneGel(CV_16U, 0);
        const double rows[4] = { 130.5, 170.5, 300.5, 420.5 };
        for (int b = 0; b < 4; ++b)
            spec.lanes[1].bands[size_t(b)].row = rows[b];
        return synth::renderGel(spec);
    }

    // The texts of one column of one lane table.
    static QStringList columnTexts(FormFrame* forms, int lane, int column)
    {
        QStringList texts;
        const MyTableWidget* table = forms->laneTables().at(lane);
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, column)->text();
        return texts;
    }

    static QStringList inapplicable(int rows)
    {
        return QVector<QString>(rows, "Inapplicable").toList();
    }

    // Clicks the check box of a lane in the standard-lane mode.
    static void tick(Lumivex_ImageFrame& frame, int lane)
    {
        if (frame.operateType != OperateStandardLane)
            frame.slot_ShowMWCheckBox();
        for (QGraphicsItem* item : frame.scene->items()) {
            auto* box = dynamic_cast<GraphicsPixmapItem*>(item);
            if (box && !box->isImage && box->laneIndex == lane) {
                SceneMouse(frame.scene).click(box->sceneBoundingRect().center());
                return;
            }
        }
        QFAIL("no check box");
    }

    static QList<GraphicsRectItem*> detectLanes(Lumivex_ImageFrame& frame, const cv::Mat& gel)
    {
        if (!frame.scene)
            frame.scene = new DrawScene(&frame);
        frame.workMat = gel;
        frame.pixmapItem = new GraphicsPixmapItem();
        frame.pixmapItem->isImage = true;
        QPixmap picture(gel.cols, gel.rows);
        picture.fill(Qt::black);
        frame.pixmapItem->setPixmap(picture);
        frame.scene->addItem(frame.pixmapItem);

        const AutoLanes found = findLanesAutomatically(gel);
        QList<GraphicsRectItem*> lanes;
        for (const LaneSpan& span : found.spans) {
            auto* lane = new GraphicsRectItem(laneRectangle(span, found.range, found.width, gel.rows), true);
            frame.scene->addItem(lane);
            lanes << lane;
        }
        return lanes;
    }

    // A frame showing ladderGel() with its lanes and bands detected.
    struct DetectedLadder
    {
        DetectedLadder()
        {
            detectLanes(frame, ladderGel());
            frame.detectBands(false);
        }
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute { frame };
    };

private slots:
    void detectChooseFillUndo()
    {
        SANDBOXED();
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute(frame);
        FormFrame* forms = frame.resultForms();
        QVERIFY(forms);
        const QList<GraphicsRectItem*> lanes = detectLanes(frame, ladderGel());
        QCOMPARE(lanes.size(), 5);
        frame.indexChangedHandle(-1);
        QCOMPARE(checkBoxCount(frame.scene), 5);
        QVERIFY(sceneTexts(frame.scene).contains("5"));
        QCOMPARE(forms->laneTables().size(), 5);
        QCOMPARE(forms->laneTables().at(0)->rowCount(), 0);

        // The frame's own band detection: one undoable step over every lane.
        QVERIFY(frame.detectBands(false));
        QVERIFY(frame.bandLinesList);
        QCOMPARE(columnTexts(forms, 0, 5), QStringList({ "0.1320", "0.3052", "0.5000", "0.7597" }));
        QVERIFY(frame.mwRfList.isEmpty());
        QCOMPARE(columnTexts(forms, 1, 2), inapplicable(4));

        // The first lane becomes the standard lane: the preset's values on it,
        // and its curve for the others.
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        QCOMPARE(frame.mwRfList.size(), 4);
        QCOMPARE(frame.mwSlopeList.size(), 1);
        QCOMPARE(columnTexts(forms, 0, 2), QStringList({ "1000.00", "900.00", "800.00", "700.00" }));
        QCOMPARE(forms->laneTables().at(0)->item(0, 2)->foreground().color(), QColor(Qt::blue));
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "995.07", "947.21", "807.01", "696.08" }));
        QCOMPARE(forms->laneTables().at(1)->item(0, 2)->foreground().color(), QColor(Qt::black));

        // Piecewise: a band on a standard band's row reads its value, one
        // halfway between two reads their geometric mean.
        frame.slot_UpdateMWCurveType(LogPiecewiseLiner);
        QCOMPARE(frame.mwSlopeList.size(), 3);
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "1000.00", "948.68", "800.00", "700.00" }));

        // Undoing the band detection empties the tables; redoing refills them.
        frame.undoStack->undo();
        QVERIFY(!frame.bandLinesList);
        QCOMPARE(forms->laneTables().size(), 5);
        QCOMPARE(forms->laneTables().at(0)->rowCount(), 0);
        QVERIFY(frame.mwRfList.isEmpty());
        frame.undoStack->redo();
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "1000.00", "948.68", "800.00", "700.00" }));

        // A standard lane past the lanes gives no curve, and no crash.
        frame.standLaneNumberList = { 99 };
        frame.indexChangedHandle(-1);
        QVERIFY(frame.mwRfList.isEmpty());
        QCOMPARE(columnTexts(forms, 1, 2), inapplicable(4));
    }

    // Ticking the third lane, then the first: the curve comes from the first,
    // the last one ticked; unticking it hands the curve to the third.
    void standardLaneIsTheLastTicked()
    {
        SANDBOXED();
        DetectedLadder ladder;
        Lumivex_ImageFrame& frame = ladder.frame;
        FormFrame* forms = frame.resultForms();
        frame.slot_UpdateMWCurveType(LogPiecewiseLiner);

        tick(frame, 2);
        tick(frame, 0);
        QCOMPARE(frame.standLaneNumberList, QList<int>({ 2, 0 }));
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "1000.00", "948.68", "800.00", "700.00" }));
        QCOMPARE(forms->laneTables().at(0)->item(0, 2)->foreground().color(), QColor(Qt::blue));
        QCOMPARE(forms->laneTables().at(2)->item(0, 2)->foreground().color(), QColor(Qt::red));

        tick(frame, 0);
        QCOMPARE(frame.standLaneNumberList, QList<int>({ 2 }));
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "986.92", "936.27", "773.73", "633.29" }));
        QCOMPARE(forms->laneTables().at(2)->item(0, 2)->foreground().color(), QColor(Qt::blue));
        frame.undoStack->undo();
        QCOMPARE(columnTexts(forms, 1, 2), QStringList({ "1000.00", "948.68", "800.00", "700.00" }));
    }

    // The current standard is read anew on every run: the last one marked
    // current wins, its unit type becomes the frame's, and without one (none
    // marked, or no standard at all) no weight and no old curve is shown.
    void currentStandardIsReadEveryRun()
    {
        SANDBOXED();
        DetectedLadder ladder;
        Lumivex_ImageFrame& frame = ladder.frame;
        FormFrame* forms = frame.resultForms();
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        QCOMPARE(frame.standardUnitType, int(KDa));

        StandardInfoDB* db = frame.mainCtrl->standardInfoDB;
        StandardInfo dna(QStringLiteral("DNA ladder"), DNA, kb, QStringLiteral("5.00,4.00,3.00,2.00"), false, true);
        QVERIFY(db->insertStandard(dna));
        frame.slot_ChooseChange();
        QCOMPARE(columnTexts(forms, 0, 2), QStringList({ "5.00", "4.00", "3.00", "2.00" }));
        QCOMPARE(frame.standardUnitType, int(kb));

        std::unique_ptr<QList<StandardInfo>> all(db->selectAllStandards());
        for (StandardInfo info : *all) {
            info.isCurStandard = false;
            QVERIFY(db->updateStandard(info));
        }
        frame.slot_ChooseChange();
        QVERIFY(frame.mwRfList.isEmpty());
        QCOMPARE(columnTexts(forms, 0, 2), inapplicable(4));
        QCOMPARE(columnTexts(forms, 1, 2), inapplicable(4));
        QCOMPARE(frame.standardUnitType, int(kb));

        for (const StandardInfo& info : *all)
            QVERIFY(db->deleteStandard(info.uuid));
        QTest::ignoreMessage(QtDebugMsg, "Get standardInfoList failed.");
        frame.undoStack->undo();
        QCOMPARE(forms->laneTables().at(0)->rowCount(), 0);
        QTest::ignoreMessage(QtDebugMsg, "Get standardInfoList failed.");
        frame.undoStack->redo();
        QCOMPARE(columnTexts(forms, 1, 2), inapplicable(4));
        QCOMPARE(columnTexts(forms, 1, 3).size(), 4);
    }

    // Fewer than two matched points on the standard lane leave no curve: the
    // slope, intercept and R2 lists empty together, none left from the last fit.
    void fitListsResetTogether_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("standard lane past the lanes") << "lane";
        QTest::newRow("standard of one value") << "one value";
        QTest::newRow("no current standard") << "no standard";
    }

    void fitListsResetTogether()
    {
        SANDBOXED();
        QFETCH(QString, change);
        DetectedLadder ladder;
        Lumivex_ImageFrame& frame = ladder.frame;
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        QCOMPARE(frame.mwSlopeList.size(), 1);
        QCOMPARE(frame.mwInterceptList.size(), 1);
        QCOMPARE(frame.mwR2List.size(), 1);

        StandardInfoDB* db = frame.mainCtrl->standardInfoDB;
        if (change == "lane") {
            frame.standLaneNumberList = { 99 };
        } else if (change == "one value") {
            QVERIFY(db->insertStandard(StandardInfo("Single", DNA, kb, "5.00", false, true)));
        } else {
            std::unique_ptr<QList<StandardInfo>> all(db->selectAllStandards());
            for (StandardInfo info : *all) {
                info.isCurStandard = false;
                QVERIFY(db->updateStandard(info));
            }
        }
        frame.slot_ChooseChange();
        QVERIFY(frame.mwRfList.size() < 2);
        QVERIFY(frame.mwSlopeList.isEmpty());
        QVERIFY(frame.mwInterceptList.isEmpty());
        QVERIFY(frame.mwR2List.isEmpty());
    }

    // Every size and distance of the labels, check boxes, standard values
    // and band pens switches above a picture width of 2000.
    void sizesSwitchAbove2000_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<int>("numberRise");
        QTest::addColumn<int>("boxEdge");
        QTest::addColumn<int>("boxRise");
        QTest::addColumn<int>("rectLabelRise");
        QTest::addColumn<int>("valueFontPixels");
        QTest::addColumn<int>("valueWidth");
        QTest::addColumn<int>("valueRise");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<int>("markPixels");
        QTest::newRow("2000 is normal") << 2000 << 18 << 40 << 20 << 60 << 30 << 14 << 70 << 14 << 1 << 18;
        QTest::newRow("2001 is wide") << 2001 << 36 << 80 << 40 << 120 << 60 << 28 << 140 << 24 << 2 << 36;
    }

    void sizesSwitchAbove2000()
    {
        SANDBOXED();
        QFETCH(int, width);
        QFETCH(int, fontPixels);
        QFETCH(int, numberRise);
        QFETCH(int, boxEdge);
        QFETCH(int, boxRise);
        QFETCH(int, rectLabelRise);
        QFETCH(int, valueFontPixels);
        QFETCH(int, valueWidth);
        QFETCH(int, valueRise);
        QFETCH(int, penWidth);
        QFETCH(int, markPixels);
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute(frame);
        synth::GelSpec spec = fiveLaneGel(CV_8U, 0);
        spec.cols = width; // 600 rows: only the width may decide
        detectLanes(frame, synth::renderGel(spec));
        QVERIFY(frame.detectBands(false));
        frame.scene->addItem(new GraphicsQuantifyRectItem(QRect(900, 100, 40, 30), false));
        frame.standLaneNumberList = { 0 };
        frame.slot_ShowMWCheckBox();

        // The first lane's bounding box (its outline from (80, 70) to (160, 530)
        // and a margin) has its rounded corner at (79, 69) and is 83 wide.
        QList<QPointF> numbers, boxes, rectLabels, values;
        for (QGraphicsItem* item : frame.scene->items()) {
            if (item->type() == QGraphicsTextItem::Type) {
                auto* text = static_cast<QGraphicsTextItem*>(item);
                QCOMPARE(text->font().pixelSize(), fontPixels);
                (text->toPlainText() == "N1" ? rectLabels : numbers) << text->pos();
            } else if (item->type() == GraphicsPixmapItem::Type && !static_cast<GraphicsPixmapItem*>(item)->isImage) {
                QCOMPARE(static_cast<GraphicsPixmapItem*>(item)->pixmap().width(), boxEdge);
                boxes << item->pos();
            } else if (item->type() == GraphicsMWTextItem::Type) {
                auto* text = static_cast<GraphicsMWTextItem*>(item);
                QCOMPARE(text->font().pixelSize(), valueFontPixels);
                QCOMPARE(text->textWidth(), double(valueWidth));
                values << text->pos();
            } else if (item->type() == GraphicsBandLineItem::Type) {
                QCOMPARE(static_cast<GraphicsBandLineItem*>(item)->linePen.width(), penWidth);
            }
        }
        QVERIFY(numbers.contains(QPointF(79, 69 - numberRise)));
        QVERIFY(boxes.contains(QPointF(79 + (83 - boxEdge) / 2.0, 69 - boxRise)));
        QCOMPARE(rectLabels, QList<QPointF>({ QPointF(900, 100 - rectLabelRise) }));
        // The standard lane's first band is on row 130.
        QVERIFY(values.contains(QPointF(0, 130 - valueRise)));
        QVERIFY(values.contains(QPointF(width - valueWidth, 130 - valueRise)));

        // The E and R marks on the first lane's first band.
        frame.slot_BandEqual();
        frame.slot_MouseClick(QPoint(120, 130));
        frame.slot_QuantifySelect(1.0);
        frame.slot_MouseClick(QPoint(120, 130));
        QVERIFY(frame.eMarkItem->scene() && frame.rMarkItem->scene());
        QCOMPARE(frame.eMarkItem->font().pixelSize(), markPixels);
        QCOMPARE(frame.rMarkItem->font().pixelSize(), markPixels);
    }

    void labelsAndStandardLaneMode()
    {
        SANDBOXED();
        const cv::Mat gel = synth::renderGel(synth::exampleGel(CV_8U));
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute(frame);
        detectLanes(frame, gel);
        QVERIFY(frame.detectBands(false));

        // A rectangle whose own mark is "R" keeps exactly one label run after run.
        auto* rect = new GraphicsQuantifyRectItem(QRect(900, 100, 40, 30), false);
        rect->customMark = "R";
        rect->isReference = true;
        frame.scene->addItem(rect);
        frame.indexChangedHandle(-1);
        const QStringList first = sceneTexts(frame.scene);
        QCOMPARE(first.count("R*"), 1);
        frame.indexChangedHandle(-1);
        QCOMPARE(sceneTexts(frame.scene), first);

        // Standard-lane mode draws the standard's values beside the standard
        // lane; leaving it removes them and hides unmarked check boxes.
        frame.standLaneNumberList = { 0 };
        frame.slot_ShowMWCheckBox();
        QCOMPARE(frame.operateType, OperateStandardLane);
        int valueLabels = 0;
        for (QGraphicsItem* item : frame.scene->items())
            valueLabels += item->type() == QGraphicsItem::UserType + 9;
        QCOMPARE(valueLabels, 2 * qMin(frame.bandLinesList->at(0).size(), 10));
        frame.slot_HideMWCheckBox();
        QCOMPARE(frame.operateType, OperateIdle);
        int visibleBoxes = 0;
        for (QGraphicsItem* item : frame.scene->items()) {
            QVERIFY(item->type() != QGraphicsItem::UserType + 9);
            if (item->type() == GraphicsPixmapItem::Type && !static_cast<GraphicsPixmapItem*>(item)->isImage)
                visibleBoxes += item->isVisible();
        }
        QCOMPARE(visibleBoxes, 1);
    }
};

QTEST_MAIN(TestImageFrameResults)
#include "tst_imageframe_results.moc"
