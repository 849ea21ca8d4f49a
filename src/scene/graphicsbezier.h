#pragma once
// A curve through a point list: cubic segments (isBezier) or a polyline,
// open while drawn and closed when finished.

#include "graphicspolygonitem.h"

class GraphicsBezier : public GraphicsPolygonItem
{
    Q_OBJECT
public:
    explicit GraphicsBezier(bool isBezier, QGraphicsItem* parent = nullptr);

    // From the first point: cubic segments through each following three
    // points while isBezier, then straight segments; closed when closed is set.
    QPainterPath curvePath() const;

    QPainterPath shape() const override;
    QGraphicsItem* clone() const override;
    void setClosed(bool closed) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool isBezier;
    bool closed = false;
};
