#pragma once
// The two standard curves as charts, one per tab: log10 molecular weight of
// the standard against Rf with its fitted line, and log10 quantity of the
// Standard rectangles against volume/1000 with its regression line. It draws
// the fits it is given and computes none itself.

#include "globalproperties.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QtCharts/QChart>

class QLabel;
class QLineEdit;

namespace QtCharts {
class QLineSeries;
class QScatterSeries;
class QValueAxis;
}

namespace Ui {
class CurveDialog;
}

class CurveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CurveDialog(QWidget* parent = nullptr);
    ~CurveDialog() override;

    // y: logList, x: rfList; one slope, intercept and R² for a log-linear
    // fit, one per segment for a piecewise fit.
    void showMWCurve(const QList<double>& logList, const QList<double>& rfList, const QList<double>& slopeList,
                     const QList<double>& interceptList, const QList<double>& r2List,
                     const StandardUnitType& standardUnitType, CurveType curveType);
    void setMWCurveHasData(bool hasData);
    // y: logList, x: volumeList (volumes / 1000), in the caller's order.
    void showMCurve(const QList<double>& logList, const QList<double>& volumeList, double slope, double intercept,
                    double r2, QString unit);
    void setMCurveHasData(bool hasData);
    // The whole dialog with tab 0 or 1 made current (any other tab: as it is).
    QImage grabCurveImage(int tab);

public slots:
    void slot_MWHovered(QPointF point, bool state);
    void slot_MHovered(QPointF point, bool state);

private slots:
    void on_pushButton_save_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* makeTipLabel();
    void showTip(QLabel* tip, QPointF point, bool state);
    void styleSeries(QtCharts::QLineSeries* line, QtCharts::QScatterSeries* standard);
    void styleChart(QtCharts::QChart* chart);
    QString mwAxisTitle() const;
    QString mAxisTitle() const;
    void fillMWTexts();
    void fillMTexts(const QColor& textColor);
    static void setEditColor(QLineEdit* formula, QLineEdit* r2, const QColor& color);

    Ui::CurveDialog* ui;
    QtCharts::QChart* mwChart;
    QtCharts::QLineSeries* mwLineSeries;
    QtCharts::QScatterSeries* mwScatterSeries;
    QLabel* mwTipLabel = nullptr;
    QList<double> mwRfList;
    QList<double> mwSlopeList;
    QList<double> mwInterceptList;
    QList<double> mwR2List;
    int unitType = -1;
    // The fit method of the last showMWCurve, so a language change shows the same texts.
    int mwCurveType = LogLinerFit;
    QtCharts::QChart* mChart;
    QtCharts::QLineSeries* mLineSeries;
    QtCharts::QScatterSeries* mScatterSeries;
    QLabel* mTipLabel = nullptr;
    QList<double> mLogList;
    QList<double> mVolumeList;
    double mSlope = 0;
    double mIntercept = 0;
    double mR2 = 0;
    QString mUnit;
};
