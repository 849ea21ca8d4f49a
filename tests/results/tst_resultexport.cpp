/*
 * Drives the result form as a user would and checks what ends up on disk and in the dialogs. Each
 * form test builds a FormFrame, fills its lane or manual table, queues file names and answers in
 * the scripted prompter, then calls the form's export slot by name or savePdf(). The prompter's
 * list of asked dialogs shows what the user would have seen, in order. CSV files are compared as
 * raw bytes, while workbooks are read back by Python scripts that print JSON, so the checks do not
 * depend on the program's own idea of the format. Further tests make the disk fail or the desktop
 * refuse the file, and look at the message and at what is left in the folder.
 */
#include "bytenames.h"
#include "failingfolder.h"
#include "filenamecodec.h"
#include "filesaving.h"
#include "formframe.h"
#include "formrows.h"
#include "mytablewidget.h"
#include "patience.h"
#include "resultexport.h"
#include "scriptedprompter.h"
#include "urlrecorder.h"
#include "wholefiles.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// Reads a workbook back with Python's zip reader: every cell of the first
// sheet with its kind, text and style, the column widths and the styles.
const char* const readXlsxScript = R"PY(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m']))
          for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)] \
    if 'xl/sharedStrings.xml' in z.namelist() else []
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
cells = {}
for c in sheet.iter('{%s}c' % ns['m']):
    v = c.find('m:v', ns)
    kind = c.get('t', 'n')
    text = shared[int(v.text)] if kind == 's' and v is not None else (v.text if v is not None else None)
    cells[c.get('r')] = {'t': kind, 'text': text, 's': int(c.get('s', '0'))}
cols = [{'min': int(c.get('min')), 'max': int(c.get('max')), 'width': float(c.get('width'))}
        for c in sheet.iter('{%s}col' % ns['m'])]
st = ET.fromstring(z.read('xl/styles.xml'))
fonts = [{'sz': float(f.find('m:sz', ns).get('val')), 'b': f.find('m:b', ns) is not None}
         for f in st.find('m:fonts', ns)]
fills = []
for f in st.find('m:fills', ns):
    p = f.find('m:patternFill', ns)
    fg = p.find('m:fgColor', ns) if p is not None else None
    fills.append({'pattern': p.get('patternType') if p is not None else None,
                  'fg': fg.get('rgb') if fg is not None else None})
borders = [{side: (b.find('m:' + side, ns).get('style') if b.find('m:' + side, ns) is not None else None)
            for side in ('left', 'right', 'top', 'bottom')} for b in st.find('m:borders', ns)]
xfs = []
for x in st.find('m:cellXfs', ns):
    a = x.find('m:alignment', ns)
    xfs.append({'font': fonts[int(x.get('fontId', '0'))], 'fill': fills[int(x.get('fillId', '0'))],
                'border': borders[int(x.get('borderId', '0'))],
                'align': a.get('horizontal') if a is not None else None})
print(json.dumps({'cells': cells, 'cols': cols, 'xfs': xfs}))
)PY";

// What a Python script prints as JSON about the file at path.
QJsonObject pythonReport(const QString& interpreter, const char* script, const QString& path)
{
    // Every failure ends in an empty object: an interpreter that does not start, a timeout, a
    // script error or output that is not a JSON object. Callers then fail on an isEmpty() check or
    // on the first missing cell, and the warning holds the script's error output.
    QProcess python;
    python.start(interpreter, { "-c", script, path });
    if (!python.waitForFinished(patienceMs()) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return QJsonObject();
    }
    // A document that does not parse is null, and object() of it is an empty object, so bad output
    // needs no branch of its own.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The script imports standard library modules only, so whichever python3 comes first on the PATH
// will do.
QJsonObject readXlsx(const QString& path)
{
    return pythonReport("python3", readXlsxScript, path);
}

// Reads the first sheet with openpyxl, as a user's script would: per cell its
// value (a JSON number for a number cell) and its number format.
const char* const openpyxlScript = R"PY(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({c.coordinate: {'value': c.value, 'number': isinstance(c.value, (int, float)),
                                 'format': c.number_format}
                  for row in sheet.iter_rows() for c in row if c.value is not None}))
)PY";

// Debian's interpreter, where its python3-openpyxl lives.
QJsonObject readWithOpenpyxl(const QString& path)
{
    return pythonReport("/usr/bin/python3", openpyxlScript, path);
}

} // namespace

// The result form's exports: CSV and Excel files of either tab read back as
// a user's program reads them, their titles in Chinese, the save dialog's
// start and suffix, failures with the system's reason, and the offer to open
// what was written.
class TestResultExport : public QObject
{
    Q_OBJECT

private:
    // One folder serves every test and data row, because Qt Test runs them all on a single object.
    // Files from earlier tests are still there, so a test that needs a file to be absent must use
    // a name no other test writes.
    QTemporaryDir m_dir;
    // Set anew by init() before each test function and each data row, so a pointer or index kept
    // from an earlier row must not be used.
    ScriptedPrompter* m_prompter = nullptr;

    // The exact CSV of what fillTwoLanes() puts in the form. The percentage is the share of the
    // lane's own total: in lane 1 it is 100 of 400, so 25.00, and in lane 2 it is 50 of 200, also
    // 25.00. Each line ends in a comma, so splitting it gives an empty eighth field. The workbook
    // test takes its expected cells from here too.
    static QString expectedLaneCsv()
    {
        return "Lane,Number,Mol. weight,Raw vol.,%Raw vol.,Rf,Quantity,\n"
               "Lane 1,1,Inapplicable,100,25.00,0.2500,1.00,\n"
               "Lane 1,2,Inapplicable,200,50.00,0.5000,2.00,\n"
               "Lane 1,3,Inapplicable,100,25.00,0.7500,1.00,\n"
               "Lane 2,1,Inapplicable,50,25.00,0.3750,0.50,\n"
               "Lane 2,2,Inapplicable,150,75.00,0.6250,1.50,\n";
    }

    // Calls the slot by its name, so a renamed or missing slot fails at run time and not when
    // compiling. The form lives in this thread, so the slot has finished, dialogs included, when
    // this returns. A failed QVERIFY leaves only this helper: the test is marked failed, but its
    // next lines still run.
    static void click(FormFrame& form, const char* button)
    {
        QVERIFY(QMetaObject::invokeMethod(&form, button));
    }

private slots:
    // Qt Test calls this before each test function and each row of its data. The tests index the
    // asked dialogs from 0, so they rely on starting with no records and no queued names.
    void init()
    {
        m_prompter = ScriptedPrompter::install();
    }

    // The lane tab is the one showing without any setCurrentIndex() call, so the export takes the
    // lane tables.
    void csvOfTheLaneTab()
    {
        FormFrame form;
        fillTwoLanes(form);
        const QString path = m_dir.filePath("lanes.csv");
        m_prompter->files.enqueue(path);
        m_prompter->files.enqueue(path);
        click(form, "on_pushButton_CSV_clicked");
        click(form, "on_pushButton_CSV_clicked"); // the same name again replaces the file
        QCOMPARE(fileBytes(path), expectedLaneCsv().toLatin1());
        // Each export makes two records, the save dialog and then the offer to open, so two
        // exports give four. A separate question about replacing the file would raise the count.
        QCOMPARE(m_prompter->asked.size(), 4);
        QCOMPARE(m_prompter->asked[0].kind, QString("save"));
        QCOMPARE(m_prompter->asked[0].title, QString("Save CSV"));
        QCOMPARE(m_prompter->asked[0].text, QString("*.csv"));
        QCOMPARE(m_prompter->asked[1].kind, QString("ask"));
        QCOMPARE(m_prompter->asked[1].title, QString("Tips"));
        QCOMPARE(m_prompter->asked[1].text, QString("Export to csv success. Do you want to open it?"));
    }

    // The save dialog starts in the desktop (or home) folder with no name, and
    // a name typed without a suffix is written with the format's suffix.
    void bareNameTakesTheFormatsSuffix_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("CSV") << "on_pushButton_CSV_clicked" << ".csv";
        QTest::newRow("Excel") << "on_pushButton_Xlsx_clicked" << ".xlsx";
    }

    void bareNameTakesTheFormatsSuffix()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        FormFrame form;
        fillTwoLanes(form);
        m_prompter->files.enqueue(m_dir.filePath("wb_results"));
        click(form, qPrintable(button));
        // The trailing slash means the dialog is given a folder and no suggested file name.
        QCOMPARE(m_prompter->asked[0].dir, defaultSaveFolder() + '/');
        QVERIFY(QFileInfo(m_prompter->asked[0].dir).isDir());
        // The suffix must be in place before the file is opened; a file under the bare name would
        // mean it was added too late or not at all.
        QVERIFY(!QFile::exists(m_dir.filePath("wb_results")));
        const QString written = m_dir.filePath("wb_results" + suffix);
        // A CSV can be compared byte for byte. For the workbook one cell is enough here, A2, the
        // first lane's name below the title row, since other tests check the rest.
        if (suffix == ".csv")
            QCOMPARE(fileBytes(written), expectedLaneCsv().toLatin1());
        else
            QCOMPARE(readXlsx(written)["cells"].toObject()["A2"].toObject()["text"].toString(), QString("Lane 1"));
    }

    // The export follows the tab that is showing, so index 1 selects the manual table. With no
    // rows it still writes a file holding just the title line, unlike the lane tab, which asks
    // nothing when it has no table.
    void csvOfTheManualTab()
    {
        FormFrame form;
        form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(1);
        const QString empty = m_dir.filePath("empty.csv");
        m_prompter->files.enqueue(empty);
        click(form, "on_pushButton_CSV_clicked");
        QCOMPARE(fileBytes(empty), QByteArray("Number,Mark,Type,Total,Signal,Area,Bkgnd,Abs Quant,Rel Quant,\n"));

        // GB18030 bytes, and a free-text mark with a comma, quotes and a line
        // break quoted so it stays one field.
        form.showManualRows({ manualRow({ "1", QString::fromUtf8("中"), "Normal", "1.00", "1.00", "1.00", "0.00",
                                          "Inapplicable", "Inapplicable" }),
                              manualRow({ "2", "a,\"b\"\nc", "Standard", "2.00", "2.00", "1.00", "0.00", "3.00",
                                          "Inapplicable" }) },
                            true);
        const QString path = m_dir.filePath("manual.csv");
        m_prompter->files.enqueue(path);
        click(form, "on_pushButton_CSV_clicked");
        // Compared as bytes because the encoding is part of what is tested: the mark in the first
        // row takes two bytes in GB18030, where UTF-8 would take three. In the second row the mark
        // gets outer quotes, its inner quotes are doubled and its line break is kept as it is.
        QCOMPARE(fileBytes(path), QByteArray("Number,Mark,Type,Total,Signal,Area,Bkgnd,Abs Quant,Rel Quant,\n"
                                             "1,\xD6\xD0,Normal,1.00,1.00,1.00,0.00,Inapplicable,Inapplicable,\n"
                                             "2,\"a,\"\"b\"\"\nc\",Standard,2.00,2.00,1.00,0.00,3.00,Inapplicable,\n"));
    }

    // A field is quoted only when it holds a comma, a quote or a line break, and each inner quote
    // is doubled. So say "x" ends in three quotes: two stand for the inner one and the third
    // closes the field. Plain and empty text pass unchanged.
    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Lane 1" << "Lane 1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("quote") << "say \"x\"" << "\"say \"\"x\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
    }

    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(text), field);
    }

    // The titles are split at single spaces, so no title may contain one, and they must stand in
    // column order: seven for the lane tab and nine for the manual tab.
    void chineseTitles_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("question");
        const QStringList lane = QString::fromUtf8("泳道 编号 分子量 原始体积 原始体积% Rf 数量").split(' ');
        const QStringList manual =
            QString::fromUtf8("编号 标记 类型 总量 信号 面积 背景 绝对定量 相对定量").split(' ');
        const QString csv = QString::fromUtf8("导出csv成功。是否打开？");
        const QString xlsx = QString::fromUtf8("导出xlsx成功。是否打开？");
        QTest::newRow("lanes, CSV") << 0 << false << lane << csv;
        QTest::newRow("lanes, Excel") << 0 << true << lane << xlsx;
        QTest::newRow("manual, CSV") << 1 << false << manual << csv;
        QTest::newRow("manual, Excel") << 1 << true << manual << xlsx;
    }

    void chineseTitles()
    {
        QFETCH(int, tab);
        QFETCH(bool, workbook);
        QFETCH(QStringList, titles);
        QFETCH(QString, question);
        // Installed before the form is built, so that texts the form sets while it is constructed
        // are translated as well as those looked up during the export.
        QTranslator chinese;
        QVERIFY(chinese.load(":/EN_CN.qm"));
        QCoreApplication::installTranslator(&chinese);
        FormFrame form;
        fillTwoLanes(form);
        form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(tab);
        const QString path = m_dir.filePath(workbook ? "titles.xlsx" : "titles.csv");
        m_prompter->files.enqueue(path);
        click(form, workbook ? "on_pushButton_Xlsx_clicked" : "on_pushButton_CSV_clicked");
        // The file is written and the question recorded by the time the click returns, so the
        // translator can go before the checks.
        QCoreApplication::removeTranslator(&chinese);
        // value(1) gives an empty record when there was no second dialog, so a missing question
        // shows as a failed comparison and not as an index out of range.
        QCOMPARE(m_prompter->asked.value(1).text, question);

        QStringList written;
        if (workbook) {
            const QJsonObject cells = readXlsx(path)["cells"].toObject();
            // Letters counted up from A name the columns correctly up to Z; the widest table here
            // has nine, A to I.
            for (int c = 0; c < titles.size(); ++c)
                written << cells[QString(QChar('A' + c)) + "1"].toObject()["text"].toString();
        } else {
            const QString text = QTextCodec::codecForName("GB18030")->toUnicode(fileBytes(path));
            written = text.section('\n', 0, 0).split(',');
            // The title line ends in a comma, so the split leaves one empty string at the end. It
            // is checked and removed, and what remains must be the titles alone.
            QCOMPARE(written.takeLast(), QString());
        }
        QCOMPARE(written, titles);
    }

    void exportFailures()
    {
        FormFrame form;
        // No lane table: nothing is asked.
        click(form, "on_pushButton_CSV_clicked");
        click(form, "on_pushButton_Xlsx_clicked");
        QVERIFY(m_prompter->asked.isEmpty());

        fillTwoLanes(form);
        // A cancelled dialog writes nothing and asks nothing more.
        click(form, "on_pushButton_CSV_clicked");
        // No file name is queued at this point, which the scripted prompter treats as a cancelled
        // save dialog. The one record is that dialog itself.
        QCOMPARE(m_prompter->asked.size(), 1);

        // A folder that does not exist: the failure is shown, nothing is offered to open.
        const QString unwritable = m_dir.filePath("missing/folder/out");
        // The names are taken in the order they were queued, so the CSV name has to come first, as
        // its button is clicked first.
        m_prompter->files.enqueue(unwritable + ".csv");
        m_prompter->files.enqueue(unwritable + ".xlsx");
        click(form, "on_pushButton_CSV_clicked");
        click(form, "on_pushButton_Xlsx_clicked");
        // One record from the cancelled dialog, then a save dialog and a warning for each of the
        // two exports: 1 + 2 + 2. The warnings are therefore at indexes 2 and 4.
        QCOMPARE(m_prompter->asked.size(), 5);
        QCOMPARE(m_prompter->asked[2].kind, QString("warn"));
        QVERIFY(m_prompter->asked[2].text.startsWith("Export to csv failed.\n"));
        QCOMPARE(m_prompter->asked[4].kind, QString("warn"));
        QVERIFY(m_prompter->asked[4].text.startsWith("Export to xlsx failed.\n"));
        QVERIFY(!QFile::exists(unwritable + ".xlsx"));
        QVERIFY(!QFile::exists(unwritable + ".csv"));
    }

    // Six rows for each of CSV and Excel and four for PDF, 16 in all. They vary the system error,
    // the space left, whether an older file is in the way and the size of the table. The failure
    // column is the first line of the expected message, and for PDF it does not name the format.
    void exportsOnABadFileSystem_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("reason"); // EROFS: read-only disk, ENOSPC: full disk, EACCES: read-only old file
        QTest::addColumn<int>("freeBlocks"); // left on a full disk when the export starts
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<int>("manualRows"); // 0: the two lanes
        for (const char* format : { "csv", "xlsx" }) {
            // The cast to QByteArray makes this compare the text; two const char pointers would be
            // compared by address.
            const QString button = format == QByteArray("csv") ? "on_pushButton_CSV_clicked" : "on_pushButton_Xlsx_clicked";
            const QString suffix = QString(".") + format;
            const QString failure = QString("Export to %1 failed.").arg(format);
            QTest::addRow("%s, read-only folder", format) << button << suffix << failure << EROFS << 0 << true << 0;
            QTest::addRow("%s, read-only old file", format) << button << suffix << failure << EACCES << 0 << true << 0;
            QTest::addRow("%s, full disk", format) << button << suffix << failure << ENOSPC << 0 << true << 0;
            QTest::addRow("%s, full disk, new file", format) << button << suffix << failure << ENOSPC << 0 << false << 0;
            // More than the file's write buffer holds: the write itself fails, not the flush.
            QTest::addRow("%s, full disk, large table", format)
                << button << suffix << failure << ENOSPC << 0 << true << 2000;
            // The write begins and fails part way.
            QTest::addRow("%s, nearly full disk, large table", format)
                << button << suffix << failure << ENOSPC << 8 << true << 2000;
        }
        QTest::addRow("pdf, full disk") << "savePdf" << ".pdf" << "Failed to save the file." << ENOSPC << 0 << true << 0;
        QTest::addRow("pdf, nearly full disk")
            << "savePdf" << ".pdf" << "Failed to save the file." << ENOSPC << 8 << true << 0;
        QTest::addRow("pdf, read-only folder")
            << "savePdf" << ".pdf" << "Failed to save the file." << EROFS << 0 << true << 0;
        QTest::addRow("pdf, read-only old file")
            << "savePdf" << ".pdf" << "Failed to save the file." << EACCES << 0 << true << 0;
    }

    // A failed export says so with the system's reason and leaves the file
    // that was there, and no temporary file, behind.
    void exportsOnABadFileSystem()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        QFETCH(QString, failure);
        QFETCH(int, reason);
        QFETCH(int, freeBlocks);
        QFETCH(bool, oldFile);
        QFETCH(int, manualRows);
        // Making a disk fail needs means that a machine may not offer, so the test is skipped with
        // the reason when the folder cannot be set up.
        FailingFolder place(reason);
        if (!place.isReady())
            QSKIP(qPrintable(place.whyNot()));
        const QString folder = place.path();
        const QString target = folder + "/results" + suffix;
        const QByteArray old("the results of yesterday\n");
        // The old file has to be written before makeWritesFail(), which from then on makes writing
        // to this target fail.
        if (oldFile)
            QVERIFY(writeBytes(target, old));
        // An empty string means that writing now fails as asked; otherwise the text says why not,
        // and the test fails here before it could blame the export.
        const QString notFailing = place.makeWritesFail(target, freeBlocks);
        QVERIFY2(notFailing.isEmpty(), qPrintable(notFailing));
        FormFrame form;
        fillTwoLanes(form);
        // Each of these rows is about 70 bytes of CSV, so 2000 of them come to roughly 145 kB, far
        // more than the few blocks left in the nearly full rows.
        if (manualRows > 0) {
            QList<ManualFormRow> rows;
            for (int r = 0; r < manualRows; ++r)
                rows << manualRow({ QString::number(r + 1), "", "Normal", "123456.00", "120000.00", "400.00",
                                    "16.25", "Inapplicable", "Inapplicable" });
            form.showManualRows(rows, true);
            // Without this the export would take the two small lanes and the size of the manual
            // table would not matter.
            form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(1);
        }
        m_prompter->files.enqueue(target);

        // savePdf() is given the path directly, while the button's slot gets it from the save
        // dialog and so from the queue.
        if (button == "savePdf")
            form.savePdf(target, { 1, 1, 1, 1 });
        else
            click(form, qPrintable(button));
        // No offer to open a file, one Warning box.
        const PromptRecord said = m_prompter->asked.last();
        // The whole list is searched and not just its end, so an offer to open made before the
        // warning is caught too.
        QVERIFY(std::none_of(m_prompter->asked.begin(), m_prompter->asked.end(),
                             [](const PromptRecord& r) { return r.kind == "ask"; }));
        QCOMPARE(said.kind, QString("warn"));
        QCOMPARE(said.title, QString("Warning"));
        const QStringList lines = said.text.split('\n');
        // The message is exactly the failure line and the reason, joined by one line break. An
        // empty reason would still give two lines, which is why the second is compared below.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], failure);
        // The system's own reason, as the system words it.
        QCOMPARE(lines[1], QString::fromLocal8Bit(std::strerror(reason)));
        if (oldFile)
            QCOMPARE(fileBytes(target), old);
        // The names are added in the order that QDir::Name lists them, with filler before results,
        // because the lists are compared element by element.
        QStringList left;
        if (reason == ENOSPC)
            left << "filler";
        if (oldFile)
            left << "results" + suffix;
        // Hidden files are listed as well, so a temporary file whose name starts with a dot would
        // be noticed. In the row without an old file, a partly written target would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    }

    // Yes to "open it?" hands the file to the desktop; when no program takes
    // it, a Warning names the file so the user can open it by hand.
    void failedOpenIsShown_data()
    {
        // Three rows for each of the three formats and one more for CSV, ten in all. A row whose
        // folder is empty exports straight into the test's own folder.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<QByteArray>("folder"); // the export's, inside the test's; empty: that one
        for (const char* format : { "csv", "xlsx", "pdf" }) {
            const QString button = format == QByteArray("csv")    ? "on_pushButton_CSV_clicked"
                                 : format == QByteArray("xlsx") ? "on_pushButton_Xlsx_clicked"
                                                                : "savePdf";
            QTest::addRow("%s, no program", format) << button << QString(".") + format << false << QByteArray();
            QTest::addRow("%s, opened", format) << button << QString(".") + format << true << QByteArray();
            // The viewer is handed the bytes of the file's name.
            QTest::addRow("%s, opened, folder not UTF-8", format)
                << button << QString(".") + format << true << QByteArray("caf\xe9");
        }
        // Besides letters outside ASCII, the name has a space, brackets and a number sign. In a
        // URL the number sign starts the fragment, so a path turned into a URL without escaping
        // would be cut off there.
        QTest::addRow("csv, opened, Chinese folder") << "on_pushButton_CSV_clicked" << ".csv" << true
                                                     << QByteArray("\xe8\x83\xb6 [1]#");
    }

    void failedOpenIsShown()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        QFETCH(bool, desktopOpens);
        QFETCH(QByteArray, folder);
        // A name that is not UTF-8 is written and read by its bytes, as the program does.
        FileNameCodec::installForUtf8Locale();
        // The path is kept as bytes, since the folder's name need not be valid text in any
        // encoding; it is decoded only where Qt asks for a QString.
        const QByteArray exportFolder = QFile::encodeName(m_dir.path()) + (folder.isEmpty() ? "" : "/" + folder);
        // Under a UTF-8 locale (Qt takes C and POSIX for one) the codec above
        // keeps every byte; another encoding, GB18030 say, may not.
        if (QFile::encodeName(QFile::decodeName(exportFolder)) != exportFolder)
            QSKIP("this locale's encoding cannot spell the folder's bytes as a name");
        if (!folder.isEmpty()) {
            QVERIFY(QDir().mkpath(QFile::decodeName(exportFolder)));
            // Looks the folder up by its bytes, to make sure mkpath() created exactly this name
            // and not one with replacement characters.
            QVERIFY(namesIn(QFile::encodeName(m_dir.path())).contains(folder));
        }
        // Runs on every way out from here on, including a failed check or a skip, which return
        // from the function early. The tree is removed by its byte name.
        const auto removeFolder = qScopeGuard([&] {
            if (!folder.isEmpty())
                removeTree(exportFolder);
        });
        // The offscreen platform has no program for any file: the real call fails there.
        if (!desktopOpens && QGuiApplication::platformName() != "offscreen")
            QSKIP("only the offscreen platform is known to open nothing");
        UrlRecorder desktop;
        // Takes over file URLs for the whole process, so the real desktop is not called; the
        // recorder keeps each URL it is given.
        if (desktopOpens)
            QDesktopServices::setUrlHandler("file", &desktop, "open");
        FormFrame form;
        fillTwoLanes(form);
        const QString path = QFile::decodeName(exportFolder) + "/opened" + suffix;
        m_prompter->files.enqueue(path);
        // The answer to the offer to open the file. Without a yes, neither the handler nor the
        // failing desktop call would be reached.
        m_prompter->answers.enqueue(true);
        if (button == "savePdf")
            form.savePdf(path, { 0, 0, 1, 0 });
        else
            click(form, qPrintable(button));
        // The recorder already has what it was given during the export, so file URLs go back to
        // the default handling before the checks.
        QDesktopServices::unsetUrlHandler("file");

        QVERIFY(QFileInfo(path).size() > 0);
        // When opening works, the offer is the last dialog. When it fails, a warning has to follow
        // the offer.
        QCOMPARE(m_prompter->asked.last().kind, desktopOpens ? QString("ask") : QString("warn"));
        if (desktopOpens) {
            QCOMPARE(desktop.opened.size(), 1);
            // Compared as bytes, so a name that was changed on its way through the URL is noticed.
            QCOMPARE(desktop.openedPaths().at(0), QFile::encodeName(path));
        } else {
            QCOMPARE(m_prompter->asked.last().title, QString("Warning"));
            QVERIFY2(m_prompter->asked.last().text.contains(QDir::toNativeSeparators(path)),
                     qPrintable(m_prompter->asked.last().text));
        }
    }

    void workbookOfTheLaneTab()
    {
        FormFrame form;
        fillTwoLanes(form);
        const QString path = m_dir.filePath("lanes.xlsx");
        m_prompter->files.enqueue(path);
        click(form, "on_pushButton_Xlsx_clicked");
        QCOMPARE(m_prompter->asked.size(), 2);
        QCOMPARE(m_prompter->asked[0].title, QString("Save Xlsx"));
        QCOMPARE(m_prompter->asked[0].text, QString("*.xlsx"));
        QCOMPARE(m_prompter->asked[1].text, QString("Export to xlsx success. Do you want to open it?"));

        const QJsonObject book = readXlsx(path);
        QVERIFY(!book.isEmpty());
        const QJsonObject cells = book["cells"].toObject();
        // Seven columns by six rows, the title row and five bands, with a cell for each and none
        // beyond them.
        QCOMPARE(cells.size(), 7 * 6);
        const QStringList lines = expectedLaneCsv().split('\n', Qt::SkipEmptyParts);
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList fields = lines[r].split(',');
            for (int c = 0; c < 7; ++c) {
                const QJsonObject cell = cells[QString(QChar('A' + c)) + QString::number(r + 1)].toObject();
                bool numeric = false;
                fields[c].toDouble(&numeric);
                // Cells below the title row are expected as numbers exactly when their CSV text
                // parses as one, so 0.2500 is a number while Lane 1 and Inapplicable are text.
                numeric = numeric && r > 0;
                QCOMPARE(cell["t"].toString(), QString(numeric ? "n" : "s"));
                // Numbers are compared by value, because a workbook may store 0.2500 as 0.25; the
                // decimals belong to the cell's format.
                if (numeric)
                    QCOMPARE(cell["text"].toString().toDouble(), fields[c].toDouble());
                else
                    QCOMPARE(cell["text"].toString(), fields[c]);
            }
        }
        const QJsonArray xfs = book["xfs"].toArray();
        // A cell's style is an index into the cellXfs list, for which the script has already
        // looked up the font, fill and border.
        const QJsonObject title = xfs[cells["A1"].toObject()["s"].toInt()].toObject();
        QCOMPARE(title["font"].toObject()["sz"].toDouble(), 12.0);
        QVERIFY(title["font"].toObject()["b"].toBool());
        QCOMPARE(title["align"].toString(), QString("center"));
        QCOMPARE(title["fill"].toObject()["pattern"].toString(), QString("solid"));
        QCOMPARE(title["fill"].toObject()["fg"].toString(), QString("FFC0C0C0"));
        // G6 is the last cell of the table, in column 7 and row 6, and stands for the data cells.
        const QJsonObject data = xfs[cells["G6"].toObject()["s"].toInt()].toObject();
        QCOMPARE(data["font"].toObject()["sz"].toDouble(), 11.0);
        QVERIFY(!data["font"].toObject()["b"].toBool());
        QCOMPARE(data["align"].toString(), QString("left"));
        QVERIFY(data["fill"].toObject()["pattern"].toString() != "solid");
        for (const QJsonObject& style : { title, data }) {
            for (const char* side : { "left", "right", "top", "bottom" })
                QCOMPARE(style["border"].toObject()[side].toString(), QString("thin"));
        }
        const QJsonArray cols = book["cols"].toArray();
        // A single column entry spans all seven columns, so they share one width.
        QCOMPARE(cols.size(), 1);
        QCOMPARE(cols[0].toObject()["min"].toInt(), 1);
        QCOMPARE(cols[0].toObject()["max"].toInt(), 7);
        QCOMPARE(cols[0].toObject()["width"].toDouble(), 15.0);
    }

    void workbookOfTheManualTab()
    {
        FormFrame form;
        form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(1);
        // The mark looks like a formula and the signal is empty, two cells that a writer going by
        // their looks could get wrong.
        form.showManualRows({ manualRow({ "1", "=1+1", "Normal", "10", "", "1.00", "0.00", "Inapplicable",
                                          QString::fromUtf8("中") }) },
                            true);
        const QString path = m_dir.filePath("manual.xlsx");
        m_prompter->files.enqueue(path);
        click(form, "on_pushButton_Xlsx_clicked");
        const QJsonObject book = readXlsx(path);
        const QJsonObject cells = book["cells"].toObject();
        QCOMPARE(cells["I1"].toObject()["text"].toString(), QString("Rel Quant"));
        // Formulas and words stay text; numbers are numbers.
        QCOMPARE(cells["B2"].toObject()["t"].toString(), QString("s"));
        QCOMPARE(cells["B2"].toObject()["text"].toString(), QString("=1+1"));
        QCOMPARE(cells["D2"].toObject()["t"].toString(), QString("n"));
        QCOMPARE(cells["H2"].toObject()["t"].toString(), QString("s"));
        QCOMPARE(cells["I2"].toObject()["text"].toString(), QString::fromUtf8("中"));
        // One row was shown, so the sheet ends at row 2.
        QVERIFY(!cells.contains("A3"));
        const QJsonObject col = book["cols"].toArray()[0].toObject();
        QCOMPARE(col["max"].toInt(), 9);
        QCOMPARE(col["width"].toDouble(), 15.0);
    }

    // Every number the tables show is a number cell holding that value and
    // shown with the table's decimals; words stay text.
    void workbookNumbersReadBackAsNumbers_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("lane tables") << 0;
        QTest::newRow("manual table") << 1;
    }

    void workbookNumbersReadBackAsNumbers()
    {
        QFETCH(int, tab);
        FormFrame form;
        // Both tabs are reduced to a list of tables, which the loops below read as one run of rows
        // under a single title row.
        QList<const QTableWidget*> tables;
        if (tab == 0) {
            fillTwoLanes(form);
            for (const MyTableWidget* table : form.laneTables())
                tables << table;
        } else {
            form.findChild<QTabWidget*>("tabWidget_Form")->setCurrentIndex(1);
            // The rows mix plain numbers with look-alikes: 007, 1e5 and inf all parse as numbers
            // or nearly so, but must stay text, as a number cell would not show them as written.
            form.showManualRows({ manualRow({ "1", "007", "Normal", "1234567.00", "-12.50", "4.00", "0.25",
                                              "Inapplicable", "0.0001" }),
                                  manualRow({ "2", "S1", "Standard", "10", "1e5", "inf", "0", "3.00", "" }) },
                                true);
            tables << form.findChild<QTableWidget*>("tableWidget_MForm");
        }
        const QString path = m_dir.filePath(QString("numbers%1.xlsx").arg(tab));
        m_prompter->files.enqueue(path);
        click(form, "on_pushButton_Xlsx_clicked");
        const QJsonObject cells = readWithOpenpyxl(path);
        // A missing openpyxl fails the test and does not skip it, since the empty object could
        // equally mean a broken workbook.
        QVERIFY2(!cells.isEmpty(), "openpyxl could not read the workbook (is python3-openpyxl installed?)");

        // A plain number has an optional minus sign, no needless leading zero, no exponent and, if
        // it has a point, digits after it. The third group holds those digits, and its length
        // gives the number of decimals.
        const QRegularExpression plain("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$");
        // Row 1 holds the titles. The count is not reset between tables, because each lane's rows
        // follow those of the lane before.
        int row = 2;
        int numbers = 0;
        for (const QTableWidget* table : tables) {
            for (int r = 0; r < table->rowCount(); ++r, ++row) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QString shown = table->item(r, c) ? table->item(r, c)->text() : QString();
                    const QString ref = QString(QChar('A' + c)) + QString::number(row);
                    const QJsonObject cell = cells[ref].toObject();
                    const QRegularExpressionMatch m = plain.match(shown);
                    if (shown.isEmpty()) {
                        // The script leaves out cells without a value, so an empty table cell may
                        // be absent from the sheet or hold empty text.
                        QVERIFY2(cell.isEmpty() || cell["value"].toString().isEmpty(), qPrintable(ref));
                    } else if (m.hasMatch()) {
                        ++numbers;
                        QVERIFY2(cell["number"].toBool(), qPrintable(ref + " " + shown));
                        QCOMPARE(cell["value"].toDouble(), shown.toDouble());
                        const int decimals = m.capturedLength(3);
                        // The format repeats the decimals shown: -12.50 needs 0.00, 0.0001 needs
                        // 0.0000, and 10 needs just 0.
                        QCOMPARE(cell["format"].toString(), decimals ? "0." + QString(decimals, '0') : QString("0"));
                        // Printing the stored value with the same decimals must give back the
                        // table's text, which also catches a value rounded when it was written.
                        QCOMPARE(QString::number(cell["value"].toDouble(), 'f', decimals), shown);
                    } else {
                        QVERIFY2(!cell["number"].toBool(), qPrintable(ref + " " + shown));
                        QCOMPARE(cell["value"].toString(), shown);
                    }
                }
            }
        }
        // Guards against a loop that passes because it compared nothing. The manual rows hold
        // exactly ten plain numbers, six in the first and four in the second, so changing that
        // data can call for a new limit.
        QVERIFY(numbers >= 10);
    }

};

// Supplies main() with an application object, which the widgets need before any of them is built.
// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestResultExport)
#include "tst_resultexport.moc"
