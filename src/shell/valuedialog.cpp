/*
 * Takes one positive number from a spin box and leaves it in value. For an edit the caller sets
 * value, then calls setDialogType, which fills the field and the title. OK stores the number only
 * after it passes the check, so Cancel leaves value as it was.
 */
#include "valuedialog.h"
#include "ui_valuedialog.h"

#include "prompter.h"

#include <QValidator>

ValueDialog::ValueDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ValueDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

ValueDialog::~ValueDialog()
{
    delete ui;
}

void ValueDialog::setDialogType(DialogType type)
{
    dialogType = type;
    updateDialog();
}

void ValueDialog::updateDialog()
{
    switch (dialogType) {
    case DialogNew:
        break;
    case DialogEdit:
        ui->doubleSpinBox_Value->setValue(value);
        break;
    // A copy is accepted but leaves the field alone, and retitle gives it an empty title.
    case DialogCopy:
        break;
    default:
        qFatal("Unknow DialogType.");
    }
    retitle();
}

void ValueDialog::retitle()
{
    if (dialogType == DialogNew)
        setWindowTitle(tr("Add Value"));
    else if (dialogType == DialogEdit)
        setWindowTitle(tr("Edit Value"));
    else
        setWindowTitle(QString());
}

void ValueDialog::on_pushButton_OK_clicked()
{
    // A cleared or half-typed field still holds the spin box's last value;
    // only what is shown counts, and a ladder value must be above zero.
    QString shown = ui->doubleSpinBox_Value->text();
    // validate() takes both arguments by reference and may change them, hence the local copies.
    int position = 0;
    const bool isNumber = ui->doubleSpinBox_Value->validate(shown, position) == QValidator::Acceptable;
    if (isNumber)
        ui->doubleSpinBox_Value->interpretText();
    if (!isNumber || ui->doubleSpinBox_Value->value() <= 0) {
        Prompter::instance().warn(this, tr("Warning"), tr("The value must be a number greater than 0."));
        // Returning without accept() keeps the dialog open for another try.
        return;
    }
    value = ui->doubleSpinBox_Value->value();
    accept();
}

void ValueDialog::on_pushButton_Cancel_clicked()
{
    reject();
}

void ValueDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Not updateDialog(): in an edit that would put the old value over what the user has
        // typed.
        retitle();
    }
    QDialog::changeEvent(event);
}
