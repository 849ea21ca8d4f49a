#pragma once
// The checks the undo command tables run on a CommandBench: a push, undo and
// redo that give back exactly the scene and signals before and after each
// step, and a cleared history that frees what the commands held and nothing
// more; with the small scene builders those tables share.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

class CommandBench;
class GraphicsBandLineItem;
class GraphicsQuantifyRectItem;
class QGraphicsTextItem;
class QUndoCommand;

// One undoable edit: arrange builds the scene, act makes what the tool or
// handler makes before the push and answers the command to push.
struct RoundTrip
{
    std::function<void(CommandBench&)> arrange;
    std::function<QUndoCommand*(CommandBench&)> act;
    // The redo text after an undo, when it differs from the push's.
    QString laterRedoText;
};
Q_DECLARE_METATYPE(RoundTrip)

// Builds a scene and pushes (perhaps undoes) commands; names the items that
// clearing the history must take along and those it must leave.
struct Ownership
{
    std::function<void(CommandBench&, QStringList& gone, QStringList& kept)> run;
};
Q_DECLARE_METATYPE(Ownership)

GraphicsQuantifyRectItem* rectNamed(CommandBench& bench, const QString& name);
GraphicsBandLineItem* centreLine(CommandBench& bench, int lane, int band);
// Lanes side by side, each with bands whose centres are listed per lane, and
// every drag limit linked as band detection leaves them.
void lanesWithBands(CommandBench& bench, const QList<QList<int>>& centres, int up = 8, int down = 10);
void markBand(CommandBench& bench, QGraphicsTextItem* mark, int lane, int band, bool reference);
// A row's empty list of signals.
QStringList none();

// The columns of a round-trip table: the edit, the command's redo and undo
// texts, and the signals of its push, undo and redo.
void addRoundTripColumns();
// Runs the current row of a round-trip table.
void checkRoundTrip();
// Runs the current row of a table of Ownership scenarios (column "scenario").
void checkClearedHistory();
