#include "quantifytoolframe.h"
#include "ui_quantifytoolframe.h"

#include <QPixmap>

QuantifyToolFrame::QuantifyToolFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::QuantifyToolFrame)
{
    ui->setupUi(this);
    ui->doubleSpinBox_CbQuatity->setValue(1);

    const QPixmap info(QStringLiteral(":/Images/information.png"));
    if (!info.isNull())
        ui->label_InfoPic->setPixmap(info.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->label_InfoPic->hide();
}

QuantifyToolFrame::~QuantifyToolFrame()
{
    delete ui;
}

void QuantifyToolFrame::setInfoText(const QString& text)
{
    if (text.isEmpty()) {
        ui->label_InfoPic->hide();
        ui->label_Infotext->clear();
        ui->pushButton_QuantifySelect->setChecked(false);
    } else {
        ui->label_Infotext->setText(text);
        ui->label_InfoPic->show();
        ui->pushButton_QuantifySelect->setChecked(true);
    }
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
