#pragma once
// Names an SQLite connection's file by the bytes the system knows it by.

#include <QSqlDatabase>
#include <QString>

// The framework's SQLite driver hands the database name to SQLite as UTF-8,
// which loses the bytes of a folder name that is not valid UTF-8 (see
// FileNameCodec); as a "file:" URI with every byte percent-encoded the name
// reaches the system unchanged. connectOptions are added to the driver's own.
void nameDatabaseFile(QSqlDatabase& db, const QString& fileName, const QString& connectOptions = QString());
