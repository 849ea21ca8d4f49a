#pragma once

#include "globalproperties.h"

#include <QColor>
#include <QFont>
#include <QFrame>

namespace Ui {
class Lumivex_FuncsFrame;
}
class CI_MainControl;

// The column of tool panels at the left of the workspace: one vertical tab per
// tool panel. It re-emits every panel request under the same name, hands the
// image frame's state to the panel concerned, and keeps the tab icons in step
// with the enabled state, the current tab and the theme.
class Lumivex_FuncsFrame : public QFrame
{
    Q_OBJECT
public:
    explicit Lumivex_FuncsFrame(QWidget* parent = nullptr);
    ~Lumivex_FuncsFrame() override;

    enum TabIcon { IconDisabled, IconNormal, IconPressed };
    // Resource path of a tab's icon; the theme is ignored for IconDisabled.
    static QString tabIconPath(int tab, TabIcon kind, int themeID);

signals:
    void sig_ClearSceneSelection();
    void sig_RotateByAngle(int angle, bool isAdd);
    void sig_FlipByDirection(int direction);
    void sig_SetFont(QFont f);
    void sig_SetFontSize(int size);
    void sig_SetArrowlineWidth(int width);
    void sig_SetFontColor(QColor color);
    void sig_SetArrowlineColor(QColor color);
    void sig_SetCrop(bool isCrop);
    void sig_Inverse();
    void sig_Denoise();
    void sig_Param();
    void sig_Pseudo();
    void sig_Dyeing();
    void sig_TextRotate(int angle);
    void sig_Merge();
    void sig_FluMerge();
    void sig_DyeBlue();
    void sig_LaneAuto();
    void sig_LaneManual();
    void sig_LanesResize();
    void sig_LanesDelete();
    void sig_LaneAdd();
    void sig_LaneResize();
    void sig_LaneDelete();
    void sig_LaneAddCancel();
    void sig_SensitivityChanged(int model);
    void sig_BandDetect();
    void sig_BandAdd();
    void sig_BandDelete();
    void sig_BandEqual();
    void sig_BandDetectCancel();
    void sig_BandAddCancel();
    void sig_BandDeleteCancel();
    void sig_BandEqualCancel();
    void sig_QuantifySelect(double cbQuatity);
    void sig_UpdateQuantify(double cbQuatity);
    void sig_ChooseChange();
    void sig_UpdateMWCurveType(CurveType curveType);
    void sig_Align(AlignType alignType);
    void sig_Rect();
    void sig_ResizeSame();
    void sig_MTInfo(double cbQuantity, int bckId, QString unit, bool isThroughOrigin);
    void sig_EnableHead(bool setAngleZero);
    void sig_DisableHead();
    void sig_ShowMWCheckBox();
    void sig_HideMWCheckBox();
    void sig_QuantifyToolFrameShow();
    void sig_MWAnalyzeToolFrameShow();

public slots:
    void slot_EnableComboBoxOfFont(bool hasTextItem, bool hasArrowItem);
    void slot_UpdateFontToUI(QFont font);
    void slot_UpdateFontColorToUI(QColor color);
    void slot_UpdateArrowlineColorToUI(QColor color);
    void slot_UpdateWidthToUI(int width);
    void slot_EnableFuncs(bool setAngleZero);
    void slot_DisableFuncs();
    void slot_UpdateLBButton(bool b);
    void slot_UpdateBDButton(bool b);
    void slot_UpdateAngle(int angle);
    void slot_UpdateInfo(QString text);
    void slot_UpdateTabFuncs(bool b);
    void slot_UpdateType(int type);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_tabWidget_Funcs_currentChanged(int index);

private:
    void init();
    void retranslateTabs();
    void enableTabs();
    void disableTabs();
    void setTabIcon(int tab, TabIcon kind, int themeID);
    // Normal icons on the usable tabs and the pressed icon on the current one.
    void showThemeIcons(int themeID, int current);

    Ui::Lumivex_FuncsFrame* ui;
    CI_MainControl* mainCtrl = nullptr;
    bool isTabFuncsEnabled = false;
};
