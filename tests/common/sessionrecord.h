#pragma once
// The seeded editing sessions' rows and the record of the states they pass
// through: each state kept on the way in, compared on the way back and forth.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QUndoStack;

struct SessionRow
{
    unsigned seed;
    int steps;
};

// One row per seed, each with its length. For a longer hunt:
// LUMIVEX_SESSION_SEED runs that seed alone; LUMIVEX_SESSION_STEPS sets the
// length of every row.
void addSessionRows(const QList<SessionRow>& rows);

// The scene must be in the state recorded for the stack's index. A stack that
// stands where nothing was recorded fails naming the step, rather than read
// past the record; a state that differs names the step, the command and the lines.
void compareWithRecord(const QStringList& now, const QList<QStringList>& states, const QUndoStack& stack, int base,
                       const QString& step);

// A state to keep: its lines share the text of equal lines kept before, as
// most lines stay the same from one step to the next.
QStringList kept(QStringList lines, QSet<QString>* pool);
