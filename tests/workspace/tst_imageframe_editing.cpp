/*
 * Tests the editing handlers of Lumivex_ImageFrame: simulated mouse drags, key presses and direct
 * slot calls change items in its scene. The usual pattern is to record the state and the undo
 * stack's position, perform one edit, check how many commands it added, then undo or redo and
 * compare with the recorded states. The helpers announce new items through the frame's
 * itemAdded(), which itself pushes a command, so the stack is read after the scene has been built.
 * The scripted prompter is installed before the frame is created. Tests about lanes and bands
 * start from showDetectedGel(), others from a black picture.
 */
#include "drawscene.h"
#include "framefixture.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "lumivex_imageframe.h"
#include "scenemouse.h"
#include "scriptedprompter.h"
#include "shapebase.h"
#include "sizehandlerect.h"
#include "shellsandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

namespace {

// Gives the left edge of each lane in scene coordinates, since contour points are stored relative
// to the lane item and would not show a move. Rounding to whole pixels hides tiny conversion
// errors.
QList<int> laneLefts(const Lumivex_ImageFrame& frame)
{
    QList<int> lefts;
    for (GraphicsRectItem* lane : framesLanes(frame))
        lefts << qRound(lane->mapToScene(lane->contourPoints).boundingRect().left());
    return lefts;
}

// The arrow gets its points and its committed geometry before itemAdded() is told about it; that
// call pushes the add as one undo step. Undoing the add and then pushing something else deletes
// the arrow, so the returned pointer must not be used after that.
GraphicsArrowLineItem* addArrow(Lumivex_ImageFrame& frame, const QPointF& from, const QPointF& to)
{
    auto* arrow = new GraphicsArrowLineItem();
    frame.scene->addItem(arrow);
    arrow->addPoint(from);
    arrow->addPoint(to);
    arrow->commitGeometry();
    frame.itemAdded(arrow);
    return arrow;
}

GraphicsTextItem* addText(Lumivex_ImageFrame& frame, const QString& words, const QPointF& pos)
{
    auto* text = new GraphicsTextItem();
    text->setPlainText(words);
    text->setPos(pos);
    frame.scene->addItem(text);
    frame.itemAdded(text);
    return text;
}

// The selection changes item by item, so the scene may report it several times and handlers see
// partial selections. A test that checks what a selection triggers therefore looks at the last
// signal.
void select(Lumivex_ImageFrame& frame, const QList<QGraphicsItem*>& items)
{
    frame.scene->clearSelection();
    for (QGraphicsItem* item : items)
        item->setSelected(true);
}

// Collects the numbers of normal and standard rectangles together. They are sorted because
// scene->items() follows the stacking order, not the numbering.
QList<int> rectNumbers(const Lumivex_ImageFrame& frame)
{
    QList<int> numbers;
    for (QGraphicsItem* item : frame.scene->items()) {
        if (item->type() == GraphicsQuantifyRectItem::Type)
            numbers << static_cast<GraphicsQuantifyRectItem*>(item)->bandNumber;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Condenses the properties an edit can change into one string, so a test can compare before,
// after, undo and redo without knowing the item's type. An item of another type gives an empty
// string, which would make before and after equal and fail the test.
QString itemProbe(QGraphicsItem* item)
{
    if (auto* text = dynamic_cast<GraphicsTextItem*>(item))
        return QString("%1|%2|%3|%4|%5")
            .arg(text->toPlainText(), text->font().family())
            .arg(text->font().pixelSize())
            .arg(text->defaultTextColor().name())
            .arg(text->rotation());
    if (auto* arrow = dynamic_cast<GraphicsArrowLineItem*>(item))
        return QString("%1|%2").arg(arrow->arrowPen.color().name()).arg(arrow->arrowPen.width());
    if (auto* rect = dynamic_cast<GraphicsQuantifyRectItem*>(item))
        return QString("%1x%2@%3,%4").arg(rect->width).arg(rect->height).arg(rect->sceneBoundingRect().x()).arg(
            rect->sceneBoundingRect().y());
    if (auto* lane = dynamic_cast<GraphicsRectItem*>(item))
        return QString::number(lane->contourPoints.size());
    return QString();
}

// Scene position of a handle of the item: its box handle in the middle of
// the right side, or the control point with that id (9 and up).
QPointF handleAt(QGraphicsItem* item, int controlPoint = 0)
{
    // Among the box handles, with ids up to 8, those less than 1 pixel from the centre's height
    // are candidates and the largest x wins: of two at x 100 and x 140 the one at 140 is taken. If
    // nothing matches, the result is the point (0, 0).
    QPointF found;
    double bestX = -1e9;
    const QPointF centre = item->sceneBoundingRect().center();
    for (const SizeHandleRect* handle : shapeOf(item)->handles) {
        const QPointF at = handle->scenePos();
        if (controlPoint > 0) {
            if (handle->id == controlPoint)
                return at;
        } else if (handle->id <= 8 && qAbs(at.y() - centre.y()) < 1 && at.x() > bestX) {
            bestX = at.x();
            found = at;
        }
    }
    return found;
}

void dragHandle(Lumivex_ImageFrame& frame, const QPointF& from, const QPointF& to)
{
    SceneMouse mouse(frame.scene);
    mouse.move(from);
    mouse.drag(from, to, 3);
}

} // namespace

// The image frame's editing handlers: every edit on the image one undo step
// that undo and redo restore, with the result tables following.
class TestImageFrameEditing : public QObject
{
    Q_OBJECT

private slots:
    // Any number of resizes of a lane with bands, each undone, leave it exactly where it was.
    void laneResizeUndoesExactly()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        // A single lane is resized below, so the frame is switched to lane resizing first. The
        // group handle case of the next test goes without this call.
        frame.slot_LaneResize();
        GraphicsRectItem* lane = framesLanes(frame).at(2);
        const QPolygonF contour = lane->mapToScene(lane->contourPoints);
        const QStringList lines = bandLineState(frame);
        // The index is compared and not the count, because an undone command stays on the stack
        // until the next push drops it.
        const int index = frame.undoStack->index();
        // The distance runs from 3 to 9 pixels, for example 3 in cycles 0 and 7 and 9 in cycle 6.
        // A rounding error left over by each undo would add up over 100 cycles and show in the
        // comparison after the loop.
        for (int cycle = 0; cycle < 100; ++cycle) {
            select(frame, {lane});
            const QPointF handle = handleAt(lane);
            dragHandle(frame, handle, handle + QPointF(3 + cycle % 7, 0));
            QCOMPARE(frame.undoStack->index(), index + 1);
            QVERIFY(lane->mapToScene(lane->contourPoints) != contour);
            frame.undoStack->undo();
        }
        QCOMPARE(lane->mapToScene(lane->contourPoints), contour);
        QCOMPARE(bandLineState(frame), lines);
    }

    // A mouse edit that takes a lane's bands away is one undo step that
    // brings the shape and the bands back together, and one redo step.
    void laneDragWithBandsIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("lane handle") << "lane handle";
        QTest::newRow("lane control point") << "lane control point";
        QTest::newRow("lane group handle") << "lane group handle";
    }

    void laneDragWithBandsIsOneUndoStep()
    {
        SANDBOXED();
        QFETCH(QString, gesture);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        QGraphicsItem* item = frame.laneGroup;
        if (gesture != "lane group handle") {
            frame.slot_LaneResize();
            item = framesLanes(frame).at(1);
        }
        select(frame, {item});
        const QStringList before = frameSnapshot(frame);
        const int index = frame.undoStack->index();
        // Box handles have ids up to 8, so 9 addresses the first control point of the contour.
        const QPointF from = gesture == "lane control point" ? handleAt(item, 9) : handleAt(item);
        dragHandle(frame, from, from + QPointF(6, 0));
        QCOMPARE(frame.undoStack->index(), index + 1);
        // The reshaped item loses bands, so fewer than the gel's 60 band lines are left. They go
        // within the same command, since the index went up by just one.
        QVERIFY(countOfType(frame.scene, GraphicsBandLineItem::Type) < 60);
        const QStringList after = frameSnapshot(frame);

        frame.undoStack->undo();
        QCOMPARE(frame.undoStack->index(), index);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(frameSnapshot(frame), before);
        // Redo is the same one step the other way: the new shape without the bands.
        frame.undoStack->redo();
        QCOMPARE(frame.undoStack->index(), index + 1);
        QCOMPARE(frameSnapshot(frame), after);
    }

    void bandLineDragIsRecorded_data()
    {
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("steps");
        // The border lies at one pixel: a drag of 0.8 is reverted without a command, one of 1.0 is
        // recorded.
        QTest::newRow("0.8 pixel is put back") << 0.8 << 0;
        QTest::newRow("1 pixel") << 1.0 << 1;
        QTest::newRow("6 pixels") << 6.0 << 1;
    }

    void bandLineDragIsRecorded()
    {
        SANDBOXED();
        QFETCH(double, dy);
        QFETCH(int, steps);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        // The three lists run in parallel, so the same pair of indexes gives the centre, upper and
        // lower line of one band.
        GraphicsBandLineItem* centre = frame.bandLinesList->at(1).at(1);
        GraphicsBandLineItem* upper = frame.upperBandLinesList->at(1).at(1);
        GraphicsBandLineItem* lower = frame.downBandLinesList->at(1).at(1);
        const double y = centre->bandY;
        // These two limits face the centre line: how far down the upper line and how far up the
        // lower line may go. They have to shift with the centre, by 6 for a drag of 6.
        const double upperLower = upper->lowerLimit;
        const double lowerUpper = lower->upperLimit;
        const QStringList linesBefore = bandLineState(frame);
        const QStringList rfBefore = laneColumn(frame, 5);
        const int count = frame.undoStack->count();

        const QPointF grab(centre->mapToScene(centre->points.at(0)).x() + 20, y);
        SceneMouse(frame.scene).drag(grab, grab + QPointF(0, dy), 2);
        QCOMPARE(frame.undoStack->count(), count + steps);
        if (steps == 0) {
            QCOMPARE(bandLineState(frame), linesBefore);
            return;
        }
        QCOMPARE(centre->bandY, y + dy);
        QCOMPARE(upper->lowerLimit, upperLower + dy);
        QCOMPARE(lower->upperLimit, lowerUpper + dy);
        const QStringList linesAfter = bandLineState(frame);
        const QStringList rfAfter = laneColumn(frame, 5);
        // Moving one band changes its own value in the table, entry 1, while the entries from 2 on
        // must stay as they were.
        QVERIFY(rfAfter.at(1) != rfBefore.at(1));
        QCOMPARE(rfAfter.mid(2), rfBefore.mid(2));

        frame.undoStack->undo();
        QCOMPARE(bandLineState(frame), linesBefore);
        QCOMPARE(laneColumn(frame, 5), rfBefore);
        frame.undoStack->redo();
        QCOMPARE(bandLineState(frame), linesAfter);
        QCOMPARE(laneColumn(frame, 5), rfAfter);

        // The limit lines, dragged away from the centre, carry its drag range with them.
        const double upperY = upper->bandY;
        const double lowerY = lower->bandY;
        // The point is just a pair here: x holds the upper limit and y the lower one. Dragging the
        // limit lines apart by 6 each takes 6 from the first and adds 6 to the second, so the
        // centre line gains 12 pixels of room.
        const QPointF centreRange(centre->upperLimit, centre->lowerLimit);
        SceneMouse(frame.scene).drag(QPointF(grab.x(), upperY), QPointF(grab.x(), upperY - dy), 2);
        SceneMouse(frame.scene).drag(QPointF(grab.x(), lowerY), QPointF(grab.x(), lowerY + dy), 2);
        QCOMPARE(upper->bandY, upperY - dy);
        QCOMPARE(lower->bandY, lowerY + dy);
        QCOMPARE(QPointF(centre->upperLimit, centre->lowerLimit), centreRange + QPointF(-dy, dy));
        frame.undoStack->undo();
        frame.undoStack->undo();
        QCOMPARE(QPointF(centre->upperLimit, centre->lowerLimit), centreRange);
    }

    void laneGroupMoveKeepsBands_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QPointF>("delta");
        QTest::newRow("drag") << false << QPointF(10, 7);
        QTest::newRow("arrow keys") << true << QPointF(2, 0);
    }

    void laneGroupMoveKeepsBands()
    {
        SANDBOXED();
        QFETCH(bool, byKeys);
        QFETCH(QPointF, delta);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        QVERIFY(frame.isLanesGrouped);
        const QStringList linesBefore = bandLineState(frame);
        const QList<int> leftsBefore = laneLefts(frame);
        const QStringList rfBefore = laneColumn(frame, 5);
        const GraphicsBandLineItem* line = frame.bandLinesList->at(2).at(0);
        const QPointF linePos = line->scenePos();
        const double lineY = line->bandY;
        const int count = frame.undoStack->count();

        if (byKeys) {
            frame.laneGroup->setSelected(true);
            // One press, one auto-repeat and one release stand for a key held down. Each of the
            // two presses moves the group by 1 pixel, which gives the delta of 2, and the whole
            // sequence still makes a single undo step.
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(frame.scene, &right);
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(frame.scene, &again);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(frame.scene, &release);
        } else {
            GraphicsRectItem* lane = framesLanes(frame).first();
            const QRectF box = lane->sceneBoundingRect();
            const QPointF grab(box.center().x(), box.top() + 4);
            SceneMouse(frame.scene).drag(grab, grab + delta, 3);
        }

        QCOMPARE(frame.undoStack->count(), count + 1);
        // Unlike a resize, a move of the group keeps the bands, so the count stays at 60.
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(line->scenePos(), linePos + delta);
        QCOMPARE(line->bandY, lineY + delta.y());
        QList<int> leftsMoved;
        for (int left : leftsBefore)
            leftsMoved << left + int(delta.x());
        QCOMPARE(laneLefts(frame), leftsMoved);
        // Lanes and bands moved together: every Rf stays.
        QCOMPARE(laneColumn(frame, 5), rfBefore);
        const QStringList linesAfter = bandLineState(frame);

        frame.undoStack->undo();
        QCOMPARE(bandLineState(frame), linesBefore);
        QCOMPARE(laneLefts(frame), leftsBefore);
        frame.undoStack->redo();
        QCOMPARE(bandLineState(frame), linesAfter);
        QCOMPARE(laneLefts(frame), leftsMoved);
    }

    void movesWithoutTheGroupKeepBands_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::newRow("two arrows") << "arrows";
        QTest::newRow("one rectangle") << "rectangle";
        QTest::newRow("arrow and a band line") << "arrow and line";
    }

    void movesWithoutTheGroupKeepBands()
    {
        SANDBOXED();
        QFETCH(QString, selection);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        GraphicsArrowLineItem* first = addArrow(frame, QPointF(30, 30), QPointF(60, 40));
        GraphicsArrowLineItem* second = addArrow(frame, QPointF(30, 60), QPointF(60, 70));
        GraphicsQuantifyRectItem* rect = drawQuantifyRect(frame, QPoint(700, 20), QPoint(740, 50));
        QVERIFY(rect);
        GraphicsBandLineItem* line = frame.bandLinesList->at(0).at(0);
        // The first entry has to be something that really moves, because its position is the one
        // checked. In the last row the arrow moves while the band line selected with it returns to
        // its place.
        QList<QGraphicsItem*> chosen;
        if (selection == "arrows")
            chosen = {first, second};
        else if (selection == "rectangle")
            chosen = {rect};
        else
            chosen = {first, line};
        const QStringList linesBefore = bandLineState(frame);
        const QPointF firstPos = chosen.first()->pos();
        select(frame, chosen);
        const int count = frame.undoStack->count();
        tapKey(frame.scene, Qt::Key_Down);

        QCOMPARE(frame.undoStack->count(), count + 1);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        // A band line carried along by a selection goes back where it was.
        QCOMPARE(bandLineState(frame), linesBefore);
        QCOMPARE(chosen.first()->pos(), firstPos + QPointF(0, 1));
        frame.undoStack->undo();
        QCOMPARE(chosen.first()->pos(), firstPos);
    }

    // Each row names a handler and the text its command must show. QUndoStack::push() runs redo()
    // at once, so the text read after the handler is the one valid after a redo. Both font rows
    // share a text.
    void handlersPushOneCommand_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("text");
        QTest::newRow("font") << "font" << "Redo font change";
        QTest::newRow("font size") << "font size" << "Redo font change";
        QTest::newRow("text colour") << "text colour" << "Redo Color change";
        QTest::newRow("arrow colour") << "arrow colour" << "Redo Color change";
        QTest::newRow("arrow width") << "arrow width" << "Redo arrowlineWidth change";
        QTest::newRow("rotate text") << "rotate" << "Redo RotateTextCommand.";
        QTest::newRow("text edit") << "text edit" << "Redo TextChange new words";
        QTest::newRow("same size") << "same size" << "Redo SameCommand";
        QTest::newRow("align") << "align" << "Redo Move 0,-10.5";
        // The numbers are the offset (2, 1) and the handle 4 that the resize branch passes to
        // itemResize(). The blanks are part of the expected text.
        QTest::newRow("rectangle resize") << "resize" << "Redo Resize     2.00,    1.00 ,handle:4";
        QTest::newRow("lane contour point") << "contour point" << "redo AddPointCommand";
    }

    // Align and Same with a selection they cannot act on say so instead of
    // doing nothing; with one they can act on, they ask nothing.
    void alignAndSameNeedASelection_data()
    {
        // Align needs a rectangle that can move and a second item to align with, which may be a
        // text. Same is content with one rectangle, because the selected one gives the size and
        // the others take it.
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("selectedRects");
        QTest::addColumn<bool>("selectText");
        QTest::addColumn<bool>("notice");
        QTest::newRow("align, nothing selected") << "align" << 0 << false << true;
        QTest::newRow("align, one rectangle") << "align" << 1 << false << true;
        QTest::newRow("align, only a text and nothing to move") << "align" << 0 << true << true;
        QTest::newRow("align, a text and a rectangle") << "align" << 1 << true << false;
        QTest::newRow("align, two rectangles") << "align" << 2 << false << false;
        QTest::newRow("same, nothing selected") << "same" << 0 << false << true;
        QTest::newRow("same, one rectangle") << "same" << 1 << false << false;
    }

    void alignAndSameNeedASelection()
    {
        QFETCH(QString, handler);
        QFETCH(int, selectedRects);
        QFETCH(bool, selectText);
        QFETCH(bool, notice);
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsTextItem* words = addText(frame, "words", QPointF(20, 200));
        const QList<GraphicsQuantifyRectItem*> rects = { drawQuantifyRect(frame, QPoint(150, 40), QPoint(210, 60)),
                                                         drawQuantifyRect(frame, QPoint(250, 50), QPoint(270, 70)) };
        QList<QGraphicsItem*> chosen;
        for (int i = 0; i < selectedRects; ++i)
            chosen << rects.at(i);
        if (selectText)
            chosen << words;
        select(frame, chosen);
        const int commands = frame.undoStack->count();
        if (handler == "align")
            frame.slot_Align(AlignUp);
        else
            frame.slot_ResizeSame();
        // The prompter must have been asked exactly in the rows with a notice, so a needless
        // warning fails as well.
        QCOMPARE(!prompter->asked.isEmpty(), notice);
        if (notice) {
            QCOMPARE(prompter->asked.first().kind, QString("warn"));
            QCOMPARE(prompter->asked.first().title, QString("Warning"));
            QCOMPARE(frame.undoStack->count(), commands);
        }
    }

    // Builds one scene with an item for each handler, runs the handler named by the row and
    // follows one target item through before, after, undo and redo.
    void handlersPushOneCommand()
    {
        SANDBOXED();
        QFETCH(QString, handler);
        QFETCH(QString, text);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsTextItem* words = addText(frame, "old words", QPointF(20, 20));
        GraphicsArrowLineItem* arrow = addArrow(frame, QPointF(50, 150), QPointF(90, 160));
        GraphicsQuantifyRectItem* wide = drawQuantifyRect(frame, QPoint(150, 40), QPoint(210, 60));
        GraphicsQuantifyRectItem* small = drawQuantifyRect(frame, QPoint(250, 50), QPoint(270, 60));
        // This lane goes straight into the scene without itemAdded(), so it adds no command to the
        // stack.
        auto* lane = new GraphicsRectItem(QRect(300, 100, 40, 150), true);
        frame.scene->addItem(lane);
        // The target is the item expected to change, which need not be the selected one: for "same
        // size" wide is selected and small changes.
        QGraphicsItem* target = words;
        if (handler.startsWith("arrow"))
            target = arrow;
        else if (handler == "same size" || handler == "align" || handler == "resize")
            target = small;
        else if (handler == "contour point")
            target = lane;
        // Two adds and two drawn rectangles are on the stack by now, so count is 4 and the
        // handler's command will be command(4).
        const int count = frame.undoStack->count();
        auto run = [&]() {
            if (handler == "font") {
                // The arrow is selected along with the text, so the font handler has to pick out
                // the text. The arrow colour case below mixes them the other way round.
                select(frame, {words, arrow});
                frame.slot_SetFont(QFont("Serif"));
            } else if (handler == "font size") {
                select(frame, {words});
                frame.slot_SetFontSize(20);
            } else if (handler == "text colour") {
                select(frame, {words});
                frame.slot_SetFontColor(Qt::blue);
            } else if (handler == "arrow colour") {
                select(frame, {arrow, words});
                frame.slot_SetArrowlineColor(Qt::green);
            } else if (handler == "arrow width") {
                select(frame, {arrow});
                frame.slot_SetArrowlineWidth(5);
            } else if (handler == "rotate") {
                select(frame, {words});
                frame.slot_TextRotate(30);
            } else if (handler == "text edit") {
                select(frame, {words});
                // The frame is told after the change and is handed the old words, because by then
                // the item itself holds just the new ones.
                words->setPlainText("new words");
                frame.itemTextChanged(words, "old words");
            } else if (handler == "same size") {
                select(frame, {wide});
                frame.slot_ResizeSame();
            } else if (handler == "align") {
                select(frame, {wide, small});
                frame.slot_Align(AlignUp);
            } else if (handler == "resize") {
                select(frame, {small});
                // The item is stretched first, then the frame records the change, and
                // commitGeometry() comes last. The stretch is given the position of the handle
                // opposite to handle 4.
                small->stretch(4, 2, 1, small->oppositeHandlePos(4));
                frame.itemResize(small, 4, QPointF(2, 1));
                small->commitGeometry();
            } else if (handler == "contour point") {
                select(frame, {lane});
                // The point lies in the middle of the lane at y 170, between its ends at 100 and
                // 250. The frame is told about it only after the lane has accepted it.
                const QPointF point(lane->sceneBoundingRect().center().x(), 170);
                QVERIFY(lane->addContourPoint(point));
                frame.itemAddedPoint(lane, point);
            }
        };
        const QString before = itemProbe(target);
        run();
        QCOMPARE(frame.undoStack->count(), count + 1);
        QCOMPARE(frame.undoStack->command(count)->text(), text);
        const QString after = itemProbe(target);
        QVERIFY2(after != before, qPrintable(after));
        // The small rectangle, drawn over 20 by 10 pixels, must take the size of the wide one,
        // drawn over 60 by 20.
        if (handler == "same size")
            QCOMPARE(QSizeF(small->width, small->height), QSizeF(wide->width, wide->height));
        else if (handler == "rotate")
            QCOMPARE(words->rotation(), 30.0); // the angle is added, clockwise on screen
        frame.undoStack->undo();
        QCOMPARE(itemProbe(target), before);
        frame.undoStack->redo();
        QCOMPARE(itemProbe(target), after);
    }

    void copyAndPasteTwice()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsQuantifyRectItem* rect = drawQuantifyRect(frame, QPoint(20, 20), QPoint(60, 40));
        drawQuantifyRect(frame, QPoint(100, 20), QPoint(140, 40));
        GraphicsArrowLineItem* arrow = addArrow(frame, QPointF(80, 100), QPointF(120, 120));
        arrow->arrowPen.setWidth(3);
        addText(frame, "word", QPointF(200, 200));
        QCOMPARE(rectNumbers(frame), QList<int>({1, 2}));
        // The first rectangle is turned into a standard by hand, so its number and the next free
        // standard number are set with it. The counter for normal rectangles stays at 3.
        rect->bandType = Standard;
        rect->bandNumber = 1;
        frame.standardBandNo = 2;

        select(frame, frame.scene->items().mid(0)); // everything selectable
        frame.on_copy();
        QCOMPARE(frame.copiedRectItems.size(), 2);
        QCOMPARE(frame.copiedArrowItems.size(), 1);
        QCOMPARE(frame.copiedTextItems.size(), 1);

        frame.cursorX = 250;
        frame.cursorY = 100;
        const int count = frame.undoStack->count();
        frame.on_paste();
        // A paste selects what it has added, which is how the new items are found here: two
        // rectangles, an arrow and a text.
        const QList<QGraphicsItem*> firstBatch = frame.scene->selectedItems();
        QCOMPARE(firstBatch.size(), 4);
        frame.on_paste();
        const QList<QGraphicsItem*> secondBatch = frame.scene->selectedItems();
        QCOMPARE(frame.undoStack->count(), count + 2);
        QCOMPARE(frame.undoStack->command(count)->text(), QString("Redo Paste 4"));
        // The order of the selected items is not relied on, so type and position are written out
        // as text and sorted. Both pastes use the same cursor position and must land in the same
        // places.
        QStringList firstPlaces, secondPlaces;
        for (QGraphicsItem* item : firstBatch)
            firstPlaces << QString("%1:%2,%3").arg(item->type()).arg(item->pos().x()).arg(item->pos().y());
        for (QGraphicsItem* item : secondBatch)
            secondPlaces << QString("%1:%2,%3").arg(item->type()).arg(item->pos().x()).arg(item->pos().y());
        firstPlaces.sort();
        secondPlaces.sort();
        QCOMPARE(secondPlaces, firstPlaces);
        int arrows = 0;
        for (QGraphicsItem* item : secondBatch) {
            if (item->type() == GraphicsArrowLineItem::Type) {
                QCOMPARE(static_cast<GraphicsArrowLineItem*>(item)->arrowPen.width(), 3);
                ++arrows;
            } else if (item->type() == GraphicsTextItem::Type) {
                QCOMPARE(static_cast<GraphicsTextItem*>(item)->toPlainText(), QString("word"));
                QCOMPARE(item->pos(), QPointF(250, 100));
            }
        }
        QCOMPARE(arrows, 1);
        // Each pasted rectangle takes the next number of its own type.
        QCOMPARE(frame.normalBandNo, 5);
        // One rectangle of each type was copied, so two pastes take the normal counter from 3 to 5
        // and the standard one from 2 to 4.
        QCOMPARE(frame.standardBandNo, 4);

        frame.undoStack->undo();
        frame.undoStack->undo();
        QCOMPARE(frame.normalBandNo, 3);
        QCOMPARE(frame.standardBandNo, 2);
        QCOMPARE(countOfType(frame.scene, GraphicsArrowLineItem::Type), 1);
    }

    void cutTakesOnlyWhatCopyTakes()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        // Three standard rectangles numbered 1 to 3 are set up by hand, with 4 as the next number.
        // Cutting the middle one must close the gap: 3 becomes 2 and the next number becomes 3.
        QList<GraphicsQuantifyRectItem*> rects;
        for (int i = 0; i < 3; ++i) {
            rects << drawQuantifyRect(frame, QPoint(10 + 20 * i, 10), QPoint(25 + 20 * i, 30));
            rects.last()->bandType = Standard;
            rects.last()->bandNumber = i + 1;
        }
        frame.standardBandNo = 4;
        const int count = frame.undoStack->count();
        // The lane group is selected too, but copy does not take lanes, so cut must leave them and
        // their bands alone.
        select(frame, {rects.at(1), frame.laneGroup});
        frame.on_cut();

        QCOMPARE(frame.undoStack->count(), count + 1);
        QCOMPARE(frame.undoStack->command(count)->text(), QString("Redo Delete 1"));
        // The rectangle has left the scene but still exists for the undo, so it can still be asked
        // for its scene.
        QVERIFY(!rects.at(1)->scene());
        QVERIFY(frame.laneGroup->scene());
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(rects.at(2)->bandNumber, 2);
        QCOMPARE(frame.standardBandNo, 3);
        frame.undoStack->undo();
        QCOMPARE(rects.at(2)->bandNumber, 3);
        QCOMPARE(frame.standardBandNo, 4);

        // A cut of lanes alone takes nothing.
        select(frame, {frame.laneGroup});
        frame.on_cut();
        // The undone cut still sits on the stack above the index. Had the second cut pushed
        // anything, it would have replaced that command and moved the index past count.
        QCOMPARE(frame.undoStack->index(), count);
    }

    // A copied source that is gone by the time of the paste is skipped.
    void pasteAfterTheSourceIsGone()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsTextItem* words = addText(frame, "gone", QPointF(10, 10));
        GraphicsArrowLineItem* arrow = addArrow(frame, QPointF(50, 50), QPointF(90, 60));
        arrow->arrowPen.setWidth(4);
        select(frame, {words, arrow});
        frame.on_copy();
        // Takes back the two adds. The sources leave the scene but live on with the undone
        // commands until the next push.
        frame.undoStack->undo();
        frame.undoStack->undo();
        addText(frame, "other", QPointF(100, 100)); // drops the undone adds, which delete their items
        QVERIFY(frame.copiedTextItems.first().isNull());
        QVERIFY(frame.copiedArrowItems.first().isNull());

        frame.on_paste();
        const QList<QGraphicsItem*> pasted = frame.scene->selectedItems();
        // Of the two sources the text is skipped, while the arrow can still be pasted. Its width
        // of 4 must have been kept since the copy, as the source has been deleted.
        QCOMPARE(pasted.size(), 1);
        QCOMPARE(pasted.first()->type(), int(GraphicsArrowLineItem::Type));
        QCOMPARE(static_cast<GraphicsArrowLineItem*>(pasted.first())->arrowPen.width(), 4);
    }

    void deleteKey_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("steps");
        QTest::newRow("rectangle") << "rectangle" << 1;
        QTest::newRow("arrow") << "arrow" << 1;
        QTest::newRow("text") << "text" << 1;
        QTest::newRow("lane group") << "group" << 0;
        QTest::newRow("band line") << "line" << 0;
        // A band line in the selection blocks the key for the rectangle selected with it, so
        // nothing is deleted.
        QTest::newRow("rectangle and band line") << "rectangle and line" << 0;
    }

    void deleteKey()
    {
        SANDBOXED();
        QFETCH(QString, selection);
        QFETCH(int, steps);
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        GraphicsQuantifyRectItem* first = drawQuantifyRect(frame, QPoint(5, 5), QPoint(30, 25));
        GraphicsQuantifyRectItem* second = drawQuantifyRect(frame, QPoint(40, 5), QPoint(70, 25));
        GraphicsArrowLineItem* arrow = addArrow(frame, QPointF(700, 20), QPointF(750, 40));
        GraphicsTextItem* words = addText(frame, "note", QPointF(700, 80));
        GraphicsBandLineItem* line = frame.bandLinesList->at(0).at(0);
        QMap<QString, QList<QGraphicsItem*>> choices{{"rectangle", {first}},
                                                     {"arrow", {arrow}},
                                                     {"text", {words}},
                                                     {"group", {frame.laneGroup}},
                                                     {"line", {line}},
                                                     {"rectangle and line", {first, line}}};
        select(frame, choices.value(selection));
        const int count = frame.undoStack->count();
        tapKey(frame.scene, Qt::Key_Delete);

        QCOMPARE(frame.undoStack->count(), count + steps);
        // Lanes and band lines must survive in every row, including those that do delete
        // something.
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(framesLanes(frame).size(), 5);
        if (selection == "rectangle") {
            // Deleting rectangle 1 of 2 moves the second one up to number 1 and the next free
            // number from 3 to 2; undo reverses both.
            QVERIFY(!first->scene());
            QCOMPARE(second->bandNumber, 1);
            QCOMPARE(frame.normalBandNo, 2);
            frame.undoStack->undo();
            QCOMPARE(second->bandNumber, 2);
            QCOMPARE(frame.normalBandNo, 3);
        }
    }

    // Each drawn rectangle its own number, in the manual table at once.
    void drawnRectanglesAreNumberedAndListed()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        auto* table = frame.findChild<QTableWidget*>("tableWidget_MForm");
        QVERIFY(table);
        const int emptyRows = table->rowCount();
        drawQuantifyRect(frame, QPoint(20, 20), QPoint(60, 40));
        const int oneRow = table->rowCount();
        // A table that starts with a single row may keep that count for the first rectangle. The
        // second rectangle must then add exactly one row.
        QVERIFY(oneRow > emptyRows || emptyRows == 1);
        drawQuantifyRect(frame, QPoint(100, 20), QPoint(140, 40));
        QCOMPARE(rectNumbers(frame), QList<int>({1, 2}));
        QCOMPARE(table->rowCount(), oneRow + 1);
        QCOMPARE(frame.undoStack->count(), 2);
    }

    void removeAllItemsUntilUndone()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showDetectedGel(frame);
        drawQuantifyRect(frame, QPoint(5, 5), QPoint(30, 25));
        addArrow(frame, QPointF(700, 20), QPointF(750, 40));
        // Kept to show later that undo returns the same list object, not a rebuilt one. The list
        // therefore has to stay alive while the frame's own pointers are null.
        BandLineList* centre = frame.bandLinesList;
        frame.removeAllItems();
        QVERIFY(!frame.bandLinesList && !frame.upperBandLinesList && !frame.downBandLinesList);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 0);
        QCOMPARE(countOfType(frame.scene, GraphicsQuantifyRectItem::Type), 0);
        QCOMPARE(countOfType(frame.scene, GraphicsArrowLineItem::Type), 0);
        QVERIFY(framesLanes(frame).isEmpty());
        // Numbering starts over at 1 and returns to 2 with the undo, since one rectangle had been
        // drawn.
        QCOMPARE(frame.normalBandNo, 1);
        frame.undoStack->undo();
        QCOMPARE(frame.bandLinesList, centre);
        QCOMPARE(countOfType(frame.scene, GraphicsBandLineItem::Type), 60);
        QCOMPARE(framesLanes(frame).size(), 5);
        QCOMPARE(frame.normalBandNo, 2);
    }

    void selectionFeedsThePanels()
    {
        SANDBOXED();
        ScriptedPrompter::install();
        Lumivex_ImageFrame frame;
        showPicture(frame, cv::Mat::zeros(300, 400, CV_8UC1));
        GraphicsTextItem* words = addText(frame, "note", QPointF(20, 20));
        QFont font = words->font();
        // These values are set on the items directly and not through the frame's handlers, so what
        // the spies receive later comes from the selection.
        font.setPixelSize(24);
        words->setFont(font);
        words->setDefaultTextColor(Qt::blue);
        GraphicsArrowLineItem* arrow = addArrow(frame, QPointF(50, 150), QPointF(90, 160));
        arrow->arrowPen = QPen(Qt::yellow, 6);
        // The two flags of this signal stand for texts and arrows in the selection: (true, false)
        // for a text alone, (false, true) for an arrow alone, both true for a mix.
        QSignalSpy enable(&frame, &Lumivex_ImageFrame::sig_EnableComboBoxOfFont);
        QSignalSpy fontSpy(&frame, &Lumivex_ImageFrame::sig_UpdateFontToUI);
        QSignalSpy widthSpy(&frame, &Lumivex_ImageFrame::sig_UpdateWidthToUI);

        select(frame, {words});
        QCOMPARE(enable.last(), QVariantList({true, false}));
        QCOMPARE(fontSpy.last().at(0).value<QFont>().pixelSize(), 24);
        // The selected text is the template of the next one.
        QCOMPARE(frame.scene->textFont.pixelSize(), 24);
        QCOMPARE(frame.scene->textColor, QColor(Qt::blue));
        select(frame, {arrow});
        QCOMPARE(enable.last(), QVariantList({false, true}));
        QCOMPARE(widthSpy.last().at(0).toInt(), 6);
        QCOMPARE(frame.scene->arrowPen.color(), QColor(Qt::yellow));
        select(frame, {arrow, words});
        QCOMPARE(enable.last(), QVariantList({true, true}));
    }
};

// The macro also creates the application object that the widgets need before the first test runs.
QTEST_MAIN(TestImageFrameEditing)
#include "tst_imageframe_editing.moc"
