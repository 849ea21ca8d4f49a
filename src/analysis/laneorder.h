#pragma once
// The left-to-right order of lanes (and of lane check boxes and quantify
// rectangles) that every lane index of the program counts in.

class QGraphicsItem;

// True when a lies left of b: the left edges of their bounding rectangles,
// mapped to the scene and made whole pixels, compared.
bool compareLanesByLeft(const QGraphicsItem* a, const QGraphicsItem* b);
