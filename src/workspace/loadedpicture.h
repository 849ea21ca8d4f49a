#pragma once
// A picture file read, checked and turned into the two images the program
// works with, before anything of the previous picture is touched: the 8-bit
// grey display and the grey working image of the analysis.

#include "picturefileheader.h"
#include "picturereading.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <opencv2/core.hpp>

struct LoadedPicture
{
    Q_DECLARE_TR_FUNCTIONS(LoadedPicture)

public:
    enum Status { Ok, ReadFailed, UnsupportedType };
    // Why a file was refused; the status says which of the two refusals it is.
    enum Problem {
        NoProblem,
        FileMissing,
        IsFolder,
        NotAFile,
        Unreadable,
        EmptyFile,
        NotAPicture,
        Incomplete,
        Damaged,
        TooLarge,
        OutOfMemory,
        UnsupportedPixels,
        UnsupportedKind, // a kind of file the decoder does not read, named from its header
        DecodeDamaged,   // the decoder reported damage while decoding
        DataDamaged,     // the check found the compressed data damaged, or headers the decoder refuses
        TooManyScans     // a JPEG of more scans than MAX_JPEG_SCANS
    };

    Status status = ReadFailed;
    Problem problem = NotAPicture;
    QSize declaredSize;            // TooLarge: the size the file declares
    int refusedType = -1;          // UnsupportedPixels: the OpenCV type of the pixels
    QString systemError;           // Unreadable: what the system said
    QString detail;                // UnsupportedKind: the kind; DecodeDamaged, DataDamaged: what is wrong
    int fileChannels = 0;          // samples per pixel as the file stores them; 0 when unknown
    int fileSampleBits = 0;        // bits per sample as the file stores them; 0 when unknown
    PictureFileHeader::Format format = PictureFileHeader::Unknown; // as the file's structure says
    cv::Mat display;               // 8-bit grey, as the file looks
    cv::Mat work;                  // one channel, 8 or 16 bit, bands bright on dark
    double backgroundEstimate = 0; // mean grey of the bright regions of the display
    bool inverted = false;         // work holds the negative of the file

    // Reads the file once (see readPictureFile) and checks those bytes (the
    // file exists and is a regular file, is complete and consistent, is not
    // larger than MAX_PICTURE_SIDE either way) before decoding the same bytes
    // unchanged (depth and channels kept). Accepts 8-bit grey, 16-bit grey,
    // 8-bit BGR and 8-bit BGRA; a light background is inverted in the working
    // image only, and refuses what it does not accept from the header where
    // that tells, reading no further. Never throws: a decoder's failure or a
    // lack of memory is a refusal. observer is told of every read.
    static LoadedPicture fromFile(const QString& path, const PictureReadObserver& observer = nullptr);
    // The reading, checks and decoding of fromFile with other imread flags,
    // for other readers of picture files: out holds the pixels when the
    // status is Ok and is empty otherwise. observer is told of every read.
    // Never throws.
    static LoadedPicture readFile(const QString& path, int imreadFlags, cv::Mat& out,
                                  const PictureReadObserver& observer = nullptr);
    // The reading and checks of fromFile that need no decoding: status Ok
    // when the file may be decoded, else the refusal.
    static LoadedPicture checkFile(const QString& path, const PictureReadObserver& observer = nullptr);
    // The same from an already decoded matrix; loaded is consumed.
    static LoadedPicture fromMat(cv::Mat loaded);
    static LoadedPicture refused(Problem problem);

    // The translated sentence that says why the picture was refused; empty when loaded.
    QString reason() const;
};

// Grey display of a loaded matrix: 16-bit pixels show their high byte. An
// 8-bit grey matrix is returned shared, not copied.
cv::Mat grayDisplayOf(const cv::Mat& loaded);

// Background brightness of an 8-bit grey picture: the mean grey of the
// bounding boxes of the large bright regions (area above 10000 pixels after
// thresholding at the mean and one 5 x 5 erosion), or the global mean when
// there are none.
double estimateBackground(const cv::Mat& display);

// A background brighter than this marks a picture with dark bands on light.
constexpr double LIGHT_BACKGROUND_LIMIT = 127.0;
