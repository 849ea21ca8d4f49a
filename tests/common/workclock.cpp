/*
 * Takes a reading at construction and reports differences from it. The scheduling figures belong
 * to the calling thread, so asleepMs() must run on the thread that made the object.
 */
#include "workclock.h"

#include <cstdio>
#include <ctime>

WorkClock::WorkClock()
    : m_start(now())
{
    m_wall.start();
}

WorkClock::Times WorkClock::now()
{
    Times times;
    timespec cpu {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) == 0)
        times.processCpuNs = qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
    // "time on a core, time waiting for one, slices", in nanoseconds.
    if (FILE* stats = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long run = 0;
        long long wait = 0;
        times.scheduled = std::fscanf(stats, "%lld %lld", &run, &wait) == 2;
        times.threadRunNs = run;
        times.threadWaitNs = wait;
        std::fclose(stats);
    }
    return times;
}

qint64 WorkClock::cpuMs() const
{
    return (now().processCpuNs - m_start.processCpuNs) / 1000000;
}

qint64 WorkClock::asleepMs() const
{
    const qint64 wallMs = m_wall.elapsed();
    const Times end = now();
    if (!m_start.scheduled || !end.scheduled)
        return wallMs;
    // 500 ms of wall time with 120 run and 80 waiting for a core leaves 300 asleep.
    const qint64 awakeNs = (end.threadRunNs - m_start.threadRunNs) + (end.threadWaitNs - m_start.threadWaitNs);
    // The clocks are read at slightly different moments, so the difference could dip below zero.
    return qMax<qint64>(0, wallMs - awakeNs / 1000000);
}
