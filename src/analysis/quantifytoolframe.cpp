/*
 * Passes the quantity in the spin box on as signals, once when Select is clicked and again at each
 * change of the value.
 */
#include "quantifytoolframe.h"
#include "ui_quantifytoolframe.h"

#include "infohint.h"

QuantifyToolFrame::QuantifyToolFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::QuantifyToolFrame)
{
    ui->setupUi(this);
    // setupUi has connected the slots by name, so this can emit sig_UpdateQuantify, before any
    // receiver exists.
    ui->doubleSpinBox_CbQuatity->setValue(1);

    InfoHint::setIcon(ui->label_InfoPic);
    ui->label_InfoPic->hide();
}

QuantifyToolFrame::~QuantifyToolFrame()
{
    delete ui;
}

void QuantifyToolFrame::setInfoText(const QString& text)
{
    InfoHint::show(ui->label_InfoPic, ui->label_Infotext, text);
    // setChecked emits no clicked signal, so sig_QuantifySelect is not sent again.
    ui->pushButton_QuantifySelect->setChecked(!text.isEmpty());
}

void QuantifyToolFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ui->label_Infotext->clear();
    }
    event->accept();
}

void QuantifyToolFrame::on_pushButton_QuantifySelect_clicked()
{
    emit sig_QuantifySelect(ui->doubleSpinBox_CbQuatity->value());
}

void QuantifyToolFrame::on_doubleSpinBox_CbQuatity_valueChanged(double value)
{
    emit sig_UpdateQuantify(value);
}
