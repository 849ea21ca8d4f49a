/*
 * Presses the import dialog's buttons while a ScriptedPrompter stands in for the file dialog:
 * paths queued in files are its answers, and asked records what it was asked. The remembered
 * folder lives in two places, the shared options in memory and the options file, and the cases
 * check them separately because they may differ. Each case enters its sandbox before it touches
 * options. An answer must be queued before the press, since the click is handled completely before
 * press returns.
 */
#include "ci_maincontrol.h"
#include "importdialog.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"

#include <QPushButton>
#include <QtTest>

// The import dialog: where the file dialog starts, what it remembers in the
// options file, and that a cancelled file dialog keeps the import dialog open.
// Every case writes options beside its own copy of this program.
class TestImportDialog : public QObject
{
    Q_OBJECT

    static void press(ImportDialog& dialog, const char* name)
    {
        // The name must be an object name from the form, as findChild gives null for any other.
        dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    // Reads through a fresh UserOpts, so the answer comes from the options file and not from the
    // values the running program holds in memory.
    static QString storedImportPath()
    {
        UserOpts fromFile;
        fromFile.readOption(ImportPath);
        return fromFile.importPath;
    }

    // Has no trailing slash, unlike the remembered folders, which are compared with one.
    static QString exampleFolder() { return QCoreApplication::applicationDirPath() + "/example"; }

private slots:
    void gelAndBlotShareTheRememberedFolder_data()
    {
        QTest::addColumn<QByteArray>("firstButton");
        QTest::addColumn<int>("firstType");
        QTest::addColumn<QByteArray>("secondButton");
        // The two rows mirror each other, so the folder is shown to pass from blot to gel and from
        // gel to blot.
        QTest::newRow("blot then gel") << QByteArray("pushButton_ImportWB") << int(WesternBlot)
                                       << QByteArray("pushButton_ImportGel");
        QTest::newRow("gel then blot") << QByteArray("pushButton_ImportGel") << int(Gel)
                                       << QByteArray("pushButton_ImportWB");
    }

    void gelAndBlotShareTheRememberedFolder()
    {
        SANDBOXED();
        QFETCH(QByteArray, firstButton);
        QFETCH(int, firstType);
        QFETCH(QByteArray, secondButton);
        ScriptedPrompter* prompter = ScriptedPrompter::install();

        // First start: nothing stored, the file dialog opens among the examples.
        prompter->files.enqueue("/data/wb/x.png");
        ImportDialog first;
        press(first, firstButton.constData());
        // The dialog is neither shown nor executed here; accepting it sets the result all the
        // same.
        QCOMPARE(first.result(), int(QDialog::Accepted));
        QCOMPARE(first.getImageName(), QString("/data/wb/x.png"));
        QCOMPARE(first.getImageType(), firstType);
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked[0].kind, QString("open"));
        QCOMPARE(prompter->asked[0].title, QString("Open Image"));
        QCOMPARE(prompter->asked[0].text, QString("*.tif;;*.bmp;;*.jpg;;*.png"));
        QCOMPARE(prompter->asked[0].dir, exampleFolder());
        // What is stored is the chosen path without the file name: "/data/wb/x.png" leaves
        // "/data/wb/".
        QCOMPARE(storedImportPath(), QString("/data/wb/"));

        prompter->files.enqueue("/data/gels/g.tif");
        // A new dialog shows that the folder comes from the options and not from a member of the
        // first one. The prompter keeps both questions, so this one's is asked[1].
        ImportDialog second;
        press(second, secondButton.constData());
        QCOMPARE(prompter->asked[1].dir, QString("/data/wb/"));
        QCOMPARE(storedImportPath(), QString("/data/gels/"));
    }

    void othersStartAmongExamplesAndStoreNothing()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // Memory and file start out equal, so the differing values at the end show that the choice
        // changed only the one in memory.
        CI_MainControl::instance()->userOpts.importPath = "/data/wb/";
        CI_MainControl::instance()->userOpts.writeOption(ImportPath);

        prompter->files.enqueue("/elsewhere/pic.jpg");
        ImportDialog dialog;
        press(dialog, "pushButton_ImportOthers");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getImageType(), int(Others));
        QCOMPARE(prompter->asked[0].dir, exampleFolder());
        QCOMPARE(storedImportPath(), QString("/data/wb/"));
        // The merges read the in-memory folder: it follows the last choice.
        QCOMPARE(CI_MainControl::instance()->userOpts.importPath, QString("/elsewhere/"));
    }

    void cancelledFileDialogKeepsWaiting()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        ImportDialog dialog;
        // Without show, isVisible would be false from the start and the check after the cancel
        // could not pass.
        dialog.show();
        press(dialog, "pushButton_ImportGel"); // the file dialog answers ""
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog that has not finished, so it is the visibility
        // above that tells waiting from closing.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.getImageName().isEmpty());
        QVERIFY(!QFile::exists(UserOpts::filePath()));

        // The same dialog is used again, which shows that a cancel leaves its buttons working.
        prompter->files.enqueue("/data/wb/y.bmp");
        press(dialog, "pushButton_ImportWB");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getImageType(), int(WesternBlot));
    }

    void formLooksAsDesigned()
    {
        SANDBOXED();
        ImportDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString(" "));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), QSize(620, 380));
        QCOMPARE(dialog.maximumSize(), QSize(620, 380));
        const QStringList names = {"pushButton_ImportGel", "pushButton_ImportWB", "pushButton_ImportOthers"};
        const QStringList texts = {"Gel", "Western Blot", "Others"};
        for (int i = 0; i < names.size(); ++i) {
            auto* button = dialog.findChild<QPushButton*>(names[i]);
            // Left edges are 100, 253 and 406. With a width of 113 this leaves gaps of 40, and the
            // last button ends at 519 of the 620 pixels.
            QCOMPARE(button->geometry(), QRect(100 + 153 * i, 100, 113, 180));
            QCOMPARE(button->text(), texts[i]);
        }
    }
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
