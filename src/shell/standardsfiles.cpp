#include "standardsfiles.h"

#include "filesaving.h"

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

QByteArray nativeName(const QString& name)
{
    return QFile::encodeName(name);
}

bool isThere(const QString& name)
{
    struct stat info {};
    return ::lstat(nativeName(name).constData(), &info) == 0;
}

bool sameFile(const QString& one, const QString& other)
{
    struct stat first {};
    struct stat second {};
    return ::stat(nativeName(one).constData(), &first) == 0 && ::stat(nativeName(other).constData(), &second) == 0
        && first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

// Tells the user's file from another put in its place: one copied over it
// keeps its inode but not its size and time of change, one moved there
// has an inode of its own. Its status time is left out, as the swap's link
// changes it. Empty when the file is not there.
QString identityOf(const QString& fileName)
{
    struct stat info {};
    if (::stat(nativeName(fileName).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(qulonglong(info.st_dev))
        .arg(qulonglong(info.st_ino))
        .arg(qlonglong(info.st_size))
        .arg(qlonglong(info.st_mtim.tv_sec))
        .arg(qlonglong(info.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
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
    return copyFile(from, to, why);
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
        // One file under both names needs only the kept name gone.
        const bool back = isThere(home) ? sameFile(kept, home) && removeName(kept, why) : renameFile(kept, home, why);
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

// A kept name linked to the user's file, which was written over in place
// meanwhile, becomes a file of its own: its companions must never reach the
// user's file, whoever opens it. False, with why, when it could not.
bool standApart(const QString& fileName, const QString& aside, QString& why)
{
    if (!sameFile(aside, fileName))
        return true;
    const QString copy = aside + QStringLiteral(".copy");
    // What a start stopped here before made of it.
    QFile::remove(copy);
    if (copyFile(aside, copy, why) && renameFile(copy, aside, why))
        return true;
    QFile::remove(copy);
    return false;
}

bool removeRecord(const QString& record, QString& why)
{
    if (!isThere(record) || removeName(record, why))
        return true;
    qWarning("StandardInfo.db: the record of a swap could not be removed: %s", qPrintable(why));
    return false;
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
    QByteArray recordText = "keptAs=" + QFileInfo(aside).fileName().toUtf8() + '\n';
    const QString identity = identityOf(fileName);
    if (!identity.isEmpty())
        recordText += "identity=" + identity.toUtf8() + '\n';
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

bool undoStoppedSwap(const QString& fileName, const QString& built, QString& why, KeptAlone* left)
{
    const QFileInfo info(fileName);
    const QString record = swapRecordFile(fileName);
    if (isThere(record)) {
        const QSettings swap(record, QSettings::IniFormat);
        const QString kept = swap.value(QStringLiteral("keptAs")).toString();
        // A record of an earlier version names no file: its swap is undone as then.
        const QString began = swap.value(QStringLiteral("identity")).toString();
        const QString aside = info.absolutePath() + QLatin1Char('/') + kept;
        // Once built has taken the user's file's place the swap is over.
        if (isThere(built) && isKeptName(fileName, kept)) {
            const bool gone = !isThere(fileName);
            if (gone || began.isEmpty() || identityOf(fileName) == began) {
                qWarning("StandardInfo.db: a repair stopped part way is undone (%s).", qPrintable(kept));
                if (!putBack(fileName, aside, why))
                    return false;
                if (gone && left && isThere(aside))
                    *left = { aside, true };
            } else {
                // The companions kept belong to the file the swap began
                // with: beside another, SQLite would apply them to it.
                qWarning("StandardInfo.db is not the file a repair stopped part way began with; it is left as it is "
                         "and %s is kept.",
                         qPrintable(kept));
                if (!standApart(fileName, aside, why))
                    return false;
                if (left)
                    *left = { aside, false };
            }
        }
        // One that stays is removed again before the next repair.
        QString unused;
        removeRecord(record, unused);
    }

    // A swap stopped with no record (an earlier version of the program made
    // none) shows by the user's file being linked to a kept name: only that
    // name is undone, never another kept file.
    struct stat user {};
    if (::stat(nativeName(fileName).constData(), &user) != 0 || user.st_nlink < 2)
        return true;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({ info.completeBaseName() + QStringLiteral("-unusable-*.db") }, QDir::Files);
    for (const QString& name : names) {
        const QString aside = info.absolutePath() + QLatin1Char('/') + name;
        if (!sameFile(aside, fileName))
            continue;
        qWarning("StandardInfo.db: a repair stopped part way is undone (%s).", qPrintable(name));
        if (!putBack(fileName, aside, why))
            return false;
    }
    return true;
}
