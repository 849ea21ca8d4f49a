/*
 * Drives a DrawScene with made-up mouse and key input from SceneFixture and checks the scene
 * through its signals and the resulting item state. Each test builds a fresh fixture, places
 * items, attaches signal spies, acts, then compares report counts and arguments. Text tests follow
 * one path: a click or double click gives an item the focus, its content is replaced, and taking
 * the focus away produces the report. DrawTool::drawShape is static, so the drawing mode is shared
 * outside the individual scenes.
 */
#include <QtTest>

#include <QSignalSpy>

#include "drawtool.h"
#include "drawview.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbandlineitem.h"
#include "graphicsitemgroup.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "graphicstextitem.h"
#include "scenefixture.h"


namespace {

// Places a text without a click, so the scene's own creation path is not involved. The textChanged
// connection is therefore made here by hand; it links the item to the scene as the edit tests
// need. The scene owns the item after addItem.
GraphicsTextItem* addText(DrawScene& scene, const QString& text, const QPointF& pos)
{
    auto* item = new GraphicsTextItem(nullptr);
    item->setPlainText(text);
    item->setPos(pos);
    scene.addItem(item);
    QObject::connect(item, &GraphicsTextItem::textChanged, &scene, &DrawScene::textChanged);
    return item;
}

} // namespace

// The scene's own handling: text items, keys, align, groups, cursor and the
// click reports.
class TestDrawScene : public QObject
{
    Q_OBJECT

    // A text-mode click makes a text item that has the focus.
    static GraphicsTextItem* createText(SceneFixture& f, const QPointF& pos)
    {
        // The mode has to be set before each creating click, because the click itself switches it
        // back to ShapeSelection.
        DrawTool::drawShape = ShapeText;
        f.mouse.click(pos);
        return qobject_cast<GraphicsTextItem*>(f.scene.focusItem()->toGraphicsObject());
    }

    // Double clicks an existing text: a click, then the double click.
    static void startEditing(SceneFixture& f, GraphicsTextItem* text)
    {
        // The centre is taken from the current bounding rectangle, so the press hits the item
        // whatever its text and font size are.
        const QPointF inside = text->mapToScene(text->boundingRect().center());
        f.mouse.click(inside);
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
        // calling function carries on.
        QVERIFY(text->isSelected());
        f.mouse.doubleClick(inside);
        f.mouse.release(inside);
        QVERIFY(text->hasFocus());
    }

    // Losing the focus is what ends an edit. The tests read their spies straight after this call,
    // so they rely on the reports being sent synchronously.
    static void leaveText(SceneFixture& f)
    {
        f.scene.setFocusItem(nullptr);
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy keeps arguments as QVariant, so the pointer type must be registered before a
        // spy can record it and value() can read it back.
        qRegisterMetaType<QGraphicsItem*>();
    }

    // Text mode lasts for one click: the mode is back to selection afterwards, and a second click
    // elsewhere adds nothing.
    void textModeClickMakesOneText()
    {
        SceneFixture f;
        GraphicsTextItem* text = createText(f, QPointF(30, 40));
        QVERIFY(text);
        QCOMPARE(text->scenePos(), QPointF(30, 40));
        QCOMPARE(text->font().pixelSize(), 36);
        QCOMPARE(text->defaultTextColor(), ANNOTATION_COLOR);
        QCOMPARE(DrawTool::drawShape, int(ShapeSelection));

        // The text must be filled before the next click takes the focus away; a new text left
        // empty is removed, and the count below would then be 0.
        text->setPlainText("abc");
        f.mouse.click(QPointF(300, 300));
        int texts = 0;
        for (QGraphicsItem* item : f.scene.items())
            texts += item->type() == ItemTypeText;
        QCOMPARE(texts, 1);
    }

    void newTextIsAddedOnceFilled()
    {
        // Both spies start before the click, so a report sent at creation as well as on leaving
        // would make the count 2.
        SceneFixture f;
        QSignalSpy added(&f.scene, &DrawScene::itemAdded);
        QSignalSpy deleted(&f.scene, &DrawScene::itemDeleted);
        GraphicsTextItem* text = createText(f, QPointF(30, 40));
        text->setPlainText("abc");
        leaveText(f);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(text));
        QCOMPARE(deleted.count(), 0);
    }

    void newTextLeftEmptyVanishesUnreported()
    {
        SceneFixture f;
        QGraphicsRectItem* other = f.scene.addRect(0, 0, 10, 10);
        // setSelected has no effect on an item without this flag, and plain rectangles do not have
        // it by default.
        other->setFlag(QGraphicsItem::ItemIsSelectable);
        other->setSelected(true);
        QSignalSpy added(&f.scene, &DrawScene::itemAdded);
        QSignalSpy deleted(&f.scene, &DrawScene::itemDeleted);
        // QPointer turns null when the object is destroyed, which lets the test see the deletion
        // without touching freed memory.
        QPointer<GraphicsTextItem> text = createText(f, QPointF(30, 40));
        leaveText(f);
        // No event loop runs inside the test, so pending deleteLater requests have to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(text.isNull());
        QCOMPARE(added.count(), 0);
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(other->scene(), &f.scene); // nothing else is taken away
    }

    // The second argument of itemTextChanged is the text before the edit. Two edits in a row show
    // that it is taken afresh for each item: the second report must carry "beta", not "alpha" or
    // "alpha2".
    void editedTextsReportTheirOwnWords()
    {
        SceneFixture f;
        GraphicsTextItem* first = addText(f.scene, "alpha", QPointF(10, 10));
        GraphicsTextItem* second = addText(f.scene, "beta", QPointF(10, 200));
        QSignalSpy changed(&f.scene, &DrawScene::itemTextChanged);

        startEditing(f, first);
        first->setPlainText("alpha2");
        leaveText(f);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(first));
        QCOMPARE(changed.at(0).at(1).toString(), QString("alpha"));

        startEditing(f, second);
        second->setPlainText("beta2");
        leaveText(f);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(second));
        QCOMPARE(changed.at(1).at(1).toString(), QString("beta"));
    }

    void newTextDoesNotBorrowWordsOfAnEarlierEdit()
    {
        SceneFixture f;
        GraphicsTextItem* old = addText(f.scene, "alpha", QPointF(10, 200));
        // This edit gives the scene the chance to remember "alpha"; neither later step may bring
        // that word back.
        startEditing(f, old);
        leaveText(f); // left unchanged: nothing to report
        QSignalSpy changed(&f.scene, &DrawScene::itemTextChanged);
        QSignalSpy added(&f.scene, &DrawScene::itemAdded);

        GraphicsTextItem* fresh = createText(f, QPointF(300, 300));
        fresh->setPlainText("gamma");
        leaveText(f);
        QCOMPARE(added.count(), 1);

        // Editing the new text later reports its own first words.
        startEditing(f, fresh);
        fresh->setPlainText("gamma2");
        leaveText(f);
        // The spy has been running since before the new text was made, so a count of 1 also shows
        // that filling it for the first time was reported as an addition only, not as a change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toString(), QString("gamma"));
    }

    void doubleClickInsideEditKeepsOldWords()
    {
        SceneFixture f;
        GraphicsTextItem* text = addText(f.scene, "alpha", QPointF(10, 10));
        QSignalSpy changed(&f.scene, &DrawScene::itemTextChanged);
        startEditing(f, text);
        text->setPlainText("alphabet");
        const QPointF inside = text->mapToScene(text->boundingRect().center());
        // At this moment the item holds "alphabet". If the second double click took the old words
        // again, the report would name "alphabet" instead of the "alpha" the edit began with.
        f.mouse.doubleClick(inside); // selects a word while editing
        f.mouse.release(inside);
        leaveText(f);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toString(), QString("alpha"));
    }

    // An existing text that ends up empty is reported through itemDeleted. The item no longer
    // holds its words by then, so the signal carries them as its first argument.
    void emptiedTextAsksForDeletionWithOldWords()
    {
        SceneFixture f;
        GraphicsTextItem* text = addText(f.scene, "alpha", QPointF(10, 10));
        QSignalSpy deleted(&f.scene, &DrawScene::itemDeleted);
        startEditing(f, text);
        text->setPlainText(QString());
        leaveText(f);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toString(), QString("alpha"));
        QCOMPARE(deleted.at(0).at(1).toBool(), true);
    }

    void draggedTextReportsItsMove_data()
    {
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<int>("reports");
        QTest::newRow("moved") << QPointF(25, -10) << 1;
        // A press and release without displacement must leave no move report behind.
        QTest::newRow("released in place") << QPointF(0, 0) << 0;
    }
    void draggedTextReportsItsMove()
    {
        QFETCH(QPointF, drag);
        QFETCH(int, reports);
        SceneFixture f;
        GraphicsTextItem* text = addText(f.scene, "alpha", QPointF(100, 100));
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);
        const QPointF grab = text->mapToScene(text->boundingRect().center());
        f.mouse.drag(grab, grab + drag, 2);
        // For the first row this is (125, 90). The reported value below is the displacement (25,
        // -10), not the new position.
        QCOMPARE(text->scenePos(), QPointF(100, 100) + drag);
        QCOMPARE(moved.count(), reports);
        if (reports) {
            QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(text));
            QCOMPARE(moved.at(0).at(1).toPointF(), drag);
        }
    }

    // The asked column tells whether the key leads to one itemDeleted. An empty selection still
    // asks, while a text in editing keeps the key for itself and a single lane blocks the request
    // for the whole selection.
    void deleteKey_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing selected") << "" << int(Qt::Key_Delete) << true;
        QTest::newRow("arrow and rectangle") << "arrow,rect" << int(Qt::Key_Delete) << true;
        QTest::newRow("backspace") << "rect" << int(Qt::Key_Backspace) << true;
        QTest::newRow("text not being edited") << "text" << int(Qt::Key_Delete) << true;
        QTest::newRow("text being edited") << "editedText" << int(Qt::Key_Delete) << false;
        QTest::newRow("with a lane") << "rect,lane" << int(Qt::Key_Delete) << false;
    }
    void deleteKey()
    {
        QFETCH(QString, selection);
        QFETCH(int, key);
        QFETCH(bool, asked);
        SceneFixture f;
        // Without SkipEmptyParts an empty string would split into one empty kind, which falls
        // through to the last branch and adds a text to the "nothing selected" case.
        const QStringList kinds = selection.split(',', Qt::SkipEmptyParts);
        for (const QString& kind : kinds) {
            QGraphicsItem* item = nullptr;
            if (kind == "rect") {
                item = addQuantifyRect(f.scene, QRect(10, 10, 30, 30));
            } else if (kind == "arrow") {
                auto* arrow = new GraphicsArrowLineItem(nullptr);
                arrow->addPoint(QPointF(0, 0));
                arrow->addPoint(QPointF(50, 50));
                f.scene.addItem(arrow);
                item = arrow;
            } else if (kind == "lane") {
                // The rectangle built with true is what the rows call a lane.
                item = new GraphicsRectItem(QRect(100, 10, 20, 100), true, nullptr);
                f.scene.addItem(item);
            } else {
                GraphicsTextItem* text = addText(f.scene, "alpha", QPointF(200, 200));
                if (kind == "editedText") {
                    startEditing(f, text);
                }
                item = text;
            }
            item->setSelected(true);
        }
        // Created after the setup, so only signals caused by the key are counted.
        QSignalSpy deleted(&f.scene, &DrawScene::itemDeleted);
        f.tap(key);
        QCOMPARE(deleted.count(), asked ? 1 : 0);
        if (asked) {
            // The key passes an empty first argument even when a text is selected, unlike a text
            // emptied by editing, which passes its old words.
            QCOMPARE(deleted.at(0).at(0).toString(), QString());
            QCOMPARE(deleted.at(0).at(1).toBool(), true);
        }
    }

    // Nudges move the selected items by one unit per press, but the report waits for the key
    // release and covers the steps added up since the last one.
    void arrowKeysNudgeSelection()
    {
        SceneFixture f;
        auto* a = addQuantifyRect(f.scene, QRect(10, 10, 30, 30));
        auto* b = addQuantifyRect(f.scene, QRect(100, 10, 30, 30));
        a->setSelected(true);
        b->setSelected(true);
        const QPointF aStart = a->pos();
        const QPointF bStart = b->pos();
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        // Held keys repeat presses; every press moves at once, the release reports the sum.
        f.key(Qt::Key_Right);
        QCOMPARE(a->pos(), aStart + QPointF(1, 0));
        f.key(Qt::Key_Right, QEvent::KeyPress, true);
        f.key(Qt::Key_Up, QEvent::KeyPress, true);
        QCOMPARE(moved.count(), 0);
        f.key(Qt::Key_Up, QEvent::KeyRelease);
        QCOMPARE(moved.count(), 1);
        // A null item stands for the selection as a whole: two rectangles moved, yet there is a
        // single report.
        QCOMPARE(moved.at(0).at(0).value<QGraphicsItem*>(), nullptr);
        // Two presses to the right and one up give (1 + 1, -1), as y grows downwards.
        QCOMPARE(moved.at(0).at(1).toPointF(), QPointF(2, -1));
        QCOMPARE(b->pos(), bStart + QPointF(2, -1));

        // Each tap has its own release, so the sum starts again from zero and the two steps are
        // reported separately.
        f.tap(Qt::Key_Left);
        f.tap(Qt::Key_Down);
        QCOMPARE(moved.count(), 3);
        QCOMPARE(moved.at(1).at(1).toPointF(), QPointF(-1, 0));
        QCOMPARE(moved.at(2).at(1).toPointF(), QPointF(0, 1));

        f.scene.clearSelection();
        f.tap(Qt::Key_Down);
        QCOMPARE(moved.count(), 3);
        // The steps add up to (2, -1) + (-1, 0) + (0, 1) = (1, 0); the last tap, made without a
        // selection, adds nothing.
        QCOMPARE(a->pos(), aStart + QPointF(1, 0));
    }

    // While a text has the editing focus, an arrow key belongs to its cursor, so the item stays
    // put and no move is reported.
    void arrowKeysMoveTextCursorWhileEditing()
    {
        SceneFixture f;
        GraphicsTextItem* text = addText(f.scene, "alpha", QPointF(100, 100));
        startEditing(f, text);
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);
        f.tap(Qt::Key_Left);
        QCOMPARE(text->pos(), QPointF(100, 100));
        QCOMPARE(moved.count(), 0);
    }

    void alignMovesQuantifyRects_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("otherDelta");
        QTest::addColumn<QPointF>("referenceDelta");
        // Reference (10, 20, 41, 31): centre (30.5, 35.5), truncated (30, 35);
        // the edge alignments snap it to that truncated centre too.
        // Other (100, 60, 20, 10): centre (110, 65).
        QTest::newRow("up: tops meet") << int(AlignUp) << QPointF(0, -40.5) << QPointF(0, -0.5);
        // The reference moves up by 0.5, taking its bottom from 51 to 50.5; the other bottom goes
        // from 70 to 50.5, which is -19.5. The other edge rows follow the same way.
        QTest::newRow("down: bottoms meet") << int(AlignDown) << QPointF(0, -19.5) << QPointF(0, -0.5);
        QTest::newRow("left: left edges meet") << int(AlignLeft) << QPointF(-90.5, 0) << QPointF(-0.5, 0);
        QTest::newRow("right: right edges meet") << int(AlignRight) << QPointF(-69.5, 0) << QPointF(-0.5, 0);
        // The centre rows use the exact centre: 30.5 - 110 = -79.5, and the reference stays where
        // it is.
        QTest::newRow("horizontal centres") << int(AlignHCenter) << QPointF(-79.5, 0) << QPointF(0, 0);
        QTest::newRow("vertical centres") << int(AlignVCenter) << QPointF(0, -29.5) << QPointF(0, 0);
    }
    void alignMovesQuantifyRects()
    {
        QFETCH(int, type);
        QFETCH(QPointF, otherDelta);
        QFETCH(QPointF, referenceDelta);
        SceneFixture f;
        auto* reference = addQuantifyRect(f.scene, QRect(10, 20, 41, 31));
        auto* other = addQuantifyRect(f.scene, QRect(100, 60, 20, 10));
        // The other item is selected first, which shows that the reference is not simply the first
        // one selected.
        other->setSelected(true);
        reference->setSelected(true);
        const QPointF referenceStart = reference->pos();
        const QPointF otherStart = other->pos();
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);

        f.scene.align(static_cast<AlignType>(type));

        QCOMPARE(reference->pos(), referenceStart + referenceDelta);
        QCOMPARE(other->pos(), otherStart + otherDelta);
        const QRectF r = reference->sceneBoundingRect();
        const QRectF o = other->sceneBoundingRect();
        // The deltas above pin the numbers; this checks separately that the final boxes really
        // meet in the way the alignment type promises.
        switch (type) {
        case AlignUp: QCOMPARE(o.top(), r.top()); break;
        case AlignDown: QCOMPARE(o.bottom(), r.bottom()); break;
        case AlignLeft: QCOMPARE(o.left(), r.left()); break;
        case AlignRight: QCOMPARE(o.right(), r.right()); break;
        case AlignHCenter: QCOMPARE(o.center().x(), r.center().x()); break;
        default: QCOMPARE(o.center().y(), r.center().y()); break;
        }
        // One report per item that moved, each with its own displacement.
        QList<QPair<QGraphicsItem*, QPointF>> expected;
        // An item that did not move must not be reported, so the centre alignments expect one
        // report and the edge alignments two.
        if (!referenceDelta.isNull())
            expected.append({reference, referenceDelta});
        expected.append({other, otherDelta});
        QCOMPARE(moved.count(), expected.count());
        for (const auto& report : qAsConst(moved)) {
            const QPair<QGraphicsItem*, QPointF> got{report.at(0).value<QGraphicsItem*>(), report.at(1).toPointF()};
            // Reports may come in either order, so they are looked up in the list rather than
            // compared by position.
            QVERIFY(expected.contains(got));
        }
    }

    // An arrow can serve as the reference, but it is not shifted itself; the rectangle comes to
    // its box instead.
    void alignOnArrowMovesOnlyRects()
    {
        SceneFixture f;
        auto* arrow = new GraphicsArrowLineItem(nullptr);
        arrow->addPoint(QPointF(0, 100));
        arrow->addPoint(QPointF(40, 100));
        f.scene.addItem(arrow);
        auto* rect = addQuantifyRect(f.scene, QRect(100, 60, 20, 10));
        arrow->setSelected(true);
        rect->setSelected(true);
        const QPointF arrowStart = arrow->pos();
        const QRectF arrowBox = arrow->sceneBoundingRect();
        f.scene.align(AlignHCenter);
        QCOMPARE(arrow->pos(), arrowStart);
        QCOMPARE(rect->sceneBoundingRect().center().x(), arrowBox.center().x());
    }

    void alignWithoutSelectionDoesNothing()
    {
        SceneFixture f;
        addQuantifyRect(f.scene, QRect(10, 20, 41, 31));
        QSignalSpy moved(&f.scene, &DrawScene::itemMoved);
        f.scene.align(AlignUp);
        QCOMPARE(moved.count(), 0);
    }

    void createGroupOfLanes()
    {
        SceneFixture f;
        auto* a = new GraphicsRectItem(QRect(10, 20, 20, 100), true, nullptr);
        auto* b = new GraphicsRectItem(QRect(40, 20, 20, 100), true, nullptr);
        f.scene.addItem(a);
        f.scene.addItem(b);
        // Selected beforehand so that the check below can show that grouping clears the selection
        // of its members.
        a->setSelected(true);
        const QRectF laneBox = a->sceneBoundingRect();
        GraphicsItemGroup* group = f.scene.createGroup({a, b}, true);
        QCOMPARE(group->scene(), &f.scene);
        QVERIFY(!group->parentItem());
        QCOMPARE(a->parentItem(), group);
        QCOMPARE(b->parentItem(), group);
        QVERIFY(!a->isSelected());
        QCOMPARE(a->sceneBoundingRect(), laneBox); // the lanes keep their place

        // A lane already in a group stays in it.
        auto* c = new GraphicsRectItem(QRect(70, 20, 20, 100), true, nullptr);
        f.scene.addItem(c);
        // Only the free lane joins: a keeps its first parent, and the new group ends up with c.
        GraphicsItemGroup* second = f.scene.createGroup({a, c}, true);
        QCOMPARE(a->parentItem(), group);
        QCOMPARE(c->parentItem(), second);

        // Destroying a group hands its lane back to the scene as a selected top-level item instead
        // of deleting it.
        f.scene.destroyGroup(second);
        QVERIFY(!c->parentItem());
        QCOMPARE(c->scene(), &f.scene);
        QVERIFY(c->isSelected());
        // A size handle without a parent would be a leftover of the destroyed group.
        for (QGraphicsItem* item : f.scene.items())
            QVERIFY(item->type() != ItemTypeSizeHandle || item->parentItem());
    }

    void bandLineShowsResizeCursor()
    {
        SceneFixture f;
        DrawView view(&f.scene);
        // The cursor is read from this view, so the scene has to know it before the mouse moves.
        f.scene.view = &view;
        auto* line = new GraphicsBandLineItem(nullptr);
        line->addPoint(QPointF(10, 50));
        line->addPoint(QPointF(29, 50));
        f.scene.addItem(line);
        view.setCursor(Qt::ArrowCursor);
        // The pointer is half a unit below the line and between its ends at x 10 and 29, so it
        // counts as being on the line. At y 90 it is 40 units away, and the arrow cursor returns.
        f.mouse.move(QPointF(20, 50.5));
        QCOMPARE(view.cursor().shape(), Qt::SizeVerCursor);
        f.mouse.move(QPointF(20, 90));
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
    }

    // Positions are rounded to the nearest whole point, not truncated: 10.5 becomes 11 and 8.5
    // becomes 9, while 3.4 becomes 3.
    void clicksAreReportedRounded()
    {
        SceneFixture f;
        QSignalSpy clicked(&f.scene, &DrawScene::sig_MouseClick);
        QSignalSpy doubleClicked(&f.scene, &DrawScene::sig_MouseDoubleClick);
        f.mouse.click(QPointF(10.5, 3.4));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toPoint(), QPoint(11, 3));
        f.mouse.doubleClick(QPointF(7.6, 8.5));
        QCOMPARE(doubleClicked.count(), 1);
        QCOMPARE(doubleClicked.at(0).at(0).toPoint(), QPoint(8, 9));
    }
};

// Creates the application object that widgets and scenes need, then runs the private slots. The
// moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDrawScene)
#include "tst_drawscene.moc"
