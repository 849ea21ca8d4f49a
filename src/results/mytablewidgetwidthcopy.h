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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void copySelectedCells();
};
