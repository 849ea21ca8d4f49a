/*
 * Fills the given rectangle and rules it from its own top-left corner, leaving the painter's state
 * as it was.
 */
#include "scenegrid.h"

#include <QPainter>

SceneGrid::SceneGrid(const QSize& size)
    : size(size)
    , stepX(20)
    , stepY(20)
{
}

void SceneGrid::paint(QPainter* painter, const QRect& rect) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(QBrush(Qt::darkCyan), 0.2, Qt::DashLine));
    // QRect::right() is left + width - 1: for left 0 and width 50 it is 49, giving lines at 0, 20
    // and 40.
    for (int x = rect.left(); x < rect.right(); x += stepX)
        painter->drawLine(x, rect.top(), x, rect.bottom());
    for (int y = rect.top(); y < rect.bottom(); y += stepY)
        painter->drawLine(rect.left(), y, rect.right(), y);
    painter->setPen(QPen(Qt::black));
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}
