#pragma once
// One of the three horizontal lines of a band (upper limit, centre, lower
// limit) across a lane; dragged up and down within its limits.

#include <QPolygonF>

#include "graphicsitem.h"

class GraphicsBandLineItem : public GraphicsItem
{
    Q_OBJECT
public:
    enum { Type = ItemTypeBandLine };

    explicit GraphicsBandLineItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    // Appends scenePos in item coordinates; the first point sets bandY.
    void addPoint(const QPointF& scenePos);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void moveControlPoint(int handle, const QPointF& point) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    // Band lines are never copied: null.
    QGraphicsItem* clone() const override;
    void commitGeometry() override;
    int handleCount() const override;
    QPointF oppositeHandlePos(int dir) const override;

    QPolygonF points;
    // Another name of points, used by the lane and band analysis.
    QPolygonF& linePoints = points;
    QPolygonF initialPoints;
    double bandY = 0;
    QPen linePen;
    double upperLimit = 0;
    double lowerLimit = 0;
    bool hasRMark = false;
    bool hasEMark = false;
};
