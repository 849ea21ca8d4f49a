#include "loadedpicture.h"

#include "picturedecoding.h"
#include "picturefileheader.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <climits>
#include <new>

namespace {
LoadedPicture tooLarge(const QSize& size)
{
    LoadedPicture picture = LoadedPicture::refused(LoadedPicture::TooLarge);
    picture.declaredSize = size;
    return picture;
}

QString pixelKindName(int channels)
{
    switch (channels) {
    case 1: return LoadedPicture::tr("grey");
    case 2: return LoadedPicture::tr("grey and alpha");
    case 3: return LoadedPicture::tr("colour");
    case 4: return LoadedPicture::tr("colour and alpha");
    default: return LoadedPicture::tr("%1-channel").arg(channels);
    }
}

QString depthName(int depth)
{
    switch (depth) {
    case CV_8U: return LoadedPicture::tr("8-bit values");
    case CV_8S: return LoadedPicture::tr("signed 8-bit values");
    case CV_16U: return LoadedPicture::tr("16-bit values");
    case CV_16S: return LoadedPicture::tr("signed 16-bit values");
    case CV_32S: return LoadedPicture::tr("signed 32-bit values");
    case CV_32F: return LoadedPicture::tr("32-bit floating-point values");
    case CV_64F: return LoadedPicture::tr("64-bit floating-point values");
    default: return LoadedPicture::tr("16-bit floating-point values");
    }
}

bool isAcceptedType(int type)
{
    return type == CV_8UC1 || type == CV_16UC1 || type == CV_8UC3 || type == CV_8UC4;
}

cv::Mat highBytes(const cv::Mat& mat16)
{
    cv::Mat out(mat16.size(), CV_8UC1);
    for (int y = 0; y < mat16.rows; ++y) {
        const ushort* src = mat16.ptr<ushort>(y);
        uchar* dst = out.ptr<uchar>(y);
        for (int x = 0; x < mat16.cols; ++x)
            dst[x] = static_cast<uchar>(src[x] >> 8);
    }
    return out;
}

cv::Mat grayOf(const cv::Mat& mat)
{
    if (mat.channels() == 1)
        return mat;
    cv::Mat gray;
    cv::cvtColor(mat, gray, mat.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
    return gray;
}
} // namespace

cv::Mat grayDisplayOf(const cv::Mat& loaded)
{
    if (loaded.type() == CV_16UC1)
        return highBytes(loaded);
    return grayOf(loaded);
}

double estimateBackground(const cv::Mat& display)
{
    const double globalMean = cv::mean(display)[0];
    cv::Mat bright;
    cv::threshold(display, bright, globalMean, 255, cv::THRESH_BINARY);
    cv::erode(bright, bright, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(-1, -1), 1,
              cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bright, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

    double sum = 0;
    int count = 0;
    for (const auto& contour : contours) {
        if (cv::contourArea(contour) > 10000) {
            sum += cv::mean(display(cv::boundingRect(contour)))[0];
            ++count;
        }
    }
    return sum != 0 ? sum / count : globalMean;
}

LoadedPicture LoadedPicture::refused(Problem problem)
{
    LoadedPicture picture;
    picture.status = problem == UnsupportedPixels || problem == UnsupportedKind ? UnsupportedType : ReadFailed;
    picture.problem = problem;
    return picture;
}

namespace {
// The size the formats the framework knows declare, read from the bytes as
// a reader of the file by its name reads it: the format its suffix names
// first, when the content is of that format, else the format the content
// is of, so that a file saved under another format's suffix keeps its size;
// invalid for other files. A size comes from a file's first bytes, all
// there is of one larger than a byte array holds.
QSize frameworkSize(const QString& path, const PictureBytes& bytes)
{
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              int(qMin<qint64>(bytes.size(), INT_MAX)));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader bySuffix(&device, QFileInfo(path).suffix().toLower().toLatin1());
    if (bySuffix.canRead())
        return bySuffix.size();
    device.seek(0);
    return QImageReader(&device).size();
}

// Pixels whose samples a decode keeps deeper than 8 bits in more than one
// channel, or of another kind than 8 or 16-bit unsigned integers, are not
// analysed: refused by what the head declares, before the data is read.
bool refusesDeepPixels(const PictureFileHeader& head)
{
    return head.pixelType >= 0 && !isAcceptedType(head.pixelType);
}

LoadedPicture checkBytes(const QString& path, const PictureFileRead& read)
{
    if (!read.error.isEmpty()) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::Unreadable);
        picture.systemError = read.error;
        return picture;
    }
    if (read.oversize.isValid())
        return tooLarge(read.oversize);
    if (read.refusedHead) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::UnsupportedPixels);
        picture.refusedType = read.refusedHead->pixelType;
        return picture;
    }
    if (read.bytes.size() == 0)
        return LoadedPicture::refused(LoadedPicture::EmptyFile);

    // The size first: a decoder would allocate what a huge header declares
    // before it finds out that the data is missing.
    const PictureFileHeader header = PictureFileHeader::fromData(read.bytes.data(), read.bytes.size());
    QSize size = header.size;
    if (header.format == PictureFileHeader::Unknown)
        size = frameworkSize(path, read.bytes);
    if (exceedsPictureLimit(size))
        return tooLarge(size);
    // Found in the headers before the data was looked at: whether it is all there is not known.
    if (header.tooManyScans)
        return LoadedPicture::refused(LoadedPicture::TooManyScans);
    if (!header.headerDamage.isEmpty()) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::DataDamaged);
        picture.detail = header.headerDamage;
        return picture;
    }
    if (header.damaged)
        return LoadedPicture::refused(LoadedPicture::Damaged);
    if (!header.complete)
        return LoadedPicture::refused(LoadedPicture::Incomplete);
    if (!header.dataDamage.isEmpty()) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::DataDamaged);
        picture.detail = header.dataDamage;
        return picture;
    }
    if (!header.unsupportedKind.isEmpty()) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::UnsupportedKind);
        picture.detail = header.unsupportedKind;
        return picture;
    }
    LoadedPicture acceptable;
    acceptable.status = LoadedPicture::Ok;
    acceptable.problem = LoadedPicture::NoProblem;
    acceptable.format = header.format;
    acceptable.fileChannels = header.channels;
    acceptable.fileSampleBits = header.sampleBits;
    return acceptable;
}

// Reads the file once and checks what was read; bytes holds it when the
// picture may be decoded: the decoder gets the bytes that were checked.
LoadedPicture readAndCheck(const QString& path, const PictureReadObserver& observer, PictureBytes& bytes,
                           const PictureHeadCheck& refuses = nullptr)
{
    const QFileInfo info(path);
    if (info.isDir())
        return LoadedPicture::refused(LoadedPicture::IsFolder);
    if (!info.exists())
        return LoadedPicture::refused(LoadedPicture::FileMissing);
    // Opening a named pipe waits for a writer, and a device may never end:
    // only regular files (and links to them) are pictures.
    if (!info.isFile())
        return LoadedPicture::refused(LoadedPicture::NotAFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedPicture picture = LoadedPicture::refused(LoadedPicture::Unreadable);
        picture.systemError = file.errorString();
        return picture;
    }
    if (file.size() == 0)
        return LoadedPicture::refused(LoadedPicture::EmptyFile);
    try {
        PictureFileRead read = readPictureFile(file, observer, refuses);
        file.close();
        const LoadedPicture verdict = checkBytes(path, read);
        if (verdict.status == LoadedPicture::Ok)
            bytes = std::move(read.bytes);
        return verdict;
    } catch (const std::bad_alloc&) {
        return LoadedPicture::refused(LoadedPicture::OutOfMemory);
    }
}

// Runs one decoding step; OpenCV's and the allocator's exceptions become refusals.
template <typename Step>
LoadedPicture refusingExceptions(const QString& path, Step step)
{
    try {
        return step();
    } catch (const cv::Exception& e) {
        qWarning().noquote() << "Decoding" << path << "failed:" << QString::fromLocal8Bit(e.what());
        return LoadedPicture::refused(e.code == cv::Error::StsNoMem ? LoadedPicture::OutOfMemory
                                                                    : LoadedPicture::NotAPicture);
    } catch (const std::bad_alloc&) {
        return LoadedPicture::refused(LoadedPicture::OutOfMemory);
    }
}
// readFile, refusing what refuses turns down from the file's head.
LoadedPicture readDecoded(const QString& path, int imreadFlags, cv::Mat& out, const PictureReadObserver& observer,
                          const PictureHeadCheck& refuses = nullptr)
{
    out.release();
    PictureBytes bytes;
    const LoadedPicture check = readAndCheck(path, observer, bytes, refuses);
    if (check.status != LoadedPicture::Ok)
        return check;
    const LoadedPicture read = refusingExceptions(path, [&] {
        DecodedPicture decoded = decodePicture(std::move(bytes), check.format, imreadFlags);
        out = decoded.pixels;
        if (!decoded.damage.isEmpty()) {
            LoadedPicture picture = LoadedPicture::refused(LoadedPicture::DecodeDamaged);
            picture.detail = decoded.damage;
            return picture;
        }
        if (out.empty() || !out.data)
            return LoadedPicture::refused(LoadedPicture::NotAPicture);
        if (exceedsPictureLimit(QSize(out.cols, out.rows)))
            return tooLarge(QSize(out.cols, out.rows));
        return check;
    });
    if (read.status != LoadedPicture::Ok)
        out.release();
    return read;
}

} // namespace

LoadedPicture LoadedPicture::checkFile(const QString& path, const PictureReadObserver& observer)
{
    PictureBytes bytes;
    return readAndCheck(path, observer, bytes);
}

LoadedPicture LoadedPicture::readFile(const QString& path, int imreadFlags, cv::Mat& out,
                                      const PictureReadObserver& observer)
{
    return readDecoded(path, imreadFlags, out, observer);
}

LoadedPicture LoadedPicture::fromFile(const QString& path, const PictureReadObserver& observer)
{
    qDebug() << "imageName: " << path;
    cv::Mat loaded;
    const LoadedPicture read = readDecoded(path, cv::IMREAD_UNCHANGED, loaded, observer, refusesDeepPixels);
    if (read.status != Ok)
        return read;
    // A decoder that narrows grey and alpha deeper than 8 bits (libtiff's,
    // which keeps the bits of grey alone) is not taken at its word: the
    // picture is refused as what it is, as when a decoder keeps the bits.
    if (read.fileChannels == 2 && read.fileSampleBits > 8 && loaded.depth() == CV_8U) {
        LoadedPicture picture = refused(UnsupportedPixels);
        picture.refusedType = CV_16UC2;
        return picture;
    }
    LoadedPicture picture = refusingExceptions(path, [&] { return fromMat(std::move(loaded)); });
    // Decoders expand some kinds (grey and alpha into four channels): a
    // refusal names what the file holds.
    if (picture.problem == UnsupportedPixels && read.fileChannels > 0)
        picture.refusedType = CV_MAKETYPE(CV_MAT_DEPTH(picture.refusedType), read.fileChannels);
    return picture;
}

QString LoadedPicture::reason() const
{
    switch (problem) {
    case NoProblem: return QString();
    case FileMissing: return tr("The file does not exist.");
    case IsFolder: return tr("The path is a folder, not a picture file.");
    case Unreadable: return tr("The file cannot be read: %1").arg(systemError);
    case NotAFile: return tr("The path is not a regular file (it is a pipe, a device or a socket), so it cannot be a picture.");
    case EmptyFile: return tr("The file is empty.");
    case NotAPicture: return tr("The file is not a picture that can be read, or it is damaged.");
    case Incomplete: return tr("The file is incomplete or damaged: it ends before the picture data it declares.");
    case Damaged: return tr("The file is damaged: it declares its picture size or data twice, not at all, or more of it than a picture has.");
    case TooLarge:
        return tr("The picture is %1 x %2 pixels; at most %3 x %3 pixels can be analysed.")
            .arg(declaredSize.width())
            .arg(declaredSize.height())
            .arg(MAX_PICTURE_SIDE);
    case OutOfMemory: return tr("There is not enough memory to open the picture.");
    case TooManyScans:
        return tr("The file is a JPEG that has more scans than the program reads (at most %1).").arg(MAX_JPEG_SCANS);
    case UnsupportedKind: return tr("The file is a %1, a kind of picture that cannot be read.").arg(detail);
    case DecodeDamaged: return tr("The file is damaged: its decoder reports \"%1\".").arg(detail);
    case DataDamaged: return tr("The file is damaged: %1.").arg(detail);
    case UnsupportedPixels:
        return tr("It is a %1 picture of %2; only 8-bit or 16-bit grey and 8-bit colour pictures can be analysed.")
            .arg(pixelKindName(CV_MAT_CN(refusedType)), depthName(CV_MAT_DEPTH(refusedType)));
    }
    return QString();
}

LoadedPicture LoadedPicture::fromMat(cv::Mat loaded)
{
    if (loaded.empty() || !loaded.data)
        return refused(NotAPicture);
    if (!isAcceptedType(loaded.type())) {
        LoadedPicture picture = refused(UnsupportedPixels);
        picture.refusedType = loaded.type();
        return picture;
    }
    LoadedPicture picture;
    picture.status = Ok;
    picture.problem = NoProblem;
    picture.display = grayDisplayOf(loaded);
    qDebug() << "matDst.type():" << picture.display.type();

    picture.backgroundEstimate = estimateBackground(picture.display);
    qDebug() << "srcAvgIntensity:" << picture.backgroundEstimate;
    picture.inverted = picture.backgroundEstimate > LIGHT_BACKGROUND_LIMIT;
    if (picture.inverted) {
        qDebug() << "白底黑条带。";
        // The display of an 8-bit grey file shares its pixels: invert into a
        // new buffer there, in place otherwise.
        if (loaded.type() == CV_8UC1) {
            cv::Mat negative;
            cv::bitwise_not(loaded, negative);
            loaded = negative;
        } else {
            cv::bitwise_not(loaded, loaded);
        }
    } else {
        qDebug() << "黑底白条带。";
    }
    picture.work = grayOf(loaded);
    return picture;
}
