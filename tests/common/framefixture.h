#pragma once
// An image frame with a small synthetic gel shown and, on request, its lanes
// and bands detected through the frame's own handlers, ready for edits made
// the way the user makes them (scene mouse, keys, panel slots). No window.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

class GraphicsBandLineItem;
class GraphicsQuantifyRectItem;
class GraphicsRectItem;
class Lumivex_ImageFrame;
class QGraphicsItem;
class QGraphicsScene;

// Shows the picture in the frame as a load does, without the questions of a load.
void showPicture(Lumivex_ImageFrame& frame, const cv::Mat& picture);

// Five lanes of four bands each, detected automatically (two undo steps).
void showDetectedGel(Lumivex_ImageFrame& frame);

// The scene's lanes in left-to-right order.
QList<GraphicsRectItem*> framesLanes(const Lumivex_ImageFrame& frame);
int countOfType(QGraphicsScene* scene, int type);

// A quantify rectangle drawn with the rectangle tool from corner to corner.
GraphicsQuantifyRectItem* drawQuantifyRect(Lumivex_ImageFrame& frame, const QPoint& from, const QPoint& to);

// Press and release of one key on the scene.
void tapKey(QGraphicsScene* scene, int key);

// Cell texts of one column of every lane table, lane by lane.
QStringList laneColumn(const Lumivex_ImageFrame& frame, int column);

// Every band line's y and drag limits, lane by lane.
QStringList bandLineState(const Lumivex_ImageFrame& frame);

// A text picture of everything an edit may touch in the frame: every lane,
// band line, group, rectangle, arrow, text and mark in the scene, the band
// lists, counters, standard lanes, lane group, and the lane tables' raw
// volumes and Rf values. Items are named the first time a snapshot sees them.
QStringList frameSnapshot(Lumivex_ImageFrame& frame);
