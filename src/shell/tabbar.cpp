/*
 * Draws each tab by hand as a picture above its text and tracks the tab under the mouse. The
 * enter, move and leave events keep hovered and hoverIndex up to date; paintEvent then reads
 * hoverIndex to choose between a tab's icon and the hover picture, and tabTextColor reads it for
 * the text. The theme number is asked for at each paint, so nothing here has to be told of a
 * change.
 */
#include "tabbar.h"

#include "ci_maincontrol.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    // Move events then arrive without a pressed button; otherwise hoverIndex would change only
    // during a drag.
    setAttribute(Qt::WA_MouseTracking);
    mainCtrl = CI_MainControl::instance();
}

TabBar::~TabBar() = default;

QString TabBar::hoverPicturePath(int index, int themeID)
{
    // Indexed by tab position, so the order must match that of the tabs.
    static const char* const stems[] = {"imageprocess", "laneandband", "quantify", "analyze", "manual"};
    if (index < 0 || index > 4)
        return QString();
    // Any theme but 0 takes the green set: index 2 in theme 1 gives
    // :/Images/green/quantify_green_hover.png.
    const QString theme = themeID == 0 ? QStringLiteral("blue") : QStringLiteral("green");
    return QStringLiteral(":/Images/%1/%2_%1_hover.png").arg(theme, QLatin1String(stems[index]));
}

QSize TabBar::tabSizeHint(int) const
{
    return QSize(TabWidth, TabHeight);
}

void TabBar::mouseMoveEvent(QMouseEvent* event)
{
    // Counts tabs stacked from the top: y 100 gives 100 / 88 = 1. Below the last tab the index
    // matches no tab.
    if (hovered)
        hoverIndex = qRound(event->localPos().y()) / TabHeight;
    QTabBar::mouseMoveEvent(event);
}

void TabBar::enterEvent(QEvent* event)
{
    hovered = true;
    QTabBar::enterEvent(event);
}

void TabBar::leaveEvent(QEvent* event)
{
    hovered = false;
    hoverIndex = -1;
    QTabBar::leaveEvent(event);
}

QColor TabBar::tabTextColor(int index, int themeID) const
{
    const bool highlighted = index == currentIndex() || index == hoverIndex;
    if (!isEnabled())
        return QColor("#777777");
    if (highlighted && isTabEnabled(index)) {
        if (themeID == 0)
            return QColor("#006DB7");
        // The theme's own green (#32B16C) is too light for text on the white
        // tab (2.7 : 1); this darker shade of it reads at 5.3 : 1.
        if (themeID == 1)
            return QColor("#1E7B46");
        return palette().color(QPalette::Text);
    }
    return QColor("#333333");
}

void TabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const int themeID = mainCtrl->getThemeID();
    for (int i = count() - 1; i >= 0; --i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);

        QRect content = option.rect;
        content.setTop(content.top() + 3);
        content.setBottom(content.bottom() - 17);
        const QRect pictureRect(content.left() + (content.width() - PictureWidth) / 2, content.top(),
                                PictureWidth, PictureHeight);

        // The current tab keeps its own icon under the mouse, though its text is highlighted.
        const bool hoverPicture = i == hoverIndex && i != currentIndex() && isTabEnabled(i);
        QPixmap picture;
        if (hoverPicture) {
            const QString path = hoverPicturePath(i, themeID);
            if (!path.isEmpty())
                picture.load(path);
        } else {
            picture = option.icon.pixmap(PictureWidth, PictureHeight);
        }
        if (!picture.isNull())
            painter.drawPixmap(pictureRect, picture);

        // drawItemText takes a palette role, not a colour, so the colour travels in the Text role.
        QPalette textPalette;
        textPalette.setBrush(QPalette::All, QPalette::Text, tabTextColor(i, themeID));
        painter.drawItemText(content, Qt::AlignHCenter | Qt::AlignBottom, textPalette, true, option.text,
                             QPalette::Text);
    }
}
