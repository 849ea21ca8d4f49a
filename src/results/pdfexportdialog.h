#pragma once
// Chooses the contents of the PDF report: the two curves, the two tables and
// the profile of each lane. Save emits the choice as one 0/1 entry per box
// (curves, tables, then lanes in order); the result forms write the report.

#include <QDialog>
#include <QList>

class QCheckBox;
class QGridLayout;

namespace Ui {
class PdfExportDialog;
}

class PdfExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PdfExportDialog(QWidget* parent = nullptr);
    ~PdfExportDialog() override;

    // One unchecked box per lane, five to a row.
    void setLaneCount(int count);

signals:
    void sig_savePdf(QList<int> selectList);

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_cancel_clicked();
    void on_checkBox_all_stateChanged(int arg1);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString laneText(int lane) const;

    Ui::PdfExportDialog* ui;
    QGridLayout* laneLayout;
    int laneCount = 0;
    QList<QCheckBox*> checkBoxList;
    QList<int> selectList;
};
