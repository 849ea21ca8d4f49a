#pragma once

#include <QPushButton>

// Picture button whose parent frame lifts with a shadow while the mouse is over it.
class HoverButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HoverButton(QWidget* parent = nullptr);
    ~HoverButton() override;

    // Gives target a fresh black drop shadow centred under it; radius 0 flattens it.
    static void setShadowBlur(QWidget* target, int blurRadius);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
