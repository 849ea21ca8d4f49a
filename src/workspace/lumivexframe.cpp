#include "lumivexframe.h"
#include "ui_lumivexframe.h"

LumivexFrame::LumivexFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::LumivexFrame)
{
    ui->setupUi(this);
    // The order of the groups matters: sig_EnableFuncsAndHead reaches the
    // tab panel before the toolbar.
    connectFuncsToImage();
    connectImageToFuncs();
    connectHeadToImage();
    connectImageToHead();
    connectFuncsToHead();
    connect(ui->frame_Image, &Lumivex_ImageFrame::sig_UpdateUndoRedo, ui->frame_Head,
            &Lumivex_HeadFrame::slot_UpdateUndoRedo);
}

LumivexFrame::~LumivexFrame()
{
    delete ui;
}

void LumivexFrame::askSaveOnClose()
{
    ui->frame_Image->askSaveOnClose();
}

void LumivexFrame::connectFuncsToImage()
{
}

void LumivexFrame::connectImageToFuncs()
{
}

void LumivexFrame::connectHeadToImage()
{
    auto* head = ui->frame_Head;
    auto* image = ui->frame_Image;
    connect(head, &Lumivex_HeadFrame::sig_Undo, image, &Lumivex_ImageFrame::slot_Undo);
    connect(head, &Lumivex_HeadFrame::sig_Redo, image, &Lumivex_ImageFrame::slot_Redo);
    connect(head, &Lumivex_HeadFrame::sig_Adapt, image, &Lumivex_ImageFrame::slot_Adapt);
    connect(head, &Lumivex_HeadFrame::sig_Origin, image, &Lumivex_ImageFrame::slot_Origin);
    connect(head, &Lumivex_HeadFrame::sig_Import, image, &Lumivex_ImageFrame::slot_Import);
}

void LumivexFrame::connectImageToHead()
{
    auto* head = ui->frame_Head;
    auto* image = ui->frame_Image;
    connect(image, &Lumivex_ImageFrame::sig_EnableFuncsAndHead, head, &Lumivex_HeadFrame::slot_EnableHead);
    connect(image, &Lumivex_ImageFrame::sig_EnableButtons, head, &Lumivex_HeadFrame::slot_EnableButtons);
    connect(image, &Lumivex_ImageFrame::sig_UpdateFormBtn, head, &Lumivex_HeadFrame::slot_UpdateFormBtn);
    connect(image, &Lumivex_ImageFrame::sig_UpdateCurveBtn, head, &Lumivex_HeadFrame::slot_UpdateCurveBtn);
    connect(image, &Lumivex_ImageFrame::sig_UpdatePeakBtn, head, &Lumivex_HeadFrame::slot_UpdatePeakBtn);
}

void LumivexFrame::connectFuncsToHead()
{
}
