#pragma once
// A one-sheet workbook of text and number cells, kept in memory and written as .xlsx by
// libxlsxwriter on saveAs; offers just what the result exports use.

#include <QColor>
#include <QList>
#include <QString>

// Cell format of a workbook cell.
struct XlsxFormat
{
    enum Alignment { AlignGeneral, AlignLeft, AlignHCenter };

    double fontSize = 11;
    bool bold = false;
    Alignment alignment = AlignGeneral;
    bool thinBorder = false;       // a thin border on all four sides
    QColor patternBackground;      // invalid: no fill; else a solid fill
    QString numberFormat;          // how a number cell shows, such as "0.00"; empty: General

    bool operator==(const XlsxFormat& other) const;
};

class XlsxWorkbook
{
public:
    // Writes text into the cell named like "A1"; the cell stays text whatever
    // it holds, so a leading "=" never makes a formula. A bad reference is ignored.
    void write(const QString& cellReference, const QString& text, const XlsxFormat& format);
    // Writes a number cell, shown through the format's numberFormat.
    void writeNumber(const QString& cellReference, double value, const XlsxFormat& format);
    // Columns counted from 1; width as the file stores it (Excel character units).
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    // Writes the workbook, replacing the file; false (with a warning in the
    // log) when the file could not be written.
    bool saveAs(const QString& path) const;

private:
    struct Cell
    {
        quint32 row;
        quint16 column;
        QString text;
        double number;
        bool isNumber;
        int format;
    };
    struct ColumnWidth
    {
        int first;
        int last;
        double width;
    };

    // The cell of a valid reference, with its format's index; false for a bad reference.
    bool addCell(const QString& cellReference, const XlsxFormat& format, Cell cell);

    QList<XlsxFormat> m_formats;
    QList<Cell> m_cells;
    QList<ColumnWidth> m_widths;
};
