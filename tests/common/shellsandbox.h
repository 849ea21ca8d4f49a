#pragma once
// Runs code that writes beside the executable (options file, standards
// database, system log) in a private folder: a copy of this test program, or
// of the Lumivex program, started in a fresh temporary folder. Tests running
// in parallel share the build folder, so they must not write there.

#include <QProcess>

#include <functional>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct SandboxRun
{
    bool started = false;
    bool finished = false; // false when it was still running at the deadline and got killed
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
    QString output; // stdout and stderr together
    QString log;    // lvSystemLog.txt of the folder, read after the run
};

class ShellSandbox
{
public:
    // True inside the copy that rerunCurrent() started.
    static bool inside();

    // Runs the current test function (and data row) again in a copy of this
    // test program in a fresh folder, which is removed afterwards; with a
    // folderName, in a folder of that name inside it (a name that is not
    // UTF-8 needs FileNameCodec in this process). It may take as long as
    // CTest gives the test (patience.h).
    static SandboxRun rerunCurrent(const QString& folderName = QString());
    // Whether the copy finished and exited with 0. When not, its whole output
    // goes to standard error too: a test message is cut short, and a
    // sanitizer's report at exit is long.
    static bool passed(const SandboxRun& run);

    // A fresh folder holding a copy of the Lumivex program; its own temp
    // folder (TMPDIR) keeps the single-instance lock apart from other tests.
    ShellSandbox();
    // Removes the folder, also what the framework cannot see in it.
    ~ShellSandbox();
    bool isValid() const;
    QString path() const;
    QString tempPath() const;
    QString programPath() const;
    // Runs the Lumivex copy; when stopWhen is given it is polled every 50 ms
    // and the program is killed a second after it holds. A program that does
    // neither end nor reach stopWhen is waited for as long as CTest lets the
    // test run.
    SandboxRun runProgram(const QStringList& args, const std::function<bool()>& stopWhen = {});
    // The same for another program (a shell that starts the copy, say), in
    // the folder and environment of the copy, with environment's "NAME=value"
    // entries added.
    SandboxRun run(const QString& program, const QStringList& args, const std::function<bool()>& stopWhen = {},
                   const QStringList& environment = {});
    QString readLog() const;
    // Writes integer options the way the program stores them.
    void writeOptions(const QList<QPair<QString, int>>& options);
    // The same for a program in folder.
    static void writeOptionsIn(const QString& folder, const QList<QPair<QString, int>>& options);

    static QProcessEnvironment childEnvironment(const QString& tempPath);

private:
    QTemporaryDir dir;
};

// Makes the rest of a test function run in its own copy of the test program,
// in a folder of the given name.
#define SANDBOXED_IN(folderName)                                             \
    if (!ShellSandbox::inside()) {                                           \
        const SandboxRun sandboxRun = ShellSandbox::rerunCurrent(folderName); \
        QVERIFY2(ShellSandbox::passed(sandboxRun), qPrintable(sandboxRun.output)); \
        return;                                                              \
    }
#define SANDBOXED() SANDBOXED_IN(QString())
