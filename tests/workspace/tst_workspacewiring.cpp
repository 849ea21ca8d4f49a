#include "bandpropertydialog.h"
#include "curvedialog.h"
#include "drawscene.h"
#include "graphicsquantifyrectitem.h"
#include "importdialog.h"
#include "lanemanualdialog.h"
#include "paramdialog.h"
#include "pdfexportdialog.h"
#include "peakdialog.h"
#include "settingdialog.h"
#include "standarddialog.h"
#include "standardmanagedialog.h"
#include "valuedialog.h"
#include "drawview.h"
#include "formframe.h"
#include "lumivex_funcsframe.h"
#include "lumivex_headframe.h"
#include "lumivex_imageframe.h"
#include "lumivexframe.h"
#include "scriptedprompter.h"
#include "synthgel.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

struct Frames
{
    Lumivex_HeadFrame* head;
    Lumivex_FuncsFrame* funcs;
    Lumivex_ImageFrame* image;
};

// One connection of the workspace: removing it succeeds only when it was made.
struct Wire
{
    const char* name;
    std::function<bool(const Frames&)> remove;
};

#define WIRE(from, Sender, signal, to, Receiver, slot)                                                  \
    Wire                                                                                                \
    {                                                                                                   \
        #Sender "::" #signal " to " #Receiver "::" #slot,                                               \
            [](const Frames& f) { return QObject::disconnect(from, &Sender::signal, to, &Receiver::slot); } \
    }
#define STEM(from, Sender, to, Receiver, stem) WIRE(from, Sender, sig_##stem, to, Receiver, slot_##stem)
#define FUNCS_TO_IMAGE(stem) STEM(f.funcs, Lumivex_FuncsFrame, f.image, Lumivex_ImageFrame, stem)
#define IMAGE_TO_FUNCS(stem) STEM(f.image, Lumivex_ImageFrame, f.funcs, Lumivex_FuncsFrame, stem)
#define HEAD_TO_IMAGE(stem) STEM(f.head, Lumivex_HeadFrame, f.image, Lumivex_ImageFrame, stem)
#define IMAGE_TO_HEAD(stem) STEM(f.image, Lumivex_ImageFrame, f.head, Lumivex_HeadFrame, stem)
#define SCENE_TO_IMAGE(signal, slot) WIRE(f.image->scene, DrawScene, signal, f.image, Lumivex_ImageFrame, slot)

// The workspace frame's table, group by group in its order, then the image
// frame's own set-up.
const QList<Wire>& wires()
{
    static const QList<Wire> table = {
        // Tool tab panel to image frame.
        FUNCS_TO_IMAGE(ClearSceneSelection), FUNCS_TO_IMAGE(Align), FUNCS_TO_IMAGE(RotateByAngle),
        FUNCS_TO_IMAGE(FlipByDirection), FUNCS_TO_IMAGE(SetFont), FUNCS_TO_IMAGE(SetFontSize),
        FUNCS_TO_IMAGE(SetArrowlineWidth), FUNCS_TO_IMAGE(SetFontColor), FUNCS_TO_IMAGE(SetArrowlineColor),
        FUNCS_TO_IMAGE(SetCrop), FUNCS_TO_IMAGE(Inverse), FUNCS_TO_IMAGE(Denoise), FUNCS_TO_IMAGE(Param),
        FUNCS_TO_IMAGE(Pseudo), FUNCS_TO_IMAGE(Dyeing), FUNCS_TO_IMAGE(LaneAuto), FUNCS_TO_IMAGE(LaneManual),
        FUNCS_TO_IMAGE(LanesResize), FUNCS_TO_IMAGE(LanesDelete), FUNCS_TO_IMAGE(LaneAdd),
        FUNCS_TO_IMAGE(LaneResize), FUNCS_TO_IMAGE(LaneDelete), FUNCS_TO_IMAGE(BandDetect),
        FUNCS_TO_IMAGE(BandDetectCancel), FUNCS_TO_IMAGE(BandAdd), FUNCS_TO_IMAGE(BandDelete),
        FUNCS_TO_IMAGE(BandEqual), FUNCS_TO_IMAGE(ShowMWCheckBox), FUNCS_TO_IMAGE(HideMWCheckBox),
        FUNCS_TO_IMAGE(QuantifyToolFrameShow), FUNCS_TO_IMAGE(MWAnalyzeToolFrameShow),
        FUNCS_TO_IMAGE(QuantifySelect), FUNCS_TO_IMAGE(UpdateQuantify), FUNCS_TO_IMAGE(ChooseChange),
        FUNCS_TO_IMAGE(UpdateMWCurveType), FUNCS_TO_IMAGE(Rect), FUNCS_TO_IMAGE(ResizeSame),
        FUNCS_TO_IMAGE(TextRotate), FUNCS_TO_IMAGE(MTInfo), FUNCS_TO_IMAGE(Merge), FUNCS_TO_IMAGE(FluMerge),
        FUNCS_TO_IMAGE(DyeBlue), FUNCS_TO_IMAGE(LaneAddCancel), FUNCS_TO_IMAGE(BandAddCancel),
        FUNCS_TO_IMAGE(BandDeleteCancel), FUNCS_TO_IMAGE(BandEqualCancel), FUNCS_TO_IMAGE(SensitivityChanged),
        // Image frame back to the tool tab panel.
        IMAGE_TO_FUNCS(EnableComboBoxOfFont), IMAGE_TO_FUNCS(UpdateFontToUI), IMAGE_TO_FUNCS(UpdateFontColorToUI),
        IMAGE_TO_FUNCS(UpdateArrowlineColorToUI), IMAGE_TO_FUNCS(UpdateWidthToUI),
        WIRE(f.image, Lumivex_ImageFrame, sig_EnableFuncsAndHead, f.funcs, Lumivex_FuncsFrame, slot_EnableFuncs),
        IMAGE_TO_FUNCS(UpdateLBButton), IMAGE_TO_FUNCS(UpdateBDButton), IMAGE_TO_FUNCS(UpdateAngle),
        IMAGE_TO_FUNCS(UpdateInfo), IMAGE_TO_FUNCS(UpdateType), IMAGE_TO_FUNCS(UpdateTabFuncs),
        // Toolbar to image frame.
        HEAD_TO_IMAGE(Undo), HEAD_TO_IMAGE(Redo), HEAD_TO_IMAGE(Save), HEAD_TO_IMAGE(Reset), HEAD_TO_IMAGE(Adapt),
        HEAD_TO_IMAGE(Origin), HEAD_TO_IMAGE(Peak), HEAD_TO_IMAGE(Curve), HEAD_TO_IMAGE(Form),
        HEAD_TO_IMAGE(Import),
        // Image frame back to the toolbar.
        WIRE(f.image, Lumivex_ImageFrame, sig_EnableFuncsAndHead, f.head, Lumivex_HeadFrame, slot_EnableHead),
        IMAGE_TO_HEAD(EnableButtons), IMAGE_TO_HEAD(UpdateFormBtn), IMAGE_TO_HEAD(UpdateCurveBtn),
        IMAGE_TO_HEAD(UpdatePeakBtn),
        // Tool tab panel to the toolbar, and the undo state.
        STEM(f.funcs, Lumivex_FuncsFrame, f.head, Lumivex_HeadFrame, EnableHead),
        STEM(f.funcs, Lumivex_FuncsFrame, f.head, Lumivex_HeadFrame, DisableHead),
        IMAGE_TO_HEAD(UpdateUndoRedo),

        // The image frame's set-up: undo stack, actions, scene, view, result forms, timer.
        WIRE(f.image->undoStack, QUndoStack, indexChanged, f.image, Lumivex_ImageFrame, indexChangedHandle),
        WIRE(f.image->copyAction, QAction, triggered, f.image, Lumivex_ImageFrame, on_copy),
        WIRE(f.image->pasteAction, QAction, triggered, f.image, Lumivex_ImageFrame, on_paste),
        WIRE(f.image->cutAction, QAction, triggered, f.image, Lumivex_ImageFrame, on_cut),
        WIRE(f.image->scene, QGraphicsScene, selectionChanged, f.image, Lumivex_ImageFrame, itemSelected),
        SCENE_TO_IMAGE(itemDeleted, itemDeleted), SCENE_TO_IMAGE(itemTextChanged, itemTextChanged),
        SCENE_TO_IMAGE(itemAdded, itemAdded), SCENE_TO_IMAGE(itemMoved, itemMoved),
        SCENE_TO_IMAGE(itemResize, itemResize), SCENE_TO_IMAGE(itemControl, itemControl),
        SCENE_TO_IMAGE(sig_MouseClick, slot_MouseClick), SCENE_TO_IMAGE(sig_MouseDoubleClick, slot_MouseDoubleClick),
        SCENE_TO_IMAGE(sig_removeBands, slot_removeBands), SCENE_TO_IMAGE(itemAddedPoint, itemAddedPoint),
        WIRE(f.image->view, DrawView, positionChanged, f.image, Lumivex_ImageFrame, positionChanged),
        WIRE(f.image->view, DrawView, sig_PixmapChange, f.image, Lumivex_ImageFrame, slot_PixmapChange),
        WIRE(f.image->resultForms(), FormFrame, sig_GetCurImage, f.image, Lumivex_ImageFrame, slot_sendCurImageToPdf),
        WIRE(f.image, Lumivex_ImageFrame, sig_sendCurImage, f.image->resultForms(), FormFrame, slot_recviceCurImage),
        WIRE(f.image->resultForms(), FormFrame, sig_GetMWInfo, f.image, Lumivex_ImageFrame, slot_sendMWInfoToPdf),
        WIRE(f.image, Lumivex_ImageFrame, sig_sendMWInfo, f.image->resultForms(), FormFrame, slot_recviceMWInfo),
        WIRE(f.image->resultForms(), FormFrame, sig_GetPeakImage, f.image, Lumivex_ImageFrame,
             slot_sendPeakImageToPdf),
        WIRE(f.image, Lumivex_ImageFrame, sig_sendPeakImage, f.image->resultForms(), FormFrame,
             slot_recvicePeakImage),
        WIRE(f.image->resultForms(), FormFrame, sig_finishPeakImage, f.image, Lumivex_ImageFrame, groupLanes),
        WIRE(&f.image->timer, QTimer, timeout, f.image, Lumivex_ImageFrame, onTimerTick),
    };
    return table;
}

// QObject keeps whether a signal has receivers to itself; a derived class
// may name the member, and the pointer to it then works on any object.
struct ReceiverCheck : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&ReceiverCheck::isSignalConnected))(signal);
    }
};

bool anySignalConnected(const QObject* object, const QStringList& names)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && names.contains(QString(method.name()))
            && ReceiverCheck::connected(object, method))
            return true;
    }
    return false;
}

// The buttons of window that nothing listens to, directly or through their
// button group or button box. With choicesAreRead, check boxes and radio
// buttons count as choices the window reads when it is accepted.
QStringList deadButtons(QWidget* window, bool choicesAreRead = false)
{
    QStringList dead;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || !button->isEnabled())
            continue;
        if (choicesAreRead && (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)))
            continue;
        QButtonGroup* group = button->group();
        auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
        if (!anySignalConnected(button, { "clicked", "toggled", "pressed", "released", "stateChanged" })
            && !(group && anySignalConnected(group, { "idClicked", "buttonClicked", "idToggled" }))
            && !(box && anySignalConnected(box, { "accepted", "rejected", "clicked" })))
            dead << button->objectName();
    }
    return dead;
}

} // namespace

// Every connection between the toolbar, the tool tab panel and the image
// frame, and of the image frame's own set-up, checked on a real workspace
// so that a missing one fails by name.
class TestWorkspaceWiring : public QObject
{
    Q_OBJECT

    LumivexFrame* m_workspace = nullptr;
    Frames m_frames {};

private slots:
    void initTestCase()
    {
        ScriptedPrompter::install();
        m_workspace = new LumivexFrame;
        m_frames = { m_workspace->findChild<Lumivex_HeadFrame*>("frame_Head"),
                     m_workspace->findChild<Lumivex_FuncsFrame*>("frame_Funcs"),
                     m_workspace->findChild<Lumivex_ImageFrame*>("frame_Image") };
        QVERIFY(m_frames.head && m_frames.funcs && m_frames.image && m_frames.image->resultForms());
        m_frames.image->timer.stop();
    }

    void cleanupTestCase() { delete m_workspace; }

    // Rows remove their connection, so each is checked once, on the one workspace.
    void everyConnectionIsMade_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < wires().size(); ++i)
            QTest::newRow(wires().at(i).name) << i;
    }

    void everyConnectionIsMade()
    {
        QFETCH(int, row);
        QVERIFY(wires().at(row).remove(m_frames));
        // Made once only: a second connection would run the slot twice.
        QVERIFY(!wires().at(row).remove(m_frames));
    }

    // Made with a function of the frame, so it is checked by what it does.
    void closingTheResultFormsUnchecksForm()
    {
        LumivexFrame workspace;
        auto* form = workspace.findChild<QAbstractButton*>("pushButton_Form");
        form->click();
        QVERIFY(form->isChecked());
        auto* image = workspace.findChild<Lumivex_ImageFrame*>();
        emit image->resultForms()->sig_FrameClose();
        QVERIFY(!form->isChecked());
        QVERIFY(image->resultForms()->isHidden());
    }

    // No button of the toolbar or the tool panels is a dead end: each has a
    // receiver, directly or through its button group, on a loaded and
    // detected gel in every tab.
    void everyButtonHasAReceiver()
    {
        QTemporaryDir pictures;
        QString error;
        QVERIFY2(synth::writeExamples(pictures.path(), &error), qPrintable(error));
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->answers.enqueue(true);
        LumivexFrame workspace;
        auto* image = workspace.findChild<Lumivex_ImageFrame*>();
        image->timer.stop();
        QVERIFY(image->loadImage(pictures.filePath("gel_16bit.tif"), 0));
        emit image->sig_UpdateTabFuncs(true);
        workspace.resize(1280, 728);
        workspace.show();

        auto* tabs = workspace.findChild<QTabWidget*>("tabWidget_Funcs");
        QStringList dead;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            dead << deadButtons(&workspace);
        }
        dead.removeDuplicates();
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(", ")));

        // Whatever a button of the toolbar or the tab panel asks for reaches someone.
        QStringList unheard;
        for (QObject* sender : QList<QObject*> { workspace.findChild<Lumivex_HeadFrame*>(),
                                                 workspace.findChild<Lumivex_FuncsFrame*>() }) {
            const QMetaObject* meta = sender->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() == QMetaMethod::Signal && !ReceiverCheck::connected(sender, method))
                    unheard << QString(meta->className()) + "::" + method.methodSignature();
            }
        }
        QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(", ")));
    }

    void everyDialogButtonHasAReceiver()
    {
        GraphicsQuantifyRectItem rect(QRect(0, 0, 20, 10), false);
        QWidget parent;
        const QList<QDialog*> dialogs = { new ImportDialog(&parent),         new SettingDialog(&parent),
                                          new StandardManageDialog(&parent), new StandardDialog(&parent),
                                          new ValueDialog(&parent),          new ParamDialog(&parent),
                                          new LaneManualDialog(&parent),     new BandPropertyDialog(&rect, &parent),
                                          new CurveDialog(&parent),          new PeakDialog(&parent),
                                          new PdfExportDialog(&parent) };
        QStringList dead;
        for (QDialog* dialog : dialogs) {
            for (const QString& name : deadButtons(dialog, true))
                dead << QString(dialog->metaObject()->className()) + "/" + name;
        }
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(", ")));
    }
};

QTEST_MAIN(TestWorkspaceWiring)
#include "tst_workspacewiring.moc"
