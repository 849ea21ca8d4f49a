#pragma once
// Stands in for the desktop's program for files: installed with
// QDesktopServices::setUrlHandler("file", recorder, "open"), it keeps every
// URL the program asks the desktop to open.

#include <QList>
#include <QObject>
#include <QUrl>

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};
