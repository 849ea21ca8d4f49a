/*
 * Exercises the process-wide CI_MainControl object and watches it from outside: through the log
 * lines it writes, through what QCoreApplication::translate returns, and through a second UserOpts
 * object that reads and writes the same stored options. captureMessage appends to whichever list
 * capturedMessages points at, so a case sets the pointer first and then installs the handler.
 * SANDBOXED() comes before the first call of instance() in the cases that use it, and the fatal
 * case runs its body in a second process because the call under test ends that process.
 */
#include "ci_maincontrol.h"
#include "shellsandbox.h"
#include "standardinfodb.h"

#include <QSettings>
#include <QtTest>

namespace {
// Borrowed pointer to a list on the running case's stack; null means that messages are dropped.
QStringList* capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    if (capturedMessages)
        capturedMessages->append(msg);
}

QString chineseProtein()
{
    // Without a matching translation translate() returns its source text, so "Protein" coming back
    // means the program's own catalogue is not installed.
    return QCoreApplication::translate("QObject", "Protein");
}

QString chineseYes()
{
    // This context belongs to Qt itself, so the call probes the framework catalogue independently
    // of the program's own.
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}
} // namespace

// The application context: one per process, options through it, language
// switching at run time. Each case runs in its own copy of this program.
class TestMainControl : public QObject
{
    Q_OBJECT
private slots:
    void instanceIsCreatedOnce();
    void languageIsReadFromTheFileEachTime();
    void languageSwitchInstallsAndRemovesBothCatalogues();
    void themeIsCachedAndWritten();
    void unknownLanguageIsFatalAfterWriting();
};

void TestMainControl::instanceIsCreatedOnce()
{
    SANDBOXED();
    QStringList messages;
    capturedMessages = &messages;
    qInstallMessageHandler(captureMessage);
    CI_MainControl* first = CI_MainControl::instance();
    CI_MainControl* second = CI_MainControl::instance();
    // The handler comes off before the comparisons, because a failing QCOMPARE leaves the function
    // at once and the list dies with it.
    qInstallMessageHandler(nullptr);
    capturedMessages = nullptr;
    QCOMPARE(first, second);
    QVERIFY(first->standardInfoDB);
    QCOMPARE(first->standardInfoDB->parent(), first);
    // count() matches whole strings, so a second initialisation would give 2 here.
    QCOMPARE(messages.count("MainController Init."), 1);
    QCOMPARE(messages.count("StandardInfo.db open success."), 1);
    QCOMPARE(messages.count("Table create success."), 1);
    QCOMPARE(first->getPicPath(), QString());
}

void TestMainControl::languageIsReadFromTheFileEachTime()
{
    SANDBOXED();
    CI_MainControl* context = CI_MainControl::instance();
    QCOMPARE(context->getLanguageID(), 0); // missing option reads 0
    UserOpts other;
    other.languageID = 1;
    // Writing through a separate object leaves the context's own fields untouched; the 1 read next
    // can come only from the stored option.
    other.writeOption(LanguageID);
    QCOMPARE(context->getLanguageID(), 1);
}

void TestMainControl::languageSwitchInstallsAndRemovesBothCatalogues()
{
    SANDBOXED();
    CI_MainControl* context = CI_MainControl::instance();
    QStringList messages;
    capturedMessages = &messages;
    qInstallMessageHandler(captureMessage);

    context->setLanguageID(1); // nothing installed yet: only logs and writes
    QCOMPARE(chineseProtein(), QString("Protein"));
    context->setLanguageID(0);
    QCOMPARE(chineseProtein(), QString::fromUtf8("蛋白质"));
    QCOMPARE(chineseYes(), QString::fromUtf8("是(&Y)"));
    context->setLanguageID(0); // reinstalling keeps them working
    QCOMPARE(chineseProtein(), QString::fromUtf8("蛋白质"));
    QCOMPARE(context->getLanguageID(), 0);
    context->setLanguageID(1);
    QCOMPARE(chineseProtein(), QString("Protein"));
    QCOMPARE(chineseYes(), QString("&Yes"));
    QCOMPARE(context->getLanguageID(), 1);

    qInstallMessageHandler(nullptr);
    capturedMessages = nullptr;
    // The calls 1, 0, 0, 1 log remove, install, install, remove. The repeated 0 logs no removal in
    // between.
    QCOMPARE(messages.filter("Translator.").join('|'),
             QString("removeTranslator.|installTranslator.|installTranslator.|removeTranslator."));
}

void TestMainControl::themeIsCachedAndWritten()
{
    SANDBOXED();
    CI_MainControl* context = CI_MainControl::instance();
    QCOMPARE(context->getThemeID(), 0);
    UserOpts other;
    other.themeID = 1;
    other.writeOption(ThemeID);
    QCOMPARE(context->getThemeID(), 0); // cached, the file is not re-read
    context->setThemeID(1);
    QCOMPARE(context->getThemeID(), 1);
    // 7 is a marker that readOption has to replace, so the 1 compared next was read from storage.
    other.themeID = 7;
    other.readOption(ThemeID);
    QCOMPARE(other.themeID, 1);
}

void TestMainControl::unknownLanguageIsFatalAfterWriting()
{
    if (ShellSandbox::inside()) {
        CI_MainControl::instance()->setLanguageID(2);
        // Keeps the inner process from reaching the code that starts it again.
        return;
    }
    const SandboxRun run = ShellSandbox::rerunCurrent();
    QCOMPARE(run.exitStatus, QProcess::CrashExit);
    QVERIFY2(run.output.contains("Unknow LanguageID."), qPrintable(run.output));
}

QTEST_MAIN(TestMainControl)
#include "tst_maincontrol.moc"
