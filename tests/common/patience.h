#pragma once
// How long a test waits for what it expects to happen (a child process to end,
// a window to show, a condition to hold). CTest ends a program (or a share of
// one) LUMIVEX_TEST_TIMEOUT seconds after it starts; the waits of one program
// all share the span up to a tenth of that before the end, counted from the
// program's start; a program a test starts ends its waits a little before its
// starter's. A busy machine then only slows a test down, and a wait that
// never ends fails with its own message while there is time to print it.

#include <QTest>

// Milliseconds left of that span; 0 once it is spent.
int patienceMs();

// Qt's QTRY_ macros, after their timeout, wait twice as long again to say how
// much would have been enough: given the patience, CTest would end the test
// first. These wait for the patience and then fail with QVERIFY's or
// QCOMPARE's own message.
#define PATIENT_VERIFY(expr)                                                                                       \
    do {                                                                                                           \
        if (!QTest::qWaitFor([&]() { return bool(expr); }, patienceMs()))                                          \
            QVERIFY(expr);                                                                                         \
    } while (false)

#define PATIENT_COMPARE(actual, expected)                                                                          \
    do {                                                                                                           \
        if (!QTest::qWaitFor([&]() { return (actual) == (expected); }, patienceMs()))                              \
            QCOMPARE(actual, expected);                                                                            \
    } while (false)

// For a child process that must hold something (a lock, a half-written file)
// until the test kills it: blocks until its standard input ends, which it
// does when the test closes it or ends itself, so no machine is too slow for it.
void holdUntilInputEnds();
