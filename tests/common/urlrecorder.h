#pragma once
// Stands in for the desktop's program for files: installed with
// QDesktopServices::setUrlHandler("file", recorder, "open"), it keeps every
// URL the program asks the desktop to open.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

    // Each opened URL's path as the bytes the file system is given (a name
    // need not be UTF-8); empty for a URL that is not of a local file.
    QList<QByteArray> openedPaths() const
    {
        QList<QByteArray> paths;
        for (const QUrl& url : opened)
            paths << (url.scheme() == QLatin1String("file")
                          ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                          : QByteArray());
        return paths;
    }
public slots:
    void open(const QUrl& url) { opened << url; }
};
