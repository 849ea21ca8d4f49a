/*
 * Takes a little-endian TIFF apart into directory entries and data pieces, and builds a new file
 * from them. The constructor reads both, the editing methods change only what is held in memory,
 * and bytes() then computes every position afresh. Pieces and their offsets are kept in step by
 * movePieces, which needs the offsets entry to be there, so valid() comes first.
 */
#include "tiffrelayout.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr char FILLER = char(0xA5);

// Bytes per value of a TIFF field type; 0 marks a type not known here, on which the constructor
// gives up.
int typeWidth(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Width must be 2 or 4: anything but 2 reads four bytes. A place outside the file reads as 0.
quint64 get(const QByteArray& bytes, qint64 at, int width)
{
    if (at < 0 || at + width > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return width == 2 ? qFromLittleEndian<quint16>(p) : qFromLittleEndian<quint32>(p);
}

// Writes the low width bytes of value, lowest first, growing the array if needed: 273 in width 2
// becomes 11 01 in hex.
void put(QByteArray& bytes, qint64 at, quint64 value, int width)
{
    if (bytes.size() < at + width)
        bytes.resize(int(at + width));
    for (int i = 0; i < width; ++i)
        bytes[int(at + i)] = char((value >> (8 * i)) & 0xFF);
}

// Puts part at `at`, the bytes before it filler where the file is shorter.
void place(QByteArray& bytes, qint64 at, const QByteArray& part)
{
    if (bytes.size() < at)
        bytes.append(QByteArray(int(at - bytes.size()), FILLER));
    if (bytes.size() < at + part.size())
        bytes.resize(int(at + part.size()));
    std::copy(part.begin(), part.end(), bytes.begin() + at);
}

} // namespace

TiffRelayout::TiffRelayout(const QByteArray& file)
{
    if (!file.startsWith(QByteArray("II*\0", 4)))
        return;
    const qint64 directory = qint64(get(file, 4, 4));
    const quint64 count = get(file, directory, 2);
    // A directory is a 2-byte count and 12 bytes per entry: ten entries at 8 need a file of at
    // least 130 bytes.
    if (directory <= 0 || directory + 2 + 12 * qint64(count) > file.size())
        return;
    for (quint64 i = 0; i < count; ++i) {
        const qint64 at = directory + 2 + 12 * qint64(i);
        Entry entry;
        entry.tag = quint16(get(file, at, 2));
        entry.type = quint16(get(file, at + 2, 2));
        const quint32 values = quint32(get(file, at + 4, 4));
        const int width = typeWidth(entry.type);
        // Values of up to 4 bytes sit in the entry itself, longer ones where it points: two SHORTs
        // are inline, three (6 bytes) are not.
        const qint64 from = quint64(width) * values <= 4 ? at + 8 : qint64(get(file, at + 8, 4));
        if (width == 0 || from + qint64(width) * values > file.size())
            return;
        // SHORTs and LONGs become numbers that can be edited; other types stay raw bytes with
        // their count.
        if (entry.type == 3 || entry.type == 4) {
            for (quint32 v = 0; v < values; ++v)
                entry.values << get(file, from + qint64(v) * width, width);
        } else {
            entry.raw = file.mid(int(from), width * int(values));
            entry.rawCount = values;
        }
        m_entries << entry;
    }
    const QVector<quint64> offsets = values(offsetsTag());
    // Strip offsets (273) pair with byte counts in 279, tile offsets (324) with those in 325.
    const QVector<quint64> counts = values(offsetsTag() == 273 ? 279 : 325);
    if (offsets.isEmpty() || offsets.size() != counts.size())
        return;
    for (int i = 0; i < offsets.size(); ++i) {
        m_pieces << file.mid(int(offsets[i]), int(counts[i]));
        m_pieceAt << offsets[i];
    }
    m_valid = true;
}

int TiffRelayout::find(quint16 tag) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].tag == tag)
            return i;
    }
    return -1;
}

quint16 TiffRelayout::offsetsTag() const
{
    return find(324) >= 0 && find(273) < 0 ? 324 : 273;
}

QVector<quint64> TiffRelayout::values(quint16 tag) const
{
    const int i = find(tag);
    return i >= 0 ? m_entries[i].values : QVector<quint64>();
}

void TiffRelayout::set(quint16 tag, quint16 type, const QVector<quint64>& values)
{
    int i = find(tag);
    if (i < 0) {
        // Goes before the first larger tag. After putFirst(324) a new 270 would land ahead of it,
        // so putFirst belongs after additions.
        i = int(std::find_if(m_entries.begin(), m_entries.end(), [tag](const Entry& e) { return e.tag > tag; })
                - m_entries.begin());
        m_entries.insert(i, Entry());
        m_entries[i].tag = tag;
    }
    m_entries[i].type = type;
    m_entries[i].values = values;
    // bytes() takes the count from rawCount while raw is not empty, so stale raw bytes would
    // outvote the new values.
    m_entries[i].raw.clear();
    m_entries[i].rawCount = 0;
}

void TiffRelayout::remove(quint16 tag)
{
    const int i = find(tag);
    if (i >= 0)
        m_entries.remove(i);
}

void TiffRelayout::putFirst(quint16 tag)
{
    const int i = find(tag);
    if (i > 0)
        m_entries.move(i, 0);
}

// With pieces of 100 and 50 bytes, first 1000 and gap 10, the offsets become 1000 and 1110. They
// are stored as LONGs, since a SHORT ends at 65535.
void TiffRelayout::movePieces(quint64 first, quint64 gap)
{
    quint64 at = first;
    for (int i = 0; i < m_pieces.size(); ++i) {
        m_pieceAt[i] = at;
        at += quint64(m_pieces[i].size()) + gap;
    }
    const int entry = find(offsetsTag());
    m_entries[entry].type = 4;
    m_entries[entry].values = m_pieceAt;
}

QByteArray TiffRelayout::bytes(quint64 valuesApart) const
{
    QByteArray file("II*\0\0\0\0\0", 8);
    for (const auto& placed : m_placed)
        place(file, qint64(placed.first), placed.second);
    for (int i = 0; i < m_pieces.size(); ++i)
        place(file, qint64(m_pieceAt[i]), m_pieces[i]);
    // TIFF directories start at an even offset: 131 becomes 132.
    const qint64 directory = (file.size() + 1) / 2 * 2;
    put(file, 4, quint64(directory), 4);
    // Skips the count, the entries and the 4-byte link to the next directory: 132 with ten entries
    // gives 258.
    qint64 valuesAt = directory + 2 + 12 * m_entries.size() + 4 + qint64(valuesApart);
    QByteArray entries;
    put(entries, 0, quint64(m_entries.size()), 2);
    QVector<QPair<qint64, QByteArray>> apart;
    for (const Entry& e : m_entries) {
        QByteArray stored = e.raw;
        const int width = typeWidth(e.type);
        for (int v = 0; v < e.values.size(); ++v)
            put(stored, qint64(v) * width, e.values[v], width);
        const quint32 count = e.raw.isEmpty() ? quint32(e.values.size()) : e.rawCount;
        const qint64 at = entries.size();
        put(entries, at, e.tag, 2);
        put(entries, at + 2, e.type, 2);
        put(entries, at + 4, count, 4);
        if (stored.size() <= 4) {
            // Zeroes the field first, which pads short values and makes the room the copy below
            // needs.
            put(entries, at + 8, 0, 4);
            std::copy(stored.begin(), stored.end(), entries.begin() + at + 8);
        } else {
            put(entries, at + 8, quint64(valuesAt), 4);
            apart << qMakePair(valuesAt, stored);
            valuesAt += (stored.size() + 1) / 2 * 2;
        }
    }
    put(entries, entries.size(), 0, 4); // no next directory
    place(file, directory, entries);
    // Keeps the gap in the file even when no value lies outside its entry.
    if (valuesApart > 0)
        place(file, file.size(), QByteArray(int(valuesApart), FILLER));
    for (const auto& values : apart)
        place(file, values.first, values.second);
    return file;
}
