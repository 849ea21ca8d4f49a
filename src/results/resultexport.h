#pragma once
// CSV text and Excel workbook of a result table, from the titles and the
// cell texts as the tables show them.

#include <QList>
#include <QString>
#include <QStringList>

// A field as it goes into the CSV text: unchanged, unless it holds a comma, a
// double quote or a line break; then it is quoted with its quotes doubled, so
// the file reads back into the same cells.
QString csvField(const QString& text);

// The title line, then one line per row; every field is followed by a comma.
QString csvText(const QStringList& titles, const QList<QStringList>& rows);

// Writes text to path in the GB18030 codec, through a temporary file that
// replaces path only when complete; false (logged, *error says why) when it
// could not be written completely, and path is then as it was.
bool writeCsvText(const QString& path, const QString& content, QString* error = nullptr);

// The titles in row 1 (bold, centred, bordered, light grey), the rows below
// as bordered, left-aligned cells: a plain decimal text as a number shown
// with the same decimals, any other text as text; every used column 15 wide. Written
// like the CSV text: false, with path as it was, when it could not be saved.
bool writeXlsxTable(const QString& path, const QStringList& titles, const QList<QStringList>& rows,
                    QString* error = nullptr);
