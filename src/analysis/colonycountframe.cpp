/*
 * A plain panel that builds its form, frees it on destruction and refreshes its texts when the
 * language changes.
 */
#include "colonycountframe.h"
#include "ui_colonycountframe.h"

ColonyCountFrame::ColonyCountFrame(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ColonyCountFrame)
{
    ui->setupUi(this);
}

ColonyCountFrame::~ColonyCountFrame()
{
    delete ui;
}

void ColonyCountFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QFrame::changeEvent(event);
}
