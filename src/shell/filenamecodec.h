#pragma once
// The local 8-bit encoding of the process (file names, command-line
// arguments): UTF-8, where each byte that is no part of valid UTF-8 becomes a
// code point of its own, U+DC80 to U+DCFF, and is written back as that byte.
// A file whose name is not valid UTF-8 (Latin-1 bytes, say) can then be named,
// opened and handed to OpenCV like any other; the framework's own UTF-8 codec
// turns such bytes into U+FFFD and the file can no longer be found.

#include <QTextCodec>
#include <QUrl>

class FileNameCodec : public QTextCodec
{
public:
    // Makes it the codec of QFile::encodeName and decodeName (the locale's
    // codec) when the locale's is UTF-8; other encodings are left as they are.
    // Before the application object exists, which takes the name of the
    // program's folder once and keeps it.
    static void installForUtf8Locale();
    // The one codec of the process; the framework owns it and deletes it at exit.
    static FileNameCodec* instance();

    QByteArray name() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;
};

// The file: URL of a local file as the desktop's programs need it: the
// name's own bytes (QFile::encodeName), percent-encoded. QUrl::fromLocalFile
// writes the text as UTF-8, which names another file when the name is not.
QUrl localFileUrl(const QString& path);
