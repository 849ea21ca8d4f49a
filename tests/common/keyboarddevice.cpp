#include "keyboarddevice.h"

#include "patience.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

KeyboardDevice::KeyboardDevice()
    : m_dir(QStringLiteral("/dev/shm/lumivex-keyboard-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_whyNot = QStringLiteral("no folder in /dev/shm: ") + m_dir.errorString();
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("keys"));
    const QByteArray native = QFile::encodeName(m_path);
    if (::mkfifo(native.constData(), 0600) != 0) {
        m_whyNot = QStringLiteral("no named pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Held open for writing, the pipe never reads as ended to the program,
    // which would otherwise read it over and over.
    m_fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        m_whyNot = QStringLiteral("cannot open the named pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
}

KeyboardDevice::~KeyboardDevice()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void KeyboardDevice::plugInto(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("evdevkeyboard:") + m_path);
}

void KeyboardDevice::pressEnter()
{
    const auto event = [](__u16 type, __u16 code, __s32 value) {
        input_event e {};
        e.type = type;
        e.code = code;
        e.value = value;
        return e;
    };
    const input_event press[] = { event(EV_KEY, KEY_ENTER, 1), event(EV_SYN, SYN_REPORT, 0),
                                  event(EV_KEY, KEY_ENTER, 0), event(EV_SYN, SYN_REPORT, 0) };
    // A full pipe (a program that does not read) loses the press, as a
    // keyboard nobody listens to would.
    const ssize_t written = ::write(m_fd, press, sizeof(press));
    Q_UNUSED(written);
}

bool KeyboardDevice::answerUntilEnded(QProcess& program)
{
    while (program.state() != QProcess::NotRunning && patienceMs() > 0) {
        pressEnter();
        program.waitForFinished(100);
    }
    return program.state() == QProcess::NotRunning;
}
