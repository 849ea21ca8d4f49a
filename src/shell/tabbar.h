#pragma once

#include <QTabBar>

class CI_MainControl;

// Tab bar of the tool tab panel: fixed 110 x 88 tabs, each painted as a picture
// above its text, with the theme's hover picture under the mouse.
class TabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    static constexpr int TabWidth = 110;
    static constexpr int TabHeight = 88;
    static constexpr int PictureWidth = 88;
    static constexpr int PictureHeight = 55;

    // Path of the hover picture of a tab in a theme; empty beyond the five tabs.
    static QString hoverPicturePath(int index, int themeID);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;

private:
    QColor tabTextColor(int index, int themeID) const;

    CI_MainControl* mainCtrl = nullptr;
    bool hovered = false;
    int hoverIndex = -1;

    friend class TestTabBar;
};
