#include "standardsfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
const char* const kCreateStandard =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

bool run(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    qWarning("fixture statement failed: %s", qPrintable(statement));
    return false;
}

void addRow(QSqlDatabase& db, const QString& name, const QString& values, bool preset, bool current)
{
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO Standard VALUES(?, ?, ?, ?, ?, ?, ?)");
    insert.addBindValue(QUuid::createUuid().toString());
    insert.addBindValue(name);
    insert.addBindValue(preset ? 0 : 1);
    insert.addBindValue(preset ? 0 : 2);
    insert.addBindValue(values);
    insert.addBindValue(preset ? 1 : 0);
    insert.addBindValue(current ? 1 : 0);
    insert.exec();
}

// The page the table's rows live on, in a file of 4096-byte pages.
int buildTables(const QString& file, const QString& state)
{
    int rootPage = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(file);
        db.open();
        run(db, "PRAGMA page_size = 4096");
        if (state == "other columns") {
            run(db, "CREATE TABLE Standard(id INTEGER, name TEXT, ladder TEXT)");
            run(db, "INSERT INTO Standard VALUES(1, 'Old ladder', '10,5')");
        } else if (state == "column missing") {
            run(db, "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE, standardType INTEGER, "
                    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL)");
        } else {
            run(db, kCreateStandard);
            if (state != "emptied" && state != "no preset")
                addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true);
            if (state != "emptied")
                addRow(db, "DNA ladder", "10.00,5.00,1.00", false, state == "no preset");
        }
        QSqlQuery root(db);
        if (root.exec("SELECT rootpage FROM sqlite_master WHERE name = 'Standard'") && root.next())
            rootPage = root.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("fixture");
    return rootPage;
}

void overwrite(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    f.open(QIODevice::ReadWrite);
    f.seek(offset);
    f.write(bytes);
}
} // namespace

QString StandardsFixtures::databaseFile()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/Databases";
    QDir().mkpath(folder);
    return folder + "/StandardInfo.db";
}

QByteArray StandardsFixtures::write(const QString& state)
{
    const QString file = databaseFile();
    QFile::remove(file);
    const int rootPage = buildTables(file, state);
    if (state == "corrupt page")
        overwrite(file, qint64(rootPage - 1) * 4096, QByteArray(4096, char(0xA5)));
    if (state == "not a database")
        overwrite(file, 0, QByteArray("no database here"));
    return readAll(file);
}

QByteArray StandardsFixtures::readAll(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

ForeignHold::ForeignHold(const QString& file, bool exclusive)
    : connection("foreign-" + QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(file);
    if (!db.open())
        return;
    if (exclusive)
        holding = run(db, "BEGIN EXCLUSIVE");
    else
        holding = run(db, "BEGIN IMMEDIATE")
            && run(db, "UPDATE Standard SET valueList = valueList WHERE isPreset");
}

ForeignHold::~ForeignHold()
{
    release();
    QSqlDatabase::removeDatabase(connection);
}

void ForeignHold::release()
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (holding)
        run(db, "ROLLBACK");
    holding = false;
    db.close();
}
