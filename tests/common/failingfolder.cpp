#include "failingfolder.h"

#include <QFile>

#include <cerrno>

FailingFolder::FailingFolder(int reason, qint64 diskBytes)
    : m_reason(reason)
{
    // A read-only file needs no file system of its own: it lies in a writable folder.
    if (reason != EACCES)
        m_disk = std::make_unique<SmallFileSystem>(diskBytes);
}

QString FailingFolder::makeWritesFail(const QString& file, int freeBlocks)
{
    if (m_reason == ENOSPC)
        return m_disk->fill(freeBlocks) ? QString() : QStringLiteral("the small file system could not be filled");
    if (m_reason == EROFS)
        return m_disk->makeReadOnly() ? QString() : QStringLiteral("the small file system could not be made read-only");
    // Failing here, not skipping: as root the rows would test nothing.
    m_obeying.emplace();
    if (!m_obeying->inForce())
        return QStringLiteral("root's power to write past a file's mode could not be set aside");
    if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup))
        return QStringLiteral("%1 could not be made read-only").arg(file);
    return QString();
}
