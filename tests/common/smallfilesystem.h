#pragma once
// A small tmpfs mounted on a fresh folder while the object lives: where
// writers meet a full disk or a read-only file system. Mounting needs root;
// without it isMounted() is false and whyNot() says why, for a QSKIP.

#include <QString>
#include <QTemporaryDir>

class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 bytes = 64 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }

    // Takes up all the space left with a file named "filler", but for
    // freeBlocks blocks of the file system.
    bool fill(int freeBlocks = 0);
    bool makeReadOnly();

private:
    QTemporaryDir m_dir; // removed after the unmount
    bool m_mounted = false;
    QString m_whyNot;
};
