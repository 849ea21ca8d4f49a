/*
 * Asks for a lane count: OK copies the spin box value into laneNumber before the dialog closes,
 * while Cancel leaves laneNumber unchanged.
 */
#include "lanemanualdialog.h"
#include "ui_lanemanualdialog.h"

LaneManualDialog::LaneManualDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::LaneManualDialog)
{
    ui->setupUi(this);
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Manual lane detect"));
}

LaneManualDialog::~LaneManualDialog()
{
    delete ui;
}

void LaneManualDialog::on_pushButton_OK_clicked()
{
    laneNumber = ui->spinBox_laneNumber->value();
    accept();
}

void LaneManualDialog::on_pushButton_Cancel_clicked()
{
    reject();
}
