#pragma once
// The program's only top-level window: holds the workspace, shows the program
// name and version in its title, and lets the workspace ask about saving
// before it closes.

#include <QWidget>

namespace Ui {
class CI_MainWidget;
}

class CI_MainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CI_MainWidget(QWidget* parent = nullptr);
    ~CI_MainWidget() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void updateTitle();

    Ui::CI_MainWidget* ui;
};
