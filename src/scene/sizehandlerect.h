#pragma once
// A size handle of a shape: a box handle on a corner or edge centre (ids 1 to
// 8) or a control-point handle (ids from 9). It is a child item of its shape.

#include <QColor>
#include <QGraphicsRectItem>

#include "sceneitemtypes.h"

class SizeHandleRect : public QGraphicsRectItem
{
public:
    enum { Type = ItemTypeSizeHandle };

    SizeHandleRect(QGraphicsItem* parent, int id, bool pointStyle, bool wide = false);

    int type() const override { return Type; }

    // 0 hides the handle, 1 and 2 show it (2: handles of a selected item).
    void setState(int newState);
    // Drawn size in pixels, chosen by the view from its zoom.
    void setSize(int newSize);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int id;
    bool pointStyle;
    int state = 0;
    QColor color = QColor("white");
    bool wide;
    int size = 8;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
};
