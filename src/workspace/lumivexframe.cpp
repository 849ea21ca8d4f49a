/*
 * Builds the workspace from its form and wires the tab panel, the image frame and the toolbar
 * together. Requests run from the panel and the toolbar to the image frame, whose state signals
 * run back to both; the panel can also enable and disable the toolbar directly. The three are
 * widgets of one thread, so a signal is a plain call that returns when its slots are done, and the
 * slots of one signal run in the order they were connected. The constructor sets that order, which
 * counts for sig_EnableFuncsAndHead, received by both the panel and the toolbar.
 */
#include "lumivexframe.h"
#include "ui_lumivexframe.h"

LumivexFrame::LumivexFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::LumivexFrame)
{
    // setupUi() creates the three inner frames, so it has to come before the connect calls; the
    // connections then last as long as these frames.
    ui->setupUi(this);
    // The order of the groups matters: sig_EnableFuncsAndHead reaches the
    // tab panel before the toolbar.
    connectFuncsToImage();
    // Swapping this with connectImageToHead() would run slot_EnableHead() before
    // slot_EnableFuncs(). As it stands, a toolbar change the panel asks for while handling the
    // signal comes first, and the image frame's own enabling comes last.
    connectImageToFuncs();
    connectHeadToImage();
    connectImageToHead();
    connectFuncsToHead();
    // The undo state is wired here and not in connectImageToHead(). It goes to the toolbar alone,
    // so its place among the groups is free.
    connect(ui->frame_Image, &Lumivex_ImageFrame::sig_UpdateUndoRedo, ui->frame_Head,
            &Lumivex_HeadFrame::slot_UpdateUndoRedo);
}

LumivexFrame::~LumivexFrame()
{
    // Frees just the struct of widget pointers; the widgets are children of this frame and go with
    // the base class destructor.
    delete ui;
}

bool LumivexFrame::askSaveOnClose()
{
    return ui->frame_Image->askSaveOnClose();
}

// Each tool action of the tab panel to the image frame's slot of the same stem.
void LumivexFrame::connectFuncsToImage()
{
    // Has to run once, as it does from the constructor: a second run would double the connections,
    // and one click would call its slot twice.
    auto* funcs = ui->frame_Funcs;
    auto* image = ui->frame_Image;
    // Connecting by member pointer lets the compiler check that a slot can take its signal's
    // arguments, so a parameter list changed on one side fails the build here instead of at run
    // time.
    connect(funcs, &Lumivex_FuncsFrame::sig_RotateByAngle, image, &Lumivex_ImageFrame::slot_RotateByAngle);
    connect(funcs, &Lumivex_FuncsFrame::sig_FlipByDirection, image, &Lumivex_ImageFrame::slot_FlipByDirection);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetCrop, image, &Lumivex_ImageFrame::slot_SetCrop);
    connect(funcs, &Lumivex_FuncsFrame::sig_Inverse, image, &Lumivex_ImageFrame::slot_Inverse);
    connect(funcs, &Lumivex_FuncsFrame::sig_Denoise, image, &Lumivex_ImageFrame::slot_Denoise);
    connect(funcs, &Lumivex_FuncsFrame::sig_Param, image, &Lumivex_ImageFrame::slot_Param);
    connect(funcs, &Lumivex_FuncsFrame::sig_Pseudo, image, &Lumivex_ImageFrame::slot_Pseudo);
    connect(funcs, &Lumivex_FuncsFrame::sig_Dyeing, image, &Lumivex_ImageFrame::slot_Dyeing);
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneAuto, image, &Lumivex_ImageFrame::slot_LaneAuto);
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneManual, image, &Lumivex_ImageFrame::slot_LaneManual);
    // Starting and cancelling are separate signals with separate slots. The wiring holds no mode,
    // so the panel and the image frame have to agree on it between them.
    connect(funcs, &Lumivex_FuncsFrame::sig_BandDetect, image, &Lumivex_ImageFrame::slot_BandDetect);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandDetectCancel, image, &Lumivex_ImageFrame::slot_BandDetectCancel);
    connect(funcs, &Lumivex_FuncsFrame::sig_ShowMWCheckBox, image, &Lumivex_ImageFrame::slot_ShowMWCheckBox);
    connect(funcs, &Lumivex_FuncsFrame::sig_HideMWCheckBox, image, &Lumivex_ImageFrame::slot_HideMWCheckBox);
    connect(funcs, &Lumivex_FuncsFrame::sig_UpdateQuantify, image, &Lumivex_ImageFrame::slot_UpdateQuantify);
    connect(funcs, &Lumivex_FuncsFrame::sig_ChooseChange, image, &Lumivex_ImageFrame::slot_ChooseChange);
    connect(funcs, &Lumivex_FuncsFrame::sig_UpdateMWCurveType, image, &Lumivex_ImageFrame::slot_UpdateMWCurveType);
    connect(funcs, &Lumivex_FuncsFrame::sig_MTInfo, image, &Lumivex_ImageFrame::slot_MTInfo);
    connect(funcs, &Lumivex_FuncsFrame::sig_Rect, image, &Lumivex_ImageFrame::slot_Rect);
    connect(funcs, &Lumivex_FuncsFrame::sig_Merge, image, &Lumivex_ImageFrame::slot_Merge);
    connect(funcs, &Lumivex_FuncsFrame::sig_FluMerge, image, &Lumivex_ImageFrame::slot_FluMerge);
    connect(funcs, &Lumivex_FuncsFrame::sig_DyeBlue, image, &Lumivex_ImageFrame::slot_DyeBlue);
    connect(funcs, &Lumivex_FuncsFrame::sig_SensitivityChanged, image, &Lumivex_ImageFrame::slot_SensitivityChanged);
    // This signal and the next arrive separately, but their slots make the same detectBands(false)
    // call.
    connect(funcs, &Lumivex_FuncsFrame::sig_QuantifyToolFrameShow, image, &Lumivex_ImageFrame::slot_QuantifyToolFrameShow);
    connect(funcs, &Lumivex_FuncsFrame::sig_MWAnalyzeToolFrameShow, image, &Lumivex_ImageFrame::slot_MWAnalyzeToolFrameShow);
    // Called here and not from the constructor; a further call there would connect the editing
    // requests twice.
    connectEditingToImage();
}

// The annotation, lane-edit and click-mode requests of the tab panel.
void LumivexFrame::connectEditingToImage()
{
    auto* funcs = ui->frame_Funcs;
    auto* image = ui->frame_Image;
    connect(funcs, &Lumivex_FuncsFrame::sig_ClearSceneSelection, image, &Lumivex_ImageFrame::slot_ClearSceneSelection);
    connect(funcs, &Lumivex_FuncsFrame::sig_Align, image, &Lumivex_ImageFrame::slot_Align);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetFont, image, &Lumivex_ImageFrame::slot_SetFont);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetFontSize, image, &Lumivex_ImageFrame::slot_SetFontSize);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetArrowlineWidth, image, &Lumivex_ImageFrame::slot_SetArrowlineWidth);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetFontColor, image, &Lumivex_ImageFrame::slot_SetFontColor);
    connect(funcs, &Lumivex_FuncsFrame::sig_SetArrowlineColor, image, &Lumivex_ImageFrame::slot_SetArrowlineColor);
    connect(funcs, &Lumivex_FuncsFrame::sig_LanesResize, image, &Lumivex_ImageFrame::slot_LanesResize);
    connect(funcs, &Lumivex_FuncsFrame::sig_LanesDelete, image, &Lumivex_ImageFrame::slot_LanesDelete);
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneAdd, image, &Lumivex_ImageFrame::slot_LaneAdd);
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneResize, image, &Lumivex_ImageFrame::slot_LaneResize);
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneDelete, image, &Lumivex_ImageFrame::slot_LaneDelete);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandAdd, image, &Lumivex_ImageFrame::slot_BandAdd);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandDelete, image, &Lumivex_ImageFrame::slot_BandDelete);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandEqual, image, &Lumivex_ImageFrame::slot_BandEqual);
    connect(funcs, &Lumivex_FuncsFrame::sig_QuantifySelect, image, &Lumivex_ImageFrame::slot_QuantifySelect);
    connect(funcs, &Lumivex_FuncsFrame::sig_ResizeSame, image, &Lumivex_ImageFrame::slot_ResizeSame);
    connect(funcs, &Lumivex_FuncsFrame::sig_TextRotate, image, &Lumivex_ImageFrame::slot_TextRotate);
    // The four cancel signals belong to LaneAdd, BandAdd, BandDelete and BandEqual above; a new
    // mode that can be cancelled needs both halves connected.
    connect(funcs, &Lumivex_FuncsFrame::sig_LaneAddCancel, image, &Lumivex_ImageFrame::slot_LaneAddCancel);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandAddCancel, image, &Lumivex_ImageFrame::slot_BandAddCancel);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandDeleteCancel, image, &Lumivex_ImageFrame::slot_BandDeleteCancel);
    connect(funcs, &Lumivex_FuncsFrame::sig_BandEqualCancel, image, &Lumivex_ImageFrame::slot_BandEqualCancel);
}

// The image frame's state back to the tab panel; enabling reaches it before the toolbar.
void LumivexFrame::connectImageToFuncs()
{
    auto* funcs = ui->frame_Funcs;
    auto* image = ui->frame_Image;
    connect(image, &Lumivex_ImageFrame::sig_EnableComboBoxOfFont, funcs, &Lumivex_FuncsFrame::slot_EnableComboBoxOfFont);
    connect(image, &Lumivex_ImageFrame::sig_UpdateFontToUI, funcs, &Lumivex_FuncsFrame::slot_UpdateFontToUI);
    connect(image, &Lumivex_ImageFrame::sig_UpdateFontColorToUI, funcs, &Lumivex_FuncsFrame::slot_UpdateFontColorToUI);
    connect(image, &Lumivex_ImageFrame::sig_UpdateArrowlineColorToUI, funcs,
            &Lumivex_FuncsFrame::slot_UpdateArrowlineColorToUI);
    connect(image, &Lumivex_ImageFrame::sig_UpdateWidthToUI, funcs, &Lumivex_FuncsFrame::slot_UpdateWidthToUI);
    // The one pair in this group whose stems differ: the signal has two receivers, and
    // connectImageToHead() ties it to slot_EnableHead().
    connect(image, &Lumivex_ImageFrame::sig_EnableFuncsAndHead, funcs, &Lumivex_FuncsFrame::slot_EnableFuncs);
    connect(image, &Lumivex_ImageFrame::sig_UpdateLBButton, funcs, &Lumivex_FuncsFrame::slot_UpdateLBButton);
    connect(image, &Lumivex_ImageFrame::sig_UpdateBDButton, funcs, &Lumivex_FuncsFrame::slot_UpdateBDButton);
    connect(image, &Lumivex_ImageFrame::sig_UpdateAngle, funcs, &Lumivex_FuncsFrame::slot_UpdateAngle);
    connect(image, &Lumivex_ImageFrame::sig_UpdateInfo, funcs, &Lumivex_FuncsFrame::slot_UpdateInfo);
    connect(image, &Lumivex_ImageFrame::sig_UpdateType, funcs, &Lumivex_FuncsFrame::slot_UpdateType);
    connect(image, &Lumivex_ImageFrame::sig_UpdateTabFuncs, funcs, &Lumivex_FuncsFrame::slot_UpdateTabFuncs);
}

void LumivexFrame::connectHeadToImage()
{
    auto* head = ui->frame_Head;
    auto* image = ui->frame_Image;
    connect(head, &Lumivex_HeadFrame::sig_Undo, image, &Lumivex_ImageFrame::slot_Undo);
    connect(head, &Lumivex_HeadFrame::sig_Redo, image, &Lumivex_ImageFrame::slot_Redo);
    connect(head, &Lumivex_HeadFrame::sig_Save, image, &Lumivex_ImageFrame::slot_Save);
    connect(head, &Lumivex_HeadFrame::sig_Reset, image, &Lumivex_ImageFrame::slot_Reset);
    connect(head, &Lumivex_HeadFrame::sig_Adapt, image, &Lumivex_ImageFrame::slot_Adapt);
    connect(head, &Lumivex_HeadFrame::sig_Origin, image, &Lumivex_ImageFrame::slot_Origin);
    connect(head, &Lumivex_HeadFrame::sig_Import, image, &Lumivex_ImageFrame::slot_Import);
    // Form, Curve and Peak carry the button's checked state: true opens the forms or the window,
    // false closes them.
    connect(head, &Lumivex_HeadFrame::sig_Form, image, &Lumivex_ImageFrame::slot_Form);
    connect(head, &Lumivex_HeadFrame::sig_Curve, image, &Lumivex_ImageFrame::slot_Curve);
    connect(head, &Lumivex_HeadFrame::sig_Peak, image, &Lumivex_ImageFrame::slot_Peak);
}

void LumivexFrame::connectImageToHead()
{
    auto* head = ui->frame_Head;
    auto* image = ui->frame_Image;
    // The second receiver of this signal, after the tab panel's slot_EnableFuncs().
    connect(image, &Lumivex_ImageFrame::sig_EnableFuncsAndHead, head, &Lumivex_HeadFrame::slot_EnableHead);
    connect(image, &Lumivex_ImageFrame::sig_EnableButtons, head, &Lumivex_HeadFrame::slot_EnableButtons);
    // These three keep the toolbar buttons in step when the forms or a window close by other means
    // than their button: closing the curve window itself, for example, sends false.
    connect(image, &Lumivex_ImageFrame::sig_UpdateFormBtn, head, &Lumivex_HeadFrame::slot_UpdateFormBtn);
    connect(image, &Lumivex_ImageFrame::sig_UpdateCurveBtn, head, &Lumivex_HeadFrame::slot_UpdateCurveBtn);
    connect(image, &Lumivex_ImageFrame::sig_UpdatePeakBtn, head, &Lumivex_HeadFrame::slot_UpdatePeakBtn);
}

// Lets the panel lock and free the toolbar without the image frame taking part. slot_EnableHead()
// thus has two senders, the panel and the image frame, and nothing here makes one wait for the
// other.
void LumivexFrame::connectFuncsToHead()
{
    connect(ui->frame_Funcs, &Lumivex_FuncsFrame::sig_EnableHead, ui->frame_Head, &Lumivex_HeadFrame::slot_EnableHead);
    connect(ui->frame_Funcs, &Lumivex_FuncsFrame::sig_DisableHead, ui->frame_Head, &Lumivex_HeadFrame::slot_DisableHead);
}
