#include "mytablewidgetwidthcopy.h"

#include "resulttable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

MyTableWidgetWidthCopy::MyTableWidgetWidthCopy(QWidget* parent)
    : QTableWidget(parent)
{
}

MyTableWidgetWidthCopy::~MyTableWidgetWidthCopy() = default;

void MyTableWidgetWidthCopy::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelectedCells();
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
