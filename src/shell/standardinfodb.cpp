#include "standardinfodb.h"

#include "globalproperties.h"
#include "systemlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
const char* const kCreateTable =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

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
    const QString fileName = folder + QStringLiteral("StandardInfo.db");

    // Two processes opening a new folder together (tests run in parallel)
    // would both see no file and the later one would fail to create the
    // table; holding the folder's lock makes the check and the seeding one step.
    SystemLock folderLock(folder);
    folderLock.lock();

    const bool existed = QFile::exists(fileName);
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("StandardInfo"));
    database.setDatabaseName(fileName);
    if (!database.open())
        qFatal("StandardInfo.db open failed.");
    qDebug("StandardInfo.db open success.");
    // An empty or foreign file has no standards table: it is made and seeded
    // as on a first start, or the preset standard would be lost for good.
    if (!existed || !database.tables().contains(QStringLiteral("Standard")))
        initTable();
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
    const StandardInfo preset(QStringLiteral("Preset standard"), Protein, KDa,
                              QStringLiteral("1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00"),
                              true, true);
    insertStandard(preset);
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
