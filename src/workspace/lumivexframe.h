#pragma once
// The workspace: the toolbar over the tool tab panel and the image frame, and
// the wiring that lets them talk (each sig_<Action> to the slot_<Action> of
// the same stem).

#include <QFrame>

namespace Ui {
class LumivexFrame;
}

class LumivexFrame : public QFrame
{
    Q_OBJECT

public:
    explicit LumivexFrame(QWidget* parent = nullptr);
    ~LumivexFrame() override;

    // The main window's close: the image frame decides whether to ask about
    // saving; false when the window must stay open.
    bool askSaveOnClose();

private:
    void connectFuncsToImage();
    void connectEditingToImage();
    void connectImageToFuncs();
    void connectHeadToImage();
    void connectImageToHead();
    void connectFuncsToHead();

    Ui::LumivexFrame* ui;
};
