#pragma once
// Picture files a user may try to open: damaged, cut off, huge, of pixel types
// the analysis cannot use, and a few awkward ones it must take. Every way of
// loading a picture is tested against the same set.

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

#include <functional>

struct jpeg_compress_struct;

struct BadPicture
{
    QString name;       // table row
    QString path;
    QString refusal;    // first line of the Warning box; empty: the picture loads
    QString reasonPart; // a part of its second line, which says why
};

// Writes the files into folder (which must exist) and lists them.
QList<BadPicture> makeBadPictures(const QString& folder);

// A small gel with bands and noise, the same on every call: 8-bit grey,
// 8-bit BGR or 16-bit grey.
cv::Mat fixedGel(int type);

// The bytes of a picture encoded by OpenCV; ext is ".png", ".jpg" and so on.
QByteArray encodedPicture(const cv::Mat& mat, const char* ext, const std::vector<int>& params = {});

// A minimal uncompressed 8-bit grey TIFF declaring width x height in one strip,
// of which only the first `stored` pixel bytes are in the file; its directory
// holds `fillerEntries` entries of unknown tags besides its own nine.
QByteArray minimalTiff(quint32 width, quint32 height, quint32 stored, bool bigEndian = false, bool bigTiff = false,
                       quint32 fillerEntries = 0);

// data cut to its first `fraction` (0 to 1).
QByteArray cutTo(const QByteArray& data, double fraction);

// A JPEG cut to its first `fraction` that still ends with the end marker, as
// a decoder then fills the missing part and only warns.
QByteArray cutJpegWithEndMarker(const QByteArray& jpeg, double fraction);

// A 16 x 16 JPEG whose frame header declares width x height.
QByteArray jpegDeclaring(quint16 width, quint16 height);

// A progressive JPEG holding only its first scan, then the end marker.
QByteArray progressiveFirstScanOnly(const QByteArray& progressive);

// jpeg with a second frame header declaring width x height after the first.
QByteArray jpegWithSecondFrame(const QByteArray& jpeg, quint16 width, quint16 height);

// jpeg with `count` stray bytes before its quantisation table, which decoders skip.
QByteArray jpegWithStrayBytesBeforeTables(const QByteArray& jpeg, int count);

// jpeg with one bit of the data of its scan `scan` (0 the first, -1 the last)
// flipped, the first flip for which libjpeg decodes every block and then
// warns of data left over before the next marker; empty when there is none.
QByteArray jpegWithFlipLeavingBytesOver(const QByteArray& jpeg, int scan);

// The same for a flip after which libjpeg's one warning is `warning`, one of
// its JWRN_ codes (JWRN_HUFF_BAD_CODE, say).
QByteArray jpegWithFlipWarned(const QByteArray& jpeg, int scan, int warning);

// jpeg whose first scan begins with 16 one bits, a code no Huffman table has.
QByteArray jpegWithUndefinedCode(const QByteArray& jpeg);

// A progressive jpeg whose last scan, a refining one, is sent twice.
QByteArray jpegWithLastScanRepeated(const QByteArray& progressive);

// jpeg (baseline, extended or progressive) whose frame header says `marker`
// (0xC3 lossless, 0xC5 hierarchical) and `precision` bits per sample; its
// data stays that of the original.
QByteArray jpegWithFrame(const QByteArray& jpeg, uchar marker, uchar precision);

// The warnings (JWRN_ codes) libjpeg gives while decoding jpeg whole, from
// memory and row by row as a decoder does; false when it fails.
bool libjpegWarnings(const QByteArray& jpeg, QVector<int>& warnings);

// A JPEG of an 8-bit grey or BGR picture written by libjpeg, its defaults
// changed by setUp (which needs <jpeglib.h>) before it starts.
QByteArray libjpegWritten(const cv::Mat& picture, const std::function<void(jpeg_compress_struct&)>& setUp);

// An arithmetic-coded JPEG of an 8-bit grey picture, written by libjpeg.
QByteArray arithmeticJpeg(const cv::Mat& grey);

// A baseline 4:4:4 JPEG of an 8-bit BGR picture, written by libjpeg, whose
// three components share one DC and one AC table: its blocks can be told
// apart only by counting them from the start.
QByteArray jpegSharingTables(const cv::Mat& bgr);

// A PNG of raw rows (filter bytes are added) of the given colour type and depth.
QByteArray pngOfRows(quint32 width, quint32 height, quint8 colourType, quint8 bitDepth, const QByteArray& rows);

// png declaring `first` in its header chunk and `second` in another one after its data.
QByteArray pngWithSecondHeader(const QByteArray& png, const QSize& first, const QSize& second);

// minimalTiff(30, 20, bytes, ...) with `tags` private entries (UNDEFINED)
// whose values are all the same `bytes` bytes after its directory.
QByteArray tiffWithPrivateValues(quint32 tags, quint32 bytes);

// minimalTiff(width, height, ...) whose samples-per-pixel entry is replaced by
// a second `tag` entry (LONG) of value `second`.
QByteArray tiffWithRepeatedTag(quint32 width, quint32 height, quint16 tag, quint32 second);

// A 100 x 100 BigTIFF in one strip whose strip offset and byte count lists
// hold `strips` values at byte 4096, past the end of the bytes returned: the
// file must be grown (with zeros, or sparse) to hold them.
QByteArray bigTiffListingStrips(quint64 strips);

// The start of a BigTIFF whose directory declares `entries` entries.
QByteArray bigTiffDirectoryOf(quint64 entries);

// A blank deflate-compressed 8-bit grey TIFF whose width and height are
// entries of TIFF field type `type` (1 BYTE, 3 SHORT, 8 SSHORT, 4 LONG,
// 9 SLONG, 16 LONG8, 17 SLONG8, ...). Its rows share one compressed strip, so
// 32000 x 32000 pixels take 256 KB.
QByteArray tiffSizedBy(quint16 type, qint64 width, qint64 height);

// A classic little-endian TIFF with the SHORT value of its first directory's
// `tag` entry set to value.
QByteArray withTiffShort(QByteArray tiff, quint16 tag, quint16 value);

// A copy of the TIFF at sound with 16 bytes of its first strip's data
// overwritten with 0xFF; false when the strip is too short for that.
bool spoilTiffStrip(const QString& sound, const QString& spoiled);

// A classic little-endian TIFF whose first directory's entry of tag `over`
// is replaced by a copy of its entry of `tag`: the tag is given twice.
QByteArray withTiffEntryCopied(QByteArray tiff, quint16 tag, quint16 over);

// A classic little-endian TIFF whose first strip is declared half as long as
// it is: its decoder runs out of data within it.
QByteArray withFirstStripHalved(QByteArray tiff);

// An 8-bit grey TIFF in old-style JPEG compression, which libtiff cannot
// write, around a baseline grey JPEG: its JPEGInterchangeFormat points at the
// whole stream and its one strip at the stream's compressed data.
QByteArray oldStyleJpegTiff(const QByteArray& greyJpeg);

// A named pipe at path; false when it cannot be made.
bool makeNamedPipe(const QString& path);

