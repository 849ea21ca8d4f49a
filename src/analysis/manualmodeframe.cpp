/*
 * Reports four settings together in one signal whenever one of them changes or the panel is shown,
 * and switches the rectangle drawing tool on and off. The current tool is shared through
 * DrawTool::drawShape, so a timer regularly brings the rectangle button and that value into line.
 * The alignment and resize buttons only forward requests.
 */
#include "manualmodeframe.h"
#include "ui_manualmodeframe.h"

#include "drawtool.h"
#include "infohint.h"

#include <QButtonGroup>

ManualModeFrame::ManualModeFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ManualModeFrame)
{
    ui->setupUi(this);

    connect(&timer, &QTimer::timeout, this, &ManualModeFrame::pollDrawShape);
    // The button can lag behind a tool change by about 300 ms.
    timer.start(300);

    buttonGroup = new QButtonGroup(this);
    // The ids 0 and 1 are what checkedId later passes to the receivers of sig_MTInfo.
    buttonGroup->addButton(ui->radioButton_Automatic, 0);
    buttonGroup->addButton(ui->radioButton_Manual, 1);
    connect(buttonGroup, &QButtonGroup::idClicked, this, &ManualModeFrame::buttonClickedHandle);
    // click() also emits idClicked, so the connection above already sends the settings once during
    // construction.
    buttonGroup->button(0)->click();

    ui->pushButton_Up->setToolTip(tr("Align Up"));
    ui->pushButton_VCenter->setToolTip(tr("Align Vertical Center"));
    ui->pushButton_Down->setToolTip(tr("Align Down"));
    ui->pushButton_Left->setToolTip(tr("Align Left"));
    ui->pushButton_HCenter->setToolTip(tr("Align horizontal Center"));
    ui->pushButton_Right->setToolTip(tr("Align Right"));

    InfoHint::setIcon(ui->label_InfoPic);
}

ManualModeFrame::~ManualModeFrame()
{
    delete ui;
}

QString ManualModeFrame::unitTypeToText(int unitType)
{
    // Indexed by the row of comboBox_Unit, so both must keep the same order; index 3 gives ng. An
    // index outside the table, such as -1 for no selection, ends the program through qFatal.
    static const char* const units[] = {"", "mg", "ug", "ng", "pg", "fg", "nmole", "pmole", "fmole", "g/l", "g/dl"};
    if (unitType < 0 || unitType >= int(sizeof(units) / sizeof(units[0])))
        qFatal("Unknow UnitType.");
    return QString::fromLatin1(units[unitType]);
}

// Sends the four settings as the widgets show them now.
void ManualModeFrame::emitMTInfo()
{
    emit sig_MTInfo(ui->doubleSpinBox_CbQuantity->value(), buttonGroup->checkedId(),
                    unitTypeToText(ui->comboBox_Unit->currentIndex()), ui->checkBox_ThroughOrigin->isChecked());
}

void ManualModeFrame::pollDrawShape()
{
    QPushButton* rect = ui->pushButton_Rect;
    // isVisible is also false when a parent or the surrounding tab is hidden.
    if (rect->isVisible()) {
        // A button held down is the user's; the shape follows its click.
        const bool rectTool = DrawTool::drawShape == ShapeQuantifyRect;
        if (!rect->isDown() && rect->isChecked() != rectTool)
            rect->setChecked(rectTool);
    } else {
        // Leaving the manual tab switches the rectangle tool off.
        if (DrawTool::drawShape == ShapeQuantifyRect)
            DrawTool::drawShape = ShapeSelection;
        // setChecked does not emit clicked, so the click slot stays out of this.
        rect->setChecked(false);
    }
}

void ManualModeFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Receivers connected after construction missed the first emission; showing the panel gives
    // them the current values.
    emitMTInfo();
}

void ManualModeFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Renaming the unit items keeps the index, so nothing is emitted.
        const QSignalBlocker blocker(ui->comboBox_Unit);
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}

void ManualModeFrame::on_pushButton_Rect_clicked(bool checked)
{
    // The shape is set before the signals, so a poll during their receivers agrees.
    if (checked) {
        // Setting the shape here makes the tool active at once instead of waiting for a poll,
        // which only adjusts the button to the shape while the panel is visible.
        DrawTool::drawShape = ShapeQuantifyRect;
        emit sig_Rect();
        emit sig_ClearSceneSelection();
    } else {
        DrawTool::drawShape = ShapeSelection;
    }
}

void ManualModeFrame::on_pushButton_ResizeSame_clicked()
{
    emit sig_ResizeSame();
}

void ManualModeFrame::on_pushButton_Up_clicked()
{
    emit sig_Align(AlignUp);
}

void ManualModeFrame::on_pushButton_Down_clicked()
{
    emit sig_Align(AlignDown);
}

void ManualModeFrame::on_pushButton_Left_clicked()
{
    emit sig_Align(AlignLeft);
}

void ManualModeFrame::on_pushButton_Right_clicked()
{
    emit sig_Align(AlignRight);
}

void ManualModeFrame::on_pushButton_HCenter_clicked()
{
    emit sig_Align(AlignHCenter);
}

void ManualModeFrame::on_pushButton_VCenter_clicked()
{
    emit sig_Align(AlignVCenter);
}

void ManualModeFrame::buttonClickedHandle(int)
{
    // The id is not needed, because emitMTInfo reads all the widgets afresh.
    emitMTInfo();
}

void ManualModeFrame::on_comboBox_Unit_currentIndexChanged(int)
{
    emitMTInfo();
}

void ManualModeFrame::on_checkBox_ThroughOrigin_clicked(bool)
{
    emitMTInfo();
}

void ManualModeFrame::on_doubleSpinBox_CbQuantity_valueChanged(double)
{
    // valueChanged also fires when code sets the value, unlike the clicked signals of the check
    // box and radio buttons.
    emitMTInfo();
}
