#pragma once
// The Manual Form's table: a plain table that copies its selected cells, from
// a context menu and on the copy shortcut.

#include <QTableWidget>

class MyTableWidgetWidthCopy : public QTableWidget
{
    Q_OBJECT

public:
    explicit MyTableWidgetWidthCopy(QWidget* parent = nullptr);
    ~MyTableWidgetWidthCopy() override;

    // The column width a cell needs to show text whole, in this table's font
    // and style, grid line included.
    int columnWidthFor(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void copySelectedCells();
};
