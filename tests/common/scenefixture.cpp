/*
 * Readies a scene for synthetic input and wipes the drag state that the tools keep in static and
 * per-tool fields. The reset runs before a fixture's scene is used and again before it is
 * destroyed. Events go through QApplication::sendEvent, so handlers have finished when a call
 * returns.
 */
#include "scenefixture.h"

#include <QApplication>

#include "arrowtool.h"
#include "drawtool.h"
#include "graphicsarrowlineitem.h"
#include "graphicsbezier.h"
#include "graphicsquantifyrectitem.h"
#include "polygontool.h"
#include "recttool.h"
#include "selecttool.h"

void resetDrawTools()
{
    DrawTool::drawShape = ShapeSelection;
    DrawTool::downPos = QPointF();
    DrawTool::lastPos = QPointF();
    DrawTool::selectMode = SelectNone;
    DrawTool::dragHandle = 0;
    DrawTool::isCreatingRect = false;
    for (DrawTool* tool : DrawTool::toolList()) {
        tool->hoverSizer = false;
        // These fields belong to concrete tools, so each cast picks out the tools that have them.
        if (auto* select = dynamic_cast<SelectTool*>(tool))
            select->laneUnderPress = nullptr;
        if (auto* arrow = dynamic_cast<ArrowTool*>(tool)) {
            arrow->item = nullptr;
            arrow->pointCount = 0;
        }
        if (auto* rect = dynamic_cast<RectTool*>(tool))
            rect->item = nullptr;
        if (auto* curve = dynamic_cast<PolygonTool*>(tool)) {
            curve->item = nullptr;
            curve->pointCount = 0;
        }
    }
}

SceneFixture::SceneFixture()
{
    resetDrawTools();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &activate);
}

SceneFixture::~SceneFixture()
{
    // The body runs before the scene member is destroyed, so the tools drop their item pointers
    // while the items still exist.
    resetDrawTools();
}

void SceneFixture::key(int key, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&scene, &event);
}

void SceneFixture::tap(int key)
{
    this->key(key, QEvent::KeyPress);
    this->key(key, QEvent::KeyRelease);
}

GraphicsQuantifyRectItem* addQuantifyRect(DrawScene& scene, const QRect& rect)
{
    auto* item = new GraphicsQuantifyRectItem(rect, false, nullptr);
    // From here the scene owns the item; the returned pointer is only borrowed.
    scene.addItem(item);
    item->commitGeometry();
    return item;
}
