// Times the start that finds a damaged standards database of many rows (its
// uuid index overwritten, every row still readable): the check, the new file
// built beside it and the swap. Then the next start, on the sound result.
// Usage: bench_standardsrepair [rows], 50000 by default. Works in the folder
// Databases beside this program, which it removes afterwards.

#include "standardinfodb.h"
#include "standardsfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    QDir(folder).removeRecursively();
    const qint64 bytes = StandardsFixtures::writeLarge(rows).size();

    QElapsedTimer clock;
    qint64 repairMs = 0;
    bool repaired = false;
    {
        // Gone before the next start, with its connection, as when the program ends.
        clock.start();
        StandardInfoDB damaged;
        repairMs = clock.elapsed();
        repaired = damaged.openOutcome() == StandardInfoDB::ReplacedUnusable;
        damaged.noticeSeen(); // as the user's answer to the box does
    }

    clock.restart();
    StandardInfoDB sound;
    const qint64 soundMs = clock.elapsed();
    const bool ready = sound.openOutcome() == StandardInfoDB::Ready;
    QDir(folder).removeRecursively();

    std::printf("rows %d, file %lld KiB\n", rows, bytes / 1024);
    std::printf("start on the damaged file (check, repair, swap): %lld ms%s\n", repairMs,
                repaired ? "" : "  (NOT REPAIRED)");
    std::printf("start on the repaired file: %lld ms%s\n", soundMs, ready ? "" : "  (NOT READY)");
    return repaired && ready ? 0 : 1;
}
