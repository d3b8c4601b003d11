// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An open POSIX file descriptor with one owner, and the few system calls on descriptors that the
// library file's reading, replacing and locking share.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace sparvel {

// Owns a descriptor: closes it when destroyed, unless it was closed (close(), whose failure a
// writer must hear of) or handed on. Moves, never copies.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : handle(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : handle(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return handle; }
    bool isOpen() const { return handle >= 0; }
    explicit operator bool() const { return isOpen(); }

    // Hands the descriptor on; this one then owns none.
    int release()
    {
        const int fd = handle;
        handle = -1;
        return fd;
    }
    // Closes the descriptor owned (ignoring what the close says) and owns `fd` instead.
    void reset(int fd = -1);
    // Closes it and says whether the close succeeded (errno set when not): on some file systems
    // the close is where a failed write shows.
    bool close();

private:
    int handle = -1;
};

// The text of a system error number.
QString SystemError(int error);

// A path as the system takes it.
QByteArray Native(const QString &path);

// Writes all `size` bytes at `offset`; false with errno set when a write fails.
bool WriteAt(int fd, const char *data, qint64 size, qint64 offset);

// A write past the process's file size limit raises SIGXFSZ, whose default action ends the
// program in the middle of the write, before it can keep the old file and say so. Ignored (from
// then on, for the whole process), the write fails with EFBIG instead, as one on a full disk does.
void IgnoreFileSizeSignal();

} // namespace sparvel
