/*
 * Clears one bit of the calling thread's effective capability set in the constructor and puts it
 * back in the destructor, so both must run on the same thread.
 */
#include "rootobeysfilemodes.h"

#include <QtGlobal>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const quint32 kOverride = 1u << CAP_DAC_OVERRIDE;

struct Capabilities
{
    // Pid 0 addresses the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

    bool read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool write() { return ::syscall(SYS_capset, &header, data) == 0; }
};
} // namespace

RootObeysFileModes::RootObeysFileModes()
{
    if (::geteuid() != 0)
        return;
    Capabilities caps;
    if (!caps.read()) {
        m_inForce = false;
        return;
    }
    // Without the bit there is nothing to set aside: m_inForce stays true, and m_setAside stays
    // false so the destructor leaves the set alone.
    if (!(caps.data[0].effective & kOverride))
        return;
    // Only the effective set: the permitted one keeps it, to be taken up again.
    caps.data[0].effective &= ~kOverride;
    m_setAside = caps.write();
    m_inForce = m_setAside;
}

RootObeysFileModes::~RootObeysFileModes()
{
    Capabilities caps;
    if (m_setAside && caps.read()) {
        caps.data[0].effective |= kOverride;
        caps.write();
    }
}
