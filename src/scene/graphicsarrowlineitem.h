#pragma once
// An annotation arrow: a shaft from its start point to its end point, with a
// filled head at the end sized by the pen width.

#include <QPolygonF>

#include "graphicsitem.h"

class GraphicsArrowLineItem : public GraphicsItem
{
    Q_OBJECT
public:
    enum { Type = ItemTypeArrow };

    explicit GraphicsArrowLineItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    // Appends scenePos (item coordinates) with a wide point handle.
    void addPoint(const QPointF& scenePos);
    // The head triangle (head point, then its two base corners); empty
    // without two distinct points.
    QPolygonF arrowHead() const;

    // Width of the hit shape around the shaft, in scene units, never below 10:
    // the view widens it when zoomed out, so that a click a few screen pixels
    // off the line still takes the arrow. The arrow is drawn the same.
    void setHitWidth(double width);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QPointF oppositeHandlePos(int dir) const override;
    void commitGeometry() override;
    int handleCount() const override;
    void moveControlPoint(int handle, const QPointF& scenePos) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    QGraphicsItem* clone() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QPolygonF points;
    QPolygonF initialPoints;
    // The arrow has one pen: arrowPen is the shape's pen under the name the
    // style commands use, so colour and width changes are what is painted.
    QPen& arrowPen = pen;
    QBrush arrowBrush;

private:
    void pointsChanged();

    double hitWidth = 10;
};
