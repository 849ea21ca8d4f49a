/*
 * Drives one image frame with a seeded random mix of edits and checks its undo history against
 * snapshots taken as the edits were pushed. Small closures in a list make the edits; the main loop
 * draws one per step and now and then undoes a few commands first. The stack's index ties
 * recording to checking: position i of states holds the snapshot for index base + i, written by
 * the indexChanged handler while recording is on and compared after undo and redo while it is off.
 * At the end the history is cleared and the live items are counted against the scene.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <random>

#include "bandpropertydialog.h"
#include "drawscene.h"
#include "framefixture.h"
#include "globalproperties.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicspixmapitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "liveitemcount.h"
#include "lumivex_imageframe.h"
#include "scriptedprompter.h"
#include "sessionrecord.h"
#include "shellsandbox.h"

// A long seeded session of edits made through the image frame's own
// handlers, then undone to the start and redone to the end: every state on
// the way back and forth must be the state recorded on the way in.
class TestImageFrameSession : public QObject
{
    Q_OBJECT
private slots:
    void randomFrameSessionUndoesAndRedoesExactly_data();
    void randomFrameSessionUndoesAndRedoesExactly();
};

// The program's own items in the scene: shapes, texts, the picture, check boxes, labels.
static int ownItemsShown(const QGraphicsScene* scene)
{
    // Qt's built-in item types lie below UserType, so plain Qt items drop out here. The final
    // check compares live items with this number, so a new item class has to be treated alike by
    // both counts.
    const QList<QGraphicsItem*> items = scene->items();
    return int(std::count_if(items.begin(), items.end(), [](const QGraphicsItem* item) {
        return item->type() > QGraphicsItem::UserType && item->type() != ItemTypeSizeHandle;
    }));
}

// Each row pairs a seed with a number of steps, so a failing session can be replayed by running
// its row alone.
void TestImageFrameSession::randomFrameSessionUndoesAndRedoesExactly_data()
{
    // 18, 101 and 202: a rectangle moved off the picture kept the quantity it
    // had on it, so undoing a later move back on left a stale one.
    addSessionRows({{20261212u, 2000}, {4u, 2000}, {5u, 2000}, {18u, 5000}, {101u, 5000}, {202u, 5000}});
}

// The edits reach the frame as the user's clicks, drags, keys and panel
// buttons reach them.
void TestImageFrameSession::randomFrameSessionUndoesAndRedoesExactly()
{
    SANDBOXED();
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    // Taken before the frame exists, so the closing comparison sees this session's items alone,
    // whatever was alive earlier.
    const int aliveBefore = LiveItemCount::alive();
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    Lumivex_ImageFrame frame;
    showDetectedGel(frame);
    std::mt19937 random(seed);
    // pick(n) gives 0 to n - 1 and needs n of at least 1, so lists that may be empty are checked
    // before it is called; between includes both ends. All draws share one engine: adding or
    // moving a single draw changes the rest of the session for a seed. The distribution's mapping
    // is left to the standard library, so another one may play a different session from the same
    // seed.
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    // Every index the stack reaches while the session runs has its picture;
    // the frame's own recomputation has run by then.
    QSet<QString> pool;
    QList<QStringList> states{kept(frameSnapshot(frame), &pool)};
    states.reserve(1000);
    // Indexes are counted from here, because the stack need not be at 0 once the gel is shown. The
    // undo loops below stop at or above this index.
    int base = frame.undoStack->index();
    bool recording = true;
    bool pushedInStep = false;
    QObject::connect(frame.undoStack, &QUndoStack::indexChanged, &frame, [&](int index) {
        if (!recording)
            return;
        pushedInStep = true;
        // Drops the records a new push has made unreachable. With records for base to base + 5 and
        // two commands undone, a push reaches base + 4: the loop cuts six records to four and the
        // append makes five, so the last one again belongs to the current index. A push merged
        // into the previous command repeats the index and replaces its record.
        while (states.size() > index - base)
            states.removeLast();
        states.append(kept(frameSnapshot(frame), &pool));
    });
    // What a handler does after its last push belongs to that push's index;
    // a step that pushed nothing must have changed nothing.
    const auto settle = [&] {
        // Without a push the old record stays, so a change made past the undo stack shows up as a
        // mismatch when that index is next compared.
        if (pushedInStep && frame.undoStack->index() - base == states.size() - 1)
            states.last() = kept(frameSnapshot(frame), &pool);
    };

    const auto itemsOf = [&](int type) {
        QList<QGraphicsItem*> found;
        for (QGraphicsItem* item : frame.scene->items()) {
            if (item->type() == type)
                found << item;
        }
        // scene->items() comes in stacking order; sorting by the string in data slot 0 makes a
        // random pick depend on that key instead.
        std::sort(found.begin(), found.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
            return a->data(0).toString() < b->data(0).toString();
        });
        return found;
    };
    // Selects each item of the given types with a chance of one half and drops any earlier
    // selection. The result may be empty, in which case nothing is selected.
    const auto someOf = [&](const QList<int>& types) {
        QList<QGraphicsItem*> chosen;
        for (int type : types) {
            for (QGraphicsItem* item : itemsOf(type)) {
                if (pick(2) == 0)
                    chosen << item;
            }
        }
        frame.scene->clearSelection();
        for (QGraphicsItem* item : chosen)
            item->setSelected(true);
        return chosen;
    };
    // Returns null when there are no band lines, either because the list is missing or because its
    // lanes are empty.
    const auto randomCentre = [&]() -> GraphicsBandLineItem* {
        QList<GraphicsBandLineItem*> lines;
        if (frame.bandLinesList) {
            for (const auto& lane : *frame.bandLinesList)
                lines += lane;
        }
        return lines.isEmpty() ? nullptr : lines.at(pick(lines.size()));
    };
    // The point to click for hitting a band: halfway between the line's first two points in scene
    // coordinates, on the rounded band row. The line needs at least two points.
    const auto lineMiddle = [](GraphicsBandLineItem* line) {
        const QPointF a = line->mapToScene(line->points.at(0));
        const QPointF b = line->mapToScene(line->points.at(1));
        return QPoint(int((a.x() + b.x()) / 2), qRound(line->bandY));
    };
    const QList<int> annotations{ItemTypeQuantify, ItemTypeArrow, ItemTypeText};
    std::vector<std::function<void()>> edits;
    edits.push_back([&] {
        const QPoint from(between(0, 700), between(0, 540));
        drawQuantifyRect(frame, from, from + QPoint(between(10, 60), between(10, 40)));
    });
    edits.push_back([&] {
        if (!someOf(annotations).isEmpty())
            tapKey(frame.scene, Qt::Key_Delete);
    });
    edits.push_back([&] {
        // An empty selection is passed on too, so cutting nothing is also part of the session.
        someOf(annotations);
        frame.on_cut();
    });
    edits.push_back([&] {
        someOf(annotations);
        frame.on_copy();
        frame.cursorX = between(0, 700);
        frame.cursorY = between(0, 500);
        frame.on_paste();
    });
    edits.push_back([&] {
        const QList<QGraphicsItem*> chosen = someOf(annotations);
        // The four arrow keys have consecutive codes from Key_Left on: left, up, right, down.
        if (!chosen.isEmpty())
            tapKey(frame.scene, Qt::Key_Left + pick(4));
    });
    edits.push_back([&] {
        GraphicsBandLineItem* line = randomCentre();
        if (!line)
            return;
        // The three lists run parallel: lane i, position j is the same band in each. The centre
        // line is looked up to get i and j, then one of its three lines is taken.
        BandLineList* lists[] = {frame.upperBandLinesList, frame.bandLinesList, frame.downBandLinesList};
        for (int i = 0; i < frame.bandLinesList->size(); ++i) {
            const int j = int(frame.bandLinesList->at(i).indexOf(line));
            if (j >= 0)
                line = lists[pick(3)]->at(i).at(j);
        }
        // Keeps the line within its limits, and the handler gets the distance really moved: from
        // row 100 with an upper limit of 97, a draw of -6 gives y = 97 and dy = -3.
        const double y = qBound(line->upperLimit, line->bandY + between(-6, 6), line->lowerLimit);
        const double dy = y - line->bandY;
        // The item is moved first and the handler told afterwards, with the same distance; the
        // lane and group moves below keep this order.
        line->moveBy(0, dy);
        frame.itemMoved(line, QPointF(0, dy));
    });
    edits.push_back([&] {
        if (!frame.isLanesGrouped || !frame.laneGroup)
            return;
        const QPointF delta(between(-15, 15), between(-15, 15));
        frame.scene->clearSelection();
        frame.laneGroup->setSelected(true);
        frame.laneGroup->moveBy(delta.x(), delta.y());
        frame.itemMoved(frame.laneGroup, delta);
    });
    edits.push_back([&] {
        if (pick(2) == 0)
            frame.slot_LanesResize();
        else
            frame.slot_LaneResize();
    });
    edits.push_back([&] {
        prompter->answers.enqueue(pick(4) == 0);
        frame.slot_LaneAdd();
        // The mode may not have been entered, for instance after a refused question, and then
        // there is no click.
        if (frame.operateType == OperateLaneAdd)
            frame.slot_MouseClick(QPoint(between(20, 780), 300));
        frame.slot_LaneAddCancel();
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = framesLanes(frame);
        if (lanes.isEmpty() || frame.isLanesGrouped)
            return;
        const QRectF box = lanes.at(pick(lanes.size()))->sceneBoundingRect();
        frame.slot_BandAdd();
        // Stays 8 pixels inside the lane's ends: a box from 70 to 530 takes clicks on rows 78 to
        // 522. The lane must be at least 16 pixels high, or the range is empty.
        frame.slot_MouseClick(QPoint(int(box.center().x()), between(int(box.top()) + 8, int(box.bottom()) - 8)));
        frame.slot_BandAddCancel();
    });
    edits.push_back([&] {
        GraphicsBandLineItem* centre = randomCentre();
        if (!centre || frame.isLanesGrouped)
            return;
        frame.slot_BandDelete();
        frame.slot_MouseClick(lineMiddle(centre));
        frame.slot_BandDeleteCancel();
    });
    edits.push_back([&] {
        if (GraphicsBandLineItem* centre = randomCentre()) {
            frame.slot_BandEqual();
            frame.slot_MouseClick(lineMiddle(centre));
            frame.slot_BandEqualCancel();
        }
    });
    edits.push_back([&] {
        if (GraphicsBandLineItem* centre = randomCentre()) {
            frame.slot_QuantifySelect(1.0);
            frame.slot_MouseClick(lineMiddle(centre));
        }
    });
    edits.push_back([&] {
        frame.slot_ShowMWCheckBox();
        QList<QGraphicsItem*> boxes;
        for (QGraphicsItem* item : frame.scene->items()) {
            auto* box = dynamic_cast<GraphicsPixmapItem*>(item);
            // The picture is a GraphicsPixmapItem as well; isImage tells it from the check boxes.
            if (box && !box->isImage)
                boxes << box;
        }
        std::sort(boxes.begin(), boxes.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
            return static_cast<GraphicsPixmapItem*>(a)->laneIndex < static_cast<GraphicsPixmapItem*>(b)->laneIndex;
        });
        if (!boxes.isEmpty())
            frame.slot_MouseClick(boxes.at(pick(boxes.size()))->sceneBoundingRect().center().toPoint());
        frame.slot_HideMWCheckBox();
    });
    edits.push_back([&] {
        // Goes ahead one time in three, which slows the loss of lanes over a long session.
        if (frame.isLanesGrouped || pick(3) != 0)
            return;
        someOf({ItemTypeLane});
        frame.slot_LaneDelete();
    });
    edits.push_back([&] {
        const QList<GraphicsRectItem*> lanes = framesLanes(frame);
        if (lanes.isEmpty() || frame.isLanesGrouped)
            return;
        GraphicsRectItem* lane = lanes.at(pick(lanes.size()));
        const QPointF delta(between(-150, 150), between(-10, 10));
        frame.scene->clearSelection();
        lane->setSelected(true);
        lane->moveBy(delta.x(), delta.y());
        frame.itemMoved(lane, delta);
    });
    edits.push_back([&] {
        const QList<QGraphicsItem*> rects = itemsOf(ItemTypeQuantify);
        if (rects.isEmpty())
            return;
        QGraphicsItem* rect = rects.at(pick(rects.size()));
        const int type = pick(3);
        const bool reference = pick(2) == 0;
        const double quantity = between(1, 90) / 10.0;
        // The double click blocks while the modal dialog is open, so the answers are queued
        // beforehand and run inside the dialog's event loop. Capturing by value matters: if no
        // dialog opens, the timer fires after this closure has returned, finds no dialog and does
        // nothing.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<BandPropertyDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The order must follow the enum, since type both indexes this array and is compared
            // with Standard.
            const char* buttons[] = {"radioButton_Normal", "radioButton_Standard", "radioButton_Background"};
            dialog->findChild<QAbstractButton*>(buttons[type])->click();
            if (type == Standard)
                dialog->findChild<QDoubleSpinBox*>("spinBox_MolWeight")->setValue(quantity);
            dialog->findChild<QCheckBox*>("checkBox_ReferenceBand")->setChecked(reference);
            dialog->findChild<QPushButton*>("pushButton_OK")->click();
        });
        frame.slot_MouseDoubleClick(rect->sceneBoundingRect().center().toPoint());
    });
    edits.push_back([&] {
        auto* text = new GraphicsTextItem();
        text->setPlainText(QString("note %1").arg(pick(100)));
        text->setPos(between(0, 700), between(0, 550));
        frame.scene->addItem(text);
        frame.itemAdded(text);
    });
    edits.push_back([&] {
        auto* arrow = new GraphicsArrowLineItem();
        frame.scene->addItem(arrow);
        const QPointF from(between(0, 700), between(0, 550));
        arrow->addPoint(from);
        arrow->addPoint(from + QPointF(between(10, 80), between(10, 40)));
        // The arrow gets both points and its geometry is committed before itemAdded, so the
        // handler is given the finished item.
        arrow->commitGeometry();
        frame.itemAdded(arrow);
    });
    edits.push_back([&] {
        someOf({ItemTypeText, ItemTypeArrow});
        switch (pick(4)) {
        case 0: frame.slot_SetFontSize(between(12, 40)); break;
        case 1: frame.slot_SetFontColor(QColor::fromHsv(pick(360), 200, 200)); break;
        case 2: frame.slot_TextRotate(15); break;
        default: frame.slot_SetArrowlineWidth(between(1, 6)); break;
        }
    });
    edits.push_back([&] {
        if (someOf({ItemTypeQuantify}).isEmpty())
            return;
        if (pick(2) == 0)
            frame.slot_ResizeSame();
        else
            frame.slot_Align(AlignType(pick(6)));
    });
    edits.push_back([&] {
        // With 22 edits and this one in twelve, the scene is emptied about once in 264 steps, or
        // seven to eight times in 2000.
        if (pick(12) == 0)
            frame.removeAllItems();
    });

    for (int step = 0; step < steps; ++step) {
        // One step in twenty first goes back one to three commands. More than five must be there,
        // so at least three remain above base, and the edit that follows may push onto a shortened
        // history.
        if (pick(20) == 0 && frame.undoStack->index() - base > 5) {
            // Undoing announces an index as well; with recording on, the handler would overwrite
            // the very record the result is compared with.
            recording = false;
            for (int back = 1 + pick(3); back > 0; --back) {
                frame.undoStack->undo();
                compareWithRecord(frameSnapshot(frame), states, *frame.undoStack, base,
                                  QString("step %1, going back").arg(step));
                // A failed check inside a helper returns from the helper alone, so the failure has
                // to be asked for here to end the session.
                if (QTest::currentTestFailed())
                    return;
            }
            recording = true;
        }
        pushedInStep = false;
        edits.at(size_t(pick(int(edits.size()))))();
        settle();
        if (QTest::currentTestFailed())
            return;
    }
    // Guards against a session that passes because its edits did little: 2000 steps must leave at
    // least 334 commands on the stack, 5000 at least 834.
    QVERIFY2(frame.undoStack->index() - base > steps / 6, qPrintable(QString::number(frame.undoStack->index())));

    // Stays off to the end, because clearing the stack also announces an index change.
    recording = false;
    while (frame.undoStack->index() > base) {
        frame.undoStack->undo();
        compareWithRecord(frameSnapshot(frame), states, *frame.undoStack, base, "undoing all");
        if (QTest::currentTestFailed())
            return;
    }
    // Redoing starts from base, so it replays what the session left on the stack; branches dropped
    // by later pushes are not in it.
    while (frame.undoStack->canRedo()) {
        frame.undoStack->redo();
        compareWithRecord(frameSnapshot(frame), states, *frame.undoStack, base, "redoing all");
        if (QTest::currentTestFailed())
            return;
    }

    // With the history and the clipboard's copies gone, what lives is what the scene shows.
    QApplication::clipboard()->clear();
    frame.undoStack->clear();
    // No event loop runs here, so objects waiting for deleteLater are deleted by hand. This has to
    // follow the clearing, which may itself queue such deletes, and precede the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(LiveItemCount::alive() - aliveBefore, ownItemsShown(frame.scene));
}

QTEST_MAIN(TestImageFrameSession)
#include "tst_imageframe_session.moc"
