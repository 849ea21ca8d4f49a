#pragma once
// The PDF report on A4: a head on every page (logo, picture name, creation and
// export time, page number), the picture, the standard and its curves, the
// result tables and the lane profiles. Painting is a plain function over the
// gathered content; the lane-profile pictures are asked for while painting.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;
class QPainter;

struct PdfReportContent
{
    QString pictureName;  // the picture file's name without its last suffix
    QDateTime createTime; // when the picture file was made
    QString exportTime;   // "yyyy-MM-dd hh:mm:ss", the same on every page
    QImage sceneImage;
    QImage mwCurveImage;
    QImage manualCurveImage;
    QString standName;
    int standIndex = -1;  // 0-based standard lane; -1: none
    bool hasLaneTables = false;
    QStringList laneTitles;
    QList<QStringList> laneRows; // every lane table's rows, lane after lane
    QStringList manualTitles;
    QList<QStringList> manualRows;
    int laneCount = 0;    // lanes that exist now; lane entries past them are skipped
};

struct PeakPicture
{
    QImage image;
    int laneIndex = -1;
};

// Selection entries: 0 molecular-weight curve, 1 manual curve, 2 lane tables,
// 3 manual table, 4 + k the profile of lane k; each 1 (chosen) or 0.
enum PdfReportEntry { ReportMWCurve = 0, ReportManualCurve = 1, ReportLaneForm = 2, ReportManualForm = 3,
                      ReportFirstLane = 4 };

// The picture's creation time, or its last modification where the file system keeps none.
QDateTime pictureCreationTime(const QFileInfo& picture);

// Paints one page head and returns the y where the page's content begins.
int drawPdfPageHead(QPainter& painter, const PdfReportContent& content, int page, int contentWidth, int bottom,
                    int margin);

// Paints the report into fileName. peakImage is asked for each chosen lane in
// order; peaksDone runs once after the last lane entry (not without lane
// entries). False when the file could not be painted.
bool writePdfReport(const QString& fileName, const QList<int>& selectList, const PdfReportContent& content,
                    const std::function<PeakPicture(int laneIndex)>& peakImage,
                    const std::function<void()>& peaksDone);
