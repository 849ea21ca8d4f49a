/*
 * Swaps a view's chart and frees the old one, unless both are the same.
 */
#include "chartviewing.h"

#include <QtCharts/QChartView>

void setViewChart(QtCharts::QChartView* view, QtCharts::QChart* chart)
{
    QtCharts::QChart* made = view->chart();
    view->setChart(chart);
    if (made != chart)
        delete made;
}
