#include "standardscheck.h"

#include "globalproperties.h"
#include "sqlitefilename.h"
#include "standardsfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <unistd.h>

namespace StandardsCheck {
namespace {
// The columns the queries name; a table may have more.
const QStringList& neededColumns()
{
    static const QStringList names { QStringLiteral("uuid"),         QStringLiteral("standardName"),
                                     QStringLiteral("standardType"), QStringLiteral("standardUnitType"),
                                     QStringLiteral("valueList"),    QStringLiteral("isPreset"),
                                     QStringLiteral("isCurStandard") };
    return names;
}

// SQLite's primary result codes (the driver reports them as the native code).
int sqliteCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool isDamaged(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
}

// A failed read: another program's lock, a file that is no sound database,
// or one that cannot be read at all (a journal of its own on a read-only
// disk, say), which is then left alone.
FileState stateOfFailure(const QSqlQuery& query, Inspection& found)
{
    if (isBusy(query.lastError()))
        return FileState::Busy;
    if (isDamaged(query.lastError()))
        return FileState::Damaged;
    qWarning("StandardInfo.db check failed: %s", qPrintable(query.lastError().text()));
    found.failure = query.lastError();
    return FileState::Unreadable;
}

bool valuesParse(const QString& valueList)
{
    const QStringList entries = valueList.split(QLatin1Char(','));
    return !valueList.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const QString& entry) {
        bool ok = false;
        const double value = entry.toDouble(&ok);
        return ok && std::isfinite(value) && value > 0;
    });
}

// The row as a standard the program could have written, or nothing when a
// value is missing or is one the standard dialog refuses. A uuid that does
// not read gets a new one: nothing outside the table refers to it.
std::optional<StandardInfo> soundStandard(const QSqlQuery& query, int first)
{
    StandardInfo info;
    const QUuid stored(query.value(first).toString());
    if (!stored.isNull())
        info.uuid = stored;
    const QVariant type = query.value(first + 2);
    const QVariant unit = query.value(first + 3);
    bool typeRead = false;
    bool unitRead = false;
    info.standardName = query.value(first + 1).toString();
    info.standardType = type.toInt(&typeRead);
    info.standardUnitType = unit.toInt(&unitRead);
    info.valueList = query.value(first + 4).toString();
    info.isPreset = query.value(first + 5).toBool();
    info.isCurStandard = query.value(first + 6).toBool();
    // The units the standard dialog offers for each type.
    const bool unitFits = info.standardType == Protein
        ? info.standardUnitType == KDa
        : info.standardType == DNA && info.standardUnitType >= bp && info.standardUnitType <= Mb;
    if (info.standardName.isEmpty() || type.isNull() || !typeRead || unit.isNull() || !unitRead || !unitFits
        || !valuesParse(info.valueList))
        return std::nullopt;
    return info;
}

// Every row of the table that can still be read, as sqlite3's .dump finds
// them: a damaged page ends a scan in order of rowid, so the rows past it
// are read from the other end.
void readWhatIsLeft(QSqlDatabase& db, const QStringList& present, Inspection& found)
{
    QStringList columns;
    for (const QString& column : neededColumns())
        columns << (present.contains(column) ? column : QStringLiteral("NULL"));
    const QString select = QStringLiteral("SELECT rowid, ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM Standard WHERE rowid > :after ORDER BY rowid ");
    std::map<qint64, std::optional<StandardInfo>> rows;
    qint64 after = std::numeric_limits<qint64>::min();
    for (const char* order : { "ASC", "DESC" }) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(select + QLatin1String(order));
        query.bindValue(QStringLiteral(":after"), after);
        const bool ran = query.exec();
        while (ran && query.next()) {
            const qint64 rowid = query.value(0).toLongLong();
            rows.emplace(rowid, soundStandard(query, 1));
            after = std::max(after, rowid);
        }
        if (ran && !query.lastError().isValid())
            break;
        found.unread = true;
        qWarning("StandardInfo.db: a row could not be read: %s", qPrintable(query.lastError().text()));
    }
    for (const auto& row : rows) {
        if (row.second)
            found.rows << *row.second;
        else
            ++found.unsound;
    }
}

// Whether the table has every column the queries name and takes their rows:
// another column may be there, unless it must be given a value.
FileState columnState(QSqlQuery& query, QStringList& present, Inspection& found)
{
    if (!query.exec(QStringLiteral("PRAGMA table_info(Standard)")))
        return stateOfFailure(query, found);
    QStringList mustBeGiven;
    QStringList keyColumns;
    bool integerKey = false;
    while (query.next()) {
        const QString name = query.value(1).toString();
        present << name;
        if (query.value(5).toInt() > 0) {
            keyColumns << name;
            integerKey = query.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        }
        if (!neededColumns().contains(name) && query.value(3).toBool() && query.value(4).isNull())
            mustBeGiven << name;
    }
    if (query.lastError().isValid())
        return stateOfFailure(query, found);
    if (present.isEmpty())
        return FileState::NoTable;
    // A lone INTEGER PRIMARY KEY is the rowid, which SQLite fills in.
    if (keyColumns.size() == 1 && integerKey)
        mustBeGiven.removeAll(keyColumns.first());
    const bool missing = std::any_of(neededColumns().begin(), neededColumns().end(),
                                     [&](const QString& name) { return !present.contains(name); });
    if (missing || !mustBeGiven.isEmpty()) {
        qWarning("StandardInfo.db columns: %s", qPrintable(present.join(QLatin1Char(' '))));
        return FileState::OtherColumns;
    }
    return FileState::Fine;
}

// integrity_check, unlike quick_check, also finds an index that has lost
// step with its table (a standard that cannot be found by its uuid).
FileState integrityState(QSqlQuery& query, Inspection& found)
{
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return stateOfFailure(query, found);
    QStringList findings;
    while (query.next())
        findings << query.value(0).toString();
    if (query.lastError().isValid())
        return stateOfFailure(query, found);
    if (findings == QStringList { QStringLiteral("ok") })
        return FileState::Fine;
    qWarning("StandardInfo.db check: %s", qPrintable(findings.join(QLatin1Char(' '))));
    return FileState::Damaged;
}

void inspectOpen(QSqlDatabase& db, Inspection& found)
{
    QSqlQuery query(db);
    // Everything below reads one state of the file.
    bool inTransaction = query.exec(QStringLiteral("BEGIN"));
    FileState state = integrityState(query, found);
    QStringList present;
    if (state == FileState::Fine)
        state = columnState(query, present, found);
    if (state == FileState::Fine) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isPreset")) || !query.next())
            state = stateOfFailure(query, found);
        else if (query.value(0).toInt() == 0)
            state = FileState::NoPreset;
    }
    query.finish();
    if (state == FileState::Damaged) {
        // As sqlite3's .dump reads it: a file shorter than its header says
        // is otherwise refused as a whole, rows before the cut and all.
        if (inTransaction)
            query.exec(QStringLiteral("ROLLBACK"));
        query.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        inTransaction = query.exec(QStringLiteral("BEGIN"));
        columnState(query, present, found); // which of its columns can still be read
        query.finish();
    }
    if (state == FileState::Damaged || state == FileState::OtherColumns) {
        if (present.isEmpty())
            found.unread = true;
        else
            readWhatIsLeft(db, present, found);
    }
    if (inTransaction)
        query.exec(QStringLiteral("ROLLBACK"));
    found.state = state;
}
} // namespace

bool isBusy(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */;
}

bool isReadOnly(int code)
{
    return code == 3 /* SQLITE_PERM */ || code == 8 /* SQLITE_READONLY */ || code == 14 /* SQLITE_CANTOPEN */;
}

QString reasonOf(const QSqlError& error)
{
    if (sqliteCode(error) == 13 /* SQLITE_FULL */)
        return qt_error_string(ENOSPC);
    return error.databaseText();
}

Inspection inspectFile(const QString& fileName, bool readOnly)
{
    const QString connection = QStringLiteral("StandardInfoCheck");
    Inspection found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Another program's short write is waited for; one that holds the
        // file longer is reported at once rather than after seconds of silence.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        nameDatabaseFile(db, fileName, options);
        if (db.open())
            inspectOpen(db, found);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

bool isWriteAheadLogged(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArray("SQLite format 3\0", 16)) && header.at(18) == 2
        && header.at(19) == 2;
}

bool folderWritable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// Meanwhile a read lock keeps another program from writing the file (a
// journal that must be rolled back first shows that none holds it).
bool copyForCheck(const QString& fileName, const QString& copyName, Inspection& found)
{
    const QString connection = QStringLiteral("StandardInfoGuard");
    bool copied = false;
    {
        QSqlDatabase guard = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        nameDatabaseFile(guard, fileName, QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000;QSQLITE_OPEN_READONLY"));
        QSqlQuery read(guard);
        if (!isWriteAheadLogged(fileName) && guard.open() && read.exec(QStringLiteral("BEGIN"))
            && !(read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && read.next())
            && isBusy(read.lastError())) {
            found.state = FileState::Busy;
        } else {
            removeWithCompanions(copyName);
            QString why;
            copied = copyFile(fileName, copyName, why);
            for (const QString& suffix : companionsOf(fileName))
                copied = copied && copyFile(fileName + suffix, copyName + suffix, why);
            if (!copied) {
                // A start that ends here leaves the folder as it found it.
                removeWithCompanions(copyName);
                qWarning("StandardInfo.db could not be copied for its check: %s", qPrintable(why));
                found.state = FileState::Unchecked;
                found.systemReason = why;
            }
        }
        read.finish();
        guard.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return copied;
}
} // namespace StandardsCheck
