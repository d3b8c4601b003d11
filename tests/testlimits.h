// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Limits for tests that hand a program a file meant to make it hang or fill the memory (a FIFO,
// /dev/zero, a giant line): the test then fails quickly and by name instead of waiting for CTest's
// timeout or for the machine to run out of memory.

#include <QByteArray>
#include <QFile>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SPARVEL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPARVEL_UNDER_ASAN 1
#endif
#endif

// AddressSanitizer reserves terabytes of address space for itself, so a build with it cannot run
// under an address space limit; there the time limit alone guards the test.
#ifdef SPARVEL_UNDER_ASAN
inline constexpr bool AddressSpaceCanBeLimited = false;
#else
inline constexpr bool AddressSpaceCanBeLimited = true;
#endif

// While alive, ends the test process after `seconds`, saying why.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
    {
        std::signal(SIGALRM, [](int) {
            const char text[] = "watchdog: the test did not finish in time (a hang)\n";
            [[maybe_unused]] const ssize_t written = ::write(2, text, sizeof text - 1);
            _exit(3);
        });
        ::alarm(seconds);
    }
    ~Watchdog()
    {
        ::alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
};

// The address space the process has mapped now, in bytes (0 where it cannot be told).
inline rlim_t MappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

// While alive, the process may map at most `extra` bytes more than it has mapped now, so a reader
// that tries to hold all of /dev/zero fails with bad_alloc within a second rather than taking the
// machine's memory. Does nothing under AddressSanitizer.
class MemoryCeiling {
public:
    explicit MemoryCeiling(rlim_t extra)
    {
        getrlimit(RLIMIT_AS, &saved);
        const rlim_t now = MappedBytes();
        if (!AddressSpaceCanBeLimited || now == 0)
            return;
        rlimit limit = saved;
        limit.rlim_cur = now + extra;
        active = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~MemoryCeiling()
    {
        if (active)
            setrlimit(RLIMIT_AS, &saved);
    }
    bool active = false;

private:
    rlimit saved{};
};

// For a child process (QProcess::setChildProcessModifier): at most `bytes` of address space.
inline void LimitChildAddressSpace(rlim_t bytes)
{
    if (!AddressSpaceCanBeLimited)
        return;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}
