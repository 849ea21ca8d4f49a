#pragma once

#include <QTabWidget>

// Tab widget with the themed TabBar and its tabs stacked on the left.
class MyTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit MyTabWidget(QWidget* parent = nullptr);
    ~MyTabWidget() override;
};
