/*
 * Turns a result table's titles and cell texts into CSV bytes or an .xlsx workbook. csvText passes
 * its fields through csvField, and writeCsvText encodes the finished text; writeXlsxTable sorts
 * cells into numbers and text and fills an XlsxWorkbook. Both writers end in
 * writeThroughTemporary, the first handing it bytes, the second a callback that saves to the
 * temporary path, and both return its result.
 */
#include "resultexport.h"

#include "filesaving.h"
#include "xlsxworkbook.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTextCodec>

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, since the outer pair must stay
    // single: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvText(const QStringList& titles, const QList<QStringList>& rows)
{
    QString text;
    auto appendLine = [&text](const QStringList& fields) {
        for (const QString& field : fields)
            text += csvField(field) + QLatin1Char(',');
        text += QLatin1Char('\n');
    };
    appendLine(titles);
    for (const QStringList& row : rows)
        appendLine(row);
    return text;
}

bool writeCsvText(const QString& path, const QString& content, QString* error)
{
    // Encoded whole, then written by the system calls that name a failed
    // write's reason (Qt's file forgets it after a partly written buffer).
    const QByteArray bytes = QTextCodec::codecForName("GB18030")->fromUnicode(content);
    const bool written = writeThroughTemporary(path, bytes, error);
    if (written)
        qDebug() << path << " saved success!";
    return written;
}

namespace {

// The decimals of a text such as "12", "-0.50" or "0.4321"; -1 for any other
// text (words, "1e5", "1,000", "inf", a mark such as "007"), which stays text.
int plainNumberDecimals(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.([0-9]{1,15}))?$"));
    const QRegularExpressionMatch m = plain.match(text);
    // Group 3 holds the digits after the point and has length 0 when there is no point: "12" gives
    // 0, "-0.50" gives 2.
    return m.hasMatch() ? m.capturedLength(3) : -1;
}

QString cellReference(int column, int row)
{
    // The column counts from 0 and the row from 1, so (2, 5) gives C5; one letter serves columns 0
    // to 25.
    return QString(QChar('A' + column)) + QString::number(row);
}

} // namespace

bool writeXlsxTable(const QString& path, const QStringList& titles, const QList<QStringList>& rows,
                    QString* error)
{
    XlsxFormat titleFormat;
    titleFormat.fontSize = 12;
    titleFormat.bold = true;
    titleFormat.alignment = XlsxFormat::AlignHCenter;
    titleFormat.thinBorder = true;
    titleFormat.patternBackground = QColor(Qt::lightGray);

    XlsxFormat dataFormat;
    dataFormat.fontSize = 11;
    dataFormat.alignment = XlsxFormat::AlignLeft;
    dataFormat.thinBorder = true;

    XlsxWorkbook book;
    book.setColumnWidth(1, titles.size(), 15.0);
    for (int c = 0; c < titles.size(); ++c)
        book.write(cellReference(c, 1), titles.at(c), titleFormat);
    int r = 2;
    for (const QStringList& row : rows) {
        // A row longer than the titles loses its extra cells, and a shorter one leaves the rest of
        // its line unwritten.
        for (int c = 0; c < row.size() && c < titles.size(); ++c) {
            const QString& text = row.at(c);
            const int decimals = plainNumberDecimals(text);
            if (decimals < 0) {
                book.write(cellReference(c, r), text, dataFormat);
                continue;
            }
            // The cell shows the digits the table shows, and sums and charts as a number.
            XlsxFormat numberFormat = dataFormat;
            // With 3 decimals the format is "0.000", which keeps trailing zeros that the number
            // itself would drop: "0.500" still shows as 0.500.
            numberFormat.numberFormat =
                decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
            book.writeNumber(cellReference(c, r), text.toDouble(), numberFormat);
        }
        ++r;
    }
    return writeThroughTemporary(
        path, [&book](const QString& tempPath) { return book.saveAs(tempPath); }, error);
}
