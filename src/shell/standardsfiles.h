#pragma once
// The files of the standards database beside the program: the ones SQLite
// keeps beside it, the copy a check reads, and the swap by which a repaired
// database takes the place of the user's file while that file is kept, with
// its companions, under a name of its own. A start stopped part way through
// the swap is undone by the next one, or, when the user's file is no longer
// the one it began with, settled without losing or mislabelling any file.

#include <QString>
#include <QStringList>

#include <sys/types.h>

// The calls by which the swap renames, links and removes the user's files,
// and writes its copies of them and its record. A test puts its own in their
// place to make one fail as some file systems do, or to end the process at
// that step as a power cut would.
struct StandardsFileCalls
{
    int (*link)(const char* from, const char* to);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* name);
    ssize_t (*write)(int fd, const void* data, size_t size);
};
StandardsFileCalls& standardsFileCalls();

// The files SQLite keeps beside fileName (by suffix) that are there now.
QStringList companionsOf(const QString& fileName);
// Removes fileName's companions, then fileName: a start stopped in between
// leaves the file, by which the rest is found again, never its companions alone.
void removeWithCompanions(const QString& fileName);
// Copies from to a new file to (never over one that is there), whole and on
// the disk; false, with why, otherwise, and nothing is left at to.
bool copyFile(const QString& from, const QString& to, QString& why);
// A name beside fileName for keeping it aside, none of whose files exist.
QString keptName(const QString& fileName);

// How a swap ended: built in the user's file's place; the user's files as
// they were, built gone; or stopped part way, with built and the record left
// for the next start to finish putting the user's files back.
enum class SwapEnd { Replaced, NothingChanged, StoppedPartWay };

// Keeps fileName with its companions, as they are, under the name aside and
// puts built in its place. Until built replaces it the user's file stays
// where it is, whole: it is linked to the new name, or copied where the file
// system has no links (under a name of its own until the copy is whole).
// Its companions are renamed right after, before built comes, so that SQLite
// never applies them to built. A record of the swap lies beside the files
// meanwhile: it names aside, and the size and SHA-256 of the user's file and
// of each of its companions as they were. why says what failed unless it was
// Replaced.
SwapEnd keepAsideAndReplace(const QString& fileName, const QString& aside, const QString& built, QString& why);

// What a start found of a swap stopped part way (built still there), and
// what it made of the files. A file is the one the swap began with only
// when it is a regular file under that name holding the bytes recorded,
// wherever it lives and whatever its time; no companion is moved, nor a
// kept file removed, unless the file it would then be paired with is shown
// to be the one it came from.
struct StoppedSwap
{
    enum Finding {
        NoneStopped,
        // The file in place was the one the swap began with: its companions
        // are back beside it and the kept name is gone.
        Undone,
        // Another file, or none, is in its place: the kept file holds the one
        // the swap began with, its companions beside it, and stays.
        KeptAside,
        // That file is kept nowhere: it was written over through its kept
        // name, or replaced or removed before a whole copy was kept. Its
        // companions, shown by their bytes, are set apart under names SQLite
        // pairs with no database.
        NotKept,
        // Which file is which could not be shown (a damaged record, a kept
        // file without the bytes recorded, a record of an earlier version
        // and another file in place): every file stays where it was.
        LeftAsFound
    };
    Finding finding = NoneStopped;
    // Nothing is left under the user's file's name.
    bool userFileGone = false;
    // NotKept: the companions set apart; and the kept name of a file written
    // over, now another name of the file in place, which forgetStoppedSwap
    // removes (empty for a file replaced or removed).
    QStringList setApart;
    QString writtenOver;
};

// Settles what a start stopped part way through the swap left, as found
// tells; a kept name still linked to the file in place is given a copy of
// its own unless the swap is undone. False, with why, when that could not be
// done (the next start tries again). A swap stopped with no record (an
// earlier version of the program made none) shows by the user's file being
// linked to a kept name: only that name is undone, never another kept file.
bool settleStoppedSwap(const QString& fileName, const QString& built, StoppedSwap& found, QString& why);
// Ends a stopped swap once the notice tells what settling it made: removes a
// kept name written over, then the record. Until then the next start settles
// it again, to the same end.
void forgetStoppedSwap(const QString& fileName, const StoppedSwap& found);
// Removes the record of a swap that has ended. No repair may start while one
// is left: a start stopped while building the new file would make the kept
// file it names look half made. False, with why, when it is still there.
bool forgetFinishedSwap(const QString& fileName, QString& why);
