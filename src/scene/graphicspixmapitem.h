#pragma once
// A picture in the scene: the displayed image itself (isImage) or the small
// check box of a lane in molecular-weight mode.

#include <QGraphicsPixmapItem>
#include <QObject>

#include "liveitemcount.h"
#include "sceneitemtypes.h"

class GraphicsPixmapItem : public QObject, public QGraphicsPixmapItem, public LiveItemCount
{
    Q_OBJECT
public:
    enum { Type = ItemTypePixmap };

    explicit GraphicsPixmapItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    bool isImage = false;
    int laneIndex = -1;
    bool isChecked = false;
};
