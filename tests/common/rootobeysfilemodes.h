#pragma once
// While it lives, this thread is refused writing a read-only file as any user
// is, even as root: root's power to write past a file's mode (the capability
// CAP_DAC_OVERRIDE) is set aside, and taken up again at the end. Nothing
// changes for another user, whom the mode binds anyway.

class RootObeysFileModes
{
public:
    RootObeysFileModes();
    ~RootObeysFileModes();
    RootObeysFileModes(const RootObeysFileModes&) = delete;
    RootObeysFileModes& operator=(const RootObeysFileModes&) = delete;

    // False when root's power could not be set aside. A test that needs it
    // fails rather than skips: run as root, as in CI, it would test nothing.
    bool inForce() const { return m_inForce; }

private:
    bool m_inForce = true;
    bool m_setAside = false;
};
