// TIFF: the strips or tiles of the first picture as libtiff itself finds
// them, its directory read from the file as libtiff asks for it.
#include "picturefilebytes.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace picturefile {

namespace {

// The file as libtiff reads it here: each read has its bytes read from the
// file first, so that whatever libtiff looks at to find the pieces is the
// file's, never a byte left unread.
struct OnDemandFile
{
    const uchar* data;
    quint64& length;
    const TiffPartsRead& read;
    quint64 pos = 0;

    static tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* file = static_cast<OnDemandFile*>(handle);
        if (size <= 0 || file->pos >= file->length)
            return 0;
        const quint64 wanted = qMin(quint64(size), file->length - file->pos);
        file->length = file->read({ { file->pos, wanted } });
        if (file->pos >= file->length)
            return 0;
        const quint64 got = qMin(wanted, file->length - file->pos);
        std::memcpy(buffer, file->data + file->pos, size_t(got));
        file->pos += got;
        return tmsize_t(got);
    }

    static tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

    static toff_t seekProc(thandle_t handle, toff_t offset, int whence)
    {
        auto* file = static_cast<OnDemandFile*>(handle);
        switch (whence) {
        case SEEK_SET: file->pos = offset; break;
        case SEEK_CUR: file->pos += offset; break;
        case SEEK_END: file->pos = file->length + offset; break;
        default: return toff_t(-1);
        }
        return file->pos;
    }

    static int closeProc(thandle_t) { return 0; }
    static toff_t sizeProc(thandle_t handle) { return static_cast<OnDemandFile*>(handle)->length; }
    // Not mapped, as the decoder reads a file in memory: through reads alone.
    static int mapProc(thandle_t, void**, toff_t*) { return 0; }
    static void unmapProc(thandle_t, void*, toff_t) {}
};

// libtiff says nothing here: what it has to say of the file it says again
// when the picture is decoded, where it is listened to.
int quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// The bytes libtiff's decoding of an uncompressed strip or tile takes from
// its offset when it reads the piece whole, whatever its byte count says:
// a strip's rows in the picture (the last one's rows left), a whole tile.
// What it needs of the directory is asked once, not for every piece.
class UncompressedPieces
{
public:
    explicit UncompressedPieces(TIFF* tiff)
        : m_tiff(tiff)
        , m_tiled(TIFFIsTiled(tiff))
    {
        if (m_tiled) {
            m_fullBytes = TIFFTileSize64(tiff);
            return;
        }
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &m_rows);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &m_stripRows);
        m_stripRows = qMin(m_stripRows, m_rows);
        if (m_stripRows == 0)
            return;
        m_stripsPerPlane = m_rows / m_stripRows + (m_rows % m_stripRows != 0 ? 1 : 0);
        m_fullBytes = TIFFVStripSize64(tiff, m_stripRows);
    }

    quint64 bytes(quint32 piece) const
    {
        if (m_tiled || m_stripRows == 0)
            return m_fullBytes;
        const quint32 rowsLeft = m_rows - piece % m_stripsPerPlane * m_stripRows;
        return rowsLeft >= m_stripRows ? m_fullBytes : TIFFVStripSize64(m_tiff, rowsLeft);
    }

private:
    TIFF* m_tiff;
    bool m_tiled;
    quint32 m_rows = 0;
    quint32 m_stripRows = 0;
    quint32 m_stripsPerPlane = 0;
    quint64 m_fullBytes = 0;
};

} // namespace

bool tiffDecoderPieces(const uchar* data, quint64& length, const TiffPartsRead& read, SpanJoiner& pieces)
{
    OnDemandFile file{ data, length, read };
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("", "r", &file, OnDemandFile::readProc, OnDemandFile::writeProc,
                                   OnDemandFile::seekProc, OnDemandFile::closeProc, OnDemandFile::sizeProc,
                                   OnDemandFile::mapProc, OnDemandFile::unmapProc, options);
    TIFFOpenOptionsFree(options);
    // A file libtiff cannot open, the decoder cannot either, whatever more of it were read.
    if (!tiff)
        return true;
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // The old-style JPEG decoder finds its stream and tables wherever the
    // tags point, and looks for what they lack further on.
    const bool known = compression != COMPRESSION_OJPEG;
    const quint32 count = !known ? 0 : TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const UncompressedPieces uncompressed(tiff);
    for (quint32 i = 0; i < count; ++i) {
        // Decoded whole from a mapping, a piece is its byte count long;
        // through reads, an uncompressed one as long as its rows.
        quint64 bytes = TIFFGetStrileByteCount(tiff, i);
        if (compression == COMPRESSION_NONE)
            bytes = qMax(bytes, uncompressed.bytes(i));
        const quint64 at = TIFFGetStrileOffset(tiff, i);
        if (at < length)
            pieces.add({ at, qMin(bytes, length - at) });
    }
    TIFFClose(tiff);
    return known;
}

} // namespace picturefile
