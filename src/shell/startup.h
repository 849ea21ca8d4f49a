#pragma once
// The program's start-up steps, from the system log to the application font;
// main() runs them in order and then shows the main window.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CI_MainControl;
class QApplication;
class StandardInfoDB;

// Appends every message of the process as one line to lvSystemLog.txt beside
// the executable. Safe before the application object exists.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// A fatal message also goes to standard error. Once this is set (the
// program does it as soon as its application object exists), it is also
// shown in a message box through the Prompter before the process ends.
void setFatalMessageBoxShown(bool shown);

// True when no other instance runs; this process then holds the lock until it ends.
bool checkOnlyInstance();
QString singleInstanceLockPath();

// How file names are read and written: by the locale, with each byte of a
// name kept (FileNameCodec). main() runs it before it creates the
// application object, which takes the name of the program's folder once.
void prepareFileNames();

// Everything between creating the application object and creating the main
// window. False when another instance runs (the user is told so), when the
// name of the program's folder cannot be spelled (told too; nothing is
// written), when the user gives up on a standards database another program
// holds, or when that database cannot be repaired now: the caller returns -1.
bool prepareApplication(QApplication& app, int argc, char** argv);

// argv decoded the way the system's file names are (QFile::decodeName).
QStringList commandLineArguments(int argc, char** argv);

// The steps of prepareApplication after the context exists.
void applyCommandLine(CI_MainControl* context, const QStringList& arguments);
void applyLanguage(CI_MainControl* context);
void applyThemeStyleSheet(CI_MainControl* context);
// The style sheet of a theme (0 blue, 1 green); empty for any other number.
QString themeStyleSheet(int themeID);
void applyApplicationFont();
// Tells the user what opening the standards database found, and asks to try
// again while another program holds it. False when the user gives up, or
// when the file needs a repair that cannot be made now.
bool settleStandardsDatabase(StandardInfoDB* database);
