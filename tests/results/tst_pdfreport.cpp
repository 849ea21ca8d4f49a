/*
 * Drives the export dialog and the report writer, then reads the written PDF back with the
 * command-line tools pdfinfo, pdftotext and pdftoppm. ReportBench fills a FormFrame and answers
 * its signals while the report is being made, recording which pictures were asked for and in what
 * order. Text, word boxes and page images taken from the PDF then show which sections came out and
 * where. Questions and file choices go through ScriptedPrompter, which holds the queued answers
 * and the list of what was asked.
 */
#include "chinesetexts.h"
#include "filesaving.h"
#include "formframe.h"
#include "laneresults.h"
#include "mytablewidget.h"
#include "panelwidgets.h"
#include "patience.h"
#include "pdfexportdialog.h"
#include "pdfreport.h"
#include "resulttable.h"
#include "scriptedprompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// A tool that fails to start, runs out of time or exits with an error gives an empty string.
// Callers then see no pages or words, so a missing tool shows up as a failed check.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(patienceMs()) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the number after "Pages:" in the output of pdfinfo; 0 stands for a file that could not be
// read.
int pageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QStringList pageTexts(const QString& pdf)
{
    QStringList pages;
    // One run for each page keeps the texts apart, so index 0 holds page 1. The -layout option
    // keeps the words of a table row on one line.
    for (int p = 1; p <= pageCount(pdf); ++p)
        pages << run("pdftotext", { "-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-" });
    return pages;
}

// A word and its box in points, measured from the top left corner of its page with y growing
// downwards.
struct WordBox
{
    QString text;
    QRectF box;
};

// The words of each page with their boxes, as pdftotext -bbox finds them:
// one run for the whole PDF.
QList<QList<WordBox>> pagesOfWords(const QString& pdf)
{
    // One pattern matches both the start of a page and a word, so a single pass meets them in
    // document order and each word lands on the page opened last.
    static const QRegularExpression tag("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                        "yMax=\"([\\d.]+)\">([^<]*)</word>");
    QList<QList<WordBox>> pages;
    for (auto it = tag.globalMatch(run("pdftotext", { "-bbox", pdf, "-" })); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The fifth group takes part only in a word match; a null capture therefore marks a page
        // tag.
        if (m.captured(5).isNull())
            pages.append(QList<WordBox>());
        else if (!pages.isEmpty())
            pages.last().append({ m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) });
    }
    return pages;
}

// Where the words of a PDF stand, and how its pages look, at 72 dpi: a
// pixel of a page is a point of the word boxes.
struct DrawnPdf
{
    // Draws each page into the folder of the PDF and indexes its words. The images are loaded
    // here, so later lookups do not need the files.
    explicit DrawnPdf(const QString& pdf)
    {
        const QList<QList<WordBox>> drawn = pagesOfWords(pdf);
        for (int page = 0; page < drawn.size(); ++page) {
            const QString prefix = QFileInfo(pdf).absolutePath() + QString("/drawn%1").arg(page);
            const QString number = QString::number(page + 1);
            // With -singlefile the output is named exactly prefix.png, without a page number.
            // Pages count from 1 for the tool and from 0 in the prefix.
            run("pdftoppm", { "-r", "72", "-f", number, "-l", number, "-singlefile", "-png", pdf, prefix });
            pages << QImage(prefix + ".png");
            for (const WordBox& w : drawn.at(page)) {
                // The first occurrence in page order wins, so a lookup of a repeated word refers
                // to the topmost section that uses it, as long as the tool lists words in that
                // order.
                if (!words.contains(w.text))
                    words.insert(w.text, { page, w.box });
            }
        }
    }

    // The colour at offset from the bottom left (or, for a negative x, the
    // middle of the left side) of the first such word; invalid without it.
    QColor besideWord(const QString& word, const QPointF& offset) const
    {
        if (!words.contains(word))
            return QColor();
        const QRectF box = words.value(word).second;
        // For example (-6, 0) reads 6 points to the left of a word at half its height, and (20,
        // 40) reads a spot 40 points below it.
        const QPointF corner = offset.x() < 0 ? QPointF(box.left(), box.center().y()) : box.bottomLeft();
        return pages.at(words.value(word).first).pixelColor((corner + offset).toPoint());
    }

    QList<QImage> pages;
    QHash<QString, QPair<int, QRectF>> words;
};

// The words in lines, each line left to right.
QList<QList<WordBox>> textLines(const QList<WordBox>& words)
{
    QList<QList<WordBox>> lines;
    for (const WordBox& w : words) {
        // The tool may list words column by column, so each one is matched against all lines found
        // so far. Comparing with a line's first word keeps the tolerance of 2 points from drifting
        // along the line.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const QList<WordBox>& l) {
            return qAbs(l.first().box.center().y() - w.box.center().y()) < 2;
        });
        if (line == lines.end())
            lines.append({ w });
        else
            line->append(w);
    }
    for (QList<WordBox>& line : lines)
        std::sort(line.begin(), line.end(), [](const WordBox& a, const WordBox& b) { return a.box.left() < b.box.left(); });
    return lines;
}

QList<ResultCell> cells(const QStringList& texts)
{
    QList<ResultCell> row;
    for (const QString& t : texts)
        row.append({ t, Qt::black });
    return row;
}

QImage solid(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Result forms with lane tables and a Manual Form, answering the report's
// requests as the image frame does and recording them.
struct ReportBench
{
    // bandsPerLane gives the number of bands of each lane; an empty list means that there are no
    // lane tables.
    explicit ReportBench(const QList<int>& bandsPerLane, int manualRows = 0)
    {
        forms.layoutLaneTables(bandsPerLane, !bandsPerLane.isEmpty());
        // n runs on across the lanes, so each band has its own weight and volume. For { 3, 2, 1, 1
        // } the first band of lane 2 shows 103.25 and 5003.
        int n = 0;
        for (int lane = 0; lane < bandsPerLane.size(); ++lane) {
            QList<QList<ResultCell>> rows;
            for (int b = 0; b < bandsPerLane.at(lane); ++b, ++n)
                rows << cells({ QString::number(lane + 1), QString::number(b + 1), QString("%1.25").arg(100 + n),
                                QString::number(5000 + n), "12.50", "0.4321", "Inapplicable" });
            appendResultRows(forms.laneTables().at(lane), rows);
        }
        QList<ManualFormRow> manual;
        for (int r = 0; r < manualRows; ++r)
            manual.append({ cells({ QString("N%1").arg(r + 1), "", "Normal", "900", "800", "100", "100", "2.00",
                                    "1.00" }) });
        forms.showManualRows(manual, manualRows > 0);

        picture = dir.filePath("sample_gel.png");
        // The picture is a real file because the report's page header names it and gives its
        // creation time.
        solid(40, 30, Qt::darkGray).save(picture);
        // These connections are direct, so each answer arrives inside the emission, before the
        // report code goes on.
        QObject::connect(&forms, &FormFrame::sig_GetPicturePath, [this] { forms.slot_recvicePicturePath(picture); });
        // Type 0 asks for the scene, 1 for the molecular weight curve and 2 for the manual curve.
        QObject::connect(&forms, &FormFrame::sig_GetCurImage, [this](int type) {
            curveRequests << type;
            forms.slot_recviceCurImage(type == 0 ? sceneImage : solid(500, 466, curveColours.value(type)), type);
        });
        QObject::connect(&forms, &FormFrame::sig_GetMWInfo, [this] { forms.slot_recviceMWInfo("Marker A", 0); });
        QObject::connect(&forms, &FormFrame::sig_GetPeakImage, [this](int lane) {
            peakRequests << lane;
            // The hook runs before the answer, so a test can change things in the middle of a
            // report.
            if (onPeakRequest)
                onPeakRequest();
            forms.slot_recvicePeakImage(solid(1000, 535, Qt::cyan), lane);
        });
        QObject::connect(&forms, &FormFrame::sig_finishPeakImage, [this] { ++finished; });
    }

    // Each call writes to the same name, so a second report in one bench replaces the first.
    QString write(const QList<int>& selection)
    {
        const QString pdf = dir.filePath("report.pdf");
        forms.savePdf(pdf, selection);
        return pdf;
    }

    // The folder goes with the bench, so a PDF has to be read while the bench is alive. Declared
    // first, it is destroyed after the forms.
    QTemporaryDir dir;
    FormFrame forms;
    QString picture;
    QImage sceneImage = solid(800, 600, Qt::darkGray);
    // Light, and one for each curve, so that a picture shows where it went.
    const QMap<int, QColor> curveColours = { { 1, QColor(255, 200, 200) }, { 2, QColor(200, 200, 255) } };
    QList<int> curveRequests;
    QList<int> peakRequests;
    int finished = 0;
    std::function<void()> onPeakRequest;
};

// Presses Save and returns the selection that the dialog emits: four sections first, then one
// entry for each lane, 1 for chosen. An empty list means that no signal came.
QList<int> savedSelection(PdfExportDialog* dialog)
{
    QSignalSpy saved(dialog, &PdfExportDialog::sig_savePdf);
    QTest::mouseClick(namedChild<QPushButton>(dialog, "pushButton_save"), Qt::LeftButton);
    return saved.isEmpty() ? QList<int>() : saved.first().first().value<QList<int>>();
}

} // namespace

// The export dialog's choices and the report they produce, read back from the PDF.
class TestPdfReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and data row, so no queued answers or recorded
    // questions carry over.
    void init() { ScriptedPrompter::install(); }

    void exportDialogChoices()
    {
        ReportBench bench({ 1, 1, 1, 1, 1, 1, 1 });
        // The slot is called by name through the meta-object; a renamed slot makes the call return
        // false.
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        PdfExportDialog* dialog = bench.forms.pdfExportDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Export Setting"));
        auto* grid = qobject_cast<QGridLayout*>(namedChild<QWidget>(dialog, "widget_3")->layout());
        QCOMPARE(grid->count(), 7);
        QCOMPARE(qobject_cast<QCheckBox*>(grid->itemAtPosition(0, 4)->widget())->text(), QString("Lane 5"));
        // Five lanes fit in a grid row, so the seventh stands in row 1, column 1.
        QCOMPARE(qobject_cast<QCheckBox*>(grid->itemAtPosition(1, 1)->widget())->text(), QString("Lane 7"));

        // Seven lanes make 4 + 7 = 11 entries. At first the four sections are ticked and the lanes
        // are not.
        QCOMPARE(savedSelection(dialog), (QList<int> { 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0 }));
        namedChild<QCheckBox>(dialog, "checkBox_all")->setChecked(true);
        QCOMPARE(savedSelection(dialog), QList<int>(QVector<int>(11, 1).toList()));
        namedChild<QCheckBox>(dialog, "checkBox_all")->setChecked(false);
        QCOMPARE(savedSelection(dialog), QList<int>(QVector<int>(11, 0).toList()));

        // A second click keeps the one dialog; after Cancel a new one starts afresh.
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        QCOMPARE(bench.forms.pdfExportDialog(), dialog);
        // The guarded pointer turns null once the dialog is really destroyed, which is checked
        // separately from the form letting go of it.
        QPointer<PdfExportDialog> cancelled(dialog);
        QTest::mouseClick(namedChild<QPushButton>(dialog, "pushButton_cancel"), Qt::LeftButton);
        QVERIFY(!bench.forms.pdfExportDialog());
        QTest::qWait(0);
        // An object released with deleteLater may outlast ordinary event processing, so the
        // pending deletions are carried out explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(cancelled.isNull());
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        // The defaults are back although all boxes were cleared in the cancelled dialog.
        QCOMPARE(savedSelection(bench.forms.pdfExportDialog()), (QList<int> { 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0 }));
    }

    void exportDialogFollowsChinese()
    {
        ReportBench bench({ 1, 1 });
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        PdfExportDialog* dialog = bench.forms.pdfExportDialog();
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        // The dialog is already open, so its texts must change through the language change event
        // and not only when it is built.
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        QCoreApplication::processEvents();
        QCOMPARE(dialog->windowTitle(), QString("导出设置"));
        auto* grid = qobject_cast<QGridLayout*>(namedChild<QWidget>(dialog, "widget_3")->layout());
        QCOMPARE(qobject_cast<QCheckBox*>(grid->itemAtPosition(0, 1)->widget())->text(), QString("泳道 2"));
        // Taking the translator away must bring the English texts back in the same dialog.
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(namedChild<QCheckBox>(dialog, "checkBox_all")->text(), QString("All"));
    }

    void exportDialogWithoutLanes()
    {
        ReportBench bench({});
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        // Without lanes the selection is just the four section entries.
        QCOMPARE(savedSelection(bench.forms.pdfExportDialog()), (QList<int> { 1, 1, 1, 1 }));
    }

    void sectionsFollowTheChoice_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("manualRows");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QList<int>>("curveRequests");
        QTest::addColumn<QList<int>>("peakRequests");
        QTest::addColumn<int>("finished");

        // The scene picture, request 0, is expected in each case here, whatever is chosen. Nothing
        // else is asked for in this one.
        QTest::newRow("manual form without rectangles")
            << QList<int> { 0, 0, 0, 1, 0, 0, 0, 0 } << 0
            << QStringList { "Image", "Form Analy", "Manual Form: no data to show." }
            << QStringList { "Mol.W Analy", "Lane and Band Form", "Peak Curve", "Abs Quant" } << QList<int> { 0 }
            << QList<int> {} << 1;
        // Lane entries start at index 4, so entries 5 and 7 are lanes 2 and 4 and the peak
        // requests carry the indexes 1 and 3. The bench's tables show bare lane numbers, so "Lane
        // 3" could only come from a peak section.
        QTest::newRow("everything, lanes 2 and 4")
            << QList<int> { 1, 1, 1, 1, 0, 1, 0, 1 } << 2
            << QStringList { "Mol.W Analy", "Stand Name: Marker A", "Lane: Lane 1", "Mol. weight Curve",
                             "Manual Curve", "Form Analy", "Lane and Band Form", "Mol. weight", "%Raw vol.",
                             "103.25", "5003", "Inapplicable", "Manual Form", "Abs Quant", "N2", "Peak Curve",
                             "Lane 2", "Lane 4" }
            << QStringList { "Lane 3" } << QList<int> { 0, 1, 2 } << QList<int> { 1, 3 } << 1;
        // The lane entries are there but none is chosen: no peak is requested, yet the finishing
        // signal is still expected once.
        QTest::newRow("no lane chosen")
            << QList<int> { 0, 0, 1, 0, 0, 0, 0, 0 } << 0 << QStringList { "Lane and Band Form", "5004" }
            << QStringList { "Peak Curve", "Mol.W Analy" } << QList<int> { 0 } << QList<int> {} << 1;
        // With only the four section entries there is no peak part at all, and the finishing
        // signal stays away.
        QTest::newRow("the manual curve alone names the standard")
            << QList<int> { 0, 1, 0, 0 } << 0 << QStringList { "Stand Name: Marker A", "Lane: Lane 1", "Manual Curve" }
            << QStringList { "Mol. weight Curve", "Form Analy" } << QList<int> { 0, 2 } << QList<int> {} << 0;
    }

    void sectionsFollowTheChoice()
    {
        QFETCH(QList<int>, selection);
        QFETCH(int, manualRows);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(QList<int>, curveRequests);
        QFETCH(QList<int>, peakRequests);
        QFETCH(int, finished);

        ReportBench bench({ 3, 2, 1, 1 }, manualRows);
        const QStringList pages = pageTexts(bench.write(selection));
        QVERIFY(!pages.isEmpty());
        // The texts are joined because a section may fall on any page; only header and page number
        // are checked page by page.
        const QString all = pages.join('\f');
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY2(pages.at(p).contains("Image Name: sample_gel"), qPrintable(pages.at(p)));
            // The time differs from run to run, so only the label and the first digits of the year
            // are compared.
            QVERIFY2(pages.at(p).contains("Create Time: 20"), qPrintable(pages.at(p)));
            QVERIFY(pages.at(p).contains(QString("Page%1").arg(p + 1)));
        }
        for (const QString& text : present)
            QVERIFY2(all.contains(text), qPrintable(text + " missing from:\n" + all));
        for (const QString& text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text + " unexpected in:\n" + all));
        // The lists are compared whole, so order and repetition of the requests count too.
        QCOMPARE(bench.curveRequests, curveRequests);
        QCOMPARE(bench.peakRequests, peakRequests);
        QCOMPARE(bench.finished, finished);
        if (selection == QList<int> { 0, 0, 0, 1, 0, 0, 0, 0 })
            QCOMPARE(pages.size(), 1);
    }

    // Each curve picture under its own title, and the table's shading on its
    // second row (and every second one after it).
    void picturesAndShadingInPlace()
    {
        ReportBench bench({ 3 });
        const DrawnPdf drawn(bench.write({ 1, 1, 1, 0 }));
        // The pictures are stored compressed: a colour comes back within a few levels.
        const auto near = [](const QColor& a, const QColor& b) {
            // The summed difference over the three channels must stay below 16. The two curve
            // colours differ by 110, so they cannot be taken for each other.
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 16;
        };
        // "weight" also occurs in the table's titles, but the curve's title comes first and is the
        // one looked up.
        QVERIFY(near(drawn.besideWord("weight", QPointF(20, 40)), bench.curveColours.value(1)));
        // The Manual Form is not chosen here, so "Manual" can only mean the curve's title.
        QVERIFY(near(drawn.besideWord("Manual", QPointF(20, 40)), bench.curveColours.value(2)));
        QList<bool> shaded;
        // Six points to the left of the volume lies in the same row but outside the text, where
        // only the row's background shows.
        for (const QString volume : { "5000", "5001", "5002" })
            shaded << near(drawn.besideWord(volume, QPointF(-6, 0)), QColor(200, 200, 200));
        QCOMPARE(shaded, (QList<bool> { false, true, false }));
    }

    // Wide texts in every column: the widths follow the texts, and no two
    // texts of a row touch, in the title row nor in the cells; neighbouring
    // columns keep the layout's gap even where no slack is left to share out.
    void tableColumnsDoNotOverlap_data()
    {
        // The value serves both to choose the table that is filled and as the index into the
        // selection.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("manual table")
            << int(ReportManualForm)
            << QStringList { "Number", "Mark", "Type", "Total", "Signal", "Area", "Bkgnd", "Abs Quant", "Rel Quant" }
            << QStringList { "12", "Standard12", "Background", "123456789.00", "123456789.00", "1234567.00",
                             "65535.00", "Inapplicable", "Inapplicable" };
        QTest::newRow("lane tables")
            << int(ReportLaneForm)
            << QStringList { "Lane", "Number", "Mol. weight", "Raw vol.", "%Raw vol.", "Rf", "Quantity" }
            << QStringList { "Lane 12", "12", "Inapplicable", "1234567890", "Inapplicable", "Inapplicable",
                             "Inapplicable" };
    }

    void tableColumnsDoNotOverlap()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, row);
        PdfReportContent content;
        content.pictureName = "gel";
        (entry == ReportLaneForm ? content.laneTitles : content.manualTitles) = titles;
        (entry == ReportLaneForm ? content.laneRows : content.manualRows) = { row, row };
        content.hasLaneTables = entry == ReportLaneForm;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("table.pdf");
        QList<int> selection { 0, 0, 0, 0 };
        selection[entry] = 1;
        // The peak callbacks can stay empty because the selection has no lane entries.
        QVERIFY(writePdfReport(pdf, selection, content, {}, {}));

        const QList<WordBox> words = pagesOfWords(pdf).value(0);
        QVERIFY(!words.isEmpty());
        // Every word of the titles and cells comes out whole: none glued to its neighbour.
        for (const QString& expected : titles + row) {
            // pdftotext splits at spaces, so "Raw vol." is looked for as two words.
            for (const QString& part : expected.split(' ')) {
                QVERIFY2(std::any_of(words.begin(), words.end(), [&](const WordBox& w) { return w.text == part; }),
                         qPrintable(part));
            }
        }
        int inapplicable = 0;
        for (int i = 0; i < words.size(); ++i) {
            inapplicable += words.at(i).text == "Inapplicable";
            // Starting at i + 1 visits each pair once. Words on different lines may share an x
            // range, so only those whose centres lie within 2 points are compared.
            for (int j = i + 1; j < words.size(); ++j) {
                const QRectF a = words.at(i).box;
                const QRectF b = words.at(j).box;
                const bool sameLine = qAbs(a.center().y() - b.center().y()) < 2;
                QVERIFY2(!sameLine || a.right() <= b.left() || b.right() <= a.left(),
                         qPrintable(words.at(i).text + " overlaps " + words.at(j).text));
            }
        }
        // Both rows must be complete: the lane row has this text four times, which makes 8 words
        // in all.
        QCOMPARE(inapplicable, 2 * row.count("Inapplicable"));

        // The gap between neighbouring columns' texts, on the title line and
        // on both rows: at least 8 points of the layout's 160 units at 1200 dpi.
        int tableLines = 0;
        for (const QList<WordBox>& line : textLines(words)) {
            QStringList texts;
            for (const WordBox& w : line)
                texts << w.text;
            for (const QStringList& cells : { titles, row }) {
                // Maps each word of a line to its column, so the space inside a cell is not
                // measured as a gap. The lane titles give 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, as "Mol.
                // weight", "Raw vol." and "%Raw vol." are two words each.
                QList<int> columnOfWord;
                for (int c = 0; c < cells.size(); ++c) {
                    for (int k = cells.at(c).count(' '); k >= 0; --k)
                        columnOfWord << c;
                }
                // Lines that are neither the titles nor a row, such as the page header, are passed
                // over.
                if (texts != cells.join(' ').split(' '))
                    continue;
                ++tableLines;
                for (int k = 1; k < line.size(); ++k) {
                    if (columnOfWord.at(k) == columnOfWord.at(k - 1))
                        continue;
                    const double gap = line.at(k).box.left() - line.at(k - 1).box.right();
                    // 160 units at 1200 dpi are 160 * 72 / 1200 = 9.6 points, so 8 leaves some
                    // room for how the tool measures the words.
                    QVERIFY2(gap >= 8, qPrintable(QString("%1 pt between %2 and %3")
                                                      .arg(gap)
                                                      .arg(line.at(k - 1).text, line.at(k).text)));
                }
            }
        }
        // One title line and two rows. Without this count the test would pass when no line was
        // recognised.
        QCOMPARE(tableLines, 3);
    }

    // A chosen section with nothing to show says so in one line, in the
    // report's language.
    void chosenSectionWithoutDataSaysSo_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English") << false
                                 << QStringList { "Mol. weight Curve: no data to show.", "Manual Curve: no data to show.",
                                                  "Lane and Band Form: no data to show.",
                                                  "Manual Form: no data to show.", "Lane 1: no data to show." };
        QTest::newRow("Chinese") << true
                                 << QStringList { "分子量曲线：没有可显示的数据。", "手动曲线：没有可显示的数据。",
                                                  "泳道和条带表：没有可显示的数据。", "手动表：没有可显示的数据。",
                                                  "泳道 1：没有可显示的数据。" };
    }

    void chosenSectionWithoutDataSaysSo()
    {
        QFETCH(bool, chinese);
        QFETCH(QStringList, lines);
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(":/EN_CN.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        PdfReportContent content;
        content.pictureName = "gel";
        content.laneCount = 1;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("empty.pdf");
        // All sections and the one lane are chosen while the content holds only a name and a lane
        // count; the callback returns an empty peak picture.
        const bool written = writePdfReport(pdf, { 1, 1, 1, 1, 1 }, content, [](int) { return PeakPicture(); }, [] {});
        // The translator goes before the first check that could leave the function early, and the
        // texts are already in the file by then.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(written);
        const QString all = pageTexts(pdf).join('\f');
        for (const QString& line : lines)
            QVERIFY2(all.contains(line), qPrintable(line + " missing from:\n" + all));
    }

    void longTableGoesOnOverPages()
    {
        ReportBench bench({ 40, 40 });
        const QString pdf = bench.write({ 0, 0, 1, 0 });
        const QStringList pages = pageTexts(pdf);
        // The 80 rows carry the volumes 5000 to 5079, and they must spread over at least three
        // pages.
        QVERIFY(pages.size() >= 3);
        // Column titles once, on the first page; the rows continue in order.
        QCOMPARE(pages.join('\f').count("%Raw vol."), 1);
        QVERIFY(pages.at(0).contains("%Raw vol."));
        for (int p = 0; p < pages.size(); ++p)
            QVERIFY(pages.at(p).contains(QString("Page%1").arg(p + 1)));
        QVERIFY(pages.last().contains("5079"));
        QVERIFY(pages.join('\f').indexOf("5040") < pages.join('\f').indexOf("5041"));

        // Every row's baseline stands at or above the content's bottom, 200
        // units above the printable area's. The report's printer gives where
        // that area lies on the paper, in points as pdftotext measures.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QRectF area = printer.pageRect(QPrinter::Point);
        // Turns printer units into points; at 1200 dpi one unit is 0.06 points and the margin of
        // 200 units is 12 points.
        const double unit = 72.0 / printer.resolution();
        const double bottom = area.bottom() - 200 * unit;
        // Each row by its volume (5000 and up), page by page.
        const QList<QList<WordBox>> drawnWords = pagesOfWords(pdf);
        QCOMPARE(drawnWords.size(), pages.size());
        // Matches the volume column alone: four digits starting with 50, unlike "12.50" or
        // "0.4321".
        static const QRegularExpression volume("^50\\d\\d$");
        QList<QList<WordBox>> volumes;
        for (const QList<WordBox>& page : drawnWords) {
            volumes.append(QList<WordBox>());
            for (const WordBox& w : page) {
                if (volume.match(w.text).hasMatch())
                    volumes.last().append(w);
            }
        }
        // The first row of the second page is needed below as the reference for the font's
        // descent.
        QVERIFY(!volumes.at(1).isEmpty());
        // A word's box reaches below its baseline by the font's descent: the
        // second page's first row stands a row (300) below the content start (1100).
        const double descent = volumes.at(1).first().box.bottom() - (area.top() + (1100 + 300) * unit);
        // The descent is derived from the expected start of the content, so a value outside 0 to 6
        // points means that the layout moved and the limits below no longer hold.
        QVERIFY2(descent > 0 && descent < 6, qPrintable(QString::number(descent)));
        int counted = 0;
        for (int p = 0; p < volumes.size(); ++p) {
            for (const WordBox& w : volumes.at(p)) {
                ++counted;
                // Taking the descent from the box's bottom gives the baseline; a positive result
                // lies below the limit.
                const double below = w.box.bottom() - descent - bottom;
                QVERIFY2(below < 0.01, qPrintable(QString("the row of %1 on page %2 stands %3 units below the bottom")
                                                      .arg(w.text).arg(p + 1).arg(below / unit)));
            }
        }
        // All rows were found once the count reaches 2 * 40, so none was lost at a page break.
        QCOMPARE(counted, 80);
    }

    void tallPictureLeavesRoomForTheStandard()
    {
        ReportBench bench({ 2 });
        // A picture thirty times as high as it is wide fills the height of the first page, which
        // pushes the standard's section to the second.
        bench.sceneImage = solid(100, 3000, Qt::black);
        const QString pdf = bench.write({ 1, 0, 0, 0 });
        const QStringList pages = pageTexts(pdf);
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages.at(0).contains("Mol.W Analy"));
        QVERIFY(pages.at(1).contains("Mol.W Analy"));
        QVERIFY(pages.at(1).contains("Stand Name: Marker A"));

        // The picture ends above the page's bottom margin of 200 / 1200 inch.
        const QString prefix = bench.dir.filePath("page");
        // Without -singlefile the tool appends the page number, hence "-1.png" below for a
        // document of two pages.
        run("pdftoppm", { "-r", "60", "-f", "1", "-l", "1", "-png", pdf, prefix });
        QImage page(prefix + "-1.png");
        QVERIFY(!page.isNull());
        int lowestDark = -1;
        for (int y = 0; y < page.height(); ++y) {
            // Samples one column near the left edge, where the black picture stands, and keeps the
            // lowest dark pixel.
            if (qGray(page.pixel(page.width() / 25, y)) < 60)
                lowestDark = y;
        }
        // Also fails when no dark pixel was found and the value is still -1, which the next check
        // alone would accept.
        QVERIFY(lowestDark > page.height() / 2);
        // At 60 dpi the margin is 200 * 60 / 1200 = 10 pixels.
        QVERIFY2(lowestDark < page.height() - 200 * 60 / 1200, qPrintable(QString::number(lowestDark)));
    }

    void reportAfterLanesWereDeleted()
    {
        ReportBench bench({ 1, 1, 1, 1 });
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->files.enqueue(bench.dir.filePath("after.pdf"));
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        // The dialog can be destroyed while the report runs, so the test holds a guarded pointer
        // and tests it before use.
        QPointer<PdfExportDialog> dialog = bench.forms.pdfExportDialog();
        // All boxes are ticked while there are still four lanes, so the selection names lanes that
        // are gone when Save is pressed.
        namedChild<QCheckBox>(dialog, "checkBox_all")->setChecked(true);
        // Two lanes go while the dialog is open, and the user closes it during the report.
        bench.forms.layoutLaneTables({ 1, 1 }, true);
        bench.onPeakRequest = [&] {
            if (dialog)
                dialog->reject();
        };
        QTest::mouseClick(namedChild<QPushButton>(dialog, "pushButton_save"), Qt::LeftButton);

        // Only the two remaining lanes are asked for, and closing the dialog during the first
        // request does not stop the second.
        QCOMPARE(bench.peakRequests, (QList<int> { 0, 1 }));
        QCOMPARE(bench.finished, 1);
        QVERIFY(!bench.forms.pdfExportDialog());
        const QString all = pageTexts(bench.dir.filePath("after.pdf")).join('\f');
        QVERIFY(all.contains("Lane 2"));
        QVERIFY(!all.contains("Lane 3"));
        QCOMPARE(prompter->asked.last().text, QString("Export to Pdf success. Do you want to open it?"));
    }

    // The report is painted under the busy cursor; it is gone afterwards,
    // also after a failure, and the questions after it are asked without it.
    void busyCursorWhilePainting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("written") << "busy.pdf";
        // The folder "missing" does not exist, so the file cannot be created.
        QTest::newRow("failed") << "missing/busy.pdf";
    }

    void busyCursorWhilePainting()
    {
        QFETCH(QString, name);
        ReportBench bench({ 1 });
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        bool busy = false;
        // A second listener beside the bench's own: the request is emitted while the report is
        // painted, which is the moment to look at the cursor.
        QObject::connect(&bench.forms, &FormFrame::sig_GetCurImage, [&busy] {
            busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        bench.forms.savePdf(bench.dir.filePath(name), { 0, 0, 1, 0, 1 });
        QVERIFY(busy);
        QVERIFY(!QApplication::overrideCursor());
        // Success asks whether to open the file and failure warns, so one prompt is expected
        // either way.
        QCOMPARE(prompter->asked.size(), 1);
        QVERIFY(!prompter->asked.last().underBusyCursor);
    }

    void openQuestion_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("question");
        QTest::newRow("English") << false << "Export to Pdf success. Do you want to open it?";
        QTest::newRow("Chinese") << true << QString::fromUtf8("导出 Pdf 成功，是否打开？");
    }

    void openQuestion()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, question);
        ReportBench bench({ 1 });
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        {
            // The block limits the language to the save, which is when the question is asked.
            const ChineseTexts texts(chinese);
            bench.forms.savePdf(bench.dir.filePath("asked.pdf"), { 0, 0, 1, 0, 0 });
        }
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.last().text, question);
    }

    void unwritableFileIsReported()
    {
        ReportBench bench({ 1 });
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        // The chosen path lies in a folder that does not exist, which makes the writing fail after
        // the file dialog was answered.
        prompter->files.enqueue(bench.dir.filePath("missing/report.pdf"));
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        QTest::mouseClick(namedChild<QPushButton>(bench.forms.pdfExportDialog(), "pushButton_save"), Qt::LeftButton);
        QCOMPARE(prompter->asked.last().kind, QString("warn"));
        QVERIFY(prompter->asked.last().text.startsWith("Failed to save the file."));
        // The dialog closes after a failure too.
        QVERIFY(!bench.forms.pdfExportDialog());
        QVERIFY(!QFile::exists(bench.dir.filePath("missing/report.pdf")));
    }

    // The save dialog starts in the desktop (or home) folder with no name, and
    // a name typed without a suffix is written as a PDF file with one.
    void bareNameTakesThePdfSuffix()
    {
        ReportBench bench({ 1 });
        ScriptedPrompter* prompter = ScriptedPrompter::install();
        prompter->files.enqueue(bench.dir.filePath("wb_results"));
        QVERIFY(QMetaObject::invokeMethod(&bench.forms, "on_pushButton_PDF_clicked"));
        QTest::mouseClick(namedChild<QPushButton>(bench.forms.pdfExportDialog(), "pushButton_save"), Qt::LeftButton);
        QCOMPARE(prompter->asked.first().kind, QString("save"));
        // The trailing slash leaves the name part empty, and the path still has to be an existing
        // folder.
        QCOMPARE(prompter->asked.first().dir, defaultSaveFolder() + '/');
        QVERIFY(QFileInfo(prompter->asked.first().dir).isDir());
        // Only the name with the suffix may exist; a file under the bare name would mean that the
        // suffix was not applied.
        QVERIFY(!QFile::exists(bench.dir.filePath("wb_results")));
        QVERIFY(pageTexts(bench.dir.filePath("wb_results.pdf")).join('\f').contains("Lane 1"));
    }

    void creationTimeFallsBackToModification()
    {
        // Files under /proc usually carry no creation time, which makes this one a ready example
        // for the fallback to the modification time.
        const QFileInfo noBirth("/proc/version");
        if (noBirth.birthTime().isValid())
            QSKIP("this file system keeps a creation time for /proc");
        QVERIFY(noBirth.lastModified().isValid());
        QCOMPARE(pictureCreationTime(noBirth), noBirth.lastModified());
    }
};

QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
