#pragma once
// The view of the drawing scene: zooms with the wheel within limits, sizes
// the item handles by zoom, reports the cursor's scene position and runs the
// crop rubber band over the picture.

#include <QGraphicsView>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>

class DrawView : public QGraphicsView
{
    Q_OBJECT
public:
    DrawView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // Sets every handle's drawn size, and every arrow's hit width, from the current zoom.
    void updateHandleSize();
    void zoomIn();
    void zoomOut();
    // The same steps, refused once the zoom has passed its limit.
    void zoomInLimited();
    void zoomOutLimited();

    double fitScale = 0;
    double zoom = 0;
    double minZoom = 0;
    double maxZoom = 0;
    QVector<double> zoomLevels;
    bool isCropDragging = false;
    QPoint cropOrigin;
    QPoint cropEnd;
    bool isCropMode = false;
    QRect cropRect;
    QPixmap oldPixmap;
    QPixmap cropPixmap;
    QRect imageViewRect;

signals:
    void positionChanged(int x, int y);
    void sig_PixmapChange(QPixmap oldPixmap, int oldAngle, QPoint oldOriginPoint, QPixmap cropPixmap, QRect cropRect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The crop selection in viewport coordinates.
    QRect cropSelection() const;
    // The scene rectangle as the viewport shows it.
    QRect sceneViewRect() const;
    void finishCrop();
};
