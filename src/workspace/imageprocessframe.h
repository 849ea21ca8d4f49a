/*
 * Declares the tool panel as a two-way link between the user and the image: signals carry requests
 * out, and public functions bring the state of the annotations and the enabled controls back in.
 * The panel holds no picture and changes none itself. What it remembers is limited to the colour
 * choices, while a timer keeps the tool buttons in step with the shape shared by the program.
 */
#pragma once

#include "globalproperties.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QTimer>

namespace Ui {
class ImageProcessFrame;
}
class QAbstractButton;

// First tool panel: flip, rotate, crop, annotation tools, image adjustments and
// the attributes of the selected annotation. Every control only emits a signal
// that the tab panel relays to the image frame.
class ImageProcessFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ImageProcessFrame(QWidget* parent = nullptr);
    ~ImageProcessFrame() override;

    // Text and arrow controls are switched separately, so both groups can be on at once.
    void setAttributeControlsEnabled(bool hasTextItem, bool hasArrowItem);
    void showFont(QFont font);
    void showFontColor(QColor color);
    void showArrowlineColor(QColor color);
    void showArrowlineWidth(int width);
    void setAngle(int angle);
    void setInfoText(QString text);
    void enableButtons();
    // Also turns off the attribute controls, which enableButtons does not bring back; call
    // setAttributeControlsEnabled for those.
    void disableControls();

    // The 17 colours of both colour lists, keyed by item index.
    static QColor indexToColor(int index);
    // Returns 17 for a colour outside the table, so check the range before using the result as an
    // array index.
    static int colorToIndex(QColor color);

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
    void sig_EnableFuncs(bool setAngleZero);
    void sig_DisableFuncs();
    void sig_TextRotate(int angle);
    void sig_Merge();
    void sig_DyeBlue();
    void sig_FluMerge();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pushButton_FlipH_clicked();
    void on_pushButton_FlipV_clicked();
    void on_pushButton_Reverse90_clicked();
    void on_pushButton_Forward90_clicked();
    void on_spinBox_Angle_valueChanged(int value);
    void on_pushButton_Rotate_clicked();
    void on_pushButton_Crop_clicked();
    void on_pushButton_CropCancel_clicked();
    void on_pushButton_Arrowline_clicked(bool checked);
    void on_pushButton_Text_clicked(bool checked);
    void on_pushButton_Inverse_clicked();
    void on_pushButton_Denoise_clicked();
    void on_pushButton_Param_clicked();
    void on_pushButton_Pseudo_clicked();
    void on_pushButton_Dyeing_clicked();
    void on_pushButton_DyeBlue_clicked();
    void on_pushButton_Merge_clicked();
    void on_pushButton_Merge_Flu_clicked();
    void on_spinBox_ArrowlineWidth_valueChanged(int value);
    void on_comboBox_ArrowlineColor_currentIndexChanged(int index);
    void on_fontComboBox_currentIndexChanged(int index);
    void on_comboBox_FontColor_currentIndexChanged(int index);
    void on_comboBox_FontSize_currentIndexChanged(int index);
    void on_pushButton_TextReverse90_clicked();
    void on_pushButton_TextForward90_clicked();

private:
    void init();
    void fillColorItems();
    void pollDrawShape();
    void switchTool(bool checked, int shape);

    // Owned; deleted in the destructor.
    Ui::ImageProcessFrame* ui;
    QTimer timer;
    // Copies of the list selections, needed because rebuilding a list clears its own. They can
    // also hold 17, when the colour shown is not in the table.
    int fontColorIndex = 5;
    int arrowlineColorIndex = 5;
};
