/*
 * Undo commands that keep the values before and after a change to annotation items. The caller
 * supplies the old values and must have changed the items already, because the constructors read
 * the new values from them. undo and redo pass one of the two lists to apply, which matches values
 * to items by position through applyInOrder, so both lists must follow the item order. Items are
 * held as plain pointers and must outlive the command. Pushing a command on a QUndoStack runs redo
 * at once, which sets the new values again.
 */
#include "textcommands.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include "commandsupport.h"
#include "graphicsarrowlineitem.h"

namespace {

// Without a scene the list is empty, and a command built from it changes no item. The commands
// that store this list still reach the same items after the selection has changed.
QList<QGraphicsItem*> selectionOf(QGraphicsScene* scene)
{
    return scene ? scene->selectedItems() : QList<QGraphicsItem*>();
}

// Gives null for another kind of item, which applyInOrder and the constructors take as a sign to
// skip it. The item itself must not be null.
QGraphicsTextItem* asText(QGraphicsItem* item)
{
    return item->type() == ItemTypeText ? dynamic_cast<QGraphicsTextItem*>(item) : nullptr;
}

GraphicsArrowLineItem* asArrow(QGraphicsItem* item)
{
    return item->type() == ItemTypeArrow ? dynamic_cast<GraphicsArrowLineItem*>(item) : nullptr;
}

// Hands the k-th value to the k-th item of the wanted kind; other items are
// passed over, and values run out safely when the lists do not line up.
template <class Item, class Value, class Cast, class Apply>
void applyInOrder(const QList<QGraphicsItem*>& items, const QList<Value>& values, Cast cast, Apply apply)
{
    // Counts matching items only. For an arrow, text A and text B with the values 10 and 20, A
    // gets 10 and B gets 20; with the value 10 alone, B stays as it is.
    int counter = 0;
    for (QGraphicsItem* item : items) {
        Item* typed = cast(item);
        if (!typed)
            continue;
        if (counter >= values.size())
            return;
        apply(typed, values.at(counter++));
    }
}

} // namespace

// ---------------------------------------------------------------- words

TextChangeCommand::TextChangeCommand(QGraphicsItem* item, const QString& oldText, QUndoCommand* parent)
    : QUndoCommand(parent), textItem(item ? dynamic_cast<QGraphicsTextItem*>(item) : nullptr), oldText(oldText),
      newText(textItem ? textItem->toPlainText() : QString())
{
}

void TextChangeCommand::undo()
{
    // Null when the constructor got no item or one that is not a text; then only the command's
    // label changes.
    if (textItem) {
        textItem->setPlainText(oldText);
        textItem->update();
    }
    // The label is rewritten on each run, so it names the direction that ran last.
    setText(QObject::tr("Undo TextChange %1").arg(oldText));
}

void TextChangeCommand::redo()
{
    if (textItem) {
        textItem->setPlainText(newText);
        textItem->update();
    }
    setText(QObject::tr("Redo TextChange %1").arg(newText));
}

// ---------------------------------------------------------------- rotation

RotateTextCommand::RotateTextCommand(QGraphicsScene* scene, const QList<QGraphicsItem*>& items,
                                     const QList<double>& oldAngles, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), items(items), oldAngles(oldAngles)
{
    // The new angles come from the scene's selection, while apply walks the items passed in. The
    // k-th selected text must therefore be the k-th text of that list, or angles land on the wrong
    // item.
    for (QGraphicsItem* item : selectionOf(scene)) {
        if (item->type() == ItemTypeText)
            newAngles.append(item->rotation());
    }
}

void RotateTextCommand::apply(const QList<double>& angles)
{
    applyInOrder<QGraphicsTextItem>(items, angles, asText,
                                    [](QGraphicsTextItem* text, double angle) { text->setRotation(angle); });
}

void RotateTextCommand::undo()
{
    apply(oldAngles);
    setText(QObject::tr("Undo RotateTextCommand."));
}

void RotateTextCommand::redo()
{
    apply(newAngles);
    setText(QObject::tr("Redo RotateTextCommand."));
}

// ---------------------------------------------------------------- font

FontCommand::FontCommand(QGraphicsScene* scene, const QList<QFont>& oldFonts, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), items(selectionOf(scene)), oldFonts(oldFonts)
{
    // Only texts add a font, just as apply counts only texts, so position k means the same text in
    // both places.
    for (QGraphicsItem* item : qAsConst(items)) {
        if (QGraphicsTextItem* text = asText(item))
            newFonts.append(text->font());
    }
}

void FontCommand::apply(const QList<QFont>& fonts)
{
    applyInOrder<QGraphicsTextItem>(items, fonts, asText,
                                    [](QGraphicsTextItem* text, const QFont& font) { text->setFont(font); });
}

void FontCommand::undo()
{
    apply(oldFonts);
    setText(QObject::tr("Undo font change"));
}

void FontCommand::redo()
{
    apply(newFonts);
    setText(QObject::tr("Redo font change"));
}

// ---------------------------------------------------------------- arrow pen

ArrowlineWidthCommand::ArrowlineWidthCommand(QGraphicsScene* scene, const QList<QPen>& oldPens, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), items(selectionOf(scene)), oldPens(oldPens)
{
    // Copies the whole pen, so undo and redo also bring back its colour and style, not just its
    // width.
    for (QGraphicsItem* item : qAsConst(items)) {
        if (GraphicsArrowLineItem* arrow = asArrow(item))
            newPens.append(arrow->arrowPen);
    }
}

void ArrowlineWidthCommand::apply(const QList<QPen>& pens)
{
    applyInOrder<GraphicsArrowLineItem>(items, pens, asArrow, [](GraphicsArrowLineItem* arrow, const QPen& pen) {
        arrow->arrowPen = pen;
        // arrowPen is a plain field, and assigning it repaints nothing by itself.
        arrow->update();
    });
}

void ArrowlineWidthCommand::undo()
{
    apply(oldPens);
    setText(QObject::tr("Undo arrowlineWidth change"));
}

void ArrowlineWidthCommand::redo()
{
    apply(newPens);
    setText(QObject::tr("Redo arrowlineWidth change"));
}

// ---------------------------------------------------------------- colour

ColorCommand::ColorCommand(QGraphicsScene* scene, const QList<QColor>& oldColors, int itemType, QUndoCommand* parent)
    : QUndoCommand(parent), scene(scene), items(selectionOf(scene)), oldColors(oldColors), itemType(itemType)
{
    // itemType decides which kind is recorded. With a text and an arrow selected and ItemTypeArrow
    // given, the list holds one colour, the arrow's. Another type leaves it empty.
    for (QGraphicsItem* item : qAsConst(items)) {
        if (itemType == ItemTypeText) {
            if (QGraphicsTextItem* text = asText(item))
                newColors.append(text->defaultTextColor());
        } else if (itemType == ItemTypeArrow) {
            if (GraphicsArrowLineItem* arrow = asArrow(item))
                newColors.append(arrow->arrowPen.color());
        }
    }
}

void ColorCommand::apply(const QList<QColor>& colors)
{
    // Uses the same itemType as the constructor, so colours read from arrows never go to texts.
    // For a type that is neither, nothing happens.
    if (itemType == ItemTypeText) {
        applyInOrder<QGraphicsTextItem>(items, colors, asText, [](QGraphicsTextItem* text, const QColor& color) {
            text->setDefaultTextColor(color);
        });
    } else if (itemType == ItemTypeArrow) {
        applyInOrder<GraphicsArrowLineItem>(items, colors, asArrow,
                                            [](GraphicsArrowLineItem* arrow, const QColor& color) {
                                                // Only the colour is replaced in a copy of the
                                                // current pen, so a width set by another command in
                                                // the meantime survives.
                                                QPen pen = arrow->arrowPen;
                                                pen.setColor(color);
                                                arrow->arrowPen = pen;
                                                arrow->update();
                                            });
    }
}

void ColorCommand::undo()
{
    apply(oldColors);
    setText(QObject::tr("Undo Color change"));
}

void ColorCommand::redo()
{
    apply(newColors);
    setText(QObject::tr("Redo Color change"));
}
