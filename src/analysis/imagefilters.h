#pragma once
// Faster forms of the OpenCV filters that lane and band detection run on whole
// pictures. Each gives exactly the result of the plain OpenCV call it names:
// the work is split into stripes of rows that run on several cores, and a
// binary mask is filtered by counting instead of by comparing every pixel of
// the window.

#include <opencv2/core.hpp>

#include <cstddef>

// cv::medianBlur(src, dst, 3) in stripes. src is 8-bit; 16-bit grey is first
// taken to 8 bits as convertTo(CV_8U, 1 / 255.0) does (rounded, saturated).
// stripeRows 0 lets the function choose; the result never depends on it.
void medianBlur3(const cv::Mat& src, cv::Mat& dst, int stripeRows = 0);

// cv::morphologyEx(src, dst, op, rectangle of size x size) with the default
// anchor, one iteration and the default border, in stripes. op is
// cv::MORPH_ERODE, MORPH_DILATE, MORPH_OPEN or MORPH_CLOSE; src is 8-bit.
void rectMorphology(const cv::Mat& src, cv::Mat& dst, int op, int size, int stripeRows = 0);

// The same for a mask that holds only 0 and 255 (a threshold's output), for
// sizes up to 255: each output pixel comes from run lengths and window counts.
void binaryRectMorphology(const cv::Mat& mask, cv::Mat& dst, int op, int size, int stripeRows = 0);

// cv::mean(image)[0] of an 8-bit grey image, summed in stripes.
double meanOf(const cv::Mat& image);

// cv::threshold(src, dst, threshold, 255, cv::THRESH_BINARY) of an 8-bit grey
// image, in stripes.
void thresholdBinary(const cv::Mat& src, cv::Mat& dst, double threshold);

// cv::boundingRect(mask) of an 8-bit mask, in stripes.
cv::Rect nonZeroBounds(const cv::Mat& mask);

// A picture-sized scratch matrix whose memory the kernel is asked to back with
// large pages: a fresh buffer of that size is otherwise filled in one 4 KiB
// page fault at a time, which on some machines costs more than the filter
// that writes it.
class LargePageMat
{
public:
    LargePageMat(int rows, int cols, int type);
    ~LargePageMat();
    LargePageMat(const LargePageMat&) = delete;
    LargePageMat& operator=(const LargePageMat&) = delete;

    cv::Mat mat;

private:
    void* base = nullptr;
    std::size_t length = 0;
};
