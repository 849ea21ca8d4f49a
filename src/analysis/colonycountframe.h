#pragma once

#include <QFrame>

namespace Ui {
class ColonyCountFrame;
}

// Placeholder panel for colony counting: only its title so far.
class ColonyCountFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ColonyCountFrame(QWidget* parent = nullptr);
    ~ColonyCountFrame() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::ColonyCountFrame* ui;
};
