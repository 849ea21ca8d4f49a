#pragma once
// Base of the drawing tools: one tool object per drawing shape turns the
// scene's mouse gestures into item edits. The current shape and the state of
// the drag in progress are shared by all tools, and the panels read the shape.

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <Qt>

class DrawScene;
class QGraphicsSceneMouseEvent;

// The current drawing tool, stored as a plain int in DrawTool::drawShape.
enum DrawShape {
    ShapeSelection = 0,
    ShapeArrowLine = 2,
    ShapeQuantifyRect = 4,
    ShapeEllipse = 6,
    ShapeBezier = 7,
    ShapePolygon = 9,
    ShapeText = 10
};

// The drag in progress, stored in DrawTool::selectMode.
enum SelectMode {
    SelectNone = 0,
    SelectRubberBand = 1,
    SelectMove = 2,
    SelectResize = 3, // a box handle 1 to 8 is dragged
    SelectControl = 5 // a control-point handle (id above 8) is dragged
};

class DrawTool
{
public:
    explicit DrawTool(int shape);
    virtual ~DrawTool() = default;
    DrawTool(const DrawTool&) = delete;
    DrawTool& operator=(const DrawTool&) = delete;

    virtual void mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene);
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene);
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene);
    virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene);

    // The first registered tool serving shape; null when none does (ShapeText).
    static DrawTool* findTool(int shape);
    // The registry, built on first use so that its start-up order is defined.
    static const QList<DrawTool*>& toolList();

    int toolShape;
    bool hoverSizer = false;

    static int drawShape;
    static QPointF downPos;
    static QPointF lastPos;
    static int selectMode;
    static int dragHandle;
    static bool isCreatingRect;

protected:
    // Cursor changes go to the scene's view; without one they are skipped.
    static void setViewCursor(DrawScene* scene, Qt::CursorShape shape);

    // Press of a point-list tool: a new shape starts at the press with its
    // first point; then a point one unit right of the press is added, whose
    // handle the following moves drag.
    template <class Shape>
    static void pressPointShape(Shape* item, bool isNew, const QPointF& scenePos, QGraphicsScene* scene,
                                QPointF& startPos, int& pointCount)
    {
        if (isNew) {
            item->setPos(scenePos);
            scene->addItem(item);
            startPos = downPos;
            item->addPoint(downPos);
            item->setSelected(true);
            ++pointCount;
        }
        item->addPoint(downPos + QPointF(1, 0));
        ++pointCount;
        selectMode = SelectResize;
        dragHandle = item->handleCount();
    }
};
