#pragma once
// A text picture of everything an undo command may touch: every named item
// of a CommandBench (in or out of the scene) with its geometry and band
// fields, and the frame-side lists, counters, standard lanes and lane group.
// Two snapshots compare equal exactly when nothing observable differs.

#include <QStringList>

class CommandBench;
class QGraphicsItem;

// Without selection, for sessions whose handlers select items outside the
// undo history.
QStringList sceneSnapshot(const CommandBench& bench, bool withSelection = true);

// One line of a snapshot for one item, which is named by the text in its data(0).
QString describeSceneItem(QGraphicsItem* item, bool withSelection);
