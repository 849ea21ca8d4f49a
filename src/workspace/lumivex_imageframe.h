#pragma once
// The hub of the workspace: shows the picture under the annotation scene and
// owns everything the analysis works on (images, scene, view, undo stack,
// lanes, band lines, interaction mode, curve data, result dialogs).
//
// Member functions live in one file per family: lumivex_imageframe.cpp holds
// construction, set-up, the timer, modes and undo; lumivex_imageframe_<concern>.cpp
// the handlers of each concern. Keep this header grouped the same way: one
// commented block per family, so each family's declarations merge on their own.

#include "globalproperties.h"

#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QPolygonF>
#include <QTimer>
#include <opencv2/core.hpp>

#include <memory>
#include <vector>

class CI_MainControl;
class CurveDialog;
class DrawScene;
class DrawView;
class FormFrame;
class GraphicsArrowLineItem;
class GraphicsBandLineItem;
class GraphicsItemGroup;
class GraphicsPixmapItem;
class GraphicsQuantifyRectItem;
class GraphicsRectItem;
class GraphicsTextItem;
struct LoadedPicture;
class PeakDialog;
class QAction;
class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsTextItem;
class QUndoCommand;
class QUndoStack;
class RemoveShapeCommand;
class QUndoView;

namespace Ui {
class Lumivex_ImageFrame;
}

// Band lines of one kind (upper limit, centre or lower limit), one inner list per lane.
using BandLineList = QList<QList<GraphicsBandLineItem*>>;

class Lumivex_ImageFrame : public QFrame
{
    Q_OBJECT

public:
    explicit Lumivex_ImageFrame(QWidget* parent = nullptr);
    ~Lumivex_ImageFrame() override;

    // ---- Set-up, timer, interaction mode, undo (lumivex_imageframe.cpp) ----
    // Emits the hint text of operateType, then operateType itself; every
    // handler that changes operateType calls it afterwards.
    void updateOperateInfo();
    // Enters a mode, or leaves the current one (OperateIdle): the scene's
    // band-edit flag is on exactly in the band modes, and the mode buttons
    // follow the announced mode. Every path that starts or ends a mode goes here.
    void setMode(OperateType mode);
    void leaveMode() { setMode(OperateIdle); }
    // The platform's redo keys, then Ctrl+Y and Ctrl+Shift+Z where missing:
    // users coming from any system find redo under the keys they know.
    static QList<QKeySequence> redoKeys(QList<QKeySequence> platformKeys);
    void createUndoView();
    void onTimerTick();
    // A new, empty band-line list owned by bandLinesStore (freed by resetScene).
    BandLineList* newBandLineList();

    // ---- Image loading and display (lumivex_imageframe_loading.cpp, _view.cpp) ----
    // Reads and checks the file before anything is removed: a file that cannot
    // be used is reported and leaves the previous picture and all its state as
    // they were. Returns whether the picture was loaded.
    bool loadImage(const QString& path, int imageType);
    // Clears lanes, band lines, curves, counters and the undo history for a new picture.
    void resetScene();
    // Shows the pixmap in pixmapItem and fits the view to its height.
    void setImagePixmap(const QPixmap& pixmap);
    // White backdrop behind a bright picture, black behind a dark one.
    void updateBackdropBrush();
    void setViewScale(double scale);
    // The picture as shown, converted once per pixmap change (grey readout, backdrop).
    const QImage& shownImage();

    // ---- Ownership of lanes, band lines and groups (lumivex_imageframe_ownership.cpp) ----
    // Takes the previous picture's lanes, band lines, lane groups and marks
    // out of the scene; returns them for deleteLeftOverItems.
    QList<QPointer<QObject>> takeAnalysisItemsOut();
    // Deletes those of them that no undo command took along when the history
    // was cleared, and every band-line list.
    void deleteLeftOverItems(const QList<QPointer<QObject>>& items);
    // Frees the band-line lists that neither the frame nor a command refers to.
    void dropUnusedBandLineLists();

    // ---- Closing (lumivex_imageframe_close.cpp) ----
    // Offers to save a shown picture, then removes a temporary edit file given
    // on the command line. False when the user cancels the question, or wanted
    // to save and the save was cancelled or failed: the window then stays open.
    bool askSaveOnClose();

    // ---- Recomputation, quantity curve, lane check boxes (lumivex_imageframe_results.cpp) ----
    // Lane numbers, lane check boxes and quantify-rectangle labels, rebuilt
    // from the scene; the first step of every recomputation.
    void updateLabels();
    // The quantity curve of manual mode from the Standard rectangles.
    void updateStandardCurve(const QList<QGraphicsItem*>& rectangles);
    // The result forms below the picture.
    FormFrame* resultForms() const;
    // Lane numbers and rectangle labels made by updateLabels, so each run
    // removes exactly these.
    QList<QPointer<QGraphicsTextItem>> resultLabelItems;

    // ---- Lane placement and band detection (lumivex_imageframe_lanes.cpp, lumivex_imageframe_bands.cpp) ----
    // Rows (top, bottom) and column spans of the lanes in a smoothed 8-bit
    // image, with laneThreshold as the threshold base.
    std::pair<int, int> getLaneVerticalRange(const cv::Mat& image);
    std::vector<std::pair<int, int>> getLaneSpans(const cv::Mat& image);
    // One lane of the given width per span, all in a new lane group, pushed as one command.
    void addLanes(const std::vector<std::pair<int, int>>& spans, const std::pair<int, int>& range, int width);
    // Removes every lane and band after asking; false when the user declines.
    bool deleteAllLanes();
    // The question of deleteAllLanes alone; *asked tells whether there was
    // anything to ask about. Nothing is removed.
    bool confirmDeleteAllLanes(bool* asked);
    void removeLanes();
    void removeBandLines();
    // Finds the bands of every lane and pushes them as one command; see the .cpp.
    bool detectBands(bool force);
    // Builds the band lines of one lane and appends them to the three lists.
    void drawLaneBands(const QList<int>& upperRows, const QList<int>& centreRows, const QList<int>& lowerRows,
                       QPolygonF& lanePolygon, int top, int width, int height);
    // Keep the frame's members in step with the undo and redo of lane and band commands.
    void onUpdateGroup(GraphicsItemGroup* myGroup);
    void onUpdateStandLaneNumberList(QList<int> list);
    void onUpdateLineList(BandLineList* upper, BandLineList* centre, BandLineList* lower);

    // ---- Image operations: saving, tonal operations, merges, rotate, flip, crop, reset
    //      (lumivex_imageframe_saving.cpp, _imageops.cpp, _geometry.cpp) ----
    // Saves the rendered scene to a file the user picks. False when the user
    // cancelled or the write failed (a failure is shown and logged).
    bool saveImage();
    // True when the scene holds only the picture and its backdrop, or when the
    // user agrees to remove every annotation, lane and band (one undo step).
    bool clearAllForTransform();
    // The question of clearAllForTransform alone: true when there is nothing
    // to remove or the user agrees; nothing is removed.
    bool confirmClearAll();
    bool hasItemsBesidesPicture() const;
    // Bakes a rotation of the picture into the display and the working image
    // as one undo step; nothing at rotation 0. False when the user declines:
    // the picture then stays turned and nothing changed.
    bool applyTransform();
    bool isPictureTurned() const;
    // The working image as applyTransform would leave it: turned upright into
    // the scene rectangle, or workMat itself when the picture is not turned.
    cv::Mat uprightWorkImage() const;
    // applyTransform after its question, on a turned picture; upright is
    // uprightWorkImage(), which the caller may already have for other work.
    void bakeRotation(const cv::Mat& upright);
    // The pseudo-colour pixels of the last pseudo-colour run over a background file.
    void mergePseudoWithBackground(const QString& fileName, const cv::Mat& pseudo, cv::Mat& out);

    // ---- Editing on the image (lumivex_imageframe_editing.cpp, _lanemodes.cpp, _clickmodes.cpp,
    //      _bandproperty.cpp) ----
    // Clears the scene before an image transform, as one undoable step.
    void removeAllItems();
    // One undo command for an item the select tool or align has just moved.
    void moveSingleItem(QGraphicsItem* item, QPointF delta);
    // A moved band line's bandY and its neighbours' drag limits follow it; a
    // moved lane group takes every band line's data along.
    void shiftBandLimits(QGraphicsItem* item, QPointF delta);
    void onUpdateBandsLimit(QGraphicsItem* item, QPointF delta);
    // Puts every lane into the lane group (one undo step), or selects the group.
    void groupLanes();
    void ungroupLanes();
    void onPeakDialogRejected();
    void setEqualMark(double dUp, double dDown, int oldLane, int oldBand, int newLane, int newBand);
    void setReferenceMark(int oldLane, int oldBand, int newLane, int newBand);
    // Moves the band lines and marks along with the lane group as it is dragged.
    void bandsFollowLaneGroup();
    // The group offset the band lines have followed during the current drag.
    QPointF groupDragStart;
    QPointF bandsFollowedBy;
    bool isGroupDragging = false;

private:
    void moveSelection(QList<QGraphicsItem*> moved, QPointF delta);
    // The command that takes a reshaped lane's bands away and moves the band
    // lists with it, or null when there is nothing to do.
    QUndoCommand* laneReshaping(GraphicsRectItem* lane, int oldLeft);
    // The command that takes every band line away, or null when there is none.
    QUndoCommand* bandLinesRemoval();
    // Pushes a mouse edit and the band removal it brought as one undo step.
    void pushWithBandRemoval(QUndoCommand* bandRemoval, QUndoCommand* edit, const QString& text);
    RemoveShapeCommand* newRemoval(const QList<QGraphicsItem*>& items, const QString& words);
    // The lanes in the left-to-right order.
    QList<GraphicsRectItem*> sortedLanes() const;
    bool lanesAreGrouped() const;
    int markPixelSize() const;
    void addLaneAt(const QPoint& point);
    void addBandAt(const QPoint& point);
    void deleteBandAt(const QPoint& point);
    void markEqualBandAt(const QPoint& point);
    void markReferenceBandAt(const QPoint& point);
    bool toggleStandardLaneAt(const QPoint& point);

public:

signals:
    void sig_EnableComboBoxOfFont(bool hasTextItem, bool hasArrowItem);
    void sig_UpdateFontToUI(QFont font);
    void sig_UpdateFontColorToUI(QColor color);
    void sig_UpdateArrowlineColorToUI(QColor color);
    void sig_UpdateWidthToUI(int width);
    void sig_EnableFuncsAndHead(bool setAngleZero);
    void sig_EnableButtons(bool b);
    void sig_UpdateUndoRedo(bool canUndo, bool canRedo);
    void sig_UpdateFormBtn(bool checked);
    void sig_UpdateCurveBtn(bool checked);
    void sig_UpdatePeakBtn(bool checked);
    void sig_UpdateAngle(int angle);
    void sig_UpdateTabFuncs(bool b);
    void sig_UpdateLBButton(bool b);
    void sig_UpdateBDButton(bool b);
    void sig_UpdateInfo(QString text);
    void sig_UpdateType(OperateType type);
    void sig_sendCurImage(QImage image, int type);
    void sig_sendMWInfo(QString standName, int laneIndex);
    void sig_sendPeakImage(QImage image, int peakIndex);

public slots:
    // ---- Undo and redo from the toolbar (lumivex_imageframe.cpp) ----
    void slot_Undo();
    void slot_Redo();

    // ---- Import, zoom and cursor readout (lumivex_imageframe_loading.cpp, _view.cpp) ----
    void slot_Import();
    void slot_Adapt();
    void slot_Origin();
    void positionChanged(int x, int y);

    // ---- Recomputation and its triggers (lumivex_imageframe_results.cpp) ----
    void indexChangedHandle(int index);
    void slot_UpdateMWCurveType(CurveType curveType);
    void slot_ChooseChange();
    void slot_ShowMWCheckBox();
    void slot_HideMWCheckBox();
    void slot_MTInfo(double cbQuantity, int bckId, QString unit, bool isThroughOrigin);
    void slot_UpdateQuantify(double cbQuatity);

    // ---- Lane placement and band detection (lumivex_imageframe_lanes.cpp, lumivex_imageframe_bands.cpp) ----
    void slot_LaneAuto();
    void slot_LaneManual();
    void slot_BandDetect();
    void slot_SensitivityChanged(int model);
    void slot_BandDetectCancel();
    void slot_removeBands();

    // ---- Image operations (lumivex_imageframe_saving.cpp, _imageops.cpp, _geometry.cpp) ----
    void slot_Save();
    void slot_Inverse();
    void slot_Denoise();
    void slot_Param();
    void slot_UpdateHistoedImage(int minInten, int maxInten);
    void slot_UpdateBCImage(double a, double b);
    void slot_Pseudo();
    void slot_Dyeing();
    void slot_DyeBlue();
    void slot_Merge();
    void slot_FluMerge();
    void slot_PseudoMerge();
    void slot_RotateByAngle(int angle, bool isAdd);
    void slot_FlipByDirection(int direction);
    void slot_SetCrop(bool isCrop);
    void slot_PixmapChange(QPixmap oldPixmap, int oldAngle, QPoint oldOriginPoint, QPixmap cropPixmap, QRect cropRect);
    void slot_Reset();
    void slot_Rect();

    // ---- Editing on the image (lumivex_imageframe_editing.cpp, _lanemodes.cpp, _clickmodes.cpp,
    //      _bandproperty.cpp) ----
    void itemSelected();
    void itemDeleted(QString oldText, bool isAddToStack);
    void itemTextChanged(QGraphicsItem* item, QString oldText);
    void textChanged(QString text);
    void itemAdded(QGraphicsItem* item);
    void itemAddedPoint(QGraphicsItem* item, QPointF point);
    void itemResize(QGraphicsItem* item, int handle, QPointF scale);
    void itemControl(QGraphicsItem* item, int handle, QPointF newPos, QPointF lastPos_);
    void itemMoved(QGraphicsItem* item, QPointF oldPosition);
    void on_copy();
    void on_cut();
    void on_paste();
    void slot_ClearSceneSelection();
    void slot_Align(AlignType alignType);
    void slot_TextRotate(int angle);
    void slot_ResizeSame();
    void slot_SetFont(QFont f);
    void slot_SetFontSize(int size);
    void slot_SetFontColor(QColor color);
    void slot_SetArrowlineColor(QColor color);
    void slot_SetArrowlineWidth(int width);
    void slot_LanesResize();
    void slot_LanesDelete();
    void slot_LaneAdd();
    void slot_LaneResize();
    void slot_LaneDelete();
    void slot_MouseClick(QPoint point);
    void slot_MouseDoubleClick(QPoint point);
    void slot_BandAdd();
    void slot_BandDelete();
    void slot_BandEqual();
    void slot_LaneAddCancel();
    void slot_BandAddCancel();
    void slot_BandDeleteCancel();
    void slot_BandEqualCancel();
    void slot_QuantifySelect(double cbQuatity);

    // ---- Result windows and report answers (lumivex_imageframe_windows.cpp) ----
public:
    // Hides the forms and wires their close button and report requests; part of the set-up.
    void connectResultWindows();
    // The single selected lane's profile in the lane-profile dialog.
    void showLaneProfile();
    // Selects lane laneIndex (left to right) alone and shows its profile.
    void showLaneProfileAt(int laneIndex);
    void showPeakLaneButtons();
    // Refreshes the open curve and lane-profile dialogs; the last step of every recomputation.
    void refreshResultDialogs();
    // The path of the picture loaded now.
    QString loadedPicturePath() const;
signals:
    void sig_sendPicturePath(QString path);
public slots:
    void slot_Form(bool checked);
    void slot_Curve(bool checked);
    void slot_Peak(bool checked);
    void slot_sendCurImageToPdf(int type);
    void slot_sendMWInfoToPdf();
    void slot_sendPeakImageToPdf(int peakIndex);
    void slot_sendPicturePathToPdf();
    void slot_QuantifyToolFrameShow();
    void slot_MWAnalyzeToolFrameShow();
private:
    void fillCurveDialog(CurveDialog* dialog);
    // Cuts lane laneIndex of lanes (left to right) out of the analysed picture into dialog.
    void showProfileOfLane(PeakDialog* dialog, const QList<QGraphicsItem*>& lanes, int laneIndex);
    // The lane whose profile the open dialog shows; only compared, never dereferenced.
    QGraphicsItem* profiledLane = nullptr;
    // Records a band limit line dragged in the lane-profile dialog as one move.
    void onProfileBandLineMoved(QGraphicsItem* line, QPointF delta);
    // Set by every successful load; the report names this picture.
    QString loadedPicPath;

    // ---- Keeping the picture fitted (lumivex_imageframe_layout.cpp) ----
public:
    // True while the view shows the picture at the scale that fits it (after
    // a load or Adapt, until the user zooms): resizing the view then refits.
    bool isViewFitted() const;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void init();
    void startupImport();
    void removeImageItems();
    // ---- Refused pictures (lumivex_imageframe_loading.cpp) ----
    // Shows why a picture cannot be opened in a Warning box, and logs it.
    void refuseImport(const QString& path, const LoadedPicture& picture);
    // Reads and checks a picture file under the busy cursor.
    static LoadedPicture readPicture(const QString& path);
    // The part of loadImage after the file was read and accepted: shows the
    // picture, names it in the status row, and for a gel offers detection.
    bool showLoadedPicture(const QString& path, LoadedPicture& picture, int imageType);
    // View scale at which content of this size fits the height of the mdiArea.
    double fitScaleFor(const QSizeF& content) const;
    // Image operations: the display as an 8-bit BGR matrix, a processed
    // display shown and pushed as one adjustment, and the working-image switch
    // of a geometry command (after on redo, before on undo).
    cv::Mat shownBgr();
    void showMat(const cv::Mat& mat);
    void pushAdjustment(const QPixmap& before, bool recolourBackdrop = false);
    // Dyeing and the colour gradient: a colour from the colour dialog applied to the display.
    void dye(const QColor& initial, cv::Mat (*colouring)(const cv::Mat&, const QColor&));
    // The file of a merge; empty when cancelled or when there is no picture to merge with.
    QString askMergeFile();
    template <typename Command>
    void pushWithWorkingImages(Command* command, const cv::Mat& after, const cv::Mat& before);
    void finishCrop();

    QImage shownImageCache;
    qint64 shownImageKey = 0;
    // The picture path given on the command line; only it may name a temporary edit file.
    QString commandLinePicPath;

public:
    // ---- Shared state: read and written directly by the handlers of every family ----
    Ui::Lumivex_ImageFrame* ui;
    CI_MainControl* mainCtrl;
    DrawView* view = nullptr;             // in the form's mdiArea
    DrawScene* scene = nullptr;           // child of the frame
    QUndoStack* undoStack = nullptr;      // child of the frame; every edit is pushed here
    QUndoView* undoView = nullptr;        // only made by createUndoView
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* cutAction = nullptr;
    GraphicsPixmapItem* pixmapItem = nullptr; // the picture; null until the first load
    QGraphicsRectItem* bkRectItem = nullptr;  // backdrop behind the picture
    int rotateAngle = 0;                      // rotation of pixmapItem in degrees
    QTimer timer;                             // the 300 ms poll; crop stops it
    int pasteCount = 0;
    QString oldText;                          // text of a text item before editing
    double fitScale = 0;                      // view scale that fits the image height
    double laneThreshold = 0;                 // mean grey of the lane area of automatic detection
    // Guarded: a group out of the scene goes with the last command that holds it.
    QPointer<GraphicsItemGroup> laneGroup;
    bool isLanesGrouped = false;
    bool isPeakShown = false;
    OperateType operateType = OperateNoImage;

    // Images: srcPixmap is the display as loaded, workMat the grey working
    // image of the analysis (8 or 16 bit, bands bright on dark) and srcMat a
    // separate copy of workMat as loaded, for the reset.
    QPixmap srcPixmap;
    QPixmap oldPixmap;   // display before the last image operation
    cv::Mat srcMat;
    cv::Mat workMat;
    bool workMatInverted = false; // workMat holds the negative of the loaded file
    cv::Mat paramSrcMat; // grey copy of the display for the intensity dialog
    cv::Mat paramDstMat; // its last result

    // Sources of the last copy or cut; guarded, since a paste may come after they are gone.
    QList<QPointer<GraphicsTextItem>> copiedTextItems;
    QList<QPointer<GraphicsArrowLineItem>> copiedArrowItems;
    QList<QPointer<GraphicsQuantifyRectItem>> copiedRectItems;
    QList<GraphicsTextItem*> selectedTextItems;
    QList<GraphicsArrowLineItem*> selectedArrowItems;

    // Band lines per lane, in left-to-right lane order; null without bands.
    // The lists belong to bandLinesStore (get one with newBandLineList), which
    // frees a list once neither the frame nor an undo command refers to it.
    // Lines and lanes belong to the scene, or to the commands holding them out
    // of it (see HeldItems).
    BandLineList* upperBandLinesList = nullptr;
    BandLineList* bandLinesList = nullptr;
    BandLineList* downBandLinesList = nullptr;
    std::vector<std::unique_ptr<BandLineList>> bandLinesStore;

    QGraphicsTextItem* rMarkItem = nullptr; // "R": owned by the frame while outside the scene
    QGraphicsTextItem* eMarkItem = nullptr; // "E": likewise
    bool isMWCheckBoxHidden = true;
    QList<int> standLaneNumberList; // standard lane indices, in the order they were marked

    // Molecular-weight curve.
    QList<double> mwLogList;
    QList<double> mwRfList;
    QList<double> mwSlopeList;
    QList<double> mwInterceptList;
    QList<double> mwR2List;
    QPointer<CurveDialog> curveDialog; // made on demand; deletes itself when closed
    QPointer<PeakDialog> peakDialog;   // likewise
    int standardUnitType = 4;          // StandardUnitType of the current standard; 4: none
    int lastClickX = 0;                // last click in the standard-lane mode
    int lastClickY = 0;
    int curveType = LogLinerFit;
    double cbQuatity = 1.0;            // reference quantity of the lane tables

    // Quantify rectangles and the manual-mode quantity curve.
    int normalBandNo = 1;
    int standardBandNo = 1;
    int backgroundBandNo = 1;
    QList<int> freeNormalNos;
    QList<int> freeStandardNos;
    QList<int> freeBackgroundNos;
    QList<double> quantityLogList;
    QList<double> quantityVolumeList;
    double cbQuantity = 0;
    int bckId = 0;                 // background: 0 automatic, 1 manual
    QString unit;
    bool isThroughOrigin = false;
    double quantitySlope = 0;
    double quantityIntercept = 0;
    double quantityR2 = 0;

    bool isFirstTickDone = false;  // the start-up import has run
    int cursorX = 0;               // last cursor position in image pixels
    int cursorY = 0;
    cv::Mat pseudoMaskList;        // 8-bit, 1 per coloured pixel of the last pseudo-colour image
};
