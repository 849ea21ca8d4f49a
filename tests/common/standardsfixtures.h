#pragma once
// Standards database files in the states a start must cope with: damaged,
// foreign, emptied, written by another version, held by another program, or
// on a disk that cannot be written.

#include <QByteArray>
#include <QString>

#include <memory>

class SmallFileSystem;

namespace StandardsFixtures {
// The program's database file beside this executable; its folder is made.
QString databaseFile();
// Writes databaseFile() in one of these states and returns its bytes:
// "intact" (the preset and a DNA ladder), "intact, WAL" (the same with a
// write-ahead log), "corrupt page" (the table's page overwritten), "corrupt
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

// Makes the database folder beside this executable, with what it holds,
// read-only while the object lives: moved onto a read-only file system as
// root (who may write anything else), by permissions otherwise.
class ReadOnlyDatabases
{
public:
    ReadOnlyDatabases();
    ~ReadOnlyDatabases();
    ReadOnlyDatabases(const ReadOnlyDatabases&) = delete;
    ReadOnlyDatabases& operator=(const ReadOnlyDatabases&) = delete;
    bool isReadOnly() const { return readOnly; }
    QString whyNot() const { return why; }

private:
    std::unique_ptr<SmallFileSystem> mount;
    bool readOnly = false;
    QString why;
};
