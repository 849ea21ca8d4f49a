#pragma once
// Merging the displayed picture with other picture files: the multiply merge
// with a grey file, the screen blend of fluorescence channels and the overlay
// of a pseudo-colour picture's coloured pixels on a background. The blends
// are plain functions; the file readers report through the Prompter.

#include <QString>
#include <opencv2/core.hpp>

class QWidget;

// u = int(b / 255 * (d / 255) * 255) of two 8-bit grey images of one size,
// as an 8-bit BGR image of three equal channels.
cv::Mat multiplyMerge(const cv::Mat& greyFile, const cv::Mat& greyDisplay);

// Reads fileName as 8-bit grey, turns display grey in place and writes their
// multiply merge into out. A file of another size is resized to the
// display's after telling the user; an unreadable file is reported and
// leaves out untouched.
void multiplyMergeWithFile(QWidget* parent, const QString& fileName, cv::Mat& display, cv::Mat& out);

// The screen blend 1 - (1 - a)(1 - b) of two 8-bit images of one size and
// channel count into out (which may be a). A grey image is taken as three
// equal channels, in place. False, out untouched, when an image is empty or
// they do not match.
bool screenMerge(cv::Mat& a, cv::Mat& b, cv::Mat& out);

// The pseudo-colour pixels where mask is 1, the background's elsewhere; both
// images 8-bit of one size, the background taken in the picture's channels.
cv::Mat overlayMasked(const cv::Mat& pseudo, const cv::Mat& mask, const cv::Mat& background);

// A picture file read for a merge as 8-bit grey or colour. Empty, after the
// "Import image failed." warning, when it cannot be read.
cv::Mat readMergeFile(QWidget* parent, const QString& fileName, bool colour);

// background resized to size, after telling the user that the sizes differ;
// background itself when they agree.
cv::Mat fitMergeFile(QWidget* parent, const cv::Mat& background, const cv::Size& size);
