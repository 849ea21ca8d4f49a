#include "patience.h"
#include "shellsandbox.h"
#include "standardinfodb.h"
#include "standardsfiles.h"
#include "standardsfixtures.h"
#include "wholefiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

#include <tuple>

#include <cerrno>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using StandardsFixtures::chineseNotice;
using StandardsFixtures::countRows;
using StandardsFixtures::folderContents;

namespace {
// The exit status of a start that a test ended at one of its calls.
const int kStoppedExit = 75;

// What the stand-ins for the repair's calls do: fail every link with
// linkError, fail the call numbered failAt, and every call from the one
// numbered failFrom on (a disk going bad), with failError, and end the
// process at the call numbered stopAt, as a power cut would. Zero is none.
// Writes are told apart by the file they go into: those into a file whose
// name holds writeFailsInto fail with failError (EIO when none is given),
// and the first into one whose name holds writeStopsInto ends the process
// half done.
struct SwapFaults
{
    int linkError = 0;
    int failAt = 0;
    int failFrom = 0;
    int failError = 0;
    int stopAt = 0;
    QByteArray writeFailsInto;
    QByteArray writeStopsInto;
};

SwapFaults faults;
int callsMade = 0;

bool goesAhead()
{
    ++callsMade;
    if (callsMade == faults.stopAt)
        ::_exit(kStoppedExit);
    if (callsMade != faults.failAt && (faults.failFrom == 0 || callsMade < faults.failFrom))
        return true;
    errno = faults.failError;
    return false;
}

int faultyLink(const char* from, const char* to)
{
    if (!goesAhead())
        return -1;
    if (faults.linkError == 0)
        return ::link(from, to);
    errno = faults.linkError;
    return -1;
}

int faultyRename(const char* from, const char* to)
{
    return goesAhead() ? ::rename(from, to) : -1;
}

int faultyUnlink(const char* name)
{
    return goesAhead() ? ::unlink(name) : -1;
}

QByteArray nameOfOpenFile(int fd)
{
    char name[4096];
    const ssize_t length = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), name,
                                      sizeof(name));
    return length > 0 ? QByteArray(name, int(length)) : QByteArray();
}

ssize_t faultyWrite(int fd, const void* data, size_t size)
{
    const QByteArray name = nameOfOpenFile(fd);
    if (!faults.writeStopsInto.isEmpty() && name.contains(faults.writeStopsInto)) {
        if (::write(fd, data, size / 2) < 0)
            ::_exit(1);
        ::_exit(kStoppedExit);
    }
    if (!faults.writeFailsInto.isEmpty() && name.contains(faults.writeFailsInto)) {
        errno = faults.failError != 0 ? faults.failError : EIO;
        return -1;
    }
    return ::write(fd, data, size);
}

// The stand-ins in place of the repair's calls while it lives.
class FaultyCalls
{
public:
    explicit FaultyCalls(const SwapFaults& wanted)
        : saved(standardsFileCalls())
    {
        faults = wanted;
        callsMade = 0;
        standardsFileCalls() = { faultyLink, faultyRename, faultyUnlink, faultyWrite };
    }
    ~FaultyCalls()
    {
        standardsFileCalls() = saved;
        faults = SwapFaults();
    }
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;

private:
    StandardsFileCalls saved;
};

// In a start that a test runs as a process of its own: opens the database,
// with the faults its environment names, and is done.
bool openedAsAStart()
{
    if (!qEnvironmentVariableIsSet("LUMIVEX_OPEN_STANDARDS_ONLY"))
        return false;
    SwapFaults wanted;
    wanted.linkError = qEnvironmentVariableIntValue("LUMIVEX_LINK_ERROR");
    wanted.stopAt = qEnvironmentVariableIntValue("LUMIVEX_STOP_AT_CALL");
    wanted.writeStopsInto = qgetenv("LUMIVEX_STOP_WRITING_INTO");
    const FaultyCalls faulty(wanted);
    StandardInfoDB db;
    return true;
}

// Runs the current row as such a start, to be ended at the call numbered
// stopAt, or at the first write into a file whose name holds stopWritingInto;
// true when it was.
bool startStoppedAt(int stopAt, int linkError = 0, const QByteArray& stopWritingInto = QByteArray())
{
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMIVEX_OPEN_STANDARDS_ONLY", "1");
    env.insert("LUMIVEX_STOP_AT_CALL", QString::number(stopAt));
    env.insert("LUMIVEX_LINK_ERROR", QString::number(linkError));
    env.insert("LUMIVEX_STOP_WRITING_INTO", QString::fromUtf8(stopWritingInto));
    start.setProcessEnvironment(env);
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QCoreApplication::applicationFilePath(),
                { QString(QTest::currentTestFunction()) + ":" + QTest::currentDataTag() });
    const bool ended = start.waitForFinished(patienceMs());
    if (!ended || start.exitStatus() != QProcess::NormalExit || start.exitCode() != kStoppedExit) {
        qWarning("the start was not stopped at call %d:\n%s", stopAt, start.readAll().constData());
        return false;
    }
    return true;
}

// The notice, in English and in Chinese, of a start in this process whose
// calls fail as failing says; none unless the start ends with the file not
// repaired.
QPair<QString, QString> noticeOfFailingStart(const SwapFaults& failing)
{
    const FaultyCalls faulty(failing);
    StandardInfoDB db;
    if (db.openOutcome() != StandardInfoDB::NotRepaired)
        return {};
    return { db.openNotice(), chineseNotice(db) };
}

// The same for a start whose calls from the one numbered failFrom on all
// fail with EIO, as a failing disk's do.
QPair<QString, QString> noticeOfFailingStart(int linkError, int failFrom)
{
    SwapFaults failing;
    failing.linkError = linkError;
    failing.failFrom = failFrom;
    failing.failError = EIO;
    return noticeOfFailingStart(failing);
}

const char* const kStoppedPartWay = "\nThe repair stopped part way. The program ends now; its next start finishes or "
                                    "undoes the repair. Until then, do not open ";

QString databaseFolder()
{
    return QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
}

// What is wrong after a repair of the user's files, which were before (the
// folder's files by name): each is to lie under the name it was kept as,
// unchanged, the notice is to name that, and nothing else is to lie beside
// them but the new database and the notice. Empty when nothing is.
QString keptWrongly(const StandardInfoDB& db, const QMap<QString, QByteArray>& before)
{
    const QString kept = QFileInfo(db.keptAsidePath()).fileName();
    if (kept.isEmpty() || !db.openNotice().contains(db.keptAsidePath()))
        return "the notice names no kept file: " + db.openNotice();
    const QMap<QString, QByteArray> now = folderContents(databaseFolder());
    QStringList expected { "StandardInfo-repair-notice.ini", "StandardInfo.db" };
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        const QString keptAs = kept + file.key().mid(QString("StandardInfo.db").size());
        if (now.value(keptAs) != file.value())
            return keptAs + " does not hold " + file.key() + " as it was";
        expected << keptAs;
    }
    expected.sort();
    if (now.keys() != expected)
        return "the folder holds " + now.keys().join(", ");
    return QString();
}

// The one file a stopped swap kept aside; empty unless there is one.
QString theKeptFile()
{
    const QStringList names = QDir(databaseFolder()).entryList({ "StandardInfo-unusable-*.db" }, QDir::Files);
    return names.size() == 1 ? databaseFolder() + "/" + names.first() : QString();
}

QString swapRecordFile()
{
    return databaseFolder() + "/StandardInfo-repair-swap.ini";
}

// Points the record of the stopped swap that kept kept at an older kept
// file with a log of its own, one digit of its name changed, as a damaged
// disk might; returns that file's files.
QMap<QString, QByteArray> damageRecordOf(const QString& kept)
{
    QString older = QFileInfo(kept).fileName();
    const int digit = older.lastIndexOf(QRegularExpression("[0-9]"));
    older[digit] = older[digit] == '0' ? '1' : '0';
    const QMap<QString, QByteArray> files { { older, "kept in an earlier repair" }, { older + "-wal", "its log" } };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!writeBytes(databaseFolder() + "/" + it.key(), it.value()))
            return {};
    }
    QByteArray record = fileBytes(swapRecordFile());
    record.replace(QFileInfo(kept).fileName().toUtf8(), older.toUtf8());
    return writeBytes(swapRecordFile(), record) ? files : QMap<QString, QByteArray>();
}

// Whether two names are one file.
bool oneFile(const QString& one, const QString& other)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(one).constData(), &first) == 0
        && ::stat(QFile::encodeName(other).constData(), &second) == 0 && first.st_ino == second.st_ino
        && first.st_dev == second.st_dev;
}

// The values of the standard of that name in db; empty when there is none.
QString valuesOf(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    query.prepare("SELECT valueList FROM Standard WHERE standardName = ?");
    query.addBindValue(name);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

const char* const kDamagedKeptAs = "The standards database could not be used: the file is damaged.\nIt has been kept as:\n";
} // namespace

// How a repair keeps the user's file aside and puts the new database in its
// place: all or nothing, whatever fails or stops it part way, and told until
// the user has seen it. Each case works beside its own copy of this program.
class TestStandardsRepair : public QObject
{
    Q_OBJECT
private slots:
    void repairWithoutSpaceChangesNothing();
    void unwritableNoticeChangesNothing();
    void linkThatFailsIsReplacedByACopy_data();
    void linkThatFailsIsReplacedByACopy();
    void failingSwapChangesNothing_data();
    void failingSwapChangesNothing();
    void failedPutBackIsTold_data();
    void failedPutBackIsTold();
    void stoppedRepairChangesNothing();
    void stoppedSwapIsUndoneOrFinished_data();
    void stoppedSwapIsUndoneOrFinished();
    void replacedFileIsLeftAsItIs_data();
    void replacedFileIsLeftAsItIs();
    void swapStoppedPartWayIsUndone_data();
    void swapStoppedPartWayIsUndone();
    void stoppedSwapMeetsWhatTheUserDoes_data();
    void stoppedSwapMeetsWhatTheUserDoes();
    void failedSeparationIsTold();
    void keptNamesNeverMeet();
    void untoldRepairsStayTold_data();
    void untoldRepairsStayTold();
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

void TestStandardsRepair::linkThatFailsIsReplacedByACopy_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("linkError");
    QTest::addColumn<QString>("reason"); // why it could not be repaired; empty when it was
    QTest::newRow("links not implemented, journal beside")
        << "damaged index, unfinished journal" << int(ENOSYS) << QString();
    QTest::newRow("links not permitted, write-ahead log beside")
        << "damaged index, log beside" << int(EPERM) << QString();
    // A copy would meet a full disk as well: it is not tried.
    QTest::newRow("no room for the name") << "damaged index, unfinished journal" << int(ENOSPC)
                                          << "No space left on device";
}

// Where the file system makes no hard links, the user's file is kept as a
// copy, its companions with it.
void TestStandardsRepair::linkThatFailsIsReplacedByACopy()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, linkError);
    QFETCH(QString, reason);
    StandardsFixtures::write(state);
    const QMap<QString, QByteArray> before = folderContents(databaseFolder());
    SwapFaults noLinks;
    noLinks.linkError = linkError;
    const FaultyCalls faulty(noLinks);

    StandardInfoDB db;
    if (!reason.isEmpty()) {
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QVERIFY2(db.openNotice().contains("\nIt could not be repaired now: " + reason + "\n"), qPrintable(db.openNotice()));
        QCOMPARE(folderContents(databaseFolder()), before);
        return;
    }
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    const QString wrong = keptWrongly(db, before);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(countRows(db.database), 2);
}

void TestStandardsRepair::failingSwapChangesNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("linkError"); // ENOSYS: the user's file is copied aside
    QTest::addColumn<int>("failAt");    // the call that fails: 1 keeps the file aside (a copy then
                                        // takes the kept name), then come its companions one by one,
                                        // then the new file takes its place
    QTest::addColumn<QByteArray>("writeFailsInto"); // or the write into the file so named
    QTest::newRow("moving the journal aside") << "damaged index, unfinished journal" << 0 << 2 << QByteArray();
    QTest::newRow("moving the index of the log aside") << "damaged index, log beside" << 0 << 3 << QByteArray();
    QTest::newRow("putting the new file in place") << "damaged index, unfinished journal" << 0 << 3 << QByteArray();
    QTest::newRow("copied, moving the log aside") << "damaged index, log beside" << int(ENOSYS) << 3 << QByteArray();
    QTest::newRow("copied, putting the new file in place")
        << "damaged index, unfinished journal" << int(ENOSYS) << 4 << QByteArray();
    // The record alone fails: nothing of the user's may move without one.
    QTest::newRow("writing the record of the swap")
        << "damaged index, unfinished journal" << 0 << 0 << QByteArray("StandardInfo-repair-swap");
}

// A rename the file system refuses part way through the swap, or the write
// of its record: what was done is undone, the start says so, and the next
// start repairs the file.
void TestStandardsRepair::failingSwapChangesNothing()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, linkError);
    QFETCH(int, failAt);
    QFETCH(QByteArray, writeFailsInto);
    StandardsFixtures::write(state);
    const QMap<QString, QByteArray> before = folderContents(databaseFolder());
    {
        SwapFaults failing;
        failing.linkError = linkError;
        failing.failAt = failAt;
        failing.failError = EIO;
        failing.writeFailsInto = writeFailsInto;
        const FaultyCalls faulty(failing);
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QVERIFY(db.keptAsidePath().isEmpty());
        QVERIFY2(db.openNotice().contains("\nIt could not be repaired now: " + qt_error_string(EIO) + "\nNothing has been changed."),
                 qPrintable(db.openNotice()));
    }
    QCOMPARE(folderContents(databaseFolder()), before);

    StandardInfoDB again;
    QCOMPARE(again.openOutcome(), StandardInfoDB::ReplacedUnusable);
    const QString wrong = keptWrongly(again, before);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestStandardsRepair::failedPutBackIsTold_data()
{
    QTest::addColumn<int>("linkError"); // ENOSYS: the user's file is copied aside
    QTest::addColumn<int>("stopAt");    // where an earlier start ended part way through the swap; 0 for none
    QTest::addColumn<int>("failFrom");  // the first of this start's calls to fail, with all after it, or
    QTest::addColumn<int>("failAt");    // the one call of it that fails
    // The file is kept aside and its journal moved; then neither can the new
    // file take its place nor the journal go back.
    QTest::newRow("linked") << 0 << 0 << 3 << 0;
    QTest::newRow("copied") << int(ENOSYS) << 0 << 4 << 0;
    // The journal cannot go back where a start finds a swap stopped, though
    // the kept name could go after it.
    QTest::newRow("undoing a stopped swap") << 0 << 3 << 0 << 1;
}

// A disk that fails during the swap and again as the user's files go back:
// the start tells that the repair stopped part way, never that nothing has
// changed, and the next start puts the files back as they were.
void TestStandardsRepair::failedPutBackIsTold()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    QFETCH(int, linkError);
    QFETCH(int, stopAt);
    QFETCH(int, failFrom);
    QFETCH(int, failAt);
    StandardsFixtures::write("damaged index, unfinished journal");
    const QString file = StandardsFixtures::databaseFile();
    const QMap<QString, QByteArray> before = folderContents(databaseFolder());
    if (stopAt > 0)
        QVERIFY(startStoppedAt(stopAt, linkError));
    SwapFaults failing;
    failing.linkError = linkError;
    failing.failFrom = failFrom;
    failing.failAt = failAt;
    failing.failError = EIO;
    const QPair<QString, QString> notice = noticeOfFailingStart(failing);
    QCOMPARE(notice.first, "The standards database could not be used: the file is damaged.\n" + file
                               + "\nIt could not be repaired now: " + qt_error_string(EIO) + kStoppedPartWay + file
                               + " with another program.");
    QVERIFY2(notice.second.endsWith(QString::fromUtf8("\n修复中途停止。程序现在退出，下次启动时将完成或撤销此次修复。"
                                                      "在此之前，请勿用其他程序打开 ")
                                    + file + QString::fromUtf8("。")),
             qPrintable(notice.second));

    // The next start puts the files back, then finds no room to keep them
    // aside: that start has changed nothing, and says so.
    {
        SwapFaults full;
        full.linkError = ENOSPC;
        const FaultyCalls faulty(full);
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::NotRepaired);
        QVERIFY2(db.openNotice().endsWith("\nNothing has been changed. The program ends now and tries again at its next start."),
                 qPrintable(db.openNotice()));
    }
    QCOMPARE(folderContents(databaseFolder()), before);
    StandardInfoDB repaired;
    QCOMPARE(repaired.openOutcome(), StandardInfoDB::ReplacedUnusable);
    const QString wrong = keptWrongly(repaired, before);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A start stopped while it writes the repaired database (a second program
// killed then) leaves the user's file as it was; the next start repairs it.
void TestStandardsRepair::stoppedRepairChangesNothing()
{
    if (openedAsAStart())
        return;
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

void TestStandardsRepair::stoppedSwapIsUndoneOrFinished_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("linkError"); // ENOSYS: the user's file is copied aside
    QTest::addColumn<int>("stopAt");    // the call the start ends at: 1 keeps the file aside (a copy then
                                        // takes the kept name), then come its companions one by one, the
                                        // new file taking its place, and the record of the swap going
    QTest::addColumn<int>("undoStopAt"); // the call at which the next start ends too, while it undoes that
    QTest::addColumn<bool>("userFileRemoved"); // before the next start: the kept name holds all there is of it
    const QString journal = "damaged index, unfinished journal";
    const QString log = "damaged index, log beside";
    const int copied = ENOSYS;
    QTest::newRow("copied, before the copy") << journal << copied << 1 << 0 << false;
    QTest::newRow("copied, before the copy takes the kept name") << journal << copied << 2 << 0 << false;
    QTest::newRow("copied, before the journal moves") << journal << copied << 3 << 0 << false;
    QTest::newRow("copied, between the log and its index") << log << copied << 4 << 0 << false;
    QTest::newRow("copied, before the new file takes its place") << journal << copied << 4 << 0 << false;
    QTest::newRow("copied, before the record goes") << journal << copied << 5 << 0 << false;
    QTest::newRow("linked, before the journal moves") << journal << 0 << 2 << 0 << false;
    QTest::newRow("linked, before the new file takes its place") << journal << 0 << 3 << 0 << false;
    // The undo puts the journal back, removes the copy, then the record.
    QTest::newRow("copied, undo stopped before the journal is back") << journal << copied << 4 << 1 << false;
    QTest::newRow("copied, undo stopped before the copy goes") << journal << copied << 4 << 2 << false;
    QTest::newRow("copied, undo stopped before the record goes") << journal << copied << 4 << 3 << false;
    // Nothing goes back beside a file that is not there; the new database is made as on a first start,
    // and that start tells of the kept file.
    QTest::newRow("linked, the user's file removed before the next start") << journal << 0 << 3 << 0 << true;
}

// A start ended at any step of the swap (killed, or the machine off): the
// next start undoes it or sees it finished. Either way the user's file and
// its companions end up together under the name the notice gives.
void TestStandardsRepair::stoppedSwapIsUndoneOrFinished()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, linkError);
    QFETCH(int, stopAt);
    QFETCH(int, undoStopAt);
    QFETCH(bool, userFileRemoved);
    StandardsFixtures::write(state);
    const QMap<QString, QByteArray> before = folderContents(databaseFolder());
    QVERIFY(startStoppedAt(stopAt, linkError));
    if (undoStopAt > 0)
        QVERIFY(startStoppedAt(undoStopAt));
    if (userFileRemoved)
        QVERIFY(QFile::remove(StandardsFixtures::databaseFile()));

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    const QString wrong = keptWrongly(db, before);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(countRows(db.database), userFileRemoved ? 1 : 2);
    // Nothing was carried into the database made anew: its standards are all in the kept file.
    if (userFileRemoved)
        QVERIFY2(db.openNotice().endsWith("\nA new standards database with the preset standard is used from now on."
                                          "\nStandards carried over into it: 0."
                                          "\nStandards that could not be carried over (they stay in the kept file): 1."),
                 qPrintable(db.openNotice()));
}

void TestStandardsRepair::replacedFileIsLeftAsItIs_data()
{
    QTest::addColumn<int>("linkError"); // ENOSYS: the user's file is copied aside
    QTest::addColumn<int>("stopAt");    // the call the start ends at, or
    QTest::addColumn<int>("failFrom");  // the first of its calls to fail, with all after it
    QTest::addColumn<bool>("inPlace");  // the other file is written over the user's, not moved into its place
    // Both before the new file takes the user's file's place.
    QTest::newRow("copied, stopped, written over") << int(ENOSYS) << 4 << 0 << true;
    QTest::newRow("copied, failing, written over") << int(ENOSYS) << 0 << 4 << true;
    // Linked, the kept name is the user's file until the new file takes its
    // place: a file written over the user's writes over the kept one too,
    // which is told otherwise (stoppedSwapMeetsWhatTheUserDoes).
    QTest::newRow("linked, stopped, moved there") << 0 << 3 << 0 << false;
}

// The user puts another file (a backup) in the place of theirs while a swap
// is stopped part way: the swap's kept journal must not meet it. The next
// start leaves it as it is, keeps the file kept aside with its companions,
// and names it, saying that the other file is used, until the user has seen
// that.
void TestStandardsRepair::replacedFileIsLeftAsItIs()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    QFETCH(int, linkError);
    QFETCH(int, stopAt);
    QFETCH(int, failFrom);
    QFETCH(bool, inPlace);
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = databaseFolder();
    const QByteArray backup = StandardsFixtures::write("intact");
    StandardsFixtures::write("damaged index, unfinished journal");
    const QByteArray journal = StandardsFixtures::readAll(file + "-journal");
    if (stopAt > 0) {
        QVERIFY(startStoppedAt(stopAt, linkError));
    } else {
        const QString notice = noticeOfFailingStart(linkError, failFrom).first;
        QVERIFY2(notice.contains(kStoppedPartWay), qPrintable(notice));
    }
    const QStringList keptNames = QDir(folder).entryList({ "StandardInfo-unusable-*.db" }, QDir::Files);
    QCOMPARE(keptNames.size(), 1);
    const QString kept = folder + "/" + keptNames.first();
    QCOMPARE(StandardsFixtures::readAll(kept + "-journal"), journal);

    if (inPlace) {
        QVERIFY(writeBytes(file, backup));
    } else {
        QVERIFY(writeBytes(folder + "/backup.db", backup));
        QCOMPARE(::rename(QFile::encodeName(folder + "/backup.db").constData(), QFile::encodeName(file).constData()), 0);
    }
    const QMap<QString, QByteArray> expected { { "StandardInfo.db", backup },
                                               { keptNames.first(), StandardsFixtures::readAll(kept) },
                                               { keptNames.first() + "-journal", journal } };
    // The start after the first names the kept file again: the user has not seen it.
    for (int start = 1; start <= 2; ++start) {
        StandardInfoDB db;
        QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
        // Told as what happened: the file in its place is used, nothing was carried into a new one.
        QCOMPARE(db.openNotice(), "The standards database could not be used: the file is damaged.\nIt has been kept as:\n"
                                      + kept
                                      + "\nIts repair stopped part way, and another file was put in its place before "
                                        "the next start; that file is used as it is.");
        QCOMPARE(countRows(db.database), 2);
    }
    QMap<QString, QByteArray> now = folderContents(folder);
    now.remove("StandardInfo-repair-notice.ini");
    QCOMPARE(now, expected);
}

void TestStandardsRepair::swapStoppedPartWayIsUndone_data()
{
    QTest::addColumn<int>("undoStopAt"); // the call at which the next start ends while it undoes the swap
    QTest::newRow("undone") << 0;
    // The undo puts the journal back, then removes the kept name.
    QTest::newRow("undo stopped before the journal is back") << 1;
    QTest::newRow("undo stopped before the kept name goes") << 2;
}

// A start stopped in the middle of swapping the files, with no record of
// the swap (an earlier version made none): the user's file is linked to its
// kept name, its journal only there. The next start puts the journal back,
// forgets that name, and no other, and repairs the file whole.
void TestStandardsRepair::swapStoppedPartWayIsUndone()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    QFETCH(int, undoStopAt);
    const QByteArray damaged = StandardsFixtures::write("damaged index, unfinished journal");
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = databaseFolder();
    const QByteArray journal = StandardsFixtures::readAll(file + "-journal");
    // What earlier repairs kept on the same disk, before and after the stopped one's name.
    const QMap<QString, QByteArray> earlier {
        { "StandardInfo-unusable-20190101-000000.db", "kept in 2019" },
        { "StandardInfo-unusable-20190101-000000.db-wal", "its log" },
        { "StandardInfo-unusable-20210101-000000-2.db", "kept in 2021" },
    };
    for (auto kept = earlier.cbegin(); kept != earlier.cend(); ++kept)
        QVERIFY(writeBytes(folder + "/" + kept.key(), kept.value()));
    const QString stopped = folder + "/StandardInfo-unusable-20200101-000000.db";
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(stopped).constData()), 0);
    QVERIFY(QFile::rename(file + "-journal", stopped + "-journal"));
    if (undoStopAt > 0)
        QVERIFY(startStoppedAt(undoStopAt));

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QVERIFY(!QFile::exists(stopped) && !QFile::exists(stopped + "-journal"));
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath()), damaged);
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath() + "-journal"), journal);
    QVERIFY2(db.openNotice().endsWith("\nStandards carried over into it: 1."), qPrintable(db.openNotice()));
    QMap<QString, QByteArray> left = folderContents(folder);
    for (const QString& name : { "StandardInfo.db", "StandardInfo-repair-notice.ini" })
        left.remove(name);
    left.remove(QFileInfo(db.keptAsidePath()).fileName());
    left.remove(QFileInfo(db.keptAsidePath()).fileName() + "-journal");
    QCOMPARE(left, earlier);
}

void TestStandardsRepair::stoppedSwapMeetsWhatTheUserDoes_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("stopAt"); // the call the start ends at: 1 links the file to its kept name,
                                     // then come its companions one by one, then the new file
    QTest::addColumn<bool>("stopInCopy"); // or, where links fail, half way through the copy
    QTest::addColumn<QString>("change");  // what the user does before the next start
    QTest::addColumn<QString>("outcome"); // what that start makes of it
    QTest::addColumn<int>("settleStopAt"); // the call at which a start ends while it settles that first
    const QString plain = "damaged index";
    const QString logged = "damaged index, log beside";
    // Stopped before the new file takes the user's file's place, the log
    // and its index set aside; or between the link and the log.
    const QList<std::tuple<const char*, QString, int>> stops {
        { "", plain, 2 }, { ", log", logged, 4 }, { ", log still beside it", logged, 2 } };
    // Each change: its rows' name, what the user does, what the next start
    // makes of it, and after how many of the stops above it is tried (the
    // third where the log still beside the file is what it meets).
    const QList<std::tuple<const char*, const char*, const char*, int>> cases {
        { "touched", "touch it", "repaired again", 2 },
        { "folder copied", "copy the folder", "repaired again", 2 },
        { "written over", "write a backup over it", "written over", 3 },
        { "backup moved there", "move a backup there", "kept, another used", 3 },
        { "deleted", "delete it", "kept alone", 3 },
        { "linked to the kept file", "link it to the kept file", "repaired through the link", 3 },
        { "previous version's record", "write the record as the previous version", "repaired again", 2 },
        { "previous version's record, backup moved there", "write the record as the previous version, move a backup there",
          "kept, another used", 2 },
        { "damaged record", "damage the record", "repaired, earlier kept", 2 },
    };
    for (const auto& c : cases) {
        for (int i = 0; i < std::get<3>(c); ++i) {
            const auto& stop = stops[i];
            QTest::newRow(qPrintable(QString(std::get<0>(c)) + std::get<0>(stop)))
                << std::get<1>(stop) << std::get<2>(stop) << false << QString(std::get<1>(c)) << QString(std::get<2>(c))
                << 0;
        }
    }
    QTest::newRow("written over, journal") << "damaged index, unfinished journal" << 3 << false
                                           << "write a backup over it" << "written over" << 0;
    // That file is no database either: it is repaired in turn, the one before told as what it was.
    QTest::newRow("written over by a damaged file, log")
        << logged << 4 << false << "write a damaged file over it" << "repaired, earlier not kept" << 0;
    // No kept file is whole yet: the file deleted leaves nothing of it, or only its log and index.
    QTest::newRow("copied, stopped while copying") << logged << 0 << true << "nothing" << "repaired again" << 0;
    QTest::newRow("copied, stopped while copying, deleted") << plain << 0 << true << "delete it" << "nothing kept" << 0;
    QTest::newRow("copied, stopped while copying, deleted, log")
        << logged << 0 << true << "delete it" << "removed" << 0;
    QTest::newRow("copied, stopped while copying, backup moved there, log")
        << logged << 0 << true << "move a backup there" << "taken place" << 0;
    // The log and its index set apart and told of, the record not yet gone: told again at once.
    QTest::newRow("copied, stopped while copying, deleted, log, settling stopped")
        << logged << 0 << true << "delete it" << "removed" << 3;
}

// A start stopped part way through the swap, then the user changes the
// files before the next start. Whatever they did, that start loses nothing
// and pairs no companion of the file with another: it puts the user's file
// back (and repairs it again) only when the file in its place holds the
// same bytes, keeps the kept file with all its companions otherwise, and
// says what is on disk, every file kept named; so does the start after it,
// until the user has seen it.
void TestStandardsRepair::stoppedSwapMeetsWhatTheUserDoes()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(int, stopAt);
    QFETCH(bool, stopInCopy);
    QFETCH(QString, change);
    QFETCH(QString, outcome);
    QFETCH(int, settleStopAt);
    const QString file = StandardsFixtures::databaseFile();
    const QString folder = databaseFolder();
    const QByteArray otherDamaged = StandardsFixtures::write("not a database");
    const QByteArray backup = StandardsFixtures::write("intact");
    StandardsFixtures::write(state);
    const QMap<QString, QByteArray> before = folderContents(folder);
    QStringList companions;
    for (const QString& suffix : { "-journal", "-wal", "-shm" }) {
        if (before.contains("StandardInfo.db" + suffix))
            companions << suffix;
    }
    QVERIFY(stopInCopy ? startStoppedAt(0, ENOSYS, "-unusable-") : startStoppedAt(stopAt));
    const QString kept = folder + "/" + QSettings(swapRecordFile(), QSettings::IniFormat).value("keptAs").toString();
    QCOMPARE(theKeptFile(), stopInCopy ? QString() : kept);

    QMap<QString, QByteArray> older;
    if (change.contains("touch it"))
        QCOMPARE(::utimes(QFile::encodeName(file).constData(), nullptr), 0);
    if (change.contains("copy the folder")) {
        // Every inode new; the links between the files kept, as cp -a does.
        QVERIFY(QDir().rename(folder, folder + "-before"));
        QCOMPARE(QProcess::execute("cp", { "-a", folder + "-before", folder }), 0);
        QVERIFY(QDir(folder + "-before").removeRecursively());
    }
    if (change.contains("write the record as the previous version"))
        QVERIFY(writeBytes(swapRecordFile(), "keptAs=" + QFileInfo(kept).fileName().toUtf8() + "\n"));
    if (change.contains("damage the record")) {
        older = damageRecordOf(kept);
        QVERIFY(!older.isEmpty());
    }
    if (change.contains("write a backup over it"))
        QVERIFY(writeBytes(file, backup));
    if (change.contains("write a damaged file over it"))
        QVERIFY(writeBytes(file, otherDamaged));
    if (change.contains("move a backup there")) {
        QVERIFY(writeBytes(folder + "/backup.db", backup));
        QCOMPARE(::rename(QFile::encodeName(folder + "/backup.db").constData(), QFile::encodeName(file).constData()), 0);
    }
    if (change.contains("delete it") || change.contains("link it to the kept file"))
        QVERIFY(QFile::remove(file));
    if (change.contains("link it to the kept file"))
        QCOMPARE(::symlink(QFile::encodeName(QFileInfo(kept).fileName()).constData(), QFile::encodeName(file).constData()), 0);

    if (settleStopAt > 0)
        QVERIFY(startStoppedAt(settleStopAt));
    // The user's files as they were, under the names the kept file gives them.
    QMap<QString, QByteArray> keptAsBefore;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        keptAsBefore.insert(QFileInfo(kept).fileName() + it.key().mid(QString("StandardInfo.db").size()), it.value());
    // Or only its companions, set apart where SQLite pairs them with nothing.
    QStringList apart;
    QMap<QString, QByteArray> apartAsBefore;
    for (const QString& suffix : companions) {
        apart << kept + suffix + ".unpaired";
        apartAsBefore.insert(QFileInfo(apart.last()).fileName(), before.value("StandardInfo.db" + suffix));
    }
    const QString apartTold = "\nThe files SQLite kept beside the damaged file are kept where no database takes them in:\n"
        + apart.join("\n");
    for (int start = 1; start <= 2; ++start) {
        StandardInfoDB db;
        const QString notice = db.openNotice();
        QMap<QString, QByteArray> now = folderContents(folder);
        now.remove("StandardInfo-repair-notice.ini");
        QMap<QString, QByteArray> expected;
        if (outcome == "repaired again") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            const QString wrong = keptWrongly(db, before);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QVERIFY2(notice.endsWith("\nStandards carried over into it: 1."), qPrintable(notice));
        } else if (outcome == "written over" || outcome == "taken place" || outcome == "removed") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            const QMap<QString, QString> why {
                { "written over", "it was written over before its repair could finish.\nThe file now in place is used "
                                  "as it is." },
                { "taken place", "another file took its place before its repair could finish.\nThe file now in place "
                                 "is used as it is." },
                { "removed", "it was removed before its repair could finish.\nA new standards database with the "
                             "preset standard is used from now on." },
            };
            QString told = "The standards database could not be used: the file is damaged.\nThe damaged file could "
                           "not be kept, because "
                + why[outcome];
            if (!apart.isEmpty())
                told += apartTold;
            QCOMPARE(notice, told);
            QVERIFY2(chineseNotice(db).startsWith(
                         QString::fromUtf8("标准数据库无法使用：文件已损坏。\n损坏的文件未能保留，因为在其修复完成之前")
                         + QString::fromUtf8(outcome == "written over" ? "它已被覆盖。\n现在位于该位置的文件将按原样使用。"
                                             : outcome == "taken place"
                                                 ? "已有另一个文件被放到其位置。\n现在位于该位置的文件将按原样使用。"
                                                 : "它已被删除。\n此后将使用一个含预设标准的新标准数据库。")
                         + (apart.isEmpty() ? QString()
                                            : QString::fromUtf8("\nSQLite 在损坏文件旁保存的文件已另行存放，任何数据库都不会"
                                                                "读入它们：\n"))),
                     qPrintable(chineseNotice(db)));
            QVERIFY(db.keptAsidePath().isEmpty());
            QCOMPARE(countRows(db.database), outcome == "removed" ? 1 : 2);
            expected = apartAsBefore;
            expected.insert("StandardInfo.db", outcome == "removed" ? now.value("StandardInfo.db") : backup);
        } else if (outcome == "kept, another used") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            QCOMPARE(notice, kDamagedKeptAs + kept
                                 + "\nIts repair stopped part way, and another file was put in its place before the next "
                                   "start; that file is used as it is.");
            expected = keptAsBefore;
            expected.insert("StandardInfo.db", backup);
        } else if (outcome == "kept alone") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            QCOMPARE(notice, kDamagedKeptAs + kept
                                 + "\nA new standards database with the preset standard is used from now on."
                                   "\nStandards carried over into it: 0."
                                   "\nStandards that could not be carried over (they stay in the kept file): 1.");
            QCOMPARE(countRows(db.database), 1);
            expected = keptAsBefore;
            expected.insert("StandardInfo.db", now.value("StandardInfo.db"));
        } else if (outcome == "repaired through the link" || outcome == "repaired, earlier kept") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            QVERIFY2(notice.startsWith(kDamagedKeptAs + db.keptAsidePath() + "\n"), qPrintable(notice));
            QVERIFY2(notice.endsWith("\nStandards carried over into it: 1.\nEarlier repairs, not told until now, kept the "
                                     "standards database as:\n"
                                     + kept),
                     qPrintable(notice));
            expected = keptAsBefore;
            // The file as it lay there, read through the link or on its own.
            expected.insert(QFileInfo(db.keptAsidePath()).fileName(), before.value("StandardInfo.db"));
            if (outcome == "repaired, earlier kept") {
                expected.insert(older);
                QVERIFY(!oneFile(kept, db.keptAsidePath()));
            }
            expected.insert("StandardInfo.db", now.value("StandardInfo.db"));
        } else if (outcome == "repaired, earlier not kept") {
            QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
            QVERIFY2(notice.startsWith(kDamagedKeptAs + db.keptAsidePath() + "\n"), qPrintable(notice));
            QVERIFY2(notice.endsWith("\nAn earlier repair, not told until now, stopped part way.\nThe damaged file could "
                                     "not be kept, because it was written over before its repair could finish."
                                     + apartTold),
                     qPrintable(notice));
            QVERIFY2(chineseNotice(db).contains(QString::fromUtf8("\n此前未告知的一次修复曾中途停止。\n损坏的文件未能保留")),
                     qPrintable(chineseNotice(db)));
            expected = apartAsBefore;
            expected.insert(QFileInfo(db.keptAsidePath()).fileName(), otherDamaged);
            expected.insert("StandardInfo.db", now.value("StandardInfo.db"));
        } else {
            QCOMPARE(db.openOutcome(), StandardInfoDB::Ready);
            QCOMPARE(notice, QString());
            QCOMPARE(countRows(db.database), 1);
            expected.insert("StandardInfo.db", now.value("StandardInfo.db"));
        }
        if (!expected.isEmpty())
            QCOMPARE(now, expected);
        // What SQLite reads of the user's file, log and all, is what was carried.
        if ((outcome == "repaired again" || outcome == "repaired through the link") && companions.contains("-wal"))
            QCOMPARE(valuesOf(db.database, "DNA ladder"), QString("9.00,3.00"));
    }
}

// A start that leaves the files as it finds them (the record of the swap
// damaged) gives a kept name still linked to the user's file a copy of its
// own first, so that nothing done to that file reaches the kept one. When
// only that copy fails, the start says the repair stopped part way and
// changes nothing; the next start makes the copy and goes on.
void TestStandardsRepair::failedSeparationIsTold()
{
    if (openedAsAStart())
        return;
    SANDBOXED();
    const QByteArray damaged = StandardsFixtures::write("damaged index, unfinished journal");
    const QString file = StandardsFixtures::databaseFile();
    const QByteArray journal = StandardsFixtures::readAll(file + "-journal");
    QVERIFY(startStoppedAt(3));
    const QString kept = theKeptFile();
    QVERIFY(oneFile(kept, file));
    const QMap<QString, QByteArray> older = damageRecordOf(kept);
    QVERIFY(!older.isEmpty());
    const QMap<QString, QByteArray> stopped = folderContents(databaseFolder());

    SwapFaults failing;
    failing.writeFailsInto = ".part";
    const QPair<QString, QString> notice = noticeOfFailingStart(failing);
    QCOMPARE(notice.first, "The standards database could not be used: the file is damaged.\n" + file
                               + "\nIt could not be repaired now: " + qt_error_string(EIO) + kStoppedPartWay + file
                               + " with another program.");
    QCOMPARE(folderContents(databaseFolder()), stopped);
    QVERIFY(oneFile(kept, file));

    StandardInfoDB db;
    QCOMPARE(db.openOutcome(), StandardInfoDB::ReplacedUnusable);
    QVERIFY2(db.openNotice().endsWith("\nEarlier repairs, not told until now, kept the standards database as:\n" + kept),
             qPrintable(db.openNotice()));
    QCOMPARE(StandardsFixtures::readAll(kept), damaged);
    QCOMPARE(StandardsFixtures::readAll(kept + "-journal"), journal);
    QCOMPARE(StandardsFixtures::readAll(db.keptAsidePath()), damaged);
    QVERIFY(!oneFile(kept, db.keptAsidePath()));
    for (auto it = older.cbegin(); it != older.cend(); ++it)
        QCOMPARE(StandardsFixtures::readAll(databaseFolder() + "/" + it.key()), it.value());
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

void TestStandardsRepair::untoldRepairsStayTold_data()
{
    QTest::addColumn<QString>("change");   // made after a repair whose notice was not seen
    QTest::addColumn<int>("outcome");      // of the next start
    QTest::addColumn<int>("standards");    // in the database after it
    QTest::addColumn<QStringList>("named"); // the kept files its notice names, in order
    QTest::addColumn<QStringList>("namedLater"); // those the start after that names
    QTest::newRow("kept file deleted") << "delete the kept file" << int(StandardInfoDB::Ready) << 2 << QStringList()
                                       << QStringList();
    // Made again, as on a first start; the notice waits for the next.
    QTest::newRow("new database removed") << "remove the new database" << int(StandardInfoDB::Ready) << 1
                                          << QStringList() << QStringList { "first" };
    QTest::newRow("new database damaged too")
        << "damage the new database" << int(StandardInfoDB::ReplacedUnusable) << 1
        << QStringList { "second", "first" } << QStringList { "second", "first" };
}

// Until the user has seen the notice of a repair, every start names the
// files it kept, as long as they are there, a later repair's with them.
void TestStandardsRepair::untoldRepairsStayTold()
{
    SANDBOXED();
    QFETCH(QString, change);
    QFETCH(int, outcome);
    QFETCH(int, standards);
    QFETCH(QStringList, named);
    QFETCH(QStringList, namedLater);
    QMap<QString, QByteArray> kept;
    kept.insert("first", StandardsFixtures::write("damaged index"));
    QString firstKept;
    {
        StandardInfoDB repaired;
        QCOMPARE(repaired.openOutcome(), StandardInfoDB::ReplacedUnusable);
        firstKept = repaired.keptAsidePath();
    }
    QMap<QString, QString> keptAs { { "first", firstKept } };
    if (change == "delete the kept file")
        QVERIFY(QFile::remove(firstKept));
    else if (change == "remove the new database")
        QVERIFY(QFile::remove(StandardsFixtures::databaseFile()));
    else
        kept.insert("second", StandardsFixtures::write("not a database"));

    // Which kept files a notice names, in the order it names them.
    const auto namedIn = [&keptAs](const QString& notice) {
        QList<QPair<int, QString>> found;
        for (auto file = keptAs.cbegin(); file != keptAs.cend(); ++file) {
            if (notice.contains(file.value()))
                found << qMakePair(int(notice.indexOf(file.value())), file.key());
        }
        std::sort(found.begin(), found.end());
        QStringList names;
        for (const auto& name : found)
            names << name.second;
        return names;
    };
    {
        StandardInfoDB next;
        QCOMPARE(int(next.openOutcome()), outcome);
        QCOMPARE(countRows(next.database), standards);
        if (!next.keptAsidePath().isEmpty())
            keptAs.insert("second", next.keptAsidePath());
        QCOMPARE(namedIn(next.openNotice()), named);
        if (named.size() > 1) {
            QVERIFY2(next.openNotice().endsWith("\nEarlier repairs, not told until now, kept the standards database as:\n"
                                                + firstKept),
                     qPrintable(next.openNotice()));
            QVERIFY2(chineseNotice(next).endsWith(QString::fromUtf8("\n此前未告知的修复已将标准数据库保留为：\n") + firstKept),
                     qPrintable(chineseNotice(next)));
        }
    }
    StandardInfoDB later;
    QCOMPARE(namedIn(later.openNotice()), namedLater);
    for (const QString& name : namedLater)
        QCOMPARE(StandardsFixtures::readAll(keptAs[name]), kept[name]);
    later.noticeSeen();
    QVERIFY(StandardInfoDB().openNotice().isEmpty());
}

QTEST_MAIN(TestStandardsRepair)
#include "tst_standardsrepair.moc"
