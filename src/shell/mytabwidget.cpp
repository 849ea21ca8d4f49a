/*
 * Installs the custom bar before any tab can be added.
 */
#include "mytabwidget.h"

#include "tabbar.h"

MyTabWidget::MyTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new TabBar(this));
    setTabPosition(QTabWidget::West);
}

MyTabWidget::~MyTabWidget() = default;
