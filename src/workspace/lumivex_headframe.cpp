/*
 * Turns clicks on the toolbar buttons into signals and lets slots enable, disable or check those
 * buttons. Construction leaves undo, redo, reset and save disabled; slot_EnableHead turns all four
 * on, and slot_UpdateUndoRedo then sets the first two from what the history allows. The frame
 * keeps no state besides its widgets. The settings button opens its dialog here instead of raising
 * a signal.
 */
#include "lumivex_headframe.h"
#include "ui_lumivex_headframe.h"

#include "settingdialog.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace {
// A graphics effect can sit on only one widget, and installing it on a second removes it from the
// first, so each call makes a new one.
QGraphicsDropShadowEffect* greyShadow(QObject* owner, qreal blurRadius)
{
    auto* shadow = new QGraphicsDropShadowEffect(owner);
    shadow->setColor(QColor(119, 119, 119));
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(0, 0);
    return shadow;
}
} // namespace

Lumivex_HeadFrame::Lumivex_HeadFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::Lumivex_HeadFrame)
{
    ui->setupUi(this);
    qDebug() << "Init Lumivex_HeadFrame.";
    slot_DisableHead();
    ui->pushButton_FrameBack->hide();

    for (QWidget* line : {ui->label_Line, ui->label_Line2, ui->label_Line3, ui->label_Line4})
        line->setGraphicsEffect(greyShadow(this, 3));
    setGraphicsEffect(greyShadow(this, 10));
}

Lumivex_HeadFrame::~Lumivex_HeadFrame()
{
    delete ui;
}

// Undo and redo come on with the other two whatever the history holds; the next
// slot_UpdateUndoRedo sets them to match it.
void Lumivex_HeadFrame::slot_EnableHead(bool /*setAngleZero*/)
{
    for (QWidget* button : {ui->pushButton_Undo, ui->pushButton_Redo, ui->pushButton_Reset, ui->pushButton_Save})
        button->setEnabled(true);
}

void Lumivex_HeadFrame::slot_DisableHead()
{
    for (QWidget* button : {ui->pushButton_Undo, ui->pushButton_Redo, ui->pushButton_Reset, ui->pushButton_Save})
        button->setEnabled(false);
}

void Lumivex_HeadFrame::slot_UpdateUndoRedo(bool canUndo, bool canRedo)
{
    ui->pushButton_Undo->setEnabled(canUndo);
    ui->pushButton_Redo->setEnabled(canRedo);
}

// Undo, redo, reset, save and settings keep their state here. The frame-back button is switched
// too, but stays hidden from construction on.
void Lumivex_HeadFrame::slot_EnableButtons(bool enable)
{
    for (QWidget* button : {ui->pushButton_Import, ui->pushButton_Adapt, ui->pushButton_Origin, ui->pushButton_FrameBack,
                            ui->pushButton_Form, ui->pushButton_Peak, ui->pushButton_Curve})
        button->setEnabled(enable);
}

// setChecked does not emit clicked, so the image frame is not called back.
void Lumivex_HeadFrame::slot_UpdateFormBtn(bool checked)
{
    ui->pushButton_Form->setChecked(checked);
}

void Lumivex_HeadFrame::slot_UpdateCurveBtn(bool checked)
{
    ui->pushButton_Curve->setChecked(checked);
}

void Lumivex_HeadFrame::slot_UpdatePeakBtn(bool checked)
{
    ui->pushButton_Peak->setChecked(checked);
}

void Lumivex_HeadFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    event->accept();
}

// setupUi connects the on_pushButton_..._clicked slots by their names, so renaming a button or its
// slot breaks the link without a compile error.
void Lumivex_HeadFrame::on_pushButton_Import_clicked()
{
    emit sig_Import();
}

void Lumivex_HeadFrame::on_pushButton_Save_clicked()
{
    emit sig_Save();
}

void Lumivex_HeadFrame::on_pushButton_Undo_clicked()
{
    emit sig_Undo();
}

void Lumivex_HeadFrame::on_pushButton_Redo_clicked()
{
    emit sig_Redo();
}

void Lumivex_HeadFrame::on_pushButton_Reset_clicked()
{
    emit sig_Reset();
}

void Lumivex_HeadFrame::on_pushButton_Adapt_clicked()
{
    emit sig_Adapt();
}

void Lumivex_HeadFrame::on_pushButton_Origin_clicked()
{
    emit sig_Origin();
}

void Lumivex_HeadFrame::on_pushButton_Peak_clicked(bool checked)
{
    emit sig_Peak(checked);
}

void Lumivex_HeadFrame::on_pushButton_Curve_clicked(bool checked)
{
    emit sig_Curve(checked);
}

void Lumivex_HeadFrame::on_pushButton_Form_clicked(bool checked)
{
    emit sig_Form(checked);
}

void Lumivex_HeadFrame::on_pushButton_Setting_clicked()
{
    SettingDialog dialog(this);
    dialog.exec();
}
