#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// While it lives, this thread obeys file permissions even when the tests run as the
// administrator: the capabilities that let the administrator write and search anywhere leave
// its effective set, and come back afterwards. Nothing to do for any other user.
class PermissionsObeyed {
public:
    PermissionsObeyed()
    {
#ifdef Q_OS_LINUX
        if (::syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct without[2] = {m_before[0], m_before[1]};
        without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, without) == 0;
#endif
    }
    ~PermissionsObeyed()
    {
#ifdef Q_OS_LINUX
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_before);
#endif
    }

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[2]{};
    bool m_dropped = false;
#endif
};
