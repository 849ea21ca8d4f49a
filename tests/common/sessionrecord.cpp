/*
 * Supplies the test rows for seeded sessions and checks a state against the one recorded for the
 * undo stack's position. A session keeps its states through kept(), one per stack index, and
 * compareWithRecord() looks them up after undo and redo.
 */
#include "sessionrecord.h"

#include <QUndoStack>
#include <QtTest>
#include <algorithm>

void addSessionRows(const QList<SessionRow>& rows)
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    bool seeded = false;
    const unsigned only = unsigned(qEnvironmentVariableIntValue("LUMIVEX_SESSION_SEED", &seeded));
    const int wanted = qEnvironmentVariableIntValue("LUMIVEX_SESSION_STEPS");
    // The flag, not the value, tells whether a seed was given, so seed 0 works. A seed not listed
    // borrows the first row's length, so rows must not be empty.
    if (seeded) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const SessionRow& r) { return r.seed == only; });
        const int steps = row != rows.end() ? row->steps : rows.first().steps;
        QTest::addRow("seed %u", only) << only << (wanted > 0 ? wanted : steps);
        return;
    }
    for (const SessionRow& row : rows)
        QTest::addRow("seed %u", row.seed) << row.seed << (wanted > 0 ? wanted : row.steps);
}

void compareWithRecord(const QStringList& now, const QList<QStringList>& states, const QUndoStack& stack,
                              int base, const QString& step)
{
    // With base 3 and the stack at 5, the state compared is states[2].
    const int index = stack.index() - base;
    // A failed check returns from this function only; the caller goes on unless it checks for
    // failure.
    QVERIFY2(index >= 0 && index < states.size(),
             qPrintable(QString("%1: the stack stands at %2, its record holds %3 states")
                            .arg(step)
                            .arg(index)
                            .arg(states.size())));
    const QStringList& recorded = states.at(index);
    if (now != recorded) {
        // The command that redo would run, or null at the top of the stack.
        const QUndoCommand* next = stack.command(stack.index());
        qDebug() << step << "next command:" << (next ? next->text() : QString("none"));
        for (const QString& line : now) {
            if (!recorded.contains(line))
                qDebug() << "  now:" << line;
        }
        for (const QString& line : recorded) {
            if (!now.contains(line))
                qDebug() << "  was:" << line;
        }
    }
    QCOMPARE(now, recorded);
}

QStringList kept(QStringList lines, QSet<QString>* pool)
{
    for (QString& line : lines) {
        const auto found = pool->constFind(line);
        // Assigning the pooled string shares its buffer and lets the line's own copy go.
        if (found != pool->constEnd())
            line = *found;
        else
            pool->insert(line);
    }
    return lines;
}
