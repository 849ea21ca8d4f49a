#pragma once
// Drives dialogs that run their own event loop (exec): the action runs on the
// next modal dialog of class T as soon as it is shown.

#include "patience.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <typename T>
void whenModal(std::function<void(T*)> action)
{
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
            return;
        }
        if (waited->elapsed() > patienceMs()) {
            // Never leave a test hanging in a dialog nobody answers.
            poll->stop();
            poll->deleteLater();
            qWarning("whenModal: the awaited dialog never came");
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll->start(10);
}
