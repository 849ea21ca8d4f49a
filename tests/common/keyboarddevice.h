#pragma once
// A keyboard for a program that a test starts: a named pipe that the
// program's framework reads as its input device (the evdev keyboard plugin),
// so that a test can answer a message box shown by another process. The
// plugin takes device paths under /dev only; the pipe lives in /dev/shm.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class QProcess;

class KeyboardDevice
{
public:
    KeyboardDevice();
    ~KeyboardDevice();
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString whyNot() const { return m_whyNot; }
    // Plugs the keyboard into the environment of a program to be started.
    void plugInto(QProcessEnvironment& environment) const;
    // Presses Enter, again and again, until the program ends: a key pressed
    // before its box shows reaches no window and is lost. False when the
    // program did not end (CTest's timeout comes first).
    bool answerUntilEnded(QProcess& program);

private:
    void pressEnter();

    QTemporaryDir m_dir;
    QString m_path;
    QString m_whyNot;
    int m_fd = -1;
};
