#pragma once
// Creates, copies or edits one molecular-weight standard (name, type, unit
// and ladder values) and writes it to the standards database on OK.

#include "globalproperties.h"

#include <QDialog>
#include <QUuid>

#include <memory>

class CI_MainControl;
class QTableWidget;
class StandardInfo;

// A read-only list chosen by whole rows, one at a time, its last column stretched.
void setUpRowList(QTableWidget* table);

namespace Ui {
class StandardDialog;
}

class StandardDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StandardDialog(QWidget* parent = nullptr);
    ~StandardDialog() override;

    // Once per dialog, after standardUuid has been set for Copy and Edit.
    void setDialogType(DialogType type);
    // Merges value into the table (New appends it, Edit replaces the current
    // row's value), sorts descending and rewrites every row with two decimals.
    void updateValueList(double value, DialogType type);

    // The standard to copy or edit.
    QUuid standardUuid;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_comboBox_Type_currentIndexChanged(int index);
    void on_pushButton_Add_clicked();
    void on_pushButton_Edit_clicked();
    void on_pushButton_Delete_clicked();
    void on_pushButton_OK_clicked();
    void on_tableWidget_ValueList_cellDoubleClicked(int row, int column);

private:
    void initTable();
    void initDialog();
    void applyTypeRule(int type);
    void fillFrom(const StandardInfo& info);
    void retranslateTexts();
    void warn(const QString& text);

    Ui::StandardDialog* ui;
    CI_MainControl* mainCtrl;
    int dialogType = 3;
    // Edit only: the standard as loaded; its uuid and flags go into the update.
    std::unique_ptr<StandardInfo> curStandardInfo;
};
