#pragma once
// Asks for one ladder value of a molecular-weight standard, new or changed,
// and hands it back to the standard dialog.

#include "globalproperties.h"

#include <QDialog>

namespace Ui {
class ValueDialog;
}

class ValueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ValueDialog(QWidget* parent = nullptr);
    ~ValueDialog() override;

    // Set value first when the type is DialogEdit.
    void setDialogType(DialogType type);

    int dialogType = 3;
    // On entry to Edit the value to change; after OK the value entered.
    double value = 0;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();

private:
    void updateDialog();
    void retitle();

    Ui::ValueDialog* ui;
};
