#pragma once
// A molecular-weight label beside the standard lane; told apart from
// annotation texts by its type number only.

#include <QGraphicsTextItem>

#include "liveitemcount.h"
#include "sceneitemtypes.h"

class GraphicsMWTextItem : public QGraphicsTextItem, public LiveItemCount
{
    Q_OBJECT
public:
    enum { Type = ItemTypeMWText };

    explicit GraphicsMWTextItem(QGraphicsItem* parent = nullptr) : QGraphicsTextItem(parent) {}

    int type() const override { return Type; }
};
