/*
 * Drives the standards dialogs by their widgets and compares the result with the rows in the
 * database file. Test data goes in through the application's StandardInfoDB, while storedRows()
 * reads through a connection of its own, so a value that merely sits in memory does not count as
 * saved. setUp() hands StandardDialog a source and a mode, the case types or clicks, and OK either
 * writes one row or warns and changes nothing. Cases that store standards begin with SANDBOXED().
 * Dialogs opened by a click are answered by a whenModal handler registered beforehand, since the
 * click does not return until they close.
 */
#include "ci_maincontrol.h"
#include "globalproperties.h"
#include "modaldriver.h"
#include "panelwidgets.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "standarddialog.h"
#include "standardinfo.h"
#include "standardinfodb.h"
#include "standardmanagedialog.h"
#include "standardsfixtures.h"
#include "valuedialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

namespace {

// Borrowed from the context, which is created if this is the first call for it.
StandardInfoDB* db()
{
    return CI_MainControl::instance()->standardInfoDB;
}

// One row as the file holds it, read through a connection of the test's own.
struct StoredRow
{
    QString uuid;
    QString name;
    // -1 marks a row that was not found; 0 is a real value here, being the index of Protein and of
    // KDa.
    int type = -1;
    int unit = -1;
    QString values;
    int preset = -1;
    int current = -1;
    // Compares all seven columns, so comparing two lists of rows reveals any change to the table,
    // including a changed order or count.
    bool operator==(const StoredRow& o) const
    {
        return uuid == o.uuid && name == o.name && type == o.type && unit == o.unit && values == o.values
               && preset == o.preset && current == o.current;
    }
};

// Returns the rows in order of rowid. If the file cannot be opened the list is empty, which a
// caller sees as a wrong count.
QList<StoredRow> storedRows()
{
    QList<StoredRow> rows;
    {
        // The inner block ends the life of the connection object and the query before
        // removeDatabase runs; Qt warns about a connection still in use otherwise.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(StandardsFixtures::databaseFile());
        if (raw.open()) {
            QSqlQuery query(raw);
            // The columns are selected in the order of the StoredRow fields, because the row is
            // filled by position.
            query.exec("SELECT uuid, standardName, standardType, standardUnitType, valueList, isPreset, "
                       "isCurStandard FROM Standard ORDER BY rowid");
            while (query.next())
                rows << StoredRow{query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                                  query.value(3).toInt(),    query.value(4).toString(), query.value(5).toInt(),
                                  query.value(6).toInt()};
        }
    }
    QSqlDatabase::removeDatabase("raw");
    return rows;
}

StoredRow storedRow(const QString& name)
{
    for (const StoredRow& row : storedRows())
        if (row.name == name)
            return row;
    // An unknown name gives a row with an empty uuid and -1 in the number fields, so a comparison
    // fails without a crash.
    return StoredRow();
}

const QString presetName = "Preset standard";
const QString presetValues = "1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00";

QUuid presetUuid()
{
    // Looks the preset up by its original name, so it gives a null uuid once a case has renamed
    // it.
    return QUuid(storedRow(presetName).uuid);
}

// A user standard "Mine": DNA in bp, current when asked.
StandardInfo storeMine(bool current = false)
{
    // The values are two-decimal texts in descending order, the form in which the dialog writes
    // them.
    const StandardInfo mine("Mine", DNA, bp, "3000.00,1500.50", false, current);
    db()->insertStandard(mine);
    // The copy carries the uuid that was stored, so callers can select or compare this standard
    // without searching for it.
    return mine;
}

QStringList tableTexts(const QTableWidget* table)
{
    QStringList texts;
    // A row without an item counts as a null string, which keeps the list as long as the table.
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, 0) ? table->item(row, 0)->text() : QString());
    return texts;
}

void setTableTexts(QTableWidget* table, const QStringList& texts)
{
    table->setRowCount(texts.size());
    // The table takes ownership of the item and deletes any it replaces.
    for (int row = 0; row < texts.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(texts.at(row)));
}

QTableWidget* valuesOf(QWidget* dialog)
{
    return namedChild<QTableWidget>(dialog, "tableWidget_ValueList");
}

QPushButton* button(QWidget* dialog, const char* name)
{
    return namedChild<QPushButton>(dialog, name);
}

void clickCell(QTableWidget* table, int row, int column = 0)
{
    // The cell must have an item and the table must be shown. The rectangle is in viewport
    // coordinates, which is why the click goes to the viewport and not to the table.
    const QRect cell = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// A StandardDialog set up for type, on the standard named source ("" for none).
void setUp(StandardDialog& dialog, int type, const QString& source)
{
    // The uuid goes in before the type is set: callers expect the name and values of the source to
    // be in place as soon as setDialogType returns.
    if (!source.isEmpty())
        dialog.standardUuid = QUuid(storedRow(source).uuid);
    dialog.setDialogType(static_cast<DialogType>(type));
}

void sendWheel(QWidget* widget, int angle)
{
    // An angle of 120 is one notch of an ordinary wheel; positive turns away from the user and
    // moves a combo box up.
    QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

} // namespace

// The standards dialogs: the ladder value table, the rows they write to the
// standards file, the refusals of OK, the unit rule, and the management list.
class TestStandardDialogs : public QObject
{
    Q_OBJECT

private slots:
    void valueTable_data()
    {
        QTest::addColumn<QStringList>("rows");
        // The row that is current before the action, with -1 for none. Edit and delete work on
        // this row.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("add to none") << QStringList() << -1 << "add" << 100.0 << "C" << QStringList{"100.00"};
        QTest::newRow("add sorts descending")
            << QStringList{"100.00", "50.00"} << 0 << "add" << 250.0 << "C"
            << QStringList{"250.00", "100.00", "50.00"};
        // Equal values are both kept, since a ladder may contain the same number twice.
        QTest::newRow("add keeps a twice entered value")
            << QStringList{"250.00", "100.00", "50.00"} << 0 << "add" << 100.0 << "C"
            << QStringList{"250.00", "100.00", "100.00", "50.00"};
        QTest::newRow("add reformats stored texts")
            << QStringList{"1000", "5.5"} << 0 << "add" << 7.0 << "C" << QStringList{"1000.00", "7.00", "5.50"};
        // The decimal point must survive a locale that writes a comma, both when "1234.5" is read
        // and when the results are written.
        QTest::newRow("add in a comma locale stays C")
            << QStringList{"1234.5"} << 0 << "add" << 0.25 << "de_DE" << QStringList{"1234.50", "0.25"};
        // Row 2 holds 50.00; as 500.00 it moves to the top.
        QTest::newRow("edit resorts")
            << QStringList{"250.00", "100.00", "50.00"} << 2 << "edit" << 500.0 << "C"
            << QStringList{"500.00", "250.00", "100.00"};
        // The edit goes by row and not by value: row 1 becomes 20.00 and the equal 100.00 in row 0
        // stays.
        QTest::newRow("edit one of two equal values")
            << QStringList{"100.00", "100.00"} << 1 << "edit" << 20.0 << "C" << QStringList{"100.00", "20.00"};
        // The rows start unsorted on purpose. Removing 300.00 must leave 20.00 above 5.00 as they
        // were, so that only add and edit reorder the table.
        QTest::newRow("delete does not resort")
            << QStringList{"20.00", "300.00", "5.00"} << 1 << "delete" << 0.0 << "C" << QStringList{"20.00", "5.00"};
        QTest::newRow("delete without a current row")
            << QStringList{"20.00"} << -1 << "delete" << 0.0 << "C" << QStringList{"20.00"};
    }

    void valueTable()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, current);
        QFETCH(QString, action);
        QFETCH(double, value);
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);

        // A default-constructed QLocale holds the default in force, which is put back below.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        StandardDialog dialog;
        dialog.setDialogType(DialogNew);
        QTableWidget* table = valuesOf(&dialog);
        setTableTexts(table, rows);
        // A row of -1 leaves the table with no current cell.
        table->setCurrentCell(current, 0);
        if (action == "add")
            dialog.updateValueList(value, DialogNew);
        else if (action == "edit")
            dialog.updateValueList(value, DialogEdit);
        else
            button(&dialog, "pushButton_Delete")->click();
        // Restored before the comparisons, because a failing one returns at once and would hand
        // the foreign locale to the rows that follow.
        QLocale::setDefault(previous);

        QCOMPARE(tableTexts(table), expected);
        // After add and edit the first row is current, wherever the value landed: adding 7 to 1000
        // and 5.5 puts it in row 1, and row 0 is still the current one.
        if (action != "delete")
            QCOMPARE(table->currentRow(), 0);
    }

    void valueButtonsAskTheValueDialog()
    {
        StandardDialog dialog;
        dialog.setDialogType(DialogNew);
        QTableWidget* table = valuesOf(&dialog);

        whenModal<ValueDialog>([](ValueDialog* ask) {
            QCOMPARE(ask->windowTitle(), QString("Add Value"));
            namedChild<QDoubleSpinBox>(ask, "doubleSpinBox_Value")->setValue(42);
            namedChild<QPushButton>(ask, "pushButton_OK")->click();
        });
        button(&dialog, "pushButton_Add")->click();
        QCOMPARE(tableTexts(table), QStringList{"42.00"});

        // The edit starts from the value in the table, so the spin box must already show 42.
        whenModal<ValueDialog>([](ValueDialog* ask) {
            QCOMPARE(ask->windowTitle(), QString("Edit Value"));
            QCOMPARE(namedChild<QDoubleSpinBox>(ask, "doubleSpinBox_Value")->value(), 42.0);
            namedChild<QDoubleSpinBox>(ask, "doubleSpinBox_Value")->setValue(7);
            namedChild<QPushButton>(ask, "pushButton_OK")->click();
        });
        // Emitting the signal stands in for a real double click, which must open the same dialog
        // as the Edit button.
        emit table->cellDoubleClicked(0, 0);
        QCOMPARE(tableTexts(table), QStringList{"7.00"});

        // 99 is entered and then cancelled, so it must not reach the table.
        whenModal<ValueDialog>([](ValueDialog* ask) {
            namedChild<QDoubleSpinBox>(ask, "doubleSpinBox_Value")->setValue(99);
            namedChild<QPushButton>(ask, "pushButton_Cancel")->click();
        });
        button(&dialog, "pushButton_Edit")->click();
        QCOMPARE(tableTexts(table), QStringList{"7.00"});
    }

    void valueDialogRefusesWhatIsNoLadderValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << "0.00" << false << 0.0;
        QTest::newRow("cleared field") << "" << false << 0.0;
        QTest::newRow("not a number") << "abc" << false << 0.0;
        QTest::newRow("negative") << "-5" << false << 0.0;
        QTest::newRow("positive") << "12.5" << true << 12.5;
        // The lowest positive value that two decimals can express; it is still greater than 0.
        QTest::newRow("smallest step") << "0.01" << true << 0.01;
    }

    void valueDialogRefusesWhatIsNoLadderValue()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, value);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        ValueDialog dialog;
        // Set before setDialogType, which carries it into the spin box.
        dialog.value = 3;
        dialog.setDialogType(DialogEdit);
        dialog.show();
        auto* spin = namedChild<QDoubleSpinBox>(&dialog, "doubleSpinBox_Value");
        QCOMPARE(spin->value(), 3.0);
        // Text put into the inner line edit skips the clamping of setValue and the filter on typed
        // keys, so OK has to deal with "abc", an empty field and negative numbers itself.
        spin->findChild<QLineEdit*>()->setText(typed);
        button(&dialog, "pushButton_OK")->click();

        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // A refusal leaves the dialog open, so the user can correct the entry.
        QCOMPARE(dialog.isVisible(), !accepted);
        if (accepted) {
            QCOMPARE(dialog.value, value);
            QVERIFY(prompter->asked.isEmpty());
        } else {
            QCOMPARE(prompter->asked.size(), 1);
            QCOMPARE(prompter->asked.at(0).kind, QString("warn"));
            QCOMPARE(prompter->asked.at(0).title, QString("Warning"));
            QCOMPARE(prompter->asked.at(0).text, QString("The value must be a number greater than 0."));
        }
        Prompter::install(nullptr);
    }

    void rowsWrittenToTheFile_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("rename"); // empty: keep the proposed name
        QTest::addColumn<int>("chooseType"); // -1: keep
        QTest::addColumn<int>("chooseUnit"); // -1: keep
        QTest::addColumn<QList<double>>("added");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("values");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<int>("storedUnit");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("current");

        // Added as 100 and 500, stored as one comma-separated text in descending order. DNA is
        // stored as 1 and kb as 2.
        QTest::newRow("new DNA ladder in kb")
            << int(DialogNew) << "" << "Ladder" << int(DNA) << int(kb) << QList<double>{100, 500} << "Ladder"
            << "500.00,100.00" << 1 << 2 << 0 << 0;
        // A copy takes over values, type and unit, but is neither preset nor current, even when
        // its source is the preset.
        QTest::newRow("copy of the preset")
            << int(DialogCopy) << presetName << "" << -1 << -1 << QList<double>() << "Preset standard_Copy"
            << presetValues << 0 << 0 << 0 << 0;
        QTest::newRow("edit of the current user standard")
            << int(DialogEdit) << "Mine" << "Mine v2" << -1 << -1 << QList<double>{250} << "Mine v2"
            << "3000.00,1500.50,250.00" << 1 << 1 << 0 << 1;
        // A standard's own name does not count as taken when it is saved again. Choosing Mb
        // changes the stored unit to 3 and leaves the type at 1.
        QTest::newRow("edit keeping its own name")
            << int(DialogEdit) << "Mine" << "" << -1 << int(Mb) << QList<double>() << "Mine" << "3000.00,1500.50"
            << 1 << 3 << 0 << 1;
        // Renaming the preset must not turn it into a user standard, or it would lose the
        // protection of the management list.
        QTest::newRow("edit of the preset keeps it preset")
            << int(DialogEdit) << presetName << "House ladder" << -1 << -1 << QList<double>() << "House ladder"
            << presetValues << 0 << 0 << 1 << 1;
    }

    void rowsWrittenToTheFile()
    {
        SANDBOXED();
        QFETCH(int, type);
        QFETCH(QString, source);
        QFETCH(QString, rename);
        QFETCH(int, chooseType);
        QFETCH(int, chooseUnit);
        QFETCH(QList<double>, added);
        QFETCH(QString, name);
        QFETCH(QString, values);
        QFETCH(int, storedType);
        QFETCH(int, storedUnit);
        QFETCH(int, preset);
        QFETCH(int, current);

        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // Stored before the rows are counted, so the count below already includes it.
        storeMine(true);
        const int before = storedRows().size();
        // Read ahead of the edit, which may change the name that this lookup depends on.
        const QString sourceUuid = source.isEmpty() ? QString() : storedRow(source).uuid;

        StandardDialog dialog;
        setUp(dialog, type, source);
        dialog.show();
        if (!rename.isEmpty())
            namedChild<QLineEdit>(&dialog, "lineEdit_Name")->setText(rename);
        // The type is chosen before the unit, because changing the type resets the unit.
        if (chooseType >= 0)
            namedChild<QComboBox>(&dialog, "comboBox_Type")->setCurrentIndex(chooseType);
        if (chooseUnit >= 0)
            namedChild<QComboBox>(&dialog, "comboBox_Unit")->setCurrentIndex(chooseUnit);
        for (double value : added)
            dialog.updateValueList(value, DialogNew);
        button(&dialog, "pushButton_OK")->click();

        // The message argument may be evaluated even when the check passes; value(0) yields an
        // empty entry for an empty list, where at(0) would assert.
        QVERIFY2(prompter->asked.isEmpty(), qPrintable(prompter->asked.value(0).text));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // New and copy add one row, while an edit changes its row in place.
        QCOMPARE(storedRows().size(), type == DialogEdit ? before : before + 1);
        const StoredRow row = storedRow(name);
        QCOMPARE(row.values, values);
        QCOMPARE(row.type, storedType);
        QCOMPARE(row.unit, storedUnit);
        QCOMPARE(row.preset, preset);
        QCOMPARE(row.current, current);
        QVERIFY(!QUuid(row.uuid).isNull());
        // The uuid is stored in its text form with braces, so a change of format shows up here.
        QVERIFY(row.uuid.startsWith('{'));
        // An edit keeps the uuid, by which the standard is looked up; a new or copied standard
        // needs one of its own.
        if (type == DialogEdit)
            QCOMPARE(row.uuid, sourceUuid);
        else
            QVERIFY(row.uuid != sourceUuid);
        Prompter::install(nullptr);
    }

    void okRefusals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        // Empty keeps the name the dialog proposes, except for a new standard, where the field
        // really is emptied.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deleteValues");
        QTest::addColumn<QString>("refusingTrigger"); // "", "INSERT", "UPDATE", or "gone": deleted meanwhile
        QTest::addColumn<QString>("message");

        const QString empty = "The standard name cannot be empty.";
        const QString exists = "The standard name already exists.";
        const QString noValues = "The standard value cannot be empty.";
        const QString notSaved = "The standard could not be saved.";
        QTest::newRow("empty name") << int(DialogNew) << "" << "" << false << "" << empty;
        QTest::newRow("new under another's name") << int(DialogNew) << "" << presetName << false << "" << exists;
        // The dialog proposes "Mine_Copy", and the case has stored a standard of that name
        // beforehand.
        QTest::newRow("copy under its proposed name when taken")
            << int(DialogCopy) << "Mine" << "" << false << "" << exists;
        QTest::newRow("edit to another standard's name")
            << int(DialogEdit) << "Mine" << presetName << false << "" << exists;
        QTest::newRow("new without values") << int(DialogNew) << "" << "Empty" << true << "" << noValues;
        QTest::newRow("edit with every value deleted") << int(DialogEdit) << "Mine" << "" << true << "" << noValues;
        // The name matters: the trigger refuses only rows called "Refused", so other writes to the
        // table still succeed.
        QTest::newRow("failed insert") << int(DialogNew) << "" << "Refused" << false << "INSERT" << notSaved;
        QTest::newRow("failed update") << int(DialogEdit) << "Mine" << "Refused" << false << "UPDATE" << notSaved;
        // An update that matches no row is no SQL error, so the dialog has to notice that nothing
        // was written.
        QTest::newRow("edit of a standard deleted meanwhile")
            << int(DialogEdit) << "Mine" << "Renamed" << false << "gone" << notSaved;
    }

    void okRefusals()
    {
        SANDBOXED();
        QFETCH(int, type);
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(bool, deleteValues);
        QFETCH(QString, refusingTrigger);
        QFETCH(QString, message);

        ScriptedPrompter* prompter = ScriptedPrompter::install();
        storeMine();
        db()->insertStandard(StandardInfo("Mine_Copy", Protein, KDa, "10.00", false, false));
        // RAISE(ABORT) makes SQLite fail the statement and undo it, which gives the dialog a real
        // database error to report.
        if (refusingTrigger == "INSERT" || refusingTrigger == "UPDATE")
            QVERIFY(StandardsFixtures::execRaw(
                QString("CREATE TRIGGER refuse BEFORE %1 ON Standard WHEN NEW.standardName = 'Refused' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(refusingTrigger)));
        QList<StoredRow> before = storedRows();

        StandardDialog dialog;
        setUp(dialog, type, source);
        dialog.show();
        // Deleted after the dialog has loaded it, so the dialog still shows the standard while its
        // uuid matches no row.
        if (refusingTrigger == "gone") {
            QVERIFY(db()->deleteStandard(QUuid(storedRow(source).uuid)));
            // Taken again, so that the final comparison covers what OK does and not this deletion.
            before = storedRows();
        }
        auto* nameEdit = namedChild<QLineEdit>(&dialog, "lineEdit_Name");
        if (!name.isEmpty() || type == DialogNew)
            nameEdit->setText(name);
        const QString typedName = nameEdit->text();
        QTableWidget* table = valuesOf(&dialog);
        // One value is entered so that the missing values cannot be the reason for the refusal;
        // rows about missing values leave it out.
        if (type == DialogNew && !deleteValues)
            dialog.updateValueList(80, DialogNew);
        // Each click removes the current row. The loop therefore relies on some row staying
        // current after a deletion; without one the button does nothing and the loop would not
        // end.
        while (deleteValues && table->rowCount() > 0)
            button(&dialog, "pushButton_Delete")->click();
        const QStringList shownValues = tableTexts(table);

        button(&dialog, "pushButton_OK")->click();
        // Exactly one warning: the first reason found ends the attempt.
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.at(0).kind, QString("warn"));
        QCOMPARE(prompter->asked.at(0).title, QString("Warning"));
        QCOMPARE(prompter->asked.at(0).text, message);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        // The name and the values typed so far must survive the refusal, as the user goes on
        // working in the same dialog.
        QCOMPARE(nameEdit->text(), typedName);
        QCOMPARE(tableTexts(table), shownValues);
        // Not one stored row may differ, which also excludes a half-finished write.
        QCOMPARE(storedRows(), before);
        Prompter::install(nullptr);
    }

    void unitsFollowTheType_data()
    {
        QTest::addColumn<int>("startType");
        QTest::addColumn<QString>("target"); // the combo the gestures go to
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");

        // KDa is the only unit for Protein. The next entry, bp, exists in the box but is hidden,
        // and no key or wheel turn may step onto it.
        QTest::newRow("protein: key down on the unit") << 0 << "unit" << QStringList{"down"} << 0 << 0;
        QTest::newRow("protein: wheel down on the unit") << 0 << "unit" << QStringList{"wheelDown"} << 0 << 0;
        QTest::newRow("protein: end key on the unit") << 0 << "unit" << QStringList{"end"} << 0 << 0;
        // bp is the first unit allowed for DNA; one step further up would be the hidden KDa at
        // index 0.
        QTest::newRow("dna: key up on the unit") << 1 << "unit" << QStringList{"up"} << 1 << 1;
        QTest::newRow("dna: wheel up on the unit") << 1 << "unit" << QStringList{"wheelUp"} << 1 << 1;
        QTest::newRow("dna: home key on the unit") << 1 << "unit" << QStringList{"home"} << 1 << 1;
        // Two steps lead from bp at 1 through kb at 2 to Mb at 3.
        QTest::newRow("dna: key down twice") << 1 << "unit" << QStringList{"down", "down"} << 1 << 3;
        QTest::newRow("dna: wheel down") << 1 << "unit" << QStringList{"wheelDown"} << 1 << 2;
        QTest::newRow("type down picks DNA and bp") << 0 << "type" << QStringList{"down"} << 1 << 1;
        QTest::newRow("type wheel up picks protein and KDa") << 1 << "type" << QStringList{"wheelUp"} << 0 << 0;
        // The unit goes to kb, then to KDa with Protein, then to bp with DNA. The earlier kb is
        // not remembered.
        QTest::newRow("back to DNA resets the unit to bp")
            << 1 << "both" << QStringList{"unit:down", "type:up", "type:down"} << 1 << 1;
    }

    void unitsFollowTheType()
    {
        QFETCH(int, startType);
        QFETCH(QString, target);
        QFETCH(QStringList, gestures);
        QFETCH(int, type);
        QFETCH(int, unit);

        StandardDialog dialog;
        dialog.setDialogType(DialogNew);
        dialog.show();
        auto* typeBox = namedChild<QComboBox>(&dialog, "comboBox_Type");
        auto* unitBox = namedChild<QComboBox>(&dialog, "comboBox_Unit");
        QCOMPARE(unitBox->currentIndex(), int(KDa));
        typeBox->setCurrentIndex(startType);
        // The first unit of a type has the same index as the type: KDa is 0 for Protein and bp is
        // 1 for DNA.
        QCOMPARE(unitBox->currentIndex(), startType);

        for (QString gesture : gestures) {
            // The target column picks the box, unless the gesture names one itself, as those of
            // the "both" row do.
            QComboBox* box = target == "type" ? typeBox : unitBox;
            if (gesture.startsWith("type:") || gesture.startsWith("unit:")) {
                box = gesture.startsWith("type:") ? typeBox : unitBox;
                // Both prefixes, "type:" and "unit:", are five characters long.
                gesture = gesture.mid(5);
            }
            // Keys are matched by name; anything else is a wheel turn, downwards unless it is
            // "wheelUp".
            if (gesture == "down")
                QTest::keyClick(box, Qt::Key_Down);
            else if (gesture == "up")
                QTest::keyClick(box, Qt::Key_Up);
            else if (gesture == "home")
                QTest::keyClick(box, Qt::Key_Home);
            else if (gesture == "end")
                QTest::keyClick(box, Qt::Key_End);
            else
                sendWheel(box, gesture == "wheelUp" ? 120 : -120);
        }
        QCOMPARE(typeBox->currentIndex(), type);
        QCOMPARE(unitBox->currentIndex(), unit);
        // The popup lists only the units of the type.
        auto* popup = qobject_cast<QListView*>(unitBox->view());
        QVERIFY(popup);
        // A row is hidden when exactly one of the two conditions holds. For Protein, KDa gives
        // true != true, so it is shown, and bp gives false != true, so it is hidden; for DNA it is
        // the other way round. Hidden rows keep their place, so an index still equals the unit's
        // number.
        for (int u = KDa; u <= Mb; ++u)
            QCOMPARE(popup->isRowHidden(u), (u == KDa) != (type == Protein));
    }

    void newDialogStartsAsProteinInKDa()
    {
        StandardDialog dialog;
        dialog.setDialogType(DialogNew);
        QCOMPARE(dialog.windowTitle(), QString("Add Standard"));
        QCOMPARE(namedChild<QLineEdit>(&dialog, "lineEdit_Name")->text(), QString("New Standard"));
        QCOMPARE(namedChild<QComboBox>(&dialog, "comboBox_Type")->currentText(), QString("Protein"));
        QCOMPARE(namedChild<QComboBox>(&dialog, "comboBox_Unit")->currentText(), QString("KDa"));
        QCOMPARE(valuesOf(&dialog)->rowCount(), 0);
    }

    void storedTypeOfNoKindStillOpens()
    {
        SANDBOXED();
        // 7 and 9 match no entry of the type and unit boxes, as could happen with a row written by
        // something else.
        db()->insertStandard(StandardInfo("Odd", 7, 9, "10.00", false, false));
        StandardDialog dialog;
        setUp(dialog, DialogEdit, "Odd");
        QCOMPARE(namedChild<QLineEdit>(&dialog, "lineEdit_Name")->text(), QString("Odd"));
        QCOMPARE(tableTexts(valuesOf(&dialog)), QStringList{"10.00"});
        // The unknown type must not be added to the box as a third choice.
        QCOMPARE(namedChild<QComboBox>(&dialog, "comboBox_Type")->count(), 2);
    }

    void manageListShowsPresetInRedAndGuardsIt()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        storeMine();
        StandardManageDialog dialog;
        // The list is filled and its row chosen here, before the dialog is shown.
        dialog.selectStandard(presetUuid());
        dialog.show();
        auto* table = namedChild<QTableWidget>(&dialog, "tableWidget_Standard");
        QCOMPARE(dialog.windowTitle(), QString("Standard"));
        QVERIFY(table->isColumnHidden(3));
        QCOMPARE(table->rowCount(), 2);
        // The preset was stored before "Mine", so it is row 0 and the user standard is row 1.
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(table->item(1, 1)->text(), QString("DNA"));
        QCOMPARE(table->item(1, 2)->text(), QString("bp"));
        // The colour is set cell by cell, so all four columns are checked, the hidden one
        // included.
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(table->item(0, column)->foreground().color(), QColor(Qt::red));
            QCOMPARE(table->item(1, column)->foreground().color(), QColor("#333333"));
        }
        auto* edit = button(&dialog, "pushButton_Edit");
        auto* remove = button(&dialog, "pushButton_Delete");
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());
        // A real click is used, so the buttons have to follow the selection as they would for a
        // user.
        clickCell(table, 1);
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        clickCell(table, 0);
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());

        // However the button is reached, the preset is never deleted nor asked about.
        remove->setEnabled(true);
        // A yes lies ready: if the dialog did ask, the deletion would go ahead and the row count
        // would give it away.
        prompter->answers << true;
        remove->click();
        QVERIFY(prompter->asked.isEmpty());
        QCOMPARE(storedRows().size(), 2);
        Prompter::install(nullptr);
    }

    void manageDeleteAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("refused"); // by the database
        QTest::newRow("yes") << true << false;
        QTest::newRow("no") << false << false;
        // The user agrees but the database refuses, so a warning follows the question and the row
        // stays.
        QTest::newRow("yes, refused") << true << true;
    }

    void manageDeleteAsks()
    {
        SANDBOXED();
        QFETCH(bool, answer);
        QFETCH(bool, refused);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        const StandardInfo mine = storeMine();
        // Unlike the trigger for saving, this one refuses every deletion, whichever row it
        // concerns.
        if (refused)
            QVERIFY(StandardsFixtures::execRaw(
                "CREATE TRIGGER refuse BEFORE DELETE ON Standard BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        StandardManageDialog dialog;
        dialog.selectStandard(mine.uuid);
        dialog.show();
        auto* table = namedChild<QTableWidget>(&dialog, "tableWidget_Standard");
        QCOMPARE(table->currentRow(), 1);

        // Queued before the click, because the answer is taken while the click is still being
        // handled.
        prompter->answers << answer;
        button(&dialog, "pushButton_Delete")->click();
        QCOMPARE(prompter->asked.size(), refused ? 2 : 1);
        QCOMPARE(prompter->asked.at(0).kind, QString("ask"));
        QCOMPARE(prompter->asked.at(0).title, QString("Warning"));
        QCOMPARE(prompter->asked.at(0).text, QString("This will delete the standard.\nDo you want to continue?"));
        if (refused) {
            QCOMPARE(prompter->asked.at(1).kind, QString("warn"));
            QCOMPARE(prompter->asked.at(1).title, QString("Warning"));
            QCOMPARE(prompter->asked.at(1).text, QString("The standard could not be deleted."));
        }
        // The row goes only after a yes that the database carries out; the other two outcomes
        // leave both rows in place.
        const bool deleted = answer && !refused;
        QCOMPARE(storedRows().size(), deleted ? 1 : 2);
        QCOMPARE(table->rowCount(), deleted ? 1 : 2);
        // After a deletion the last row, the preset, is selected with its buttons off;
        // a standard that stays stays selected.
        QCOMPARE(table->currentRow(), 1 - int(deleted));
        QCOMPARE(button(&dialog, "pushButton_Delete")->isEnabled(), !deleted);
        QCOMPARE(button(&dialog, "pushButton_Edit")->isEnabled(), !deleted);
        Prompter::install(nullptr);
    }

    void manageNewEditCopyReselect()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        StandardManageDialog dialog;
        // The uuid is looked up while the preset still has its original name; it is renamed
        // further down.
        dialog.selectStandard(presetUuid());
        dialog.show();
        auto* table = namedChild<QTableWidget>(&dialog, "tableWidget_Standard");
        auto* edit = button(&dialog, "pushButton_Edit");
        QVERIFY(!edit->isEnabled());

        whenModal<StandardDialog>([](StandardDialog* standard) {
            namedChild<QLineEdit>(standard, "lineEdit_Name")->setText("Ladder");
            standard->updateValueList(50, DialogNew);
            namedChild<QPushButton>(standard, "pushButton_OK")->click();
        });
        button(&dialog, "pushButton_New")->click();
        QCOMPARE(table->rowCount(), 2);
        // The new standard is added at the end and selected, which switches Edit on again.
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->item(1, 0)->text(), QString("Ladder"));
        QVERIFY(edit->isEnabled());

        // The preset opens for editing by double click although Edit is off for it.
        clickCell(table, 0);
        QVERIFY(!edit->isEnabled());
        whenModal<StandardDialog>([](StandardDialog* standard) {
            QCOMPARE(standard->windowTitle(), QString("Edit Standard"));
            namedChild<QLineEdit>(standard, "lineEdit_Name")->setText("House ladder");
            namedChild<QPushButton>(standard, "pushButton_OK")->click();
        });
        emit table->cellDoubleClicked(0, 0);
        // The list is filled again after the edit, and the edited standard must be found and
        // selected by its uuid, since its name has changed.
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(table->item(0, 0)->text(), QString("House ladder"));
        QCOMPARE(table->item(0, 0)->foreground().color(), QColor(Qt::red));
        QVERIFY(!edit->isEnabled());

        whenModal<StandardDialog>([](StandardDialog* standard) {
            QCOMPARE(standard->windowTitle(), QString("Copy Standard"));
            // The proposed name is built from the new name, which shows that the copy starts from
            // the saved standard and not from an old text in the list.
            QCOMPARE(namedChild<QLineEdit>(standard, "lineEdit_Name")->text(), QString("House ladder_Copy"));
            namedChild<QPushButton>(standard, "pushButton_OK")->click();
        });
        button(&dialog, "pushButton_Copy")->click();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->currentRow(), 2);
        // The copy of a preset is an ordinary standard: not red, and open to editing.
        QCOMPARE(table->item(2, 0)->foreground().color(), QColor("#333333"));
        QVERIFY(edit->isEnabled());
        Prompter::install(nullptr);
    }

    void manageOkReturnsTheChosenUuid()
    {
        SANDBOXED();
        const StandardInfo mine = storeMine();
        StandardManageDialog dialog;
        // A fresh uuid matches no row, so the list opens with nothing selected instead of falling
        // back to the first row.
        dialog.selectStandard(QUuid::createUuid());
        dialog.show();
        auto* table = namedChild<QTableWidget>(&dialog, "tableWidget_Standard");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->currentRow(), -1);
        button(&dialog, "pushButton_OK")->click();
        // With nothing selected OK has no uuid to return, so the dialog stays open.
        QVERIFY(dialog.isVisible());

        clickCell(table, 1);
        button(&dialog, "pushButton_OK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.standardUuid, mine.uuid);
    }

    void dialogsFollowALanguageChange()
    {
        SANDBOXED();
        StandardManageDialog manage;
        manage.selectStandard(presetUuid());
        StandardDialog standard;
        standard.setDialogType(DialogCopy);
        ValueDialog value;
        value.setDialogType(DialogNew);

        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        // The translator is installed after the dialogs were built, so their texts are English
        // until they handle the change.
        QCoreApplication::installTranslator(&chinese);
        QEvent change(QEvent::LanguageChange);
        // The element type is spelled out because the three pointers differ in type and the braces
        // alone could not settle on QWidget. Each dialog gets the event at once, without waiting
        // for the event loop.
        for (QWidget* dialog : std::initializer_list<QWidget*>{&manage, &standard, &value})
            QCoreApplication::sendEvent(dialog, &change);
        auto* table = namedChild<QTableWidget>(&manage, "tableWidget_Standard");
        QCOMPARE(manage.windowTitle(), QString::fromUtf8("标准"));
        QCOMPARE(table->item(0, 1)->text(), QString::fromUtf8("蛋白质"));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString::fromUtf8("名称"));
        // Writing the texts anew must not lose the selected row.
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(standard.windowTitle(), QString::fromUtf8("复制标准"));
        QCOMPARE(namedChild<QComboBox>(&standard, "comboBox_Type")->itemText(0), QString::fromUtf8("蛋白质"));
        QCOMPARE(button(&standard, "pushButton_Add")->text(), QString::fromUtf8("添加"));
        QCOMPARE(value.windowTitle(), QString::fromUtf8("添加数值"));
        // Other cases compare English texts, so the catalogue must not stay installed.
        QCoreApplication::removeTranslator(&chinese);
    }

    void unknownDialogTypeIsFatal()
    {
        if (ShellSandbox::inside()) {
            StandardDialog dialog;
            // The cast forces a number past the type check that is no known mode; setDialogType
            // has to stop the process instead of showing a half-prepared dialog.
            dialog.setDialogType(static_cast<DialogType>(3));
            return;
        }
        const SandboxRun run = ShellSandbox::rerunCurrent();
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.output.contains("Unknow DialogType."), qPrintable(run.output));
    }
};

QTEST_MAIN(TestStandardDialogs)
#include "tst_standarddialogs.moc"
