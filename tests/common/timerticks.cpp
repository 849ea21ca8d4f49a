#include "timerticks.h"

#include "patience.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

TimerTicks::TimerTicks(int intervalMs)
    : m_intervalMs(intervalMs)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TimerTicks::waitForAWholeTick()
{
    // Counted as its event arrives, before the timer's slots run: the second
    // tick from now comes after the first one's work.
    const int until = m_count + 2;
    return QTest::qWaitFor([&] { return m_count >= until; }, patienceMs());
}

bool TimerTicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Timer) {
        const auto* timer = qobject_cast<QTimer*>(watched);
        if (timer && timer->interval() == m_intervalMs)
            ++m_count;
    }
    return false;
}
