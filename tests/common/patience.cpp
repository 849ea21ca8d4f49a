#include "patience.h"

#include <QtGlobal>

#include <unistd.h>

int patienceMs()
{
    // Set beside CTest's timeout; a program started by hand gets the same value
    // from the build.
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("LUMIVEX_TEST_TIMEOUT", &set);
    return (set && seconds > 0 ? seconds : LUMIVEX_TEST_TIMEOUT) * 1000;
}

void holdUntilInputEnds()
{
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}
