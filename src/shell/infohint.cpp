/*
 * Fills the icon label and switches it together with the hint text; the icon is scaled to the
 * label's size at the time of the setIcon call.
 */
#include "infohint.h"

#include <QLabel>
#include <QPixmap>

void InfoHint::setIcon(QLabel* picture)
{
    const QPixmap info(QStringLiteral(":/Images/information.png"));
    if (!info.isNull())
        picture->setPixmap(info.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void InfoHint::show(QLabel* picture, QLabel* text, const QString& hint)
{
    if (hint.isEmpty()) {
        picture->hide();
        text->clear();
    } else {
        text->setText(hint);
        picture->show();
    }
}
