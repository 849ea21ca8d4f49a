#include "shapemimedata.h"

#include <QGraphicsItem>

#include "graphicsquantifyrectitem.h"
#include "shapebase.h"

ShapeMimeData::ShapeMimeData(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* item : items) {
        ShapeBase* shape = shapeOf(item);
        QGraphicsItem* copy = shape ? shape->clone() : nullptr;
        // A clone leaves the band fields to the paste; keep the source's here so
        // the paste can read them after the source is gone.
        auto* sourceRect = dynamic_cast<GraphicsQuantifyRectItem*>(item);
        auto* copyRect = dynamic_cast<GraphicsQuantifyRectItem*>(copy);
        if (sourceRect && copyRect) {
            copyRect->bandNumber = sourceRect->bandNumber;
            copyRect->bandType = sourceRect->bandType;
            copyRect->quantity = sourceRect->quantity;
            copyRect->customMark = sourceRect->customMark;
            copyRect->isReference = sourceRect->isReference;
        }
        copies.emplace_back(copy);
    }
}

ShapeMimeData::~ShapeMimeData() = default;

QList<QGraphicsItem*> ShapeMimeData::items() const
{
    QList<QGraphicsItem*> list;
    for (const auto& copy : copies)
        list.append(copy.get());
    return list;
}
