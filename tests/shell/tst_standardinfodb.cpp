#include "globalproperties.h"
#include "shellsandbox.h"
#include "standardinfodb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
const QString kCreateStandard = QStringLiteral(
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)");

// The statements that made the database's tables.
QStringList tableStatements(const QSqlDatabase& db)
{
    QStringList statements;
    QSqlQuery schema(db);
    schema.exec("SELECT sql FROM sqlite_master WHERE type = 'table'");
    while (schema.next())
        statements << schema.value(0).toString();
    return statements;
}
} // namespace

// The standards database: created and seeded once, and the five queries.
// Each case opens its own database beside its own copy of this program.
class TestStandardInfoDB : public QObject
{
    Q_OBJECT
private slots:
    void firstOpenCreatesTableAndPreset();
    void reopeningKeepsTheRows();
    void fileWithoutTheTableIsSeeded_data();
    void fileWithoutTheTableIsSeeded();
    void queriesFollowTheirContracts();
    void selectAllOnEmptyTableIsNull();
    void simultaneousFirstStartsSeedOnce();
};

void TestStandardInfoDB::firstOpenCreatesTableAndPreset()
{
    SANDBOXED();
    const QString file = QCoreApplication::applicationDirPath() + "/Databases/StandardInfo.db";
    QVERIFY(!QFile::exists(file));
    StandardInfoDB db;
    QVERIFY(QFile::exists(file));
    QCOMPARE(db.database.connectionName(), QString("StandardInfo"));

    QCOMPARE(tableStatements(db.database), QStringList{ kCreateStandard });

    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QVERIFY(all);
    QCOMPARE(all->size(), 1);
    const StandardInfo& preset = all->first();
    QCOMPARE(preset.standardName, QString("Preset standard"));
    QCOMPARE(preset.standardType, int(Protein));
    QCOMPARE(preset.standardUnitType, int(KDa));
    QCOMPARE(preset.valueList,
             QString("1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00"));
    QVERIFY(preset.isPreset);
    QVERIFY(preset.isCurStandard);
    QVERIFY(!preset.uuid.isNull());

    // Stored as the braced lower-case text form, flags as 0 and 1.
    QSqlQuery raw(db.database);
    QVERIFY(raw.exec("SELECT uuid, typeof(isPreset), isPreset FROM Standard"));
    QVERIFY(raw.next());
    QCOMPARE(raw.value(0).toString(), preset.uuid.toString());
    QCOMPARE(raw.value(1).toString(), QString("integer"));
    QCOMPARE(raw.value(2).toInt(), 1);
}

void TestStandardInfoDB::reopeningKeepsTheRows()
{
    SANDBOXED();
    QUuid firstPreset;
    {
        StandardInfoDB db;
        std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
        firstPreset = all->first().uuid;
        QVERIFY(db.insertStandard(StandardInfo("DNA ladder", DNA, kb, "10.00,5.00", false, false)));
    }
    StandardInfoDB again;
    std::unique_ptr<QList<StandardInfo>> all(again.selectAllStandards());
    QVERIFY(all);
    QCOMPARE(all->size(), 2);
    QCOMPARE(all->at(0).uuid, firstPreset); // insertion order, no second preset
    QCOMPARE(all->at(1).standardName, QString("DNA ladder"));
}

void TestStandardInfoDB::fileWithoutTheTableIsSeeded_data()
{
    QTest::addColumn<QString>("otherTable"); // empty: a 0-byte file
    QTest::newRow("empty file") << QString();
    QTest::newRow("database of something else") << "CREATE TABLE Other(x INTEGER)";
}

void TestStandardInfoDB::fileWithoutTheTableIsSeeded()
{
    SANDBOXED();
    QFETCH(QString, otherTable);
    const QString folder = QCoreApplication::applicationDirPath() + "/Databases";
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/StandardInfo.db";
    if (otherTable.isEmpty()) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(otherTable));
            QVERIFY(QSqlQuery(other).exec("INSERT INTO Other VALUES(7)"));
        }
        QSqlDatabase::removeDatabase("other");
    }

    StandardInfoDB db;
    QVERIFY(tableStatements(db.database).contains(kCreateStandard));
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QVERIFY(all);
    QCOMPARE(all->size(), 1);
    QCOMPARE(all->first().standardName, QString("Preset standard"));
    QVERIFY(all->first().isCurStandard);
    if (!otherTable.isEmpty()) {
        QSqlQuery kept(db.database);
        QVERIFY(kept.exec("SELECT x FROM Other") && kept.next());
        QCOMPARE(kept.value(0).toInt(), 7);
    }
}

void TestStandardInfoDB::queriesFollowTheirContracts()
{
    SANDBOXED();
    StandardInfoDB db;
    StandardInfo ladder("Protein ladder", Protein, KDa, "250.00,150.00,100.00", false, false);
    QVERIFY(db.insertStandard(ladder));

    std::unique_ptr<StandardInfo> read(db.selectStandard(ladder.uuid));
    QVERIFY(read);
    QCOMPARE(read->uuid, ladder.uuid);
    QCOMPARE(read->standardName, ladder.standardName);
    QCOMPARE(read->valueList, ladder.valueList);
    QVERIFY(!read->isPreset);

    // Names are unique, and so are uuids.
    QVERIFY(!db.insertStandard(StandardInfo("Protein ladder", DNA, bp, "1.00", false, false)));
    StandardInfo sameUuid = ladder;
    sameUuid.standardName = "Other name";
    QVERIFY(!db.insertStandard(sameUuid));

    QVERIFY(!std::unique_ptr<StandardInfo>(db.selectStandard(QUuid::createUuid())));

    StandardInfo stranger("Stranger", DNA, Mb, "3.00", false, false);
    QVERIFY(db.updateStandard(stranger)); // no such row: succeeds, changes nothing
    QVERIFY(!std::unique_ptr<StandardInfo>(db.selectStandard(stranger.uuid)));

    ladder.standardName = "Renamed ladder";
    ladder.isCurStandard = true;
    QVERIFY(db.updateStandard(ladder));
    read.reset(db.selectStandard(ladder.uuid));
    QCOMPARE(read->standardName, QString("Renamed ladder"));
    QVERIFY(read->isCurStandard);

    QVERIFY(db.deleteStandard(ladder.uuid));
    QVERIFY(!std::unique_ptr<StandardInfo>(db.selectStandard(ladder.uuid)));
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QCOMPARE(all->size(), 1);
}

void TestStandardInfoDB::selectAllOnEmptyTableIsNull()
{
    SANDBOXED();
    StandardInfoDB db;
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    for (const StandardInfo& info : *all)
        QVERIFY(db.deleteStandard(info.uuid));
    QVERIFY(!std::unique_ptr<QList<StandardInfo>>(db.selectAllStandards()));
}

void TestStandardInfoDB::simultaneousFirstStartsSeedOnce()
{
    if (ShellSandbox::inside()) {
        StandardInfoDB db; // a failed seeding is fatal
        return;
    }
    // Several programs opening one new folder at once: one seeds, the others open.
    QTemporaryDir folder;
    const QString copy = folder.path() + "/tst_standardinfodb";
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcessEnvironment env = ShellSandbox::childEnvironment(folder.path());
    env.insert("LUMIVEX_SHELL_SANDBOX", "1");
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 6; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(env);
        runs.back()->setProcessChannelMode(QProcess::MergedChannels);
        runs.back()->start(copy, { "simultaneousFirstStartsSeedOnce" });
    }
    for (auto& run : runs) {
        QVERIFY(run->waitForFinished(60000));
        QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0,
                 run->readAll().constData());
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(folder.path() + "/Databases/StandardInfo.db");
        QVERIFY(db.open());
        QSqlQuery rows(db);
        QVERIFY(rows.exec("SELECT count(*) FROM Standard") && rows.next());
        QCOMPARE(rows.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase("check");
}

QTEST_MAIN(TestStandardInfoDB)
#include "tst_standardinfodb.moc"
