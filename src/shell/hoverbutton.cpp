/*
 * Raises and flattens a shadow on the button's parent, not on the button: radius 10 on entering, 0
 * on pressing or leaving.
 */
#include "hoverbutton.h"

#include <QGraphicsDropShadowEffect>

HoverButton::HoverButton(QWidget* parent)
    : QPushButton(parent)
{
}

HoverButton::~HoverButton() = default;

void HoverButton::setShadowBlur(QWidget* target, int blurRadius)
{
    // A button without a parent passes null here.
    if (!target)
        return;
    // The widget takes ownership and deletes the effect it had.
    auto* shadow = new QGraphicsDropShadowEffect(target);
    shadow->setColor(Qt::black);
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(0, 0);
    target->setGraphicsEffect(shadow);
}

void HoverButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // Stays flat while the mouse remains inside; only the next enter event raises it again.
    setShadowBlur(parentWidget(), 0);
}

void HoverButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    // A checked button does not lift its frame.
    if (!isChecked())
        setShadowBlur(parentWidget(), 10);
}

void HoverButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    setShadowBlur(parentWidget(), 0);
}
