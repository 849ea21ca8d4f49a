/*
 * Shows one lane's bands as table rows and copies the selection to the clipboard. The constructor
 * lays out seven empty columns; after that, rows arrive either ready-made through appendLaneRows
 * or through fillLaneTable, which gathers geometry, volumes and standard values into a
 * LaneTableInput, has laneTableRows compute the cells and then passes them to appendLaneRows.
 * laneIndex must be set before fillLaneTable, because it supplies the lane number in the first
 * column.
 */
#include "mytablewidget.h"

#include "ci_maincontrol.h"
#include "currentstandard.h"
#include "resultitems.h"
#include "resulttable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>

MyTableWidget::MyTableWidget(QWidget* parent)
    : QTableWidget(parent)
    , mainCtrl(CI_MainControl::instance())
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
    // Needs the columns to exist already, so it follows setColumnCount.
    setHeaderTitles();
    // Applies to every column, so the exceptions for columns 0 and 1 must come after it.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    setColumnWidth(0, 80);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

// Also runs on each language change; the table deletes the header items that the new ones replace.
// The titles must keep the cell order of laneTableRows.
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

void MyTableWidget::fillLaneTable(cv::Mat image, QGraphicsItem* lane, QList<GraphicsBandLineItem*> upper,
                                  QList<GraphicsBandLineItem*> centre, QList<GraphicsBandLineItem*> lower,
                                  qint64 refVolume, QList<double> slopes, QList<double> intercepts, bool hasCurve,
                                  bool isStandardLane, bool isLastStandardLane, double refQuantity,
                                  QList<double> rfBreakpoints, int curveType)
{
    // A band needs all three of its lines; a shorter list ends the rows.
    const int bands = qMin(upper.size(), qMin(centre.size(), lower.size()));
    // Trimming keeps index j on the same band in every list: with 5 upper, 5 centre and 4 lower
    // lines, the first 4 bands are used.
    upper = upper.mid(0, bands);
    lower = lower.mid(0, bands);
    const LaneGeometry geometry = laneGeometry(lane);

    LaneTableInput in;
    in.laneIndex = laneIndex;
    in.volumes = bandVolumes(image, geometry, upper, lower);
    in.centreYs = bandYs(centre.mid(0, bands));
    in.laneTop = geometry.top;
    in.laneBottom = geometry.bottom;
    // Read only for a standard lane; laneTableRows ignores the values otherwise.
    if (isStandardLane)
        in.standardValues = currentStandard(mainCtrl->standardInfoDB).values;
    in.isStandardLane = isStandardLane;
    in.isLastStandardLane = isLastStandardLane;
    in.refVolume = refVolume;
    in.refQuantity = refQuantity;
    in.slopes = slopes;
    in.intercepts = intercepts;
    in.breakpoints = rfBreakpoints;
    in.hasCurve = hasCurve;
    in.curveType = curveType;
    appendLaneRows(laneTableRows(in));
}

void MyTableWidget::appendLaneRows(const QList<QList<ResultCell>>& rows)
{
    appendResultRows(this, rows);
}

void MyTableWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, &MyTableWidget::copySelectedCells);
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void MyTableWidget::changeEvent(QEvent* event)
{
    // Only the titles are translated again here; rows already filled keep the text they were
    // given.
    if (event->type() == QEvent::LanguageChange)
        setHeaderTitles();
    QTableWidget::changeEvent(event);
}

void MyTableWidget::copySelectedCells()
{
    qDebug() << "触发复制";
    QApplication::clipboard()->setText(selectedCellsText(this), QClipboard::Clipboard);
}
