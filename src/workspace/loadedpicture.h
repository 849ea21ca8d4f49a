#pragma once
// A picture file read, checked and turned into the two images the program
// works with, before anything of the previous picture is touched: the 8-bit
// grey display and the grey working image of the analysis.

#include <QString>
#include <opencv2/core.hpp>

struct LoadedPicture
{
    enum Status { Ok, ReadFailed, UnsupportedType };

    Status status = ReadFailed;
    cv::Mat display;               // 8-bit grey, as the file looks
    cv::Mat work;                  // one channel, 8 or 16 bit, bands bright on dark
    double backgroundEstimate = 0; // mean grey of the bright regions of the display
    bool inverted = false;         // work holds the negative of the file

    // Reads the file unchanged (depth and channels kept). Accepts 8-bit grey,
    // 16-bit grey, 8-bit BGR and 8-bit BGRA; a light background is inverted in
    // the working image only.
    static LoadedPicture fromFile(const QString& path);
    // The same from an already decoded matrix; loaded is consumed.
    static LoadedPicture fromMat(cv::Mat loaded);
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
