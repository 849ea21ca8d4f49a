/*
 * Turns clicks and edits in the image tool panel into signals, and shows the attributes of
 * annotations in the same controls. Most slots only emit; the show functions work the other way
 * and block the control's signals, so that displaying a value is not taken for a user's edit. The
 * active drawing tool is not stored in the panel but in the shared DrawTool::drawShape, which
 * switchTool writes and a timer reads back. The two stored colour indexes let the colour lists be
 * rebuilt in another language without losing the choice.
 */
#include "imageprocessframe.h"
#include "ui_imageprocessframe.h"

#include "drawtool.h"
#include "infohint.h"


namespace {

// Item texts of the colour lists, in index order; index + 2 is the Qt::GlobalColor.
const char* const colorNames[] = {
    QT_TRANSLATE_NOOP("ImageProcessFrame", "black"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "white"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkGray"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "gray"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "lightGray"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "red"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "green"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "blue"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "cyan"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "magenta"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "yellow"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkRed"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkGreen"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkBlue"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkCyan"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkMagenta"),
    QT_TRANSLATE_NOOP("ImageProcessFrame", "darkYellow"),
};
constexpr int colorTableSize = int(sizeof(colorNames) / sizeof(colorNames[0]));

// Sets a tool button's check mark to follow the shared drawing shape, unless
// the user is holding it down: that press decides, not the poll.
void followShape(QAbstractButton* button, bool checked)
{
    // setChecked emits toggled but not clicked, so correcting the mark here does not run the tool
    // slots and does not write drawShape again.
    if (!button->isDown() && button->isChecked() != checked)
        button->setChecked(checked);
}

} // namespace

ImageProcessFrame::ImageProcessFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ImageProcessFrame)
{
    ui->setupUi(this);
    // Both indexes must be set before init(), because fillColorItems selects them in the new
    // lists. Index 5 is red.
    fontColorIndex = 5;
    arrowlineColorIndex = 5;
    init();
    connect(&timer, &QTimer::timeout, this, &ImageProcessFrame::pollDrawShape);
    // A shape set elsewhere in the program reaches the two tool buttons within about 300 ms.
    timer.start(300);
}

ImageProcessFrame::~ImageProcessFrame()
{
    // Frees only the struct of pointers; the widgets themselves are children of this frame and are
    // destroyed with it.
    delete ui;
}

QColor ImageProcessFrame::indexToColor(int index)
{
    // Two values outside the table do occur: -1, which a combo box reports when nothing is
    // selected, and 17, which colorToIndex returns for an unlisted colour. Both become
    // transparent.
    if (index < 0 || index >= colorTableSize)
        return QColor(Qt::transparent);
    return QColor(static_cast<Qt::GlobalColor>(index + Qt::black));
}

// Searches the table for an exact match. QColor's comparison includes alpha, so a half-transparent
// red does not count as red. An unlisted colour gives 17, one past the last index, which
// indexToColor turns into transparent.
int ImageProcessFrame::colorToIndex(QColor color)
{
    for (int i = 0; i < colorTableSize; ++i) {
        if (indexToColor(i) == color)
            return i;
    }
    return colorTableSize;
}

void ImageProcessFrame::init()
{
    ui->fontComboBox->setCurrentText(ANNOTATION_FONT_FAMILY);
    ui->comboBox_FontSize->setCurrentText(ANNOTATION_FONT_SIZE);

    // The attribute controls wait for setAttributeControlsEnabled to report a text or arrow item.
    ui->fontComboBox->setEnabled(false);
    ui->comboBox_FontSize->setEnabled(false);
    ui->pushButton_TextForward90->setEnabled(false);
    ui->pushButton_TextReverse90->setEnabled(false);

    fillColorItems();
    ui->comboBox_FontColor->setEnabled(false);
    ui->comboBox_ArrowlineColor->setEnabled(false);

    ui->pushButton_FlipH->setToolTip(tr("Flip Horizontal"));
    ui->pushButton_FlipV->setToolTip(tr("Flip Vertical"));
    ui->pushButton_Reverse90->setToolTip(tr("Reverse 90"));
    ui->pushButton_Forward90->setToolTip(tr("Forward 90"));
    ui->pushButton_Rotate->setToolTip(tr("Rotate"));
    ui->pushButton_Crop->setToolTip(tr("Crop"));
    ui->pushButton_CropCancel->setToolTip(tr("Crop Cancel"));
    ui->pushButton_Arrowline->setToolTip(tr("Arrowline"));
    ui->pushButton_Text->setToolTip(tr("Text"));
    ui->pushButton_Inverse->setToolTip(tr("Inverse"));
    ui->pushButton_Denoise->setToolTip(tr("Denoise"));
    ui->pushButton_Param->setToolTip(tr("Param"));
    ui->pushButton_Pseudo->setToolTip(tr("Pseudo"));
    ui->pushButton_Dyeing->setToolTip(tr("Dye"));
    ui->pushButton_Merge->setToolTip(tr("Merge"));
    ui->spinBox_ArrowlineWidth->setToolTip(tr("Arrowline Width"));
    ui->comboBox_ArrowlineColor->setToolTip(tr("Arrowline Color"));
    ui->fontComboBox->setToolTip(tr("Font"));
    ui->comboBox_FontColor->setToolTip(tr("Font Color"));
    ui->comboBox_FontSize->setToolTip(tr("Font Size"));

    // A typed angle is announced once, when editing ends, not per keystroke.
    ui->spinBox_Angle->setKeyboardTracking(false);

    InfoHint::setIcon(ui->label_InfoPic);
    ui->label_InfoPic->hide();
}

// Refills both colour lists with names in the current language, keeping the
// chosen indexes and emitting nothing.
void ImageProcessFrame::fillColorItems()
{
    const struct {
        QComboBox* box;
        int index;
    } lists[] = {{ui->comboBox_FontColor, fontColorIndex}, {ui->comboBox_ArrowlineColor, arrowlineColorIndex}};
    for (const auto& list : lists) {
        // Without the blocker, clear() would report index -1 and the first added item index 0; the
        // slots would then overwrite the stored index and announce colours nobody picked.
        const QSignalBlocker blocker(list.box);
        list.box->clear();
        for (int i = 0; i < colorTableSize; ++i) {
            QPixmap swatch(15, 15);
            swatch.fill(indexToColor(i));
            list.box->addItem(QIcon(swatch), tr(colorNames[i]));
        }
        // An index of 17 lies past the last item and leaves the list with no selection, so an
        // unlisted colour stays unlisted after a rebuild.
        list.box->setCurrentIndex(list.index);
    }
}

void ImageProcessFrame::pollDrawShape()
{
    followShape(ui->pushButton_Arrowline, DrawTool::drawShape == ShapeArrowLine);
    followShape(ui->pushButton_Text, DrawTool::drawShape == ShapeText);
}

// Shared by the two tool buttons; checked is the state after the click. Going straight from arrow
// to text only writes the new shape here, and the next poll clears the arrow button's mark.
void ImageProcessFrame::switchTool(bool checked, int shape)
{
    // The shape is written before anything is emitted, so a poll that runs
    // while a receiver works already agrees with the button.
    if (checked) {
        DrawTool::drawShape = shape;
        emit sig_ClearSceneSelection();
    } else {
        DrawTool::drawShape = ShapeSelection;
    }
}

void ImageProcessFrame::setAttributeControlsEnabled(bool hasTextItem, bool hasArrowItem)
{
    ui->fontComboBox->setEnabled(hasTextItem);
    ui->comboBox_FontSize->setEnabled(hasTextItem);
    ui->comboBox_FontColor->setEnabled(hasTextItem);
    ui->pushButton_TextForward90->setEnabled(hasTextItem);
    ui->pushButton_TextReverse90->setEnabled(hasTextItem);
    ui->comboBox_ArrowlineColor->setEnabled(hasArrowItem);
    ui->spinBox_ArrowlineWidth->setEnabled(hasArrowItem);
}

// Signals are blocked so that showing a font does not send it back through sig_SetFont and
// sig_SetFontSize. The size is read in pixels: a font sized in points reports -1 there, so pass
// one sized in pixels.
void ImageProcessFrame::showFont(QFont font)
{
    const QSignalBlocker fontBlocker(ui->fontComboBox);
    const QSignalBlocker sizeBlocker(ui->comboBox_FontSize);
    ui->fontComboBox->setCurrentText(font.family());
    ui->comboBox_FontSize->setCurrentText(QString::number(font.pixelSize()));
}

void ImageProcessFrame::showFontColor(QColor color)
{
    const QSignalBlocker blocker(ui->comboBox_FontColor);
    // The blocked slot cannot store the index, so it is stored here for the next rebuild of the
    // list.
    fontColorIndex = colorToIndex(color);
    ui->comboBox_FontColor->setCurrentIndex(fontColorIndex);
}

void ImageProcessFrame::showArrowlineColor(QColor color)
{
    const QSignalBlocker blocker(ui->comboBox_ArrowlineColor);
    arrowlineColorIndex = colorToIndex(color);
    ui->comboBox_ArrowlineColor->setCurrentIndex(arrowlineColorIndex);
}

void ImageProcessFrame::showArrowlineWidth(int width)
{
    const QSignalBlocker blocker(ui->spinBox_ArrowlineWidth);
    ui->spinBox_ArrowlineWidth->setValue(width);
}

// Unlike the show functions this does not block signals: a value that differs from the current one
// also emits sig_RotateByAngle with isAdd false, while an equal value emits nothing.
void ImageProcessFrame::setAngle(int angle)
{
    ui->spinBox_Angle->setValue(angle);
}

void ImageProcessFrame::setInfoText(QString text)
{
    InfoHint::show(ui->label_InfoPic, ui->label_Infotext, text);
}

void ImageProcessFrame::enableButtons()
{
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // The text rotation buttons depend on a text item being present, so
        // setAttributeControlsEnabled decides about them. The combo boxes and the arrow width are
        // likewise left as they are.
        if (button != ui->pushButton_TextForward90 && button != ui->pushButton_TextReverse90)
            button->setEnabled(true);
    }
    ui->spinBox_Angle->setEnabled(true);
}

void ImageProcessFrame::disableControls()
{
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    // The search also finds the font list, since QFontComboBox derives from QComboBox.
    const auto combos = findChildren<QComboBox*>();
    for (QComboBox* combo : combos)
        combo->setEnabled(false);
    ui->spinBox_ArrowlineWidth->setEnabled(false);
    ui->spinBox_Angle->setEnabled(false);
}

void ImageProcessFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Keeps retranslating the form from being announced as a new font size.
        const QSignalBlocker sizeBlocker(ui->comboBox_FontSize);
        ui->retranslateUi(this);
        // The colour names are added in code, so the list items have to be made again to change
        // language.
        fillColorItems();
    }
    event->accept();
}

void ImageProcessFrame::on_pushButton_FlipH_clicked()
{
    // 1 is horizontal and 0 vertical, the same numbers as the flip codes of cv::flip.
    emit sig_FlipByDirection(1);
}

void ImageProcessFrame::on_pushButton_FlipV_clicked()
{
    emit sig_FlipByDirection(0);
}

void ImageProcessFrame::on_pushButton_Reverse90_clicked()
{
    // isAdd is true for the fixed quarter turns and false for the angle taken from the spin box.
    emit sig_RotateByAngle(-90, true);
}

void ImageProcessFrame::on_pushButton_Forward90_clicked()
{
    emit sig_RotateByAngle(90, true);
}

void ImageProcessFrame::on_spinBox_Angle_valueChanged(int value)
{
    emit sig_RotateByAngle(value, false);
}

void ImageProcessFrame::on_pushButton_Rotate_clicked()
{
    // Sends the angle even when it has not changed, which valueChanged would not do.
    emit sig_RotateByAngle(ui->spinBox_Angle->value(), false);
}

void ImageProcessFrame::on_pushButton_Crop_clicked()
{
    // This signal must go first: a receiver that answers with disableControls also switches off
    // the cancel button, and the next line turns it back on so the crop can be left.
    emit sig_DisableFuncs();
    ui->pushButton_CropCancel->setEnabled(true);
    emit sig_SetCrop(true);
}

void ImageProcessFrame::on_pushButton_CropCancel_clicked()
{
    emit sig_EnableFuncs(false);
    emit sig_SetCrop(false);
}

void ImageProcessFrame::on_pushButton_Arrowline_clicked(bool checked)
{
    switchTool(checked, ShapeArrowLine);
}

void ImageProcessFrame::on_pushButton_Text_clicked(bool checked)
{
    switchTool(checked, ShapeText);
}

void ImageProcessFrame::on_pushButton_Inverse_clicked()
{
    emit sig_Inverse();
}

void ImageProcessFrame::on_pushButton_Denoise_clicked()
{
    emit sig_Denoise();
}

void ImageProcessFrame::on_pushButton_Param_clicked()
{
    emit sig_Param();
}

void ImageProcessFrame::on_pushButton_Pseudo_clicked()
{
    emit sig_Pseudo();
}

void ImageProcessFrame::on_pushButton_Dyeing_clicked()
{
    emit sig_Dyeing();
}

void ImageProcessFrame::on_pushButton_DyeBlue_clicked()
{
    emit sig_DyeBlue();
}

void ImageProcessFrame::on_pushButton_Merge_clicked()
{
    emit sig_Merge();
}

void ImageProcessFrame::on_pushButton_Merge_Flu_clicked()
{
    emit sig_FluMerge();
}

void ImageProcessFrame::on_spinBox_ArrowlineWidth_valueChanged(int value)
{
    emit sig_SetArrowlineWidth(value);
}

void ImageProcessFrame::on_comboBox_ArrowlineColor_currentIndexChanged(int index)
{
    // The colour is sent before the index is stored, so during the emit arrowlineColorIndex still
    // holds the previous choice. Index 7, for example, sends Qt::blue.
    emit sig_SetArrowlineColor(indexToColor(index));
    arrowlineColorIndex = index;
}

void ImageProcessFrame::on_fontComboBox_currentIndexChanged(int index)
{
    // Only the family comes from the panel. Size and style are those of the application's default
    // font, so they say nothing about the annotation.
    QFont font;
    font.setFamily(ui->fontComboBox->itemText(index));
    emit sig_SetFont(font);
}

void ImageProcessFrame::on_comboBox_FontColor_currentIndexChanged(int index)
{
    emit sig_SetFontColor(indexToColor(index));
    fontColorIndex = index;
}

void ImageProcessFrame::on_comboBox_FontSize_currentIndexChanged(int index)
{
    // Text that is not a whole number, including the empty text of index -1, is sent as 0.
    emit sig_SetFontSize(ui->comboBox_FontSize->itemText(index).toInt());
}

void ImageProcessFrame::on_pushButton_TextReverse90_clicked()
{
    emit sig_TextRotate(-90);
}

void ImageProcessFrame::on_pushButton_TextForward90_clicked()
{
    emit sig_TextRotate(90);
}
