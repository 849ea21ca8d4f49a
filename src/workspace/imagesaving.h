#pragma once
// Writing what the image frame shows to a picture file: the scene rendered at
// its own resolution, written as PNG, JPEG or BMP by Qt or as a TIFF with a
// resolution tag by OpenCV, through a temporary file so a failed write never
// damages an existing file.

#include <QImage>
#include <QList>
#include <QString>

class QGraphicsItem;
class QGraphicsScene;

// While it lives, the scene's selected items are drawn as unselected: their
// handles, frames and selection colours belong to the screen, not to a saved
// or reported picture. The same items are selected again afterwards, and the
// scene reports no selection change for the round trip.
class SceneSelectionHidden
{
public:
    explicit SceneSelectionHidden(QGraphicsScene* scene);
    ~SceneSelectionHidden();
    SceneSelectionHidden(const SceneSelectionHidden&) = delete;
    SceneSelectionHidden& operator=(const SceneSelectionHidden&) = delete;

private:
    QGraphicsScene* m_scene;
    QList<QGraphicsItem*> m_selected;
};

// The scene rectangle, rounded to whole pixels, rendered into an image of
// exactly that size (one scene unit per pixel, whatever a view's zoom),
// without selection marks.
QImage renderSceneImage(QGraphicsScene* scene);

// The resolution a save filter asks for: 300 for a filter naming "300", 600
// for one naming "600", else 0.
int dpiOfFilter(const QString& filter);

// Writes image to path: by Qt in the format of a ".bmp", ".jpg", ".jpeg" or
// ".png" suffix; any other name as a three-channel 8-bit TIFF by OpenCV,
// carrying dpi in both directions with the unit inch. False, with the reason
// in *error, when the file could not be written; an existing file is then
// left as it was.
bool writePictureFile(const QImage& image, const QString& path, int dpi, QString* error = nullptr);
