#include "patience.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <unistd.h>

namespace {

// Started as the program loads, before main: CTest's clock starts with the program.
const QElapsedTimer sinceStart = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();

} // namespace

int patienceMs()
{
    // Set beside CTest's timeout; a program started by hand gets the same value
    // from the build.
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("LUMIVEX_TEST_TIMEOUT", &set);
    const qint64 span = qint64(set && seconds > 0 ? seconds : LUMIVEX_TEST_TIMEOUT) * 1000 * 9 / 10;
    return int(qBound<qint64>(0, span - sinceStart.elapsed(), INT_MAX));
}

void holdUntilInputEnds()
{
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}
