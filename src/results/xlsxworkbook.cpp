/*
 * Collects cells, formats and column widths in memory and produces the file only in saveAs. write
 * and writeNumber both go through addCell, which checks the reference and stores the format as an
 * index into m_formats. saveAs builds a fresh libxlsxwriter workbook from those lists without
 * changing them, creating its formats in m_formats order so that the stored indexes fit.
 */
#include "xlsxworkbook.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

bool XlsxFormat::operator==(const XlsxFormat& other) const
{
    // addCell finds an equal format through this comparison, so a field left out here would make
    // differing formats share one entry.
    return fontSize == other.fontSize && bold == other.bold && alignment == other.alignment
        && thinBorder == other.thinBorder && patternBackground == other.patternBackground
        && numberFormat == other.numberFormat;
}

bool XlsxWorkbook::addCell(const QString& cellReference, const XlsxFormat& format, Cell cell)
{
    static const QRegularExpression reference(QStringLiteral("^[A-Z]{1,3}[1-9][0-9]{0,6}$"));
    // Lower-case letters are accepted by raising them first, so "b3" counts as "B3".
    const QString ref = cellReference.toUpper();
    if (!reference.match(ref).hasMatch()) {
        qWarning() << "Bad cell reference" << cellReference;
        return false;
    }
    int formatIndex = m_formats.indexOf(format);
    if (formatIndex < 0) {
        m_formats.append(format);
        formatIndex = m_formats.size() - 1;
    }
    const QByteArray latin = ref.toLatin1();
    // The library counts rows and columns from 0: "B3" becomes row 2, column 1.
    cell.row = lxw_name_to_row(latin.constData());
    cell.column = lxw_name_to_col(latin.constData());
    cell.format = formatIndex;
    m_cells.append(cell);
    return true;
}

void XlsxWorkbook::write(const QString& cellReference, const QString& text, const XlsxFormat& format)
{
    // The zeros for row, column and format are placeholders that addCell overwrites.
    addCell(cellReference, format, { 0, 0, text, 0.0, false, 0 });
}

void XlsxWorkbook::writeNumber(const QString& cellReference, double value, const XlsxFormat& format)
{
    addCell(cellReference, format, { 0, 0, QString(), value, true, 0 });
}

void XlsxWorkbook::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn < firstColumn)
        return;
    m_widths.append({ firstColumn, lastColumn, width });
}

namespace {

lxw_format* makeFormat(lxw_workbook* book, const XlsxFormat& f)
{
    // The workbook owns the format and frees it on closing.
    lxw_format* format = workbook_add_format(book);
    format_set_font_size(format, f.fontSize);
    if (f.bold)
        format_set_bold(format);
    if (f.alignment == XlsxFormat::AlignLeft)
        format_set_align(format, LXW_ALIGN_LEFT);
    else if (f.alignment == XlsxFormat::AlignHCenter)
        format_set_align(format, LXW_ALIGN_CENTER);
    if (f.thinBorder)
        format_set_border(format, LXW_BORDER_THIN);
    if (f.patternBackground.isValid()) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        // The mask drops the alpha byte, as the library takes plain RGB: 0xFFC0C0C0 becomes
        // 0xC0C0C0.
        format_set_bg_color(format, f.patternBackground.rgb() & 0xFFFFFF);
    }
    if (!f.numberFormat.isEmpty())
        format_set_num_format(format, f.numberFormat.toUtf8().constData());
    return format;
}

} // namespace

bool XlsxWorkbook::saveAs(const QString& path) const
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(fileName.constData());
    if (!book) {
        qWarning() << "Workbook" << path << "could not be created";
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    QList<lxw_format*> formats;
    for (const XlsxFormat& f : m_formats)
        formats.append(makeFormat(book, f));
    // The library adds 5/7 of a character of padding to a column width; taking
    // it off first makes the file hold the width asked for.
    for (const ColumnWidth& w : m_widths)
        worksheet_set_column(sheet, lxw_col_t(w.first - 1), lxw_col_t(w.last - 1), w.width - 5.0 / 7.0, nullptr);

    lxw_error writeError = LXW_NO_ERROR;
    for (const Cell& cell : m_cells) {
        const QByteArray utf8 = cell.text.toUtf8();
        const lxw_error e = cell.isNumber
            ? worksheet_write_number(sheet, cell.row, cell.column, cell.number, formats.at(cell.format))
            : worksheet_write_string(sheet, cell.row, cell.column, utf8.constData(), formats.at(cell.format));
        // Only the first failure is kept, and the loop goes on to the remaining cells.
        if (e != LXW_NO_ERROR && writeError == LXW_NO_ERROR)
            writeError = e;
    }
    // Closing writes the file and frees the workbook, so it must run even after a failed cell;
    // book, sheet and formats are unusable afterwards.
    const lxw_error closeError = workbook_close(book);
    if (writeError != LXW_NO_ERROR || closeError != LXW_NO_ERROR) {
        const lxw_error e = closeError != LXW_NO_ERROR ? closeError : writeError;
        qWarning() << "Workbook" << path << "not saved:" << lxw_strerror(e);
        return false;
    }
    return true;
}
