/*
 * Drives SettingDialog through its buttons and checks each place where a choice must arrive: the
 * stored option, the application style sheet, the installed translations and the texts and icons
 * of windows already open. Cases store options first, because the dialog reads and applies them
 * while it is being constructed. Desktop and message boxes are replaced by recorders, so the
 * manual button can be tested without opening a viewer or waiting for a user. A language that the
 * dialog does not know ends the process, so that case runs its body in a second one.
 */
#include "ci_maincontrol.h"
#include "ci_mainwidget.h"
#include "globalproperties.h"
#include "lumivex_funcsframe.h"
#include "lumivex_headframe.h"
#include "lumivex_imageframe.h"
#include "modaldriver.h"
#include "panelwidgets.h"
#include "patience.h"
#include "programmain.h"
#include "scriptedprompter.h"
#include "settingdialog.h"
#include "shellsandbox.h"
#include "startup.h"
#include "urlrecorder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Each field is assigned before its own writeOption call, which writes the one option named. Must
// run before a SettingDialog is built, or the dialog starts from the old values.
void storeOptions(int themeID, int languageID)
{
    UserOpts opts;
    opts.themeID = themeID;
    opts.writeOption(ThemeID);
    opts.languageID = languageID;
    opts.writeOption(LanguageID);
}

// A fresh UserOpts reads the option again on each call, so the result shows what is stored and not
// what the running context remembers. Any type other than ThemeID yields the language.
int storedOption(UserOptType type)
{
    UserOpts opts;
    opts.readOption(type);
    return type == ThemeID ? opts.themeID : opts.languageID;
}

// Tests the effect on the whole application: with no translation found, translate() returns
// "Protein" and the comparison fails.
bool chineseInstalled()
{
    return QCoreApplication::translate("QObject", "Protein") == QString::fromUtf8("蛋白质");
}

QPushButton* button(QWidget* dialog, const char* name)
{
    return namedChild<QPushButton>(dialog, name);
}

// Receives what the desktop would be asked to open.
bool tabIconIs(QTabWidget* tabs, int tab, Lumivex_FuncsFrame::TabIcon kind, int theme)
{
    // QIcon has no comparison of its content, so both icons are rendered at the same size and
    // compared pixel by pixel.
    const QImage shown = tabs->tabIcon(tab).pixmap(88, 55).toImage();
    const QImage expected = QIcon(Lumivex_FuncsFrame::tabIconPath(tab, kind, theme)).pixmap(88, 55).toImage();
    // Two null images compare equal, so without the first test a missing picture on both sides
    // would pass.
    return !expected.isNull() && shown == expected;
}

} // namespace

// The settings dialog: theme and language applied at once and stored, every
// open window following the switch, the user manual and the version.
class TestSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void openingAppliesTheStoredChoices_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("checkedTheme"); // empty: none
        QTest::addColumn<QString>("checkedLanguage");

        QTest::newRow("green and Chinese") << 1 << 0 << "pushButton_ThemeGreen" << "pushButton_Chinese";
        QTest::newRow("blue and English") << 0 << 1 << "pushButton_ThemeBlue" << "pushButton_English";
        // No button belongs to theme 5, so neither theme button may be checked, while the language
        // is still applied.
        QTest::newRow("unknown theme") << 5 << 1 << "" << "pushButton_English";
    }

    void openingAppliesTheStoredChoices()
    {
        SANDBOXED();
        QFETCH(int, theme);
        QFETCH(int, language);
        QFETCH(QString, checkedTheme);
        QFETCH(QString, checkedLanguage);
        storeOptions(theme, language);
        // A sheet that neither theme provides. It makes visible whether the dialog replaced the
        // sheet or, for an unknown theme, left it alone.
        const QString before = "QWidget { color: #010203; }";
        qApp->setStyleSheet(before);

        SettingDialog dialog;
        // Masking leaves just the context help flag, and zero means that the title bar has no such
        // button.
        QCOMPARE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
        // Checks all four buttons, the unchecked ones included. With theme 1 and language 0 just
        // ThemeGreen and Chinese may be checked; an empty expected name matches none of them.
        for (const char* name : {"pushButton_ThemeBlue", "pushButton_ThemeGreen", "pushButton_Chinese",
                                 "pushButton_English"})
            QCOMPARE(button(&dialog, name)->isChecked(), name == checkedTheme || name == checkedLanguage);
        QCOMPARE(qApp->styleSheet(), checkedTheme.isEmpty() ? before : themeStyleSheet(theme));
        // An empty theme sheet would let the comparison above succeed without any styling. Theme 5
        // has no sheet of its own to demand, so blue is asked for instead.
        QVERIFY(!themeStyleSheet(theme == 5 ? 0 : theme).isEmpty());
        QCOMPARE(chineseInstalled(), language == 0);
        QCOMPARE(storedOption(LanguageID), language);
        // Opening the dialog must not correct or overwrite the stored value: 5 is still 5
        // afterwards.
        QCOMPARE(storedOption(ThemeID), theme);
    }

    void switchesRetranslateAndRestyleEveryOpenWindow()
    {
        SANDBOXED();
        CI_MainWidget window;
        auto* image = window.findChild<Lumivex_ImageFrame*>();
        QVERIFY(image);
        image->isFirstTickDone = true; // no start-up import dialog
        window.show();
        auto* head = window.findChild<Lumivex_HeadFrame*>();
        auto* funcs = window.findChild<Lumivex_FuncsFrame*>();
        QVERIFY(head && funcs);
        funcs->slot_EnableFuncs(false);
        funcs->slot_UpdateTabFuncs(true);
        auto* tabs = namedChild<QTabWidget>(funcs, "tabWidget_Funcs");
        auto* setting = button(head, "pushButton_Setting");
        auto* fit = namedChild<QRadioButton>(funcs, "radioButton_LogLinerFit");

        // A fresh installation starts in Chinese and blue.
        SettingDialog dialog(head);
        // The dialog stays open through the whole case, because it has to follow each switch
        // itself as well as cause it.
        dialog.show();
        QVERIFY(chineseInstalled());
        QVERIFY(button(&dialog, "pushButton_Chinese")->isChecked());
        PATIENT_COMPARE(dialog.windowTitle(), QString::fromUtf8("设置"));
        PATIENT_COMPARE(setting->text(), QString::fromUtf8("设置"));
        auto* settingTabs = namedChild<QTabWidget>(&dialog, "tabWidget_Setting");
        auto* about = namedChild<QLabel>(&dialog, "label_Version");

        button(&dialog, "pushButton_English")->click();
        QCOMPARE(storedOption(LanguageID), 1);
        QVERIFY(!chineseInstalled());
        // Qt posts the language change to the top-level windows, so their texts change once events
        // are processed. The first checks after a switch are therefore the patient ones.
        PATIENT_COMPARE(window.windowTitle(), QString("Lumivex ") + VERSION_TEXT);
        PATIENT_COMPARE(setting->text(), QString("Setting"));
        QCOMPARE(tabs->tabText(3), QString("Mol.W Analy"));
        QCOMPARE(fit->text(), QString("Log-linear fit"));
        QCOMPARE(dialog.windowTitle(), QString("Setting"));
        QCOMPARE(settingTabs->tabText(0), QString("Theme setting"));
        // section('\n', 0, 0) takes the text before the first line break; the rest of the label is
        // not compared.
        QCOMPARE(about->text().section('\n', 0, 0), QString("Version: v1.1.2.0702"));
        QVERIFY(button(&dialog, "pushButton_English")->isChecked());
        QVERIFY(!button(&dialog, "pushButton_Chinese")->isChecked());

        button(&dialog, "pushButton_Chinese")->click();
        QCOMPARE(storedOption(LanguageID), 0);
        // The trailing blank is part of the source text; without it the lookup finds no entry and
        // returns English. The check after this one makes sure that a translation was really
        // found.
        PATIENT_COMPARE(window.windowTitle(), QCoreApplication::translate("CI_MainWidget", "Lumivex ") + VERSION_TEXT);
        QVERIFY(window.windowTitle() != QString("Lumivex ") + VERSION_TEXT);
        PATIENT_COMPARE(setting->text(), QString::fromUtf8("设置"));
        QCOMPARE(tabs->tabText(3), QString::fromUtf8("分子量分析"));
        QCOMPARE(fit->text(), QString::fromUtf8("对数线性拟合"));
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("设置"));
        QCOMPARE(settingTabs->tabText(0), QString::fromUtf8("主题设置"));
        QCOMPARE(about->text().section('\n', 0, 0), QString::fromUtf8("版本：v1.1.2.0702"));

        // The baseline before the theme switch: tab 0 shows its pressed picture in theme 0.
        QVERIFY(tabIconIs(tabs, 0, Lumivex_FuncsFrame::IconPressed, 0));
        button(&dialog, "pushButton_ThemeGreen")->click();
        QCOMPARE(storedOption(ThemeID), 1);
        // The context caches the theme, so the cached value is checked as well as the stored one.
        QCOMPARE(CI_MainControl::instance()->getThemeID(), 1);
        QCOMPARE(qApp->styleSheet(), themeStyleSheet(1));
        QVERIFY(qApp->styleSheet().contains("#32B16C"));
        PATIENT_VERIFY(tabIconIs(tabs, 0, Lumivex_FuncsFrame::IconPressed, 1));
        // A tab in another state has to take the new theme too, not just the pressed one.
        QVERIFY(tabIconIs(tabs, 3, Lumivex_FuncsFrame::IconNormal, 1));
        QVERIFY(!button(&dialog, "pushButton_ThemeBlue")->isChecked());

        // The checked theme clicked again stays checked and is applied again.
        qApp->setStyleSheet(QString());
        button(&dialog, "pushButton_ThemeGreen")->click();
        QVERIFY(button(&dialog, "pushButton_ThemeGreen")->isChecked());
        QCOMPARE(qApp->styleSheet(), themeStyleSheet(1));

        button(&dialog, "pushButton_ThemeBlue")->click();
        QCOMPARE(storedOption(ThemeID), 0);
        // Going back shows that a switch replaces the whole sheet and leaves nothing of the green
        // one.
        QCOMPARE(qApp->styleSheet(), themeStyleSheet(0));
        PATIENT_VERIFY(tabIconIs(tabs, 0, Lumivex_FuncsFrame::IconPressed, 0));
    }

    // A missing manual asks for any PDF viewer, in the language in force.
    void userManual_data()
    {
        QTest::addColumn<QByteArray>("folder"); // the program's; empty: a plain one
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("warning");
        QTest::newRow("present") << QByteArray() << true << 1 << QString() << QString();
        // The viewer is handed the bytes of the file's name.
        QTest::newRow("present, folder not UTF-8") << QByteArray("caf\xe9") << true << 1 << QString() << QString();
        // These three bytes form one valid UTF-8 character, while the 0xE9 of the row above stands
        // without the continuation bytes it would need.
        QTest::newRow("present, Chinese folder") << QByteArray("\xe8\x83\xb6") << true << 1 << QString() << QString();
        QTest::newRow("missing") << QByteArray() << false << 1 << "Warning"
                                 << "Open user manual failed. Please make sure a PDF viewer is installed.";
        QTest::newRow("missing, Chinese") << QByteArray() << false << 0 << QString::fromUtf8("警告")
                                          << QString::fromUtf8("打开用户手册失败，请确认已安装 PDF 阅读器。");
    }

    void userManual()
    {
        // Fetched ahead of the other columns, because the sandbox is set up in this folder.
        QFETCH(QByteArray, folder);
        SANDBOXED_IN(QFile::decodeName(folder));
        QFETCH(bool, present);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, warning);
        storeOptions(0, language);
        const QString path = QCoreApplication::applicationDirPath() + "/document/user_manual.pdf";
        if (present) {
            // Opening a file for writing does not create its directory, so the directory is made
            // first.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A header is enough, since no viewer reads the file. It is flushed and closed at the
            // end of this block, before the button is clicked.
            file.write("%PDF-1.4\n");
        }
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        UrlRecorder desktop;
        // Sends openUrl calls for file URLs to the recorder's slot named open instead of to the
        // desktop.
        QDesktopServices::setUrlHandler("file", &desktop, "open");

        SettingDialog dialog;
        button(&dialog, "pushButton_UserManual")->click();
        // The recorder is a local object, so the registration must be gone before it is destroyed.
        QDesktopServices::unsetUrlHandler("file");

        if (present) {
            QCOMPARE(desktop.opened.size(), 1);
            // Compared as encoded bytes, because a comparison of strings could hide a file name
            // changed on its way to the viewer.
            QCOMPARE(desktop.openedPaths().at(0), QFile::encodeName(path));
            // Makes sure the row's folder really is part of the path; with an empty folder just
            // "/document" is required.
            QVERIFY(QFileInfo(path).absolutePath().endsWith(QFile::decodeName(folder) + "/document"));
            QVERIFY(prompter->asked.isEmpty());
        } else {
            QVERIFY(desktop.opened.isEmpty());
            QCOMPARE(prompter->asked.size(), 1);
            QCOMPARE(prompter->asked.at(0).kind, QString("warn"));
            QCOMPARE(prompter->asked.at(0).title, title);
            QCOMPARE(prompter->asked.at(0).text, warning);
        }
        // Takes the catalogues down again after the row that ran in Chinese.
        CI_MainControl::instance()->setLanguageID(1);
        Prompter::install(nullptr);
    }

    void toolbarSettingButtonOpensTheDialog()
    {
        SANDBOXED();
        storeOptions(1, 1);
        Lumivex_HeadFrame head;
        bool opened = false;
        // Must be registered before the click: the click does not return while the modal dialog is
        // open. The result goes into a variable, because a failing QVERIFY inside the lambda would
        // leave just the lambda.
        whenModal<SettingDialog>([&opened](SettingDialog* dialog) {
            opened = dialog->windowTitle() == "Setting" && dialog->parentWidget() != nullptr;
            dialog->close();
        });
        button(&head, "pushButton_Setting")->click();
        QVERIFY(opened);
        // Building the dialog has already applied the stored green theme, although no button in it
        // was clicked.
        QCOMPARE(qApp->styleSheet(), themeStyleSheet(1));
    }

    void unknownLanguageIsFatal()
    {
        if (ShellSandbox::inside()) {
            storeOptions(0, 2);
            // Construction alone has to end the process, since it applies the stored language 2.
            SettingDialog dialog;
            return;
        }
        const SandboxRun run = ShellSandbox::rerunCurrent();
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.output.contains("Unknow Language."), qPrintable(run.output));
    }
};

LUMIVEX_PROGRAM_TEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"
