#pragma once
// Drives dialogs that run their own event loop (exec): the action runs on the
// next modal dialog of class T as soon as it is shown.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <typename T>
void whenModal(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, action, timeoutMs] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
            return;
        }
        *waited += 10;
        if (*waited > timeoutMs) {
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
