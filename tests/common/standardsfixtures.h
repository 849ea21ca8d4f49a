#pragma once
// Standards database files in the states a start must cope with: damaged,
// foreign, emptied, written by another version, or held by another program.

#include <QByteArray>
#include <QString>

namespace StandardsFixtures {
// The program's database file beside this executable; its folder is made.
QString databaseFile();
// Writes databaseFile() in one of these states and returns its bytes:
// "intact" (the preset and a DNA ladder), "corrupt page" (the table's page
// overwritten), "corrupt
// page, journal" (the same with a spent journal beside it), "damaged index"
// (the intact file with the root of its uuid index overwritten: every row
// still reads), "damaged leaf" (the preset, the DNA ladder and "Ladder 1"
// to "Ladder 40" on three pages, the middle one overwritten), "not a
// database" (a broken header), "other columns", "column missing"
// (isCurStandard), "renamed column" (standardName as "name"), "extra column"
// (a nullable "note", filled in for the DNA ladder), "column needing a value"
// (an extra NOT NULL column, and rows sound and odd: see addOddRows),
// "emptied" (the table without rows), "no preset" (only the DNA ladder,
// which is current).
QByteArray write(const QString& state);
QByteArray readAll(const QString& file);
} // namespace StandardsFixtures

// Holds a database file the way another program's open transaction does:
// exclusively, or as a write not yet committed. Released when destroyed.
class ForeignHold
{
public:
    ForeignHold(const QString& file, bool exclusive);
    ~ForeignHold();
    ForeignHold(const ForeignHold&) = delete;
    ForeignHold& operator=(const ForeignHold&) = delete;
    bool isHolding() const { return holding; }
    void release();

private:
    QString connection;
    bool holding = false;
};

