#include "autoanalysis.h"
#include "bandcommands.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "lumivex_imageframe.h"
#include "mytablewidget.h"
#include "shellsandbox.h"
#include "synthgel.h"

#include <QGraphicsTextItem>
#include <QUndoStack>
#include <QtTest>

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

private slots:
    void detectChooseFillUndo()
    {
        SANDBOXED();
        const cv::Mat gel = synth::renderGel(synth::exampleGel(CV_16U));
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute(frame);
        FormFrame* forms = frame.resultForms();
        QVERIFY(forms);
        const QList<GraphicsRectItem*> lanes = detectLanes(frame, gel);
        QCOMPARE(lanes.size(), 8);
        frame.indexChangedHandle(-1);
        QCOMPARE(checkBoxCount(frame.scene), 8);
        QVERIFY(sceneTexts(frame.scene).contains("8"));
        QCOMPARE(forms->laneTables().size(), 8);
        QCOMPARE(forms->laneTables().at(0)->rowCount(), 0);

        // The frame's own band detection: one undoable step over every lane.
        QVERIFY(frame.detectBands(false));
        QVERIFY(frame.bandLinesList);
        const int ladderBands = frame.bandLinesList->at(0).size();
        QVERIFY(ladderBands >= 2);
        QCOMPARE(forms->laneTables().at(0)->rowCount(), ladderBands);
        QVERIFY(frame.mwRfList.isEmpty());
        QCOMPARE(forms->laneTables().at(1)->item(0, 2)->text(), QString("Inapplicable"));

        // The ladder lane becomes the standard lane: the preset's values on
        // it, and a curve for the others.
        frame.standLaneNumberList = { 0 };
        frame.slot_ChooseChange();
        QCOMPARE(frame.mwRfList.size(), qMin(ladderBands, 10));
        QCOMPARE(frame.mwSlopeList.size(), 1);
        QCOMPARE(forms->laneTables().at(0)->item(0, 2)->text(), QString("1000.00"));
        QCOMPARE(forms->laneTables().at(0)->item(0, 2)->foreground().color(), QColor(Qt::blue));
        QVERIFY(forms->laneTables().at(1)->item(0, 2)->text() != "Inapplicable");
        QCOMPARE(forms->laneTables().at(1)->item(0, 2)->foreground().color(), QColor(Qt::black));

        frame.slot_UpdateMWCurveType(LogPiecewiseLiner);
        QCOMPARE(frame.mwSlopeList.size(), frame.mwRfList.size() - 1);

        // Undoing the band detection empties the tables; redoing refills them.
        frame.undoStack->undo();
        QVERIFY(!frame.bandLinesList);
        QCOMPARE(forms->laneTables().size(), 8);
        QCOMPARE(forms->laneTables().at(0)->rowCount(), 0);
        QVERIFY(frame.mwRfList.isEmpty());
        frame.undoStack->redo();
        QCOMPARE(forms->laneTables().at(0)->rowCount(), ladderBands);
        QCOMPARE(forms->laneTables().at(0)->item(0, 2)->text(), QString("1000.00"));

        // A standard lane past the lanes gives no curve, and no crash.
        frame.standLaneNumberList = { 99 };
        frame.indexChangedHandle(-1);
        QVERIFY(frame.mwRfList.isEmpty());
        QCOMPARE(forms->laneTables().at(1)->item(0, 2)->text(), QString("Inapplicable"));
    }

    void wideSizesAbove2000_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<int>("boxEdge");
        QTest::newRow("2000 is normal") << 2000 << 18 << 20;
        QTest::newRow("2001 is wide") << 2001 << 36 << 40;
    }

    void wideSizesAbove2000()
    {
        SANDBOXED();
        QFETCH(int, width);
        QFETCH(int, fontPixels);
        QFETCH(int, boxEdge);
        Lumivex_ImageFrame frame;
        RecomputeConnection recompute(frame);
        detectLanes(frame, cv::Mat(300, width, CV_8UC1, cv::Scalar(0)));
        frame.scene->addItem(new GraphicsRectItem(QRect(100, 50, 60, 200), true));
        frame.indexChangedHandle(-1);
        int boxes = 0;
        for (QGraphicsItem* item : frame.scene->items()) {
            if (item->type() == QGraphicsTextItem::Type) {
                QCOMPARE(static_cast<QGraphicsTextItem*>(item)->font().pixelSize(), fontPixels);
            } else if (item->type() == GraphicsPixmapItem::Type
                       && !static_cast<GraphicsPixmapItem*>(item)->isImage) {
                QCOMPARE(static_cast<GraphicsPixmapItem*>(item)->pixmap().width(), boxEdge);
                ++boxes;
            }
        }
        QCOMPARE(boxes, 1);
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
