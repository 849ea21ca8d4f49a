#include "patience.h"
#include "shellsandbox.h"
#include "standardinfodb.h"
#include "standardsfixtures.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

using StandardsFixtures::chineseNotice;
using StandardsFixtures::countRows;

// How a repair keeps the user's file aside and puts the new database in its
// place: all or nothing, whatever fails or stops it part way. Each case works
// beside its own copy of this program.
class TestStandardsRepair : public QObject
{
    Q_OBJECT
private slots:
    void repairWithoutSpaceChangesNothing();
    void unwritableNoticeChangesNothing();
    void stoppedRepairChangesNothing();
    void swapStoppedPartWayIsUndone();
    void keptNamesNeverMeet();
};

void TestStandardsRepair::repairWithoutSpaceChangesNothing()
{
    SANDBOXED();
    const QByteArray damaged = StandardsFixtures::write("damaged leaf");
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    FullDatabases disk;
    if (!disk.isFull())
        QSKIP(qPrintable(disk.whyNot()));

    {
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QVERIFY(db.keptAsidePath().isEmpty());
        QCOMPARE(db.openNotice(), "The standards database could not be used: the file is damaged.\n" + file
                                      + "\nIt could not be repaired now: No space left on device\n"
                                        "Nothing has been changed. The program ends now and tries again at its next start.");
        QVERIFY2(chineseNotice(db).startsWith(QString::fromUtf8("标准数据库无法使用：文件已损坏。\n")),
                 qPrintable(chineseNotice(db)));
    }
    QCOMPARE(StandardsFixtures::readAll(file), damaged);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({ "filler", "StandardInfo.db" }));

    QVERIFY(disk.makeRoom());
    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QCOMPARE(StandardsFixtures::readAll(again.keptAsidePath()), damaged);
    QVERIFY2(again.openNotice().contains("\nStandards carried over into it: 21.\n"), qPrintable(again.openNotice()));
    QCOMPARE(countRows(again.database), 22);
}

// The notice that must outlive a start is written after the new database is
// complete: when it cannot be (its name taken by a folder, say), the new
// database goes too and the user's file stays as it was.
void TestStandardsRepair::unwritableNoticeChangesNothing()
{
    SANDBOXED();
    const QByteArray damaged = StandardsFixtures::write("damaged leaf");
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir(folder).mkdir("StandardInfo-repair-notice.ini"));
    {
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QVERIFY(db.keptAsidePath().isEmpty());
        QVERIFY2(db.openNotice().contains("\nIt could not be repaired now: "), qPrintable(db.openNotice()));
    }
    QCOMPARE(StandardsFixtures::readAll(file), damaged);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({ "StandardInfo.db" }));
}

// A start stopped while it writes the repaired database (a second program
// killed then) leaves the user's file as it was; the next start repairs it.
void TestStandardsRepair::stoppedRepairChangesNothing()
{
    if (qEnvironmentVariableIsSet("LUMIVEX_OPEN_STANDARDS_ONLY")) {
        StandardInfoDB db;
        return;
    }
    SANDBOXED();
    // Enough that the write lasts a while: the sanitizer build writes slowly anyway.
    const int rows = qEnvironmentVariableIntValue("LUMIVEX_STOPPED_REPAIR_ROWS") > 0
        ? qEnvironmentVariableIntValue("LUMIVEX_STOPPED_REPAIR_ROWS")
        : 20000;
    const QByteArray damaged = StandardsFixtures::writeLarge(rows);
    const QString file = StandardsFixtures::databaseFile();
    const QDir folder(QFileInfo(file).absolutePath());

    QProcess repair;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMIVEX_OPEN_STANDARDS_ONLY", "1");
    repair.setProcessEnvironment(env);
    repair.start(QCoreApplication::applicationFilePath(), { "stoppedRepairChangesNothing" });
    QVERIFY(repair.waitForStarted(patienceMs()));
    // A journal shows that a database is being written.
    QStringList journals;
    while (journals.isEmpty() && repair.state() == QProcess::Running && patienceMs() > 0) {
        journals = folder.entryList({ "*-journal" }, QDir::Files);
        QThread::usleep(200);
    }
    repair.kill();
    repair.waitForFinished(-1);
    QVERIFY2(!journals.isEmpty(), "the repair ended before it could be stopped");

    QCOMPARE(StandardsFixtures::readAll(file), damaged);
    QVERIFY(folder.entryList({ "StandardInfo-unusable-*" }, QDir::Files).isEmpty());
    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath()), damaged);
    QVERIFY2(db.openNotice().endsWith(QString("\nStandards carried over into it: %1.").arg(rows - 1)),
             qPrintable(db.openNotice()));
    QCOMPARE(countRows(db.database), rows);
    // Besides the two databases, only the notice that waits to be seen.
    QStringList files = folder.entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, QStringList({ "StandardInfo-repair-notice.ini", QFileInfo(db.keptAsidePath()).fileName(),
                                  "StandardInfo.db" }));
}

// A start stopped in the middle of swapping the files: the user's file is
// linked to its kept name, its journal only there. The next start puts the
// journal back, forgets that name and repairs the file whole.
void TestStandardsRepair::swapStoppedPartWayIsUndone()
{
    SANDBOXED();
    const QByteArray damaged = StandardsFixtures::write("damaged index, unfinished journal");
    const QString file = StandardsFixtures::databaseFile();
    const QByteArray journal = StandardsFixtures::readAll(file + "-journal");
    const QString stopped = QFileInfo(file).absolutePath() + "/StandardInfo-unusable-20200101-000000.db";
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(stopped).constData()), 0);
    QVERIFY(QFile::rename(file + "-journal", stopped + "-journal"));

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QVERIFY(!QFile::exists(stopped) && !QFile::exists(stopped + "-journal"));
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath()), damaged);
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath() + "-journal"), journal);
    QVERIFY2(db.openNotice().endsWith("\nStandards carried over into it: 1."), qPrintable(db.openNotice()));
}

// A kept file is never overwritten nor joined with another's companions:
// a repair in the same second as earlier ones takes a name of its own.
void TestStandardsRepair::keptNamesNeverMeet()
{
    SANDBOXED();
    const QByteArray first = StandardsFixtures::write("corrupt page");
    const QString aside = StandardInfoDB().keptAsidePath();
    QCOMPARE(StandardsFixtures::readAll(aside), first);
    // Whatever second the next repair runs in, its first choice of name is taken.
    const QDateTime stamp = QDateTime::fromString(aside.section("-unusable-", 1).left(15), "yyyyMMdd-hhmmss");
    QVERIFY(stamp.isValid());
    QMap<QString, QByteArray> earlier { { aside, first } };
    for (int second = 0; second < 60; ++second) {
        const QString name = aside.section("-unusable-", 0, 0) + "-unusable-"
            + stamp.addSecs(second).toString("yyyyMMdd-hhmmss") + ".db";
        const QString taken = second % 2 ? name + "-wal" : name;
        if (!earlier.contains(taken)) {
            earlier.insert(taken, "kept " + taken.toUtf8());
            QFile f(taken);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier[taken]) > 0);
        }
    }

    const QByteArray second = StandardsFixtures::write("not a database");
    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QVERIFY2(!earlier.contains(db.keptAsidePath()), qPrintable(db.keptAsidePath()));
    QVERIFY(!QFile::exists(db.keptAsidePath() + "-wal"));
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath()), second);
    for (auto kept = earlier.cbegin(); kept != earlier.cend(); ++kept)
        QCOMPARE(StandardsFixtures::readAll(kept.key()), kept.value());
}

QTEST_MAIN(TestStandardsRepair)
#include "tst_standardsrepair.moc"
