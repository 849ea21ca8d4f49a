#include "ci_mainwidget.h"
#include "globalproperties.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"

#include <QTranslator>
#include <QtTest>

// The main window: its title, its smallest size, and a close without an image.
// The workspace opens the standards database beside the program, so every
// case runs in its own copy of this program.
class TestMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void titleAndMinimumSize()
    {
        SANDBOXED();
        CI_MainWidget window;
        QCOMPARE(window.windowTitle(), QString("Lumivex v1.1.2.0702"));
        QCOMPARE(window.windowTitle(), QString("Lumivex ") + VERSION_TEXT);
        QCOMPARE(window.minimumSize(), QSize(1280, 728));
        window.showNormal();
        window.resize(800, 500);
        QVERIFY(window.width() >= 1280 && window.height() >= 728);
    }

    void languageChangeRetitles()
    {
        SANDBOXED();
        CI_MainWidget window;
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        const QString translated = QCoreApplication::translate("CI_MainWidget", "Lumivex ");
        QVERIFY(translated != "Lumivex ");
        // The framework posts the language change to every window.
        QTRY_COMPARE(window.windowTitle(), translated + VERSION_TEXT);
        QCoreApplication::removeTranslator(&chinese);
        QTRY_COMPARE(window.windowTitle(), QString("Lumivex v1.1.2.0702"));
    }

    void closingWithoutImageAsksNothing()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        CI_MainWidget window;
        window.show();
        QVERIFY(window.close());
        QVERIFY(prompter->asked.isEmpty());
    }
};

QTEST_MAIN(TestMainWidget)
#include "tst_ci_mainwidget.moc"
