#pragma once
// A lane of the gel or blot: a contour of left/right point pairs, one pair per
// row, so the lane may lean or bend while keeping a constant width.

#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include "graphicsitem.h"

class GraphicsRectItem : public GraphicsItem
{
    Q_OBJECT
public:
    enum { Type = ItemTypeLane };

    GraphicsRectItem(const QRect& rect, bool hasContour, QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Adds a row (left and right point) at the y of scenePos, the left x on the
    // lane's left edge. Answers false, changing nothing, when the row exists or
    // the y lies outside the left edge.
    virtual bool addContourPoint(const QPointF& scenePos);
    // Removes every contour point at the y of scenePos.
    virtual void removeContourPoint(const QPointF& scenePos);
    // Moves a contour point sideways; its partner keeps the lane's width.
    void moveControlPoint(int handle, const QPointF& scenePos) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    QRectF rect() const override;
    void commitGeometry() override;
    void shiftBy(const QPointF& delta) override;
    QGraphicsItem* clone() const override;
    void updateHandles() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The lane's horizontal extent: right x = left x + extent - 1.
    double laneExtent() const { return width * scaleX; }

    // All that a stretch and its commit change, so that a resize can be put
    // back exactly: stretching back by the inverse factor is not exact.
    struct Shape
    {
        QPolygonF contour;
        QPointF pos;
        QTransform transform;
        double scaleX = 1.0;
    };
    // The shape of the last commit; while a stretch is pending, the shape before it.
    Shape committedShape() const;
    void restoreShape(const Shape& shape);

    bool hasContour;
    QPointF stretchOrigin;
    QPolygonF contourPoints;
    QPolygonF initialContourPoints;
    bool isStandardLane = false;
    double scaleX = 1.0;
    double lastStretchX = 1.0;
    bool isStretched = false;

private:
    // Appends a point (item coordinates) with its handle, id = point count + 8.
    void appendContourPoint(const QPointF& itemPoint, int handleState);
    void contourChanged();
};
