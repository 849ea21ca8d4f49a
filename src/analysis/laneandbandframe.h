/*
 * Declares a panel with a two-way contract: signals carry the user's requests out, and the public
 * setters bring the resulting state back in. The panel holds no mode of its own beyond what its
 * widgets show.
 */
#pragma once

#include <QFrame>

namespace Ui {
class LaneAndBandFrame;
}

// Tool panel of the lane and band tab: buttons that start lane and band
// detection and editing, the detection sensitivity, and the mode hint. Its
// check marks follow the image frame's interaction mode.
class LaneAndBandFrame : public QFrame
{
    Q_OBJECT
public:
    explicit LaneAndBandFrame(QWidget* parent = nullptr);
    ~LaneAndBandFrame() override;

    void setLaneButtonsEnabled(bool b);
    // Call after setLaneButtonsEnabled; b sets only the check mark of the detect button.
    void setBandButtonsEnabled(bool b);
    void setInfoText(QString text);
    void checkModeButton(int type);

signals:
    void sig_LaneAuto();
    void sig_LaneManual();
    void sig_LanesResize();
    void sig_LanesDelete();
    void sig_LaneAdd();
    void sig_LaneResize();
    void sig_LaneDelete();
    void sig_BandDetect();
    void sig_BandAdd();
    void sig_BandDelete();
    void sig_BandEqual();
    void sig_BandDetectCancel();
    void sig_LaneAddCancel();
    void sig_BandAddCancel();
    void sig_BandDeleteCancel();
    void sig_BandEqualCancel();
    // model is 0 for the low and 1 for the high setting, sent only on a click.
    void sig_SensitivityChanged(int model);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    // setupUi connects these slots by name, so renaming a slot or its widget breaks the link
    // without a compile error.
    void on_pushButton_LaneAuto_clicked();
    void on_pushButton_LaneManual_clicked();
    void on_pushButton_LanesResize_clicked();
    void on_pushButton_LanesDelete_clicked();
    void on_pushButton_LaneAdd_clicked(bool flag);
    void on_pushButton_LaneResize_clicked();
    void on_pushButton_LaneDelete_clicked();
    void on_pushButton_BandDetect_clicked(bool flag);
    void on_pushButton_BandAdd_clicked(bool flag);
    void on_pushButton_BandDelete_clicked(bool flag);
    void on_pushButton_BandEqual_clicked(bool flag);
    void on_radioButton_DetcLow_clicked();
    void on_radioButton_DetcHigh_clicked();
    void on_tabWidget_currentChanged(int index);

private:
    void init();
    void resetBandButtons();

    // Owned by the frame and deleted in its destructor.
    Ui::LaneAndBandFrame* ui;
};
