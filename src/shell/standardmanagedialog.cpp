/*
 * Shows the stored standards in a table and hands the picked one back through standardUuid. Each
 * row carries its record's uuid in a hidden cell, and copy, edit, delete and OK all start by
 * reading that cell from the current row. A change goes to the database first, through the child
 * dialog or a direct delete; then the table is filled again from there and a row is selected anew,
 * because a refill drops the selection. Selecting a row also sets the Edit and Delete buttons.
 */
#include "standardmanagedialog.h"
#include "ui_standardmanagedialog.h"

#include "ci_maincontrol.h"
#include "globalproperties.h"
#include "prompter.h"
#include "standarddialog.h"
#include "standardinfo.h"
#include "standardinfodb.h"

#include <QDebug>
#include <QHeaderView>

#include <memory>

namespace {
// Must stay the position of the uuid in the cells list of refreshTable(): name 0, type 1, unit 2,
// uuid 3.
constexpr int uuidColumn = 3;
} // namespace

StandardManageDialog::StandardManageDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::StandardManageDialog)
{
    ui->setupUi(this);
    mainCtrl = CI_MainControl::instance();
    standardUuid = QUuid();
    retranslateTexts();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    initTable();
}

StandardManageDialog::~StandardManageDialog()
{
    delete ui;
}

// Sets up the layout only; the rows come with the first refreshTable() or selectStandard().
void StandardManageDialog::initTable()
{
    QTableWidget* table = ui->tableWidget_Standard;
    setUpRowList(table);
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 300);
    table->setColumnWidth(1, 120);
    table->setColumnWidth(2, 120);
    table->setColumnHidden(uuidColumn, true);
}

// Leaves no current row, so callers select one afterwards. When the database gives no list, the
// table stays empty.
void StandardManageDialog::refreshTable()
{
    QTableWidget* table = ui->tableWidget_Standard;
    table->clearContents();
    table->setRowCount(0);
    const std::unique_ptr<QList<StandardInfo>> all(mainCtrl->standardInfoDB->selectAllStandards());
    if (!all)
        return;
    // The rows must exist before setItem(), which ignores a row outside the table.
    table->setRowCount(all->size());
    for (int row = 0; row < all->size(); ++row) {
        const StandardInfo& info = all->at(row);
        const QStringList cells{info.standardName,
                                standardTypeToText(static_cast<StandardType>(info.standardType)),
                                standardUnitTypeToText(static_cast<StandardUnitType>(info.standardUnitType)),
                                info.uuid.toString()};
        const QColor color = info.isPreset ? QColor(Qt::red) : QColor(QStringLiteral("#333333"));
        for (int column = 0; column < cells.size(); ++column) {
            // The table takes ownership of the item in setItem().
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setForeground(color);
            table->setItem(row, column, item);
        }
    }
}

// Sets standardUuid at once, before OK is pressed. If no row has this uuid, nothing is selected
// and the buttons keep their state.
void StandardManageDialog::selectStandard(const QUuid& uuid)
{
    standardUuid = uuid;
    refreshTable();
    QTableWidget* table = ui->tableWidget_Standard;
    const QString key = uuid.toString();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, uuidColumn);
        if (item && item->text() == key)
            selectRow(row);
    }
}

void StandardManageDialog::selectRow(int row)
{
    // A row of -1, as callers get from an empty table, selects nothing.
    ui->tableWidget_Standard->selectRow(row);
    // After every reselect, so a preset that becomes current never keeps
    // the buttons of the user standard selected before it.
    applyRowRule();
}

QUuid StandardManageDialog::currentUuid() const
{
    const QTableWidget* table = ui->tableWidget_Standard;
    const int row = table->currentRow();
    if (row < 0 || !table->item(row, uuidColumn))
        return QUuid();
    return QUuid(table->item(row, uuidColumn)->text());
}

// Asks the database for isPreset, as the table shows it only as a colour. Without a current row or
// a matching record the buttons stay as they are.
void StandardManageDialog::applyRowRule()
{
    const QUuid uuid = currentUuid();
    if (uuid.isNull())
        return;
    const std::unique_ptr<StandardInfo> info(mainCtrl->standardInfoDB->selectStandard(uuid));
    if (!info)
        return;
    ui->pushButton_Edit->setEnabled(!info->isPreset);
    ui->pushButton_Delete->setEnabled(!info->isPreset);
}

void StandardManageDialog::on_tableWidget_Standard_cellClicked(int, int)
{
    applyRowRule();
}

void StandardManageDialog::openStandardDialog(DialogType type, const QUuid& uuid, int rowAfter)
{
    StandardDialog dialog(this);
    dialog.standardUuid = uuid;
    dialog.setDialogType(type);
    if (dialog.exec() != QDialog::Accepted)
        return;
    refreshTable();
    // With four standards listed, a fifth saved by New or Copy gives a row count of 5 and selects
    // row 4. This relies on selectAllStandards() listing the new one last.
    selectRow(rowAfter < 0 ? ui->tableWidget_Standard->rowCount() - 1 : rowAfter);
}

void StandardManageDialog::on_pushButton_New_clicked()
{
    openStandardDialog(DialogNew, QUuid(), -1);
}

void StandardManageDialog::on_pushButton_Copy_clicked()
{
    const QUuid uuid = currentUuid();
    if (!uuid.isNull())
        openStandardDialog(DialogCopy, uuid, -1);
}

void StandardManageDialog::on_pushButton_Edit_clicked()
{
    const QUuid uuid = currentUuid();
    // The row number is taken before the dialog opens, since the refill after saving loses it.
    if (!uuid.isNull())
        openStandardDialog(DialogEdit, uuid, ui->tableWidget_Standard->currentRow());
}

void StandardManageDialog::on_tableWidget_Standard_cellDoubleClicked(int, int)
{
    on_pushButton_Edit_clicked();
}

void StandardManageDialog::on_pushButton_Delete_clicked()
{
    const QUuid uuid = currentUuid();
    if (uuid.isNull())
        return;
    // The preset stays, whatever the state of the buttons.
    const std::unique_ptr<StandardInfo> info(mainCtrl->standardInfoDB->selectStandard(uuid));
    // A lookup that finds nothing does not end the deletion; deleteStandard() then decides the
    // outcome.
    if (info && info->isPreset)
        return;
    if (!Prompter::instance().askYesNo(this, tr("Warning"), tr("This will delete the standard.\nDo you want to continue?"),
                                       QMessageBox::Warning))
        return;
    if (!mainCtrl->standardInfoDB->deleteStandard(uuid)) {
        Prompter::instance().warn(this, tr("Warning"), tr("The standard could not be deleted."));
        // Reads the list again and returns to the same standard, if it is still there.
        selectStandard(uuid);
        return;
    }
    refreshTable();
    selectRow(ui->tableWidget_Standard->rowCount() - 1);
}

void StandardManageDialog::on_pushButton_OK_clicked()
{
    const QUuid uuid = currentUuid();
    if (uuid.isNull())
        return;
    // Stored before accept(), so the caller finds it once exec() returns. Without a current row
    // the dialog stays open.
    standardUuid = uuid;
    qDebug() << "standardUuid:" << standardUuid;
    accept();
}

void StandardManageDialog::retranslateTexts()
{
    setWindowTitle(tr("Standard"));
}

void StandardManageDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Comes after retranslateUi(), which may set a window title of its own.
        retranslateTexts();
        // The type and unit cells are display texts of the current language.
        const QUuid selected = currentUuid();
        // A table not yet filled, with no row selected, is left empty. Otherwise the selected row
        // is kept through the refill, with standardUuid as the fallback.
        if (!selected.isNull() || ui->tableWidget_Standard->rowCount() > 0)
            selectStandard(selected.isNull() ? standardUuid : selected);
    }
    QDialog::changeEvent(event);
}
