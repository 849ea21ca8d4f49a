#pragma once
// Base of every editable shape: a framework graphics item (T is QGraphicsItem
// or QGraphicsItemGroup) that is also a ShapeBase, with its eight box handles.

#include <QGraphicsItem>

#include "sceneitemtypes.h"
#include "shapebase.h"
#include "sizehandlerect.h"

template <typename T>
class AbstractShapeType : public T, public ShapeBase
{
public:
    explicit AbstractShapeType(QGraphicsItem* parent = nullptr) : T(parent) {}

    // Puts box handles 1 to 8 on the corners and edge centres of boundingRect().
    void placeBoxHandles()
    {
        const QRectF r = this->boundingRect();
        const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
        for (SizeHandleRect* handle : qAsConst(handles)) {
            switch (handle->id) {
            case 1: handle->setPos(x, y); break;
            case 2: handle->setPos(x + w / 2, y); break;
            case 3: handle->setPos(x + w, y); break;
            case 4: handle->setPos(x + w, y + h / 2); break;
            case 5: handle->setPos(x + w, y + h); break;
            case 6: handle->setPos(x + w / 2, y + h); break;
            case 7: handle->setPos(x, y + h); break;
            case 8: handle->setPos(x, y + h / 2); break;
            default: break;
            }
        }
    }

protected:
    // Gives a copy this shape's size, place, look and transform, one step above it.
    void copyShapeStateTo(AbstractShapeType<T>* copy) const
    {
        copy->width = width;
        copy->height = height;
        copy->pen = pen;
        copy->brush = brush;
        copy->setPos(this->pos());
        copy->setTransform(this->transform());
        copy->setTransformOriginPoint(this->transformOriginPoint());
        copy->setRotation(this->rotation());
        copy->setScale(this->scale());
        copy->setZValue(this->zValue() + CloneZOffset);
    }

    // Creates the eight box handles in id order, hidden.
    void createBoxHandles()
    {
        for (int id = 1; id <= 8; ++id)
            handles.append(new SizeHandleRect(this, id, false, false));
    }

    // For shapes without box handles (band line, arrow).
    void deleteBoxHandles()
    {
        for (int i = handles.count() - 1; i >= 0; --i) {
            if (handles.at(i)->id <= 8)
                delete handles.takeAt(i);
        }
    }
};
