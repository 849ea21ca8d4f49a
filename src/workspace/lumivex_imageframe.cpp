/*
 * Builds the picture area and runs its timer, interaction modes and undo. init creates the undo
 * stack first, then the scene, the view on that scene and the items that lie in it, and connects
 * their signals to the handlers of this class. From then on an edit pushed to the stack moves its
 * index, which starts the recomputation. A 300 ms timer reports the state of history, lanes and
 * bands to the outside, and its first tick starts the import. Modes change through setMode, which
 * announces each one with its hint.
 */
#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "ci_maincontrol.h"
#include "drawscene.h"
#include "drawview.h"
#include "formframe.h"
#include "importdialog.h"
#include "sceneitemtypes.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QMdiSubWindow>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUndoStack>
#include <QUndoView>

namespace {
// A green band mark, kept out of the scene until a mark command places it.
QGraphicsTextItem* newBandMark(const QString& text, qreal z, Qt::Alignment alignment)
{
    // The item has neither parent nor scene here, so whoever holds the pointer must delete it
    // unless a scene takes it over.
    auto* mark = new QGraphicsTextItem(text);
    mark->setZValue(z);
    mark->setDefaultTextColor(Qt::green);
    // defaultTextOption returns a copy, so the changed alignment counts only once it is set back
    // on the document.
    QTextOption option = mark->document()->defaultTextOption();
    option.setAlignment(alignment);
    mark->document()->setDefaultTextOption(option);
    return mark;
}
} // namespace

Lumivex_ImageFrame::Lumivex_ImageFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::Lumivex_ImageFrame)
    , mainCtrl(CI_MainControl::instance())
{
    ui->setupUi(this);
    init();
    connect(&timer, &QTimer::timeout, this, &Lumivex_ImageFrame::onTimerTick);
    // The timer starts after init because a tick uses the undo stack and the scene. The first tick
    // needs a running event loop, so the import dialog cannot open inside the constructor.
    timer.start(300);
}

Lumivex_ImageFrame::~Lumivex_ImageFrame()
{
    timer.stop();
    // Children are deleted after our members are gone: nothing they emit on
    // the way out may reach this frame. The commands go first, while the
    // items they refer to still exist.
    undoStack->disconnect(this);
    scene->disconnect(this);
    view->disconnect(this);
    delete undoStack;
    // Marks inside the scene go with it; outside it they are ours.
    for (QGraphicsTextItem* mark : {rMarkItem, eMarkItem}) {
        if (mark && !mark->scene())
            delete mark;
    }
    // The undo view has no parent, so no other object deletes it; the pointer is null when
    // createUndoView was never called, and deleting null does nothing.
    delete undoView;
    delete ui;
}

void Lumivex_ImageFrame::init()
{
    qDebug() << "Init Lumivex_ImageFrame.";

    undoStack = new QUndoStack(this);
    // Every push, undo and redo recomputes labels, curves and results.
    connect(undoStack, &QUndoStack::indexChanged, this, &Lumivex_ImageFrame::indexChangedHandle);
    // A push may drop commands, and with them the last use of band-line lists.
    connect(undoStack, &QUndoStack::indexChanged, this, &Lumivex_ImageFrame::dropUnusedBandLineLists);

    // An action made by the stack enables and disables itself with canUndo. Adding it to the frame
    // is what makes its shortcut work without a menu.
    undoAction = undoStack->createUndoAction(this, tr("undo"));
    undoAction->setShortcuts(QKeySequence::Undo);
    addAction(undoAction);
    redoAction = undoStack->createRedoAction(this, tr("redo"));
    redoAction->setShortcuts(redoKeys(QKeySequence::keyBindings(QKeySequence::Redo)));
    addAction(redoAction);

    copyAction = new QAction(tr("copy"), this);
    copyAction->setShortcuts(QKeySequence::Copy);
    addAction(copyAction);
    pasteAction = new QAction(tr("paste"), this);
    pasteAction->setShortcuts(QKeySequence::Paste);
    addAction(pasteAction);
    cutAction = new QAction(tr("cut"), this);
    cutAction->setShortcuts(QKeySequence::Cut);
    addAction(cutAction);
    connect(copyAction, &QAction::triggered, this, &Lumivex_ImageFrame::on_copy);
    connect(pasteAction, &QAction::triggered, this, &Lumivex_ImageFrame::on_paste);
    connect(cutAction, &QAction::triggered, this, &Lumivex_ImageFrame::on_cut);

    scene = new DrawScene(this);
    connect(scene, &QGraphicsScene::selectionChanged, this, &Lumivex_ImageFrame::itemSelected);
    connect(scene, &DrawScene::itemDeleted, this, &Lumivex_ImageFrame::itemDeleted);
    connect(scene, &DrawScene::itemTextChanged, this, &Lumivex_ImageFrame::itemTextChanged);
    connect(scene, &DrawScene::itemAdded, this, &Lumivex_ImageFrame::itemAdded);
    connect(scene, &DrawScene::itemMoved, this, &Lumivex_ImageFrame::itemMoved);
    connect(scene, &DrawScene::itemResize, this, &Lumivex_ImageFrame::itemResize);
    connect(scene, &DrawScene::itemControl, this, &Lumivex_ImageFrame::itemControl);
    connect(scene, &DrawScene::sig_MouseClick, this, &Lumivex_ImageFrame::slot_MouseClick);
    connect(scene, &DrawScene::sig_MouseDoubleClick, this, &Lumivex_ImageFrame::slot_MouseDoubleClick);
    connect(scene, &DrawScene::sig_removeBands, this, &Lumivex_ImageFrame::slot_removeBands);
    connect(scene, &DrawScene::itemAddedPoint, this, &Lumivex_ImageFrame::itemAddedPoint);

    view = new DrawView(scene);
    scene->view = view;
    connect(view, &DrawView::positionChanged, this, &Lumivex_ImageFrame::positionChanged);
    connect(view, &DrawView::sig_PixmapChange, this, &Lumivex_ImageFrame::slot_PixmapChange);
    view->setRenderHint(QPainter::Antialiasing);
    view->setCacheMode(QGraphicsView::CacheBackground);
    // The view no longer saves and restores the painter around each item, so an item's paint code
    // must leave the painter state as it found it.
    view->setOptimizationFlags(QGraphicsView::DontSavePainterState);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A vertical bar that is always there keeps the viewport width from jumping when the content
    // grows taller than the view.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scene->setBackgroundBrush(QColor(QStringLiteral("#E5E5E5")));
    // The sub-window takes the view as its child.
    ui->mdiArea->addSubWindow(view, Qt::FramelessWindowHint)->showMaximized();
    ui->mdiArea->installEventFilter(this); // a resize refits a fitted picture

    // The scene owns the backdrop once it is added. The value -1 puts it below items at the
    // default height of 0, such as a picture that sets none.
    bkRectItem = new QGraphicsRectItem();
    bkRectItem->setPen(Qt::NoPen);
    bkRectItem->setZValue(-1);
    scene->addItem(bkRectItem);

    connectResultWindows();
    if (FormFrame* forms = resultForms())
        connect(forms, &FormFrame::sig_finishPeakImage, this, &Lumivex_ImageFrame::groupLanes,
                Qt::UniqueConnection);

    rMarkItem = newBandMark(QStringLiteral("R"), 10001, Qt::AlignCenter);
    eMarkItem = newBandMark(QStringLiteral("E"), 10002, Qt::AlignLeft);

    ui->label_X->setText(QStringLiteral("X:"));
    ui->label_Y->setText(QStringLiteral("Y:"));
}

BandLineList* Lumivex_ImageFrame::newBandLineList()
{
    // The store may move its pointers when it grows, but the lists themselves stay in place, so
    // raw pointers handed out earlier remain valid. The caller must not delete the list, and must
    // give it to the frame or to a command before the next index change, or
    // dropUnusedBandLineLists frees it.
    bandLinesStore.push_back(std::make_unique<BandLineList>());
    return bandLinesStore.back().get();
}

void Lumivex_ImageFrame::onTimerTick()
{
    // The states are sent on every tick, changed or not, so a receiver that altered its buttons in
    // between is brought back in step within about 300 ms.
    emit sig_UpdateUndoRedo(undoStack->canUndo(), undoStack->canRedo());

    bool hasLane = false;
    bool hasBandLine = false;
    // Each flag stays true once a matching item is found: a scene with two lanes and no band line
    // reports true for lanes and false for bands.
    for (const QGraphicsItem* item : scene->items()) {
        hasLane = hasLane || item->type() == ItemTypeLane;
        hasBandLine = hasBandLine || item->type() == ItemTypeBandLine;
    }
    emit sig_UpdateLBButton(hasLane);
    emit sig_UpdateBDButton(hasBandLine);

    if (!isFirstTickDone) {
        // Set first: the import dialog below runs its own event loop.
        isFirstTickDone = true;
        startupImport();
    }
}

void Lumivex_ImageFrame::startupImport()
{
    const QString picPath = mainCtrl->getPicPath();
    if (!picPath.isEmpty()) {
        const int imageType = mainCtrl->getImageType();
        qDebug() << "mainCtrl->getPicPath():" << picPath << "mainCtrl->getImageType():" << imageType;
        commandLinePicPath = picPath;
        // A path that cannot be loaded ends the start-up import without a picture; the import
        // dialog is not offered as a second try.
        if (loadImage(picPath, imageType))
            emit sig_UpdateTabFuncs(true);
        return;
    }

    ImportDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (loadImage(dialog.getImageName(), dialog.getImageType())) {
        // The path is stored only after a successful load, so a refused file does not replace the
        // one the main control knows.
        mainCtrl->setPicPath(dialog.getImageName());
        emit sig_UpdateTabFuncs(true);
    }
}

void Lumivex_ImageFrame::updateOperateInfo()
{
    // Modes without a case send the empty string, which clears the hint of the mode before.
    QString hint;
    switch (operateType) {
    case OperateCrop:
        hint = tr("Please click the image area and drag the left mouse button to get the area to crop.");
        break;
    case OperateLanesResize:
        hint = tr("Please drag the control box to resize all lanes.");
        break;
    case OperateLaneAdd:
        hint = tr("Please click the blank area to add a lane.");
        break;
    case OperateLaneResize:
        hint = tr("Please select one lane, then drag the control box to resize the lane, right click to add control "
                  "point, drag the control point to change lane shape.");
        break;
    case OperateBandAdd:
        hint = tr("Please click the blank area in the lane to add a band.");
        break;
    case OperateBandDelete:
        hint = tr("Please click the band to delete it.");
        break;
    case OperateBandEqual:
        hint = tr("Please click the reference band for equal.");
        break;
    case OperateBandReference:
        hint = tr("Please click the band to select/unselect the reference band.");
        break;
    case OperateStandardLane:
        hint = tr("Please click the checkbox above the lane to select/unselect the standard lane.");
        break;
    default:
        break;
    }
    emit sig_UpdateInfo(hint);
    emit sig_UpdateType(operateType);
}

void Lumivex_ImageFrame::setMode(OperateType mode)
{
    // The member is set first because updateOperateInfo reads it. Going from OperateBandAdd to
    // OperateLaneAdd, for example, switches the band-edit flag off and sends the lane hint.
    operateType = mode;
    // Items cannot be dragged while bands are edited, and only then.
    if (scene)
        scene->bandEditMode = mode == OperateBandAdd || mode == OperateBandDelete || mode == OperateBandEqual;
    updateOperateInfo();
}

void Lumivex_ImageFrame::slot_Undo()
{
    // The standard-lane selection mode survives an undo; every other mode ends.
    setMode(isMWCheckBoxHidden ? OperateIdle : operateType);
    // The mode is settled first, since the trigger moves the stack index and the recomputation
    // runs before it returns. With nothing to undo the action is disabled and the trigger has no
    // effect, but the mode has still been set.
    undoAction->trigger();
}

void Lumivex_ImageFrame::slot_Redo()
{
    setMode(isMWCheckBoxHidden ? OperateIdle : operateType);
    redoAction->trigger();
}

QList<QKeySequence> Lumivex_ImageFrame::redoKeys(QList<QKeySequence> platformKeys)
{
    // The platform's keys stay in front, as the first shortcut is the primary one. Given only
    // Ctrl+Shift+Z, the loop appends Ctrl+Y, finds Ctrl+Shift+Z present and returns two keys; an
    // empty list yields both.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        if (!platformKeys.contains(key))
            platformKeys.append(key);
    }
    return platformKeys;
}

void Lumivex_ImageFrame::createUndoView()
{
    undoView = new QUndoView(undoStack);
    undoView->setWindowTitle(tr("Command List"));
    undoView->move(0, 0);
    undoView->show();
    // As a separate top-level window the view would otherwise keep the application running after
    // the last main window is closed.
    undoView->setAttribute(Qt::WA_QuitOnClose, false);
}

void Lumivex_ImageFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi may write the form's own texts into these labels, so both are put back to
        // the bare prefix.
        ui->label_X->setText(QStringLiteral("X:"));
        ui->label_Y->setText(QStringLiteral("Y:"));
        // The hint was translated when it was sent, so it is built again in the new language. The
        // recomputation is called directly with -1, because no command moved the stack index.
        updateOperateInfo();
        indexChangedHandle(-1);
    } else if (event->type() == QEvent::StyleChange) {
        indexChangedHandle(-1);
    }
    event->accept();
}
