#include "pdfreport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPainter>
#include <QFile>
#include <QPrinter>

namespace {

constexpr int Margin = 200;

QString trReport(const char* text)
{
    return QCoreApplication::translate("FormFrame", text);
}

int textWidth(QPainter& painter, const QString& text)
{
    return painter.fontMetrics().horizontalAdvance(text);
}

// Height of an image drawn width units wide, keeping its aspect.
int scaledHeight(const QImage& image, int width)
{
    return static_cast<int>(width / (static_cast<double>(image.width()) / image.height()));
}

class ReportPainter
{
public:
    ReportPainter(QPrinter& printer, QPainter& painter, const PdfReportContent& content)
        : printer(printer)
        , painter(painter)
        , content(content)
        , titleFont(QStringLiteral("Helvetica-Bold"), 12)
        , textFont(QStringLiteral("Helvetica"), 12)
    {
        titleFont.setWeight(75);
        const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
        contentWidth = page.width() - 2 * Margin;
        bottom = page.height() - Margin;
    }

    void paint(const QList<int>& selectList, const std::function<PeakPicture(int)>& peakImage,
               const std::function<void()>& peaksDone)
    {
        QPen pen;
        pen.setWidth(30);
        painter.setPen(pen);
        y = drawPdfPageHead(painter, content, page, contentWidth, bottom, Margin);
        painter.setFont(titleFont);
        paintImage();
        const auto chosen = [&](int entry) { return selectList.value(entry) != 0; };
        if (chosen(ReportMWCurve) || chosen(ReportManualCurve))
            paintStandard(chosen(ReportMWCurve), chosen(ReportManualCurve));
        if (chosen(ReportLaneForm) || chosen(ReportManualForm))
            paintForms(chosen(ReportLaneForm), chosen(ReportManualForm));
        paintPeaks(selectList.mid(ReportFirstLane), peakImage, peaksDone);
    }

private:
    int newPage()
    {
        printer.newPage();
        ++page;
        const int top = drawPdfPageHead(painter, content, page, contentWidth, bottom, Margin);
        painter.setFont(textFont);
        return top;
    }

    void paintImage()
    {
        painter.drawText(Margin, y + 100, trReport("Image"));
        const QImage& image = content.sceneImage;
        if (image.isNull()) {
            qDebug() << "导出图片为空";
            y += 250;
            return;
        }
        int width = contentWidth;
        int height = scaledHeight(image, width);
        // A picture taller than the room left on the page is shrunk into it.
        const int room = bottom - (y + 250);
        if (height > room && room > 0) {
            height = room;
            width = static_cast<int>(height * (static_cast<double>(image.width()) / image.height()));
        }
        painter.drawImage(QRect(Margin, y + 250, width, height), image);
        y += 250 + height + 500;
    }

    void paintStandard(bool mwCurve, bool manualCurve)
    {
        // The heading and the standard's two lines stay together on one page.
        if (y + 400 > bottom)
            y = newPage();
        painter.setFont(titleFont);
        painter.drawText(Margin, y, trReport("Mol.W Analy"));
        painter.setFont(textFont);
        painter.drawText(400, y + 200, trReport("Stand Name: ") + content.standName);
        painter.drawText(400, y + 400, content.standIndex == -1
                                           ? trReport("Lane: None ")
                                           : trReport("Lane: Lane ") + QString::number(content.standIndex + 1));
        y += 900;
        if (mwCurve)
            paintCurve(content.mwCurveImage, trReport("Mol. weight Curve"), 500);
        if (manualCurve)
            paintCurve(content.manualCurveImage, trReport("Manual Curve"), 600);
    }

    void paintCurve(const QImage& image, const QString& title, int gapAfter)
    {
        if (image.isNull())
            return;
        const int width = contentWidth / 3;
        const int height = scaledHeight(image, width);
        if (y + 200 + height > bottom)
            y = newPage();
        painter.drawText(400, y, title);
        painter.drawImage(QRect(600, y + 200, width, height), image);
        y += 200 + height + gapAfter;
    }

    void paintCentred(const QStringList& texts, int columnWidth, int baseline)
    {
        for (int j = 0; j < texts.size(); ++j) {
            const QString& text = texts.at(j);
            painter.drawText(Margin + j * columnWidth + (columnWidth - textWidth(painter, text)) / 2, baseline, text);
        }
    }

    // Rows from cur on, shaded every second row; a row that would reach the
    // page bottom closes the frame there and goes on the next page.
    void paintRows(const QList<QStringList>& rows, int columnWidth, int tableWidth, int& top, int& cur)
    {
        int counted = 0;
        for (const QStringList& row : rows) {
            if (cur + 299 >= bottom) {
                painter.drawRect(Margin, top, tableWidth, bottom - top);
                cur = top = newPage();
            }
            if (++counted % 2 == 0)
                painter.fillRect(QRect(Margin, cur + 75, tableWidth, 300), QColor(200, 200, 200));
            paintCentred(row, columnWidth, cur + 300);
            cur += 300;
        }
    }

    void paintForms(bool laneForm, bool manualForm)
    {
        if (y + 799 >= bottom)
            y = newPage();
        painter.setFont(titleFont);
        painter.drawText(Margin, y, trReport("Form Analy"));
        painter.setFont(textFont);
        y += 250;

        const int laneColumns = content.laneTitles.size();
        if (laneForm && content.hasLaneTables && laneColumns > 0) {
            const int tableWidth = contentWidth - 2000;
            const int columnWidth = tableWidth / laneColumns;
            painter.drawText(400, y, trReport("Lane and Band Form"));
            int top = y + 150;
            int cur = top;
            paintCentred(content.laneTitles, columnWidth, cur + 350);
            painter.drawLine(Margin, cur + 450, Margin + tableWidth, cur + 450);
            cur += 450;
            painter.setFont(textFont);
            paintRows(content.laneRows, columnWidth, tableWidth, top, cur);
            painter.drawRect(Margin, top, tableWidth, cur + 100 - top);
            y = cur + 500;
        }

        const int manualColumns = content.manualTitles.size();
        if (manualForm && !content.manualRows.isEmpty() && manualColumns > 0) {
            const int columnWidth = (contentWidth - 400) / manualColumns;
            const int tableWidth = manualColumns * columnWidth;
            painter.setFont(titleFont);
            painter.drawText(400, y, trReport("Manual Form"));
            int top = y + 150;
            paintCentred(content.manualTitles, columnWidth, y + 500);
            painter.drawLine(Margin, y + 600, Margin + tableWidth, y + 600);
            painter.setFont(textFont);
            int cur = y + 600;
            paintRows(content.manualRows, columnWidth, tableWidth, top, cur);
            painter.drawRect(Margin, top, tableWidth, cur + 100 - top);
            y = cur;
        }
    }

    void paintPeaks(const QList<int>& lanes, const std::function<PeakPicture(int)>& peakImage,
                    const std::function<void()>& peaksDone)
    {
        // Lanes deleted since the selection was made are left out.
        const auto chosen = [&](int k) { return lanes.at(k) != 0 && k < content.laneCount; };
        bool any = false;
        for (int k = 0; k < lanes.size(); ++k)
            any = any || chosen(k);
        if (any) {
            if (y + 999 < bottom)
                y += 500;
            else
                y = newPage();
            painter.setFont(titleFont);
            painter.drawText(Margin, y, trReport("Peak Curve"));
            painter.setFont(textFont);
        }
        for (int k = 0; k < lanes.size(); ++k) {
            if (!chosen(k) || !peakImage)
                continue;
            const PeakPicture peak = peakImage(k);
            if (peak.image.isNull())
                continue;
            const int half = contentWidth / 2;
            const int height = scaledHeight(peak.image, half);
            if (y + 300 + height > bottom)
                y = newPage();
            painter.drawText(400, y + 300, trReport("Lane ") + QString::number(peak.laneIndex + 1));
            painter.drawImage(QRect(600, y + 500, half, height), peak.image);
            y += 500 + height;
        }
        if (!lanes.isEmpty() && peaksDone)
            peaksDone();
    }

    QPrinter& printer;
    QPainter& painter;
    const PdfReportContent& content;
    QFont titleFont;
    QFont textFont;
    int contentWidth = 0;
    int bottom = 0;
    int page = 1;
    int y = 0;
};

} // namespace

QDateTime pictureCreationTime(const QFileInfo& picture)
{
    const QDateTime born = picture.birthTime();
    return born.isValid() ? born : picture.lastModified();
}

int drawPdfPageHead(QPainter& painter, const PdfReportContent& content, int page, int contentWidth, int bottom,
                    int margin)
{
    Q_UNUSED(bottom)
    painter.setFont(QFont(QStringLiteral("Helvetica-Bold"), 14));
    const QImage logo = QImage(QStringLiteral(":/Images/logo.png"))
                            .scaled(1200, 800, Qt::KeepAspectRatio, Qt::FastTransformation);
    painter.drawImage(margin, margin, logo);

    const QString name = trReport("Image Name: ") + content.pictureName;
    painter.drawText(margin + (contentWidth - textWidth(painter, name)) / 2, margin + 200, name);
    const QString times = QStringLiteral("         ") + trReport("Create Time: ")
                          + content.createTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          + QStringLiteral("   ") + trReport("Export Time: ") + content.exportTime;
    painter.drawText(margin + (contentWidth - textWidth(painter, times)) / 2, margin + 600, times);

    painter.setFont(QFont(QStringLiteral("Helvetica"), 10));
    const QString number = QStringLiteral("Page") + QString::number(page);
    painter.drawText(margin + contentWidth - textWidth(painter, number) - 10, margin + 100, number);
    return margin + 900;
}

bool writePdfReport(const QString& fileName, const QList<int>& selectList, const PdfReportContent& content,
                    const std::function<PeakPicture(int)>& peakImage, const std::function<void()>& peaksDone)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    qDebug() << "导出pdf: " << fileName;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    ReportPainter(printer, painter, content).paint(selectList, peakImage, peaksDone);
    if (!painter.end())
        return false;
    // The PDF writer does not report a failed write (a full disk): a file
    // that was written completely ends with the end-of-file marker.
    QFile written(fileName);
    if (!written.open(QIODevice::ReadOnly) || written.size() < 6)
        return false;
    written.seek(written.size() - qMin<qint64>(written.size(), 32));
    return written.readAll().contains("%%EOF");
}
