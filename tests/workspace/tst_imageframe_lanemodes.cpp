/*
 * Drives the lane and band editing of an image frame through its slots and simulated mouse events,
 * then compares the frame's lists, scene items and undo stack with what each edit should leave.
 * Most cases set up a sandbox and a scripted prompter first, then a frame with a picture or an
 * already detected gel, because answers to questions must be queued before the slot that asks.
 * Lanes are known by their position, counted from zero, and the standard lanes are stored as such
 * positions, so many checks ask whether numbers and items still agree after an edit. The helpers
 * at the top translate between the two and answer the modal dialog from inside its own event loop.
 */
#include "bandpropertydialog.h"
#include "drawscene.h"
#include "framefixture.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "lumivex_imageframe.h"
#include "patience.h"
#include "scenemouse.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "synthgel.h"
#include "detectionfixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// Gives the present position of each lane item, in the order the items were passed. An item that
// is no longer among the frame's lanes yields -1, so a lost lane shows up as a mismatch in the
// comparison.
QList<int> indicesOf(const Lumivex_ImageFrame& frame, const QList<GraphicsRectItem*>& lanes)
{
    QList<int> indices;
    const QList<GraphicsRectItem*> order = framesLanes(frame);
    for (GraphicsRectItem* lane : lanes)
        indices << int(order.indexOf(lane));
    return indices;
}

// The reverse of indicesOf: items stay the same while positions shift, so a test fetches the items
// before an edit. Each index must be a valid position, since at() does not accept others.
QList<GraphicsRectItem*> lanesAt(const Lumivex_ImageFrame& frame, const QList<int>& indices)
{
    QList<GraphicsRectItem*> lanes;
    for (int index : indices)
        lanes << framesLanes(frame).at(index);
    return lanes;
}

// Selects the lanes out of their group: the lanes themselves must be selectable.
void selectLanes(Lumivex_ImageFrame& frame, const QList<int>& indices)
{
    frame.ungroupLanes();
    frame.scene->clearSelection();
    for (GraphicsRectItem* lane : lanesAt(frame, indices))
        lane->setSelected(true);
}

// The check box above a lane, placed by the recomputation.
GraphicsPixmapItem* checkBoxOf(const Lumivex_ImageFrame& frame, int lane)
{
    // The scene holds lanes, lines and marks as well, so the cast sorts out the pixmap items.
    // Those with isImage set are passed over even if their laneIndex happens to match.
    for (QGraphicsItem* item : frame.scene->items()) {
        auto* box = dynamic_cast<GraphicsPixmapItem*>(item);
        if (box && !box->isImage && box->laneIndex == lane)
            return box;
    }
    return nullptr;
}

// Answers the next band property dialog with the given steps.
void answerDialog(std::function<void(BandPropertyDialog*)> steps)
{
    // The timer fires once an event loop runs, and that is the dialog's own loop, which blocks the
    // caller. So this must be called before the action that opens the dialog. The steps are
    // captured by copy because the parameter is gone by then.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<BandPropertyDialog*>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda only: the failure is recorded and the steps are skipped,
        // but the test function itself goes on.
        QVERIFY(dialog);
        steps(dialog);
    });
}

// Finds a dialog's control by its object name; the result is null if no child has both that name
// and the type T.
template <class T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(name);
}

} // namespace

// Lane editing modes, click modes and band properties of the image frame.
class TestImageFrameLaneModes : public QObject
{
    Q_OBJECT

private slots:
    // x is where the scene is clicked and place the position the new lane should take. A place of
    // -1 leaves the position unchecked, for the click on an existing lane's edge.
    void addLaneKeepsStandardLanes_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("place");
        QTest::newRow("left of all") << 45 << 0;
        QTest::newRow("between lanes 1 and 2") << 330 << 2;
        QTest::newRow("right of all") << 770 << 5;
        QTest::newRow("on lane 1's left edge") << 260 << -1;
    }

    // Adding a lane shifts the numbers of the lanes to its right, and the standard list has to
    // shift with them. With lanes 0 and 2 standard, a click at 330 puts the new lane at 2, so the
    // list becomes 0 and 3; a click at 45 puts it at 0, which gives 1 and 3.
    void addLaneKeepsStandardLanes()
    {
        SANDBOXED();
        QFETCH(int, x);
        QFETCH(int, place);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        frame.standLaneNumberList = {0, 2};
        // Kept as items, because after the click the numbers 0 and 2 may belong to other lanes.
        const QList<GraphicsRectItem*> standard = lanesAt(frame, {0, 2});
        GraphicsRectItem* first = framesLanes(frame).first();
        const QRectF tallest = first->mapToScene(first->contourPoints).boundingRect();

        prompter->answers.enqueue(true);
        frame.slot_LaneAdd();
        QCOMPARE(prompter->asked.last().text, QString("This will delete all bands.\nDo you want to continue?"));
        QCOMPARE(frame.operateType, OperateLaneAdd);
        QVERIFY(!frame.isLanesGrouped);
        // Read after the mode is entered, so that steps made by removing the bands and ungrouping
        // the lanes are not counted as the click's own.
        const int count = frame.undoStack->count();
        const QList<GraphicsRectItem*> before = framesLanes(frame);
        SceneMouse(frame.scene).click(QPointF(x, 300));

        QCOMPARE(frame.undoStack->count(), count + 1);
        // The mode outlasts the click, so further lanes can be added without choosing it again.
        QCOMPARE(frame.operateType, OperateLaneAdd);
        QCOMPARE(framesLanes(frame).size(), 6);
        GraphicsRectItem* added = nullptr;
        // The new lane is found as the one missing from the earlier list, not by its position,
        // since the position is itself under test.
        for (GraphicsRectItem* lane : framesLanes(frame)) {
            if (!before.contains(lane))
                added = lane;
        }
        QVERIFY(added && added->scene());
        const QRectF box = added->mapToScene(added->contourPoints).boundingRect();
        QCOMPARE(box.top(), tallest.top());
        QCOMPARE(box.height(), tallest.height());
        // The lane starts 40 to the left of the click: a click at 330 gives a left edge at 290.
        QCOMPARE(qRound(added->mapToScene(added->contourPoints).boundingRect().left()), x - 40);
        if (place >= 0)
            QCOMPARE(int(framesLanes(frame).indexOf(added)), place);
        // The standard lanes still name the same lanes.
        QCOMPARE(frame.standLaneNumberList, indicesOf(frame, standard));

        frame.undoStack->undo();
        QCOMPARE(frame.standLaneNumberList, QList<int>({0, 2}));
        QCOMPARE(framesLanes(frame).size(), 5);
        frame.undoStack->redo();
        QCOMPARE(frame.standLaneNumberList, indicesOf(frame, standard));
    }

    // A lane taken out by undo belongs to its undo step and goes when that step is dropped, while
    // a lane in the scene goes with the scene. The QPointers turn null on deletion, which makes
    // both moments visible.
    void addedLaneHasOneOwner()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        frame.slot_LaneAdd();
        SceneMouse mouse(frame.scene);
        mouse.click(QPointF(100, 100));
        QCOMPARE(frame.undoStack->count(), 0); // no lane to take the size from

        // Put straight into the scene, without an undo step, so the count below is still that of
        // the clicks alone. It gives the next click a lane to take its size from.
        const QPointer<GraphicsRectItem> lane = new GraphicsRectItem(QRect(20, 20, 40, 200), true);
        frame.scene->addItem(lane);
        mouse.click(QPointF(200, 100));
        QCOMPARE(frame.undoStack->count(), 1);
        QPointer<GraphicsRectItem> added;
        for (GraphicsRectItem* each : framesLanes(frame)) {
            if (each != lane)
                added = each;
        }
        QVERIFY(added);
        frame.undoStack->undo();
        frame.slot_LaneAdd(); // the recomputation of the undo ended the mode
        mouse.click(QPointF(300, 100)); // drops the undone add, which deletes its lane
        QVERIFY(added.isNull());
        // The last lane is the one just added at 300, to the right of the lane made by hand. Its
        // undo step still refers to it when the scene is reset.
        const QPointer<GraphicsRectItem> kept = framesLanes(frame).last();
        frame.resetScene();
        QVERIFY(lane.isNull());
        QVERIFY(kept.isNull());
    }

    // A remaining number falls by one for each deleted lane below it. From 0, 2, 4 less 2, the 2
    // disappears and the 4 becomes 3; from 0, 3 less 1 and 2, the 3 falls by two to 1.
    void deleteLanesRenumbersStandardLanes_data()
    {
        QTest::addColumn<QList<int>>("standard");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("0 2 4 less 2") << QList<int>{0, 2, 4} << QList<int>{2} << QList<int>{0, 3};
        QTest::newRow("0 3 less 1 and 2") << QList<int>{0, 3} << QList<int>{1, 2} << QList<int>{0, 1};
        QTest::newRow("3 less 3") << QList<int>{3} << QList<int>{3} << QList<int>{};
    }

    void deleteLanesRenumbersStandardLanes()
    {
        SANDBOXED();
        QFETCH(QList<int>, standard);
        QFETCH(QList<int>, deleted);
        QFETCH(QList<int>, expected);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        frame.standLaneNumberList = standard;
        const QStringList linesBefore = bandLineState(frame);
        selectLanes(frame, deleted);
        // Counted after selectLanes, which ungroups the lanes first; the deletion alone must then
        // add one step, found at index count.
        const int count = frame.undoStack->count();
        frame.slot_LaneDelete();

        QCOMPARE(frame.undoStack->count(), count + 1);
        QCOMPARE(frame.undoStack->command(count)->text(), QString("Redo RemovePartLanes"));
        QCOMPARE(frame.standLaneNumberList, expected);
        QCOMPARE(framesLanes(frame).size(), 5 - deleted.size());
        QCOMPARE(frame.bandLinesList->size(), 5 - deleted.size());
        // Each lane of this gel has four bands, and a band is drawn as three lines: centre, upper
        // and lower. That makes 12 items a lane, so 36 remain when two of the five lanes are
        // deleted.
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 12 * (5 - deleted.size()));
        QCOMPARE(frame.operateType, OperateLaneDelete);
        frame.undoStack->undo();
        QCOMPARE(frame.standLaneNumberList, standard);
        QCOMPARE(bandLineState(frame), linesBefore);
    }

    // Follows the lanes in and out of their group as the modes change. Only a real change of
    // grouping may add an undo step.
    void laneModesGroupAndUngroup()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        GraphicsItemGroup* group = frame.laneGroup;
        int count = frame.undoStack->count();

        // Grouped already: Resize only selects the group.
        frame.slot_LanesResize();
        QCOMPARE(frame.undoStack->count(), count);
        QVERIFY(group->isSelected());
        QCOMPARE(frame.operateType, OperateLanesResize);

        // Delete of the Lane box with nothing selected: ungrouped, then warned.
        frame.scene->clearSelection();
        frame.slot_LaneDelete();
        // The one new step is the ungrouping; the refused deletion adds none.
        QCOMPARE(frame.undoStack->count(), ++count);
        QCOMPARE(prompter->asked.last().text, QString("Please select at least one lane."));
        QVERIFY(!frame.isLanesGrouped);
        frame.undoStack->undo();
        QVERIFY(frame.isLanesGrouped);
        // Undo brings back the same group object, not a new group with the same lanes, so pointers
        // to it held elsewhere stay valid.
        QCOMPARE(frame.laneGroup, group);

        // Adjust ungroups; Resize groups again, one step each.
        frame.slot_LaneResize();
        QCOMPARE(frame.operateType, OperateLaneResize);
        QVERIFY(!frame.isLanesGrouped);
        frame.slot_LanesResize();
        QVERIFY(frame.isLanesGrouped);
        QVERIFY(frame.laneGroup->isSelected());
        // The group has eight children besides the lanes, so 13 children mean five lanes.
        QCOMPARE(frame.laneGroup->childItems().size() - 8, 5);

        // Declining the band removal before adding lanes changes nothing.
        count = frame.undoStack->count();
        prompter->answers.enqueue(false);
        frame.slot_LaneAdd();
        QCOMPARE(frame.undoStack->count(), count);
        QCOMPARE(frame.operateType, OperateLanesResize);
        QVERIFY(frame.isLanesGrouped);
    }

    // Adds a band by a click below an existing one, then deletes that existing band. The limits of
    // neighbouring bands change with both edits, so the whole line state is compared at the end.
    void addAndDeleteBands()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        frame.ungroupLanes();
        const GraphicsBandLineItem* centre = frame.bandLinesList->at(2).at(1);
        const GraphicsBandLineItem* upper = frame.upperBandLinesList->at(2).at(1);
        // The x of the line's first point plus 30 lies inside the lane, so the clicks below differ
        // only in height.
        const double x = centre->mapToScene(centre->points.at(0)).x() + 30;
        SceneMouse mouse(frame.scene);
        const QStringList linesBefore = bandLineState(frame);
        frame.slot_BandAdd();
        QVERIFY(frame.scene->bandEditMode);
        int count = frame.undoStack->count();

        mouse.click(QPointF(x, centre->bandY + 2)); // inside the band
        QCOMPARE(frame.undoStack->count(), count);
        mouse.click(QPointF(x, centre->lowerLimit + 3 + 5));
        QCOMPARE(frame.undoStack->count(), ++count);
        QCOMPARE(frame.operateType, OperateBandAdd);
        QCOMPARE(frame.bandLinesList->at(2).size(), 5);
        // The new band takes index 2, directly after the band at index 1 that it was placed under:
        // the list follows the height in the picture, not the order of adding.
        QCOMPARE(frame.bandLinesList->at(2).at(2)->bandY, centre->lowerLimit + 8);
        QCOMPARE(frame.upperBandLinesList->at(2).at(2)->bandY, centre->lowerLimit + 3);
        QCOMPARE(laneColumn(frame, 5).at(2).split(' ').size(), 5);

        frame.slot_BandAddCancel();
        QVERIFY(!frame.scene->bandEditMode);
        frame.slot_BandDelete();
        mouse.click(QPointF(x, upper->bandY)); // the upper line lies outside the centre's range
        QCOMPARE(frame.undoStack->count(), count);
        mouse.click(QPointF(x, centre->bandY));
        QCOMPARE(frame.undoStack->count(), ++count);
        QCOMPARE(frame.bandLinesList->at(2).size(), 4);
        // The cast is needed only because the list holds non-const pointers; the line is compared
        // by address and not changed.
        QVERIFY(!frame.bandLinesList->at(2).contains(const_cast<GraphicsBandLineItem*>(centre)));
        QCOMPARE(frame.operateType, OperateBandDelete);
        // Undo gives every line of the lane back its own limits.
        frame.undoStack->undo();
        // The undo before this one returned the deleted band; this one takes out the added band,
        // which leaves the lane as it was detected.
        frame.undoStack->undo();
        QCOMPARE(bandLineState(frame), linesBefore);
    }

    // Finding the lanes does not make band lists, so they are null until the first band appears. A
    // null list and a list of empty lanes are different states, and undo has to return to the
    // right one.
    void firstBandByHandMakesTheLists()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, synth::renderGel(fiveLaneGel(CV_8U, 0)));
        frame.slot_LaneAuto();
        frame.ungroupLanes();
        QVERIFY(!frame.bandLinesList);
        frame.slot_BandAdd();
        const QRectF lane = framesLanes(frame).at(3)->sceneBoundingRect();
        SceneMouse(frame.scene).click(QPointF(lane.center().x(), 200));
        QVERIFY(frame.bandLinesList);
        // The lists get an entry for every lane, also for the four without a band, so that lane
        // numbers can index them directly.
        QCOMPARE(frame.bandLinesList->size(), 5);
        QCOMPARE(frame.bandLinesList->at(3).size(), 1);
        QCOMPARE(frame.bandLinesList->at(2).size(), 0);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 3);
        // The lists came with the band: one step takes both away.
        frame.undoStack->undo();
        QVERIFY(!frame.bandLinesList && !frame.upperBandLinesList && !frame.downBandLinesList);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 0);
        frame.undoStack->redo();
        QCOMPARE(frame.bandLinesList->at(3).size(), 1);

        // Lists left empty by a deletion come back when a later detection is undone:
        // the deletion's undo puts its band into them.
        BandLineList* emptied = frame.bandLinesList;
        // The address is kept above because the undo of the detection must return this very list
        // object. The deletion's step puts its band back into that object, and an equal copy would
        // not receive it.
        frame.slot_BandDelete();
        const GraphicsBandLineItem* centre = frame.bandLinesList->at(3).first();
        SceneMouse(frame.scene).click(QPointF(lane.center().x(), centre->bandY));
        QCOMPARE(frame.bandLinesList->at(3).size(), 0);
        QVERIFY(frame.detectBands(false));
        // Detection puts new lists in place rather than refilling the old ones.
        QVERIFY(frame.bandLinesList != emptied);
        frame.undoStack->undo();
        QCOMPARE(frame.bandLinesList, emptied);
        frame.undoStack->undo();
        QCOMPARE(frame.bandLinesList->at(3).size(), 1);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 3);
    }

    // The equal mark copies one band's extent to the others in a single step; the reference mark
    // is switched on and off by clicks on its band. Either click ends its mode.
    void equalAndReferenceMarks()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        GraphicsBandLineItem* centre = frame.bandLinesList->at(1).at(0);
        // The distances from the centre line to the upper and lower lines are read before the
        // click, as they are the extent that the other bands should take on.
        const double dUp = centre->bandY - frame.upperBandLinesList->at(1).at(0)->bandY;
        const double dDown = frame.downBandLinesList->at(1).at(0)->bandY - centre->bandY;
        const double x = centre->mapToScene(centre->points.at(0)).x() + 20;
        const QStringList linesBefore = bandLineState(frame);
        SceneMouse mouse(frame.scene);

        frame.slot_BandEqual();
        mouse.click(QPointF(x, centre->bandY - dUp)); // on the upper line: still the band
        QVERIFY(centre->hasEMark);
        QVERIFY(frame.eMarkItem->scene());
        QCOMPARE(frame.eMarkItem->font().pixelSize(), 18);
        QCOMPARE(frame.operateType, OperateIdle);
        // Every band takes the marked band's extent, as far as its limits allow.
        for (int lane = 0; lane < 5; ++lane) {
            const GraphicsBandLineItem* other = frame.bandLinesList->at(lane).at(2);
            const GraphicsBandLineItem* otherUpper = frame.upperBandLinesList->at(lane).at(2);
            const GraphicsBandLineItem* otherLower = frame.downBandLinesList->at(lane).at(2);
            // The limit wins where the copied extent would cross it. With a centre at 100, dUp of
            // 6 and an upper limit of 97, the upper line belongs at 97 and not 94; y grows
            // downwards, so the lower line takes the smaller value instead.
            QCOMPARE(qMax(otherUpper->upperLimit, other->bandY - dUp), otherUpper->bandY);
            QCOMPARE(qMin(otherLower->lowerLimit, other->bandY + dDown), otherLower->bandY);
        }
        frame.undoStack->undo();
        QCOMPARE(bandLineState(frame), linesBefore);
        QVERIFY(!centre->hasEMark);

        // The reference mark toggles on the band that has it.
        frame.slot_QuantifySelect(2.5);
        QCOMPARE(frame.operateType, OperateBandReference);
        QCOMPARE(frame.cbQuatity, 2.5);
        mouse.click(QPointF(x, centre->bandY));
        QVERIFY(centre->hasRMark);
        QCOMPARE(frame.operateType, OperateIdle);
        // The mode has to be entered again, because the first click set it back to idle.
        frame.slot_QuantifySelect(2.5);
        mouse.click(QPointF(x, centre->bandY));
        QVERIFY(!centre->hasRMark);
        QVERIFY(!frame.rMarkItem->scene());
        frame.undoStack->undo();
        // Undoing the removal of the mark puts it back on the same band.
        QVERIFY(centre->hasRMark);
    }

    // A click on the box above a lane makes it a standard lane, a second click takes that back.
    // The table's column 2 shows whether the other lanes could be computed from it.
    void standardLaneCheckBoxes()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, synth::renderGel(synth::exampleGel(CV_16U)));
        frame.slot_LaneAuto();
        frame.slot_ShowMWCheckBox();
        QCOMPARE(frame.operateType, OperateStandardLane);
        GraphicsPixmapItem* box = checkBoxOf(frame, 0);
        QVERIFY(box);
        const int count = frame.undoStack->count();

        // A standard lane needs bands: the click detects them first.
        SceneMouse(frame.scene).click(box->sceneBoundingRect().center());
        // One step for the detection and one for the marking. The single undo further down
        // therefore takes back the marking and keeps the bands.
        QCOMPARE(frame.undoStack->count(), count + 2);
        QCOMPARE(frame.standLaneNumberList, QList<int>({0}));
        QCOMPARE(frame.operateType, OperateStandardLane);
        QCOMPARE(laneColumn(frame, 2).at(0).split(' ').first(), QString("1000.00"));
        QVERIFY(!laneColumn(frame, 2).at(1).contains("Inapplicable"));

        frame.undoStack->undo();
        QVERIFY(frame.standLaneNumberList.isEmpty());
        QVERIFY(laneColumn(frame, 2).at(1).contains("Inapplicable"));
        frame.undoStack->redo();
        // The box is looked up again, since the recomputations of undo and redo place the boxes
        // anew and the earlier pointer may be stale.
        SceneMouse(frame.scene).click(checkBoxOf(frame, 0)->sceneBoundingRect().center());
        QVERIFY(frame.standLaneNumberList.isEmpty());
    }

    // Dragging a lane past its neighbour swaps their positions. The standard number must follow
    // the dragged lane, and the band lists must be reordered in the same way.
    void movedLaneTakesItsStandardPlace()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        frame.standLaneNumberList = {0, 3};
        const QStringList linesBefore = bandLineState(frame);
        selectLanes(frame, {0});
        GraphicsRectItem* moved = framesLanes(frame).first();
        const QList<GraphicsBandLineItem*> secondLanesBands = frame.bandLinesList->at(1);
        const QPointF grab(moved->sceneBoundingRect().center().x(), moved->sceneBoundingRect().top() + 25);
        // Moving 200 to the right carries lane 0 beyond lane 1 but not lane 2, so it becomes 1 and
        // the standard list 0, 3 becomes 1, 3.
        SceneMouse(frame.scene).drag(grab, grab + QPointF(200, 0), 2);

        QCOMPARE(int(framesLanes(frame).indexOf(moved)), 1);
        QCOMPARE(frame.standLaneNumberList, QList<int>({1, 3}));
        QCOMPARE(frame.bandLinesList->at(0), secondLanesBands);
        // The moved lane loses its bands, while the neighbour's list moves to index 0 with the
        // same items.
        QVERIFY(frame.bandLinesList->at(1).isEmpty());
        frame.undoStack->undo();
        QCOMPARE(frame.standLaneNumberList, QList<int>({0, 3}));
        QCOMPARE(bandLineState(frame), linesBefore);
    }

    // The answer selects both the steps taken in the dialog and the checks made after it closes.
    void bandProperties_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Normal 2 to Background") << "background";
        QTest::newRow("Standard needs a quantity") << "standard";
        QTest::newRow("reference moves") << "reference";
        QTest::newRow("cancel") << "cancel";
    }

    void bandProperties()
    {
        SANDBOXED();
        QFETCH(QString, answer);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        QList<GraphicsQuantifyRectItem*> rects;
        // The rectangles span x from 20 to 60, 80 to 120 and 140 to 180. The gaps of 20 let the
        // double click reach the middle one alone.
        for (int i = 0; i < 3; ++i)
            rects << drawQuantifyRect(frame, QPoint(20 + 60 * i, 20), QPoint(60 + 60 * i, 50));
        // Set directly on the item and therefore not an undo step; it gives the reference a place
        // to move away from.
        rects.at(0)->isReference = true;
        const int count = frame.undoStack->count();
        const QRectF box = rects.at(1)->sceneBoundingRect();

        answerDialog([answer](BandPropertyDialog* dialog) {
            auto* quantity = child<QDoubleSpinBox>(dialog, "spinBox_MolWeight");
            QVERIFY(!quantity->isEnabled());
            if (answer == "cancel") {
                child<QPushButton>(dialog, "pushButton_Cancel")->click();
                return;
            }
            if (answer == "background") {
                child<QRadioButton>(dialog, "radioButton_Background")->click();
            } else if (answer == "standard") {
                child<QRadioButton>(dialog, "radioButton_Standard")->click();
                QVERIFY(quantity->isEnabled());
                // The first OK is refused while the quantity is still zero: the prompter records
                // the message and the dialog stays open, so the value can be entered and OK
                // pressed again.
                child<QPushButton>(dialog, "pushButton_OK")->click();
                QVERIFY(dialog->isVisible());
                quantity->setValue(0.01);
            } else {
                child<QCheckBox>(dialog, "checkBox_ReferenceBand")->setChecked(true);
                child<QLineEdit>(dialog, "lineEdit_CustomMark")->setText("ref");
            }
            child<QPushButton>(dialog, "pushButton_OK")->click();
        });
        SceneMouse(frame.scene).doubleClick(box.topLeft());

        if (answer == "cancel") {
            QCOMPARE(frame.undoStack->count(), count);
            return;
        }
        QCOMPARE(frame.undoStack->count(), count + 1);
        if (answer == "background") {
            QCOMPARE(rects.at(1)->bandType, int(Background));
            // Numbers run separately for each type. The rectangles start as Normal 1, 2 and 3;
            // when the second becomes Background 1, the third closes the gap as Normal 2, and the
            // next free numbers are Normal 3 and Background 2.
            QCOMPARE(rects.at(1)->bandNumber, 1);
            QCOMPARE(rects.at(2)->bandNumber, 2);
            QCOMPARE(frame.normalBandNo, 3);
            QCOMPARE(frame.backgroundBandNo, 2);
        } else if (answer == "standard") {
            QCOMPARE(prompter->asked.last().text, QString("Quantity must be greater than 0!"));
            QCOMPARE(rects.at(1)->bandType, int(Standard));
            QCOMPARE(rects.at(1)->quantity, 0.01);
        } else {
            QVERIFY(rects.at(1)->isReference);
            // There is one reference at a time, so marking the second rectangle has to clear the
            // first, within the same step.
            QVERIFY(!rects.at(0)->isReference);
            QCOMPARE(rects.at(1)->customMark, QString("ref"));
        }
        // One undo must restore type, numbers and reference together, whichever answer was given.
        frame.undoStack->undo();
        QCOMPARE(rects.at(1)->bandType, int(Normal));
        QCOMPARE(rects.at(1)->bandNumber, 2);
        QCOMPARE(rects.at(2)->bandNumber, 3);
        QVERIFY(rects.at(0)->isReference);
        QVERIFY(!rects.at(1)->isReference);
    }

    // Changes the language while the dialog exists and expects its texts to follow in both
    // directions, without building it again.
    void propertyDialogFollowsALanguageChange()
    {
        GraphicsQuantifyRectItem rect(QRect(0, 0, 20, 10), false);
        BandPropertyDialog dialog(&rect);
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        // Qt posts the language change to top-level widgets, so the title changes only when events
        // are processed; hence the waiting comparison. Once the title has changed, the button text
        // can be compared at once.
        PATIENT_COMPARE(dialog.windowTitle(), QString::fromUtf8("条带属性"));
        QCOMPARE(child<QRadioButton>(&dialog, "radioButton_Background")->text(), QString::fromUtf8("背景"));
        QCoreApplication::removeTranslator(&chinese);
        PATIENT_COMPARE(dialog.windowTitle(), QString("Band Property"));
    }

    // The box of a rectangle counts its first row and column, not the ones before.
    void doubleClickHitsTheBox_data()
    {
        // The offset is counted from the rectangle's top left corner: the corner itself is inside,
        // and one pixel further left or up is outside.
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("opens");
        QTest::newRow("left, top") << QPoint(0, 0) << true;
        QTest::newRow("left - 1") << QPoint(-1, 0) << false;
        QTest::newRow("top - 1") << QPoint(0, -1) << false;
    }

    void doubleClickHitsTheBox()
    {
        SANDBOXED();
        QFETCH(QPoint, offset);
        QFETCH(bool, opens);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsQuantifyRectItem* rect = drawQuantifyRect(frame, QPoint(40, 40), QPoint(80, 70));
        const QPoint corner = rect->sceneBoundingRect().topLeft().toPoint();
        bool opened = false;
        // The timer looks for the dialog from within its modal loop. Rejecting it there ends that
        // loop; otherwise the slot would not return.
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<BandPropertyDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        frame.slot_MouseDoubleClick(corner + offset);
        // When no dialog opens, no event loop has run and the timer is still waiting. It has to
        // fire here, while the local variable it captured by reference still exists.
        QCoreApplication::processEvents();
        QCOMPARE(opened, opens);
    }
};

// Supplies main() with an application object and runs the slots above. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImageFrameLaneModes)
#include "tst_imageframe_lanemodes.moc"
