#pragma once
// A folder where writing a file fails for one reason of the system's:
// ENOSPC (a small file system filled), EROFS (a small file system made
// read-only) or EACCES (a read-only file in a writable folder, binding root
// too). Mounting needs root; without it whyNot() says why, for a QSKIP.

#include "rootobeysfilemodes.h"
#include "smallfilesystem.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class FailingFolder
{
public:
    // diskBytes: the size of the small file system, for ENOSPC and EROFS.
    FailingFolder(int reason, qint64 diskBytes = 64 * 1024);
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    bool isReady() const { return !m_disk || m_disk->isMounted(); }
    QString whyNot() const { return m_disk ? m_disk->whyNot() : QString(); }
    QString path() const { return m_disk ? m_disk->path() : m_plain.path(); }

    // Makes writes fail from now on, what is there (an old file) being kept:
    // fills the disk but for freeBlocks blocks (its rest in a file named
    // "filler"), makes it read-only, or makes file, which must exist,
    // read-only. Empty when done, else what could not be done.
    QString makeWritesFail(const QString& file, int freeBlocks = 0);

private:
    int m_reason;
    QTemporaryDir m_plain;
    std::unique_ptr<SmallFileSystem> m_disk;
    std::optional<RootObeysFileModes> m_obeying; // given back first
};
