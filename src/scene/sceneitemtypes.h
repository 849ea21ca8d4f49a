#pragma once
// Type numbers and stacking values of the scene items. Code everywhere tells
// item kinds apart by these numbers, so each item class answers its own one.

#include <QGraphicsItem>

enum SceneItemType {
    ItemTypeGeneric = QGraphicsItem::UserType + 1,   // GraphicsItem, GraphicsPolygonItem, GraphicsBezier
    ItemTypeText = QGraphicsItem::UserType + 2,      // GraphicsTextItem
    ItemTypeGroup = QGraphicsItem::UserType + 3,     // GraphicsItemGroup
    ItemTypeArrow = QGraphicsItem::UserType + 4,     // GraphicsArrowLineItem
    ItemTypePixmap = QGraphicsItem::UserType + 5,    // GraphicsPixmapItem
    ItemTypeLane = QGraphicsItem::UserType + 6,      // GraphicsRectItem
    ItemTypeSizeHandle = QGraphicsItem::UserType + 7, // SizeHandleRect
    ItemTypeBandLine = QGraphicsItem::UserType + 8,  // GraphicsBandLineItem
    ItemTypeMWText = QGraphicsItem::UserType + 9,    // GraphicsMWTextItem
    ItemTypeQuantify = QGraphicsItem::UserType + 10  // GraphicsQuantifyRectItem, GraphicsEllipseItem
};

// Z values set by the item constructors; a clone sits CloneZOffset above its source.
constexpr double GroupZValue = 5000;
constexpr double LaneZValue = 6000;
constexpr double ArrowZValue = 7000;
constexpr double TextZValue = 8000;
constexpr double QuantifyZValue = 9000;
constexpr double BandLineZValue = 10000;
constexpr double CloneZOffset = 0.1;
