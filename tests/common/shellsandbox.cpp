/*
 * Runs programs from temporary folders of their own, so that what they keep beside themselves
 * stays apart from the real build. A ShellSandbox holds a placed copy of the program for one or
 * more runs, while rerunCurrent() does the same once for the running test itself. Both go through
 * childEnvironment() and runChild(), which gathers the exit state, output and log into a
 * SandboxRun. Options have to be written before the run that should read them.
 */
#include "shellsandbox.h"

#include "bytenames.h"
#include "patience.h"
#include "useropts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {
const char* const kInsideVar = "LUMIVEX_SHELL_SANDBOX";

// A hard link where the file system allows one: a copy of a sanitizer build's
// program is large, and many sandboxed runs copy one.
bool placeProgram(const QString& source, const QString& target)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(source, target);
}

QString readText(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty string as an empty one, so a log can be
    // asked for before it exists.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Starts the program and waits until it ends, stopWhen says enough, or patienceMs() runs out. In
// the last two cases a program still running is killed, and finished stays unset.
SandboxRun runChild(const QString& program, const QStringList& args, const QString& folder,
                    const QProcessEnvironment& env, const std::function<bool()>& stopWhen)
{
    SandboxRun run;
    QProcess process;
    // Errors and normal output land in one stream, which is all that readAll() below returns.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start(program, args);
    run.started = process.waitForStarted(patienceMs());
    if (!run.started)
        return run;
    while (patienceMs() > 0) {
        // Waiting in slices of 50 ms lets stopWhen be asked about 20 times a second.
        if (process.waitForFinished(50)) {
            run.finished = true;
            break;
        }
        if (stopWhen && stopWhen()) {
            // A moment more to finish what follows the awaited step.
            run.finished = process.waitForFinished(1000);
            break;
        }
    }
    if (!run.finished) {
        process.kill();
        // Waits without limit after the kill, so the exit state and the last output are settled
        // before they are read.
        process.waitForFinished(-1);
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    run.log = readText(folder + QStringLiteral("/lvSystemLog.txt"));
    return run;
}
} // namespace

bool ShellSandbox::inside()
{
    // Only the variable's presence counts, not its value.
    return qEnvironmentVariableIsSet(kInsideVar);
}

QProcessEnvironment ShellSandbox::childEnvironment(const QString& tempPath)
{
    // Starts from this process's own environment, so variables not replaced here reach the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), tempPath);
    // The framework warns (into the log) about a missing runtime folder.
    const QString runtime = tempPath + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // Qt also warns when anyone but the owner has access to this folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

bool ShellSandbox::passed(const SandboxRun& run)
{
    const bool ok = run.finished && run.exitStatus == QProcess::NormalExit && run.exitCode == 0;
    // The child's output is shown only on failure, so that its own messages explain the failing
    // run.
    if (!ok)
        std::fputs(run.output.toLocal8Bit().constData(), stderr);
    return ok;
}

// Runs the current test function again from a copy of this test program in a fresh folder. The
// test must branch on inside(): a child that called this again would start another child in turn.
// With a folderName the copy goes one level down, while tmp stays in the outer folder.
SandboxRun ShellSandbox::rerunCurrent(const QString& folderName)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("tmp"));
    const QString self = QCoreApplication::applicationFilePath();
    QString programFolder = folder.path();
    if (!folderName.isEmpty()) {
        programFolder += QLatin1Char('/') + folderName;
        QDir().mkpath(programFolder);
    }
    const QString copy = programFolder + QLatin1Char('/') + QFileInfo(self).fileName();
    placeProgram(self, copy);

    // Narrows the child to the current function and data row: function opens with row empty gives
    // opens:empty.
    QString selector = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        selector += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());

    QProcessEnvironment env = childEnvironment(folder.path() + QStringLiteral("/tmp"));
    env.insert(QString::fromLatin1(kInsideVar), QStringLiteral("1"));
    // The empty stopWhen lets the child run to its end or until patience runs out.
    const SandboxRun run = runChild(copy, { selector }, programFolder, env, {});
    // Output and log are already in the result, so the folder can go.
    removeTree(QFile::encodeName(folder.path()));
    return run;
}

ShellSandbox::ShellSandbox()
{
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    const QString source = qEnvironmentVariable("LUMIVEX_BIN_DIR") + QStringLiteral("/Lumivex");
    // A failure to place the program is not reported here; isValid() finds it by looking for an
    // executable.
    placeProgram(source, programPath());
}

ShellSandbox::~ShellSandbox()
{
    removeTree(QFile::encodeName(dir.path()));
}

bool ShellSandbox::isValid() const
{
    return dir.isValid() && QFileInfo(programPath()).isExecutable();
}

QString ShellSandbox::path() const
{
    return dir.path();
}

QString ShellSandbox::tempPath() const
{
    return dir.path() + QStringLiteral("/tmp");
}

QString ShellSandbox::programPath() const
{
    return dir.path() + QStringLiteral("/Lumivex");
}

SandboxRun ShellSandbox::runProgram(const QStringList& args, const std::function<bool()>& stopWhen)
{
    return run(programPath(), args, stopWhen);
}

SandboxRun ShellSandbox::run(const QString& program, const QStringList& args, const std::function<bool()>& stopWhen,
                             const QStringList& environment)
{
    QProcessEnvironment env = childEnvironment(tempPath());
    // Splits at the first equals sign only: A=b=c sets A to b=c. Entries are inserted last, so
    // they override what childEnvironment() set.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return runChild(program, args, path(), env, stopWhen);
}

QString ShellSandbox::readLog() const
{
    // Reads the file afresh at each call, so stopWhen can use it to watch a running program.
    return readText(path() + QStringLiteral("/lvSystemLog.txt"));
}

void ShellSandbox::writeOptions(const QList<QPair<QString, int>>& options)
{
    writeOptionsIn(path(), options);
}

void ShellSandbox::writeOptionsIn(const QString& folder, const QList<QPair<QString, int>>& options)
{
    QDir(folder).mkpath(QStringLiteral("Ini"));
    QSettings settings(folder + QStringLiteral("/Ini/lvUserOption.ini"), QSettings::IniFormat);
    // Group and option names are scrambled through UserOpts, so plain names would not match keys
    // looked up in that form.
    settings.beginGroup(UserOpts::scrambleKey(QStringLiteral("UserOption")));
    // Options already in the file and not listed stay as they are. The changes are flushed at the
    // latest when settings goes out of scope, before the caller can start a program.
    for (const auto& option : options)
        settings.setValue(UserOpts::scrambleKey(option.first), option.second);
    settings.endGroup();
}
