/*
 * Receives the scene's mouse and key events and passes each to the framework, to a text item or to
 * the tool that DrawTool::findTool gives for DrawTool::drawShape. State set by one event is read
 * by a later one: a press records textPressPos for the release, a double click records oldText for
 * textChanged, and arrow keys sum up keyMoveDelta until a key release. The items have already
 * moved or changed when a signal goes out, so itemMoved carries a displacement, not a target.
 * Grouping and aligning work on whole lists of items outside this event flow.
 */
#include "drawscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTextCursor>
#include <algorithm>

#include "arrowtool.h"
#include "drawtool.h"
#include "drawview.h"
#include "graphicsitemgroup.h"
#include "graphicstextitem.h"
#include "sceneitemtypes.h"

namespace {

// itemAt needs the view's transform to hit items that ignore the zoom; without a view the identity
// stands in.
QTransform viewTransform(const QGraphicsView* view)
{
    return view ? view->transform() : QTransform();
}

} // namespace

DrawScene::DrawScene(QObject* parent)
    : QGraphicsScene(parent)
    , grid(std::make_unique<SceneGrid>(QSize(3200, 2400)))
    , textColor(ANNOTATION_COLOR)
    , arrowPen(QBrush(ANNOTATION_COLOR), 1)
{
    textFont.setFamily(ANNOTATION_FONT_FAMILY);
    textFont.setPixelSize(ANNOTATION_FONT_SIZE.toInt());
}

DrawScene::~DrawScene()
{
    // The base destructor takes a text out of editing; its report must not
    // reach a scene that is already half gone.
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (item->type() == ItemTypeText)
            disconnect(static_cast<GraphicsTextItem*>(item), nullptr, this, nullptr);
    }
}

void DrawScene::setViewCursor(Qt::CursorShape shape)
{
    if (view)
        view->setCursor(shape);
}

QGraphicsItem* DrawScene::singleSelectedItem() const
{
    const QList<QGraphicsItem*> selected = selectedItems();
    return selected.count() == 1 ? selected.first() : nullptr;
}

// The calls name QGraphicsScene explicitly. Going through the virtual handlers would land in this
// class's overrides, which would call the current tool again, and a tool calling this from its own
// handler would recurse.
void DrawScene::mouseEvent(QGraphicsSceneMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        QGraphicsScene::mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseMove:
        QGraphicsScene::mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        QGraphicsScene::mouseReleaseEvent(event);
        break;
    default:
        break;
    }
}

// Leaves the new text in editing with isNewText set. Whether it is reported or dropped is decided
// later, by its first textChanged report.
void DrawScene::createTextItem(QGraphicsSceneMouseEvent* event)
{
    auto* text = new GraphicsTextItem(nullptr);
    newTextItem = text;
    connect(text, &GraphicsTextItem::textChanged, this, &DrawScene::textChanged);
    connect(text, &GraphicsTextItem::itemMoving, this, [this] { setViewCursor(Qt::ClosedHandCursor); });
    connect(text, &GraphicsTextItem::itemMoved, this, [this] { setViewCursor(Qt::ArrowCursor); });
    text->setDefaultTextColor(textColor);
    text->setFont(textFont);
    text->setPos(event->scenePos());
    // Must come before setFocus: a text item without interaction flags is not focusable and would
    // refuse the focus.
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    addItem(text);
    text->setFocus(Qt::OtherFocusReason);
    // One press makes one text: the mode falls back to selection, so the next press goes to the
    // selection tool.
    DrawTool::drawShape = ShapeSelection;
    setViewCursor(Qt::ArrowCursor);
    textPressPos = text->scenePos();
    // Tells the release that ends this very press to report no move.
    isTextJustCreated = true;
    isNewText = true;
}

void DrawScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Handled ahead of the tool lookup because no tool is registered for ShapeText. The framework
    // gets the press after the item exists, so it can reach the new text.
    if (DrawTool::drawShape == ShapeText) {
        createTextItem(event);
        QGraphicsScene::mousePressEvent(event);
        return;
    }

    QGraphicsItem* top = itemAt(event->scenePos(), viewTransform(view));
    if (top && top->type() == ItemTypeText) {
        // The release trusts textPressPos only with this flag set, so a text that is selected but
        // was not the one pressed never yields a displacement from a stale position.
        isTextPressed = true;
        textPressPos = top->scenePos();
    } else {
        isTextPressed = false;
        textPressPos = QPointF();
    }

    if (DrawTool* tool = DrawTool::findTool(DrawTool::drawShape)) {
        // Copied at each press, so a pen changed between two arrows applies from the next arrow
        // on.
        if (DrawTool::drawShape == ShapeArrowLine)
            static_cast<ArrowTool*>(tool)->pen = arrowPen;
        tool->mousePressEvent(event, this);
    }
    // Runs after the tool, so over a band line the resize cursor replaces the one the tool has
    // set.
    updateHoverCursor(event);
}

void DrawScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (DrawTool::drawShape == ShapeText)
        setViewCursor(Qt::CrossCursor);

    QGraphicsItem* single = singleSelectedItem();
    // A single selected text or picture is dragged by the framework itself; the tool does not see
    // these moves, and DrawTool::lastPos is not updated by them here.
    if (single && (single->type() == ItemTypeText || single->type() == ItemTypePixmap)) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    if (DrawTool* tool = DrawTool::findTool(DrawTool::drawShape))
        tool->mouseMoveEvent(event, this);
    updateHoverCursor(event);
}

void DrawScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem* single = singleSelectedItem();
    if (single && single->type() == ItemTypeText) {
        // The displacement is the place now less the place at the press: a text pressed at (10,
        // 10) and released at (14, 7) reports (4, -3). A click without motion reports nothing.
        if (!isTextJustCreated && isTextPressed && single->scenePos() != textPressPos)
            emit itemMoved(single, single->scenePos() - textPressPos);
        isTextJustCreated = false;
        QGraphicsScene::mouseReleaseEvent(event);
        // Leaves before the tool and before sig_MouseClick, so neither hears of a release while a
        // text is the only selected item.
        return;
    }
    if (single && single->type() == ItemTypePixmap)
        QGraphicsScene::mouseReleaseEvent(event);

    if (DrawTool* tool = DrawTool::findTool(DrawTool::drawShape))
        tool->mouseReleaseEvent(event, this);
    emit sig_MouseClick(event->scenePos().toPoint());
    updateHoverCursor(event);
}

void DrawScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem* single = singleSelectedItem();
    if (single && single->type() == ItemTypeText) {
        // The words before an edit are taken whenever an edit of a text
        // begins, so a later report never carries another item's words; a
        // double click inside a text being edited (a new one included) keeps them.
        auto* text = static_cast<GraphicsTextItem*>(single);
        if (text->textInteractionFlags() == Qt::NoTextInteraction)
            oldText = text->toPlainText();
        QGraphicsScene::mouseDoubleClickEvent(event);
        return;
    }
    if (DrawTool* tool = DrawTool::findTool(DrawTool::drawShape))
        tool->mouseDoubleClickEvent(event, this);
    emit sig_MouseDoubleClick(event->scenePos().toPoint());
}

// Receives the words of a text when its edit ends and picks one report. With oldText "A", an empty
// text gives itemDeleted("A"), "AB" gives itemTextChanged with "A", and an unchanged "A" gives
// nothing. A new text takes the branch of its own, as it has no earlier words to compare with.
void DrawScene::textChanged(QString text)
{
    // sender() is null when the slot is called directly rather than by a signal; the first
    // selected item is then taken as the edited one.
    auto* source = qobject_cast<GraphicsTextItem*>(sender());
    const bool fromNewText = isNewText && source && source == newTextItem.data();

    if (fromNewText) {
        // Cleared on the first report, whatever the outcome: later reports of the same item count
        // as edits of an existing text.
        isNewText = false;
        if (text.isEmpty()) {
            // A new text left empty was never reported: it simply goes away.
            // The item is inside its own focus-out handler, so delete it later.
            removeItem(source);
            source->deleteLater();
            newTextItem.clear();
        } else {
            emit itemAdded(source);
        }
        return;
    }

    QGraphicsItem* edited = source;
    if (!edited && !selectedItems().isEmpty())
        edited = selectedItems().first();
    if (text.isEmpty())
        emit itemDeleted(oldText, true);
    else if (text != oldText && edited) {
        emit itemTextChanged(edited, oldText);
    }
    // The words belong to one edit only; the next double click that opens a text records them
    // afresh.
    oldText.clear();
}

void DrawScene::keyPressEvent(QKeyEvent* event)
{
    isKeyMoved = false;
    const QList<QGraphicsItem*> selected = selectedItems();
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        // Only when every selected item may be deleted by the user.
        const auto deletable = std::count_if(selected.begin(), selected.end(), [](QGraphicsItem* item) {
            // A text with the focus does not count as deletable, because there the key removes
            // letters, not the item.
            return item->type() == ItemTypeArrow || item->type() == ItemTypeQuantify
                || (item->type() == ItemTypeText && !item->hasFocus());
        });
        // A single other item, such as a band line, blocks the whole deletion. An empty selection
        // passes, since both counts are 0.
        if (deletable == selected.count())
            emit itemDeleted(QString(), true);
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        if (selected.count() == 1 && selected.first()->type() == ItemTypeText && selected.first()->hasFocus())
            break; // the key moves the text cursor
        QPointF step;
        switch (event->key()) {
        case Qt::Key_Left: step = QPointF(-1, 0); break;
        case Qt::Key_Up: step = QPointF(0, -1); break;
        case Qt::Key_Right: step = QPointF(1, 0); break;
        default: step = QPointF(0, 1); break;
        }
        isKeyMoved = true;
        // Steps add up over several presses and go out as one move: two Right and one Down before
        // the release give (2, 1).
        keyMoveDelta += step;
        for (QGraphicsItem* item : selected)
            item->setPos(item->pos() + step);
        break;
    }
    default:
        break;
    }
    // The framework gets the key in every case; this is how a text being edited receives its
    // letters and cursor keys.
    QGraphicsScene::keyPressEvent(event);
}

void DrawScene::keyReleaseEvent(QKeyEvent* event)
{
    // The null item stands for the whole selection. Steps that cancel out, such as one Left and
    // one Right, leave a null delta and are not reported.
    if (isKeyMoved && !selectedItems().isEmpty() && !keyMoveDelta.isNull())
        emit itemMoved(nullptr, keyMoveDelta);
    keyMoveDelta = QPointF();
    QGraphicsScene::keyReleaseEvent(event);
}

// Only sets the resize cursor and never takes it back; away from band lines the cursor stays as
// others left it.
void DrawScene::updateHoverCursor(QGraphicsSceneMouseEvent* event)
{
    const QList<QGraphicsItem*> all = items(Qt::DescendingOrder);
    for (QGraphicsItem* item : all) {
        // shape() is in the item's own coordinates, so the scene position is mapped into them
        // before the test.
        if (item->type() == ItemTypeBandLine && item->shape().contains(item->mapFromScene(event->scenePos()))) {
            setViewCursor(Qt::SizeVerCursor);
            return;
        }
    }
}

GraphicsItemGroup* DrawScene::createGroup(const QList<QGraphicsItem*>& items, bool isAdd)
{
    GraphicsItemGroup* group = createGroupFromItems(items);
    if (!group->parentItem() && isAdd) {
        addItem(group);
        // Sizes the handles for the current zoom. It walks the items of the scene, so the group
        // has to be added first.
        if (auto* drawView = qobject_cast<DrawView*>(view))
            drawView->updateHandleSize();
    }
    group->commitGeometry();
    return group;
}

void DrawScene::destroyGroup(QGraphicsItemGroup* group)
{
    group->setSelected(false);
    // This list is a copy, so taking children out of the group inside the loop does not disturb
    // the iteration.
    const QList<QGraphicsItem*> children = group->childItems();
    for (QGraphicsItem* child : children) {
        // The group's own handles die with it.
        if (child->type() == ItemTypeSizeHandle)
            continue;
        // Out of the group first: a grouped item refuses selection.
        group->removeFromGroup(child);
        child->setSelected(true);
    }
    removeItem(group);
    delete group;
}

// The leftmost selected item, of whatever type, is the reference, but only ungrouped quantify
// rectangles are moved. Targets are worked out for centres, and the difference between old and new
// centre is then applied to the item's position.
void DrawScene::align(AlignType type)
{
    QList<QGraphicsItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const auto leftEdge = [](QGraphicsItem* item) {
        return item->mapToScene(item->boundingRect()).boundingRect().toRect().left();
    };
    // Edges are compared as whole numbers; the stable sort keeps items with equal edges in the
    // order selectedItems gave them.
    std::stable_sort(selected.begin(), selected.end(),
                     [&](QGraphicsItem* a, QGraphicsItem* b) { return leftEdge(a) < leftEdge(b); });

    const QRectF reference = selected.first()->mapToScene(selected.first()->boundingRect()).boundingRect();
    const double cx = reference.center().x();
    const double cy = reference.center().y();
    // The edge alignments use the centre cut to a whole number, the centre alignments the exact
    // one. A centre at 50.5 counts as 50 for left and right.
    const double tx = int(cx);
    const double ty = int(cy);

    for (QGraphicsItem* item : qAsConst(selected)) {
        if (item->type() != ItemTypeQuantify)
            continue;
        // A grouped rectangle keeps its place within its group.
        if (item->parentItem() && item->parentItem()->type() == ItemTypeGroup)
            continue;
        const QRectF r = item->mapToScene(item->boundingRect()).boundingRect();
        const double rx = r.center().x();
        const double ry = r.center().y();
        QPointF target(rx, ry);
        switch (int(type)) {
        // Half the height difference turns a centre into an equal top edge. With a reference 40
        // high centred at 100 (top 80) and an item 20 high, the target is 100 + (20 - 40) / 2 =
        // 90, whose top is 80 too. The other three edges work alike.
        case AlignUp: target = QPointF(rx, ty + (r.height() - reference.height()) / 2); break;
        case AlignDown: target = QPointF(rx, ty - (r.height() - reference.height()) / 2); break;
        case AlignLeft: target = QPointF(tx - (reference.width() - r.width()) / 2, ry); break;
        case AlignRight: target = QPointF(tx + (reference.width() - r.width()) / 2, ry); break;
        case AlignHCenter: target = QPointF(cx, ry); break;
        case AlignVCenter: target = QPointF(rx, cy); break;
        case 6: target = QPointF(cx, cy); break; // both centres
        default: break;
        }
        const QPointF delta = target - QPointF(rx, ry);
        // Items already in place send no signal, so they leave no empty move behind.
        if (!delta.isNull()) {
            item->setPos(item->pos() + delta);
            emit itemMoved(item, delta);
        }
    }
}
