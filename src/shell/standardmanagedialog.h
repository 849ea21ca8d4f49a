#pragma once
// Lists every molecular-weight standard, lets the user create, copy, edit and
// delete standards, and returns the one chosen with OK. It never changes which
// standard is current: the caller does that with the returned uuid.

#include "globalproperties.h"

#include <QDialog>
#include <QUuid>

class CI_MainControl;

namespace Ui {
class StandardManageDialog;
}

class StandardManageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StandardManageDialog(QWidget* parent = nullptr);
    ~StandardManageDialog() override;

    // Fills the table and selects the row of uuid.
    void selectStandard(const QUuid& uuid);
    void refreshTable();

    // The chosen standard; read it after an accepted exec().
    QUuid standardUuid;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_New_clicked();
    void on_pushButton_Copy_clicked();
    void on_pushButton_Edit_clicked();
    void on_pushButton_Delete_clicked();
    void on_pushButton_OK_clicked();
    void on_tableWidget_Standard_cellDoubleClicked(int row, int column);
    void on_tableWidget_Standard_cellClicked(int row, int column);

private:
    void initTable();
    // Edit and Delete are for user standards only.
    void applyRowRule();
    void selectRow(int row);
    // Opens the standard dialog on uuid (null for a new standard); once it
    // has saved, the list is read again and rowAfter selected (the last row
    // when rowAfter is negative).
    void openStandardDialog(DialogType type, const QUuid& uuid, int rowAfter);
    // The uuid in the current row's hidden cell; null without a current row.
    QUuid currentUuid() const;
    void retranslateTexts();

    Ui::StandardManageDialog* ui;
    CI_MainControl* mainCtrl;
};
