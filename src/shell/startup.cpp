#include "startup.h"

#include "ci_maincontrol.h"
#include "filenamecodec.h"
#include "prompter.h"
#include "standardinfodb.h"
#include "systemlock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <clocale>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {
const char* tagOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "[Debug]";
    case QtWarningMsg: return "[Warning]";
    case QtCriticalMsg: return "[Critical]";
    case QtFatalMsg: return "[Fatal]";
    case QtInfoMsg: return "[Info]";
    }
    return "";
}

// The executable's folder as the system names it, found without Qt: the log
// handler may run before the application object exists, and must not call
// anything that logs. Empty when the system does not say.
std::string programFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    const std::string exe = length > 0 ? std::string(buffer, size_t(length)) : std::string();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string logFilePath()
{
    const std::string folder = programFolder();
    return (folder.empty() ? std::string(".") : folder) + "/lvSystemLog.txt";
}

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return; // a log that cannot be written loses the line silently
        data += written;
        size -= size_t(written);
    }
}

void writeLogLine(QtMsgType type, const QString& msg)
{
    // A message raised while a line is being written on this thread would
    // deadlock on the lock below; it is dropped instead.
    thread_local bool writing = false;
    if (writing)
        return;
    writing = true;

    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    static const std::string path = logFilePath();

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

    std::string line = tagOf(type);
    line += stamp;
    line += "    ";
    line += msg.toUtf8().toStdString();
    line += '\n';

    // One write per line, straight to the kernel: nothing is left in a
    // buffer when a fatal message aborts right after.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, line.data(), line.size());
        ::close(fd);
    }
    writing = false;
}

std::atomic<bool> fatalMessageBoxShown { false };

// The end of the program must not be invisible: the log may be unwritable
// (a read-only program folder), so the message goes to standard error too,
// and to the user in a box when there is a GUI thread to show it on.
void reportFatal(const QString& msg)
{
    const std::string line = "Lumivex: " + msg.toUtf8().toStdString() + "\n";
    writeAll(STDERR_FILENO, line.data(), line.size());

    static std::atomic<bool> showing { false };
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!fatalMessageBoxShown || !app || QThread::currentThread() != app->thread() || showing.exchange(true))
        return;
    Prompter::instance().warn(nullptr, QCoreApplication::translate("QObject", "Error"), msg);
}

// Whether the folder the framework took for the program's own is the one it
// runs from. A name that the locale's encoding cannot spell comes back as
// other bytes, and every file kept beside the program would go to a second
// folder of that other name.
bool programFolderIsNamedRight()
{
    const std::string real = programFolder();
    return real.empty() || QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() == real;
}

// Before the options can be read (they lie in that folder), so in the
// system's language.
void tellProgramFolderUnnamed()
{
    QTranslator ours;
    QTranslator framework;
    if (QLocale::system().language() == QLocale::Chinese)
        CI_MainControl::installChinese(ours, framework);
    const QString text = QCoreApplication::translate("QObject",
                                                     "Lumivex cannot run from the folder\n%1\nbecause the system's "
                                                     "language settings cannot spell its name. Move Lumivex to a "
                                                     "folder with another name.")
                             .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    const std::string line = "Lumivex: " + text.toUtf8().toStdString() + "\n";
    writeAll(STDERR_FILENO, line.data(), line.size());
    Prompter::instance().warn(nullptr, QCoreApplication::translate("QObject", "Warning"), text);
}

// A second start makes no context, which would open the database, so it
// reads the language on its own to tell the user in it.
void tellAlreadyRunning()
{
    const char line[] = "Lumivex is already running.\n";
    writeAll(STDERR_FILENO, line, sizeof(line) - 1);
    UserOpts options;
    options.readOption(LanguageID);
    QTranslator ours;
    QTranslator framework;
    if (options.languageID == 0)
        CI_MainControl::installChinese(ours, framework);
    Prompter::instance().inform(nullptr, QCoreApplication::translate("QObject", "Tips"),
                                QCoreApplication::translate("QObject", "Lumivex is already running."));
}
} // namespace

void setFatalMessageBoxShown(bool shown)
{
    fatalMessageBoxShown = shown;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    Q_UNUSED(context);
    writeLogLine(type, msg);
    // After the line is in the log; the framework ends the process when this returns.
    if (type == QtFatalMsg)
        reportFatal(msg);
}

QString singleInstanceLockPath()
{
    return QDir::tempPath() + QStringLiteral("/forLVCheckOnly.lock");
}

bool checkOnlyInstance()
{
    // Held until the process ends; the kernel releases it then, however it ends.
    static SystemLock* instanceLock = new SystemLock(singleInstanceLockPath());
    // A lock that cannot be made at all does not keep the program from running.
    return instanceLock->tryLock() != SystemLock::Busy;
}

void prepareFileNames()
{
    // The application object sets the locale first thing too; asked before
    // it, the locale's encoding must be the one the object will find.
    std::setlocale(LC_ALL, "");
    FileNameCodec::installForUtf8Locale();
}

bool prepareApplication(QApplication& app, int argc, char** argv)
{
    setFatalMessageBoxShown(true);
    app.setOrganizationName(QStringLiteral("corvane"));
    app.setOrganizationDomain(QStringLiteral("corvane.com"));
    app.setApplicationName(QStringLiteral("Lumivex"));

    // Nothing is read or written beside the program before this.
    if (!programFolderIsNamedRight()) {
        tellProgramFolderUnnamed();
        return false;
    }

    if (!checkOnlyInstance()) {
        qDebug("program already start.");
        tellAlreadyRunning();
        return false;
    }

    CI_MainControl* context = CI_MainControl::instance();
    applyCommandLine(context, commandLineArguments(argc, argv));
    applyLanguage(context);
    applyThemeStyleSheet(context);
    applyApplicationFont();
    return settleStandardsDatabase(context->standardInfoDB);
}

bool settleStandardsDatabase(StandardInfoDB* database)
{
    const QString warning = QCoreApplication::translate("QObject", "Warning");
    while (database->openOutcome() == StandardInfoDB::InUse) {
        if (!Prompter::instance().askYesNo(nullptr, warning, database->openNotice())) {
            qWarning("Start given up: StandardInfo.db is in use by another program.");
            return false;
        }
        database->openDatabase();
    }
    switch (database->openOutcome()) {
    case StandardInfoDB::Ready:
    case StandardInfoDB::InUse:
        break;
    case StandardInfoDB::PresetRestored:
        Prompter::instance().inform(nullptr, QCoreApplication::translate("QObject", "Tips"), database->openNotice());
        break;
    case StandardInfoDB::ReplacedUnusable:
        Prompter::instance().warn(nullptr, warning, database->openNotice());
        database->noticeSeen();
        break;
    case StandardInfoDB::PresetNotRestored:
    case StandardInfoDB::Unreadable:
        Prompter::instance().warn(nullptr, warning, database->openNotice());
        break;
    case StandardInfoDB::NotRepaired:
        // Going on would write the user's standards into a file that is not theirs.
        Prompter::instance().warn(nullptr, warning, database->openNotice());
        qWarning("Start given up: StandardInfo.db could not be checked or repaired now.");
        return false;
    }
    return true;
}

QStringList commandLineArguments(int argc, char** argv)
{
    // argv as the system gave it, after the application object took its own
    // options out: a file name keeps its bytes, whatever they are.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

void applyCommandLine(CI_MainControl* context, const QStringList& arguments)
{
    const QString picPath = arguments.value(1);
    context->setPicPath(picPath);
    if (!picPath.isEmpty())
        context->setImageType(arguments.value(2).toInt());
}

void applyLanguage(CI_MainControl* context)
{
    switch (context->getLanguageID()) {
    case 0: context->installTranslators(); break;
    case 1: context->removeTranslators(); break;
    default: qFatal("Unknow LanguageID.");
    }
}

void applyThemeStyleSheet(CI_MainControl* context)
{
    context->userOpts.readOption(ThemeID);
    qApp->setStyleSheet(themeStyleSheet(context->userOpts.themeID));
}

QString themeStyleSheet(int themeID)
{
    QString name;
    if (themeID == 0)
        name = QStringLiteral(":/StyleSheet/blue.css");
    else if (themeID == 1)
        name = QStringLiteral(":/StyleSheet/green.css");
    QByteArray bytes;
    if (!name.isEmpty()) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

void applyApplicationFont()
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/AlibabaPuHuiTi-2-65-Medium.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // Without a family the framework's default font stays.
    if (families.isEmpty())
        return;
    QApplication::setFont(QFont(families.first(), 9));
}
