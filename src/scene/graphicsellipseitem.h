#pragma once
// A quantify item with an elliptic outline: the same band fields and
// behaviour as the quantify rectangle. It shares the rectangle's type number,
// so tell the two apart with dynamic_cast, not qgraphicsitem_cast.

#include "graphicsquantifyrectitem.h"

class GraphicsEllipseItem : public GraphicsQuantifyRectItem
{
    Q_OBJECT
public:
    explicit GraphicsEllipseItem(const QRect& rect);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QGraphicsItem* clone() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
