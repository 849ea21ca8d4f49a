#pragma once
// The result table of one lane: a row per band with its Rf, molecular weight,
// raw volume, share of the lane and quantity; copies selected cells.

#include "laneresults.h"

#include <QTableWidget>

#include <opencv2/core.hpp>

class CI_MainControl;
class GraphicsBandLineItem;
class QGraphicsItem;

class MyTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit MyTableWidget(QWidget* parent = nullptr);
    ~MyTableWidget() override;

    void initTable();
    // Appends one row per band of the lane: volumes from the image under each
    // band's region, Rf, molecular weight from the standard or the curve, and
    // the quantity relative to the reference band.
    void fillLaneTable(cv::Mat image, QGraphicsItem* lane, QList<GraphicsBandLineItem*> upper,
                       QList<GraphicsBandLineItem*> centre, QList<GraphicsBandLineItem*> lower, qint64 refVolume,
                       QList<double> slopes, QList<double> intercepts, bool hasCurve, bool isStandardLane,
                       bool isLastStandardLane, double refQuantity, QList<double> rfBreakpoints, int curveType);
    // Appends the rows computed for this lane (see laneTableRows).
    void appendLaneRows(const QList<QList<ResultCell>>& rows);

    int laneIndex = 0;
    CI_MainControl* mainCtrl;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void copySelectedCells();

private:
    void setHeaderTitles();
};
