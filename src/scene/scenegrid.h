#pragma once
// The drawing scene's background grid: a white sheet ruled every stepX by
// stepY units with a solid right and bottom edge.

#include <QRect>
#include <QSize>

class QPainter;

class SceneGrid
{
public:
    explicit SceneGrid(const QSize& size);

    void paint(QPainter* painter, const QRect& rect) const;

    QSize size;
    int stepX;
    int stepY;
};
