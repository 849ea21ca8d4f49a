#include "standardinfodb.h"

#include "globalproperties.h"
#include "sqlitefilename.h"
#include "systemlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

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
enum class FileState { Fine, NoTable, NoPreset, Busy, Damaged, OtherColumns, Unreadable };

struct Inspection
{
    FileState state = FileState::Fine;
    QSqlError failure; // for Unreadable
    // For a file that cannot be used: its sound rows in the order of the
    // file, and how many rows read are not sound.
    QList<StandardInfo> rows;
    int unsound = 0;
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

// Every row of the table that can still be read. A damaged page ends a scan
// in order of rowid, so the rows past it are read from the other end.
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
        query.prepare(select + QLatin1String(order));
        query.bindValue(QStringLiteral(":after"), after);
        if (!query.exec())
            continue;
        while (query.next()) {
            const qint64 rowid = query.value(0).toLongLong();
            rows.emplace(rowid, soundStandard(query, 1));
            after = std::max(after, rowid);
        }
        if (!query.lastError().isValid())
            break;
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

void inspectOpen(QSqlDatabase& db, Inspection& found)
{
    QSqlQuery query(db);
    // The write lock we may need: another program's open transaction shows
    // here, not only one that is committing. A read-only file cannot give
    // it, and is then checked by reading alone.
    const bool inTransaction = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!inTransaction && (isBusy(query.lastError()) || isDamaged(query.lastError()))) {
        found.state = stateOfFailure(query, found);
        return;
    }

    FileState state = FileState::Fine;
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        state = stateOfFailure(query, found);
    } else {
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        if (query.lastError().isValid())
            state = stateOfFailure(query, found);
        else if (findings != QStringList { QStringLiteral("ok") }) {
            qWarning("StandardInfo.db check: %s", qPrintable(findings.join(QLatin1Char(' '))));
            state = FileState::Damaged;
        }
    }

    QStringList present;
    if (state == FileState::Fine)
        state = columnState(query, present, found);
    else if (state == FileState::Damaged)
        columnState(query, present, found); // which of its columns can still be read

    if (state == FileState::Fine) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isPreset")) || !query.next())
            state = stateOfFailure(query, found);
        else if (query.value(0).toInt() == 0)
            state = FileState::NoPreset;
    }
    query.finish();
    if ((state == FileState::Damaged || state == FileState::OtherColumns) && !present.isEmpty())
        readWhatIsLeft(db, present, found);
    if (inTransaction)
        query.exec(QStringLiteral("ROLLBACK"));
    found.state = state;
}

Inspection inspectFile(const QString& fileName)
{
    const QString connection = QStringLiteral("StandardInfoCheck");
    Inspection found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Another program's short write is waited for; one that holds the
        // file longer is reported at once rather than after seconds of silence.
        nameDatabaseFile(db, fileName, QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        // A file that cannot be opened at all fails again, fatally, when the
        // program's own connection opens it.
        if (db.open())
            inspectOpen(db, found);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

// Moves fileName, with the journal files SQLite keeps beside it, to a new
// name in the same folder, so that a new database cannot pick up the old
// journal. Empty when the file could not be moved.
QString keepAside(const QString& fileName)
{
    const QString stem = fileName.left(fileName.size() - int(qstrlen(".db")))
        + QStringLiteral("-unusable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem + QStringLiteral(".db");
    for (int n = 2; QFile::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    if (!QFile::rename(fileName, aside))
        return QString();
    for (const char* journal : { "-journal", "-wal", "-shm" }) {
        const QString companion = fileName + QLatin1String(journal);
        if (QFile::exists(companion) && !QFile::rename(companion, aside + QLatin1String(journal)))
            QFile::remove(companion);
    }
    return aside;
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

StandardInfoDB::~StandardInfoDB() = default;

void StandardInfoDB::openDatabase()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Databases/");
    QDir().mkpath(folder);
    fileName = folder + QStringLiteral("StandardInfo.db");

    // Two processes opening a new folder together (tests run in parallel)
    // would both see no file and the later one would fail to create the
    // table; holding the folder's lock makes the check and the seeding one step.
    SystemLock folderLock(folder);
    folderLock.lock();

    outcome = Ready;
    keptAside.clear();
    carried = leftOut = failureCode = 0;
    failureText.clear();
    bool existed = QFile::exists(fileName);
    const Inspection found = existed ? inspectFile(fileName) : Inspection();
    const FileState state = found.state;
    if (state == FileState::Busy) {
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
    } else if (state == FileState::Damaged || state == FileState::OtherColumns) {
        // The file is kept as it is, for whatever other tools can still make
        // of it; the program goes on with a new file holding what it could read.
        keptAside = keepAside(fileName);
        if (keptAside.isEmpty())
            qFatal("StandardInfo.db cannot be used and cannot be moved aside.");
        qWarning("StandardInfo.db cannot be used (%s); kept as %s.",
                 state == FileState::Damaged ? "damaged" : "other columns", qPrintable(keptAside));
        outcome = ReplacedUnusable;
        problem = state == FileState::Damaged ? Damaged : OtherColumns;
        existed = false;
    } else if (state == FileState::Unreadable) {
        outcome = Unreadable;
        failureCode = sqliteCode(found.failure);
        failureText = found.failure.databaseText();
    }

    // A retry reopens the connection it made before.
    if (database.isOpen())
        database.close();
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("StandardInfo"));
    nameDatabaseFile(database, fileName);
    if (!database.open())
        qFatal("StandardInfo.db open failed.");
    qDebug("StandardInfo.db open success.");
    if (outcome == ReplacedUnusable) {
        carryOver(found.rows);
        leftOut += found.unsound;
    } else if (!existed || state == FileState::NoTable) {
        // An empty or foreign file has no standards table: it is made and seeded
        // as on a first start, or the preset standard would be lost for good.
        initTable();
    } else if (state == FileState::NoPreset) {
        restorePreset();
    }
}

void StandardInfoDB::carryOver(QList<StandardInfo> rows)
{
    if (!createTable())
        qFatal("Table create failed.");
    // One preset, the first read (it may hold the user's own edits), else a
    // new one; one current standard, the first read, else the preset.
    QSet<QUuid> uuids;
    int preset = -1;
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        StandardInfo& row = rows[i];
        if (uuids.contains(row.uuid))
            row.uuid = QUuid::createUuid();
        uuids.insert(row.uuid);
        if (row.isPreset && preset < 0)
            preset = i;
        if (row.isCurStandard && current < 0)
            current = i;
        row.isPreset = i == preset;
        row.isCurStandard = i == current;
    }
    const bool presetCurrent = current < 0 || current == preset;
    StandardInfo presetRow = preset < 0 ? presetStandard(presetCurrent) : rows.takeAt(preset);
    presetRow.isCurStandard = presetCurrent;
    QSqlQuery insert(database);
    if (!insertRow(insert, presetRow))
        qWarning("Preset standard could not be written: %s", qPrintable(insert.lastError().text()));
    for (const StandardInfo& row : rows) {
        if (insertStandard(row))
            ++carried;
        else
            ++leftOut;
    }
    qWarning("StandardInfo.db: %d standards carried over, %d left out.", carried, leftOut);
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
        failureCode = sqliteCode(insert.lastError());
        failureText = insert.lastError().databaseText();
        return;
    }
    qWarning("Preset standard was missing and has been put back.");
    outcome = PresetRestored;
}

QString StandardInfoDB::openNotice() const
{
    const QString file = QDir::toNativeSeparators(fileName);
    switch (outcome) {
    case Ready: return QString();
    case PresetRestored:
        return tr("The preset standard was missing from the standards database and has been put back.");
    case ReplacedUnusable: {
        const QString reason = problem == Damaged
            ? tr("the file is damaged.")
            : tr("its table of standards has other columns than this program uses.");
        QString notice = tr("The standards database could not be used: %1\nIt has been kept as:\n%2\n"
                            "A new standards database with the preset standard is used from now on.")
                             .arg(reason, QDir::toNativeSeparators(keptAside));
        notice += QLatin1Char('\n') + tr("Standards carried over into it: %1.").arg(carried);
        if (leftOut > 0)
            notice += QLatin1Char('\n')
                + tr("Standards that could not be carried over (they stay in the kept file): %1.").arg(leftOut);
        return notice;
    }
    case InUse:
        return tr("The standards database is in use by another program:\n%1\n"
                  "Close that program and choose Yes to try again, or No to quit.")
            .arg(file);
    case PresetNotRestored:
        return tr("The preset standard is missing from the standards database and could not be put back: %1\n%2")
            .arg(isReadOnly(failureCode) ? tr("the file cannot be written.") : failureText, file);
    case Unreadable:
        return tr("The standards database cannot be read: %1\n%2\n"
                  "It has been left as it is; no standard can be chosen until it can be read.")
            .arg(failureText, file);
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
    return query.exec();
}

bool StandardInfoDB::deleteStandard(const QUuid& uuid)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("DELETE FROM Standard where uuid = :uuid"));
    query.bindValue(QStringLiteral(":uuid"), uuid);
    return query.exec();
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
