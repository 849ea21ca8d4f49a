#pragma once
// The result panel below the image: a lane table per lane on one tab, the
// quantify rectangles on the other, and the CSV and Excel exports of the
// current tab. Keeps what the image frame sends it for the PDF report.

#include "laneresults.h"
#include "pdfexportdialog.h"

#include <QFrame>
#include <QImage>
#include <QList>
#include <QPointer>

#include <opencv2/core.hpp>

class GraphicsBandLineItem;
class QGraphicsItem;

namespace Ui {
class FormFrame;
}
class MyTableWidget;

class QListWidgetItem;
class QTableWidget;

class FormFrame : public QFrame
{
    Q_OBJECT

public:
    explicit FormFrame(QWidget* parent = nullptr);
    ~FormFrame() override;

    // Curve data handed over by every recomputation, before the forms are filled.
    void setMWCurveData(QList<double> slopes, QList<double> intercepts, bool hasCurve, QList<int> standLanes,
                        QList<double> rfList, int curveType);
    void setQuantityCurveFit(double slope, double intercept, bool hasCurve);

    // Rebuilds the lane tables: lanes sorted left to right, bandLines every
    // band line of the scene, upper/centre/lower one inner list per lane.
    void fillLaneAndBandForm(cv::Mat image, QList<QGraphicsItem*> lanes, QList<QGraphicsItem*> bandLines,
                             QList<QList<GraphicsBandLineItem*>>* upper, QList<QList<GraphicsBandLineItem*>>* centre,
                             QList<QList<GraphicsBandLineItem*>>* lower, double refQuantity);
    // Refills the Manual Form from the quantify rectangles (sorted left to
    // right) that lie on the image, and stores each computed quantity back.
    void fillManualForm(QGraphicsItem* imageItem, cv::Mat image, QList<QGraphicsItem*> rects, double cbQuantity,
                        int bckId, QString unit);

    // Empties the lane list and puts one label and one empty lane table per
    // lane in it, each table item as high as its bands; the column titles
    // stand above the list. An empty list shows "No Display Data".
    void layoutLaneTables(const QList<int>& bandCounts, bool hasData);
    // Refills the Manual Form with the given rows; without data it shows "No Display Data".
    void showManualRows(const QList<ManualFormRow>& rows, bool hasData);

    void updateExportButtons();
    void resetReportData();
    void showLBFormNoData(bool noData);
    void showMFormNoData(bool noData);

    const QList<MyTableWidget*>& laneTables() const { return m_laneTables; }
    PdfExportDialog* pdfExportDialog() const { return m_pdfExportDialog; }

    // Paints the report of the chosen sections into fileName, asking the
    // image frame for the pictures it shows.
    void savePdf(const QString& fileName, QList<int> selectList);

    // Writes the CSV text in the GB18030 codec; false (and *error says why)
    // when it was not written, and an existing file is then as it was.
    static bool writeCsvFile(const QString& path, const QString& content, QString* error = nullptr);

signals:
    void sig_FrameClose();
    void sig_GetCurImage(int type);
    void sig_GetMWInfo();
    void sig_GetPeakImage(int laneIndex);
    void sig_finishPeakImage();
    void sig_GetPicturePath();

public slots:
    void slot_recviceCurImage(QImage image, int type);
    void slot_recviceMWInfo(QString standName, int standIndex);
    void slot_recvicePeakImage(QImage image, int peakIndex);
    void slot_recvicePicturePath(QString path);
    // Asks for the report's file name, then writes the report.
    void preSavePdf(QList<int> selectList);

private slots:
    void on_pushButton_Close_clicked();
    void on_tabWidget_Form_currentChanged(int index);
    void on_pushButton_CSV_clicked();
    void on_pushButton_Xlsx_clicked();
    void on_pushButton_PDF_clicked();

protected:
    void changeEvent(QEvent* event) override;
    // Wheel and page keys over the lane tables scroll the list of tables.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void setManualTitles();
    // Widens the Manual Form's Abs Quant column to its longest text.
    void fitAbsQuantColumn();
    static constexpr int AbsQuantColumn = 7;
    static constexpr int AbsQuantWidth = 80; // the narrowest it gets
    void alignLaneTitles();
    // Scrolls the list just enough to show a lane table's row in full.
    void keepRowInView(const QTableWidget* table, int row);
    QStringList laneTitles() const;
    QStringList manualTitles() const;
    // Titles and cell texts of the current tab; false when it has nothing to export.
    bool currentTable(QStringList* titles, QList<QStringList>* rows) const;
    void offerToOpen(const QString& path, const QString& text);
    // A Warning box: what failed, then why.
    void reportExportFailure(const QString& text, const QString& reason);

    Ui::FormFrame* ui;
    QList<QListWidgetItem*> m_listItems;
    QList<MyTableWidget*> m_laneTables;
    QList<double> m_mwSlopeList;
    QList<double> m_mwInterceptList;
    bool m_hasMWCurve = false;
    double m_quantitySlope = 0;
    double m_quantityIntercept = 0;
    bool m_hasQuantityCurve = false;
    QList<int> m_standLaneList;
    QList<double> m_mwRfList;
    int m_curveType = 0;
    bool m_isLBFormEmpty = true;
    bool m_isMFormEmpty = true;
    QImage m_sceneImage;
    QString m_standName;
    int m_standIndex = -1;
    QImage m_mwCurveImage;
    QImage m_manualCurveImage;
    QImage m_peakImage;
    int m_peakIndex = -1;
    QString m_picturePath; // the picture loaded now, as the image frame answers
    QPointer<PdfExportDialog> m_pdfExportDialog;
};
