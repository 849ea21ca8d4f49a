#include "imagesaving.h"

#include "filesaving.h"
#include "imageconversion.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSignalBlocker>
#include <opencv2/imgcodecs.hpp>

#include <vector>

SceneSelectionHidden::SceneSelectionHidden(QGraphicsScene* scene)
    : m_scene(scene)
    , m_selected(scene->selectedItems())
{
    const QSignalBlocker quiet(m_scene);
    for (QGraphicsItem* item : m_selected)
        item->setSelected(false);
}

SceneSelectionHidden::~SceneSelectionHidden()
{
    const QSignalBlocker quiet(m_scene);
    for (QGraphicsItem* item : m_selected)
        item->setSelected(true);
}

QImage renderSceneImage(QGraphicsScene* scene)
{
    const QRectF area = scene->sceneRect();
    const int left = qRound(area.x());
    const int top = qRound(area.y());
    const int width = qRound(area.x() + area.width()) - left;
    const int height = qRound(area.y() + area.height()) - top;
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    const SceneSelectionHidden unselected(scene);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target have one size: nothing is scaled.
    scene->render(&painter, QRectF(0, 0, width, height), QRectF(left, top, width, height), Qt::KeepAspectRatio);
    return image;
}

int dpiOfFilter(const QString& filter)
{
    if (filter.contains(QLatin1String("300")))
        return 300;
    if (filter.contains(QLatin1String("600")))
        return 600;
    return 0;
}

namespace {

// PNG goes through OpenCV's encoder at its defaults: zlib's fastest level,
// the Sub filter and run-length matching. Qt's writer tries every filter on
// every row and takes several times as long on a large gel, for a file only
// slightly smaller.
bool encodePicture(const QImage& image, const QString& suffix, QByteArray* encoded)
{
    if (suffix == QLatin1String("png")) {
        std::vector<uchar> bytes;
        if (!cv::imencode(".png", qImageToMat(image), bytes))
            return false;
        *encoded = QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
        return true;
    }
    QBuffer buffer(encoded);
    return image.save(&buffer, suffix.toLatin1().constData());
}

} // namespace

bool writePictureFile(const QImage& image, const QString& path, int dpi, QString* error)
{
    if (image.isNull()) {
        if (error)
            *error = QObject::tr("There is no picture to save.");
        return false;
    }
    // The writer goes by the name's own suffix, not by a ".png" met anywhere in the path.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList qtFormats = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("png")};
    if (qtFormats.contains(suffix)) {
        // Encoded in memory, then written whole: Qt's BMP writer loses its
        // row buffer when the disk fills under it, and a write of our own
        // names the reason it failed.
        QByteArray encoded;
        if (!encodePicture(image, suffix, &encoded)) {
            if (error)
                *error = QObject::tr("The file could not be written completely.");
            return false;
        }
        return writeThroughTemporary(path, encoded, error);
    }

    const cv::Mat bgr = qImageToMat(image);
    // Resolution unit inch, horizontal and vertical resolution; the JPEG
    // quality pair is ignored by the TIFF writer.
    const std::vector<int> params = {cv::IMWRITE_TIFF_RESUNIT, 2,   cv::IMWRITE_TIFF_XDPI, dpi,
                                     cv::IMWRITE_TIFF_YDPI,    dpi, cv::IMWRITE_JPEG_QUALITY, 1};
    // OpenCV throws for a suffix it has no encoder for; the temporary-file write reports that as a failure.
    return writeThroughTemporary(
        path, [&](const QString& temp) { return cv::imwrite(QFile::encodeName(temp).toStdString(), bgr, params); },
        error);
}
