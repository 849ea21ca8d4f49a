/*
 * Runs table rows against a fresh CommandBench and compares scene snapshots, command texts and
 * logged signals after each step. A round trip arranges a scene, makes the edit, pushes its
 * command and then undoes and redoes it; an ownership row clears the history and looks up which
 * named items survive. The scene builders go through the bench, so their items have names the
 * checks can use.
 */
#include "commandchecks.h"

#include <QGraphicsTextItem>
#include <QtTest>

#include "commandbench.h"
#include "commandsupport.h"
#include "graphicsbandlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "scenesnapshot.h"

GraphicsQuantifyRectItem* rectNamed(CommandBench& bench, const QString& name)
{
    // The cast is unchecked, so the name must belong to a quantify rectangle; an unknown name
    // gives null.
    return static_cast<GraphicsQuantifyRectItem*>(bench.itemNamed(name));
}

GraphicsBandLineItem* centreLine(CommandBench& bench, int lane, int band)
{
    return (*bench.bandLinesList)[lane][band];
}

void lanesWithBands(CommandBench& bench, const QList<QList<int>>& centres, int up, int down)
{
    bench.addLanes(centres.size());
    for (int lane = 0; lane < centres.size(); ++lane)
        for (int y : centres.at(lane))
            bench.addBand(lane, y, up, down);
    // Linked last, since each limit depends on the neighbouring bands being there.
    bench.linkAllLimits();
}

void markBand(CommandBench& bench, QGraphicsTextItem* mark, int lane, int band, bool reference)
{
    GraphicsBandLineItem* line = centreLine(bench, lane, band);
    (reference ? line->hasRMark : line->hasEMark) = true;
    placeMarkAbove(&bench.scene, mark, line, 16, true);
}

QStringList none()
{
    return QStringList();
}

void addRoundTripColumns()
{
    QTest::addColumn<RoundTrip>("trip");
    QTest::addColumn<QString>("redoText");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<QStringList>("pushSignals");
    QTest::addColumn<QStringList>("undoSignals");
    QTest::addColumn<QStringList>("redoSignals");
}

void checkRoundTrip()
{
    QFETCH(RoundTrip, trip);
    QFETCH(QString, redoText);
    QFETCH(QString, undoText);
    QFETCH(QStringList, pushSignals);
    QFETCH(QStringList, undoSignals);
    QFETCH(QStringList, redoSignals);

    CommandBench bench;
    trip.arrange(bench);
    // Taken before act, so undo must also take back what act itself changed in the scene.
    const QStringList before = sceneSnapshot(bench);
    // Band lines held between their neighbours stay so after every step.
    const bool linked = bench.bandLinesList && bench.unlinkedLimits().isEmpty();
    QUndoCommand* command = trip.act(bench);
    bench.takeSignals(); // what the tool or handler did before the push
    bench.push(command);
    const QStringList pushed = sceneSnapshot(bench);
    // An edit that changes nothing visible in the snapshot would make the undo comparison below
    // meaningless.
    QVERIFY(pushed != before);
    QCOMPARE(bench.stack.count(), 1);
    QCOMPARE(command->text(), redoText);
    QCOMPARE(bench.takeSignals(), pushSignals);
    if (linked)
        QCOMPARE(bench.unlinkedLimits(), QStringList());

    // The second cycle shows that a command can still be undone and redone after it has been
    // through both once.
    for (int cycle = 0; cycle < 2; ++cycle) {
        bench.stack.undo();
        QCOMPARE(sceneSnapshot(bench), before);
        QCOMPARE(command->text(), undoText);
        QCOMPARE(bench.takeSignals(), undoSignals);
        bench.stack.redo();
        QCOMPARE(sceneSnapshot(bench), pushed);
        if (linked)
            QCOMPARE(bench.unlinkedLimits(), QStringList());
        QCOMPARE(command->text(), trip.laterRedoText.isEmpty() ? redoText : trip.laterRedoText);
        QCOMPARE(bench.takeSignals(), redoSignals);
        QCOMPARE(bench.stack.count(), 1);
    }
}

// A command that holds items out of the scene deletes them when it goes;
// what the scene shows, and the frame's marks, stay.
void checkClearedHistory()
{
    QFETCH(Ownership, scenario);
    CommandBench bench;
    QStringList gone;
    QStringList kept;
    scenario.run(bench, gone, kept);
    // A row that names no items would pass without checking anything.
    QVERIFY(!gone.isEmpty() || !kept.isEmpty());
    // Cleared while the scene is still alive, so any item lost here went with a command.
    bench.stack.clear();
    for (const QString& name : qAsConst(gone))
        QVERIFY2(!bench.itemNamed(name), qPrintable(name + " is still alive"));
    for (const QString& name : qAsConst(kept))
        QVERIFY2(bench.itemNamed(name), qPrintable(name + " was deleted"));
}
