/*
 * Installs logging and file names before QApplication exists, then opens the main window unless
 * preparation fails.
 */
#include "ci_mainwidget.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    qInstallMessageHandler(logMessageHandler);
    prepareFileNames();
    QApplication app(argc, argv);
    if (!prepareApplication(app, argc, argv))
        return -1;
    CI_MainWidget window;
    window.showMaximized();
    return app.exec();
}
