#pragma once
// A quantify rectangle of manual mode: a band of its own with a number, a band
// type, a quantity, a custom mark and a reference flag; optionally rounded,
// with two corner-radius handles.

#include <QRect>

#include "graphicsitem.h"

class GraphicsQuantifyRectItem : public GraphicsItem
{
    Q_OBJECT
public:
    enum { Type = ItemTypeQuantify };

    GraphicsQuantifyRectItem(const QRect& rect, bool rounded, QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Handles 9 and 10 set the vertical and horizontal corner radius.
    void moveControlPoint(int handle, const QPointF& point) override;
    void stretch(int handle, double sx, double sy, const QPointF& origin) override;
    QRectF rect() const override;
    // Re-centres localRect on the item origin (parentless items) keeping the scene rectangle.
    void commitGeometry() override;
    void shiftBy(const QPointF& delta) override;
    QGraphicsItem* clone() const override;
    void updateHandles() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool rounded;
    double cornerRatioX = 0.1;
    double cornerRatioY = 1.0 / 3.0;
    QRectF initialRect;
    QPointF stretchOrigin;
    int bandNumber = 1;
    int bandType = 0;
    double quantity = 0.0;
    QString customMark;
    bool isReference = false;

protected:
    // Corner radii in item units.
    double radiusX() const;
    double radiusY() const;
    // Size, place, look and corner ratios of this item onto a fresh copy, then commits it.
    void finishClone(GraphicsQuantifyRectItem* copy) const;
};
