#pragma once
// Folders named by the bytes the system has them by, for names that are not
// UTF-8: the framework's listings leave such a name out, so neither QDir nor
// QTemporaryDir can see it or remove it.

#include <QByteArray>
#include <QList>

// The names in a folder, sorted, without "." and "..".
QList<QByteArray> namesIn(const QByteArray& folder);

// Removes path and everything below it; a link is removed, not followed.
void removeTree(const QByteArray& path);
