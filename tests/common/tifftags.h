#pragma once
// Reads a few tags of a TIFF file's first directory straight from its bytes,
// so tests check what was written without going through the writer's library;
// and writes small TIFFs of any layout with libtiff, the decoder's own library.

#include <QSize>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

struct TiffTags
{
    bool valid = false;
    int width = 0;
    int height = 0;
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    int resolutionUnit = 0; // 2 inch, 3 centimetre, 0 when absent
    double xResolution = -1; // -1 when absent
    double yResolution = -1;
    qint64 firstStripOffset = 0; // where the first strip's data starts
    qint64 firstStripBytes = 0;
};

TiffTags readTiffTags(const QString& path);

// How a TIFF written by libtiff lays out and stores its samples.
struct TiffLayout
{
    int bitsPerSample = 8;
    int samplesPerPixel = 1;
    int photometric = 1;  // 0 white is zero, 1 black is zero, 2 RGB, 3 palette (a ramp colour map)
    int sampleFormat = 1; // 1 unsigned, 2 signed integers, 3 floating point
    int compression = 1;  // libtiff's numbers: 1 none, 4 CCITT G4, 5 LZW, 7 JPEG, 8 deflate ...
    int planarConfig = 1; // 1 interleaved samples, 2 separate planes
    int alpha = 2;        // a second or fourth sample is alpha: 1 associated (colour multiplied by it), 2 unassociated
    int tileSide = 0;     // 0: strips of stripRows rows; else square tiles of this side, a multiple of 16
    int stripRows = 16;
    bool bigEndian = false;
    bool bigTiff = false;
};

// A width x height TIFF of the layout, its sample bytes a fixed pattern;
// false when libtiff refuses to write it.
bool writePatternTiff(const QString& path, int width, int height, const TiffLayout& layout);

// The same with a page of each size, one after the other as a camera writes
// a series (each page's data, then its directory). The first page has a
// reduced picture of the given size in a SubIFD, its directory written
// after the first page's, when that size is valid; and an entry saying its
// EXIF directory is at exifAt, when that is not 0.
bool writePatternTiffPages(const QString& path, const QVector<QSize>& pages, const TiffLayout& layout,
                           const QSize& reduced = QSize(), quint64 exifAt = 0);

// picture (8-bit grey, 8-bit BGR or 16-bit grey) written with libtiff in
// the given compression; an 8-bit grey one as one bit per pixel when
// bilevel (black where it is below 128, white is zero as in fax files).
bool writeTiff(const QString& path, const cv::Mat& picture, int compression, bool bilevel = false);

// picture (grey, grey and alpha, BGR or BGRA, 8 or 16 bit) written with
// libtiff in strips, with the compression, planar configuration and kind of
// alpha of layout (its other fields follow from the picture).
bool writeTiffPicture(const QString& path, const cv::Mat& picture, const TiffLayout& layout);
