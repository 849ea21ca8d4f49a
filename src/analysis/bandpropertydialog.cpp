/*
 * Shows a rectangle's band settings for editing and hands the entered values out through getters,
 * without writing to the rectangle itself. The button ids are the band type values, so the checked
 * id is the chosen type. Choosing a type enables or clears the quantity field, and OK closes the
 * dialog only if a Standard band has a quantity above the minimum.
 */
#include "bandpropertydialog.h"
#include "ui_bandpropertydialog.h"

#include "commandsupport.h"
#include "globalproperties.h"
#include "graphicsquantifyrectitem.h"
#include "prompter.h"

#include <QButtonGroup>
#include <QEvent>

BandPropertyDialog::BandPropertyDialog(GraphicsQuantifyRectItem* rect, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::BandPropertyDialog)
    , rectItem(rect)
{
    ui->setupUi(this);
    setWindowTitle(tr("Band Property"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    buttonGroup = new QButtonGroup(this);
    buttonGroup->addButton(ui->radioButton_Normal, Normal);
    buttonGroup->addButton(ui->radioButton_Standard, Standard);
    buttonGroup->addButton(ui->radioButton_Background, Background);
    connect(buttonGroup, &QButtonGroup::idClicked, this,
            &BandPropertyDialog::buttonClickedHandle);

    // The connection must exist before this click, because the handler it triggers sets the state
    // of the quantity field. A type without a button goes to the handler directly.
    if (QAbstractButton* button = buttonGroup->button(rect->bandType))
        button->click();
    else
        buttonClickedHandle(rect->bandType);
    ui->spinBox_MolWeight->setValue(rect->quantity);
    ui->lineEdit_CustomMark->setText(rect->customMark);
    ui->checkBox_ReferenceBand->setChecked(rect->isReference);
}

BandPropertyDialog::~BandPropertyDialog()
{
    delete ui;
}

int BandPropertyDialog::checkedBandType() const
{
    return buttonGroup->checkedId();
}

double BandPropertyDialog::enteredQuantity() const
{
    return ui->spinBox_MolWeight->value();
}

QString BandPropertyDialog::enteredCustomMark() const
{
    return ui->lineEdit_CustomMark->text();
}

bool BandPropertyDialog::isReferenceChecked() const
{
    return ui->checkBox_ReferenceBand->isChecked();
}

void BandPropertyDialog::buttonClickedHandle(int id)
{
    // Only a Standard rectangle has a known quantity.
    if (::checkedBandType(id) == Standard) {
        ui->spinBox_MolWeight->setEnabled(true);
        return;
    }
    // Clearing the field drops a quantity typed while Standard was selected, so it is not returned
    // for another type.
    ui->spinBox_MolWeight->setValue(0);
    ui->spinBox_MolWeight->setEnabled(false);
}

void BandPropertyDialog::on_pushButton_OK_clicked()
{
    // Returning without accept() keeps the dialog open for a correction.
    if (checkedBandType() == Standard && ui->spinBox_MolWeight->value() == ui->spinBox_MolWeight->minimum()) {
        Prompter::instance().warn(this, tr("Warning"), tr("Quantity must be greater than 0!"));
        return;
    }
    accept();
}

void BandPropertyDialog::on_pushButton_Cancel_clicked()
{
    reject();
}

void BandPropertyDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The title is set in code, so it is translated again after the form's own texts.
        ui->retranslateUi(this);
        setWindowTitle(tr("Band Property"));
    }
    QDialog::changeEvent(event);
}
