#pragma once
// Drives a graphics scene with scene mouse events carrying everything a real
// view would set (scene position, last position, button, held buttons and the
// press position), since QTest's mouse moves carry no buttons.

#include <QPointF>
#include <Qt>

class QGraphicsScene;

class SceneMouse
{
public:
    explicit SceneMouse(QGraphicsScene* scene);

    void press(const QPointF& pos, Qt::MouseButton button = Qt::LeftButton);
    // A move with the buttons currently held (none between gestures: a hover).
    void move(const QPointF& pos);
    void release(const QPointF& pos);
    void doubleClick(const QPointF& pos);
    // Press at from, move in steps to to, release there.
    void drag(const QPointF& from, const QPointF& to, int steps = 1);
    void click(const QPointF& pos, Qt::MouseButton button = Qt::LeftButton);

private:
    void send(int type, const QPointF& pos, Qt::MouseButton button);

    QGraphicsScene* scene;
    QPointF last;
    QPointF down;
    Qt::MouseButtons held = Qt::NoButton;
};
