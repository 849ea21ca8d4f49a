/*
 * Edits one standard in a form and writes it to the database on OK. setDialogType() fills the
 * combos and, for Copy and Edit, loads the stored record through fillFrom(). Values then live only
 * as text in the table: each added or edited value passes through updateValueList(), which reads
 * the rows back as numbers, sorts them and writes them anew. OK checks the name and the values,
 * joins the rows with commas and inserts or updates. The type combo governs which units can be
 * chosen, through applyTypeRule().
 */
#include "standarddialog.h"
#include "ui_standarddialog.h"

#include "ci_maincontrol.h"
#include "prompter.h"
#include "standardinfo.h"
#include "standardinfodb.h"
#include "valuedialog.h"

#include <QDebug>
#include <QHeaderView>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// A row's text as a number; text that is none counts as 0, as a failed
// conversion does, so the sort always sees real numbers.
double rowValue(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}
} // namespace

StandardDialog::StandardDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::StandardDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    mainCtrl = CI_MainControl::instance();
    initTable();
}

StandardDialog::~StandardDialog()
{
    delete ui;
}

void setUpRowList(QTableWidget* table)
{
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}

void StandardDialog::initTable()
{
    setUpRowList(ui->tableWidget_ValueList);
}

void StandardDialog::setDialogType(DialogType type)
{
    dialogType = type;
    initDialog();
}

void StandardDialog::initDialog()
{
    {
        // Filling moves the type combo from -1 to 0; the type rule runs below
        // once both lists are complete.
        const QSignalBlocker blockType(ui->comboBox_Type);
        // Entries are appended in the order of their enum numbers, and from here on a combo index
        // is used as the stored number. This needs Protein and KDa to be 0 and the enums to have
        // no gaps. A second run would append every entry again.
        for (int type = Protein; type <= DNA; ++type)
            ui->comboBox_Type->addItem(standardTypeToText(static_cast<StandardType>(type)));
        for (int unit = KDa; unit <= Mb; ++unit)
            ui->comboBox_Unit->addItem(standardUnitTypeToText(static_cast<StandardUnitType>(unit)));
    }

    switch (dialogType) {
    case DialogNew:
        ui->lineEdit_Name->setText(tr("New Standard"));
        ui->comboBox_Type->setCurrentIndex(Protein);
        // Called directly because the blocked filling already left the combo on Protein: setting
        // the same index again emits no change signal.
        applyTypeRule(Protein);
        break;
    case DialogCopy: {
        // The returned record is owned here and freed at the end of the case. If none is found,
        // name and table are not filled.
        const std::unique_ptr<StandardInfo> source(mainCtrl->standardInfoDB->selectStandard(standardUuid));
        if (source) {
            ui->lineEdit_Name->setText(source->standardName + tr("_Copy"));
            fillFrom(*source);
        }
        break;
    }
    case DialogEdit:
        // Kept beyond this method because OK builds the update from it. If it is null, OK ends in
        // the "could not be saved" warning.
        curStandardInfo.reset(mainCtrl->standardInfoDB->selectStandard(standardUuid));
        if (curStandardInfo) {
            ui->lineEdit_Name->setText(curStandardInfo->standardName);
            fillFrom(*curStandardInfo);
        }
        break;
    default:
        qFatal("Unknow DialogType.");
    }
    // Runs last, as it needs dialogType for the title and the filled combos for their texts.
    retranslateTexts();
}

void StandardDialog::fillFrom(const StandardInfo& info)
{
    // A stored type that is neither kind leaves the lists as filled rather
    // than ending the program over one bad row.
    if (info.standardType == Protein || info.standardType == DNA) {
        ui->comboBox_Type->setCurrentIndex(info.standardType);
        // Applied explicitly, since the signal stays silent when the index does not change. It
        // also resets the unit, so the stored unit has to be set after it: for DNA in kb the rule
        // first selects bp, then the lines below select kb.
        applyTypeRule(info.standardType);
    }
    if (info.standardUnitType >= KDa && info.standardUnitType <= Mb)
        ui->comboBox_Unit->setCurrentIndex(info.standardUnitType);

    QTableWidget* table = ui->tableWidget_ValueList;
    // Splitting an empty string would give one empty entry, and with it a blank row.
    const QStringList values = info.valueList.isEmpty() ? QStringList() : info.valueList.split(QLatin1Char(','));
    table->setRowCount(values.size());
    for (int row = 0; row < values.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(values.at(row)));
    // Makes the first row the current one, which Edit and Delete work on.
    table->selectRow(0);
}

void StandardDialog::on_comboBox_Type_currentIndexChanged(int index)
{
    // -1 only means the list is empty or being rebuilt: there is no type to apply.
    if (index < 0)
        return;
    applyTypeRule(index);
}

// Limits the unit combo to the units of one type and selects the first of them, discarding the
// previous unit. Any type but Protein and DNA ends the program, so callers must filter the number
// first, as fillFrom() and the combo's slot do.
void StandardDialog::applyTypeRule(int type)
{
    auto* view = qobject_cast<QListView*>(ui->comboBox_Unit->view());
    auto* model = qobject_cast<QStandardItemModel*>(ui->comboBox_Unit->model());
    auto allow = [&](int unit, bool allowed) {
        // Hidden for the popup, disabled for the keys and the wheel on the closed combo.
        if (view)
            view->setRowHidden(unit, !allowed);
        if (model && model->item(unit))
            model->item(unit)->setEnabled(allowed);
    };
    // Everything is allowed again first; otherwise the bans of the previous type would remain
    // after a switch, and no unit would be left.
    for (int unit = KDa; unit <= Mb; ++unit)
        allow(unit, true);
    if (type == Protein) {
        allow(bp, false);
        allow(kb, false);
        allow(Mb, false);
    } else if (type == DNA) {
        allow(KDa, false);
    } else {
        qFatal("Unknow StandardType.");
    }
    // KDa for a protein, bp for DNA: the first unit of the type.
    ui->comboBox_Unit->setCurrentIndex(type);
}

void StandardDialog::on_pushButton_Add_clicked()
{
    ValueDialog dialog(this);
    dialog.setDialogType(DialogNew);
    if (dialog.exec() == QDialog::Accepted)
        updateValueList(dialog.value, DialogNew);
}

void StandardDialog::on_pushButton_Edit_clicked()
{
    QTableWidget* table = ui->tableWidget_ValueList;
    const int row = table->currentRow();
    // Without a current row, for example in an empty table, there is nothing to edit.
    if (row < 0 || !table->item(row, 0))
        return;
    ValueDialog dialog(this);
    dialog.value = rowValue(table->item(row, 0)->text());
    dialog.setDialogType(DialogEdit);
    if (dialog.exec() == QDialog::Accepted)
        updateValueList(dialog.value, DialogEdit);
}

void StandardDialog::on_tableWidget_ValueList_cellDoubleClicked(int, int)
{
    on_pushButton_Edit_clicked();
}

void StandardDialog::on_pushButton_Delete_clicked()
{
    // Removing a row leaves the others in order, so no new sort is needed.
    const int row = ui->tableWidget_ValueList->currentRow();
    if (row >= 0)
        ui->tableWidget_ValueList->removeRow(row);
}

// Adding 75 to rows 100.00 and 50.00 gives 100.00, 75.00, 50.00. Every row is rewritten, not just
// the changed one.
void StandardDialog::updateValueList(double value, DialogType type)
{
    QTableWidget* table = ui->tableWidget_ValueList;
    QList<double> values;
    for (int row = 0; row < table->rowCount(); ++row)
        values << (table->item(row, 0) ? rowValue(table->item(row, 0)->text()) : 0.0);

    switch (type) {
    case DialogNew:
        values.append(value);
        break;
    case DialogEdit: {
        const int row = table->currentRow();
        if (row >= 0 && table->item(row, 0)) {
            // Finds the first row of equal value, which may lie above the current one. The sort
            // makes this harmless: changing either 50 of 50, 50, 20 to 30 gives 50, 30, 20.
            const int at = values.indexOf(rowValue(table->item(row, 0)->text()));
            if (at >= 0)
                values[at] = value;
        }
        break;
    }
    case DialogCopy:
        break;
    default:
        qFatal("Unknow DialogType.");
    }
    if (values.isEmpty())
        return;

    std::sort(values.begin(), values.end(), std::greater<double>());
    table->clearContents();
    table->setRowCount(values.size());
    // The rounded text becomes the value itself: 66.256 is shown as 66.26, and later sorts and the
    // saved list use 66.26. Loaded values keep their stored text until the first such rewrite.
    for (int row = 0; row < values.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(QString::number(values.at(row), 'f', 2)));
    table->selectRow(0);
}

// Checks run before anything is written, and each failure warns and returns with the dialog still
// open, so the input is kept for another try.
void StandardDialog::on_pushButton_OK_clicked()
{
    const QString name = ui->lineEdit_Name->text();
    if (name.isEmpty()) {
        warn(tr("The standard name cannot be empty."));
        return;
    }
    // An edited standard may keep its own name, but not take another's.
    const std::unique_ptr<QList<StandardInfo>> all(mainCtrl->standardInfoDB->selectAllStandards());
    if (all) {
        for (const StandardInfo& stored : *all) {
            // For a copy, standardUuid names the source, which is not exempt: the copy needs a
            // name different from its source.
            const bool isEdited = dialogType == DialogEdit && stored.uuid == standardUuid;
            if (!isEdited && stored.standardName == name) {
                warn(tr("The standard name already exists."));
                return;
            }
        }
    }

    const int standardType = ui->comboBox_Type->currentIndex();
    const int standardUnitType = ui->comboBox_Unit->currentIndex();
    QStringList values;
    for (int row = 0; row < ui->tableWidget_ValueList->rowCount(); ++row) {
        const QTableWidgetItem* item = ui->tableWidget_ValueList->item(row, 0);
        values << (item ? item->text() : QString());
    }
    // Builds the form that fillFrom() splits again: rows 100.00 and 75.00 become "100.00,75.00". A
    // table without rows gives an empty string.
    const QString valueList = values.join(QLatin1Char(','));
    if (valueList.isEmpty()) {
        warn(tr("The standard value cannot be empty."));
        return;
    }

    bool saved = false;
    if (dialogType == DialogEdit) {
        if (curStandardInfo) {
            // Changes go into a copy, so the loaded record stays as it was if the update fails.
            StandardInfo edited = *curStandardInfo;
            edited.standardName = name;
            edited.standardType = standardType;
            edited.standardUnitType = standardUnitType;
            edited.valueList = valueList;
            qDebug() << "curStandardInfo->isCurStandard:" << (edited.isCurStandard ? "true" : "false");
            saved = mainCtrl->standardInfoDB->updateStandard(edited);
        }
    } else {
        // New and Copy both end here with a fresh record; the source of a copy is not touched.
        const StandardInfo created(name, standardType, standardUnitType, valueList, false, false);
        saved = mainCtrl->standardInfoDB->insertStandard(created);
    }
    // The caller refreshes its list on acceptance: accept only what was written.
    if (!saved) {
        warn(tr("The standard could not be saved."));
        return;
    }
    accept();
}

void StandardDialog::warn(const QString& text)
{
    Prompter::instance().warn(this, tr("Warning"), text);
}

// Renews what is set in code: the window title and the combo entries. Texts are replaced in place,
// so the selected index and the units barred by the type rule survive a language change.
void StandardDialog::retranslateTexts()
{
    switch (dialogType) {
    case DialogNew: setWindowTitle(tr("Add Standard")); break;
    case DialogCopy: setWindowTitle(tr("Copy Standard")); break;
    case DialogEdit: setWindowTitle(tr("Edit Standard")); break;
    default: break;
    }
    // The combos list every kind once, in the order of their numbers.
    for (int type = 0; type < ui->comboBox_Type->count(); ++type)
        ui->comboBox_Type->setItemText(type, standardTypeToText(static_cast<StandardType>(type)));
    for (int unit = 0; unit < ui->comboBox_Unit->count(); ++unit)
        ui->comboBox_Unit->setItemText(unit, standardUnitTypeToText(static_cast<StandardUnitType>(unit)));
}

void StandardDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Must come before retranslateTexts(), because it puts back the texts of the form.
        ui->retranslateUi(this);
        retranslateTexts();
    }
    QDialog::changeEvent(event);
}
