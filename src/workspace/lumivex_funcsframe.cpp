/*
 * Runs the tabbed tool panel: requests from the five tool pages go out as signals of this one
 * frame, and slots bring state from outside back to the page that shows it. Most requests are
 * joined signal to signal in init(), so no code here runs when one passes. Two switches decide
 * what can be used: the tab bar as a whole, through enableTabs() and disableTabs(), and tabs 1 to
 * 3, through slot_UpdateTabFuncs(), which keeps its state in isTabFuncsEnabled. Tab icons are set
 * by hand from those switches, the current tab and the theme id, so a change to one of these has
 * to be followed by an icon update.
 */
#include "lumivex_funcsframe.h"
#include "ui_lumivex_funcsframe.h"

#include "ci_maincontrol.h"

#include <QDebug>
#include <QTabBar>

namespace {
// Must match the number and order of the pages in the form. The tab numbers are also written out
// below as plain 0 to 4, in the tab texts, the info routing and the loops over 1 to 3, so moving a
// page means changing all of those places.
constexpr int tabCount = 5;
constexpr int quantifyTab = 2;
constexpr int mwTab = 3;
// Indexed by tab number. With fewer names than tabCount the rest would be null pointers and
// tabIconPath() would build a path from one.
const char* const tabStems[tabCount] = {"imageprocess", "laneandband", "quantify", "analyze", "manual"};
} // namespace

Lumivex_FuncsFrame::Lumivex_FuncsFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::Lumivex_FuncsFrame)
{
    // Creates the pages that init() connects and also connects on_tabWidget_Funcs_currentChanged
    // by its name, so that slot can run from here on.
    ui->setupUi(this);
    // Set before init(), because selecting tab 0 there may announce a tab change, and the handler
    // asks mainCtrl for the theme and reads isTabFuncsEnabled.
    mainCtrl = CI_MainControl::instance();
    isTabFuncsEnabled = false;
    init();
    // Starts out locked until slot_EnableFuncs() runs. A creator can connect only after the
    // constructor returns, so the sig_DisableHead sent here does not reach it.
    disableTabs();
}

Lumivex_FuncsFrame::~Lumivex_FuncsFrame()
{
    // Frees only the struct of pointers; the widgets are children of this frame and go with it.
    // mainCtrl is a shared instance and is not deleted here.
    delete ui;
}

// Tab 2 with IconNormal and theme 0 gives ":/Images/blue/quantify_blue_normal.png"; tab 4 with
// IconDisabled gives ":/Images/manual_disabled.png" under every theme. An id other than 0 counts
// as green, so callers that must not treat an unknown theme that way check for 0 or 1 first.
QString Lumivex_FuncsFrame::tabIconPath(int tab, TabIcon kind, int themeID)
{
    // The empty path makes an empty icon, and tabStems is not read out of range.
    if (tab < 0 || tab >= tabCount)
        return QString();
    const QLatin1String stem(tabStems[tab]);
    if (kind == IconDisabled)
        return QStringLiteral(":/Images/%1_disabled.png").arg(stem);
    const QString theme = themeID == 0 ? QStringLiteral("blue") : QStringLiteral("green");
    const QString state = kind == IconNormal ? QStringLiteral("normal") : QStringLiteral("pressed");
    return QStringLiteral(":/Images/%1/%2_%1_%3.png").arg(theme, stem, state);
}

void Lumivex_FuncsFrame::setTabIcon(int tab, TabIcon kind, int themeID)
{
    ui->tabWidget_Funcs->setTabIcon(tab, QIcon(tabIconPath(tab, kind, themeID)));
}

void Lumivex_FuncsFrame::retranslateTabs()
{
    ui->tabWidget_Funcs->setTabText(0, tr("Image Process"));
    ui->tabWidget_Funcs->setTabText(1, tr("Lane And Band"));
    ui->tabWidget_Funcs->setTabText(2, tr("Quantify Analy"));
    ui->tabWidget_Funcs->setTabText(3, tr("Mol.W Analy"));
    ui->tabWidget_Funcs->setTabText(4, tr("Manual Analy"));
}

void Lumivex_FuncsFrame::init()
{
    qDebug() << "Init Lumivex_FuncsFrame.";
    ui->tabWidget_Funcs->setCurrentIndex(0);
    retranslateTabs();
    for (int tab = 0; tab < tabCount; ++tab)
        setTabIcon(tab, IconDisabled, 0);

    // Every panel request leaves under its own name; the workspace frame wires
    // only this panel to the image frame.
    ImageProcessFrame* image = ui->frame_ImageProcess;
    connect(image, &ImageProcessFrame::sig_ClearSceneSelection, this, &Lumivex_FuncsFrame::sig_ClearSceneSelection);
    connect(image, &ImageProcessFrame::sig_RotateByAngle, this, &Lumivex_FuncsFrame::sig_RotateByAngle);
    connect(image, &ImageProcessFrame::sig_FlipByDirection, this, &Lumivex_FuncsFrame::sig_FlipByDirection);
    connect(image, &ImageProcessFrame::sig_SetFont, this, &Lumivex_FuncsFrame::sig_SetFont);
    connect(image, &ImageProcessFrame::sig_SetFontSize, this, &Lumivex_FuncsFrame::sig_SetFontSize);
    connect(image, &ImageProcessFrame::sig_SetArrowlineWidth, this, &Lumivex_FuncsFrame::sig_SetArrowlineWidth);
    connect(image, &ImageProcessFrame::sig_SetFontColor, this, &Lumivex_FuncsFrame::sig_SetFontColor);
    connect(image, &ImageProcessFrame::sig_SetArrowlineColor, this, &Lumivex_FuncsFrame::sig_SetArrowlineColor);
    connect(image, &ImageProcessFrame::sig_SetCrop, this, &Lumivex_FuncsFrame::sig_SetCrop);
    connect(image, &ImageProcessFrame::sig_Inverse, this, &Lumivex_FuncsFrame::sig_Inverse);
    connect(image, &ImageProcessFrame::sig_Denoise, this, &Lumivex_FuncsFrame::sig_Denoise);
    connect(image, &ImageProcessFrame::sig_Param, this, &Lumivex_FuncsFrame::sig_Param);
    connect(image, &ImageProcessFrame::sig_Pseudo, this, &Lumivex_FuncsFrame::sig_Pseudo);
    connect(image, &ImageProcessFrame::sig_Dyeing, this, &Lumivex_FuncsFrame::sig_Dyeing);
    // Enabling and disabling the tools is this panel's own business.
    connect(image, &ImageProcessFrame::sig_EnableFuncs, this, &Lumivex_FuncsFrame::slot_EnableFuncs);
    // Ends in this frame's own slot rather than in a forwarded signal; the outside learns of it
    // through the sig_DisableHead that disableTabs() sends.
    connect(image, &ImageProcessFrame::sig_DisableFuncs, this, &Lumivex_FuncsFrame::slot_DisableFuncs);
    connect(image, &ImageProcessFrame::sig_TextRotate, this, &Lumivex_FuncsFrame::sig_TextRotate);

    LaneAndBandFrame* laneAndBand = ui->frame_LaneAndBand;
    connect(laneAndBand, &LaneAndBandFrame::sig_LaneAuto, this, &Lumivex_FuncsFrame::sig_LaneAuto);
    connect(laneAndBand, &LaneAndBandFrame::sig_LaneManual, this, &Lumivex_FuncsFrame::sig_LaneManual);
    connect(laneAndBand, &LaneAndBandFrame::sig_LanesResize, this, &Lumivex_FuncsFrame::sig_LanesResize);
    connect(laneAndBand, &LaneAndBandFrame::sig_LanesDelete, this, &Lumivex_FuncsFrame::sig_LanesDelete);
    connect(laneAndBand, &LaneAndBandFrame::sig_LaneAdd, this, &Lumivex_FuncsFrame::sig_LaneAdd);
    connect(laneAndBand, &LaneAndBandFrame::sig_LaneResize, this, &Lumivex_FuncsFrame::sig_LaneResize);
    connect(laneAndBand, &LaneAndBandFrame::sig_LaneDelete, this, &Lumivex_FuncsFrame::sig_LaneDelete);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandDetect, this, &Lumivex_FuncsFrame::sig_BandDetect);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandDetectCancel, this, &Lumivex_FuncsFrame::sig_BandDetectCancel);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandAdd, this, &Lumivex_FuncsFrame::sig_BandAdd);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandDelete, this, &Lumivex_FuncsFrame::sig_BandDelete);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandEqual, this, &Lumivex_FuncsFrame::sig_BandEqual);

    QuantifyToolFrame* quantify = ui->frame_QuantifyTool;
    connect(quantify, &QuantifyToolFrame::sig_QuantifySelect, this, &Lumivex_FuncsFrame::sig_QuantifySelect);
    connect(quantify, &QuantifyToolFrame::sig_UpdateQuantify, this, &Lumivex_FuncsFrame::sig_UpdateQuantify);

    MWAnalyzeToolFrame* molecularWeight = ui->frame_MWAnalyzeTool;
    connect(molecularWeight, &MWAnalyzeToolFrame::sig_ChooseChange, this, &Lumivex_FuncsFrame::sig_ChooseChange);
    connect(molecularWeight, &MWAnalyzeToolFrame::sig_UpdateMWCurveType, this,
            &Lumivex_FuncsFrame::sig_UpdateMWCurveType);

    ManualModeFrame* manual = ui->frame_ManualMode;
    connect(manual, &ManualModeFrame::sig_Rect, this, &Lumivex_FuncsFrame::sig_Rect);
    // Joins the same outgoing signal as the image page's request, so a receiver cannot tell which
    // of the two pages asked.
    connect(manual, &ManualModeFrame::sig_ClearSceneSelection, this, &Lumivex_FuncsFrame::sig_ClearSceneSelection);
    connect(manual, &ManualModeFrame::sig_Align, this, &Lumivex_FuncsFrame::sig_Align);
    connect(manual, &ManualModeFrame::sig_ResizeSame, this, &Lumivex_FuncsFrame::sig_ResizeSame);
    connect(manual, &ManualModeFrame::sig_MTInfo, this, &Lumivex_FuncsFrame::sig_MTInfo);

    connect(image, &ImageProcessFrame::sig_Merge, this, &Lumivex_FuncsFrame::sig_Merge);
    connect(image, &ImageProcessFrame::sig_FluMerge, this, &Lumivex_FuncsFrame::sig_FluMerge);
    connect(image, &ImageProcessFrame::sig_DyeBlue, this, &Lumivex_FuncsFrame::sig_DyeBlue);

    connect(laneAndBand, &LaneAndBandFrame::sig_LaneAddCancel, this, &Lumivex_FuncsFrame::sig_LaneAddCancel);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandAddCancel, this, &Lumivex_FuncsFrame::sig_BandAddCancel);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandDeleteCancel, this, &Lumivex_FuncsFrame::sig_BandDeleteCancel);
    connect(laneAndBand, &LaneAndBandFrame::sig_BandEqualCancel, this, &Lumivex_FuncsFrame::sig_BandEqualCancel);
    connect(laneAndBand, &LaneAndBandFrame::sig_SensitivityChanged, this,
            &Lumivex_FuncsFrame::sig_SensitivityChanged);
}

// Leaves the icons as they are, so the caller has to renew them, as slot_EnableFuncs() does. Tabs
// 1 to 3 keep their own enabled state under the enabled bar.
void Lumivex_FuncsFrame::enableTabs()
{
    ui->tabWidget_Funcs->tabBar()->setEnabled(true);
    ui->frame_ImageProcess->enableButtons();
    // The toolbar never resets the angle: that is the image panel's concern.
    emit sig_EnableHead(false);
}

// Leaves the current tab and isTabFuncsEnabled alone, so a later enableTabs() finds tabs 1 to 3 as
// they were. The theme 0 passed for the icons has no effect, since disabled icons have no theme.
void Lumivex_FuncsFrame::disableTabs()
{
    ui->tabWidget_Funcs->tabBar()->setEnabled(false);
    for (int tab = 0; tab < tabCount; ++tab)
        setTabIcon(tab, IconDisabled, 0);
    ui->frame_ImageProcess->disableControls();
    emit sig_DisableHead();
}

// Expects theme 0 or 1. The normal icons go first and the pressed one last, over the normal one:
// with theme 1, current 2 and the flag set, all five become green and normal, then tab 2 turns
// pressed. With the flag clear, tabs 1 to 3 keep their icons unless one is current.
void Lumivex_FuncsFrame::showThemeIcons(int themeID, int current)
{
    setTabIcon(0, IconNormal, themeID);
    if (isTabFuncsEnabled) {
        for (int tab = 1; tab <= 3; ++tab)
            setTabIcon(tab, IconNormal, themeID);
    }
    setTabIcon(4, IconNormal, themeID);
    if (current >= 0 && current < tabCount)
        setTabIcon(current, IconPressed, themeID);
}

// This slot and the next four go to the image page whichever tab is current, so it is up to date
// when it is next shown.
void Lumivex_FuncsFrame::slot_EnableComboBoxOfFont(bool hasTextItem, bool hasArrowItem)
{
    ui->frame_ImageProcess->setAttributeControlsEnabled(hasTextItem, hasArrowItem);
}

void Lumivex_FuncsFrame::slot_UpdateFontToUI(QFont font)
{
    ui->frame_ImageProcess->showFont(font);
}

void Lumivex_FuncsFrame::slot_UpdateFontColorToUI(QColor color)
{
    ui->frame_ImageProcess->showFontColor(color);
}

void Lumivex_FuncsFrame::slot_UpdateArrowlineColorToUI(QColor color)
{
    ui->frame_ImageProcess->showArrowlineColor(color);
}

void Lumivex_FuncsFrame::slot_UpdateWidthToUI(int width)
{
    ui->frame_ImageProcess->showArrowlineWidth(width);
}

void Lumivex_FuncsFrame::slot_EnableFuncs(bool setAngleZero)
{
    enableTabs();
    // Coming from another tab, this already runs the change handler, and the direct call below
    // runs it again, so receivers of sig_HideMWCheckBox can get it twice in a row.
    ui->tabWidget_Funcs->setCurrentIndex(0);
    // Again directly: when tab 0 was already current no change was announced,
    // and the icons must still follow the enabled state.
    on_tabWidget_Funcs_currentChanged(0);
    if (setAngleZero)
        ui->frame_ImageProcess->setAngle(0);
}

void Lumivex_FuncsFrame::slot_DisableFuncs()
{
    disableTabs();
}

void Lumivex_FuncsFrame::slot_UpdateLBButton(bool b)
{
    ui->frame_LaneAndBand->setLaneButtonsEnabled(b);
}

void Lumivex_FuncsFrame::slot_UpdateBDButton(bool b)
{
    ui->frame_LaneAndBand->setBandButtonsEnabled(b);
}

void Lumivex_FuncsFrame::slot_UpdateAngle(int angle)
{
    ui->frame_ImageProcess->setAngle(angle);
}

// The text reaches only the page of the current tab. The other pages keep what they had, and a
// text is not carried over when the tab changes later.
void Lumivex_FuncsFrame::slot_UpdateInfo(QString text)
{
    switch (ui->tabWidget_Funcs->currentIndex()) {
    case 0:
        ui->frame_ImageProcess->setInfoText(text);
        break;
    case 1:
        ui->frame_LaneAndBand->setInfoText(text);
        break;
    case 2:
        ui->frame_QuantifyTool->setInfoText(text);
        break;
    case 3:
        ui->frame_MWAnalyzeTool->setInfoText(text);
        break;
    default:
        // The manual-mode panel keeps its own fixed hint.
        break;
    }
}

void Lumivex_FuncsFrame::slot_UpdateTabFuncs(bool b)
{
    // Stored before the loop because Qt selects another tab when the current one is disabled,
    // which runs the change handler in the middle of it. showThemeIcons() must then already see
    // false, or it would give tabs 1 to 3 normal icons again.
    isTabFuncsEnabled = b;
    const int themeID = mainCtrl->getThemeID();
    for (int tab = 1; tab <= 3; ++tab) {
        ui->tabWidget_Funcs->setTabEnabled(tab, b);
        // Comes after setTabEnabled() so that it replaces a pressed icon the change handler may
        // have set when the selection moved onto a tab this loop disables next.
        if (!b)
            setTabIcon(tab, IconDisabled, themeID);
        else if (themeID == 0 || themeID == 1)
            setTabIcon(tab, IconNormal, themeID);
    }
}

void Lumivex_FuncsFrame::slot_UpdateType(int type)
{
    // A lane or band mode is entered on its own tab only; any other mode means
    // those have ended, wherever that happens, so none comes back checked
    // with the lane-and-band tab.
    const bool laneOrBandMode = type == OperateLaneAdd || type == OperateBandAdd || type == OperateBandDelete
        || type == OperateBandEqual;
    // OperateLaneAdd arriving while tab 2 is current is dropped; a type outside the four goes
    // through on every tab.
    if (!laneOrBandMode || ui->tabWidget_Funcs->currentIndex() == 1)
        ui->frame_LaneAndBand->checkModeButton(type);
}

void Lumivex_FuncsFrame::on_tabWidget_Funcs_currentChanged(int index)
{
    // Sent on every change, so leaving the tab that shows the check box needs no branch of its
    // own; entering that tab hides it first and shows it again at the end.
    emit sig_HideMWCheckBox();
    // The index is -1 when no tab is current.
    if (index < 0 || index >= tabCount)
        return;
    const int themeID = mainCtrl->getThemeID();
    if (themeID == 0 || themeID == 1)
        showThemeIcons(themeID, index);
    if (index == quantifyTab) {
        emit sig_QuantifyToolFrameShow();
    } else if (index == mwTab) {
        // Loaded before the two signals, so a receiver called directly finds the page with its
        // standard already in place.
        ui->frame_MWAnalyzeTool->loadCurrentStandard();
        emit sig_MWAnalyzeToolFrameShow();
        emit sig_ShowMWCheckBox();
    }
}

void Lumivex_FuncsFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Runs after retranslateUi(), which may set the tab texts from the form, so that the texts
        // given here are the ones that stay.
        retranslateTabs();
    } else if (event->type() == QEvent::StyleChange && ui->tabWidget_Funcs->tabBar()->isEnabled()) {
        // The theme is read at the moment the style changes, so the new id must be in place before
        // a new style sheet is applied. While the tab bar is disabled this is skipped, or the
        // disabled icons would be painted over; slot_EnableFuncs() catches up later.
        const int themeID = mainCtrl->getThemeID();
        if (themeID == 0 || themeID == 1)
            showThemeIcons(themeID, ui->tabWidget_Funcs->currentIndex());
    }
    QFrame::changeEvent(event);
}
