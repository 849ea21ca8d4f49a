#pragma once
// Reading and filling result tables: cell texts as shown, the selection as
// tab-separated text, rows of computed cells.

#include "laneresults.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

// The display text of a cell; a cell without an item reads empty.
QString tableCellText(const QTableWidget* table, int row, int column);

// Texts of one row, columns 0 .. columnCount-1.
QStringList tableRowTexts(const QTableWidget* table, int row, int columnCount);

// The selected cells in the view's order, each followed by a tab, a line
// break between cells of different rows.
QString selectedCellsText(const QTableWidget* table);

// Appends rows of height 30 holding the cells' texts and colours.
void appendResultRows(QTableWidget* table, const QList<QList<ResultCell>>& rows);
