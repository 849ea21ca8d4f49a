/*
 * Lays out a report on A4 pages and writes it as a PDF. writePdfReport opens the printer and
 * painter, and ReportPainter then draws the sections in a fixed order: picture, curves, tables,
 * lane profiles. They share the cursor y, which a section reads as its starting height, moves to a
 * new page when too little room is left, and leaves below what it drew. The painter's font is
 * shared state as well, and a page head changes it, so code sets the font it needs after a page
 * break. Once painting has ended, the file is read back to decide the return value.
 */
#include "pdfreport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPainter>
#include <QFile>
#include <QPrinter>
#include <QtMath>

namespace {

// In device pixels, like the other distances here. At the 1200 dpi of a high-resolution PDF
// printer, 200 is a sixth of an inch, and also the nominal height of a 12 point font.
constexpr int Margin = 200;

QString trReport(const char* text)
{
    // Texts are looked up in the FormFrame context. A text without a translation there comes out
    // as it is written in the code.
    return QCoreApplication::translate("FormFrame", text);
}

int textWidth(QPainter& painter, const QString& text)
{
    // Measures with the font the painter holds now, so the font for drawing must be set before the
    // call.
    return painter.fontMetrics().horizontalAdvance(text);
}

// Height of an image drawn width units wide, keeping its aspect.
int scaledHeight(const QImage& image, int width)
{
    // An image of 2000 by 1000 drawn 500 wide gives 500 / 2.0 = 250. The image must not be null,
    // since its zero sizes would make the quotient 0 / 0; the callers test that first.
    return static_cast<int>(width / (static_cast<double>(image.width()) / image.height()));
}

// Keeps references to the printer, painter and content, so it must not outlive them;
// writePdfReport uses it as a temporary within one statement.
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
        // This local rectangle hides the member of the same name, the page number, which keeps its
        // initial 1.
        const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
        contentWidth = page.width() - 2 * Margin;
        bottom = page.height() - Margin;
    }

    // Entries missing from a short selectList read as 0, and a list without lane entries leaves
    // paintPeaks nothing to do.
    void paint(const QList<int>& selectList, const std::function<PeakPicture(int)>& peakImage,
               const std::function<void()>& peaksDone)
    {
        QPen pen;
        pen.setWidth(30);
        painter.setPen(pen);
        // The printer already starts on its first page, so the head is drawn here directly and
        // newPage serves the later ones.
        y = drawPdfPageHead(painter, content, page, contentWidth, bottom, Margin);
        painter.setFont(titleFont);
        paintImage();
        const auto chosen = [&](int entry) { return selectList.value(entry) != 0; };
        if (chosen(ReportMWCurve) || chosen(ReportManualCurve))
            paintStandard(chosen(ReportMWCurve), chosen(ReportManualCurve));
        if (chosen(ReportLaneForm) || chosen(ReportManualForm))
            paintForms(chosen(ReportLaneForm), chosen(ReportManualForm));
        // mid drops the four leading entries, so index k in the list that is passed on is the
        // 0-based lane k.
        paintPeaks(selectList.mid(ReportFirstLane), peakImage, peaksDone);
    }

private:
    // Returns the height where content may start but leaves y alone: the caller assigns it,
    // because paintRows tracks its position in other variables. The painter comes back with
    // textFont set, whatever font was in use before the break.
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
        // With 10000 of room and a content width of 9000, an image of 1000 by 2000 would be 18000
        // high; it becomes 10000 high and 5000 wide. Without positive room the full size is kept,
        // as shrinking would give an empty or negative rectangle.
        if (height > room && room > 0) {
            height = room;
            width = static_cast<int>(height * (static_cast<double>(image.width()) / image.height()));
        }
        painter.drawImage(QRect(Margin, y + 250, width, height), image);
        y += 250 + height + 500;
    }

    // y is the baseline of the heading. The name and lane lines follow 200 and 400 below it, and
    // the step of 900 leaves 500 before the first curve.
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

    // One line in place of a chosen section that has nothing to show, so the
    // reader is not left wondering where it went.
    void paintNoData(const QString& section)
    {
        if (y + 400 > bottom)
            y = newPage();
        painter.setFont(textFont);
        painter.drawText(400, y + 100, trReport("%1: no data to show.").arg(section));
        y += 400;
    }

    // The room test covers the title, the 200 below it and the picture, so a page break moves
    // title and picture together. gapAfter is added below the picture for whatever comes next.
    void paintCurve(const QImage& image, const QString& title, int gapAfter)
    {
        if (image.isNull()) {
            paintNoData(title);
            return;
        }
        const int width = contentWidth / 3;
        const int height = scaledHeight(image, width);
        if (y + 200 + height > bottom)
            y = newPage();
        painter.drawText(400, y, title);
        painter.drawImage(QRect(600, y + 200, width, height), image);
        y += 200 + height + gapAfter;
    }

    // Where a table's columns go and the fonts its texts take.
    struct TableLayout
    {
        QList<int> left;  // each column's left edge
        QList<int> width; // each column's width
        int tableWidth = 0;
        QFont titleFont;
        QFont textFont;
    };

    // Each column as wide as its widest text and a gap, the slack shared out
    // up to minWidth; a table that needs more than maxWidth gets smaller fonts
    // until it fits, so neighbouring texts never run into each other.
    TableLayout layoutTable(const QStringList& titles, const QList<QStringList>& rows, const QFont& titleBase,
                            int minWidth, int maxWidth) const
    {
        // Added to a column's widest text, it leaves 80 on both sides once the text is centred. It
        // does not shrink with the font.
        constexpr int Gap = 160;
        TableLayout layout;
        layout.titleFont = titleBase;
        layout.textFont = textFont;
        const int columns = titles.size();
        QList<int> natural;
        // One round may not be enough because the gaps keep their size. Five columns with a total
        // of 10000 for a limit of 8000 scale the fonts by 0.8 * 0.98 = 0.784; the 9200 of text
        // becomes about 7213, and with 800 of gaps that is 8013, so a second round follows.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Measured for the painter's device, so the widths are in printer pixels like the
            // layout and not in screen pixels.
            const QFontMetricsF titleMetrics(layout.titleFont, painter.device());
            const QFontMetricsF textMetrics(layout.textFont, painter.device());
            natural.clear();
            int total = 0;
            for (int c = 0; c < columns; ++c) {
                qreal widest = titleMetrics.horizontalAdvance(titles.at(c));
                for (const QStringList& row : rows)
                    widest = qMax(widest, textMetrics.horizontalAdvance(row.value(c)));
                natural.append(qCeil(widest) + Gap);
                total += natural.last();
            }
            if (total <= maxWidth || columns == 0)
                break;
            const qreal shrink = qreal(maxWidth) / total * 0.98;
            layout.titleFont.setPointSizeF(layout.titleFont.pointSizeF() * shrink);
            layout.textFont.setPointSizeF(layout.textFont.pointSizeF() * shrink);
        }
        int total = 0;
        for (int w : natural)
            total += w;
        // Four columns that need 6000 where minWidth is 7000 get 250 more apiece. A table already
        // wider than minWidth gets nothing.
        const int slack = columns > 0 ? qMax(0, minWidth - total) / columns : 0;
        int x = Margin;
        for (int c = 0; c < columns; ++c) {
            layout.left.append(x);
            layout.width.append(natural.at(c) + slack);
            x += layout.width.last();
        }
        layout.tableWidth = x - Margin;
        return layout;
    }

    // The layout's matching font must already be set on the painter, or the measured widths do not
    // fit the columns. Texts beyond the last column are dropped.
    void paintCentred(const QStringList& texts, const TableLayout& layout, int baseline)
    {
        for (int j = 0; j < texts.size() && j < layout.left.size(); ++j) {
            const QString& text = texts.at(j);
            painter.drawText(layout.left.at(j) + (layout.width.at(j) - textWidth(painter, text)) / 2, baseline, text);
        }
    }

    // Rows from cur on, shaded every second row; a row that would reach the
    // page bottom closes the frame there and goes on the next page.
    void paintRows(const QList<QStringList>& rows, const TableLayout& layout, int& top, int& cur)
    {
        // Runs on across page breaks, so the alternation of shaded rows continues on the next
        // page.
        int counted = 0;
        for (const QStringList& row : rows) {
            if (cur + 299 >= bottom) {
                // The frame of the full page is closed before newPage, as nothing can be drawn on
                // a page once it is left. top and cur belong to the caller, which uses them to
                // draw the frame around the last part.
                painter.drawRect(Margin, top, layout.tableWidth, bottom - top);
                cur = top = newPage();
            }
            // Set again for each row because newPage may just have replaced the font.
            painter.setFont(layout.textFont);
            // The band is filled before the text, which it would otherwise cover. It runs from 225
            // above the row's baseline to 75 below it.
            if (++counted % 2 == 0)
                painter.fillRect(QRect(Margin, cur + 75, layout.tableWidth, 300), QColor(200, 200, 200));
            paintCentred(row, layout, cur + 300);
            cur += 300;
        }
        painter.setFont(textFont);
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
            const TableLayout layout = layoutTable(content.laneTitles, content.laneRows, textFont,
                                                   contentWidth - 2000, contentWidth - 400);
            painter.drawText(400, y, trReport("Lane and Band Form"));
            // top is the upper edge of the frame. The titles have their baseline 350 below it and
            // the rule lies at 450, from where paintRows continues.
            int top = y + 150;
            int cur = top;
            painter.setFont(layout.titleFont);
            paintCentred(content.laneTitles, layout, cur + 350);
            painter.drawLine(Margin, cur + 450, Margin + layout.tableWidth, cur + 450);
            cur += 450;
            paintRows(content.laneRows, layout, top, cur);
            // cur is the baseline of the last row here; the extra 100 encloses the shaded band,
            // which reaches 75 below it.
            painter.drawRect(Margin, top, layout.tableWidth, cur + 100 - top);
            y = cur + 500;
        } else if (laneForm) {
            paintNoData(trReport("Lane and Band Form"));
        }

        const int manualColumns = content.manualTitles.size();
        if (manualForm && !content.manualRows.isEmpty() && manualColumns > 0) {
            // Minimum and maximum are equal, so a narrower table is stretched to this width, apart
            // from the remainder of the division.
            const TableLayout layout = layoutTable(content.manualTitles, content.manualRows, titleFont,
                                                   contentWidth - 400, contentWidth - 400);
            painter.setFont(titleFont);
            painter.drawText(400, y, trReport("Manual Form"));
            int top = y + 150;
            painter.setFont(layout.titleFont);
            paintCentred(content.manualTitles, layout, y + 500);
            painter.drawLine(Margin, y + 600, Margin + layout.tableWidth, y + 600);
            int cur = y + 600;
            paintRows(content.manualRows, layout, top, cur);
            painter.drawRect(Margin, top, layout.tableWidth, cur + 100 - top);
            y = cur;
        } else if (manualForm) {
            paintNoData(trReport("Manual Form"));
        }
    }

    void paintPeaks(const QList<int>& lanes, const std::function<PeakPicture(int)>& peakImage,
                    const std::function<void()>& peaksDone)
    {
        // Lanes deleted since the selection was made are left out.
        const auto chosen = [&](int k) { return lanes.at(k) != 0 && k < content.laneCount; };
        // Looks ahead so that the heading is left out when no chosen lane still exists.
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
            if (peak.image.isNull()) {
                y += 200;
                // Named after the entry k, since a null picture may come with the default
                // laneIndex of -1.
                paintNoData(trReport("Lane ") + QString::number(k + 1));
                continue;
            }
            const int half = contentWidth / 2;
            const int height = scaledHeight(peak.image, half);
            if (y + 300 + height > bottom)
                y = newPage();
            painter.drawText(400, y + 300, trReport("Lane ") + QString::number(peak.laneIndex + 1));
            painter.drawImage(QRect(600, y + 500, half, height), peak.image);
            y += 500 + height;
        }
        // Also runs when no lane was chosen, as long as the list has lane entries.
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
    // Height on the current page where the next section starts, in device pixels.
    int y = 0;
};

} // namespace

QDateTime pictureCreationTime(const QFileInfo& picture)
{
    const QDateTime born = picture.birthTime();
    return born.isValid() ? born : picture.lastModified();
}

// Returns margin + 900, which clears the logo box of 800 by 100. The painter is left with the 10
// point font of the page number, so callers set their own font afterwards.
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
    // The leading spaces count in the measured width, so the visible text sits half their width to
    // the right of the centre.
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
    // The callbacks run inside this statement, while the painter is still active on the printer.
    ReportPainter(printer, painter, content).paint(selectList, peakImage, peaksDone);
    // end() finishes the document, so it has to come before the file is read back.
    if (!painter.end())
        return false;
    // The PDF writer does not report a failed write (a full disk): a file
    // that was written completely ends with the end-of-file marker.
    QFile written(fileName);
    if (!written.open(QIODevice::ReadOnly) || written.size() < 6)
        return false;
    // Looks at the last 32 bytes: a file of 50000 bytes is read from 49968, one of 20 bytes from
    // its start.
    written.seek(written.size() - qMin<qint64>(written.size(), 32));
    return written.readAll().contains("%%EOF");
}
