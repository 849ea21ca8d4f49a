#pragma once
// The result table of one lane: a row per band with its Rf, molecular weight,
// raw volume, share of the lane and quantity; copies selected cells.

#include "laneresults.h"

#include <QTableWidget>

class MyTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit MyTableWidget(QWidget* parent = nullptr);
    ~MyTableWidget() override;

    void initTable();
    // Appends the rows computed for this lane (see laneTableRows).
    void appendLaneRows(const QList<QList<ResultCell>>& rows);

    int laneIndex = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void copySelectedCells();

private:
    void setHeaderTitles();
};
