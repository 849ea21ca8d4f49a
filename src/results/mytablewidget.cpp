#include "mytablewidget.h"

#include "resulttable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>

MyTableWidget::MyTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    initTable();
}

MyTableWidget::~MyTableWidget() = default;

void MyTableWidget::initTable()
{
    verticalHeader()->setHidden(true);
    horizontalHeader()->setMinimumHeight(30);
    horizontalHeader()->setMaximumHeight(30);
    horizontalHeader()->setStretchLastSection(true);
    setRowCount(0);
    setColumnCount(7);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderTitles();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    setColumnWidth(0, 80);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void MyTableWidget::setHeaderTitles()
{
    setHorizontalHeaderItem(1, new QTableWidgetItem(tr("Number")));
    setHorizontalHeaderItem(2, new QTableWidgetItem(tr("Mol. weight")));
    setHorizontalHeaderItem(3, new QTableWidgetItem(tr("Raw vol.")));
    setHorizontalHeaderItem(4, new QTableWidgetItem(tr("%Raw vol.")));
    setHorizontalHeaderItem(5, new QTableWidgetItem(tr("Rf")));
    setHorizontalHeaderItem(6, new QTableWidgetItem(tr("Quantity")));
    setHorizontalHeaderItem(0, new QTableWidgetItem(tr("Lane")));
}

void MyTableWidget::appendLaneRows(const QList<QList<ResultCell>>& rows)
{
    for (const QList<ResultCell>& row : rows)
        appendResultRow(this, row);
}

void MyTableWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, &MyTableWidget::copySelectedCells);
    menu.exec(event->globalPos());
}

void MyTableWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setHeaderTitles();
    QTableWidget::changeEvent(event);
}

void MyTableWidget::copySelectedCells()
{
    qDebug() << "触发复制";
    QApplication::clipboard()->setText(selectedCellsText(this), QClipboard::Clipboard);
}
