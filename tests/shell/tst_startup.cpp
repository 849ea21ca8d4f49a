/*
 * Checks how the program starts, partly by running the real executable in a scratch folder and
 * judging its standard error, exit status, log and files, and partly by calling the start-up
 * functions inside the test process. Slots ending in _data supply rows that the slot of the same
 * name fetches. Some slots are entered twice, once in the outer test process and again in a child,
 * with ShellSandbox::inside() choosing the branch. Dialogs are either recorded by a scripted
 * prompter, which is installed before the start-up call and replaced afterwards, or answered in
 * the real program through a simulated keyboard. The log is the main meeting point: runs append to
 * it, so tests count its messages to tell one start from the next.
 */
#include "bytenames.h"
#include "ci_maincontrol.h"
#include "filenamecodec.h"
#include "keyboarddevice.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "smallfilesystem.h"
#include "standardinfodb.h"
#include "standardsfixtures.h"
#include "startup.h"
#include "systemlock.h"

#include <QApplication>
#include <QFontDatabase>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <limits.h>
#include <signal.h>
#include <unistd.h>

namespace {
// A pattern fragment, so isLine inserts it without escaping. It fixes the shape of the stamp and
// not its sense: 2024-99-99 99:99:99 would match too.
const QString kTimeStamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");

// Lines of a log, each still ending in its line feed.
QStringList logLines(const QString& log)
{
    // "a\nb" gives "a\n" and "b"; "a\n" gives one entry, with no empty one after it; an empty log
    // gives an empty list. The size can therefore be compared with the number of lines written.
    QStringList lines;
    int start = 0;
    for (int i = 0; i < log.size(); ++i) {
        if (log[i] == QLatin1Char('\n')) {
            lines << log.mid(start, i - start + 1);
            start = i + 1;
        }
    }
    // Keeps a last line that has no line feed yet. isLine rejects such a line, so a half-written
    // entry is noticed instead of dropped.
    if (start < log.size())
        lines << log.mid(start);
    return lines;
}

// True when the line is the tag, a stamp, four spaces, the message and a line feed, with nothing
// before or between. With an empty tag the line must begin with the stamp itself.
bool isLine(const QString& line, const QString& tag, const QString& message)
{
    // Tag and message are escaped because they hold pattern characters: an unescaped "[Debug]"
    // would match one letter out of that set.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(tag) + kTimeStamp
                                     + QStringLiteral("    ") + QRegularExpression::escape(message)
                                     + QStringLiteral("\n$"));
    return pattern.match(line).hasMatch();
}

// Returns -1 when the database cannot be opened or queried, which keeps failure apart from an
// empty table's 0. SQLite may create a file that does not exist, so check for the file before
// calling this.
int countRows(const QString& databaseFile)
{
    int rows = -1;
    {
        // A connection of its own name leaves the default one alone. The inner scope destroys db
        // and query before removeDatabase, which would otherwise warn that the connection is still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(databaseFile);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT count(*) FROM Standard") && query.next())
                rows = query.value(0).toInt();
        }
    }
    // Frees the name, so that a later call can add "check" again.
    QSqlDatabase::removeDatabase("check");
    return rows;
}

// What program says on standard error until it has said expected or has ended.
QByteArray standardErrorUntil(QProcess& program, const QByteArray& expected)
{
    // Output is gathered across reads because the expected text may arrive in pieces; testing just
    // the latest piece could miss it.
    QByteArray said;
    while (!said.contains(expected) && program.state() == QProcess::Running && patienceMs() > 0) {
        // The wait watches the current read channel, standard output by default, while standard
        // error is still buffered meanwhile. The 100 ms limit bounds how late a message on
        // standard error is noticed.
        program.waitForReadyRead(100);
        said += program.readAllStandardError();
    }
    // Picks up what arrived between the last read in the loop and the end of the program.
    return said + program.readAllStandardError();
}

// The line feed is part of the text, so a match means that the whole line has arrived.
const QByteArray kAlreadyRunning = "Lumivex is already running.\n";

// Look at ended before the exit fields: a run that never started keeps NormalExit and 0, which
// look like success.
struct AnsweredRun
{
    QByteArray said;     // on standard error
    bool waited = false; // still running once it had said so
    bool ended = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
};

// Starts a program that should say expected on standard error and then wait
// in a message box; answers the box with Enter and lets the program end.
AnsweredRun runAnsweringTheBox(const QString& program, const QStringList& arguments, const QString& folder,
                               const QString& tempPath, const QByteArray& expected)
{
    // Returned early in two cases, no keyboard or no start, with waited and ended still false, so
    // the caller's checks fail.
    AnsweredRun run;
    KeyboardDevice keyboard;
    if (!keyboard.isValid()) {
        // The reason takes the place of the program's output, so the caller's failure message
        // prints it.
        run.said = keyboard.whyNot().toUtf8();
        return run;
    }
    QProcessEnvironment environment = ShellSandbox::childEnvironment(tempPath);
    // Must come before the start, since a process gets its environment when it is launched.
    keyboard.plugInto(environment);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(patienceMs()))
        return run;
    // The order matters from here: first the message, then the state, then the key. Sampling the
    // state before Enter is pressed is what shows that the box held the program back.
    run.said = standardErrorUntil(process, expected);
    run.waited = process.state() == QProcess::Running;
    run.ended = keyboard.answerUntilEnded(process);
    // Adds what the program said after its box was answered.
    run.said += process.readAllStandardError();
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    return run;
}

// The exit code -1 as the system reports it.
const int kExitMinusOne = 255;

// Runs prepareApplication in this process, as the program's main() does.
bool prepareThisApplication()
{
    // A writable array, because argv holds char* and not const char*. The list ends in a null
    // pointer as main's does, and the count of 1 means that no picture is given.
    char name[] = "Lumivex";
    char* argv[] = { name, nullptr };
    return prepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()), 1, argv);
}

// Serves for files on disk as well as for resources. A file that cannot be opened reads as empty,
// so a log can be polled before it exists. Latin-1 turns each byte into one character, which is
// enough for finding ASCII messages.
QString readResource(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll());
}
} // namespace

// Start-up: the system log, the single instance, the database on first and
// later starts, command line, language, theme and font.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of declaration and calls a _data slot before the test
    // it feeds, pairing them by name.
    void logLinesHaveTheExactFormat();
    void fatalMessageIsLoggedBeforeTheProcessEnds();
    void secondInstanceSaysSoAndTouchesNothing();
    void secondInstanceOfARunningProgram();
    void secondStartTellsTheUserInTheirLanguage_data();
    void secondStartTellsTheUserInTheirLanguage();
    void killedHolderReleasesTheLock();
    void firstStartCreatesDatabaseLaterStartsDoNot();
    void commandLineSetsPictureAndType_data();
    void commandLineSetsPictureAndType();
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void pictureNamedInLatin1LoadsFromTheCommandLine();
    void programFolderKeepsItsFilesWhateverItsName_data();
    void programFolderKeepsItsFilesWhateverItsName();
    void programFolderNamedWronglyIsRefused();
    void languageAndThemeFollowTheOptions_data();
    void languageAndThemeFollowTheOptions();
    void startupThatCannotGoOnSaysWhy_data();
    void startupThatCannotGoOnSaysWhy();
    void standardsDatabaseProblemIsToldAtStart_data();
    void standardsDatabaseProblemIsToldAtStart();
    void applicationFontIsTheEmbeddedOne();
};

void TestStartup::logLinesHaveTheExactFormat()
{
    SANDBOXED();
    // From here to the reset, Qt's messages go through the program's own handler. The text with a
    // line feed inside takes two lines in the log, so the seven messages make eight lines.
    qInstallMessageHandler(logMessageHandler);
    qDebug("first");
    qInfo("second");
    qWarning("third");
    qCritical("%s", "fourth");
    qDebug("two\nlines");
    qDebug("%s", QString::fromUtf8("蛋白质").toUtf8().constData());
    // 9 is none of Qt's message types, and no qDebug-like macro could send it, so the handler is
    // called directly. The line is expected to have a stamp but no tag.
    logMessageHandler(QtMsgType(9), QMessageLogContext(), "untagged");
    // Puts Qt's default handler back before the file is read, so that later messages from Qt do
    // not add to the lines being counted.
    qInstallMessageHandler(nullptr);

    QFile file(QCoreApplication::applicationDirPath() + "/lvSystemLog.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Tested on raw bytes, before decoding could hide a carriage return or the three-byte UTF-8
    // mark.
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = logLines(QString::fromUtf8(bytes));
    QCOMPARE(lines.size(), 8);
    QVERIFY2(isLine(lines[0], "[Debug]", "first"), qPrintable(lines[0]));
    QVERIFY2(isLine(lines[1], "[Info]", "second"), qPrintable(lines[1]));
    QVERIFY2(isLine(lines[2], "[Warning]", "third"), qPrintable(lines[2]));
    QVERIFY2(isLine(lines[3], "[Critical]", "fourth"), qPrintable(lines[3]));
    QVERIFY2(isLine(lines[4], "[Debug]", "two"), qPrintable(lines[4]));
    // The second half of a two-line message carries neither tag nor stamp, so it is compared as
    // plain text.
    QCOMPARE(lines[5], QString("lines\n"));
    QVERIFY2(isLine(lines[6], "[Debug]", QString::fromUtf8("蛋白质")), qPrintable(lines[6]));
    QVERIFY2(isLine(lines[7], "", "untagged"), qPrintable(lines[7]));

    // The stamp is the local time of writing.
    const QDateTime stamp = QDateTime::fromString(lines[0].mid(7, 19), "yyyy-MM-dd hh:mm:ss");
    // mid(7, 19) above skips the seven characters of "[Debug]" and takes the 19 of the stamp. The
    // margin of a minute allows for a slow run, yet a stamp in UTC fails where local time is an
    // hour away.
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestStartup::fatalMessageIsLoggedBeforeTheProcessEnds()
{
    // This branch runs in the child and ends in qFatal, which does not return. The outer process
    // skips it, reruns this slot and inspects what the child left behind.
    if (ShellSandbox::inside()) {
        // Says what the box would show, before the process ends.
        struct PrintingPrompter : ScriptedPrompter
        {
            void warn(QWidget* parent, const QString& title, const QString& text) override
            {
                ScriptedPrompter::warn(parent, title, text);
                printf("box: %s | %s\n", qPrintable(title), qPrintable(text));
                // qFatal aborts, and an abort does not flush stdio buffers; without this the
                // printed line could be lost.
                fflush(stdout);
            }
        };
        Prompter::install(std::make_unique<PrintingPrompter>());
        qInstallMessageHandler(logMessageHandler);
        setFatalMessageBoxShown(true);
        qFatal("Table create failed.");
    }
    const SandboxRun run = ShellSandbox::rerunCurrent();
    // An abort shows up as a crash, so the exit status tells this ending from a plain exit with an
    // error code.
    QCOMPARE(run.exitStatus, QProcess::CrashExit);
    const QStringList lines = logLines(run.log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(isLine(lines[0], "[Fatal]", "Table create failed."), qPrintable(run.log));
    QVERIFY2(run.output.contains("Lumivex: Table create failed.\n"), qPrintable(run.output));
    QVERIFY2(run.output.contains("box: Error | Table create failed.\n"), qPrintable(run.output));
}

// The real program, started while another holds the lock, says so on
// standard error and in a box that waits for the user, touches neither the
// database nor the options, and ends with -1 once the box is answered.
void TestStartup::secondInstanceSaysSoAndTouchesNothing()
{
    ShellSandbox box;
    QVERIFY(box.isValid());
    // This test plays the running first instance.
    SystemLock first(box.tempPath() + "/forLVCheckOnly.lock");
    // The lock has to be held before the program starts, or the program would become the first
    // instance itself.
    QCOMPARE(first.tryLock(), SystemLock::Acquired);

    const AnsweredRun second = runAnsweringTheBox(box.programPath(), { "/no/such/picture.tif", "1" }, box.path(),
                                                  box.tempPath(), kAlreadyRunning);
    QVERIFY2(second.said.contains(kAlreadyRunning), second.said.constData());
    // Without this check, a program that printed the message and left at once would pass as well.
    QVERIFY2(second.waited, "the second start ended before its message box was answered");
    QVERIFY(second.ended);
    QCOMPARE(second.exitStatus, QProcess::NormalExit);
    QCOMPARE(second.exitCode, kExitMinusOne);
    // The framework's platform and keyboard add warnings of their own.
    const QString log = box.readLog();
    const QStringList lines = logLines(log);
    // Counts exact matches instead of comparing the whole log, since other lines may stand around
    // this one.
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [](const QString& line) { return isLine(line, "[Debug]", "program already start."); }),
             1);
    // Controller, database folder and options folder are all later steps of a start, so their
    // absence shows that the second instance stopped before them.
    QVERIFY2(!log.contains("MainController Init."), qPrintable(log));
    QVERIFY(!QFileInfo::exists(box.path() + "/Databases"));
    QVERIFY(!QFileInfo::exists(box.path() + "/Ini"));

    QVERIFY(first.isLocked());
    // A fresh attempt on the same path must still be refused: the second instance, in ending, has
    // neither removed nor taken over the lock.
    SystemLock third(first.path());
    QCOMPARE(third.tryLock(), SystemLock::Busy);
}

// The real program started twice: the second says that the first runs.
void TestStartup::secondInstanceOfARunningProgram()
{
    ShellSandbox box;
    QVERIFY(box.isValid());
    QProcess first;
    first.setProcessEnvironment(ShellSandbox::childEnvironment(box.tempPath()));
    first.setWorkingDirectory(box.path());
    first.start(box.programPath(), QStringList());
    QVERIFY(first.waitForStarted(patienceMs()));
    // Stops waiting as soon as the first instance dies, too; the next check then fails with its
    // output instead of after the full waiting time.
    PATIENT_VERIFY(box.readLog().contains("MainController Init.") || first.state() == QProcess::NotRunning);
    QVERIFY2(first.state() == QProcess::Running, first.readAll().constData());

    const AnsweredRun second = runAnsweringTheBox(box.programPath(), QStringList(), box.path(), box.tempPath(),
                                                  kAlreadyRunning);
    QVERIFY2(second.said.contains(kAlreadyRunning), second.said.constData());
    QVERIFY(second.ended);
    QCOMPARE(second.exitCode, kExitMinusOne);
    // The refused start must leave the running one undisturbed.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(box.readLog().count("program already start."), 1);
    // Killed outright, the first leaves no lock behind: the next start runs.
    first.kill();
    // Waits without a limit, because the next start must not meet a process that is still on its
    // way out and holding the lock.
    first.waitForFinished(-1);
    // Two, because the log is shared: one entry from the killed instance and one from this start.
    // The refused start in between added none.
    box.runProgram({}, [&box] { return box.readLog().count("MainController Init.") == 2; });
    QCOMPARE(box.readLog().count("MainController Init."), 2);
    QCOMPARE(box.readLog().count("program already start."), 1);
}

void TestStartup::secondStartTellsTheUserInTheirLanguage_data()
{
    QTest::addColumn<int>("languageID"); // -1: no options file
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // With no options file the expected language is Chinese; the other row has LanguageID 1
    // written first and expects English.
    QTest::newRow("first start, Chinese") << -1 << QString::fromUtf8("提示") << QString::fromUtf8("Lumivex 已在运行。");
    QTest::newRow("English") << 1 << "Tips" << "Lumivex is already running.";
}

void TestStartup::secondStartTellsTheUserInTheirLanguage()
{
    SANDBOXED();
    QFETCH(int, languageID);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Written before the start-up call that reads it. Any ID from 0 up is written; -1 leaves the
    // folder without options.
    if (languageID >= 0)
        ShellSandbox::writeOptionsIn(QCoreApplication::applicationDirPath(), { { "LanguageID", languageID } });
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    // Takes the very path that start-up will try, so prepareApplication finds the lock busy inside
    // this same process.
    SystemLock first(singleInstanceLockPath());
    QCOMPARE(first.tryLock(), SystemLock::Acquired);

    // False means that the caller must not go on to run the program.
    QVERIFY(!prepareThisApplication());
    QCOMPARE(prompter->asked.size(), 1);
    QCOMPARE(prompter->asked[0].kind, QString("inform"));
    QCOMPARE(prompter->asked[0].title, title);
    QCOMPARE(prompter->asked[0].text, text);
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + "/Databases"));
    // The prompter pointer is not used past this point, as another prompter takes over.
    Prompter::install(nullptr);
}

void TestStartup::killedHolderReleasesTheLock()
{
    // Tells the child which file to lock; the outer process builds its own path below and passes
    // it on in this variable.
    const QString lockFile = qEnvironmentVariable("LUMIVEX_TEST_LOCK");
    if (ShellSandbox::inside()) {
        SystemLock held(lockFile);
        if (held.tryLock() != SystemLock::Acquired)
            QFAIL("could not take the lock");
        printf("held\n");
        // Standard output is a pipe here and hence buffered in blocks. Unflushed, the word would
        // stay in the child while it blocks on the next line, and the outer process would wait in
        // vain.
        fflush(stdout);
        // Keeps held in scope, and with it the lock, until the child is killed or its input
        // closes.
        holdUntilInputEnds();
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.path() + "/forLVCheckOnly.lock";
    QProcessEnvironment env = ShellSandbox::childEnvironment(folder.path());
    // Sends the child into the branch above; without it the child would act as another outer
    // process.
    env.insert("LUMIVEX_SHELL_SANDBOX", "1");
    env.insert("LUMIVEX_TEST_LOCK", path);
    QProcess holder;
    holder.setProcessEnvironment(env);
    // The argument names the one slot that the child should run.
    holder.start(QCoreApplication::applicationFilePath(), { "killedHolderReleasesTheLock" });
    QVERIFY(holder.waitForStarted(patienceMs()));
    QByteArray said;
    // Appends within the condition, so each evaluation adds new output and "held" is found even if
    // it comes in parts.
    PATIENT_VERIFY((said += holder.readAllStandardOutput()).contains("held"));

    SystemLock mine(path);
    QCOMPARE(mine.tryLock(), SystemLock::Busy);
    ::kill(pid_t(holder.processId()), SIGKILL);
    // The kill is only a request until the process is gone. SIGKILL lets no destructor run, so the
    // lock is released by the system and not by the holder's code.
    QVERIFY(holder.waitForFinished(patienceMs()));
    // The same object that was refused a moment ago tries again: a Busy result does not spoil it
    // for later attempts.
    QCOMPARE(mine.tryLock(), SystemLock::Acquired);
}

void TestStartup::firstStartCreatesDatabaseLaterStartsDoNot()
{
    ShellSandbox box;
    QVERIFY(box.isValid());
    const QString database = box.path() + "/Databases/StandardInfo.db";
    // Once a main window exists the program keeps running; stop it when the
    // start-up steps are done.
    auto startedUp = [&box](int starts) {
        // Builds a stop condition for a given number of starts. The log grows from run to run, so
        // the second start waits for two open messages, while the one creation message from the
        // first start still counts.
        return [&box, starts] { return box.readLog().count("StandardInfo.db open success.") == starts
                                       && box.readLog().contains("Table create success."); };
    };
    const SandboxRun first = box.runProgram({}, startedUp(1));
    // A run that was stopped from outside has finished false and is fine; a run that ended by
    // itself must not have crashed.
    QVERIFY2(first.exitStatus == QProcess::NormalExit || !first.finished, qPrintable(first.output));
    QVERIFY(QFile::exists(database));
    // The one row comes with the new table. The same count after the second start shows that it
    // was not inserted again.
    QCOMPARE(countRows(database), 1);
    QStringList lines = logLines(box.readLog());
    // Guards the three index accesses that follow.
    QVERIFY(lines.size() >= 3);
    QVERIFY2(isLine(lines[0], "[Debug]", "MainController Init."), qPrintable(lines.join("")));
    QVERIFY(isLine(lines[1], "[Debug]", "StandardInfo.db open success."));
    QVERIFY(isLine(lines[2], "[Debug]", "Table create success."));

    const SandboxRun second = box.runProgram({}, startedUp(2));
    Q_UNUSED(second);
    const QString log = box.readLog();
    QCOMPARE(log.count("StandardInfo.db open success."), 2);
    // Still one after two starts: the table was created by the first and found in place by the
    // second.
    QCOMPARE(log.count("Table create success."), 1);
    QCOMPARE(countRows(database), 1);
}

void TestStartup::commandLineSetsPictureAndType_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("picPath");
    QTest::addColumn<int>("imageType");
    // The context starts with type 2 here, to see when it is left alone.
    QTest::newRow("no arguments") << QStringList { "Lumivex" } << "" << 2;
    // An empty path makes the type that follows count for nothing: the context keeps its 2
    // although "1" was given.
    QTest::newRow("empty path ignores type") << QStringList { "Lumivex", "", "1" } << "" << 2;
    // A path without a type sets 0 instead of keeping the 2, and text that is not a number, as in
    // the last row, also ends as 0.
    QTest::newRow("path only") << QStringList { "Lumivex", "/g/gel.tif" } << "/g/gel.tif" << 0;
    QTest::newRow("western blot") << QStringList { "Lumivex", "/g/wb.tif", "1" } << "/g/wb.tif" << 1;
    QTest::newRow("not a number") << QStringList { "Lumivex", QString::fromUtf8("/g/胶.tif"), "abc" }
                                  << QString::fromUtf8("/g/胶.tif") << 0;
}

void TestStartup::commandLineSetsPictureAndType()
{
    SANDBOXED();
    QFETCH(QStringList, arguments);
    QFETCH(QString, picPath);
    QFETCH(int, imageType);
    CI_MainControl* context = CI_MainControl::instance();
    // No row passes 2 as its type, so reading 2 afterwards means that applyCommandLine left the
    // type alone.
    context->setImageType(2);
    applyCommandLine(context, arguments);
    QCOMPARE(context->getPicPath(), picPath);
    QCOMPARE(context->getImageType(), imageType);
}

void TestStartup::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes"); // as the system names a file
    QTest::addColumn<QString>("text");     // in the program
    // Spells the expected text for bytes that are not valid UTF-8: each becomes a lone low
    // surrogate, 0xDC00 plus the byte, so 0xe9 becomes U+DCE9. Valid UTF-8 cannot decode to a lone
    // surrogate, which is why the way back is unambiguous.
    const auto escaped = [](const char* before, std::initializer_list<uchar> bytes, const char* after) {
        QString text = QString::fromUtf8(before);
        for (uchar byte : bytes)
            text += QChar(ushort(0xDC00 + byte));
        return text + QString::fromUtf8(after);
    };
    QTest::newRow("UTF-8") << QByteArray("/g/\xe8\x83\xb6.tif") << QString::fromUtf8("/g/胶.tif");
    // This character is a proper surrogate pair in a QString. Its low half must not be taken for
    // an escaped byte on the way back.
    QTest::newRow("UTF-8 above U+FFFF") << QByteArray("\xf0\x9f\x94\xac.png") << QString::fromUtf8("🔬.png");
    QTest::newRow("Latin-1") << QByteArray("gel\xe9.png") << escaped("gel", { 0xe9 }, ".png");
    // A three-byte character without its last byte; both remaining bytes are escaped singly.
    QTest::newRow("cut character") << QByteArray("\xe8\x83.tif") << escaped("", { 0xe8, 0x83 }, ".tif");
    // Overlong spellings of a slash. Read as "/", they would be written back as one byte and name
    // another file. The literal is split before b because b is a hex digit and would join the \xaf
    // escape.
    QTest::newRow("overlong slashes") << QByteArray("a\xc0\xaf\xe0\x80\xaf" "b")
                                      << escaped("a", { 0xc0, 0xaf, 0xe0, 0x80, 0xaf }, "b");
    // These bytes would encode U+D800, a surrogate, which UTF-8 does not allow; the next row would
    // encode U+110000, one past the last code point.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << escaped("", { 0xed, 0xa0, 0x80 }, "");
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << escaped("", { 0xf4, 0x90, 0x80, 0x80 }, "");
    // Decoding must pick up again right after the bad byte: the three that follow form a valid
    // character.
    QTest::newRow("lone FF") << QByteArray("\xff\xe9\x83\xb6") << escaped("", { 0xff }, "\xe9\x83\xb6");
}

// File names are read from the system and written back byte for byte; valid
// UTF-8 reads as the text it is.
void TestStartup::fileNamesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    FileNameCodec* codec = FileNameCodec::instance();
    // The same pair is checked in both directions, so a decoder that merged two spellings into one
    // text would fail.
    QCOMPARE(codec->toUnicode(bytes), text);
    QCOMPARE(codec->fromUnicode(text), bytes);
}

// The real program started on a picture whose name is Latin-1, not UTF-8:
// the name reaches the decoder with its bytes and the picture loads.
void TestStartup::pictureNamedInLatin1LoadsFromTheCommandLine()
{
    ShellSandbox box;
    QVERIFY(box.isValid());
    box.writeOptions({ { "LanguageID", 1 } });
    // Joined as bytes: the box's path is encoded first, and the 0xe9 is then added without passing
    // through a QString.
    const QByteArray name = QFile::encodeName(box.path()) + "/gel\xe9.png";
    const QString written = box.path() + "/gel.png";
    // A grey picture of 60 rows by 80 columns, with every pixel 90. It is written under a plain
    // ASCII name and gets its odd one from the system's rename, which takes raw bytes.
    QVERIFY(cv::imwrite(QFile::encodeName(written).toStdString(), cv::Mat(60, 80, CV_8UC1, cv::Scalar(90))));
    QCOMPARE(::rename(QFile::encodeName(written).constData(), name.constData()), 0);

    // The shell hands the name over as bytes: this process could not.
    QString printed;
    // Octal escapes for the shell's printf: "g" becomes \147 and 0xe9 becomes \351. Three digits
    // throughout keep a following digit from being read into the escape, and the cast keeps bytes
    // above 127 from turning negative.
    for (const char byte : name)
        printed += QString::asprintf("\\%03o", uchar(byte));
    // The argument after the script is the shell's $0, here the program's path. exec puts the
    // program in place of the shell, so the process being watched is the program itself. The wait
    // ends on success or on an import warning, whichever is logged first.
    const SandboxRun run = box.run("/bin/sh", { "-c", "exec \"$0\" \"$(printf '" + printed + "')\" 2", box.programPath() },
                                   [&box] { return box.readLog().contains(QRegularExpression("srcAvgIntensity|Warning.*Import")); });
    QVERIFY2(run.started, qPrintable(run.output));
    QVERIFY2(run.log.contains("srcAvgIntensity:"), qPrintable(run.log));
    QVERIFY2(!run.log.contains("Import image failed."), qPrintable(run.log));
}

void TestStartup::programFolderKeepsItsFilesWhateverItsName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("locale");
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << "C.UTF-8";
    // The same name under another locale: where the files go must not depend on the character set
    // that the environment announces.
    QTest::newRow("Latin-1 byte, C locale") << QByteArray("caf\xe9") << "C";
    QTest::newRow("Chinese, C locale") << QByteArray("\xe8\x83\xb6") << "C";
}

// The real program, run from a folder whose name is not valid UTF-8, keeps
// its database, options and log in that folder and makes no other one.
void TestStartup::programFolderKeepsItsFilesWhateverItsName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, locale);
    // Has to precede decodeName and the folder's creation below; they must turn the name into text
    // and back without changing its bytes.
    FileNameCodec::installForUtf8Locale(); // to name that folder here
    ShellSandbox box;
    QVERIFY(box.isValid());
    const QString folder = box.path() + '/' + QFile::decodeName(name);
    QVERIFY(QDir().mkpath(folder));
    // The program is copied because it is the folder of the executable, not the working directory,
    // that is under test.
    QVERIFY(QFile::copy(box.programPath(), folder + "/Lumivex"));
    const QString log = folder + "/lvSystemLog.txt";
    // The molecular-weight panel stores its curve type once the window is up.
    const SandboxRun run = box.run(folder + "/Lumivex", {}, [&log] { return readResource(log).contains("curveType:"); },
                                   { "LC_ALL=" + locale, "LANG=" + locale });
    QVERIFY2(run.started, qPrintable(run.output));
    QVERIFY2(readResource(log).contains("Table create success."), qPrintable(run.output + readResource(log)));
    QVERIFY(QFileInfo(folder + "/Databases/StandardInfo.db").size() > 0);
    QSettings options(folder + "/Ini/lvUserOption.ini", QSettings::IniFormat);
    // Group and key are stored in scrambled form, so both are scrambled here before the lookup.
    options.beginGroup(UserOpts::scrambleKey("UserOption"));
    QVERIFY(options.contains(UserOpts::scrambleKey("MWCurveType")));
    // Listed by bytes: the framework leaves out a name that is not UTF-8.
    QList<QByteArray> expected { "Lumivex", "tmp", name };
    // The comparison depends on order. By bytes, "caf\xe9" falls between "Lumivex" and "tmp",
    // while the Chinese name, starting with 0xe8, comes last.
    std::sort(expected.begin(), expected.end());
    // A misspelled twin of the folder, made by the program for its files, would appear here as one
    // entry too many.
    QCOMPARE(namesIn(QFile::encodeName(box.path())), expected);
}

// An application object that took the name of its folder before the program
// could say how names are spelled (as a main() that forgot to would) cannot
// find its files: the program says so and writes nothing, there or in a
// second folder.
void TestStartup::programFolderNamedWronglyIsRefused()
{
    // Just the outer process installs the codec. The child goes without, which makes it the
    // application that took its folder's name too early.
    if (!ShellSandbox::inside())
        FileNameCodec::installForUtf8Locale(); // to name that folder here
    SANDBOXED_IN(QFile::decodeName("caf\xe9"));
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    QVERIFY(!prepareThisApplication());
    QCOMPARE(prompter->asked.size(), 1);
    QCOMPARE(prompter->asked[0].kind, QString("warn"));
    QCOMPARE(prompter->asked[0].title, QString("Warning"));
    QVERIFY2(prompter->asked[0].text.startsWith("Lumivex cannot run from the folder\n"),
             qPrintable(prompter->asked[0].text));
    Prompter::install(nullptr);

    char exe[PATH_MAX];
    // Asks the system for the path, as Qt's own idea of it is wrong here by design. readlink adds
    // no terminating zero, so the length it returns is used to build the byte array.
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    QVERIFY(length > 0);
    const QByteArray program(exe, int(length));
    const QByteArray folder = program.left(program.lastIndexOf('/'));
    QVERIFY(folder.endsWith("/caf\xe9"));
    // The folder must hold the test executable and nothing else: no log, options or database. The
    // next check looks for a second folder beside it.
    QCOMPARE(namesIn(folder), QList<QByteArray> { program.mid(folder.size() + 1) });
    QCOMPARE(namesIn(folder.left(folder.lastIndexOf('/'))), (QList<QByteArray> { "caf\xe9", "tmp" }));
}

void TestStartup::languageAndThemeFollowTheOptions_data()
{
    QTest::addColumn<QList<int>>("options"); // LanguageID, ThemeID; empty: no file
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("styleSheet");
    // Without options the result is Chinese with the blue sheet, the same as IDs 0 and 0. Theme 1
    // is green, and an unknown ID such as 5 gives an empty sheet.
    QTest::newRow("first start") << QList<int>() << true << ":/StyleSheet/blue.css";
    QTest::newRow("chinese green") << QList<int> { 0, 1 } << true << ":/StyleSheet/green.css";
    QTest::newRow("english blue") << QList<int> { 1, 0 } << false << ":/StyleSheet/blue.css";
    QTest::newRow("unknown theme") << QList<int> { 1, 5 } << false << "";
}

void TestStartup::languageAndThemeFollowTheOptions()
{
    SANDBOXED();
    QFETCH(QList<int>, options);
    QFETCH(bool, chinese);
    QFETCH(QString, styleSheet);
    if (!options.isEmpty()) {
        UserOpts opts;
        opts.languageID = options[0];
        opts.themeID = options[1];
        // Written before the apply calls below, which are to follow the stored options.
        opts.writeOption(LanguageID);
        opts.writeOption(ThemeID);
    }
    CI_MainControl* context = CI_MainControl::instance();
    applyLanguage(context);
    applyThemeStyleSheet(context);

    // Both catalogues: ours and the framework's.
    QCOMPARE(QCoreApplication::translate("QObject", "Protein"),
             chinese ? QString::fromUtf8("蛋白质") : QString("Protein"));
    // This text comes from Qt's own catalogue, so it would stay English if just the program's
    // translation were loaded.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"),
             chinese ? QString::fromUtf8("是(&Y)") : QString("&Yes"));
    const QString expected = styleSheet.isEmpty() ? QString() : readResource(styleSheet);
    // Rules out an empty match: if the resource could not be read, an application without any
    // style sheet would otherwise pass.
    QVERIFY(styleSheet.isEmpty() || !expected.isEmpty());
    QCOMPARE(qApp->styleSheet(), expected);
}

void TestStartup::startupThatCannotGoOnSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown language option") << "language" << "Unknow LanguageID.";
    QTest::newRow("database path is a folder") << "database" << "StandardInfo.db open failed.";
    // Nothing can be created beside the program, not even its log.
    QTest::newRow("read-only program folder") << "read-only" << "StandardInfo.db open failed.";
}

// The real program, started where it cannot go on, says why on standard error
// and in a message box that waits for the user, and ends abnormally once the
// box is answered, instead of ending unseen.
void TestStartup::startupThatCannotGoOnSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    QTemporaryDir temp;
    std::unique_ptr<SmallFileSystem> readOnly;
    QString folder = temp.path() + "/program";
    if (cause == "read-only") {
        // 96 shifted by 20 is 96 MiB, or 100663296 bytes; the copy of the program has to fit in
        // it.
        readOnly = std::make_unique<SmallFileSystem>(qint64(96) << 20);
        if (!readOnly->isMounted())
            QSKIP(qPrintable(readOnly->whyNot()));
        folder = readOnly->path();
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(qEnvironmentVariable("LUMIVEX_BIN_DIR") + "/Lumivex", folder + "/Lumivex"));
    if (cause == "language")
        ShellSandbox::writeOptionsIn(folder, { { "LanguageID", 2 } });
    // A folder stands where the database file should be, so SQLite cannot open it.
    if (cause == "database")
        QVERIFY(QDir().mkpath(folder + "/Databases/StandardInfo.db"));
    // Comes last, because the folder and the copied program must be in place before writing is
    // shut off.
    if (readOnly)
        QVERIFY(readOnly->makeReadOnly());

    const QByteArray expected = "Lumivex: " + message.toUtf8() + "\n";
    // Working and temporary folders lie outside the program's folder, so they stay writable even
    // in the read-only case.
    const AnsweredRun run = runAnsweringTheBox(folder + "/Lumivex", QStringList(), temp.path(), temp.path(), expected);
    QVERIFY2(run.said.contains(expected), run.said.constData());
    QVERIFY2(run.waited, "the program ended before its message box was answered");
    QVERIFY(run.ended);
    // Unlike the refused second instance, which exits normally with -1, a start that fails this
    // way must end abnormally.
    QCOMPARE(run.exitStatus, QProcess::CrashExit);
}

void TestStartup::standardsDatabaseProblemIsToldAtStart_data()
{
    QTest::addColumn<QString>("state");    // of the database file before the start
    QTest::addColumn<bool>("held");        // by another program, until the user is asked
    QTest::addColumn<bool>("answer");      // to the question whether to try again
    QTest::addColumn<int>("languageID");
    QTest::addColumn<QString>("kind");     // of the box the user sees
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");     // the start of its text
    QTest::addColumn<bool>("started");
    QTest::newRow("corrupt page") << "corrupt page" << false << false << 1 << "warn" << "Warning"
                                  << "The standards database could not be used: the file is damaged.\n"
                                     "It has been kept as:\n" << true;
    QTest::newRow("corrupt page, Chinese") << "corrupt page" << false << false << 0 << "warn"
                                           << QString::fromUtf8("警告")
                                           << QString::fromUtf8("标准数据库无法使用：文件已损坏。\n原文件已保留为：\n")
                                           << true;
    QTest::newRow("wrong columns") << "other columns" << false << false << 1 << "warn" << "Warning"
                                   << "The standards database could not be used: its table of standards" << true;
    QTest::newRow("emptied table") << "emptied" << false << false << 1 << "inform" << "Tips"
                                   << "The preset standard was missing" << true;
    QTest::newRow("no preset, read-only") << "no preset, read-only" << false << false << 1 << "warn" << "Warning"
                                          << "The preset standard is missing from the standards database and "
                                             "could not be put back: the file cannot be written.\n"
                                          << true;
    // Nothing is changed and the program ends: it would otherwise work on a file that is not the user's.
    QTest::newRow("damaged, disk full") << "damaged leaf, full disk" << false << false << 1 << "warn" << "Warning"
                                        << "The standards database could not be used: the file is damaged.\n" << false;
    QTest::newRow("in use, then freed") << "intact" << true << true << 1 << "ask" << "Warning"
                                        << "The standards database is in use by another program:\n" << true;
    QTest::newRow("in use, user quits") << "intact" << true << false << 1 << "ask" << "Warning"
                                        << "The standards database is in use by another program:\n" << false;
}

// What the user sees when the standards database cannot be used as it is,
// and that the start ends with a usable one holding the preset.
void TestStartup::standardsDatabaseProblemIsToldAtStart()
{
    SANDBOXED();
    QFETCH(QString, state);
    QFETCH(bool, held);
    QFETCH(bool, answer);
    QFETCH(int, languageID);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, started);
    // Needed for the log checks at the end, which read what this process writes during start-up.
    qInstallMessageHandler(logMessageHandler);
    ShellSandbox::writeOptionsIn(QCoreApplication::applicationDirPath(), { { "LanguageID", languageID } });
    const QString readOnlySuffix = ", read-only";
    const QString fullSuffix = ", full disk";
    const bool readOnly = state.endsWith(readOnlySuffix);
    const bool full = state.endsWith(fullSuffix);
    // Strips the suffix to get the name of the fixture: "no preset, read-only" writes "no preset".
    // The bytes returned are kept for comparison after the start.
    const QByteArray before = StandardsFixtures::write(
        readOnly ? state.chopped(readOnlySuffix.size()) : full ? state.chopped(fullSuffix.size()) : state);
    const QString file = StandardsFixtures::databaseFile();
    std::unique_ptr<ReadOnlyDatabases> unwritable;
    if (readOnly) {
        // Created after the fixture is written and held to the end of the test, so the folder
        // stays unwritable during the start and the checks. The full disk below follows the same
        // order.
        unwritable = std::make_unique<ReadOnlyDatabases>();
        if (!unwritable->isReadOnly())
            QSKIP(qPrintable(unwritable->whyNot()));
    }
    std::unique_ptr<FullDatabases> noSpace;
    if (full) {
        noSpace = std::make_unique<FullDatabases>();
        if (!noSpace->isFull())
            QSKIP(qPrintable(noSpace->whyNot()));
    }

    // Answers the question and, when the answer is to try again, lets go of the file first.
    struct FreeingPrompter : ScriptedPrompter
    {
        std::unique_ptr<ForeignHold> hold;
        bool askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override
        {
            // The base class records the question and takes the queued answer. On yes the hold is
            // dropped before returning, so the retry that follows finds the file free; on no it
            // stays held.
            const bool yes = ScriptedPrompter::askYesNo(parent, title, text, icon);
            if (yes)
                hold.reset();
            return yes;
        }
    };
    auto owned = std::make_unique<FreeingPrompter>();
    // Taken before ownership moves to the Prompter. It can be used until another prompter is
    // installed.
    FreeingPrompter* prompter = owned.get();
    Prompter::install(std::move(owned));
    // Queued for every row, though it matters just where the box is a question.
    prompter->answers.enqueue(answer);
    if (held) {
        prompter->hold = std::make_unique<ForeignHold>(file, true);
        QVERIFY(prompter->hold->isHolding());
    }

    QCOMPARE(prepareThisApplication(), started);
    // One box in total: a question that was answered with yes must not be followed by a further
    // notice.
    QCOMPARE(prompter->asked.size(), 1);
    QCOMPARE(prompter->asked[0].kind, kind);
    QCOMPARE(prompter->asked[0].title, title);
    QVERIFY2(prompter->asked[0].text.startsWith(text), qPrintable(prompter->asked[0].text));
    const QStringList kept = QDir(QFileInfo(file).absolutePath()).entryList({ "StandardInfo-unusable-*.db" });
    // Holds for the damaged and wrong-column files that were replaced. Filling an emptied table, a
    // read-only file, a file in use and a full disk must leave no kept copy.
    if (kind == "warn" && !readOnly && started) {
        QCOMPARE(kept.size(), 1);
        QVERIFY(prompter->asked[0].text.contains(kept[0]));
        // Told once: the next start need not tell it again.
        QVERIFY(!QFile::exists(QFileInfo(file).absolutePath() + "/StandardInfo-repair-notice.ini"));
        // The kept copy must equal the original byte for byte, so the user's data can still be
        // recovered from it.
        QCOMPARE(StandardsFixtures::readAll(QFileInfo(file).absolutePath() + "/" + kept[0]), before);
    } else {
        QVERIFY(kept.isEmpty());
    }
    if (!started) {
        // Lets go of the file before reading it back and comparing it with its state before the
        // start.
        prompter->hold.reset();
        QCOMPARE(StandardsFixtures::readAll(file), before);
        // The log says why, and never that the file was opened for use.
        const QString log = readResource(QCoreApplication::applicationDirPath() + "/lvSystemLog.txt");
        QVERIFY(log.contains("Start given up"));
        QVERIFY2(!log.contains("StandardInfo.db open success."), qPrintable(log));
        Prompter::install(nullptr);
        return;
    }
    // The unique_ptr frees the returned list on leaving the test; the check on the next line
    // guards against null.
    std::unique_ptr<QList<StandardInfo>> all(CI_MainControl::instance()->standardInfoDB->selectAllStandards());
    QVERIFY(all);
    const bool hasPreset = std::any_of(all->begin(), all->end(), [](const StandardInfo& info) {
        return info.isPreset && info.standardName == "Preset standard";
    });
    // With a read-only file the program starts without the preset, and the file must then be
    // unchanged as well.
    QCOMPARE(hasPreset, !readOnly);
    if (readOnly)
        QCOMPARE(StandardsFixtures::readAll(file), before);
    Prompter::install(nullptr);
}

void TestStartup::applicationFontIsTheEmbeddedOne()
{
    applyApplicationFont();
    const QFont font = QApplication::font();
    QCOMPARE(font.pointSize(), 9);
    QVERIFY(!font.italic());
    QCOMPARE(font.weight(), int(QFont::Normal));
    // A QFont reports the family it was asked for, loaded or not. Looking it up in the font
    // database shows that the family is really there.
    QVERIFY(QFontDatabase().families().contains(font.family()));
    QVERIFY2(font.family().contains("WenQuanYi"), qPrintable(font.family()));
}

// Supplies main() and the application object that prepareThisApplication casts to QApplication.
// The moc output is included below because the test class is declared in this source file and not
// in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
