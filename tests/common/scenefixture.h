#pragma once
// A drawing scene ready to be driven by mouse and keys: active (so items take
// focus), with the tools' shared drag state reset, since the tools are
// process-wide and outlive each test's scene.

#include <QGraphicsView>
#include <QKeyEvent>

#include "drawscene.h"
#include "scenemouse.h"

struct SceneFixture
{
    SceneFixture();
    ~SceneFixture();

    void key(int key, QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false);
    // Press and release of one key.
    void tap(int key);

    DrawScene scene;
    SceneMouse mouse{&scene};
};

class GraphicsQuantifyRectItem;

// A committed quantify rectangle over rect, added to the scene.
GraphicsQuantifyRectItem* addQuantifyRect(DrawScene& scene, const QRect& rect);

// Clears what the tools remember between gestures, pointers to items included.
void resetDrawTools();
