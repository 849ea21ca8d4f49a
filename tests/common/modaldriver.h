#pragma once
// Drives dialogs that run their own event loop (exec): the action runs on the
// next modal dialog of class T as soon as it is shown.

#include "patience.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T>
void whenModal(std::function<void(T*)> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
            return;
        }
        if (patienceMs() == 0) {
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
