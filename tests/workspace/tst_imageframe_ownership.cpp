#include "detectionfixtures.h"
#include "drawscene.h"
#include "framefixture.h"
#include "liveitemcount.h"
#include "lumivex_imageframe.h"
#include "sceneitemtypes.h"
#include "scenemouse.h"
#include "scriptedprompter.h"
#include "shellsandbox.h"
#include "workspacefixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>

// Long sessions do not grow: besides what the scene shows, only what the undo
// history can bring back is alive, and it goes with the history.
class TestImageFrameOwnership : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The program's own items in the scene: shapes, texts, the picture, check boxes, labels.
    static int ownItemsShown(const QGraphicsScene* scene)
    {
        const QList<QGraphicsItem*> items = scene->items();
        return int(std::count_if(items.begin(), items.end(), [](const QGraphicsItem* item) {
            return item->type() > QGraphicsItem::UserType && item->type() != ItemTypeSizeHandle;
        }));
    }

    // Check boxes and labels of the recomputation are replaced by deferred deletes.
    static int aliveAfterEvents()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return LiveItemCount::alive();
    }

private slots:
    // Each import of a gel places lanes and bands again; the old ones, their
    // group and the commands that held them all go.
    void importsOfGelsDoNotGrow()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        const QString gel = writePicture(dir, "gel.png", synth::renderGel(fiveLaneGel(CV_8U, 0)));
        const int before = aliveAfterEvents();
        Lumivex_ImageFrame frame;
        frame.isFirstTickDone = true;
        int afterFirst = -1;
        for (int import = 0; import < 6; ++import) {
            prompter->answers.enqueue(true); // automatic detection
            QVERIFY(frame.loadImage(gel, Gel));
            QCOMPARE(countOfType(frame.scene, ItemTypeLane), 5);
            const int alive = aliveAfterEvents() - before;
            QCOMPARE(alive, ownItemsShown(frame.scene));
            if (afterFirst < 0)
                afterFirst = alive;
            QCOMPARE(alive, afterFirst);
            QCOMPARE(int(frame.bandLinesStore.size()), 3);
        }
    }

    // Lanes and bands placed again and again, annotations drawn and deleted,
    // an added lane undone and dropped: once the history is cleared, what is
    // alive is what the scene shows, and only the shown band-line lists stay.
    void clearedHistoryLeavesOnlyWhatIsShown()
    {
        SANDBOXED();
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        const int before = aliveAfterEvents();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        for (int round = 0; round < 4; ++round) {
            prompter->answers.enqueue(true); // delete all lanes and bands
            frame.slot_LaneAuto();
            QVERIFY(frame.detectBands(false));
            drawQuantifyRect(frame, QPoint(20, 20), QPoint(60, 50));
            tapKey(frame.scene, Qt::Key_Delete);
            frame.on_copy();
            frame.on_paste();
            frame.on_cut();
            prompter->answers.enqueue(true); // the lane modes delete the bands
            frame.slot_LaneAdd();
            SceneMouse(frame.scene).click(QPointF(700, 300));
            frame.undoStack->undo();
            frame.slot_LaneAddCancel();
            QVERIFY(frame.detectBands(false));
        }
        QVERIFY(aliveAfterEvents() - before > ownItemsShown(frame.scene));

        QApplication::clipboard()->clear();
        frame.undoStack->clear();
        QCOMPARE(aliveAfterEvents() - before, ownItemsShown(frame.scene));
        QCOMPARE(int(frame.bandLinesStore.size()), 3);
    }
};

QTEST_MAIN(TestImageFrameOwnership)
#include "tst_imageframe_ownership.moc"
