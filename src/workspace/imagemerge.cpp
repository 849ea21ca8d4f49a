/*
 * Combines two pictures byte by byte, by multiplying, screening or masking. The multiply and
 * screen blends each build a table of all byte pairs on first use and run it through blendBytes.
 * multiplyMergeWithFile chains the steps: read the file as grey, turn the display grey, fit the
 * file to the display's size, multiply. Reading and fitting tell the user what happened; the
 * blends show the user nothing.
 */
#include "imagemerge.h"

#include "loadedpicture.h"

#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

QString trMerge(const char* text)
{
    // A text with no entry under this context comes back untranslated.
    return QCoreApplication::translate("Lumivex_ImageFrame", text);
}

// Applies a blend given as a 256 x 256 table of byte pairs to two 8-bit images of one size and channel count.
void blendBytes(const cv::Mat& a, const cv::Mat& b, cv::Mat& out, const std::vector<uchar>& table)
{
    const int rows = a.rows;
    const int bytesPerRow = a.cols * a.channels();
    // Written to a matrix of its own, so out may be one of the inputs. The first image's byte is
    // the high half of the table index: 2 and 3 read entry 515.
    cv::Mat result(a.size(), a.type());
    for (int r = 0; r < rows; ++r) {
        const uchar* pa = a.ptr<uchar>(r);
        const uchar* pb = b.ptr<uchar>(r);
        uchar* po = result.ptr<uchar>(r);
        for (int i = 0; i < bytesPerRow; ++i)
            po[i] = table[(pa[i] << 8) | pb[i]];
    }
    out = result;
}

} // namespace

cv::Mat multiplyMerge(const cv::Mat& greyFile, const cv::Mat& greyDisplay)
{
    // Throws when the images do not match; blendBytes itself checks nothing.
    CV_Assert(greyFile.type() == CV_8UC1 && greyDisplay.type() == CV_8UC1 && greyFile.size() == greyDisplay.size());
    // Truncated, not rounded: 128 with 128 gives 64.25, stored as 64. Black in either image gives
    // black.
    static const std::vector<uchar> table = [] {
        std::vector<uchar> t(256 * 256);
        for (int b = 0; b < 256; ++b)
            for (int d = 0; d < 256; ++d)
                t[(b << 8) | d] = uchar(int(b / 255.0 * (d / 255.0) * 255.0));
        return t;
    }();
    cv::Mat grey;
    blendBytes(greyFile, greyDisplay, grey, table);
    cv::Mat merged;
    cv::cvtColor(grey, merged, cv::COLOR_GRAY2BGR);
    return merged;
}

cv::Mat readMergeFile(QWidget* parent, const QString& fileName, bool colour)
{
    cv::Mat image;
    // Checked and decoded as on import: a huge, cut-off or undecodable file is refused.
    const LoadedPicture check =
        LoadedPicture::readFile(fileName, colour ? cv::IMREAD_COLOR : cv::IMREAD_GRAYSCALE, image);
    if (image.empty()) {
        const QString refusal = trMerge("Import image failed.");
        qWarning().noquote() << refusal << check.reason() << fileName;
        Prompter::instance().warn(parent, trMerge("Warning"), refusal + QLatin1Char('\n') + check.reason());
    }
    return image;
}

cv::Mat fitMergeFile(QWidget* parent, const cv::Mat& background, const cv::Size& size)
{
    // The result shares its pixels with background here, so writing into it would change both.
    if (background.size() == size)
        return background;
    Prompter::instance().inform(parent, trMerge("Tips"),
                                trMerge("The size of the picture is inconsistent,\n please confirm whether it is cut or not."));
    cv::Mat resized;
    // Width and height are scaled separately, so the proportions may change.
    cv::resize(background, resized, size, 0, 0, cv::INTER_LINEAR);
    return resized;
}

void multiplyMergeWithFile(QWidget* parent, const QString& fileName, cv::Mat& display, cv::Mat& out)
{
    const cv::Mat file = readMergeFile(parent, fileName, false);
    // Comes before the test for an empty file, so display turns grey even when the file could not
    // be read.
    if (display.channels() != 1)
        cv::cvtColor(display, display, display.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    if (file.empty())
        return;
    out = multiplyMerge(fitMergeFile(parent, file, display.size()), display);
}

bool screenMerge(cv::Mat& a, cv::Mat& b, cv::Mat& out)
{
    if (a.empty()) {
        qDebug() << "First image is empty!";
        return false;
    }
    if (b.empty()) {
        qDebug() << "Second image is empty!";
        return false;
    }
    qDebug() << "firtst: " << a.channels();
    // The caller's matrices change here, even if the check below then returns false.
    if (a.channels() == 1)
        cv::cvtColor(a, a, cv::COLOR_GRAY2BGR);
    if (b.channels() == 1)
        cv::cvtColor(b, b, cv::COLOR_GRAY2BGR);
    // A grey image beside a four-channel one fails here, as it was widened to three channels only.
    if (a.channels() != b.channels() || a.size() != b.size() || a.depth() != CV_8U || b.depth() != CV_8U)
        return false;

    // 128 with 128 gives 0.752 * 255 = 191.7, stored as 191. The product is zero only when p or q
    // is 0, so p + q is then just the other byte.
    static const std::vector<uchar> table = [] {
        std::vector<uchar> t(256 * 256);
        for (int p = 0; p < 256; ++p) {
            for (int q = 0; q < 256; ++q) {
                const double x = p / 255.0;
                const double y = q / 255.0;
                // A black byte leaves the other one as it is.
                t[(p << 8) | q] = x * y == 0 ? uchar(p + q) : uchar(int((1 - (1 - x) * (1 - y)) * 255));
            }
        }
        return t;
    }();
    blendBytes(a, b, out, table);
    return true;
}

cv::Mat overlayMasked(const cv::Mat& pseudo, const cv::Mat& mask, const cv::Mat& background)
{
    CV_Assert(pseudo.size() == background.size() && mask.size() == pseudo.size() && mask.type() == CV_8UC1);
    // Starts as a copy of the background in the picture's channel count, so the caller's
    // background stays unchanged.
    cv::Mat merged;
    if (background.channels() == pseudo.channels())
        merged = background.clone();
    else if (background.channels() == 1)
        cv::cvtColor(background, merged, cv::COLOR_GRAY2BGR);
    else
        cv::cvtColor(background, merged, cv::COLOR_BGR2GRAY);
    // merged must already have the size and type of pseudo; otherwise copyTo would allocate it
    // anew and lose the background.
    pseudo.copyTo(merged, mask);
    return merged;
}
