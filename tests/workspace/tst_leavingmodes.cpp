/*
 * Builds a whole workspace around a detected gel, enters a band mode through its button, and then
 * either leaves the mode or edits a band in it. The mode is recorded in three places: the image
 * frame's operateType, the scene's bandEditMode and the checked buttons. The first test expects
 * all three to be cleared by each way out, and then drags a rectangle to prove that the scene
 * really is idle. The second expects all three to survive an edit. The ways out are callables in
 * the test table, run on the Workspace of their row.
 */
#include "drawscene.h"
#include "drawview.h"
#include "framefixture.h"
#include "graphicsbandlineitem.h"
#include "graphicsquantifyrectitem.h"
#include "lumivex_imageframe.h"
#include "lumivexframe.h"
#include "scenemouse.h"
#include "scriptedprompter.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// The workspace with a detected gel in its image frame and the lane-and-band
// tab open on its band page, as a user has it before entering a band mode.
struct Workspace
{
    Workspace()
    {
        // Installed before the gel is shown, so that questions asked from here on go to the
        // script. The frame itself, being a member, has already been built.
        prompter = ScriptedPrompter::install();
        image = workspace.findChild<Lumivex_ImageFrame*>();
        showDetectedGel(*image);
        emit image->sig_UpdateTabFuncs(true);
        // The frame's periodic tick enables the lane and band buttons.
        image->onTimerTick();
        // The tool tab comes first, then the band page inside it. The tab-change rows later leave
        // this outer tab for index 0.
        tabs()->setCurrentIndex(1);
        workspace.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    }
    // A destructor's body runs before the members are destroyed, so the prompter is taken out
    // while the frame still exists.
    ~Workspace() { Prompter::install(nullptr); }

    QTabWidget* tabs() { return workspace.findChild<QTabWidget*>("tabWidget_Funcs"); }
    QAbstractButton* button(const QString& name) { return workspace.findChild<QAbstractButton*>(name); }
    // Returns the names in the fixed order of the loop. Comparing with a list of one name
    // therefore also proves that the other mode buttons, the lane one included, are off.
    QStringList checkedModeButtons()
    {
        QStringList checked;
        for (const char* name : {"pushButton_LaneAdd", "pushButton_BandAdd", "pushButton_BandDelete",
                                 "pushButton_BandEqual"}) {
            if (button(name)->isChecked())
                checked << name;
        }
        return checked;
    }

    ScriptedPrompter* prompter = nullptr;
    LumivexFrame workspace;
    Lumivex_ImageFrame* image = nullptr;
};

using ModeExit = std::function<void(Workspace&)>;

} // namespace

// Lets QtTest keep a ModeExit in a table column and fetch it again. The macro has to stand at
// global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(ModeExit)

class TestLeavingModes : public QObject
{
    Q_OBJECT

private slots:
    // However a band mode ends, the mode, the scene's band-edit flag and the
    // mode buttons agree: nothing is checked and items can be dragged again.
    void everyWayOutOfABandMode_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<ModeExit>("leave");
        const QPoint blank(3, 3);
        const ModeExit changeTab = [](Workspace& w) { w.tabs()->setCurrentIndex(0); };
        const ModeExit changeLanguage = [](Workspace& w) {
            // findChildren leaves out the frame itself, so it is added by hand. Every widget gets
            // its own event, delivered at once by sendEvent, without any translation being loaded.
            QList<QWidget*> widgets = w.workspace.findChildren<QWidget*>();
            widgets << &w.workspace;
            for (QWidget* widget : qAsConst(widgets)) {
                QEvent change(QEvent::LanguageChange);
                QCoreApplication::sendEvent(widget, &change);
            }
        };
        QTest::newRow("add, tab change") << "pushButton_BandAdd" << changeTab;
        QTest::newRow("delete, tab change") << "pushButton_BandDelete" << changeTab;
        QTest::newRow("add, language change") << "pushButton_BandAdd" << changeLanguage;
        QTest::newRow("delete, language change") << "pushButton_BandDelete" << changeLanguage;
        QTest::newRow("add, recomputation")
            << "pushButton_BandAdd" << ModeExit([](Workspace& w) { w.image->indexChangedHandle(-1); });
        // Goes through the frame's own slot, whereas the "undo key" row below moves the undo stack
        // directly; both must end the mode.
        QTest::newRow("add, undo") << "pushButton_BandAdd" << ModeExit([](Workspace& w) { w.image->slot_Undo(); });
        QTest::newRow("delete, redo")
            << "pushButton_BandDelete" << ModeExit([](Workspace& w) { w.image->slot_Redo(); });
        QTest::newRow("add, undo key")
            << "pushButton_BandAdd" << ModeExit([](Workspace& w) { w.image->undoStack->undo(); });
        QTest::newRow("delete, detection") << "pushButton_BandDelete" << ModeExit([](Workspace& w) {
            // The answer is queued first because the detection asks its question while the slot
            // runs.
            w.prompter->answers << true;
            w.image->slot_BandDetect();
        });
        // The point is captured by value, since the callable runs after this data function has
        // returned.
        QTest::newRow("equal, one click")
            << "pushButton_BandEqual" << ModeExit([blank](Workspace& w) { SceneMouse(w.image->scene).click(blank); });
        // Here one mode replaces another without a cancel in between, and the single click must
        // not fall back to adding bands.
        QTest::newRow("add, then equal, one click") << "pushButton_BandAdd" << ModeExit([blank](Workspace& w) {
            w.button("pushButton_BandEqual")->click();
            SceneMouse(w.image->scene).click(blank);
        });
        QTest::newRow("add, then reference, one click") << "pushButton_BandAdd" << ModeExit([blank](Workspace& w) {
            w.image->slot_QuantifySelect(1.0);
            SceneMouse(w.image->scene).click(blank);
        });
        // Clicking the button of the active mode a second time is how a user cancels it.
        QTest::newRow("add, cancel")
            << "pushButton_BandAdd" << ModeExit([](Workspace& w) { w.button("pushButton_BandAdd")->click(); });
        QTest::newRow("delete, cancel")
            << "pushButton_BandDelete" << ModeExit([](Workspace& w) { w.button("pushButton_BandDelete")->click(); });
        QTest::newRow("equal, cancel")
            << "pushButton_BandEqual" << ModeExit([](Workspace& w) { w.button("pushButton_BandEqual")->click(); });
    }

    void everyWayOutOfABandMode()
    {
        QFETCH(QString, modeButton);
        QFETCH(ModeExit, leave);
        Workspace w;
        GraphicsQuantifyRectItem* rect = drawQuantifyRect(*w.image, QPoint(20, 20), QPoint(50, 40));
        QVERIFY(rect);
        // Two more edits, the last undone: there is something to undo and to
        // redo that leaves the dragged rectangle alone.
        QVERIFY(drawQuantifyRect(*w.image, QPoint(60, 20), QPoint(80, 40)));
        QVERIFY(drawQuantifyRect(*w.image, QPoint(90, 20), QPoint(110, 40)));
        // Undo comes last because a further edit would discard what can be redone. The third
        // rectangle is now the one to redo and the second the one to undo, so either row leaves
        // the first in the scene for the drag.
        w.image->undoStack->undo();
        // With nothing selected, the drag below takes only the rectangle under the mouse.
        w.image->scene->clearSelection();

        w.button(modeButton)->click();
        // Proves that the mode was entered; otherwise the checks after leave would pass without
        // testing anything.
        QVERIFY(w.image->scene->bandEditMode);
        QCOMPARE(w.checkedModeButtons(), QStringList{modeButton});
        leave(w);

        QCOMPARE(w.image->operateType, OperateIdle);
        QVERIFY(!w.image->scene->bandEditMode);
        QCOMPARE(w.checkedModeButtons(), QStringList());
        // Coming back to the tab must not check the button again.
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.checkedModeButtons(), QStringList());

        // Measured after the mode has ended, so a change made by the way out does not count as
        // part of the drag.
        const QPointF before = rect->scenePos();
        const QPointF centre = rect->sceneBoundingRect().center();
        SceneMouse(w.image->scene).drag(centre, centre + QPointF(15, 10), 3);
        // The rectangle must follow by the full (15, 10); with the band-edit flag still set it
        // would stay where it was.
        QCOMPARE(rect->scenePos(), before + QPointF(15, 10));
    }

    // A click that adds or deletes a band runs the recomputation, which ends
    // any mode; the band mode comes back whole: mode, band-edit flag and its
    // checked button, ready for the next click.
    void bandModeGoesOnAfterItsEdit_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("onTheBand");
        QTest::newRow("add, below a band") << "pushButton_BandAdd" << int(OperateBandAdd) << false;
        QTest::newRow("delete, on a band") << "pushButton_BandDelete" << int(OperateBandDelete) << true;
    }

    void bandModeGoesOnAfterItsEdit()
    {
        QFETCH(QString, modeButton);
        QFETCH(int, mode);
        QFETCH(bool, onTheBand);
        Workspace w;
        w.image->ungroupLanes();
        // Needs a gel with at least three lanes in the list and two bands in the third.
        const GraphicsBandLineItem* centre = w.image->bandLinesList->at(2).at(1);
        // Only x is mapped to the scene, then moved 30 to the right of the line's first point. The
        // y values are used as they stand: the band's own for deleting, 8 below its lower limit
        // for adding.
        const QPointF click(centre->mapToScene(centre->points.at(0)).x() + 30,
                            onTheBand ? centre->bandY : centre->lowerLimit + 8);
        const int count = w.image->undoStack->count();
        w.button(modeButton)->click();

        SceneMouse(w.image->scene).click(click);
        // Exactly one undo step per click. Nothing has been undone in this workspace, so a new
        // command can only raise the count.
        QCOMPARE(w.image->undoStack->count(), count + 1);
        QCOMPARE(int(w.image->operateType), mode);
        QVERIFY(w.image->scene->bandEditMode);
        QCOMPARE(w.checkedModeButtons(), QStringList{modeButton});
    }
};

QTEST_MAIN(TestLeavingModes)
#include "tst_leavingmodes.moc"
