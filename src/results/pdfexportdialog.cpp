/*
 * Lets the user tick what goes into the PDF and emits the choice as a list of 1s and 0s.
 * checkBoxList sets the order of that list: four fixed boxes first, then one box per lane, which
 * setLaneCount rebuilds. The receiver of sig_savePdf and changeEvent both depend on this order.
 */
#include "pdfexportdialog.h"
#include "ui_pdfexportdialog.h"

#include <QCheckBox>
#include <QGridLayout>

PdfExportDialog::PdfExportDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::PdfExportDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Export Setting"));
    laneLayout = new QGridLayout(ui->widget_3);
    checkBoxList << ui->checkBox_molCurve << ui->checkBox_manualCurve << ui->checkBox_labForm
                 << ui->checkBox_manualForm;
    for (QCheckBox* box : checkBoxList)
        box->setChecked(true);
}

PdfExportDialog::~PdfExportDialog()
{
    delete ui;
}

QString PdfExportDialog::laneText(int lane) const
{
    return tr("Lane ") + QString::number(lane);
}

void PdfExportDialog::setLaneCount(int count)
{
    laneCount = count;
    if (count == 0)
        return;
    // takeAt hands over the layout item but not its widget, so both are disposed of separately.
    // The box leaves checkBoxList before deletion so that no dangling pointer stays there.
    while (QLayoutItem* item = laneLayout->takeAt(0)) {
        if (QWidget* box = item->widget()) {
            box->hide();
            checkBoxList.removeOne(static_cast<QCheckBox*>(box));
            box->deleteLater();
        }
        delete item;
    }
    for (int n = 1; n <= count; ++n) {
        auto* box = new QCheckBox(laneText(n), ui->widget_3);
        // Five boxes to a row: lane 7 lands in row 1, column 1.
        laneLayout->addWidget(box, (n - 1) / 5, (n - 1) % 5);
        checkBoxList.append(box);
    }
}

void PdfExportDialog::on_checkBox_all_stateChanged(int arg1)
{
    for (QCheckBox* box : checkBoxList)
        box->setChecked(arg1 != 0);
}

void PdfExportDialog::on_pushButton_save_clicked()
{
    // With three lanes, ticking only the first fixed box and lane 2 gives 1, 0, 0, 0, 0, 1, 0.
    selectList.clear();
    for (const QCheckBox* box : checkBoxList)
        selectList.append(box->isChecked() ? 1 : 0);
    emit sig_savePdf(selectList);
}

void PdfExportDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void PdfExportDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(tr("Export Setting"));
        // Lane boxes start at index 4, so index 4 is lane 1.
        for (int i = 4; i < checkBoxList.size(); ++i)
            checkBoxList.at(i)->setText(laneText(i - 3));
    }
    QDialog::changeEvent(event);
}
