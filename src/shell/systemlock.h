#pragma once

#include <QString>

// An exclusive lock on a file or folder, shared between processes, that the
// kernel drops when the holder ends, however it ends (kill -9 included).
class SystemLock
{
public:
    enum Result { Acquired, Busy, Failed };

    explicit SystemLock(const QString& path);
    ~SystemLock();
    SystemLock(const SystemLock&) = delete;
    SystemLock& operator=(const SystemLock&) = delete;

    // Busy: another holder has it. Failed: the path could not be opened.
    Result tryLock();
    // Waits for the other holder; false only when the path could not be opened.
    bool lock();
    void unlock();
    bool isLocked() const { return fd >= 0; }
    QString path() const { return lockPath; }

private:
    int openPath() const;
    Result acquire(bool wait);

    QString lockPath;
    int fd = -1;
};
