/*
 * Runs the lane, band and mark commands through an undo stack and checks what they do to the
 * scene, the band lists, the marks and the counters. A CommandBench holds all of these, and the
 * commands get pointers into it. Many cases are data rows with small functions that fill a bench
 * and build a command for a shared check. Their order matters: what a command expects to find
 * done, such as a lane already moved or a group already out of the scene, must come before its
 * constructor. Items go by name, so a test can still ask about one that was deleted.
 */
#include <QGraphicsTextItem>
#include <QtTest>
#include <functional>

#include "bandcommands.h"
#include "bandmarkcommands.h"
#include "commandbench.h"
#include "commandchecks.h"
#include "commandsupport.h"
#include "globalproperties.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "lanecommands.h"
#include "scenesnapshot.h"
#include "shapecommands.h"

// A command that takes the marked band's mark away or elsewhere.
using MarkTaker = std::function<QUndoCommand*(CommandBench&)>;
// QTest columns store their values through the metatype system, so the function type must be
// declared to it. The macro belongs at file level, outside the unnamed namespace below.
Q_DECLARE_METATYPE(MarkTaker)

namespace {

// Collects the names of the lines in one list, lane by lane. A lane of -1 takes them all, and a
// lane the list does not have gives no names.
QStringList lineNames(const CommandBench& bench, const BandLineLists* lists, int lane = -1)
{
    QStringList names;
    // The null check is part of the loop condition, so a bench without band lists simply gives an
    // empty result.
    for (int i = 0; lists && i < lists->size(); ++i) {
        if (lane == -1 || lane == i) {
            for (GraphicsBandLineItem* line : lists->at(i))
                names << bench.nameOf(line);
        }
    }
    return names;
}

// Names come in the order upper, centre and lower lines. Call it while the bench still has the
// lines in its lists, because lines that a command has taken out are not found here.
QStringList allLineNames(const CommandBench& bench, int lane = -1)
{
    return lineNames(bench, bench.upperBandLinesList, lane) + lineNames(bench, bench.bandLinesList, lane)
        + lineNames(bench, bench.downBandLinesList, lane);
}

} // namespace

// The undo commands of lanes, bands and their marks and properties: each
// round trip, the band lists and drag limits they keep, the marks they move
// and give back, their odd inputs and what they own.
class TestLaneBandCommands : public QObject
{
    Q_OBJECT
private slots:
    // QTest finds the rows of a test by name: the slot with the suffix _data runs first, then the
    // test itself once for each row.
    void roundTrip_data();
    void roundTrip();
    void bandOnEqualHeightKeepsListsAligned_data();
    void bandOnEqualHeightKeepsListsAligned();
    void equalMarkFollowsMarkedBandAndLeftEdge();
    void markLeavesSceneWithItsBand();
    void partialCountersAndBadPositionsAreSafe();
    void clearedHistoryFreesWhatItHeld_data();
    void clearedHistoryFreesWhatItHeld();
    void markComesBackAsItStood_data();
    void markComesBackAsItStood();
};

// A row holds the functions that fill the bench and build the command, the command's text after
// redo and after undo, and three signal lists: for the first redo, the undo and the second redo.
// The MWSelectCommand row shows the pattern, with (0,3), then (0), then (0,3) again.
void TestLaneBandCommands::roundTrip_data()
{
    addRoundTripColumns();

    // ---------------------------------------------------------------- lanes
    QTest::newRow("AddLanesCommand")
        << RoundTrip{[](CommandBench& b) {
                         // A selected lane 1 from before must come back on undo, while placing new
                         // lanes empties the list.
                         b.standLaneNumberList = {1};
                         b.adopt(new GraphicsItemGroup(), "G");
                         for (int i = 0; i < 3; ++i)
                             b.adopt(new GraphicsRectItem(QRect(20 + 50 * i, 20, 30, 200), true), QString("L%1").arg(i));
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* group = static_cast<GraphicsItemGroup*>(b.itemNamed("G"));
                         for (int i = 0; i < 3; ++i)
                             group->addToGroup(b.itemNamed(QString("L%1").arg(i)));
                         // The group is in the scene and committed before the command exists, so
                         // the first redo finds the lanes in place. Only the second redo has to
                         // bring the group back, which is why sig_UpdateGroup is in the last list
                         // and not in the first.
                         b.scene.addItem(group);
                         group->commitGeometry();
                         b.laneGroup = group;
                         return new AddLanesCommand(&b.scene, group, &b.isLanesGrouped, b.standLaneNumberList);
                     }}
        << "Redo AddLanes 3" << "Undo AddLanes 3" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList(1)"}
        << QStringList{"sig_UpdateGroup(G)", "sig_UpdateStandLaneNumberList()"};

    // The 11 in the text is the number of the group's children: 3 lanes and 8 handles.
    QTest::newRow("RemoveLanesCommand grouped")
        << RoundTrip{[](CommandBench& b) {
                         b.laneGroup = b.groupLanes(b.addLanes(3));
                         b.isLanesGrouped = true;
                         b.standLaneNumberList = {0, 2};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The group leaves the scene before the command is built, and with that
                         // the scene gives up its ownership. Undo must put it back and announce
                         // both the group and the old list (0,2).
                         b.scene.removeItem(b.laneGroup);
                         return new RemoveLanesCommand(&b.scene, b.laneGroup, &b.isLanesGrouped,
                                                       b.standLaneNumberList);
                     }}
        << "Redo RemoveLanes 11" << "Undo RemoveLanes 11" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateGroup(G)", "sig_UpdateStandLaneNumberList(0,2)"}
        << QStringList{"sig_UpdateStandLaneNumberList()"};

    // Ungrouped lanes travel in a carrier group only for the removal. The text first counts 3
    // lanes and 8 handles, 11 in all. Undo sets the lanes free as top-level items, so 8 children
    // are left and both later texts say 8.
    QTest::newRow("RemoveLanesCommand ungrouped")
        << RoundTrip{[](CommandBench& b) {
                         b.addLanes(3);
                         b.adopt(new GraphicsItemGroup(), "T");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         auto* carrier = static_cast<GraphicsItemGroup*>(b.itemNamed("T"));
                         // The carrier joins the scene before it takes the lanes and leaves it
                         // with them, so all lanes go out in a single step.
                         b.scene.addItem(carrier);
                         for (GraphicsRectItem* lane : b.lanesInOrder())
                             carrier->addToGroup(lane);
                         b.scene.removeItem(carrier);
                         return new RemoveLanesCommand(&b.scene, carrier, &b.isLanesGrouped, b.standLaneNumberList);
                     },
                     // The lanes came back top-level: only the handles stay in the carrier.
                     "Redo RemoveLanes 8"}
        << "Redo RemoveLanes 11" << "Undo RemoveLanes 8" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList()"} << QStringList{"sig_UpdateStandLaneNumberList()"};

    QTest::newRow("RemovePartLanesCommand")
        << RoundTrip{[](CommandBench& b) {
                         // Five lanes, of which 1 and 3 go. The R mark is on the second band of
                         // lane 3 and goes with it; the E mark is on lane 0, which stays.
                         lanesWithBands(b, {{60}, {70, 130}, {80}, {90, 150}, {100}});
                         markBand(b, b.rMarkItem, 3, 1, true);
                         markBand(b, b.eMarkItem, 0, 0, false);
                         b.standLaneNumberList = {1, 4};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         const QList<GraphicsRectItem*> lanes = b.lanesInOrder();
                         // The caller works out the new list: of the old {1, 4}, lane 1 is
                         // removed, and lane 4 moves down by the two removed lanes to become 2.
                         return new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                           b.bandLinesList, b.downBandLinesList, {1, 3},
                                                           {lanes.at(1), lanes.at(3)}, true, {1, 4}, {2});
                     }}
        << "Redo RemovePartLanes" << "Undo RemovePartLanes" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(1,4)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    QTest::newRow("ResizeLaneCommand resize")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60}, {70, 130}, {80}});
                         markBand(b, b.rMarkItem, 1, 0, true);
                         b.standLaneNumberList = {2};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Old and new index are both 1 and the offset is zero, so the lane keeps
                         // its place among the others and the list stays {2}. The R mark is on
                         // this lane, whose bands a resize takes away.
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, {1}, {1}, {2}, {2},
                                                      b.lanesInOrder().at(1), QPointF());
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(2)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    // The lane goes from index 0 to index 2, so its entry in all three band lists has to move
    // along, and the lane list changes from {0} to {2}.
    QTest::newRow("ResizeLaneCommand move past two lanes")
        << RoundTrip{[](CommandBench& b) {
                         lanesWithBands(b, {{60}, {70}, {80, 140}, {90}});
                         // The E mark is on the lane that moves, so the row also covers a marked
                         // band that changes its lane index.
                         markBand(b, b.eMarkItem, 0, 0, false);
                         b.standLaneNumberList = {0};
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         GraphicsRectItem* lane = b.lanesInOrder().at(0);
                         // The drag is already done when the command is built. The command gets
                         // the same offset of 130, so that it can take the move back.
                         lane->moveBy(130, 0);
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, {0}, {2}, {0}, {2}, lane,
                                                      QPointF(130, 0));
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList(2)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0)"} << QStringList{"sig_UpdateStandLaneNumberList(2)"};

    QTest::newRow("ResizeLaneCommand selection without band lists")
        << RoundTrip{[](CommandBench& b) {
                         // data(0) holds the item's name, so L0 and L2 are selected and L1 is not.
                         for (GraphicsRectItem* lane : b.addLanes(3))
                             lane->setSelected(lane->data(0) != "L1");
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         for (QGraphicsItem* item : b.scene.selectedItems())
                             item->moveBy(0, 12);
                         // The selected lanes have moved down by 12 before this. No single lane is
                         // passed, and the three null lists stand for a gel whose bands have not
                         // been detected.
                         return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, nullptr, nullptr, nullptr,
                                                      {0, 1}, {0, 2}, {}, {}, nullptr, QPointF(0, 12));
                     }}
        << "Redo ResizeLane" << "Undo ResizeLane" << QStringList{"sig_UpdateStandLaneNumberList()"}
        << QStringList{"sig_UpdateStandLaneNumberList()"} << QStringList{"sig_UpdateStandLaneNumberList()"};

    // This command gets no scene and no items. It holds the two lane lists and sends one of them
    // in each direction.
    QTest::newRow("MWSelectCommand")
        << RoundTrip{[](CommandBench& b) { b.standLaneNumberList = {0}; },
                     [](CommandBench&) -> QUndoCommand* { return new MWSelectCommand({0}, {0, 3}); }}
        << "Redo MWSelectCommand" << "Undo MWSelectCommand" << QStringList{"sig_UpdateStandLaneNumberList(0,3)"}
        << QStringList{"sig_UpdateStandLaneNumberList(0)"} << QStringList{"sig_UpdateStandLaneNumberList(0,3)"};

    // ---------------------------------------------------------------- bands
    QTest::newRow("AddBandsCommand")
        << RoundTrip{[](CommandBench& b) {
                         b.addLanes(2);
                         // Detection leaves its lines in the stored lists, and the command gets
                         // these instead of the pointers in the frame's own members.
                         b.detectBands({{60, 120}, {80}});
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The signal names the lists by their numbers, so (0,1,2) hands over the
                         // three stored ones. After undo -1 stands in all three places, meaning
                         // that no list is set.
                         return new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2));
                     }}
        << "Redo AddBands" << "Undo AddBands" << QStringList{"sig_UpdateLineList(0,1,2)"}
        << QStringList{"sig_UpdateLineList(-1,-1,-1)"} << QStringList{"sig_UpdateLineList(0,1,2)"};

    QTest::newRow("RemoveBandsCommand with both marks")
        << RoundTrip{[](CommandBench& b) {
                         // One mark in each lane, so a single command has to take off both marks
                         // and give both back.
                         lanesWithBands(b, {{60, 120}, {80}});
                         markBand(b, b.rMarkItem, 0, 1, true);
                         markBand(b, b.eMarkItem, 1, 0, false);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                       b.bandLinesList, b.downBandLinesList);
                     }}
        << "Redo RemoveBands" << "Undo RemoveBands" << QStringList{"sig_UpdateLineList(-1,-1,-1)"}
        << QStringList{"sig_UpdateLineList(0,1,2)"} << QStringList{"sig_UpdateLineList(-1,-1,-1)"};

    // Builds the rows for a new band in lane 0 between the centres 60 and 140; only the height of
    // the new centre differs.
    const auto addBandRow = [](int centreY) {
        return RoundTrip{[centreY](CommandBench& b) {
                             lanesWithBands(b, {{60, 140}, {90}});
                             // The returned pointers are not needed here. The lines are found
                             // again by name, where u, c and d after the prefix mean the upper,
                             // centre and lower line.
                             for (GraphicsBandLineItem* line : b.makeBandLines(0, centreY, 8, 8, "new"))
                                 Q_UNUSED(line);
                         },
                         [](CommandBench& b) -> QUndoCommand* {
                             // The top and bottom of the lane are passed along because a band at
                             // either end has no neighbour on one side to limit its lines.
                             return new AddBandCommand(
                                 &b.scene, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList,
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newu")),
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newc")),
                                 static_cast<GraphicsBandLineItem*>(b.itemNamed("newd")), 0, b.laneTop(0),
                                 b.laneBottom(0));
                         }};
    };
    // 100 lies between 60 and 140, so the new band gets index 1 and the limits on both sides
    // change.
    QTest::newRow("AddBandCommand between two") << addBandRow(100) << "Redo AddBand" << "Undo AddBand" << none()
                                                << none() << none();
    // 35 is above the first centre, so the new band gets index 0 and the other two move up by one.
    QTest::newRow("AddBandCommand above all") << addBandRow(35) << "Redo AddBand" << "Undo AddBand" << none()
                                              << none() << none();
    // 190 is below the last centre, so the new band is appended at index 2.
    QTest::newRow("AddBandCommand below all") << addBandRow(190) << "Redo AddBand" << "Undo AddBand" << none()
                                              << none() << none();

    // Builds the rows that remove one of three bands. R is on index 1 and E on index 2, so the
    // chosen index decides which mark is affected.
    const auto removeBandRow = [](int band) {
        return RoundTrip{[](CommandBench& b) {
                             lanesWithBands(b, {{50, 100, 150}, {90}});
                             markBand(b, b.rMarkItem, 0, 1, true);
                             markBand(b, b.eMarkItem, 0, 2, false);
                         },
                         [band](CommandBench& b) -> QUndoCommand* {
                             return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                          b.bandLinesList, b.downBandLinesList, 0, band, b.laneTop(0),
                                                          b.laneBottom(0));
                         }};
    };
    // No mark belongs to the removed band, but both marked bands move down by one index, from 1 to
    // 0 and from 2 to 1.
    QTest::newRow("RemoveBandCommand first") << removeBandRow(0) << "Redo RemoveBand" << "Undo RemoveBand" << none()
                                             << none() << none();
    // The removed band carries R, which has to leave with it, while E stays on a band whose index
    // drops from 2 to 1.
    QTest::newRow("RemoveBandCommand middle with R") << removeBandRow(1) << "Redo RemoveBand" << "Undo RemoveBand"
                                                     << none() << none() << none();
    QTest::newRow("RemoveBandCommand last with E") << removeBandRow(2) << "Redo RemoveBand" << "Undo RemoveBand"
                                                   << none() << none() << none();
    // Lane 1 has a single band, so its entry in each list ends up empty, but the entry itself must
    // stay or later lanes would change their index.
    QTest::newRow("RemoveBandCommand only band")
        << RoundTrip{[](CommandBench& b) { lanesWithBands(b, {{50, 100}, {90}}); },
                     [](CommandBench& b) -> QUndoCommand* {
                         return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList,
                                                      b.bandLinesList, b.downBandLinesList, 1, 0, b.laneTop(1),
                                                      b.laneBottom(1));
                     }}
        << "Redo RemoveBand" << "Undo RemoveBand" << none() << none() << none();

    // ---------------------------------------------------------------- marks and properties
    const auto rMarkRow = [](int oldLane, int oldBand, int newLane, int newBand) {
        return RoundTrip{[=](CommandBench& b) {
                             lanesWithBands(b, {{60, 120}, {80}});
                             if (oldLane != -1) {
                                 // Sets the flag and places the mark by hand, which gives the
                                 // state that an earlier mark command would have left behind.
                                 centreLine(b, oldLane, oldBand)->hasRMark = true;
                                 placeMarkAbove(&b.scene, b.rMarkItem, centreLine(b, oldLane, oldBand), 16, true);
                             }
                         },
                         [=](CommandBench& b) -> QUndoCommand* {
                             return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, oldLane,
                                                               oldBand, newLane, newBand);
                         }};
    };
    // Both directions read "Redo": the analysis relies on that text.
    QTest::newRow("UpdateBandRMarkCommand first mark") << rMarkRow(-1, -1, 0, 1) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();
    // From the band at 120 in lane 0 to the band at 80 in lane 1: the flag must leave one line and
    // appear on the other.
    QTest::newRow("UpdateBandRMarkCommand move") << rMarkRow(0, 1, 1, 0) << "Redo UpdateBandRMark"
                                                 << "Redo UpdateBandRMark" << none() << none() << none();
    // Equal old and new positions mean that the marked band was chosen again, which takes the mark
    // off.
    QTest::newRow("UpdateBandRMarkCommand toggle off") << rMarkRow(0, 0, 0, 0) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();
    // A target of -1 also ends without a mark, but here by naming no band instead of the same one.
    QTest::newRow("UpdateBandRMarkCommand to no band") << rMarkRow(0, 0, -1, -1) << "Redo UpdateBandRMark"
                                                       << "Redo UpdateBandRMark" << none() << none() << none();

    QTest::newRow("UpdateBandEMarkCommand")
        << RoundTrip{[](CommandBench& b) {
                         // Each line starts 6 from its centre, so the new distances of 10 and 12
                         // move the upper lines up by 4 and the lower ones down by 6.
                         lanesWithBands(b, {{60, 120}, {80}}, 6, 6);
                         markBand(b, b.eMarkItem, 1, 0, false);
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // After the distances 10 and 12 come the old place of the mark, lane 1
                         // band 0, and the new one, lane 0 band 1.
                         auto* command = new UpdateBandEMarkCommand(&b.scene, b.eMarkItem, b.upperBandLinesList,
                                                                    b.bandLinesList, b.downBandLinesList, 10, 12, 1,
                                                                    0, 0, 1);
                         // The connection has to be made first, so that signals sent by
                         // updateNeighbourLimits reach the bench. That call comes before the push,
                         // and the first redo is expected to send nothing more. Undo then reports
                         // +4 and -6 for each band, and the next redo -4 and +6.
                         b.connectCommand(command);
                         command->updateNeighbourLimits();
                         return command;
                     }}
        << "Redo UpdateBandEMark" << "Undo UpdateBandEMark" << none()
        << QStringList{"sig_UpdateBandsLimit(B0.0.u,0,4)", "sig_UpdateBandsLimit(B0.0.d,0,-6)",
                       "sig_UpdateBandsLimit(B0.1.u,0,4)", "sig_UpdateBandsLimit(B0.1.d,0,-6)",
                       "sig_UpdateBandsLimit(B1.0.u,0,4)", "sig_UpdateBandsLimit(B1.0.d,0,-6)"}
        << QStringList{"sig_UpdateBandsLimit(B0.0.u,0,-4)", "sig_UpdateBandsLimit(B0.0.d,0,6)",
                       "sig_UpdateBandsLimit(B0.1.u,0,-4)", "sig_UpdateBandsLimit(B0.1.d,0,6)",
                       "sig_UpdateBandsLimit(B1.0.u,0,-4)", "sig_UpdateBandsLimit(B1.0.d,0,6)"};

    QTest::newRow("EditBandPropertityCommand type change")
        << RoundTrip{[](CommandBench& b) {
                         for (int n = 1; n <= 3; ++n)
                             b.addQuantifyRect(QRect(50 * n, 100, 40, 20), Standard, n, QString("S%1").arg(n));
                         b.addQuantifyRect(QRect(50, 200, 40, 20), Background, 1, "K1");
                         // The counters hold the next free number: 4 after the standard bands 1 to
                         // 3, and 2 after the only background band.
                         b.standardBandNo = 4;
                         b.backgroundBandNo = 2;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // The old values come first, then the new ones, then pointers to the
                         // three counters. S2 has the middle number of its type, so its change
                         // touches the numbers of both types, and undo has to restore them all.
                         return new EditBandPropertityCommand(&b.scene, rectNamed(b, "S2"), 2, Standard, 0.0,
                                                              QString(), false, Background, 1.5, "bg", false,
                                                              &b.normalBandNo, &b.standardBandNo, &b.backgroundBandNo);
                     }}
        << "Redo EditBandPropertityCommand" << "Undo EditBandPropertityCommand" << none() << none() << none();

    QTest::newRow("EditBandPropertityCommand reference")
        << RoundTrip{[](CommandBench& b) {
                         // N1 holds the reference flag when N2 asks for it, so undo has to leave
                         // the flag with N1 and not just clear it on N2.
                         b.addQuantifyRect(QRect(50, 100, 40, 20), Normal, 1, "N1")->isReference = true;
                         b.addQuantifyRect(QRect(100, 100, 40, 20), Normal, 2, "N2");
                         b.normalBandNo = 3;
                     },
                     [](CommandBench& b) -> QUndoCommand* {
                         // Type and number stay the same in this row; only the quantity, the mark
                         // text and the reference flag are new.
                         return new EditBandPropertityCommand(&b.scene, rectNamed(b, "N2"), 2, Normal, 0.0, QString(),
                                                              false, Normal, 4.0, "ref", true, &b.normalBandNo,
                                                              &b.standardBandNo, &b.backgroundBandNo);
                     }}
        << "Redo EditBandPropertityCommand" << "Undo EditBandPropertityCommand" << none() << none() << none();
}

void TestLaneBandCommands::roundTrip()
{
    // The shared check does all the work. What differs between the commands is in the rows above,
    // so a new command needs a row and no new test.
    checkRoundTrip();
}

void TestLaneBandCommands::bandOnEqualHeightKeepsListsAligned_data()
{
    QTest::addColumn<QList<int>>("centres");
    QTest::addColumn<int>("newCentre");
    QTest::addColumn<int>("expectedIndex");
    // The expected index is that of the equal band plus one. Among 50, 100 and 150 a new 100 lands
    // at 2, behind the old 100 at index 1.
    QTest::newRow("one band at the same height") << QList<int>{100} << 100 << 1;
    QTest::newRow("same as the middle of three") << QList<int>{50, 100, 150} << 100 << 2;
    QTest::newRow("same as the last of two") << QList<int>{50, 100} << 100 << 2;
    QTest::newRow("same as the first of two") << QList<int>{50, 100} << 50 << 1;
}

// A band at the height of an existing one goes after it, in all three lists.
void TestLaneBandCommands::bandOnEqualHeightKeepsListsAligned()
{
    QFETCH(QList<int>, centres);
    QFETCH(int, newCentre);
    QFETCH(int, expectedIndex);
    CommandBench bench;
    // The outer braces make a list with one lane, whose bands are the centres from the row.
    lanesWithBands(bench, {centres});
    const QList<GraphicsBandLineItem*> lines = bench.makeBandLines(0, newCentre, 6, 6, "new");
    // Taken after the new lines are made, so that making them does not count as a change when undo
    // is compared with this state.
    const QStringList before = sceneSnapshot(bench);
    bench.push(new AddBandCommand(&bench.scene, bench.upperBandLinesList, bench.bandLinesList,
                                  bench.downBandLinesList, lines.at(0), lines.at(1), lines.at(2), 0,
                                  bench.laneTop(0), bench.laneBottom(0)));
    // These references are taken after the push, because they must show the lists with the new
    // band in them. They are not used after the undo.
    const auto& upper = bench.upperBandLinesList->at(0);
    const auto& centre = bench.bandLinesList->at(0);
    const auto& lower = bench.downBandLinesList->at(0);
    // Equal sizes come first, because the loop below uses one index for all three lists.
    QCOMPARE(centre.size(), centres.size() + 1);
    QCOMPARE(upper.size(), centre.size());
    QCOMPARE(lower.size(), centre.size());
    // Each list is searched for its own line of the new band. If one list sorted the equal heights
    // another way, index k would no longer mean the same band in all three.
    QCOMPARE(upper.indexOf(lines.at(0)), expectedIndex);
    QCOMPARE(centre.indexOf(lines.at(1)), expectedIndex);
    QCOMPARE(lower.indexOf(lines.at(2)), expectedIndex);
    for (int k = 0; k < centre.size(); ++k) {
        // Within a band the centre line is held between its upper and lower line, and each of
        // those two may go no further than the centre.
        QCOMPARE(upper[k]->lowerLimit, centre[k]->bandY);
        QCOMPARE(centre[k]->upperLimit, upper[k]->bandY);
        QCOMPARE(centre[k]->lowerLimit, lower[k]->bandY);
        QCOMPARE(lower[k]->upperLimit, centre[k]->bandY);
        // Between two bands, the lower line of one and the upper line of the next limit each
        // other. The last band has no next one, so it is left out.
        if (k + 1 < centre.size()) {
            QCOMPARE(lower[k]->lowerLimit, upper[k + 1]->bandY);
            QCOMPARE(upper[k + 1]->upperLimit, lower[k]->bandY);
        }
    }
    bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
}

// The marked band is 10 high above and 12 below its centre: every band takes
// those distances within its drag limits, and on a slanted lane the limit
// lines slide along the lane's left edge.
void TestLaneBandCommands::equalMarkFollowsMarkedBandAndLeftEdge()
{
    CommandBench bench;
    bench.addLanes(2);
    GraphicsRectItem* slanted = bench.lanesInOrder().at(1);
    slanted->moveControlPoint(11, QPointF(90, 219)); // bottom-left 20 to the right
    slanted->commitGeometry();
    for (int lane = 0; lane < 2; ++lane) {
        // These bands start with 4 above and 5 below the centre, so distances of 10 and 12
        // afterwards can only come from the command.
        bench.addBand(lane, 60, 4, 5);
        bench.addBand(lane, 120, 4, 5);
    }
    bench.addBand(0, 200, 10, 12);
    // Has to run after all bands are added, because the limits come from the neighbours. The 205
    // set next would otherwise be overwritten.
    bench.linkAllLimits();
    // The lower limit of lane 0's last band stops its line.
    (*bench.downBandLinesList)[0][2]->lowerLimit = 205;

    // The two -1 say that no band had the mark before; the new place is lane 0, band 2, the band
    // at 200.
    auto* command = new UpdateBandEMarkCommand(&bench.scene, bench.eMarkItem, bench.upperBandLinesList,
                                               bench.bandLinesList, bench.downBandLinesList, 10, 12, -1, -1, 0, 2);
    bench.connectCommand(command);
    command->updateNeighbourLimits();
    bench.push(command);

    QVERIFY(centreLine(bench, 0, 2)->hasEMark);
    QCOMPARE(bench.eMarkItem->scene(), &bench.scene);
    // Reads the height at which the line is really drawn, apart from the stored bandY that is
    // checked as well.
    const auto sceneY = [](GraphicsBandLineItem* line) { return line->mapToScene(line->points.first()).y(); };
    for (int lane = 0; lane < 2; ++lane) {
        for (int band = 0; band < 2; ++band) {
            const double centreY = centreLine(bench, lane, band)->bandY;
            GraphicsBandLineItem* upper = (*bench.upperBandLinesList)[lane][band];
            GraphicsBandLineItem* lower = (*bench.downBandLinesList)[lane][band];
            // For the centre at 60 the upper line must be at 50 and the lower at 72; for the one
            // at 120 they must be at 110 and 132.
            QCOMPARE(sceneY(upper), centreY - 10);
            QCOMPARE(sceneY(lower), centreY + 12);
            // The stored height must follow the drawn one, since the neighbouring lines take their
            // limits from it.
            QCOMPARE(upper->bandY, centreY - 10);
        }
    }
    // 12 below the centre at 200 would be 212, but the limit set above holds the line at 205.
    QCOMPARE(sceneY((*bench.downBandLinesList)[0][2]), 205.0);

    // On the slanted lane the left end stays on the lane's left edge.
    GraphicsBandLineItem* upper = (*bench.upperBandLinesList)[1][0];
    const QPointF leftEnd = upper->mapToScene(upper->points.first());
    // The left edge runs from x 70 at y 20 to x 90 at y 219. The upper line of the first band is
    // at y 50, so its left end belongs at 70 + 20 * 30 / 199, about 73.02.
    const double expectedX = 70 + 20.0 * (leftEnd.y() - 20) / 199.0;
    QVERIFY2(qAbs(leftEnd.x() - expectedX) < 1e-6, qPrintable(QString::number(leftEnd.x())));
}

// A mark whose band is gone, or moved to no band, must not stay on screen.
void TestLaneBandCommands::markLeavesSceneWithItsBand()
{
    CommandBench bench;
    lanesWithBands(bench, {{60, 120}});
    markBand(bench, bench.rMarkItem, 0, 0, true);
    // The mark goes from lane 0, band 0 to no band at all.
    bench.push(new UpdateBandRMarkCommand(&bench.scene, bench.rMarkItem, bench.bandLinesList, 0, 0, -1, -1));
    // The mark item only leaves the scene and is not deleted: the bench keeps its pointer, and
    // undo puts the same item back.
    QVERIFY(!bench.rMarkItem->scene());
    QVERIFY(!centreLine(bench, 0, 0)->hasRMark);
    bench.stack.undo();
    // Scene and flag have to return together, because the flag tells which band the mark belongs
    // to.
    QCOMPARE(bench.rMarkItem->scene(), &bench.scene);
    QVERIFY(centreLine(bench, 0, 0)->hasRMark);
}

// Counters registered one by one and positions the lists do not have leave
// the frame's state alone instead of crashing.
void TestLaneBandCommands::partialCountersAndBadPositionsAreSafe()
{
    CommandBench bench;
    lanesWithBands(bench, {{60}, {80}});
    bench.addQuantifyRect(QRect(50, 300, 40, 20), Normal, 1, "N1");
    bench.addQuantifyRect(QRect(100, 300, 40, 20), Normal, 2, "N2");
    // Two normal bands with the numbers 1 and 2 make 3 the next free number.
    bench.normalBandNo = 3;
    const QStringList before = sceneSnapshot(bench);

    auto* remove = new RemoveShapeCommand(&bench.scene, {bench.itemNamed("N1")}, QString());
    // Number 1 becomes free. Only the counter for normal bands is given, and the command has to
    // pass over the two null pointers.
    remove->setFreeNumbers({1}, {}, {}, &bench.normalBandNo, nullptr, nullptr);
    bench.stack.push(remove); // the delete handler connects nothing
    // With number 1 free, N2 moves from 2 to 1 and the counter goes back from 3 to 2.
    QCOMPARE(bench.normalBandNo, 2);
    QCOMPARE(rectNamed(bench, "N2")->bandNumber, 1);

    // The bench has only lanes 0 and 1, so the positions 7 and 9 here, and 5, 4, 3 and 6 in the
    // commands below, are all outside the lists.
    bench.push(new ResizeLaneCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem, bench.upperBandLinesList,
                                     bench.bandLinesList, bench.downBandLinesList, {7}, {9}, {}, {}, nullptr,
                                     QPointF()));
    bench.push(new RemovePartLanesCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem,
                                          bench.upperBandLinesList, bench.bandLinesList, bench.downBandLinesList,
                                          {5}, {}, true, {}, {}));
    bench.push(new RemoveBandCommand(&bench.scene, bench.rMarkItem, bench.eMarkItem, bench.upperBandLinesList,
                                     bench.bandLinesList, bench.downBandLinesList, 4, 0, 0, 100));
    bench.push(new UpdateBandRMarkCommand(&bench.scene, bench.rMarkItem, bench.bandLinesList, 3, 3, 6, 6));
    // Still two lanes, with the band of lane 1 in place: none of the four commands may shorten or
    // extend the lists.
    QCOMPARE(bench.upperBandLinesList->size(), 2);
    QCOMPARE(bench.bandLinesList->at(1).size(), 1);
    // Undoing everything also runs the undo side of the commands that found nothing to do, and it
    // must be just as harmless there.
    while (bench.stack.canUndo())
        bench.stack.undo();
    QCOMPARE(sceneSnapshot(bench), before);
}

void TestLaneBandCommands::clearedHistoryFreesWhatItHeld_data()
{
    // A scenario runs its commands and notes the names of items that must be deleted with the
    // history in gone, and of those that must survive it in kept.
    QTest::addColumn<Ownership>("scenario");
    // After the undo the group is out of the scene, so only the command can delete it, and the
    // lanes go with it as its children.
    QTest::newRow("undone lane placement") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        GraphicsItemGroup* group = b.groupLanes(b.addLanes(3));
        b.push(new AddLanesCommand(&b.scene, group, &b.isLanesGrouped, {}));
        b.stack.undo();
        gone << "G" << "L0" << "L1" << "L2";
    }};
    // The command was not undone, so the group it removed is its own to delete.
    QTest::newRow("grouped lanes removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        GraphicsItemGroup* group = b.groupLanes(b.addLanes(3));
        b.isLanesGrouped = true;
        b.scene.removeItem(group);
        b.push(new RemoveLanesCommand(&b.scene, group, &b.isLanesGrouped, {}));
        gone << "G" << "L0" << "L1" << "L2";
    }};
    // Undo lets the lanes out of the carrier and gives them back to the scene. The second redo has
    // to make the command their owner again, along with the carrier.
    QTest::newRow("ungrouped lanes removed, back, gone again")
        << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
               GraphicsItemGroup* carrier = b.groupLanes(b.addLanes(2), "C");
               b.scene.removeItem(carrier);
               b.push(new RemoveLanesCommand(&b.scene, carrier, &b.isLanesGrouped, {}));
               b.stack.undo();
               b.stack.redo();
               gone << "C" << "L0" << "L1";
           }};
    QTest::newRow("undone band detection") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        b.addLanes(2);
        b.detectBands({{60, 120}, {80}});
        auto* command = new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2));
        b.push(command);
        // Read between push and undo, because the bench has the band lists only in that state.
        gone = allLineNames(b);
        b.stack.undo();
        kept << "L0" << "L1";
    }};
    QTest::newRow("all bands removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}, {80}});
        markBand(b, b.rMarkItem, 0, 0, true);
        // Read before the push, because the command takes the lists away from the bench.
        gone = allLineNames(b);
        b.push(new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                      b.downBandLinesList));
        // The mark leaves its band but is not the command's to delete, and the lanes are not
        // touched by a band removal.
        kept << "markR" << "L0" << "L1";
    }};
    // Two commands on the stack refer to the same lines and lists. Clearing the history has to
    // delete them once, whichever command goes first.
    QTest::newRow("lines held by detection and removal")
        << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
               b.addLanes(1);
               b.detectBands({{60, 120}});
               b.push(new AddBandsCommand(&b.scene, b.storedList(0), b.storedList(1), b.storedList(2)));
               gone = allLineNames(b);
               b.push(new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.storedList(0), b.storedList(1),
                                             b.storedList(2)));
           }};
    // The three new lines are in no list and no scene after the undo, so the command is the last
    // one to hold them.
    QTest::newRow("undone band add") << Ownership{[](CommandBench& b, QStringList& gone, QStringList&) {
        lanesWithBands(b, {{60}});
        const QList<GraphicsBandLineItem*> lines = b.makeBandLines(0, 140, 5, 5, "N");
        b.push(new AddBandCommand(&b.scene, b.upperBandLinesList, b.bandLinesList, b.downBandLinesList, lines.at(0),
                                  lines.at(1), lines.at(2), 0, b.laneTop(0), b.laneBottom(0)));
        b.stack.undo();
        gone << "Nu" << "Nc" << "Nd";
    }};
    // Only the three lines of band 1 go. Band 0 of the same lane stays in use and must outlive the
    // history.
    QTest::newRow("band removed") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}});
        gone << "B0.1.u" << "B0.1.c" << "B0.1.d";
        kept << "B0.0.u" << "B0.0.c" << "B0.0.d";
        b.push(new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, 0, 1, b.laneTop(0), b.laneBottom(0)));
    }};
    QTest::newRow("lane removed with its bands") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60}, {80}});
        // The lines of lane 1 are listed before the push, while index 1 still means that lane.
        gone = allLineNames(b, 1) << "L1";
        kept = allLineNames(b, 0) << "L0";
        b.push(new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                          b.downBandLinesList, {1}, {b.itemNamed("L1")}, true, {}, {}));
    }};
    // The lane itself stays in the scene although the command refers to it. Only the band lines,
    // which no longer fit the new shape, are deleted with the history.
    QTest::newRow("resized lane loses its bands") << Ownership{[](CommandBench& b, QStringList& gone, QStringList& kept) {
        lanesWithBands(b, {{60, 120}});
        gone = allLineNames(b);
        kept << "L0";
        b.push(new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, {0}, {0}, {}, {}, b.itemNamed("L0"), QPointF()));
    }};
}

void TestLaneBandCommands::clearedHistoryFreesWhatItHeld()
{
    checkClearedHistory();
}

void TestLaneBandCommands::markComesBackAsItStood_data()
{
    QTest::addColumn<bool>("reference");
    QTest::addColumn<MarkTaker>("take");
    // The functions shared by several rows work on lane 0 or its band 0, because the test always
    // puts the mark there.
    const auto removeAll = [](CommandBench& b) -> QUndoCommand* {
        return new RemoveBandsCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                      b.downBandLinesList);
    };
    const auto removeBand = [](CommandBench& b) -> QUndoCommand* {
        return new RemoveBandCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, 0, 0, b.laneTop(0), b.laneBottom(0));
    };
    const auto resizeLane = [](CommandBench& b) -> QUndoCommand* {
        return new ResizeLaneCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                     b.downBandLinesList, {0}, {0}, {}, {}, b.itemNamed("L0"), QPointF());
    };
    const auto removeLane = [](CommandBench& b) -> QUndoCommand* {
        return new RemovePartLanesCommand(&b.scene, b.rMarkItem, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                          b.downBandLinesList, {0}, {b.itemNamed("L0")}, true, {}, {});
    };
    // The value has to be turned into a MarkTaker, since QTest compares its type with that of the
    // column and a lambda has a type of its own.
    QTest::newRow("R, all bands removed") << true << MarkTaker(removeAll);
    QTest::newRow("E, all bands removed") << false << MarkTaker(removeAll);
    QTest::newRow("R, its band removed") << true << MarkTaker(removeBand);
    QTest::newRow("E, its band removed") << false << MarkTaker(removeBand);
    QTest::newRow("R, its lane resized") << true << MarkTaker(resizeLane);
    QTest::newRow("E, its lane removed") << false << MarkTaker(removeLane);
    QTest::newRow("R, moved to another band") << true << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, 0, 0, 1, 1);
    });
    QTest::newRow("R, taken off by a click") << true << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        return new UpdateBandRMarkCommand(&b.scene, b.rMarkItem, b.bandLinesList, 0, 0, 0, 0);
    });
    // The distances 6 and 6 come before the old place, lane 0 band 0, and the new one, lane 1 band
    // 1.
    QTest::newRow("E, moved to another band") << false << MarkTaker([](CommandBench& b) -> QUndoCommand* {
        auto* command = new UpdateBandEMarkCommand(&b.scene, b.eMarkItem, b.upperBandLinesList, b.bandLinesList,
                                                   b.downBandLinesList, 6, 6, 0, 0, 1, 1);
        // As in the round trip row, connecting comes first, then the limits, and the push is left
        // to the test.
        b.connectCommand(command);
        command->updateNeighbourLimits();
        return command;
    });
}

// Undo gives a mark back the place and width it had, not ones worked out
// again from its band line.
void TestLaneBandCommands::markComesBackAsItStood()
{
    QFETCH(bool, reference);
    QFETCH(MarkTaker, take);
    CommandBench bench;
    // Two lanes with two bands each, so that lane 1, band 1 exists as a target for the rows that
    // move the mark.
    lanesWithBands(bench, {{60, 120}, {80, 140}});
    QGraphicsTextItem* mark = reference ? bench.rMarkItem : bench.eMarkItem;
    markBand(bench, mark, 0, 0, reference);
    // As an earlier layout left it: placed over a narrower line, half a pixel aside.
    mark->setTextWidth(mark->textWidth() - 3);
    mark->moveBy(0.5, -1);
    // Recorded after the shift, so these are values that placing the mark anew over its line would
    // not give: it would be 3 wider and off by half a pixel across and one down.
    const QPointF pos = mark->pos();
    const qreal width = mark->textWidth();

    // The command is built after the mark was shifted, so it finds the odd place both in its
    // constructor and in its first redo.
    bench.push(take(bench));
    // The second round undoes a repeated redo, which catches a command that saves the mark's place
    // only once and then loses or overwrites it.
    for (int round = 0; round < 2; ++round) {
        bench.stack.undo();
        // Checked first, because a mark could keep the right position and width while it is still
        // missing from the scene.
        QCOMPARE(mark->scene(), &bench.scene);
        QCOMPARE(mark->pos(), pos);
        QCOMPARE(mark->textWidth(), width);
        bench.stack.redo();
    }
}

QTEST_MAIN(TestLaneBandCommands)
#include "tst_lanebandcommands.moc"
