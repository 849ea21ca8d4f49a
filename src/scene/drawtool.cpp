/*
 * Keeps the drag state shared by all tools and the registry through which the scene finds the tool
 * for a shape. The base handlers do the common bookkeeping: a press sets downPos and lastPos, a
 * move advances lastPos, and a release compares with downPos. Since the state is static, only one
 * drag can be in progress at a time.
 */
#include "drawtool.h"

#include <memory>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include "arrowtool.h"
#include "drawscene.h"
#include "polygontool.h"
#include "recttool.h"
#include "selecttool.h"

int DrawTool::drawShape = ShapeSelection;
QPointF DrawTool::downPos;
QPointF DrawTool::lastPos;
int DrawTool::selectMode = SelectNone;
int DrawTool::dragHandle = 0;
bool DrawTool::isCreatingRect = false;

DrawTool::DrawTool(int shape)
    : toolShape(shape)
{
}

const QList<DrawTool*>& DrawTool::toolList()
{
    // Built on first use, not by objects constructed before main, so the
    // order is fixed; the tools live until the process ends, and go with it.
    static const std::unique_ptr<DrawTool> owned[] = {
        std::make_unique<SelectTool>(),
        std::make_unique<ArrowTool>(ShapeArrowLine),
        std::make_unique<RectTool>(ShapeQuantifyRect),
        std::make_unique<RectTool>(ShapeEllipse),
        std::make_unique<PolygonTool>(ShapeBezier),
        std::make_unique<PolygonTool>(ShapePolygon),
    };
    // Plain pointers for callers to walk through; ownership stays with the array above, so nobody
    // may delete them.
    static const QList<DrawTool*> tools = [] {
        QList<DrawTool*> list;
        for (const auto& tool : owned)
            list.append(tool.get());
        return list;
    }();
    return tools;
}

DrawTool* DrawTool::findTool(int shape)
{
    for (DrawTool* tool : toolList()) {
        if (tool->toolShape == shape)
            return tool;
    }
    return nullptr;
}

void DrawTool::mousePressEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    downPos = event->scenePos();
    // Starting equal to downPos lets the first move measure its step from the press.
    lastPos = downPos;
}

void DrawTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, DrawScene*)
{
    lastPos = event->scenePos();
}

// Relies on downPos from the press of the same gesture; a tool that overrides the press has to
// keep it set.
void DrawTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, DrawScene* scene)
{
    // A click without motion ends the drawing mode.
    if (event->scenePos() == downPos)
        drawShape = ShapeSelection;
    setViewCursor(scene, Qt::ArrowCursor);
}

void DrawTool::setViewCursor(DrawScene* scene, Qt::CursorShape shape)
{
    if (scene->view)
        scene->view->setCursor(shape);
}

void DrawTool::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*, DrawScene*)
{
}
