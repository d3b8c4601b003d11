// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/filedescriptor.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace sparvel {

// Closes and replaces owned descriptors, and wraps the system's calls for error texts, native
// paths and complete writes at an offset.
void FileDescriptor::reset(int fd)
{
    if (handle >= 0)
        ::close(handle);
    handle = fd;
}

bool FileDescriptor::close()
{
    // Ownership ends before the close, so the destructor cannot close the same number again, even
    // after a failure.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool WriteAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // pwrite may take less than asked: after 60 of 100 bytes, the next round writes 40 at
        // offset + 60.
        data += put;
        size -= put;
        offset += put;
    }
    return true;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace sparvel
