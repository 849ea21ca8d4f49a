#include "standardinfodb.h"

#include "globalproperties.h"
#include "systemlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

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

// What a look at an existing file found.
enum class FileState { Fine, NoTable, NoPreset, Busy, Damaged, OtherColumns };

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

// A failed statement: another program's lock, or a file that is no sound
// database. Any other failure (a read-only file, say) leaves the file alone.
FileState stateOfFailure(const QSqlQuery& query, FileState otherwise)
{
    if (isBusy(query.lastError()))
        return FileState::Busy;
    if (isDamaged(query.lastError()))
        return FileState::Damaged;
    qWarning("StandardInfo.db check failed: %s", qPrintable(query.lastError().text()));
    return otherwise;
}

FileState inspectOpen(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // The write lock we may need: another program's open transaction shows
    // here, not only one that is committing. A read-only file cannot give
    // it, and is then checked by reading alone.
    const bool inTransaction = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!inTransaction && (isBusy(query.lastError()) || isDamaged(query.lastError())))
        return stateOfFailure(query, FileState::Fine);

    FileState state = FileState::Fine;
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        state = stateOfFailure(query, FileState::Fine);
    } else {
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        if (query.lastError().isValid())
            state = stateOfFailure(query, FileState::Fine);
        else if (findings != QStringList { QStringLiteral("ok") }) {
            qWarning("StandardInfo.db check: %s", qPrintable(findings.join(QLatin1Char(' '))));
            state = FileState::Damaged;
        }
    }

    if (state == FileState::Fine) {
        QStringList columns;
        if (!query.exec(QStringLiteral("PRAGMA table_info(Standard)")))
            state = stateOfFailure(query, FileState::Fine);
        while (state == FileState::Fine && query.next())
            columns << query.value(1).toString();
        // The queries name their columns, so the order does not matter.
        QStringList expected { QStringLiteral("uuid"), QStringLiteral("standardName"),
                               QStringLiteral("standardType"), QStringLiteral("standardUnitType"),
                               QStringLiteral("valueList"), QStringLiteral("isPreset"),
                               QStringLiteral("isCurStandard") };
        std::sort(columns.begin(), columns.end());
        std::sort(expected.begin(), expected.end());
        if (state == FileState::Fine && columns.isEmpty())
            state = FileState::NoTable;
        else if (state == FileState::Fine && columns != expected)
            state = FileState::OtherColumns;
    }

    if (state == FileState::Fine) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isPreset")) || !query.next())
            state = stateOfFailure(query, FileState::Fine);
        else if (query.value(0).toInt() == 0)
            state = FileState::NoPreset;
    }
    query.finish();
    if (inTransaction)
        query.exec(QStringLiteral("ROLLBACK"));
    return state;
}

FileState inspectFile(const QString& fileName)
{
    const QString connection = QStringLiteral("StandardInfoCheck");
    FileState state = FileState::Fine;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        // Another program's short write is waited for; one that holds the
        // file longer is reported at once rather than after seconds of silence.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        // A file that cannot be opened at all fails again, fatally, when the
        // program's own connection opens it.
        if (db.open())
            state = inspectOpen(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return state;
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
    bool existed = QFile::exists(fileName);
    const FileState state = existed ? inspectFile(fileName) : FileState::Fine;
    if (state == FileState::Busy) {
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
    } else if (state == FileState::Damaged || state == FileState::OtherColumns) {
        // The user's own standards may still be read from it with other
        // tools, so it is kept; the program goes on with a new file.
        keptAside = keepAside(fileName);
        if (keptAside.isEmpty())
            qFatal("StandardInfo.db cannot be used and cannot be moved aside.");
        qWarning("StandardInfo.db cannot be used (%s); kept as %s.",
                 state == FileState::Damaged ? "damaged" : "other columns", qPrintable(keptAside));
        outcome = ReplacedUnusable;
        problem = state == FileState::Damaged ? Damaged : OtherColumns;
        existed = false;
    }

    // A retry reopens the connection it made before.
    if (database.isOpen())
        database.close();
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("StandardInfo"));
    database.setDatabaseName(fileName);
    if (!database.open())
        qFatal("StandardInfo.db open failed.");
    qDebug("StandardInfo.db open success.");
    // An empty or foreign file has no standards table: it is made and seeded
    // as on a first start, or the preset standard would be lost for good.
    if (!existed || state == FileState::NoTable)
        initTable();
    else if (state == FileState::NoPreset)
        restorePreset();
}

void StandardInfoDB::restorePreset()
{
    // The preset becomes current only when no other standard is.
    QSqlQuery current(database);
    const bool noneCurrent = current.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isCurStandard"))
        && current.next() && current.value(0).toInt() == 0;
    current.finish();
    if (!insertStandard(presetStandard(noneCurrent))) {
        qWarning("Preset standard could not be put back.");
        return;
    }
    qWarning("Preset standard was missing and has been put back.");
    outcome = PresetRestored;
}

QString StandardInfoDB::openNotice() const
{
    switch (outcome) {
    case Ready: return QString();
    case PresetRestored:
        return tr("The preset standard was missing from the standards database and has been put back.");
    case ReplacedUnusable:
        return tr("The standards database could not be used: %1\nIt has been kept as:\n%2\n"
                  "A new standards database with the preset standard is used from now on.")
            .arg(problem == Damaged ? tr("the file is damaged.")
                                    : tr("its table of standards has other columns than this program uses."),
                 QDir::toNativeSeparators(keptAside));
    case InUse:
        return tr("The standards database is in use by another program:\n%1\n"
                  "Close that program and choose Yes to try again, or No to quit.")
            .arg(QDir::toNativeSeparators(fileName));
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
    query.prepare(QStringLiteral(
        "INSERT INTO Standard(uuid, standardName, standardType, standardUnitType, valueList, isPreset, "
        "isCurStandard)VALUES(:uuid, :standardName, :standardType, :standardUnitType, :valueList, "
        ":isPreset, :isCurStandard)"));
    bindAll(query, info);
    return query.exec();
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
