#pragma once
// Lays a classic little-endian TIFF's first picture out anew by hand, in
// layouts no writer makes: entries changed, dropped, added or out of order,
// its strips or tiles moved apart or far into the file, its directory and
// its values written where the test wants them. The bytes between are
// filler, never zero, so that a byte a reader leaves unread shows.

#include <QByteArray>
#include <QPair>
#include <QVector>
#include <QtGlobal>

class TiffRelayout
{
public:
    // The file as libtiff or OpenCV wrote it; valid() is false when it is
    // not a classic little-endian TIFF.
    explicit TiffRelayout(const QByteArray& file);

    bool valid() const { return m_valid; }

    // A tag's values (SHORT or LONG, as the entry gives them); empty when absent.
    QVector<quint64> values(quint16 tag) const;
    // Sets a tag's values as SHORTs (type 3) or LONGs (4), adding the entry
    // where it is missing, in its place by tag number.
    void set(quint16 tag, quint16 type, const QVector<quint64>& values);
    void remove(quint16 tag);
    // Puts the entry of tag first, out of the order of tag numbers.
    void putFirst(quint16 tag);

    // The strips or tiles, each gap bytes after the one before, the first at
    // first: their offsets set to match.
    void movePieces(quint64 first, quint64 gap);

    // Bytes of the test's own at a place, over the filler there (a JPEG
    // stream an entry points to, say).
    void placeBytes(quint64 at, const QByteArray& bytes) { m_placed << qMakePair(at, bytes); }

    // The file: the header, what was placed, the pieces where they were put, then the
    // directory and after it its values that do not fit in their entries,
    // valuesApart bytes of filler between the two.
    QByteArray bytes(quint64 valuesApart = 0) const;

private:
    struct Entry
    {
        quint16 tag = 0;
        quint16 type = 0;
        QVector<quint64> values;
        QByteArray raw; // the values of a type kept as it is, and how many
        quint32 rawCount = 0;
    };

    int find(quint16 tag) const;
    quint16 offsetsTag() const;

    bool m_valid = false;
    QVector<Entry> m_entries;
    QVector<QByteArray> m_pieces;
    QVector<quint64> m_pieceAt;
    QVector<QPair<quint64, QByteArray>> m_placed;
};
