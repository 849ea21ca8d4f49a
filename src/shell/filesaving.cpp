#include "filesaving.h"

#include "prompter.h"
#include "systemlock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Temporary files of a write to "name.ext" are ".name.lumivex-XXXXXX.ext"
// beside it: hidden, and named so that no other file is taken for one.
const QLatin1String kTemporaryMark(".lumivex-");

QString temporarySuffix(const QFileInfo& target)
{
    return target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
}

QString temporaryStem(const QFileInfo& target)
{
    return QLatin1Char('.') + target.completeBaseName() + kTemporaryMark;
}

// A write that was killed leaves its temporary file behind; the next write of
// the same target removes it. One that a running write still holds locked
// (another process of ours) is left alone.
void removeStaleTemporaries(const QFileInfo& target)
{
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(temporaryStem(target))
                                  + QStringLiteral("[A-Za-z0-9]{6}") + QRegularExpression::escape(temporarySuffix(target))
                                  + QLatin1Char('$'));
    const QFileInfoList entries = QDir(target.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!ours.match(entry.fileName()).hasMatch())
            continue;
        SystemLock unused(entry.absoluteFilePath());
        if (unused.tryLock() == SystemLock::Acquired && QFile::remove(entry.absoluteFilePath()))
            qDebug().noquote() << "removed the leftover temporary file" << entry.absoluteFilePath();
    }
}

// The suffixes of a filter list, each with the other name its format goes by.
QStringList suffixesWithAliases(const QString& filter)
{
    static const QList<QPair<QLatin1String, QLatin1String>> aliases = {
        { QLatin1String("jpg"), QLatin1String("jpeg") }, { QLatin1String("tif"), QLatin1String("tiff") }
    };
    QStringList suffixes = filterSuffixes(filter);
    for (const auto& alias : aliases) {
        if (suffixes.contains(alias.first) && !suffixes.contains(alias.second))
            suffixes.append(alias.second);
        else if (suffixes.contains(alias.second) && !suffixes.contains(alias.first))
            suffixes.append(alias.first);
    }
    return suffixes;
}

// A writer that reports only failure says nothing of a full disk; the file
// system does. Its temporary file, still there, holds whatever fitted, so a
// write that ran out of room leaves next to nothing free. The few blocks of
// slack cover file systems that refuse a write before the last block is
// taken.
bool fileSystemIsFull(const QString& path)
{
    struct statvfs fs;
    // Asked of the folder: a writer may have removed its file.
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) != 0 || fs.f_frsize == 0)
        return false;
    // Root may use the blocks a file system keeps back from users.
    const fsblkcnt_t freeBlocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return freeBlocks < 16;
}

// Writes data as the whole file at path; false with the system's reason.
bool writeWholeFile(const QString& path, const QByteArray& data, QString* why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is retried, and the next one names the reason (a
        // write of nothing names none: the caller asks the file system).
        if (written <= 0) {
            if (written < 0)
                *why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        next += written;
        left -= written;
    }
    if (::close(fd) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// The mode a file created with open(2) for everyone to read and write gets
// under the process's umask. The umask is read from /proc: umask(2) only
// tells it by changing it, for every thread at once. Without /proc the file
// stays private to its owner.
mode_t plainlyCreatedMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // A few dozen short lines.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(0666 & ~mask);
            break;
        }
    }
    return S_IRUSR | S_IWUSR;
}

using ReasonedWriter = std::function<bool(const QString& tempPath, QString* why)>;
} // namespace

QString defaultSaveFolder()
{
    for (const QString& desktop : QStandardPaths::standardLocations(QStandardPaths::DesktopLocation)) {
        if (QFileInfo(desktop).isDir())
            return desktop;
    }
    return QDir::homePath();
}

QStringList filterSuffixes(const QString& filter)
{
    QStringList suffixes;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    auto it = pattern.globalMatch(filter);
    while (it.hasNext()) {
        const QString suffix = it.next().captured(1).toLower();
        if (!suffixes.contains(suffix))
            suffixes.append(suffix);
    }
    return suffixes;
}

QString withFilterSuffix(const QString& name, const QString& filter)
{
    if (name.isEmpty())
        return name;
    const QStringList suffixes = filterSuffixes(filter);
    if (suffixes.isEmpty() || suffixes.contains(QFileInfo(name).suffix().toLower()))
        return name;
    // "g." under "*.png" is "g.png", not "g..png".
    return name.endsWith(QLatin1Char('.')) ? name + suffixes.first() : name + QLatin1Char('.') + suffixes.first();
}

namespace {
// The name a dialog's answer is written to.
QString savedName(const QString& name, const QString& filter, const QString& chosenFilter)
{
    // A suffix that another filter of the same list offers ("g.png" under the
    // TIFF filter), or the other name of one ("g.jpeg" under "*.jpg"), is
    // the user's choice of format: keep it. Another kind's suffix is not.
    if (suffixesWithAliases(filter).contains(QFileInfo(name).suffix().toLower()))
        return name;
    // A dialog that reports no filter (or a combined one) picks by the whole list.
    return withFilterSuffix(name, chosenFilter.isEmpty() ? filter : chosenFilter);
}
} // namespace

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter)
{
    QString start = defaultSaveFolder() + QLatin1Char('/');
    // Kept across turns: the dialog opened again preselects the format picked.
    QString chosenFilter;
    for (;;) {
        const QString name = Prompter::instance().saveFile(parent, caption, start, filter, &chosenFilter);
        if (selectedFilter)
            *selectedFilter = chosenFilter;
        if (name.isEmpty())
            return name;
        const QString path = savedName(name, filter, chosenFilter);
        // The dialog asked before replacing the name as typed; the name with
        // a suffix added is another file, which it never asked about.
        if (path == name || !QFileInfo::exists(path))
            return path;
        if (Prompter::instance().askYesNo(parent, QObject::tr("Warning"),
                                          QObject::tr("%1 already exists.\nDo you want to replace it?")
                                              .arg(QDir::toNativeSeparators(path))))
            return path;
        // No: the dialog again as the user left it, as after declining its
        // own question: the folder and the name as typed.
        start = name;
    }
}

namespace {
bool replaceThroughTemporary(const QString& target, const ReasonedWriter& write, QString* error)
{
    // A link is followed: the file it points to gets the new contents and the link stays.
    const QFileInfo given(target);
    const QFileInfo info(!given.isSymLink() ? target
                         : given.exists()   ? given.canonicalFilePath()
                                            : given.symLinkTarget());
    auto fail = [&](const QString& why) {
        qWarning().noquote() << "write of" << target << "failed:" << why;
        if (error)
            *error = why;
        return false;
    };
    if (info.isDir())
        return fail(QObject::tr("It is a folder."));
    // A device or a pipe cannot be replaced by a file.
    if (info.exists() && !info.isFile())
        return fail(QObject::tr("It is not a regular file."));
    // A file made read-only is kept from being replaced, as it is kept from
    // being written: the new file moved over it would get past its mode.
    if (info.exists()
        && ::faccessat(AT_FDCWD, QFile::encodeName(info.absoluteFilePath()).constData(), W_OK, AT_EACCESS) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    removeStaleTemporaries(info);
    // QTemporaryFile reserves a unique name beside the target; the writer then
    // writes that path itself, so the reservation is only closed, not removed.
    QTemporaryFile reservation(info.absolutePath() + QLatin1Char('/') + temporaryStem(info) + QLatin1String("XXXXXX")
                               + temporarySuffix(info));
    reservation.setAutoRemove(false);
    if (!reservation.open())
        return fail(reservation.errorString());
    // Held until the write is over: it tells a later cleanup that this file is in use.
    SystemLock inUse(reservation.fileName());
    inUse.tryLock();
    const QString tempPath = reservation.fileName();
    reservation.close();

    bool written = false;
    QString why;
    try {
        written = write(tempPath, &why);
    } catch (const std::exception& e) {
        QFile::remove(tempPath);
        return fail(QString::fromLocal8Bit(e.what()));
    }
    if (!written) {
        // Asked before the temporary file gives its space back.
        if (why.isEmpty())
            why = fileSystemIsFull(tempPath) ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                                             : QObject::tr("The file could not be written completely.");
        QFile::remove(tempPath);
        return fail(why);
    }
    // The data reaches the disk before the name is moved: a full disk or an
    // error that only shows when the file system writes back is caught here.
    const int fd = ::open(QFile::encodeName(tempPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        QFile::remove(tempPath);
        return fail(why);
    }
    ::close(fd);
    // The temporary file is private to its owner; the result should carry the
    // old file's permissions, or those of a plainly created file. Set once
    // written and synced, so that neither meets them.
    struct stat old;
    const bool replacing = ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &old) == 0;
    ::chmod(QFile::encodeName(tempPath).constData(), replacing ? old.st_mode & 0777 : plainlyCreatedMode());
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        return fail(why);
    }
    return true;
}
} // namespace

bool writeThroughTemporary(const QString& target, const std::function<bool(const QString& tempPath)>& write,
                           QString* error)
{
    return replaceThroughTemporary(
        target, [&write](const QString& tempPath, QString*) { return write(tempPath); }, error);
}

bool writeThroughTemporary(const QString& target, const QByteArray& data, QString* error)
{
    return replaceThroughTemporary(
        target, [&data](const QString& tempPath, QString* why) { return writeWholeFile(tempPath, data, why); },
        error);
}
