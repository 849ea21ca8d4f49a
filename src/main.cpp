#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    qInstallMessageHandler(logMessageHandler);
    QApplication app(argc, argv);
    if (!prepareApplication(app, argc, argv))
        return -1;
    // The main window joins here: created without a parent, shown maximised,
    // and the event loop's result returned.
    return 0;
}
