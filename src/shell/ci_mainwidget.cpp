#include "ci_mainwidget.h"
#include "ui_ci_mainwidget.h"

#include "globalproperties.h"

#include <QCloseEvent>
#include <QDebug>

CI_MainWidget::CI_MainWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CI_MainWidget)
{
    ui->setupUi(this);
    init();
}

CI_MainWidget::~CI_MainWidget()
{
    delete ui;
}

void CI_MainWidget::init()
{
    qDebug() << "Init CI_MainWidget.";
    updateTitle();
}

void CI_MainWidget::updateTitle()
{
    setWindowTitle(tr("Lumivex ") + VERSION_TEXT);
}

void CI_MainWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updateTitle();
    event->accept();
}

void CI_MainWidget::closeEvent(QCloseEvent* event)
{
    // Cancel on the save question, or a save the user asked for that did not
    // happen, keeps the window open.
    if (!ui->frame_Lumivex->askSaveOnClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
