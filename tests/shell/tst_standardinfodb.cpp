#include "bytenames.h"
#include "filenamecodec.h"
#include "globalproperties.h"
#include "patience.h"
#include "shellsandbox.h"
#include "standardinfodb.h"
#include "sqlitefilename.h"
#include "standardsfixtures.h"
#include "workclock.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using StandardsFixtures::chineseNotice;
using StandardsFixtures::countRows;
using StandardsFixtures::folderContents;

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

// The one preset standard of the database, or a null uuid.
StandardInfo presetOf(StandardInfoDB& db)
{
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    StandardInfo preset;
    preset.uuid = QUuid();
    for (const StandardInfo& info : all ? *all : QList<StandardInfo>()) {
        if (info.isPreset && info.standardName == "Preset standard")
            preset = info;
    }
    return preset;
}
} // namespace

// The standards database: created and seeded once, repaired or replaced when
// it cannot be used, and the five queries.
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
    void unusableFileIsKeptAsideAndReplaced_data();
    void unusableFileIsKeptAsideAndReplaced();
    void soundFileOnFullDiskIsLeftAsItIs_data();
    void soundFileOnFullDiskIsLeftAsItIs();
    void extraColumnIsLeftAlone_data();
    void extraColumnIsLeftAlone();
    void missingPresetIsPutBack_data();
    void missingPresetIsPutBack();
    void readOnlyFileIsLeftAsItIs_data();
    void readOnlyFileIsLeftAsItIs();
    void fileHeldByAnotherProgramIsInUse_data();
    void fileHeldByAnotherProgramIsInUse();
    void databaseFileIsNamedByItsBytes();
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

    // No such row: nothing changes, and the caller hears of it.
    StandardInfo stranger("Stranger", DNA, Mb, "3.00", false, false);
    QVERIFY(!db.updateStandard(stranger));
    QVERIFY(!db.deleteStandard(stranger.uuid));
    QVERIFY(!std::unique_ptr<StandardInfo>(db.selectStandard(stranger.uuid)));
    QCOMPARE(countRows(db.database), 2);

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
        QVERIFY(run->waitForFinished(patienceMs()));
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

void TestStandardInfoDB::unusableFileIsKeptAsideAndReplaced_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("carried"); // the standards besides the preset, in order
    QTest::addColumn<int>("leftOut");         // rows read but not carried
    QTest::addColumn<bool>("unread");         // some part of the table could not be read
    QTest::addColumn<QString>("current");
    const QString damaged = "the file is damaged.";
    const QString columns = "other columns than this program uses.";
    const QString preset = "Preset standard";
    QStringList aroundTheDamage { "DNA ladder" };
    for (int i = 1; i <= 19; ++i)
        aroundTheDamage << QString("Ladder %1").arg(i);
    aroundTheDamage << "Ladder 40";
    QTest::newRow("corrupt page") << "corrupt page" << damaged << QStringList() << 0 << true << preset;
    QTest::newRow("corrupt page, journal beside")
        << "corrupt page, journal" << damaged << QStringList() << 0 << true << preset;
    QTest::newRow("not a database") << "not a database" << damaged << QStringList() << 0 << true << preset;
    // Every row still reads; only the check sees the damage.
    QTest::newRow("damaged index") << "damaged index" << damaged << QStringList { "DNA ladder" } << 0 << false << preset;
    QTest::newRow("damaged leaf") << "damaged leaf" << damaged << aroundTheDamage << 0 << true << preset;
    // The rows before the cut read as sqlite3 reads them (the list is the fixture's).
    QTest::newRow("cut") << "cut" << damaged << QStringList { "readable" } << 0 << true << preset;
    // quick_check finds nothing wrong; the current standard is not found by its uuid.
    QTest::newRow("index out of step")
        << "index out of step" << damaged << QStringList { "DNA ladder", "Ladder 3" } << 0 << false << "Ladder 3";
    // The user's file with its companions as a stopped program left them is what is kept.
    QTest::newRow("damaged index, WAL beside")
        << "damaged index, log beside" << damaged << QStringList { "DNA ladder" } << 0 << false << preset;
    QTest::newRow("damaged index, unfinished journal beside")
        << "damaged index, unfinished journal" << damaged << QStringList { "DNA ladder" } << 0 << false << preset;
    QTest::newRow("other columns") << "other columns" << columns << QStringList() << 1 << false << preset;
    QTest::newRow("column missing") << "column missing" << columns << QStringList { "DNA ladder" } << 0 << false << preset;
    // As many columns as the program's, one of them not its own: no row has a name.
    QTest::newRow("renamed column") << "renamed column" << columns << QStringList() << 2 << false << preset;
    // The program could not add a standard to it. Of the rows read, those the
    // standard dialog would refuse stay behind, as does a second "DNA ladder".
    QTest::newRow("column needing a value")
        << "column needing a value" << columns
        << QStringList { "DNA ladder", "Second ladder", "Old preset", "Same uuid" } << 10 << false << "DNA ladder";
    // The current standard cannot be carried: its name is taken.
    QTest::newRow("same name twice, the later current")
        << "same name twice" << columns << QStringList { "DNA ladder" } << 1 << false << preset;
    QTest::newRow("other columns, unfinished journal beside")
        << "renamed column, unfinished journal" << columns << QStringList() << 2 << false << preset;
}

// A file the program cannot use is kept, as it is, under a new name; a new
// database holds the preset and what could still be read of the old one.
void TestStandardInfoDB::unusableFileIsKeptAsideAndReplaced()
{
    SANDBOXED();
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QFETCH(QStringList, carried);
    QFETCH(int, leftOut);
    QFETCH(bool, unread);
    QFETCH(QString, current);
    const QByteArray damaged = StandardsFixtures::write(damage);
    const QString file = StandardsFixtures::databaseFile();
    if (carried == QStringList { "readable" })
        carried = StandardsFixtures::readableStandards();
    QMap<QString, QByteArray> companions;
    for (const QString& suffix : { "-journal", "-wal", "-shm" }) {
        if (QFile::exists(file + suffix))
            companions.insert(suffix, StandardsFixtures::readAll(file + suffix));
    }

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    const QString aside = db.keptAsidePath();
    QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(file).absolutePath());
    QVERIFY2(QFileInfo(aside).fileName().startsWith("StandardInfo-unusable-"), qPrintable(aside));
    QVERIFY(aside.endsWith(".db"));
    QCOMPARE(StandardsFixtures::readAll(aside), damaged);
    for (auto companion = companions.cbegin(); companion != companions.cend(); ++companion) {
        QCOMPARE(StandardsFixtures::readAll(aside + companion.key()), companion.value());
        QVERIFY(!QFile::exists(file + companion.key()));
    }

    const QString notice = db.openNotice();
    QVERIFY2(notice.contains(reason) && notice.contains(aside), qPrintable(notice));
    QString told = QString("\nStandards carried over into it: %1.").arg(carried.size());
    if (leftOut > 0)
        told += QString("\nStandards that could not be carried over (they stay in the kept file): %1.").arg(leftOut);
    if (unread)
        told += "\nSome standards could not be read; they stay in the kept file.";
    QVERIFY2(notice.endsWith(told), qPrintable(notice));
    told = QString::fromUtf8("\n已转入新数据库的标准：%1 个。").arg(carried.size());
    if (leftOut > 0)
        told += QString::fromUtf8("\n未能转入的标准（仍保留在原文件中）：%1 个。").arg(leftOut);
    if (unread)
        told += QString::fromUtf8("\n部分标准无法读取，它们仍保留在原文件中。");
    QVERIFY2(chineseNotice(db).endsWith(told), qPrintable(chineseNotice(db)));

    QCOMPARE(tableStatements(db.database), QStringList { kCreateStandard });
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QVERIFY(all);
    QStringList others;
    QStringList presets;
    QStringList currents;
    for (const StandardInfo& info : *all) {
        (info.isPreset ? presets : others) << info.standardName;
        if (info.isCurStandard)
            currents << info.standardName;
    }
    QVERIFY2(others == carried, qPrintable(others.join(", ")));
    QCOMPARE(presets, QStringList { "Preset standard" });
    QCOMPARE(currents, QStringList { current });
    // Each standard is found by its uuid, and its edit and deletion are stored.
    for (const StandardInfo& info : *all)
        QVERIFY(std::unique_ptr<StandardInfo>(db.selectStandard(info.uuid)));
    StandardInfo edited = all->last();
    edited.valueList = "7.00,3.00";
    QVERIFY(db.updateStandard(edited));
    QCOMPARE(std::unique_ptr<StandardInfo>(db.selectStandard(edited.uuid))->valueList, edited.valueList);
    if (damage.endsWith(", log beside")) // read through the log the file had not taken in
        QCOMPARE(all->at(1).valueList, QString("9.00,3.00"));
    QVERIFY(db.insertStandard(StandardInfo("Ladder to delete", DNA, kb, "4.00", false, false)));
    std::unique_ptr<QList<StandardInfo>> added(db.selectAllStandards());
    QVERIFY(db.deleteStandard(added->last().uuid));
    QVERIFY(db.insertStandard(StandardInfo("Plasmid ladder", DNA, kb, "10.00,5.00", false, false)));

    // A start that ended before the user saw the notice (killed while the
    // box was up, say) left fewer standards than the user had: every start
    // tells it again until the user has seen it.
    {
        StandardInfoDB unseen;
        QCOMPARE(unseen.openOutcome(), StandardInfoDB::ReplacedUnusable);
        QCOMPARE(unseen.keptAsidePath(), aside);
        QCOMPARE(unseen.openNotice(), notice);
        QCOMPARE(countRows(unseen.database), carried.size() + 2);
        unseen.noticeSeen();
    }

    // The new file is sound: the next start keeps it as it is.
    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::Ready);
    QVERIFY(again.openNotice().isEmpty());
    QCOMPARE(countRows(again.database), carried.size() + 2);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 2 + companions.size());
}

void TestStandardInfoDB::soundFileOnFullDiskIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("unfinished journal beside") << "intact, unfinished journal";
    QTest::newRow("write-ahead log beside") << "intact, log beside";
    QTest::newRow("write-ahead log mode") << "intact, WAL";
}

// A sound file that can only be checked on a copy (what lies beside it would
// change it) cannot be checked on a full disk: the start ends and the folder
// is exactly as it was, with no part of the copy and no file of SQLite's.
void TestStandardInfoDB::soundFileOnFullDiskIsLeftAsItIs()
{
    SANDBOXED();
    QFETCH(QString, state);
    StandardsFixtures::write(state);
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    FullDatabases disk;
    if (!disk.isFull())
        QSKIP(qPrintable(disk.whyNot()));
    const QMap<QString, QByteArray> before = folderContents(folder);

    {
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QCOMPARE(db.openNotice(), "The standards database could not be checked now: No space left on device\n" + file
                                      + "\nNothing has been changed. The program ends now and tries again at its next start.");
    }
    QCOMPARE(folderContents(folder).keys(), before.keys());
    QVERIFY(folderContents(folder) == before);

    QVERIFY(disk.makeRoom());
    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::Ready);
    QCOMPARE(countRows(again.database), 2);
}

void TestStandardInfoDB::extraColumnIsLeftAlone_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("unset"); // how a row without a note shows
    QTest::newRow("nullable") << "extra column" << "-";
    QTest::newRow("NOT NULL DEFAULT ''") << "extra column, NOT NULL DEFAULT ''" << "";
}

// A table with a column the program does not know, as a later version may
// add, is used as it is, and that column is left alone.
void TestStandardInfoDB::extraColumnIsLeftAlone()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(QString, unset);
    StandardsFixtures::write(state);
    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::Ready);
    QVERIFY(db.openNotice().isEmpty());
    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QVERIFY(all);
    QCOMPARE(all->size(), 2);
    StandardInfo ladder = all->at(1);
    QCOMPARE(ladder.standardName, QString("DNA ladder"));
    ladder.valueList = "12.00,6.00";
    QVERIFY(db.updateStandard(ladder));
    QVERIFY(db.insertStandard(StandardInfo("Plasmid ladder", DNA, bp, "900.00,300.00", false, false)));

    QSqlQuery rows(db.database);
    QVERIFY(rows.exec("SELECT standardName, valueList, note FROM Standard ORDER BY rowid"));
    QStringList seen;
    while (rows.next())
        seen << rows.value(0).toString() + " " + rows.value(1).toString() + " "
                + (rows.value(2).isNull() ? "-" : rows.value(2).toString());
    QCOMPARE(seen, QStringList({ "Preset standard 1000.00,900.00,800.00 " + unset,
                                 "DNA ladder 12.00,6.00 from a later version", "Plasmid ladder 900.00,300.00 " + unset }));

    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::Ready);
    QCOMPARE(QDir(QFileInfo(StandardsFixtures::databaseFile()).absolutePath()).entryList(QDir::Files).size(), 1);
}

void TestStandardInfoDB::missingPresetIsPutBack_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("presetCurrent");
    QTest::newRow("emptied table") << "emptied" << 1 << true;
    // Another standard is current and stays the only current one.
    QTest::newRow("only the preset deleted") << "no preset" << 2 << false;
}

void TestStandardInfoDB::missingPresetIsPutBack()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, rows);
    QFETCH(bool, presetCurrent);
    StandardsFixtures::write(state);

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::PresetRestored);
    QVERIFY(db.keptAsidePath().isEmpty());
    QCOMPARE(db.openNotice(),
             QString("The preset standard was missing from the standards database and has been put back."));
    QCOMPARE(countRows(db.database), rows);
    const StandardInfo preset = presetOf(db);
    QVERIFY(!preset.uuid.isNull());
    QCOMPARE(preset.isCurStandard, presetCurrent);
    QCOMPARE(preset.valueList,
             QString("1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00"));
    QSqlQuery current(db.database);
    QVERIFY(current.exec("SELECT count(*) FROM Standard WHERE isCurStandard") && current.next());
    QCOMPARE(current.value(0).toInt(), 1);

    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::Ready);
    QCOMPARE(countRows(again.database), rows);
    QCOMPARE(QDir(QFileInfo(StandardsFixtures::databaseFile()).absolutePath()).entryList(QDir::Files).size(), 1);
}

void TestStandardInfoDB::readOnlyFileIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("english"); // the start of the notice, which then names the file
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<int>("standards");   // that can be read
    QTest::addColumn<bool>("filesWritable"); // only the folder is read-only
    QTest::newRow("sound") << "intact" << int(StandardInfoDB::Ready) << QString() << QString() << 2 << false;
    QTest::newRow("preset missing")
        << "no preset" << int(StandardInfoDB::PresetNotRestored)
        << "The preset standard is missing from the standards database and could not be put back: "
           "the file cannot be written.\n"
        << QString::fromUtf8("标准数据库中缺少预设标准，且无法将其重新添加：文件无法写入。\n") << 1 << false;
    // Reading it needs a file beside it, which cannot be made.
    QTest::newRow("write-ahead log") << "intact, WAL" << int(StandardInfoDB::Unreadable)
                                     << "The standards database cannot be read: "
                                     << QString::fromUtf8("无法读取标准数据库：") << 0 << false;
    // Undoing the change would rewrite the file, and its journal could not be removed.
    QTest::newRow("unfinished change, files writable")
        << "intact, unfinished journal" << int(StandardInfoDB::Unreadable)
        << "The standards database cannot be read: a change to it was not finished and cannot be undone while "
           "its folder cannot be written.\n"
        << QString::fromUtf8("无法读取标准数据库：对该文件的一次更改未完成，而其所在文件夹无法写入，因此无法撤销该更改。\n")
        << 0 << true;
}

// A file that cannot be written is neither changed nor replaced; what cannot
// be done about it is told.
void TestStandardInfoDB::readOnlyFileIsLeftAsItIs()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, outcome);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QFETCH(int, standards);
    QFETCH(bool, filesWritable);
    const QByteArray before = StandardsFixtures::write(state);
    const QString file = StandardsFixtures::databaseFile();
    const QStringList files = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);
    const QByteArray journal = StandardsFixtures::readAll(file + "-journal");
    ReadOnlyDatabases readOnly(filesWritable);
    if (!readOnly.isReadOnly())
        QSKIP(qPrintable(readOnly.whyNot()));

    StandardInfoDB db;
    QCOMPARE(int(db.openOutcome()), outcome);
    QVERIFY(db.keptAsidePath().isEmpty());
    QVERIFY2(db.openNotice().startsWith(english) && db.openNotice().contains(english.isEmpty() ? QString() : file),
             qPrintable(db.openNotice()));
    QVERIFY(english.isEmpty() == db.openNotice().isEmpty());
    QVERIFY2(chineseNotice(db).startsWith(chinese), qPrintable(chineseNotice(db)));

    std::unique_ptr<QList<StandardInfo>> all(db.selectAllStandards());
    QCOMPARE(all ? all->size() : 0, standards);
    QCOMPARE(StandardsFixtures::readAll(file), before);
    QCOMPARE(StandardsFixtures::readAll(file + "-journal"), journal);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), files);
}

void TestStandardInfoDB::fileHeldByAnotherProgramIsInUse_data()
{
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("exclusive lock") << true;
    QTest::newRow("write not yet committed") << false;
}

// An intact file that another program holds is neither replaced nor taken
// for a new one; opening says so within a moment and works once it is free.
void TestStandardInfoDB::fileHeldByAnotherProgramIsInUse()
{
    SANDBOXED();
    QFETCH(bool, exclusive);
    const QByteArray intact = StandardsFixtures::write("intact");
    const QString file = StandardsFixtures::databaseFile();
    ForeignHold hold(file, exclusive);
    QVERIFY(hold.isHolding());

    const WorkClock clock;
    StandardInfoDB db;
    QVERIFY2(clock.asleepMs() < 3000, qPrintable(QString::number(clock.asleepMs())));
    QCOMPARE(db.openOutcome(), StandardInfoDB::InUse);
    QVERIFY(db.keptAsidePath().isEmpty());
    QVERIFY2(db.openNotice().startsWith("The standards database is in use by another program:\n" + file + "\n"),
             qPrintable(db.openNotice()));

    hold.release();
    QCOMPARE(StandardsFixtures::readAll(file), intact);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList { "StandardInfo.db" });
    db.openDatabase();
    QCOMPARE(db.openOutcome(), StandardInfoDB::Ready);
    QCOMPARE(countRows(db.database), 2);
    QVERIFY(!presetOf(db).uuid.isNull());
}

// A folder whose name is not valid UTF-8 (a Latin-1 "é") and a file name with
// the characters a URI gives a meaning: the database lands there, under those
// very bytes, and no look-alike folder is made.
void TestStandardInfoDB::databaseFileIsNamedByItsBytes()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray parent = QFile::encodeName(temp.path());
    const QByteArray folder = parent + "/gel\xe9";
    const QByteArray name = "Std%41 #1?.db";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    // QTemporaryDir cannot remove a name it cannot spell.
    const auto removeFolder = qScopeGuard([&folder] { removeTree(folder); });
    QTextCodec* const before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(FileNameCodec::instance());
    const QString file = QFile::decodeName(folder + "/" + name);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bytes");
        nameDatabaseFile(db, file);
        opened = db.open() && QSqlQuery(db).exec("CREATE TABLE t(x)");
    }
    QSqlDatabase::removeDatabase("bytes");
    QTextCodec::setCodecForLocale(before);
    QVERIFY(opened);
    QCOMPARE(namesIn(parent), QList<QByteArray> { "gel\xe9" });
    QCOMPARE(namesIn(folder), QList<QByteArray> { name });
    struct stat written {};
    QCOMPARE(::stat((folder + "/" + name).constData(), &written), 0);
    QVERIFY(written.st_size > 0);
}

QTEST_MAIN(TestStandardInfoDB)
#include "tst_standardinfodb.moc"
