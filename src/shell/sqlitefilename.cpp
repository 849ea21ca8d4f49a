#include "sqlitefilename.h"

#include <QFile>
#include <QFileInfo>

void nameDatabaseFile(QSqlDatabase& db, const QString& fileName, const QString& connectOptions)
{
    // An empty authority ("file://" before the absolute path) keeps a path
    // that starts with two slashes from being read as a host name.
    const QByteArray bytes = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    db.setDatabaseName(QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/")));
    QString options = QStringLiteral("QSQLITE_OPEN_URI");
    if (!connectOptions.isEmpty())
        options += QLatin1Char(';') + connectOptions;
    db.setConnectOptions(options);
}
