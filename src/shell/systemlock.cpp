#include "systemlock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SystemLock::SystemLock(const QString& path)
    : lockPath(path)
{
}

SystemLock::~SystemLock()
{
    unlock();
}

int SystemLock::openPath() const
{
    const QByteArray native = QFile::encodeName(lockPath);
    // Close-on-exec: a program we start must not inherit the lock and keep it
    // after we are gone. Read-only still locks a file another user created.
    int handle = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (handle < 0)
        handle = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    return handle;
}

SystemLock::Result SystemLock::acquire(bool wait)
{
    if (fd >= 0)
        return Acquired;
    const int handle = openPath();
    if (handle < 0)
        return Failed;
    int rc;
    do {
        rc = ::flock(handle, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(handle);
        return busy ? Busy : Failed;
    }
    fd = handle;
    return Acquired;
}

SystemLock::Result SystemLock::tryLock()
{
    return acquire(false);
}

bool SystemLock::lock()
{
    return acquire(true) == Acquired;
}

void SystemLock::unlock()
{
    if (fd < 0)
        return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}
