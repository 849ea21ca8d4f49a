#pragma once
// Asks for the number of lanes that manual placement spreads over the picture.

#include <QDialog>

namespace Ui {
class LaneManualDialog;
}

class LaneManualDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LaneManualDialog(QWidget* parent = nullptr);
    ~LaneManualDialog() override;

    int laneNumber = 0; // the accepted number; 0 until OK

private slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();

private:
    Ui::LaneManualDialog* ui;
};
