/*
 * Drives an image frame over pictures made in code and checks how lanes and band lines are placed,
 * replaced, removed and restored. The tests read the results from the items in the scene, the
 * number of commands on the undo stack, and the prompts recorded by the scripted prompter. Answers
 * are queued before the call that will ask for them, since the question is raised inside that
 * call. Bands depend on lanes, so lanes are placed first and undo runs the other way round. Each
 * test builds its own frame, so the expected command counts add up from that test's steps alone.
 */
#include "chinesetexts.h"
#include "ci_maincontrol.h"
#include "detectionfixtures.h"
#include "framefixture.h"
#include "drawscene.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "lanemanualdialog.h"
#include "lumivex_imageframe.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include <memory>

namespace {

// Left edges of the lanes in the scene, ascending.
QList<int> laneLefts(QGraphicsScene* scene)
{
    // Duplicates are kept, so the length of the result is also the number of lanes, and the tests
    // use it that way.
    QList<int> lefts;
    for (QGraphicsItem* item : scene->items()) {
        // QGraphicsScene::items() lists the children of groups as well, so lanes are found whether
        // they are grouped or stand alone.
        if (item->type() == GraphicsRectItem::Type) {
            auto* lane = static_cast<GraphicsRectItem*>(item);
            // Mapping to the scene takes in the position of the lane and of its parent group, so
            // grouped and free lanes give comparable numbers.
            lefts.append(qRound(lane->mapToScene(lane->contourPoints).boundingRect().left()));
        }
    }
    // The scene returns its items in stacking order, which says nothing about left to right;
    // without the sort the comparisons would depend on how the lanes were inserted.
    std::sort(lefts.begin(), lefts.end());
    return lefts;
}

} // namespace

// Lane placement and band detection in the image frame, with their undo.
class TestImageFrameLanes : public QObject
{
    Q_OBJECT

private slots:
    void automaticLanesAndBandsUndoAsOneStepEach()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        const synth::GelSpec spec = fiveLaneGel(CV_8U, 0);
        showPicture(frame, synth::renderGel(spec));

        frame.slot_LaneAuto();
        QVERIFY(prompter->asked.isEmpty());
        // All five lanes, together with their group, count as a single command.
        QCOMPARE(frame.undoStack->count(), 1);
        QCOMPARE(laneLefts(frame.scene), QList<int>({80, 220, 360, 500, 640}));
        QVERIFY(frame.isLanesGrouped);
        QVERIFY(frame.laneGroup && frame.laneGroup->scene() == frame.scene);
        // The group may hold other items beside the lanes, so only the lower limit of five is
        // checked.
        QCOMPARE(frame.laneGroup->childItems().size() >= 5, true);

        QVERIFY(frame.detectBands(true));
        QCOMPARE(frame.undoStack->count(), 2);
        QVERIFY(frame.bandLinesList);
        QCOMPARE(frame.bandLinesList->size(), 5);
        // Five lanes with four bands each, and three lines to a band (upper edge, centre and lower
        // edge), make 60 lines.
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 5 * 4 * 3);
        // Lines stand on whole rows; anything else reads as -1.
        auto row = [](const QList<QList<GraphicsBandLineItem*>>* lines, int lane, int band) {
            // A line at 120.0 gives 120, while 120.5 gives -1 and so shows up as a mismatch
            // instead of being truncated to a neighbouring row.
            const double y = lines->at(lane).at(band)->bandY;
            return y == int(y) ? int(y) : -1;
        };
        // The three lists run parallel: the same lane and band index must address the upper,
        // centre and lower line of one band. The loop takes its length from the centre list and
        // relies on the other two being as long.
        for (int lane = 0; lane < 5; ++lane) {
            QVector<ExpectedBand> found;
            for (int band = 0; band < frame.bandLinesList->at(lane).size(); ++band)
                found.append({row(frame.upperBandLinesList, lane, band), row(frame.bandLinesList, lane, band),
                              row(frame.downBandLinesList, lane, band)});
            QCOMPARE(found, fiveLaneGelBands(spec, lane));
        }

        // Undo takes the bands away as one step, then the lanes; redo brings both back.
        frame.undoStack->undo();
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 0);
        // With no bands the three lists are null, not empty, so code that reads them has to test
        // the pointer first.
        QVERIFY(!frame.bandLinesList && !frame.upperBandLinesList && !frame.downBandLinesList);
        QCOMPARE(laneLefts(frame.scene).size(), 5);
        frame.undoStack->undo();
        QVERIFY(laneLefts(frame.scene).isEmpty());
        QVERIFY(!frame.isLanesGrouped);
        frame.undoStack->redo();
        frame.undoStack->redo();
        QCOMPARE(laneLefts(frame.scene).size(), 5);
        QVERIFY(frame.isLanesGrouped);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(frame.bandLinesList->size(), 5);
    }

    void replacingLanesAsks_data()
    {
        QTest::addColumn<bool>("answer");
        // The expected total on the undo stack, including the two commands from the setup: lanes
        // and bands. No leaves it at 2; Yes adds three and makes it 5.
        QTest::addColumn<int>("commands");
        QTest::newRow("No keeps everything") << false << 2;
        // Yes: the bands go, then the lanes, then the new lanes come.
        QTest::newRow("Yes removes bands and lanes first") << true << 5;
    }

    void replacingLanesAsks()
    {
        SANDBOXED();
        QFETCH(bool, answer);
        QFETCH(int, commands);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, synth::renderGel(fiveLaneGel(CV_8U, 0)));
        // The setup runs with no answer queued. The later check for exactly one recorded prompt
        // therefore also shows that the first placement and detection asked nothing.
        frame.slot_LaneAuto();
        frame.detectBands(true);

        prompter->answers.enqueue(answer);
        frame.slot_LaneAuto();
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked[0].title, QString("Warning"));
        QCOMPARE(prompter->asked[0].text, QString("This will delete all lanes, and bands.\nDo you want to continue?"));
        QCOMPARE(frame.undoStack->count(), commands);
        // Five lanes stand there after either answer, so it is the command count and the band
        // lines that tell the two outcomes apart.
        QCOMPARE(laneLefts(frame.scene).size(), 5);
        // After Yes the new lanes come without bands, as placement alone does not detect them
        // again.
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), answer ? 0 : 60);
    }

    // Lanes outside any group leave in a carrier of their own that never
    // becomes the lane group; undo puts them back one by one.
    void ungroupedLanesAreRemovedOneByOne()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(600, 800, CV_8UC1));
        for (int left : {300, 100, 500})
            frame.scene->addItem(new GraphicsRectItem(QRect(left, 50, 80, 400), true));
        // Filled in so that the test can see the list emptied by the removal and restored by undo.
        frame.standLaneNumberList = {1};

        prompter->answers.enqueue(true);
        QVERIFY(frame.deleteAllLanes());
        // Three separate lanes still leave as one undo step.
        QCOMPARE(frame.undoStack->count(), 1);
        QVERIFY(laneLefts(frame.scene).isEmpty());
        QVERIFY(frame.standLaneNumberList.isEmpty());
        QVERIFY(!frame.laneGroup);
        QVERIFY(!frame.isLanesGrouped);

        frame.undoStack->undo();
        QCOMPARE(laneLefts(frame.scene), QList<int>({100, 300, 500}));
        // A lane put back must be a top-level item again; a remaining parent would mean it is
        // still tied to the carrier it was removed in.
        for (QGraphicsItem* item : frame.scene->items()) {
            if (item->type() == GraphicsRectItem::Type)
                QVERIFY(!item->parentItem());
        }
        QCOMPARE(countOfType(frame.scene, GraphicsItemGroup::Type), 0);
        QCOMPARE(frame.standLaneNumberList, QList<int>({1}));
        QVERIFY(!frame.laneGroup && !frame.isLanesGrouped);
        frame.undoStack->redo();
        QVERIFY(laneLefts(frame.scene).isEmpty());
    }

    void bandQuestions()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, synth::renderGel(fiveLaneGel(CV_8U, 0)));

        // No lane: detection offers automatic placement; No changes nothing.
        prompter->answers.enqueue(false);
        // Declining makes detection return false, which tells the caller that no bands were found.
        QVERIFY(!frame.detectBands(true));
        QCOMPARE(prompter->asked.last().text,
                 QString("There is no detected lane and band.\nDo you want automatic detection?"));
        QCOMPARE(frame.undoStack->count(), 0);

        // Yes places the lanes, then finds the bands.
        prompter->answers.enqueue(true);
        QVERIFY(frame.detectBands(true));
        // One command for the lanes and one for the bands.
        QCOMPARE(frame.undoStack->count(), 2);

        // Without force existing bands stay, and nothing is asked.
        const int asked = prompter->asked.size();
        QVERIFY(frame.detectBands(false));
        QCOMPARE(prompter->asked.size(), asked);
        QCOMPARE(frame.undoStack->count(), 2);

        // A new sensitivity asks before it replaces the bands; No keeps them.
        prompter->answers.enqueue(false);
        frame.slot_SensitivityChanged(1);
        QCOMPARE(prompter->asked.last().text,
                 QString("There are detected bands.\nDo you want to delete and detect again?"));
        // The new sensitivity is stored even though the answer was No; only the bands stay as they
        // were.
        QCOMPARE(frame.mainCtrl->userOpts.detectSensitivity, 1);
        QCOMPARE(frame.undoStack->count(), 2);
        prompter->answers.enqueue(true);
        frame.slot_BandDetect();
        // Replacing takes two commands, removal of the old bands and adding the new ones, so 2
        // becomes 4.
        QCOMPARE(frame.undoStack->count(), 4);

        frame.slot_BandDetectCancel();
        QCOMPARE(frame.undoStack->count(), 5);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 0);
        frame.slot_BandDetectCancel(); // nothing left to remove: no command
        QCOMPARE(frame.undoStack->count(), 5);
    }

    // A lane in which nothing is found still gets its entries, so the lanes
    // after it keep their index.
    void laneWithoutBandsKeepsItsPlace()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        synth::GelSpec spec = fiveLaneGel(CV_8U, 0);
        // Lane 1 holds one broad glow: bright enough to make the lane, too
        // gentle for an edge or a peak.
        spec.lanes[1].bands = {{300, 120, 0.3}};
        showPicture(frame, synth::renderGel(spec));
        frame.slot_LaneAuto();
        QVERIFY(frame.detectBands(true));
        // Skipping the empty lane would leave four entries here and shift lanes 2 to 4 down by
        // one.
        QCOMPARE(frame.bandLinesList->size(), 5);
        QCOMPARE(frame.upperBandLinesList->size(), 5);
        QCOMPARE(frame.downBandLinesList->size(), 5);
        QCOMPARE(frame.bandLinesList->at(1).size(), 0);
        QCOMPARE(frame.bandLinesList->at(2).size(), 4);
        QCOMPARE(int(frame.bandLinesList->at(2).at(0)->bandY), 120);
    }

    // Automatic placement on a picture without lanes, however it is reached,
    // says so once the search is over and changes nothing: the lanes, the
    // turn and the history stay as they were, whatever was agreed to first.
    void noLaneFoundSaysSoAndChangesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("chinese");
        // The row name doubles as the value that selects the branch in the test. A name that
        // matches no branch there runs plain automatic placement.
        for (const char* way : { "Auto", "Auto over lanes", "Auto on a turned picture", "band detection",
                                 "gel import" })
            QTest::newRow(way) << way << false;
        QTest::newRow("Auto, Chinese") << "Auto" << true;
    }

    void noLaneFoundSaysSoAndChangesNothing()
    {
        SANDBOXED();
        QFETCH(QString, way);
        QFETCH(bool, chinese);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        // One even grey level over the whole picture gives the search nothing to tell a lane from
        // the background.
        const cv::Mat plain(600, 800, CV_8UC1, cv::Scalar(20));
        showPicture(frame, plain);
        if (way == "Auto on a turned picture")
            frame.slot_RotateByAngle(90, false);
        // The turned picture gets lanes as well, so in both cases placement has to ask before it
        // replaces them.
        if (way == "Auto over lanes" || way == "Auto on a turned picture")
            frame.addLanes({ { 100, 180 }, { 300, 380 } }, { 100, 500 }, 80);
        // Taken after the preparation, so the added lanes and the turn belong to the state that
        // must survive.
        const QStringList before = frameSnapshot(frame);
        const int steps = frame.undoStack->count();
        const qreal turn = frame.pixmapItem->rotation();
        // Held by pointer so that it can be destroyed straight after the action; an early return
        // from a failed check destroys it too.
        auto texts = std::make_unique<ChineseTexts>(chinese);

        prompter->answers.enqueue(true);
        if (way == "band detection") {
            QVERIFY(!frame.detectBands(true));
        } else if (way == "gel import") {
            // The folder is deleted at the end of this block, so the picture has to be loaded
            // inside it.
            QTemporaryDir dir;
            const QString path = dir.filePath("plain.png");
            QVERIFY(cv::imwrite(path.toStdString(), plain));
            // Loading still succeeds when no lane is found.
            QVERIFY(frame.loadImage(path, Gel));
        } else {
            frame.slot_LaneAuto();
        }
        texts.reset();

        // Plain placement on an empty scene only gives the notice. Each other way first asks a
        // question, answered by the queued Yes, which makes two records.
        QCOMPARE(prompter->asked.size(), way == "Auto" ? 1 : 2);
        const PromptRecord said = prompter->asked.last();
        QCOMPARE(said.kind, QString("inform"));
        QCOMPARE(said.title, chinese ? QString::fromUtf8("提示") : QString("Tips"));
        QCOMPARE(said.text, chinese ? QString::fromUtf8("图像中未找到泳道。可以用“手动”放置泳道。")
                                    : QString("No lane was found in the picture. You can place the lanes with Manual."));
        QVERIFY(!said.underBusyCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(frame.operateType, OperateIdle);
        // The import loads a picture of its own, so it is held to an empty history and no lanes
        // instead of the values taken before.
        if (way == "gel import") {
            QCOMPARE(frame.undoStack->count(), 0);
            QCOMPARE(countOfType(frame.scene, GraphicsRectItem::Type), 0);
            return;
        }
        QCOMPARE(frame.undoStack->count(), steps);
        QCOMPARE(frame.pixmapItem->rotation(), turn);
        QCOMPARE(frameSnapshot(frame), before);
    }

    void manualLanes()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(600, 1000, CV_8UC1));
        // The dialog is modal and blocks the slot in its own event loop. The timer has to be set
        // beforehand, so that it fires inside that loop and can operate the dialog.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<LaneManualDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QSpinBox*>("spinBox_laneNumber")->setValue(3);
            dialog->findChild<QPushButton*>("pushButton_OK")->click();
        });
        frame.slot_LaneManual();
        QCOMPARE(frame.undoStack->count(), 1);
        // The left edges are 266 apart; with a width of 213 this leaves 53 between neighbouring
        // lanes.
        QCOMPARE(laneLefts(frame.scene), QList<int>({100, 366, 632}));
        for (QGraphicsItem* item : frame.scene->items()) {
            if (item->type() != GraphicsRectItem::Type)
                continue;
            auto* lane = static_cast<GraphicsRectItem*>(item);
            QCOMPARE(lane->width, 213.0);
            const QRectF outline = lane->mapToScene(lane->contourPoints).boundingRect();
            QCOMPARE(outline.top(), 110.0);
            QCOMPARE(outline.bottom(), 490.0);
            // The outline measures one less than the width because it ends on the last column: 213
            // columns starting at 100 end at 312.
            QCOMPARE(outline.width(), 212.0);
        }

        // Cancel leaves the lanes alone, without asking about them.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<LaneManualDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton*>("pushButton_Cancel")->click();
        });
        frame.slot_LaneManual();
        QCOMPARE(frame.undoStack->count(), 1);
    }
};

// The frame is a widget and needs a QApplication, which this macro creates before it runs the
// private slots.
QTEST_MAIN(TestImageFrameLanes)
#include "tst_imageframe_lanes.moc"
