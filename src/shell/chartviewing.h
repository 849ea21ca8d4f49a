#pragma once
// Handing a chart of ours to a chart view made by a .ui form.

namespace QtCharts {
class QChart;
class QChartView;
}

// Gives chart to view and deletes the chart the view made for itself: the
// view releases its previous chart on setChart() without deleting it.
void setViewChart(QtCharts::QChartView* view, QtCharts::QChart* chart);
