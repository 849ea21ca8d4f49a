/*
 * Reads and deletes folders through the C library with names kept as raw bytes; nothing reports a
 * failure, so a folder that cannot be opened reads as empty.
 */
#include "bytenames.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <ftw.h>

QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    // readdir promises no order, so sorting keeps listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const QByteArray& path)
{
    // Deepest first, so that each folder is empty when its turn comes.
    ::nftw(
        path.constData(), [](const char* name, const struct stat*, int, FTW*) { return std::remove(name), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}
