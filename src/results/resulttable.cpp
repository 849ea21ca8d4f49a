/*
 * Moves data between result cells and a QTableWidget. The reading functions go through
 * tableCellText, so missing items give empty text in row lists and in the copied selection alike;
 * appendResultRows fills new rows at the end.
 */
#include "resulttable.h"

#include <QBrush>
#include <QTableWidget>

QString tableCellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->data(Qt::DisplayRole).toString() : QString();
}

QStringList tableRowTexts(const QTableWidget* table, int row, int columnCount)
{
    QStringList texts;
    for (int c = 0; c < columnCount; ++c)
        texts.append(tableCellText(table, row, c));
    return texts;
}

QString selectedCellsText(const QTableWidget* table)
{
    const QModelIndexList indexes = table->selectionModel()->selectedIndexes();
    QString text;
    for (int i = 0; i < indexes.size(); ++i) {
        // Only neighbours in the index list are compared, so a break falls wherever the row
        // changes from one selected cell to the next.
        if (i > 0 && indexes.at(i).row() != indexes.at(i - 1).row())
            text += QLatin1Char('\n');
        text += tableCellText(table, indexes.at(i).row(), indexes.at(i).column());
        text += QLatin1Char('\t');
    }
    return text;
}

void appendResultRows(QTableWidget* table, const QList<QList<ResultCell>>& rows)
{
    const int first = table->rowCount();
    table->setRowCount(first + rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const int row = first + r;
        table->setRowHeight(row, 30);
        const QList<ResultCell>& cells = rows.at(r);
        for (int c = 0; c < cells.size() && c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c).text);
            // An invalid colour leaves the item's default foreground.
            if (cells.at(c).color.isValid())
                item->setForeground(QBrush(cells.at(c).color));
            // The table takes ownership of the item here.
            table->setItem(row, c, item);
        }
    }
}
