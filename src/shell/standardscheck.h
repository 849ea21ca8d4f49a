#pragma once
// The check of an existing standards database at start: whether it can be
// used as it is, and what can still be read of one that cannot. A file with
// an unfinished change beside it is checked on a copy, so that the user's
// files stay exactly as they are.

#include "standardinfo.h"

#include <QList>
#include <QSqlError>
#include <QString>

namespace StandardsCheck {
// What a look at an existing file found.
enum class FileState { Fine, NoTable, NoPreset, Busy, Damaged, OtherColumns, Unreadable, Unchecked };

struct Inspection
{
    FileState state = FileState::Fine;
    QSqlError failure;    // for Unreadable
    QString systemReason; // for Unchecked
    // For a file that cannot be used: its sound rows in the order of the
    // file, how many rows read are not sound, and whether some part of the
    // table could not be read at all.
    QList<StandardInfo> rows;
    int unsound = 0;
    bool unread = false;
};

// Looks at fileName through a connection of its own. A file that cannot be
// opened at all fails again, fatally, when the program's own connection opens it.
Inspection inspectFile(const QString& fileName, bool readOnly);
// Copies fileName with its companions to copyName, for a check that lets
// SQLite finish or undo what the companions hold without touching the user's
// files. False, with found saying why (Busy or Unchecked), when there is no
// copy; nothing of one is left then.
bool copyForCheck(const QString& fileName, const QString& copyName, Inspection& found);
// A database in write-ahead-log mode gets a log and an index beside it as
// soon as it is read, even through a read-only connection.
bool isWriteAheadLogged(const QString& fileName);
bool folderWritable(const QString& folder);

// Another program's lock, as SQLite reports it.
bool isBusy(const QSqlError& error);
// SQLite's codes for a file that cannot be written.
bool isReadOnly(int code);
// What a read-only connection says on reading a file whose unfinished
// change (a journal to roll back, a log to recover) must be dealt with first.
const int kReadOnly = 8;
// What the system would say about a failed write: SQLite reports a full
// disk in its own words.
QString reasonOf(const QSqlError& error);
} // namespace StandardsCheck
