#pragma once
// Standards database files in the states a start must cope with: damaged,
// foreign, emptied, written by another version, held by another program, or
// on a disk that cannot be written.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;
class SmallFileSystem;
class StandardInfoDB;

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
// which is current), "extra column, NOT NULL DEFAULT ''" (as "extra column",
// the note never NULL), "cut" (the preset, current, and "Ladder 2" to
// "Ladder 300", the file cut after 60 % of its pages), "index out of step"
// (the preset, the DNA ladder and "Ladder 3", current, which the uuid index
// lacks), "same name twice" (an extra NOT NULL column, the preset and two
// rows named "DNA ladder", the later current).
// A state may end in ", unfinished journal" (a journal beside the file that
// must be rolled back, the file grown by the unfinished change) or ", log
// beside" (a write-ahead log that holds a change of the DNA ladder's values
// to "9.00,3.00", not yet in the file); either as a program stopped in the
// middle of its work leaves it.
QByteArray write(const QString& state);
// The preset, current, and "Ladder 2" up to "Ladder <rows>", with the root
// of the uuid index overwritten: every row still reads.
QByteArray writeLarge(int rows);
// fileBytes(file), by the name the database tests use.
QByteArray readAll(const QString& file);
// The names besides the preset that a reader still gets from the "cut"
// file: a scan in rowid order stops at the first leaf past the cut, and one
// from the end at the last.
QStringList readableStandards();
// Runs one SQL statement on databaseFile() through a connection of its own,
// as another program would; false (and a warning naming it) when it fails.
bool execRaw(const QString& statement);
// The rows of the Standard table; -1 when it cannot be read.
int countRows(const QSqlDatabase& db);
// The notice with the program's Chinese catalogue installed; empty when the
// catalogue does not load.
QString chineseNotice(const StandardInfoDB& db);
// Every file in the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> folderContents(const QString& folder);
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
// root (who may write anything else), by permissions otherwise. With
// filesWritable only the folder is: nothing can be made or removed in it,
// but its files can be written (as root each is bound onto its place from a
// writable file system).
class ReadOnlyDatabases
{
public:
    explicit ReadOnlyDatabases(bool filesWritable = false);
    ~ReadOnlyDatabases();
    ReadOnlyDatabases(const ReadOnlyDatabases&) = delete;
    ReadOnlyDatabases& operator=(const ReadOnlyDatabases&) = delete;
    bool isReadOnly() const { return readOnly; }
    QString whyNot() const { return why; }

private:
    std::unique_ptr<SmallFileSystem> mount;
    std::unique_ptr<SmallFileSystem> writableFiles;
    QStringList bound;
    bool readOnly = false;
    QString why;
};

// Moves the database folder beside this executable, with what it holds, onto
// a small file system and fills that up while the object lives. Needs root.
class FullDatabases
{
public:
    FullDatabases();
    ~FullDatabases();
    FullDatabases(const FullDatabases&) = delete;
    FullDatabases& operator=(const FullDatabases&) = delete;
    bool isFull() const { return full; }
    QString whyNot() const { return why; }
    // Frees the space taken; the folder stays on the small file system.
    bool makeRoom();

private:
    std::unique_ptr<SmallFileSystem> mount;
    bool full = false;
    QString why;
};
