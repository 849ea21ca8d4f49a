#pragma once
// A point-list shape built point by point by the polygon tool: a filled
// polygon, with a handle on every point besides the box handles.

#include <QPolygonF>

#include "graphicsitem.h"

class GraphicsPolygonItem : public GraphicsItem
{
    Q_OBJECT
public:
    explicit GraphicsPolygonItem(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Appends scenePos (item coordinates) with a point handle.
    virtual void addPoint(const QPointF& scenePos);
    // Drops a last point left behind by the finishing double click; the
    // position is the tool's and not needed.
    virtual void finishPoints(const QPointF& scenePos = QPointF());
    void moveControlPoint(int handle, const QPointF& scenePos) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    void commitGeometry() override;
    QGraphicsItem* clone() const override;
    // Only a Bezier item can be closed.
    virtual void setClosed(bool closed);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QPolygonF points;
    QPolygonF initialPoints;

protected:
    // Box handles on the bounding rectangle, point handles on their points.
    void placeAllHandles();
    // Points, handles, place and look of this item onto a fresh copy, then commits it.
    void finishClone(GraphicsPolygonItem* copy) const;
};
