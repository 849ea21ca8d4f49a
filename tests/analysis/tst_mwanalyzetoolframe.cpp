/*
 * Runs the molecular-weight panel against a real options store and standards database and compares
 * three views of each outcome: what is stored, what the panel shows and what it announces. Small
 * helpers read and change the database directly, so that a test can set up marks or check them
 * without the panel. The longest test opens the modal standards dialog from the panel and, from a
 * callback inside it, picks a row, may alter the database and then closes the dialog. The
 * remaining tests compare the fit names with the curve window's and check the hint and the change
 * of language.
 */
#include "chinesetexts.h"
#include "ci_maincontrol.h"
#include "curvedialog.h"
#include "globalproperties.h"
#include "modaldriver.h"
#include "mwanalyzetoolframe.h"
#include "panelwidgets.h"
#include "patience.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "standardinfo.h"
#include "standardinfodb.h"
#include "standardmanagedialog.h"
#include "standardsfixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

StandardInfoDB* db()
{
    return CI_MainControl::instance()->standardInfoDB;
}

// The list returned by selectAllStandards() is owned here and freed on return. A null result is
// treated as an empty list, so the helpers below need no check of their own.
QList<StandardInfo> allStandards()
{
    const std::unique_ptr<QList<StandardInfo>> all(db()->selectAllStandards());
    return all ? *all : QList<StandardInfo>();
}

// Gives the first standard of that name, or a default-constructed one when there is none. Callers
// must therefore ask for a name that exists if they mean to write the record back.
StandardInfo standardNamed(const QString& name)
{
    for (const StandardInfo& info : allStandards())
        if (info.standardName == name)
            return info;
    return StandardInfo();
}

// Returns a list rather than a single name, so a comparison also fails when two standards are
// marked or none is.
QStringList currentNames()
{
    QStringList names;
    for (const StandardInfo& info : allStandards())
        if (info.isCurStandard)
            names << info.standardName;
    return names;
}

// Reads the whole record, changes the mark and writes it back, so the other fields keep their
// values. It does not clear the mark of another standard; a test that wants a single current one
// must do that itself.
void setCurrent(const QString& name, bool current)
{
    StandardInfo info = standardNamed(name);
    info.isCurStandard = current;
    db()->updateStandard(info);
}

// A fresh UserOpts reads the option back from the store, so a value held only in the panel's
// memory cannot satisfy a check.
int storedCurveType()
{
    UserOpts opts;
    opts.readOption(MWCurveType);
    return opts.mwCurveType;
}

const QString presetName = "Preset standard";

} // namespace

// Lets value<CurveType>() take the enum out of the QVariant in which a spy keeps it. The macro
// specializes a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(CurveType)

// The molecular-weight panel: the stored fit, the current standard and the
// choice of another one in the standards dialog.
class TestMWAnalyzeToolFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy records arguments by their registered type, so the enum must be known by this
        // name before the first spy on sig_UpdateMWCurveType is made.
        qRegisterMetaType<CurveType>("CurveType");
    }

    void storedFitIsAppliedAfterStart_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("applied");
        QTest::newRow("log-linear") << 0 << 0;
        QTest::newRow("piecewise") << 1 << 1;
        // Only 0 and 1 name a fit. A stored number outside them falls back to 0, log-linear.
        QTest::newRow("unknown number") << 7 << 0;
        QTest::newRow("negative number") << -1 << 0;
    }

    void storedFitIsAppliedAfterStart()
    {
        SANDBOXED();
        QFETCH(int, stored);
        QFETCH(int, applied);
        UserOpts opts;
        opts.mwCurveType = stored;
        opts.writeOption(MWCurveType);

        MWAnalyzeToolFrame panel;
        QSignalSpy fit(&panel, &MWAnalyzeToolFrame::sig_UpdateMWCurveType);
        auto* linear = namedChild<QRadioButton>(&panel, "radioButton_LogLinerFit");
        auto* piecewise = namedChild<QRadioButton>(&panel, "radioButton_LogPiecewiseLiner");
        // Neither button is checked straight after construction, because the stored fit is applied
        // later from the event loop. That delay lets a receiver connect first and still get the
        // signal.
        QVERIFY(!linear->isChecked() && !piecewise->isChecked());
        PATIENT_COMPARE(fit.count(), 1);
        QCOMPARE(fit.at(0).at(0).value<CurveType>(), CurveType(applied));
        QCOMPARE(piecewise->isChecked(), applied == 1);
        QCOMPARE(linear->isChecked(), applied == 0);
        // For the rows 7 and -1 this means that the fallback also replaces the stored number, not
        // just the choice shown.
        QCOMPARE(storedCurveType(), applied);

        // The other fit, chosen by the user, is stored and announced.
        (applied == 0 ? piecewise : linear)->click();
        // With applied 0 the piecewise button was clicked, and 1 - 0 = 1 is expected; with applied
        // 1 it is the other way round.
        QCOMPARE(fit.count(), 2);
        QCOMPARE(fit.at(1).at(0).value<CurveType>(), CurveType(1 - applied));
        QCOMPARE(storedCurveType(), 1 - applied);
    }

    void currentStandardIsShown_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the preset") << QStringList{presetName} << presetName;
        QTest::newRow("two marked: the last stored") << QStringList{presetName, "Mine"} << "Mine";
        QTest::newRow("none marked") << QStringList() << "";
    }

    void currentStandardIsShown()
    {
        SANDBOXED();
        QFETCH(QStringList, marked);
        QFETCH(QString, shown);
        db()->insertStandard(StandardInfo("Mine", DNA, bp, "300.00,100.00", false, false));
        setCurrent(presetName, marked.contains(presetName));
        setCurrent("Mine", marked.contains("Mine"));

        MWAnalyzeToolFrame panel;
        auto* name = namedChild<QLineEdit>(&panel, "lineEdit_Standard");
        QVERIFY(!name->isEnabled());
        // The leftover text gives the row without a mark its point: loading must clear the field,
        // not merely leave it alone.
        name->setText("stale");
        panel.loadCurrentStandard();
        QCOMPARE(name->text(), shown);
        QCOMPARE(panel.currentStandardUuid, shown.isEmpty() ? QUuid() : standardNamed(shown).uuid);
    }

    void choose_data()
    {
        QTest::addColumn<QString>("current"); // the standard marked current at the start
        QTest::addColumn<QString>("pick");    // the row chosen in the dialog
        QTest::addColumn<QString>("meanwhile"); // what happens to the database while the dialog is open
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("shown");
        // Counts sig_ChooseChange. Confirming the current standard again still announces it, while
        // cancelling does so only if the current standard was altered in the meantime.
        QTest::addColumn<int>("announced");
        QTest::addColumn<QString>("warned");

        QTest::newRow("another standard") << presetName << "Mine" << "" << true << QStringList{"Mine"} << "Mine" << 1 << "";
        QTest::newRow("the current one again")
            << presetName << presetName << "" << true << QStringList{presetName} << presetName << 1 << "";
        QTest::newRow("cancelled") << presetName << "Mine" << "" << false << QStringList{presetName} << presetName
                                   << 0 << "";
        // Cancelling rejects the pick but not edits already saved from the dialog. The record
        // keeps its uuid while its name and values change, so the panel must reload it and
        // announce it once.
        QTest::newRow("cancelled after the current standard was edited")
            << presetName << "Mine" << "edit current" << false << QStringList{"House ladder"} << "House ladder" << 1 << "";
        // The pick no longer exists at OK, so the old standard keeps its mark, and there is
        // neither a signal nor a warning.
        QTest::newRow("chosen standard gone before OK")
            << presetName << "Mine" << "delete pick" << true << QStringList{presetName} << presetName << 0 << "";
        // A missing predecessor must not stop the new choice, although there is no old mark left
        // to clear.
        QTest::newRow("previous current gone before OK")
            << "Mine" << presetName << "delete current" << true << QStringList{presetName} << presetName << 1 << "";
        // The database refuses to mark it: the user hears so, and the stored current standard stays.
        QTest::newRow("refused by the database")
            << presetName << "Mine" << "refuse marks" << true << QStringList{presetName} << presetName << 0
            << "The standard could not be made current.";
    }

    void choose()
    {
        SANDBOXED();
        QFETCH(QString, current);
        QFETCH(QString, pick);
        QFETCH(QString, meanwhile);
        QFETCH(bool, ok);
        QFETCH(QStringList, marked);
        QFETCH(QString, shown);
        QFETCH(int, announced);
        QFETCH(QString, warned);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // A failing QCOMPARE returns from the function at once, so the guard is what makes sure
        // that the scripted prompter does not stay installed for later tests.
        const auto uninstall = qScopeGuard([] { Prompter::install(nullptr); });
        db()->insertStandard(StandardInfo("Mine", DNA, bp, "300.00,100.00", false, current == "Mine"));
        // Removes the preset's mark when "Mine" is the one to start with, so exactly one standard
        // is current.
        setCurrent(presetName, current == presetName);

        MWAnalyzeToolFrame panel;
        panel.loadCurrentStandard();
        QSignalSpy chosen(&panel, &MWAnalyzeToolFrame::sig_ChooseChange);
        QString selectedOnOpen;
        // Starts as true so that rows without a trigger pass. The result is checked after the
        // dialog has closed, since returning early from the callback would leave the dialog open
        // and the click below waiting.
        bool triggerMade = true;
        // Must be set up before the click on Choose, which does not return until the dialog
        // closes. The callback uses the local variables by reference, which is fine because they
        // outlive that click.
        whenModal<StandardManageDialog>([&](StandardManageDialog* dialog) {
            auto* table = namedChild<QTableWidget>(dialog, "tableWidget_Standard");
            selectedOnOpen = table->currentRow() >= 0 ? table->item(table->currentRow(), 0)->text() : QString();
            // The row is selected before the database is altered, so OK acts on a choice whose
            // record may be gone by then.
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == pick)
                    table->selectRow(row);
            if (meanwhile == "edit current") {
                // Editing a copy of the stored record keeps its uuid and its mark, so it stays the
                // same current standard under a new name.
                StandardInfo edited = standardNamed(current);
                edited.standardName = "House ladder";
                edited.valueList = "500.00,50.00";
                db()->updateStandard(edited);
            } else if (meanwhile == "delete pick") {
                db()->deleteStandard(standardNamed(pick).uuid);
            } else if (meanwhile == "delete current") {
                db()->deleteStandard(standardNamed(current).uuid);
            } else if (meanwhile == "refuse marks") {
                // The trigger refuses updates that leave the mark set, but one that clears a mark
                // gets through. The old standard must therefore still be marked at the end even if
                // its mark was to be cleared first.
                triggerMade = StandardsFixtures::execRaw("CREATE TRIGGER refuse BEFORE UPDATE ON Standard WHEN "
                                                         "NEW.isCurStandard BEGIN SELECT RAISE(ABORT, 'refused'); END");
            }
            if (ok)
                namedChild<QPushButton>(dialog, "pushButton_OK")->click();
            else
                dialog->reject();
        });
        namedChild<QPushButton>(&panel, "pushButton_Choose")->click();

        QVERIFY(triggerMade);
        QCOMPARE(selectedOnOpen, current);
        QCOMPARE(currentNames(), marked);
        QCOMPARE(namedChild<QLineEdit>(&panel, "lineEdit_Standard")->text(), shown);
        QCOMPARE(panel.currentStandardUuid, standardNamed(shown).uuid);
        QCOMPARE(chosen.count(), announced);
        // Exactly one message is expected if the row names a warning, and none otherwise.
        QCOMPARE(prompter->asked.size(), int(!warned.isEmpty()));
        if (!warned.isEmpty()) {
            QCOMPARE(prompter->asked.at(0).kind, QString("warn"));
            QCOMPARE(prompter->asked.at(0).title, QString("Warning"));
            QCOMPARE(prompter->asked.at(0).text, warned);
        }
    }

    // The panel names each fit as the curve window does, in either language.
    void fitNamesAreTheCurveWindows_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("English") << false << QStringList{ "Log-linear fit", "Log piecewise linear" };
        QTest::newRow("Chinese") << true << QStringList{ QString::fromUtf8("对数线性拟合"), QString::fromUtf8("对数分段线性") };
    }

    void fitNamesAreTheCurveWindows()
    {
        SANDBOXED();
        QFETCH(bool, chinese);
        QFETCH(QStringList, names);
        // Created before the panel and the curve dialogs, so that both build their texts in the
        // chosen language, and kept until the end of the function.
        const ChineseTexts texts(chinese);
        MWAnalyzeToolFrame panel;
        QStringList curveWindow;
        for (CurveType type : { LogLinerFit, LogPiecewiseLiner }) {
            CurveDialog dialog;
            // Only the fit type differs between the two rounds, so a difference in the name shown
            // comes from it alone.
            dialog.showMWCurve({ 2, 1 }, { 0.2, 0.5 }, { 1 }, { 1 }, { 1 }, KDa, type);
            curveWindow << namedChild<QLineEdit>(&dialog, "lineEdit_MWRegressionMethod")->text();
        }
        QCOMPARE(namedChild<QRadioButton>(&panel, "radioButton_LogLinerFit")->text(), names.at(0));
        QCOMPARE(namedChild<QRadioButton>(&panel, "radioButton_LogPiecewiseLiner")->text(), names.at(1));
        QCOMPARE(curveWindow, names);
    }

    void hintAndLanguage()
    {
        SANDBOXED();
        MWAnalyzeToolFrame panel;
        auto* icon = namedChild<QLabel>(&panel, "label_InfoPic");
        auto* hint = namedChild<QLabel>(&panel, "label_Infotext");
        // The panel is not shown in this test, so isVisible() would be false whatever the hint
        // does. isHidden() tells whether the icon itself was hidden.
        QVERIFY(icon->isHidden());
        panel.setInfoText("Click a lane's box.");
        QVERIFY(!icon->isHidden());
        QCOMPARE(hint->text(), QString("Click a lane's box."));
        panel.setInfoText(QString());
        QVERIFY(icon->isHidden());
        QVERIFY(hint->text().isEmpty());

        // The hint is filled again so that the language change below has a text to empty.
        panel.setInfoText("Click a lane's box.");
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        QEvent change(QEvent::LanguageChange);
        // Sent directly to the panel, so its texts are renewed before the next line without
        // running the event loop.
        QCoreApplication::sendEvent(&panel, &change);
        QCOMPARE(namedChild<QRadioButton>(&panel, "radioButton_LogPiecewiseLiner")->text(),
                 QString::fromUtf8("对数分段线性"));
        QCOMPARE(namedChild<QPushButton>(&panel, "pushButton_Choose")->text(), QString::fromUtf8("选择"));
        QVERIFY(hint->text().isEmpty());
        QCoreApplication::removeTranslator(&chinese);
    }
};

QTEST_MAIN(TestMWAnalyzeToolFrame)
#include "tst_mwanalyzetoolframe.moc"
