#pragma once
// A file read or written whole, as fixtures make and tests check them.

#include <QByteArray>
#include <QString>

// The whole file at path; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// path holding data alone; false when it could not be written whole.
bool writeBytes(const QString& path, const QByteArray& data);
