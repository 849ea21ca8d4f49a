#pragma once
// Times a step by what it cost rather than by the wall clock, which a busy
// machine stretches at will: the processor time the process spent, and the
// time the calling thread slept (on a timer, a lock, a disk). A test may bound
// either one and still pass on a loaded machine.

#include <QElapsedTimer>
#include <QtGlobal>

class WorkClock
{
public:
    WorkClock(); // starts

    // Processor time of the whole process, all its threads.
    qint64 cpuMs() const;
    // Time this thread neither ran nor waited for a core. Where the system
    // does not keep the thread's scheduling times, the wall-clock time.
    qint64 asleepMs() const;

private:
    struct Times
    {
        qint64 processCpuNs = 0;
        qint64 threadRunNs = 0;
        qint64 threadWaitNs = 0;
        bool scheduled = false; // the thread's run and wait times are known
    };
    static Times now();

    QElapsedTimer m_wall;
    Times m_start;
};
