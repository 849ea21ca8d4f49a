#include "standardinfodb.h"

#include "filesaving.h"
#include "globalproperties.h"
#include "sqlitefilename.h"
#include "systemlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kCreateTable =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

const char* const kPresetValues = "1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00";

StandardInfo presetStandard(bool current)
{
    return StandardInfo(QStringLiteral("Preset standard"), Protein, KDa, QString::fromLatin1(kPresetValues), true,
                        current);
}

// The columns the queries name; a table may have more.
const QStringList& neededColumns()
{
    static const QStringList names { QStringLiteral("uuid"),         QStringLiteral("standardName"),
                                     QStringLiteral("standardType"), QStringLiteral("standardUnitType"),
                                     QStringLiteral("valueList"),    QStringLiteral("isPreset"),
                                     QStringLiteral("isCurStandard") };
    return names;
}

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

// SQLite's primary result codes (the driver reports them as the native code).
int sqliteCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool isBusy(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */;
}

bool isDamaged(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
}

bool isReadOnly(int code)
{
    return code == 3 /* SQLITE_PERM */ || code == 8 /* SQLITE_READONLY */ || code == 14 /* SQLITE_CANTOPEN */;
}

// What a read-only connection says on reading a file whose unfinished
// change (a journal to roll back, a log to recover) must be dealt with first.
const int kReadOnly = 8;

// What the system would say about a failed write: SQLite reports a full
// disk in its own words.
QString reasonOf(const QSqlError& error)
{
    if (sqliteCode(error) == 13 /* SQLITE_FULL */)
        return qt_error_string(ENOSPC);
    return error.databaseText();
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

// Looks at fileName through a connection of its own. A file that cannot be
// opened at all fails again, fatally, when the program's own connection opens it.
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

const char* const kCompanions[] = { "-journal", "-wal", "-shm" };

// The files SQLite keeps beside fileName (by suffix) that are there now.
QStringList companionsOf(const QString& fileName)
{
    QStringList present;
    for (const char* suffix : kCompanions) {
        if (QFileInfo::exists(fileName + QLatin1String(suffix)))
            present << QLatin1String(suffix);
    }
    return present;
}

void removeWithCompanions(const QString& fileName)
{
    QFile::remove(fileName);
    for (const char* suffix : kCompanions)
        QFile::remove(fileName + QLatin1String(suffix));
}

// A database in write-ahead-log mode gets a log and an index beside it as
// soon as it is read, even through a read-only connection.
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

bool copyFile(const QString& from, const QString& to, QString& why)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
        return false;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why = target.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (target.write(block) != block.size()) {
            why = target.errorString();
            return false;
        }
    }
    if (!target.flush()) {
        why = target.errorString();
        return false;
    }
    return true;
}

// Copies fileName with its companions to copyName, for a check that lets
// SQLite finish or undo what the companions hold without touching the user's
// files. Meanwhile a read lock keeps another program from writing the file
// (a journal that must be rolled back first shows that none holds it).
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

// A name beside fileName for keeping it aside, none of whose files exist.
QString keptName(const QString& fileName)
{
    const QString stem = fileName.left(fileName.size() - int(qstrlen(".db")))
        + QStringLiteral("-unusable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const auto taken = [](const QString& name) {
        return QFileInfo::exists(name) || !companionsOf(name).isEmpty();
    };
    QString aside = stem + QStringLiteral(".db");
    for (int n = 2; taken(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    return aside;
}

QByteArray nativeName(const QString& name)
{
    return QFile::encodeName(name);
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A file system without hard links (FAT, say) gets a copy of the same bytes.
bool linkOrCopy(const QString& from, const QString& to, QString& why)
{
    if (::link(nativeName(from).constData(), nativeName(to).constData()) == 0)
        return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
        why = qt_error_string(errno);
        return false;
    }
    if (copyFile(from, to, why))
        return true;
    QFile::remove(to);
    return false;
}

// Keeps fileName with its companions, as they are, under the name aside and
// puts built in its place. Until built replaces it the user's file stays
// where it is, whole: it is linked to the new name, not moved. Its
// companions go before built comes, so that SQLite never applies them to
// built. False, with why, when the user's files are as they were.
bool keepAsideAndReplace(const QString& fileName, const QString& aside, const QString& built, QString& why)
{
    QStringList files { QString() };
    files += companionsOf(fileName);
    QStringList linked;
    for (const QString& suffix : files) {
        if (!linkOrCopy(fileName + suffix, aside + suffix, why)) {
            for (const QString& done : linked)
                ::unlink(nativeName(aside + done).constData());
            return false;
        }
        linked << suffix;
    }
    for (const QString& suffix : files.mid(1))
        ::unlink(nativeName(fileName + suffix).constData());
    if (::rename(nativeName(built).constData(), nativeName(fileName).constData()) != 0) {
        why = qt_error_string(errno);
        for (const QString& suffix : files.mid(1))
            ::rename(nativeName(aside + suffix).constData(), nativeName(fileName + suffix).constData());
        ::unlink(nativeName(aside).constData());
        return false;
    }
    syncFolder(QFileInfo(fileName).absolutePath());
    return true;
}

// A start stopped between linking the user's file aside and putting the
// new one in its place leaves the user's file linked to a kept name, its
// companions only there: they are put back, and the repair starts over.
void undoStoppedSwap(const QString& fileName)
{
    struct stat user {};
    if (::stat(nativeName(fileName).constData(), &user) != 0 || user.st_nlink < 2)
        return;
    const QFileInfo info(fileName);
    const QStringList kept = QDir(info.absolutePath())
                                 .entryList({ info.completeBaseName() + QStringLiteral("-unusable-*.db") }, QDir::Files);
    for (const QString& name : kept) {
        const QString aside = info.absolutePath() + QLatin1Char('/') + name;
        struct stat other {};
        if (::stat(nativeName(aside).constData(), &other) != 0 || other.st_ino != user.st_ino
            || other.st_dev != user.st_dev)
            continue;
        for (const QString& suffix : companionsOf(aside)) {
            if (!QFileInfo::exists(fileName + suffix)
                && ::link(nativeName(aside + suffix).constData(), nativeName(fileName + suffix).constData()) != 0)
                return;
        }
        qWarning("StandardInfo.db: a repair stopped part way is undone (%s).", qPrintable(name));
        removeWithCompanions(aside);
    }
}

// The notice of a repair is kept beside the database from just before the
// swap until the user has seen it: a start ended in between (killed, or the
// machine off) leaves a new file with fewer standards, and the next start
// must still say where the rest are.
QString pendingNoticeFile(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath() + QStringLiteral("/StandardInfo-repair-notice.ini");
}

StandardInfo readRow(const QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    StandardInfo info;
    info.uuid = QUuid(query.value(record.indexOf(QStringLiteral("uuid"))).toString());
    info.standardName = query.value(record.indexOf(QStringLiteral("standardName"))).toString();
    info.standardType = query.value(record.indexOf(QStringLiteral("standardType"))).toInt();
    info.standardUnitType = query.value(record.indexOf(QStringLiteral("standardUnitType"))).toInt();
    info.valueList = query.value(record.indexOf(QStringLiteral("valueList"))).toString();
    info.isPreset = query.value(record.indexOf(QStringLiteral("isPreset"))).toBool();
    info.isCurStandard = query.value(record.indexOf(QStringLiteral("isCurStandard"))).toBool();
    return info;
}

void bindAll(QSqlQuery& query, const StandardInfo& info)
{
    query.bindValue(QStringLiteral(":uuid"), info.uuid);
    query.bindValue(QStringLiteral(":standardName"), info.standardName);
    query.bindValue(QStringLiteral(":standardType"), info.standardType);
    query.bindValue(QStringLiteral(":standardUnitType"), info.standardUnitType);
    query.bindValue(QStringLiteral(":valueList"), info.valueList);
    query.bindValue(QStringLiteral(":isPreset"), info.isPreset);
    query.bindValue(QStringLiteral(":isCurStandard"), info.isCurStandard);
}

bool insertRow(QSqlQuery& query, const StandardInfo& info)
{
    query.prepare(QStringLiteral(
        "INSERT INTO Standard(uuid, standardName, standardType, standardUnitType, valueList, isPreset, "
        "isCurStandard)VALUES(:uuid, :standardName, :standardType, :standardUnitType, :valueList, "
        ":isPreset, :isCurStandard)"));
    bindAll(query, info);
    return query.exec();
}
} // namespace

StandardInfoDB::StandardInfoDB(QObject* parent)
    : QObject(parent)
{
    openDatabase();
}

StandardInfoDB::~StandardInfoDB()
{
    // The connection goes with its object, so that the next one opens the file anew.
    const QString connection = database.connectionName();
    database.close();
    database = QSqlDatabase();
    if (!connection.isEmpty())
        QSqlDatabase::removeDatabase(connection);
}

void StandardInfoDB::openDatabase()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Databases/");
    QDir().mkpath(folder);
    fileName = folder + QStringLiteral("StandardInfo.db");
    const QString checkCopy = folder + QStringLiteral("StandardInfo-check.db");

    // Two processes opening a new folder together (tests run in parallel)
    // would both see no file and the later one would fail to create the
    // table; holding the folder's lock makes the check and the seeding one step.
    SystemLock folderLock(folder);
    folderLock.lock();

    outcome = Ready;
    keptAside.clear();
    carried = leftOut = failureCode = 0;
    unread = false;
    failureText.clear();
    systemReason.clear();
    // What a start stopped part way left: never the user's file.
    undoStoppedSwap(fileName);
    removeWithCompanions(checkCopy);
    removeWithCompanions(folder + QStringLiteral("StandardInfo-repair.db"));
    const bool noticePending = readPendingNotice();

    const bool existed = QFile::exists(fileName);
    // Nothing may write to a file that is left as it is.
    bool readOnly = false;
    Inspection found;
    if (existed && QFileInfo(fileName).isFile()) {
        // Reading a file that has a journal or a log beside it finishes or
        // undoes what they hold. Where that can happen it happens to a copy,
        // so that a file set aside is kept exactly as the user had it.
        if (companionsOf(fileName).isEmpty() && !isWriteAheadLogged(fileName)) {
            found = inspectFile(fileName, true);
        } else if (!folderWritable(folder)) {
            found = inspectFile(fileName, true);
            readOnly = true;
        } else if (copyForCheck(fileName, checkCopy, found)) {
            found = inspectFile(checkCopy, false);
            removeWithCompanions(checkCopy);
        }
    }
    const FileState state = found.state;
    switch (state) {
    case FileState::Busy:
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
        break;
    case FileState::Damaged:
    case FileState::OtherColumns:
        problem = state == FileState::Damaged ? Damaged : OtherColumns;
        unread = found.unread;
        leftOut = found.unsound;
        outcome = replaceWith(found.rows) ? ReplacedUnusable : NotRepaired;
        readOnly = outcome == NotRepaired;
        break;
    case FileState::Unchecked:
        problem = Unchecked;
        systemReason = found.systemReason;
        outcome = NotRepaired;
        readOnly = true;
        break;
    case FileState::Unreadable:
        outcome = Unreadable;
        failureCode = found.failure.nativeErrorCode().toInt();
        failureText = found.failure.databaseText();
        readOnly = true;
        break;
    default:
        break;
    }

    // A retry reopens the connection it made before.
    if (database.isOpen())
        database.close();
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("StandardInfo"));
    nameDatabaseFile(database, fileName, readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    if (!database.open())
        qFatal("StandardInfo.db open failed.");
    qDebug("StandardInfo.db open success.");
    if (outcome != Ready)
        return;
    if (noticePending && existed && state == FileState::Fine) {
        outcome = ReplacedUnusable;
        return;
    }
    if (existed && heldByAnotherProgram()) {
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
    } else if (!existed || state == FileState::NoTable) {
        // An empty or foreign file has no standards table: it is made and seeded
        // as on a first start, or the preset standard would be lost for good.
        initTable();
    } else if (state == FileState::NoPreset) {
        restorePreset();
    }
}

// Another program's write that is not yet committed shows only to a
// connection that asks for the write lock itself; a file that cannot be
// written at all is not held.
bool StandardInfoDB::heldByAnotherProgram()
{
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA busy_timeout = 1000"));
    const bool locked = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const bool held = !locked && isBusy(query.lastError());
    if (locked)
        query.exec(QStringLiteral("ROLLBACK"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    return held;
}

bool StandardInfoDB::replaceWith(QList<StandardInfo> rows)
{
    const QString building = QFileInfo(fileName).absolutePath() + QStringLiteral("/StandardInfo-repair.db");
    removeWithCompanions(building);
    bool replaced = writeNewFile(building, std::move(rows));
    if (replaced) {
        keptAside = keptName(fileName);
        replaced = writePendingNotice() && keepAsideAndReplace(fileName, keptAside, building, systemReason);
    }
    if (!replaced) {
        QFile::remove(pendingNoticeFile(fileName));
        removeWithCompanions(building);
        keptAside.clear();
        carried = 0;
        qWarning("StandardInfo.db cannot be used and could not be repaired now: %s", qPrintable(systemReason));
        return false;
    }
    qWarning("StandardInfo.db cannot be used (%s); kept as %s. %d standards carried over, %d left out%s.",
             problem == Damaged ? "damaged" : "other columns", qPrintable(keptAside), carried, leftOut,
             unread ? ", some could not be read" : "");
    return true;
}

// The new database, whole or not at all: one transaction, and the file is
// complete and closed before anything else happens.
bool StandardInfoDB::writeNewFile(const QString& building, QList<StandardInfo> rows)
{
    // Made here first so that a file the folder cannot take is told in the system's own words.
    const int fd = ::open(nativeName(building).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        systemReason = qt_error_string(errno);
        return false;
    }
    ::close(fd);

    // One preset, the first read (it may hold the user's own edits), else a
    // new one; one current standard, the first read if it can be carried,
    // else the preset. Names and uuids stay unique.
    int presetAt = -1;
    int currentAt = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].isPreset && presetAt < 0)
            presetAt = i;
        if (rows[i].isCurStandard && currentAt < 0)
            currentAt = i;
    }
    const bool presetCurrent = presetAt >= 0 && presetAt == currentAt;
    QList<StandardInfo> written { presetAt < 0 ? presetStandard(false) : rows[presetAt] };
    QSet<QString> names { written.first().standardName };
    QSet<QUuid> uuids { written.first().uuid };
    bool currentCarried = presetCurrent;
    for (int i = 0; i < rows.size(); ++i) {
        StandardInfo row = rows[i];
        if (i == presetAt)
            continue;
        if (names.contains(row.standardName)) {
            ++leftOut;
            continue;
        }
        if (uuids.contains(row.uuid))
            row.uuid = QUuid::createUuid();
        names.insert(row.standardName);
        uuids.insert(row.uuid);
        row.isPreset = false;
        row.isCurStandard = i == currentAt;
        currentCarried = currentCarried || row.isCurStandard;
        written << row;
    }
    written.first().isPreset = true;
    written.first().isCurStandard = !currentCarried || presetCurrent;

    const QString connection = QStringLiteral("StandardInfoRepair");
    bool complete = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        nameDatabaseFile(db, building);
        QSqlQuery query(db);
        QSqlError failure;
        if (!db.open()) {
            failure = db.lastError();
        } else if (!query.exec(QStringLiteral("BEGIN")) || !query.exec(QString::fromLatin1(kCreateTable))) {
            failure = query.lastError();
        } else {
            for (const StandardInfo& row : written) {
                if (!insertRow(query, row)) {
                    failure = query.lastError();
                    break;
                }
            }
            if (!failure.isValid() && !query.exec(QStringLiteral("COMMIT")))
                failure = query.lastError();
        }
        if (failure.isValid()) {
            systemReason = reasonOf(failure);
            query.exec(QStringLiteral("ROLLBACK"));
        } else {
            carried = written.size() - 1;
            complete = true;
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return complete;
}

bool StandardInfoDB::writePendingNotice()
{
    const QByteArray text = QStringLiteral("keptAs=%1\notherColumns=%2\ncarried=%3\nleftOut=%4\nunread=%5\n")
                                .arg(QFileInfo(keptAside).fileName())
                                .arg(problem == OtherColumns ? 1 : 0)
                                .arg(carried)
                                .arg(leftOut)
                                .arg(unread ? 1 : 0)
                                .toUtf8();
    return writeThroughTemporary(pendingNoticeFile(fileName), text, &systemReason);
}

// A notice left by a start that ended before the user saw it, as long as the
// file it names is still there to be told of.
bool StandardInfoDB::readPendingNotice()
{
    const QString noticeFile = pendingNoticeFile(fileName);
    if (!QFileInfo::exists(noticeFile))
        return false;
    const QSettings notice(noticeFile, QSettings::IniFormat);
    const QString kept = notice.value(QStringLiteral("keptAs")).toString();
    const QString keptPath = QFileInfo(fileName).absolutePath() + QLatin1Char('/') + kept;
    if (kept.isEmpty() || kept.contains(QLatin1Char('/')) || !QFileInfo::exists(keptPath)) {
        QFile::remove(noticeFile);
        return false;
    }
    keptAside = keptPath;
    problem = notice.value(QStringLiteral("otherColumns")).toBool() ? OtherColumns : Damaged;
    carried = notice.value(QStringLiteral("carried")).toInt();
    leftOut = notice.value(QStringLiteral("leftOut")).toInt();
    unread = notice.value(QStringLiteral("unread")).toBool();
    qWarning("StandardInfo.db: the notice of an earlier repair was not seen; it is shown again.");
    return true;
}

void StandardInfoDB::noticeSeen()
{
    if (outcome == ReplacedUnusable)
        QFile::remove(pendingNoticeFile(fileName));
}

void StandardInfoDB::restorePreset()
{
    // The preset becomes current only when no other standard is.
    QSqlQuery current(database);
    const bool noneCurrent = current.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isCurStandard"))
        && current.next() && current.value(0).toInt() == 0;
    current.finish();
    QSqlQuery insert(database);
    if (!insertRow(insert, presetStandard(noneCurrent))) {
        qWarning("Preset standard could not be put back: %s", qPrintable(insert.lastError().text()));
        outcome = PresetNotRestored;
        failureCode = insert.lastError().nativeErrorCode().toInt();
        failureText = insert.lastError().databaseText();
        return;
    }
    qWarning("Preset standard was missing and has been put back.");
    outcome = PresetRestored;
}

QString StandardInfoDB::openNotice() const
{
    const QString file = QDir::toNativeSeparators(fileName);
    const QString problemText = problem == Damaged ? tr("the file is damaged.")
                                                   : tr("its table of standards has other columns than this program uses.");
    switch (outcome) {
    case Ready: return QString();
    case PresetRestored:
        return tr("The preset standard was missing from the standards database and has been put back.");
    case ReplacedUnusable: {
        QString notice = tr("The standards database could not be used: %1\nIt has been kept as:\n%2\n"
                            "A new standards database with the preset standard is used from now on.")
                             .arg(problemText, QDir::toNativeSeparators(keptAside));
        notice += QLatin1Char('\n') + tr("Standards carried over into it: %1.").arg(carried);
        if (leftOut > 0)
            notice += QLatin1Char('\n')
                + tr("Standards that could not be carried over (they stay in the kept file): %1.").arg(leftOut);
        if (unread)
            notice += QLatin1Char('\n') + tr("Some standards could not be read; they stay in the kept file.");
        return notice;
    }
    case NotRepaired: {
        const QString nothingChanged =
            tr("Nothing has been changed. The program ends now and tries again at its next start.");
        if (problem == Unchecked)
            return tr("The standards database could not be checked now: %1\n%2\n").arg(systemReason, file)
                + nothingChanged;
        return tr("The standards database could not be used: %1\n%2\nIt could not be repaired now: %3\n")
                   .arg(problemText, file, systemReason)
            + nothingChanged;
    }
    case InUse:
        return tr("The standards database is in use by another program:\n%1\n"
                  "Close that program and choose Yes to try again, or No to quit.")
            .arg(file);
    case PresetNotRestored:
        return tr("The preset standard is missing from the standards database and could not be put back: %1\n%2")
            .arg(isReadOnly(failureCode & 0xff) ? tr("the file cannot be written.") : failureText, file);
    case Unreadable:
        return tr("The standards database cannot be read: %1\n%2\n"
                  "It has been left as it is; no standard can be chosen until it can be read.")
            .arg((failureCode & 0xff) == kReadOnly
                     ? tr("a change to it was not finished and cannot be undone while its folder cannot be written.")
                     : failureText,
                 file);
    }
    return QString();
}

bool StandardInfoDB::createTable()
{
    QSqlQuery query(database);
    return query.exec(QString::fromLatin1(kCreateTable));
}

void StandardInfoDB::initTable()
{
    if (!createTable())
        qFatal("Table create failed.");
    insertStandard(presetStandard(true));
    qDebug("Table create success.");
}

bool StandardInfoDB::insertStandard(const StandardInfo& info)
{
    QSqlQuery query(database);
    return insertRow(query, info);
}

bool StandardInfoDB::updateStandard(const StandardInfo& info)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "UPDATE Standard SET standardName = :standardName, standardType = :standardType, "
        "standardUnitType = :standardUnitType, valueList = :valueList, isPreset = :isPreset, "
        "isCurStandard = :isCurStandard where uuid = :uuid"));
    bindAll(query, info);
    return query.exec() && query.numRowsAffected() > 0;
}

bool StandardInfoDB::deleteStandard(const QUuid& uuid)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("DELETE FROM Standard where uuid = :uuid"));
    query.bindValue(QStringLiteral(":uuid"), uuid);
    return query.exec() && query.numRowsAffected() > 0;
}

StandardInfo* StandardInfoDB::selectStandard(const QUuid& uuid)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT * FROM Standard where uuid = :uuid"));
    query.bindValue(QStringLiteral(":uuid"), uuid);
    if (!query.exec())
        return nullptr;
    StandardInfo* found = nullptr;
    while (query.next()) {
        delete found;
        found = new StandardInfo(readRow(query));
    }
    return found;
}

QList<StandardInfo>* StandardInfoDB::selectAllStandards()
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT * FROM Standard")))
        return nullptr;
    QList<StandardInfo> rows;
    while (query.next())
        rows.append(readRow(query));
    if (rows.isEmpty())
        return nullptr;
    return new QList<StandardInfo>(rows);
}
