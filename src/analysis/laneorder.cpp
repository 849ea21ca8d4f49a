/*
 * Compares left scene edges with a strict less-than, as std::sort requires; equal edges count as
 * equivalent.
 */
#include "laneorder.h"

#include <QGraphicsItem>
#include <QPolygon>

static int sceneLeft(const QGraphicsItem* item)
{
    return item->mapToScene(item->boundingRect()).toPolygon().boundingRect().left();
}

bool compareLanesByLeft(const QGraphicsItem* a, const QGraphicsItem* b)
{
    return sceneLeft(a) < sceneLeft(b);
}
