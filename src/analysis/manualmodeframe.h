#pragma once

#include "globalproperties.h"

#include <QFrame>
#include <QTimer>

namespace Ui {
class ManualModeFrame;
}
class QButtonGroup;

// Tool panel of manual mode: the quantify-rectangle tool, alignment of the
// selected rectangles, and the quantification settings sent as one sig_MTInfo.
class ManualModeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ManualModeFrame(QWidget* parent = nullptr);
    ~ManualModeFrame() override;

    // Unit text of a unit list index; an index outside the list is fatal.
    static QString unitTypeToText(int unitType);

signals:
    void sig_Rect();
    void sig_ClearSceneSelection();
    void sig_Align(AlignType alignType);
    void sig_ResizeSame();
    void sig_MTInfo(double cbQuantity, int bckId, QString unit, bool isThroughOrigin);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_Rect_clicked(bool checked);
    void on_pushButton_ResizeSame_clicked();
    void on_pushButton_Up_clicked();
    void on_pushButton_Down_clicked();
    void on_pushButton_Left_clicked();
    void on_pushButton_Right_clicked();
    void on_pushButton_HCenter_clicked();
    void on_pushButton_VCenter_clicked();
    void buttonClickedHandle(int id);
    void on_comboBox_Unit_currentIndexChanged(int index);
    void on_checkBox_ThroughOrigin_clicked(bool checked);
    void on_doubleSpinBox_CbQuantity_valueChanged(double arg1);

private:
    void pollDrawShape();
    void emitMTInfo();

    Ui::ManualModeFrame* ui;
    QTimer timer;
    QButtonGroup* buttonGroup = nullptr;
};
