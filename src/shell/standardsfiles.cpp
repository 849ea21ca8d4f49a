#include "standardsfiles.h"

#include "filesaving.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kCompanions[] = { "-journal", "-wal", "-shm" };
// Where the companions of a file written over are set apart: SQLite pairs a
// database only with names that end in a companion's suffix.
const char* const kApart = ".unpaired";

QByteArray nativeName(const QString& name)
{
    return QFile::encodeName(name);
}

bool isThere(const QString& name)
{
    struct stat info {};
    return ::lstat(nativeName(name).constData(), &info) == 0;
}

// Two names of one regular file; a symbolic link is no name of its target.
bool sameFile(const QString& one, const QString& other)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(nativeName(one).constData(), &first) == 0 && ::lstat(nativeName(other).constData(), &second) == 0
        && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) && first.st_ino == second.st_ino
        && first.st_dev == second.st_dev;
}

// What tells a file's bytes from any other's, whatever its inode, device or
// time: their number and SHA-256. Empty for anything but a regular file
// under that very name (a symbolic link is not followed), or one that
// cannot be read.
QString contentOf(const QString& name)
{
    const int fd = ::open(nativeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QString content;
    struct stat info {};
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && hash.addData(&file))
        content = QString::number(qlonglong(info.st_size)) + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
    file.close();
    ::close(fd);
    return content;
}

// A file shown to hold the bytes recorded; nothing recorded shows nothing.
bool holds(const QString& content, const QString& recorded)
{
    return !recorded.isEmpty() && content == recorded;
}

// One file, or two holding the same bytes: either name can go.
bool sameBytes(const QString& one, const QString& other)
{
    return sameFile(one, other) || holds(contentOf(one), contentOf(other));
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = standardsFileCalls().write(fd, at, size_t(left));
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

// Names the kept file while the swap is under way: a start stopped then has
// the user's companions under that name, and the kept name half made.
QString swapRecordFile(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath() + QStringLiteral("/StandardInfo-repair-swap.ini");
}

// The record's key for a companion's bytes.
QString recordKey(const char* suffix)
{
    return QString::fromLatin1(suffix + 1);
}

// A copy being made for a kept name: never a file of the user's, and never
// paired with one by SQLite.
QString partName(const QString& aside)
{
    return aside + QStringLiteral(".part");
}

QString apartName(const QString& aside, const char* suffix)
{
    return aside + QLatin1String(suffix) + QLatin1String(kApart);
}

// Whole or not at all, through the same writes as the swap's copies.
bool writeRecord(const QString& record, const QByteArray& text, QString& why)
{
    QString reason;
    const bool written = writeThroughTemporary(
        record,
        [&](const QString& temporary) {
            const int fd = ::open(nativeName(temporary).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            bool whole = fd >= 0 && writeAll(fd, text);
            if (!whole)
                reason = qt_error_string(errno);
            if (fd >= 0 && ::close(fd) != 0 && whole) {
                reason = qt_error_string(errno);
                whole = false;
            }
            return whole;
        },
        &why);
    if (!written && !reason.isEmpty())
        why = reason;
    return written;
}

// Only a name keptName() could have made is ever removed on a record's word.
bool isKeptName(const QString& fileName, const QString& name)
{
    return name.startsWith(QFileInfo(fileName).completeBaseName() + QStringLiteral("-unusable-"))
        && name.endsWith(QStringLiteral(".db")) && !name.contains(QLatin1Char('/'));
}

// Failures of link() that a copy would meet as well (no room, no right to
// write, a name that cannot be made): the copy is not tried, and the
// system's reason is the one told. Any other failure (links unsupported,
// too many of them, another file system) is one a copy gets past.
bool copyMeetsItToo(int error)
{
    switch (error) {
    case EACCES:
    case EDQUOT:
    case EEXIST:
    case ELOOP:
    case ENAMETOOLONG:
    case ENOENT:
    case ENOTDIR:
    case ENOSPC:
    case EROFS:
        return true;
    default:
        return false;
    }
}

bool removeName(const QString& name, QString& why)
{
    if (standardsFileCalls().unlink(nativeName(name).constData()) == 0)
        return true;
    why = qt_error_string(errno);
    return false;
}

bool renameFile(const QString& from, const QString& to, QString& why)
{
    if (standardsFileCalls().rename(nativeName(from).constData(), nativeName(to).constData()) == 0)
        return true;
    why = qt_error_string(errno);
    return false;
}

// A copy of from under the name to, which takes it only once it is whole: a
// start stopped meanwhile leaves a part copy under partName(to), never
// under to. Whatever was under to (a link, say) is replaced in one step.
bool copyInto(const QString& from, const QString& to, QString& why)
{
    const QString part = partName(to);
    // What a start stopped here before made of it.
    QFile::remove(part);
    if (copyFile(from, part, why) && renameFile(part, to, why))
        return true;
    QFile::remove(part);
    return false;
}

bool linkOrCopy(const QString& from, const QString& to, QString& why)
{
    if (standardsFileCalls().link(nativeName(from).constData(), nativeName(to).constData()) == 0)
        return true;
    const int error = errno;
    if (copyMeetsItToo(error)) {
        why = qt_error_string(error);
        return false;
    }
    qWarning("StandardInfo.db cannot be linked to its kept name (%s); it is copied.", qPrintable(qt_error_string(error)));
    return copyInto(from, to, why);
}

// Puts the companions kept under aside back beside fileName, which never left
// its place, then removes aside itself, last: a start stopped in between finds
// it again. False, with why, and the rest left, when that cannot be done.
bool putBack(const QString& fileName, const QString& aside, QString& why)
{
    // With the user's file gone meanwhile the kept name holds all there is
    // of it: it stays, as the notice written before the swap tells.
    if (!isThere(fileName))
        return true;
    for (const char* suffix : kCompanions) {
        const QString kept = aside + QLatin1String(suffix);
        const QString home = fileName + QLatin1String(suffix);
        if (!isThere(kept))
            continue;
        // The same bytes under both names need only the kept name gone.
        const bool back = isThere(home) ? sameBytes(kept, home) && removeName(kept, why) : renameFile(kept, home, why);
        if (!back) {
            if (why.isEmpty())
                why = qt_error_string(EEXIST);
            qWarning("StandardInfo.db: %s could not be put back: %s", qPrintable(QFileInfo(kept).fileName()),
                     qPrintable(why));
            return false;
        }
    }
    if (isThere(aside) && !removeName(aside, why)) {
        qWarning("StandardInfo.db: %s could not be removed: %s", qPrintable(QFileInfo(aside).fileName()),
                 qPrintable(why));
        return false;
    }
    return true;
}

bool removeRecord(const QString& record, QString& why)
{
    if (!isThere(record) || removeName(record, why))
        return true;
    qWarning("StandardInfo.db: the record of a swap could not be removed: %s", qPrintable(why));
    return false;
}

QStringList keptNamesIn(const QFileInfo& file)
{
    return QDir(file.absolutePath()).entryList({ file.completeBaseName() + QStringLiteral("-unusable-*.db") }, QDir::Files);
}

// A kept name still linked to the user's file, which is used or repaired
// again as it is, becomes a file of its own: nothing done to the user's file
// may reach the kept one, nor its companions the user's. False, with why,
// when one could not.
bool separateKeptNames(const QString& fileName, QString& why)
{
    const QFileInfo info(fileName);
    for (const QString& name : keptNamesIn(info)) {
        const QString aside = info.absolutePath() + QLatin1Char('/') + name;
        if (!sameFile(aside, fileName))
            continue;
        qWarning("StandardInfo.db is still linked to %s, which is given a copy of its own.", qPrintable(name));
        if (!copyInto(aside, aside, why)) {
            qWarning("StandardInfo.db: %s could not be copied: %s", qPrintable(name), qPrintable(why));
            return false;
        }
    }
    return true;
}

// What a swap's record says of the files as they were when it began.
struct SwapRecord
{
    QString aside;
    bool keptNamed = false;
    // A record of an earlier version of the program says nothing of the bytes.
    bool ofBytes = false;
    QString file;
    QString companions[3];

    SwapRecord(const QString& fileName, const QString& record)
    {
        const QSettings swap(record, QSettings::IniFormat);
        const QString kept = swap.value(QStringLiteral("keptAs")).toString();
        keptNamed = isKeptName(fileName, kept);
        aside = QFileInfo(fileName).absolutePath() + QLatin1Char('/') + kept;
        ofBytes = swap.contains(QStringLiteral("content"));
        file = swap.value(QStringLiteral("content")).toString();
        for (int i = 0; i < 3; ++i)
            companions[i] = swap.value(recordKey(kCompanions[i])).toString();
    }
};

// Whether the companions lying under the kept name, or under both names, let
// the swap be undone with nothing paired with a file it did not come from.
bool companionsGoBack(const QString& fileName, const SwapRecord& swap)
{
    for (int i = 0; i < 3; ++i) {
        const QString kept = swap.aside + QLatin1String(kCompanions[i]);
        const QString home = fileName + QLatin1String(kCompanions[i]);
        if (!isThere(kept))
            continue;
        if (swap.ofBytes && !holds(contentOf(kept), swap.companions[i]))
            return false;
        if (isThere(home) && !sameBytes(kept, home))
            return false;
    }
    return true;
}

// Whether a companion of the file the swap began with still lies beside
// the user's file's name (the swap stopped before it set them aside).
bool companionBesideUser(const QString& fileName, const SwapRecord& swap)
{
    for (int i = 0; i < 3; ++i) {
        const QString home = fileName + QLatin1String(kCompanions[i]);
        if (isThere(home) && holds(contentOf(home), swap.companions[i]))
            return true;
    }
    return false;
}

StoppedSwap::Finding findingOf(const QString& fileName, const SwapRecord& swap)
{
    if (!swap.keptNamed)
        return StoppedSwap::LeftAsFound;
    const QString user = contentOf(fileName);
    const bool linked = sameFile(swap.aside, fileName);
    if (!swap.ofBytes) {
        // As an earlier version undid it, but only while the bytes in place
        // are the kept file's.
        const bool same = !user.isEmpty() && (linked || user == contentOf(swap.aside));
        return same && companionsGoBack(fileName, swap) ? StoppedSwap::Undone : StoppedSwap::LeftAsFound;
    }
    const bool userIsIt = holds(user, swap.file);
    const bool keptIsIt = linked ? userIsIt : holds(contentOf(swap.aside), swap.file);
    if (userIsIt && (keptIsIt || !isThere(swap.aside)) && companionsGoBack(fileName, swap))
        return StoppedSwap::Undone;
    if (!userIsIt && keptIsIt)
        return StoppedSwap::KeptAside;
    // A kept name holding other bytes, not linked, may be the word of a
    // damaged record: then nothing is shown.
    if (!userIsIt && (linked || (!isThere(swap.aside) && companionBesideUser(fileName, swap))))
        return StoppedSwap::NotKept;
    return StoppedSwap::LeftAsFound;
}

// Moves from to to, or, when to holds the same bytes already, only removes
// from. False, with why, when neither could be done.
bool moveOnto(const QString& from, const QString& to, QString& why)
{
    if (!isThere(to))
        return renameFile(from, to, why);
    if (sameBytes(from, to))
        return removeName(from, why);
    why = qt_error_string(EEXIST);
    return false;
}

// The companions of the file the swap began with that were still beside
// the user's file's name join the kept file, which holds that file, or,
// with no such file, are set apart; any other file's are left alone. So is
// everything under the kept name of a file written over through it, beside
// which SQLite would apply it to the file now in place.
bool gatherCompanions(const QString& fileName, const SwapRecord& swap, bool keptIsIt, bool writtenOver, QString& why)
{
    for (int i = 0; i < 3; ++i) {
        const char* suffix = kCompanions[i];
        const QString home = fileName + QLatin1String(suffix);
        const QString kept = swap.aside + QLatin1String(suffix);
        const QString target = keptIsIt ? kept : apartName(swap.aside, suffix);
        if (writtenOver && isThere(kept) && !moveOnto(kept, target, why))
            return false;
        if (isThere(home) && !(keptIsIt && isThere(kept)) && holds(contentOf(home), swap.companions[i])
            && !moveOnto(home, target, why))
            return false;
    }
    return true;
}
} // namespace

StandardsFileCalls& standardsFileCalls()
{
    static StandardsFileCalls calls { ::link, ::rename, ::unlink, ::write };
    return calls;
}

QStringList companionsOf(const QString& fileName)
{
    QStringList present;
    for (const char* suffix : kCompanions) {
        if (QFileInfo::exists(fileName + QLatin1String(suffix)))
            present << QLatin1String(suffix);
    }
    return present;
}

void removeWithCompanions(const QString& fileName)
{
    for (const char* suffix : kCompanions)
        QFile::remove(fileName + QLatin1String(suffix));
    QFile::remove(fileName);
}

bool copyFile(const QString& from, const QString& to, QString& why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
        return false;
    }
    struct stat mode {};
    const int fd = ::fstat(source.handle(), &mode) == 0
        ? ::open(nativeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.st_mode & 0777)
        : -1;
    if (fd < 0) {
        why = qt_error_string(errno);
        return false;
    }
    bool copied = true;
    QByteArray block;
    while (copied && !(block = source.read(1 << 20)).isEmpty())
        copied = writeAll(fd, block);
    if (!copied)
        why = qt_error_string(errno);
    else if (source.error() != QFileDevice::NoError)
        why = source.errorString();
    copied = copied && source.error() == QFileDevice::NoError;
    // Kept files must be on the disk before the user's file goes.
    if (copied && ::fsync(fd) != 0) {
        why = qt_error_string(errno);
        copied = false;
    }
    if (::close(fd) != 0 && copied) {
        why = qt_error_string(errno);
        copied = false;
    }
    if (!copied)
        ::unlink(nativeName(to).constData());
    return copied;
}

QString keptName(const QString& fileName)
{
    const QString stem = fileName.left(fileName.size() - int(qstrlen(".db")))
        + QStringLiteral("-unusable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const auto taken = [](const QString& name) {
        for (const char* suffix : kCompanions) {
            if (QFileInfo::exists(apartName(name, suffix)))
                return true;
        }
        return QFileInfo::exists(name) || !companionsOf(name).isEmpty();
    };
    QString aside = stem + QStringLiteral(".db");
    for (int n = 2; taken(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    return aside;
}

SwapEnd keepAsideAndReplace(const QString& fileName, const QString& aside, const QString& built, QString& why)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    const QString record = swapRecordFile(fileName);
    // What a start stopped part way tells the user's files by, wherever they
    // then lie: a file that is not regular is told by nothing.
    const QString content = contentOf(fileName);
    QByteArray recordText = "keptAs=" + QFileInfo(aside).fileName().toUtf8() + "\ncontent="
        + (content.isEmpty() ? QByteArray("none") : content.toLatin1()) + '\n';
    for (const QString& suffix : companionsOf(fileName))
        recordText += suffix.mid(1).toLatin1() + '=' + contentOf(fileName + suffix).toLatin1() + '\n';
    if (!writeRecord(record, recordText, why)) {
        removeWithCompanions(built);
        return SwapEnd::NothingChanged;
    }
    // The record, and the notice written before it, reach the disk before
    // the first of the user's files is touched.
    syncFolder(folder);
    bool swapped = linkOrCopy(fileName, aside, why);
    for (const QString& suffix : companionsOf(fileName))
        swapped = swapped && renameFile(fileName + suffix, aside + suffix, why);
    swapped = swapped && renameFile(built, fileName, why);
    if (!swapped) {
        // Should the user's files not go back, built and the record stay:
        // together they tell the next start to finish putting them back.
        QString unused;
        if (!putBack(fileName, aside, unused))
            return SwapEnd::StoppedPartWay;
        removeRecord(record, unused);
        removeWithCompanions(built);
        return SwapEnd::NothingChanged;
    }
    syncFolder(folder);
    // A record left behind is known for a finished swap by built's absence.
    QString unused;
    removeRecord(record, unused);
    return SwapEnd::Replaced;
}

bool forgetFinishedSwap(const QString& fileName, QString& why)
{
    return removeRecord(swapRecordFile(fileName), why);
}

bool settleStoppedSwap(const QString& fileName, const QString& built, StoppedSwap& found, QString& why)
{
    found = StoppedSwap();
    const QFileInfo info(fileName);
    const QString record = swapRecordFile(fileName);
    // Once built has taken the user's file's place the swap is over.
    if (isThere(record) && !isThere(built))
        return true;
    if (isThere(record)) {
        const SwapRecord swap(fileName, record);
        // Part copies are the swap's own, or a start's before this one.
        const QStringList parts = QDir(info.absolutePath())
                                      .entryList({ info.completeBaseName() + QStringLiteral("-unusable-*.db.part") },
                                                 QDir::Files | QDir::Hidden);
        for (const QString& name : parts)
            QFile::remove(info.absolutePath() + QLatin1Char('/') + name);
        found.finding = findingOf(fileName, swap);
        switch (found.finding) {
        case StoppedSwap::Undone:
            qWarning("StandardInfo.db: a repair stopped part way is undone (%s).",
                     qPrintable(QFileInfo(swap.aside).fileName()));
            return putBack(fileName, swap.aside, why);
        case StoppedSwap::KeptAside:
            qWarning("StandardInfo.db is not the file a repair stopped part way began with; it is left as it is "
                     "and %s is kept.",
                     qPrintable(QFileInfo(swap.aside).fileName()));
            found.userFileGone = !isThere(fileName);
            return gatherCompanions(fileName, swap, true, false, why) && separateKeptNames(fileName, why);
        case StoppedSwap::NotKept: {
            const bool writtenOver = sameFile(swap.aside, fileName);
            qWarning("StandardInfo.db was %s before a repair stopped part way could keep it; its companions are set "
                     "apart.",
                     writtenOver ? "written over through its kept name" : "replaced or removed");
            if (!gatherCompanions(fileName, swap, false, writtenOver, why))
                return false;
            for (const char* suffix : kCompanions) {
                if (isThere(apartName(swap.aside, suffix)))
                    found.setApart << apartName(swap.aside, suffix);
            }
            found.userFileGone = !isThere(fileName);
            if (writtenOver)
                found.writtenOver = swap.aside;
            return true;
        }
        default:
            qWarning("StandardInfo.db: what a repair stopped part way left cannot be told apart; every file is left "
                     "where it is.");
            found.finding = StoppedSwap::LeftAsFound;
            found.userFileGone = !isThere(fileName);
            return separateKeptNames(fileName, why);
        }
    }

    // A swap stopped with no record shows by the user's file being linked to
    // a kept name: only that name is undone, never another kept file.
    struct stat user {};
    if (::lstat(nativeName(fileName).constData(), &user) != 0 || user.st_nlink < 2)
        return true;
    for (const QString& name : keptNamesIn(info)) {
        const QString aside = info.absolutePath() + QLatin1Char('/') + name;
        if (!sameFile(aside, fileName))
            continue;
        qWarning("StandardInfo.db: a repair stopped part way is undone (%s).", qPrintable(name));
        if (!putBack(fileName, aside, why))
            return false;
    }
    return true;
}

void forgetStoppedSwap(const QString& fileName, const StoppedSwap& found)
{
    QString why;
    // Another name of the file in place, as long as it still is one.
    if (!found.writtenOver.isEmpty() && sameFile(found.writtenOver, fileName) && !removeName(found.writtenOver, why))
        qWarning("StandardInfo.db: %s could not be removed: %s", qPrintable(QFileInfo(found.writtenOver).fileName()),
                 qPrintable(why));
    removeRecord(swapRecordFile(fileName), why);
}
