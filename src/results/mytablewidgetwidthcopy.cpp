/*
 * Copies the selected cells as text, from the context menu or the copy shortcut, and works out how
 * wide a column must be for a given text.
 */
#include "mytablewidgetwidthcopy.h"

#include "resulttable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

MyTableWidgetWidthCopy::MyTableWidgetWidthCopy(QWidget* parent)
    : QTableWidget(parent)
{
}

MyTableWidgetWidthCopy::~MyTableWidgetWidthCopy() = default;

int MyTableWidgetWidthCopy::columnWidthFor(const QString& text) const
{
    // As the item delegate sizes a cell of this text.
    QStyleOptionViewItem option = viewOptions();
    // Without this flag the style leaves the text out of the size it computes.
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const int cell = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    return showGrid() ? cell + 1 : cell;
}

void MyTableWidgetWidthCopy::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelectedCells();
        // Returning here matters: the base class answers the same shortcut by copying the current
        // cell alone, which would replace the text just put on the clipboard.
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void MyTableWidgetWidthCopy::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, &MyTableWidgetWidthCopy::copySelectedCells);
    menu.exec(event->globalPos());
}

void MyTableWidgetWidthCopy::copySelectedCells()
{
    QApplication::clipboard()->setText(selectedCellsText(this), QClipboard::Clipboard);
}
