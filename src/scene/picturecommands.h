#pragma once
// Undo commands for the displayed picture: a rotation, a flip, a replaced
// picture with its rotation and transform origin (crop, baked rotation), and
// a tonal adjustment. The frame makes the change first; the commands record
// the state before it and read the new state from the picture item.

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QUndoCommand>

class QGraphicsRectItem;
class GraphicsPixmapItem;

// A rotation of the picture by an angle.
class RotateShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    RotateShapeCommand(GraphicsPixmapItem* item, QGraphicsRectItem* backdrop, double oldAngle,
                       QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateAngle(int angle);

private:
    void apply(double angle);

    GraphicsPixmapItem* item;
    QGraphicsRectItem* backdrop;
    double oldAngle;
    double newAngle;
};

// A flip, which replaced the picture.
class FlipShapeCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    FlipShapeCommand(GraphicsPixmapItem* item, const QPixmap& oldPixmap, int oldAngle, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateAngle(int angle, bool isRedo);

private:
    GraphicsPixmapItem* item;
    int oldAngle;
    QPixmap oldPixmap;
    int newAngle;
    QPixmap newPixmap;
};

// A picture replaced together with its rotation and transform origin.
class PixmapChangeCommond : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    PixmapChangeCommond(GraphicsPixmapItem* item, QGraphicsRectItem* backdrop, const QPixmap& oldPixmap,
                        int oldAngle, QPoint oldOrigin, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateAngle(int angle, bool isRedo);

private:
    void apply(const QPixmap& pixmap, const QPoint& origin, int angle);

    GraphicsPixmapItem* item;
    QGraphicsRectItem* backdrop;
    QPixmap oldPixmap;
    QPixmap newPixmap;
    int oldAngle;
    int newAngle;
    QPoint oldOrigin;
    QPoint newOrigin;
};

// A tonal operation, which replaced the picture.
class AdjustCommand : public QObject, public QUndoCommand
{
    Q_OBJECT
public:
    AdjustCommand(GraphicsPixmapItem* item, const QPixmap& oldPixmap, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

signals:
    void sig_UpdateBkBrush();

private:
    GraphicsPixmapItem* item;
    QPixmap oldPixmap;
    QPixmap newPixmap;
};
