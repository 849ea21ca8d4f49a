#include "patience.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>

#include <unistd.h>

namespace {

const char* const kDeadlineVar = "LUMIVEX_TEST_DEADLINE";

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 timeoutMs()
{
    // Set beside CTest's timeout; a program started by hand gets the same value
    // from the build.
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("LUMIVEX_TEST_TIMEOUT", &set);
    return qint64(set && seconds > 0 ? seconds : LUMIVEX_TEST_TIMEOUT) * 1000;
}

// The moment, on the system's monotonic clock, when every wait of this
// program is over. Taken as the program loads, before main: CTest's clock
// starts with the program. A program started by a test (or by the share
// runner) inherits its starter's, a twentieth of the timeout earlier, so
// that its waits fail with their own message before its starter gives up on
// it; it hands its own on to the programs it starts.
const qint64 deadlineMs = [] {
    bool inherited = false;
    const qint64 starter = qEnvironmentVariable(kDeadlineVar).toLongLong(&inherited);
    const qint64 deadline = inherited ? starter - timeoutMs() / 20 : nowMs() + timeoutMs() * 9 / 10;
    qputenv(kDeadlineVar, QByteArray::number(deadline));
    return deadline;
}();

} // namespace

int patienceMs()
{
    return int(qBound<qint64>(0, deadlineMs - nowMs(), INT_MAX));
}

void holdUntilInputEnds()
{
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}
