#pragma once
// A text picture of everything an undo command may touch: every named item
// of a CommandBench (in or out of the scene) with its geometry and band
// fields, and the frame-side lists, counters, standard lanes and lane group.
// Two snapshots compare equal exactly when nothing observable differs.

#include <QStringList>

class CommandBench;

// Without selection, for sessions whose handlers select items outside the
// undo history.
QStringList sceneSnapshot(const CommandBench& bench, bool withSelection = true);
