#pragma once
// The files of the standards database beside the program: the ones SQLite
// keeps beside it, the copy a check reads, and the swap by which a repaired
// database takes the place of the user's file while that file is kept, with
// its companions, under a name of its own. A start stopped part way through
// the swap is undone by the next one.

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
// system has no links. Its companions are renamed before built comes, so
// that SQLite never applies them to built. A record of the swap, naming
// aside and the user's file as it was, lies beside the files meanwhile. why
// says what failed unless it was Replaced.
SwapEnd keepAsideAndReplace(const QString& fileName, const QString& aside, const QString& built, QString& why);
// The kept file a stopped swap leaves for good, holding all there is of the
// file the swap began with: that file was moved or written over meanwhile
// (another is in its place), or is gone. aside is empty when nothing was left.
struct KeptAlone
{
    QString aside;
    bool userFileGone = false;
};

// What a start stopped part way through the swap left: when the user's file
// is still the one the swap began with, its files are put back where they
// were and the half-made kept name is removed; built still there shows that
// the swap had not ended. A file put in its place meanwhile is left as it
// is, and the kept name stays, with its companions, on a file of its own;
// so it does where the user's file is gone. left, when given, names it
// then. False, with why, when that could not be done (the next start tries
// again).
bool undoStoppedSwap(const QString& fileName, const QString& built, QString& why, KeptAlone* left = nullptr);
// Removes the record of a swap that has ended. No repair may start while one
// is left: a start stopped while building the new file would make the kept
// file it names look half made. False, with why, when it is still there.
bool forgetFinishedSwap(const QString& fileName, QString& why);
