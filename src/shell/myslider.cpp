/*
 * Handles a press in three steps: the normal slider reaction, a possible jump, then a notice to
 * the parent.
 */
#include "myslider.h"

#include <QCoreApplication>
#include <QMouseEvent>

MySlider::MySlider(QWidget* parent)
    : QSlider(parent)
{
}

MySlider::~MySlider() = default;

void MySlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);

    const int range = maximum() - minimum();
    if (width() > 0) {
        // With values 0 to 100 and a width of 200, a click at x = 150 gives 75.
        const int clicked =
            minimum() + static_cast<int>(qRound(event->localPos().x()) / double(width()) * range);
        // A click near the value is left to the slider's own paging.
        if (qAbs(clicked - value()) > range / 8)
            setValue(clicked);
    }

    if (parentWidget()) {
        // Sent synchronously after any jump, so the parent already reads the new value.
        QEvent pressed(static_cast<QEvent::Type>(PressEventType));
        QCoreApplication::sendEvent(parentWidget(), &pressed);
    }
}
