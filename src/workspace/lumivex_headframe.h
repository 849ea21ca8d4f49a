#pragma once
// The toolbar across the top of the workspace: each button announces its
// action by a signal that the workspace frame routes to the image frame; the
// image frame and the tool tab panel switch the buttons on and off.

#include <QFrame>

namespace Ui {
class Lumivex_HeadFrame;
}

class Lumivex_HeadFrame : public QFrame
{
    Q_OBJECT

public:
    explicit Lumivex_HeadFrame(QWidget* parent = nullptr);
    ~Lumivex_HeadFrame() override;

signals:
    void sig_Save();
    void sig_Reset();
    void sig_Undo();
    void sig_Redo();
    void sig_Adapt();
    void sig_Origin();
    void sig_Peak(bool checked);
    void sig_Curve(bool checked);
    void sig_Form(bool checked);
    void sig_Import();

public slots:
    void slot_EnableHead(bool setAngleZero);
    void slot_DisableHead();
    void slot_UpdateUndoRedo(bool canUndo, bool canRedo);
    void slot_EnableButtons(bool enable);
    void slot_UpdateFormBtn(bool checked);
    void slot_UpdateCurveBtn(bool checked);
    void slot_UpdatePeakBtn(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_Import_clicked();
    void on_pushButton_Save_clicked();
    void on_pushButton_Undo_clicked();
    void on_pushButton_Redo_clicked();
    void on_pushButton_Reset_clicked();
    void on_pushButton_Adapt_clicked();
    void on_pushButton_Origin_clicked();
    void on_pushButton_Peak_clicked(bool checked);
    void on_pushButton_Curve_clicked(bool checked);
    void on_pushButton_Form_clicked(bool checked);
    void on_pushButton_Setting_clicked();

private:
    Ui::Lumivex_HeadFrame* ui;
};
