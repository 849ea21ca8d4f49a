#pragma once
// Standards database files in the states a start must cope with: damaged,
// foreign, emptied, or held by another program.

#include <QByteArray>
#include <QString>

namespace StandardsFixtures {
// The program's database file beside this executable; its folder is made.
QString databaseFile();
// Writes databaseFile() in one of these states and returns its bytes:
// "intact" (the preset and a DNA ladder), "corrupt page" (the table's page
// overwritten), "not a database" (a broken header), "other columns",
// "column missing", "emptied" (the table without rows), "no preset" (only
// the DNA ladder, which is current).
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
