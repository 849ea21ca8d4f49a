#pragma once
// A picture file's bytes, read into memory once for the check and the decoder
// to share: a file that another program shortens or rewrites meanwhile
// changes nothing of what was read, and cannot end the program as a file
// mapped into memory would.

#include "picturefileheader.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QFile;

// Told how many bytes of the file are at hand, each time more came in.
using PictureReadObserver = std::function<void(qint64 bytesRead)>;
// Told what the head of a PNG, or the first directory of a TIFF and its
// values, declare: true when the picture is refused whatever its data.
using PictureHeadCheck = std::function<bool(const PictureFileHeader& head)>;

// Bytes of a file in memory, each at its offset in the file; a part never
// read holds zeros: a hole of a sparse file, as the file does there, or a
// part of a TIFF that its first picture does not need, which costs no
// memory either. More bytes than a cv::Mat row holds
// (INT_MAX) are kept in a file in memory, which decoders that take only a
// file name can open.
class PictureBytes
{
public:
    PictureBytes() = default;
    PictureBytes(PictureBytes&& other) noexcept;
    PictureBytes& operator=(PictureBytes&& other) noexcept;
    ~PictureBytes();

    const uchar* data() const { return m_data; }
    qint64 size() const { return m_size; }

    // Room for capacity bytes, the bytes at hand kept. Throws std::bad_alloc.
    void reserve(qint64 capacity);
    // size at most the capacity.
    void setSize(qint64 size) { m_size = qBound<qint64>(0, size, m_capacity); }
    // Reads up to count bytes of the open file handle from offset at into
    // the same place here, within the capacity: how many were read, 0 at the
    // file's end, -1 on an error (errno says which).
    qint64 readFrom(int handle, qint64 at, qint64 count);
    // Pages of the usual size for what is read from here on: bytes read in
    // places far apart (a sparse file's, or the parts of a TIFF's first
    // picture) would each take a large page around them.
    void useSmallPages();
    // The file in memory the bytes are kept in, cut to their size and sealed
    // against any change, to be opened by name (/proc/self/fd/N); data() is
    // gone then. -1 when the bytes are not kept in such a file.
    int sealedFile();

private:
    void release();

    uchar* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_capacity = 0;
    int m_file = -1; // the file in memory, mapped for reading at m_data while data() is there
    bool m_smallPages = false;
};

struct PictureFileRead
{
    PictureBytes bytes;
    // Valid when the head of a JPEG, PNG or BMP, or the first directory of
    // a TIFF, declares this size, larger than MAX_PICTURE_SIDE either way:
    // the rest of the file was not read.
    QSize oversize;
    // Set when the caller refused the picture from its head (see
    // PictureHeadCheck), as the head declares it: the rest was not read.
    std::optional<PictureFileHeader> refusedHead;
    QString error; // what the system said when reading failed; empty otherwise
};

// Reads the open file from its start, each byte once: at most the size it
// had when opened, less when it ends sooner, and no more than the head of a
// JPEG, PNG or BMP that declares a size too large to open. Of a TIFF only
// what the check and the decoder read of its first picture (see
// readTiffParts in picturefilebytes.h): its size is that of the file, or less when the
// file ends sooner, and no more than its first directory of one too large
// to open, nor of one whose head refuses turns down. Throws std::bad_alloc
// when the memory for the bytes cannot be had.
PictureFileRead readPictureFile(QFile& file, const PictureReadObserver& observer = nullptr,
                                const PictureHeadCheck& refuses = nullptr);
