/*
 * Turns clicks in the panel into signals and shows the states handed back to it; the lanes and
 * bands themselves are changed elsewhere. A checkable button passes its new state to its slot,
 * which emits either a start signal or the matching cancel. The band buttons copy their enabled
 * state from a lane button, so the lane state has to be set first. Returning to the first tab
 * cancels any band mode still checked.
 */
#include "laneandbandframe.h"
#include "ui_laneandbandframe.h"

#include "globalproperties.h"
#include "infohint.h"


namespace {
// Pixel heights of the tab widget: 410 for the first tab, 350 for any other index.
constexpr int laneTabHeight = 410;
constexpr int bandTabHeight = 350;
} // namespace

LaneAndBandFrame::LaneAndBandFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::LaneAndBandFrame)
{
    ui->setupUi(this);
    init();
}

LaneAndBandFrame::~LaneAndBandFrame()
{
    delete ui;
}

void LaneAndBandFrame::init()
{
    ui->tabWidget->setCurrentIndex(0);
    // Lanes come before bands, because setBandButtonsEnabled reads the state that this call leaves
    // on the lane resize button.
    setLaneButtonsEnabled(false);
    setBandButtonsEnabled(false);

    InfoHint::setIcon(ui->label_InfoPic);
    ui->label_InfoPic->hide();

    // setCurrentIndex emits nothing when the first tab is already current, so the height is set by
    // this direct call.
    resetBandButtons();
}

void LaneAndBandFrame::setLaneButtonsEnabled(bool b)
{
    ui->pushButton_LanesResize->setEnabled(b);
    ui->pushButton_LanesDelete->setEnabled(b);
    ui->pushButton_LaneAdd->setEnabled(b);
    ui->pushButton_LaneResize->setEnabled(b);
    ui->pushButton_LaneDelete->setEnabled(b);
}

void LaneAndBandFrame::setBandButtonsEnabled(bool b)
{
    // Bands can only be edited inside lanes, whatever b says about band lines.
    const bool lanesExist = ui->pushButton_LaneResize->isEnabled();
    ui->pushButton_BandAdd->setEnabled(lanesExist);
    ui->pushButton_BandDelete->setEnabled(lanesExist);
    ui->pushButton_BandEqual->setEnabled(lanesExist);
    // setChecked does not emit clicked, so showing the state here starts or cancels no detection.
    ui->pushButton_BandDetect->setChecked(b);
}

void LaneAndBandFrame::setInfoText(QString text)
{
    InfoHint::show(ui->label_InfoPic, ui->label_Infotext, text);
}

void LaneAndBandFrame::checkModeButton(int type)
{
    // A type that matches none of the four modes unchecks these buttons. No clicked signal
    // results, so a mode announced from outside is not sent back as a new request.
    ui->pushButton_LaneAdd->setChecked(type == OperateLaneAdd);
    ui->pushButton_BandAdd->setChecked(type == OperateBandAdd);
    ui->pushButton_BandDelete->setChecked(type == OperateBandDelete);
    ui->pushButton_BandEqual->setChecked(type == OperateBandEqual);
}

void LaneAndBandFrame::resetBandButtons()
{
    ui->tabWidget->setFixedHeight(laneTabHeight);
    // Only the cancel is sent here; the check mark goes when the image frame
    // announces its new mode through checkModeButton.
    for (QPushButton* button : {ui->pushButton_BandAdd, ui->pushButton_BandDelete, ui->pushButton_BandEqual}) {
        // Emitting clicked(false) by hand takes the slot's cancel branch without touching the
        // check mark: a checked BandAdd sends sig_BandAddCancel and stays checked for now.
        if (button->isChecked())
            emit button->clicked(false);
    }
}

void LaneAndBandFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    event->accept();
}

void LaneAndBandFrame::on_pushButton_LaneAuto_clicked()
{
    emit sig_LaneAuto();
}

void LaneAndBandFrame::on_pushButton_LaneManual_clicked()
{
    emit sig_LaneManual();
}

void LaneAndBandFrame::on_pushButton_LanesResize_clicked()
{
    emit sig_LanesResize();
}

void LaneAndBandFrame::on_pushButton_LanesDelete_clicked()
{
    emit sig_LanesDelete();
}

void LaneAndBandFrame::on_pushButton_LaneAdd_clicked(bool flag)
{
    // flag is the button's state after the click, so true enters the mode and false leaves it.
    if (flag)
        emit sig_LaneAdd();
    else
        emit sig_LaneAddCancel();
}

void LaneAndBandFrame::on_pushButton_LaneResize_clicked()
{
    emit sig_LaneResize();
}

void LaneAndBandFrame::on_pushButton_LaneDelete_clicked()
{
    emit sig_LaneDelete();
}

void LaneAndBandFrame::on_pushButton_BandDetect_clicked(bool flag)
{
    if (flag)
        emit sig_BandDetect();
    else
        emit sig_BandDetectCancel();
}

void LaneAndBandFrame::on_pushButton_BandAdd_clicked(bool flag)
{
    if (flag)
        emit sig_BandAdd();
    else
        emit sig_BandAddCancel();
}

void LaneAndBandFrame::on_pushButton_BandDelete_clicked(bool flag)
{
    if (flag)
        emit sig_BandDelete();
    else
        emit sig_BandDeleteCancel();
}

void LaneAndBandFrame::on_pushButton_BandEqual_clicked(bool flag)
{
    if (flag)
        emit sig_BandEqual();
    else
        emit sig_BandEqualCancel();
}

void LaneAndBandFrame::on_radioButton_DetcLow_clicked()
{
    emit sig_SensitivityChanged(0);
}

void LaneAndBandFrame::on_radioButton_DetcHigh_clicked()
{
    emit sig_SensitivityChanged(1);
}

void LaneAndBandFrame::on_tabWidget_currentChanged(int index)
{
    // Runs for changes made in code as well as by the user.
    if (index == 0)
        resetBandButtons();
    else
        ui->tabWidget->setFixedHeight(bandTabHeight);
}
