#pragma once
// QTEST_MAIN for tests of what the program keeps beside itself: file names
// are set up before the application object exists, as the program's main()
// does, so that the object takes the name of its folder the program's way.

#include "startup.h"

#include <QApplication>
#include <QtTest>

#define LUMIVEX_PROGRAM_TEST_MAIN(TestObject)       \
    int main(int argc, char* argv[])                \
    {                                               \
        prepareFileNames();                         \
        QApplication app(argc, argv);               \
        app.setAttribute(Qt::AA_Use96Dpi, true);    \
        TestObject tc;                              \
        QTEST_SET_MAIN_SOURCE_PATH                  \
        return QTest::qExec(&tc, argc, argv);       \
    }
