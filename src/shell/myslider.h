#pragma once

#include <QEvent>
#include <QSlider>

// Slider that jumps to a click far from its value and tells its parent about
// every press (event type QEvent::User + 1).
class MySlider : public QSlider
{
    Q_OBJECT
public:
    explicit MySlider(QWidget* parent = nullptr);
    ~MySlider() override;

    static constexpr int PressEventType = QEvent::User + 1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
