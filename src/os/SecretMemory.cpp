#include "os/SecretMemory.h"

#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

void zero(void* data, size_t size)
{
#if defined(Q_OS_WIN)
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__)
    explicit_bzero(data, size);
#else
    // A store through a volatile pointer is never dropped.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    while (size-- > 0)
        *bytes++ = 0;
#endif
}

} // namespace

namespace secretMemory {

bool keepOutOfCoreDumps()
{
#ifdef Q_OS_LINUX
    // Both: a limit of 0 alone is ignored where the system pipes core files to a handler
    // (systemd-coredump, apport), and a process that is not dumpable is never dumped.
    const rlimit none{0, 0};
    const bool noCoreFile = setrlimit(RLIMIT_CORE, &none) == 0;
    const bool notDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return noCoreFile && notDumpable;
#else
    // Windows writes no core file of its own; a crash report is the user's to send or not.
    return true;
#endif
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        zero(bytes.data(), size_t(bytes.size()));
}

void wipe(QString& text)
{
    if (!text.isEmpty() && text.isDetached())
        zero(text.data(), size_t(text.size()) * sizeof(QChar));
}

} // namespace secretMemory
