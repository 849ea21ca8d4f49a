#pragma once
// Counts the ticks of the QTimers of one interval (a panel's poll, say) while
// it lives, so that a test that expects a poll to leave something alone can
// wait until the poll has run, instead of waiting a time that a busy machine
// may let pass without a tick.

#include <QObject>

class TimerTicks : public QObject
{
public:
    explicit TimerTicks(int intervalMs);

    // Waits until the timers of the interval have ticked twice more; the
    // first of those ticks has then done its work.
    bool waitForAWholeTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_intervalMs;
    int m_count = 0;
};
