/*
 * Builds each mouse event by hand and delivers it straight to the scene, without a view. The
 * gesture methods update the press position and the held buttons first, then send() fills the
 * event from them and remembers the position for the next one.
 */
#include "scenemouse.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

SceneMouse::SceneMouse(QGraphicsScene* scene)
    : scene(scene)
{
}

void SceneMouse::send(int type, const QPointF& pos, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent event(static_cast<QEvent::Type>(type));
    event.setScenePos(pos);
    event.setPos(pos);
    event.setScreenPos(pos.toPoint());
    event.setLastScenePos(last);
    event.setLastPos(last);
    event.setLastScreenPos(last.toPoint());
    event.setButton(button);
    event.setButtons(held);
    // All three buttons report the latest press position, whichever was pressed.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        event.setButtonDownScenePos(b, down);
        event.setButtonDownPos(b, down);
        event.setButtonDownScreenPos(b, down.toPoint());
    }
    event.setAccepted(false);
    QApplication::sendEvent(scene, &event);
    // Updated after delivery, so that the event carries the previous position.
    last = pos;
}

void SceneMouse::press(const QPointF& pos, Qt::MouseButton button)
{
    down = pos;
    held |= button;
    send(QEvent::GraphicsSceneMousePress, pos, button);
}

void SceneMouse::move(const QPointF& pos)
{
    send(QEvent::GraphicsSceneMouseMove, pos, Qt::NoButton);
}

void SceneMouse::release(const QPointF& pos)
{
    // With several buttons held, left goes first, then right: after left and right presses, the
    // first release lets go of left.
    const Qt::MouseButton button = held & Qt::LeftButton ? Qt::LeftButton
        : held & Qt::RightButton                       ? Qt::RightButton
                                                        : Qt::MiddleButton;
    held &= ~button;
    send(QEvent::GraphicsSceneMouseRelease, pos, button);
}

void SceneMouse::doubleClick(const QPointF& pos)
{
    // Left stays held until release() is called.
    down = pos;
    held |= Qt::LeftButton;
    send(QEvent::GraphicsSceneMouseDoubleClick, pos, Qt::LeftButton);
}

void SceneMouse::drag(const QPointF& from, const QPointF& to, int steps)
{
    press(from);
    // With 4 steps from x=0 to x=100 the moves land on 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (double(i) / steps));
    release(to);
}

void SceneMouse::click(const QPointF& pos, Qt::MouseButton button)
{
    press(pos, button);
    release(pos);
}
