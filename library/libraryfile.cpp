// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the library file. Built on the POSIX file interface, since a read that never waits (a
// FIFO) and a read relative to a folder held open are not within reach of Qt's file classes.

#include "library/libraryfile.h"

#include "library/filedescriptor.h"
#include "library/libraryplace.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace sparvel {

namespace {

// Nothing, with the reason in *error where it is asked for.
std::nullopt_t Failure(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

QString TooLargeError()
{
    return QStringLiteral("it holds more than the %1 MiB a library file may hold")
        .arg(MaxLibraryBytes / (1024 * 1024));
}

// Everything from the descriptor's position to the end of the file, at most MaxLibraryBytes, or
// less where `enough` says that the bytes read so far suffice. `expected` is the size the file had
// when it was opened.
std::optional<QByteArray> ReadToEnd(int fd, qint64 expected, QString *error,
                                    const std::function<bool(QByteArrayView)> &enough = {})
{
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(expected, MaxLibraryBytes) + 1));
    // A reader that may stop early reads in pieces that double, so that asking after each piece
    // costs no more than reading twice; one that reads all takes the whole file in one read.
    qsizetype piece = enough ? 64 * 1024 : qsizetype(expected) + 1;
    for (;;) {
        // One byte more than the file was said to hold, so that its end is seen in one read.
        const qsizetype have = bytes.size();
        const qsizetype chunk =
            qMax<qsizetype>(qMin<qsizetype>(piece, qsizetype(expected) + 1 - have), 64 * 1024);
        bytes.resize(have + chunk);
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(chunk));
        if (got < 0) {
            bytes.resize(have);
            if (errno == EINTR)
                continue;
            return Failure(error, SystemError(errno));
        }
        bytes.resize(have + got);
        if (got == 0)
            return bytes;
        if (bytes.size() > MaxLibraryBytes)
            return Failure(error, TooLargeError());
        if (enough && enough(bytes))
            return bytes;
        piece *= 2;
    }
}

// Reads the regular file open on `fd` to its end; its state when opened in *info.
std::optional<QByteArray> ReadOpenFile(int fd, struct stat *info, QString *error,
                                       const std::function<bool(QByteArrayView)> &enough = {})
{
    if (::fstat(fd, info) != 0)
        return Failure(error, SystemError(errno));
    if (!S_ISREG(info->st_mode))
        return Failure(error, KindError(info->st_mode));
    if (info->st_size > MaxLibraryBytes)
        return Failure(error, TooLargeError());
    return ReadToEnd(fd, info->st_size, error, enough);
}

// Without O_NONBLOCK, opening a FIFO waits for a writer; on a regular file it changes nothing.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

QString KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("no regular file");
}

QString KindError(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder stands in its place");
    return QStringLiteral("it is %1, not a regular file").arg(KindName(mode));
}

std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error)
{
    return ReadFileStart(path, {}, error);
}

std::optional<QByteArray> ReadFileStart(const QString &path,
                                        const std::function<bool(QByteArrayView)> &enough,
                                        QString *error)
{
    const FileDescriptor fd(::open(Native(path).constData(), ReadFlags));
    if (!fd)
        return Failure(error, SystemError(errno));
    struct stat info {};
    return ReadOpenFile(fd.get(), &info, error, enough);
}

namespace {

// The time that the next change of a file may carry at the least, in nanoseconds.
qint64 EarliestChangeTime()
{
    struct timespec now {};
#ifdef CLOCK_REALTIME_COARSE
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - 1) * 1000000000 + now.tv_nsec;
#endif
}

} // namespace

std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error, FileIdentity *identity)
{
    *identity = FileIdentity();
    const qint64 earliestChange = EarliestChangeTime();
    const FileDescriptor fd(::open(Native(path).constData(), ReadFlags));
    if (!fd)
        return Failure(error, SystemError(errno));
    struct stat before {};
    std::optional<QByteArray> bytes = ReadOpenFile(fd.get(), &before, error);
    struct stat after {};
    if (bytes && ::fstat(fd.get(), &after) == 0
        && FileIdentity::Of(after) == FileIdentity::Of(before) && bytes->size() == before.st_size) {
        const FileIdentity read = FileIdentity::Of(before);
        if (read.modified < earliestChange && read.changed < earliestChange)
            *identity = read;
    }
    return bytes;
}

std::optional<QByteArray> ReadFilePart(const QString &path, const FileIdentity &expected,
                                       qint64 from, qint64 to)
{
    if (!expected.exists || from < 0 || to < from || to > expected.size)
        return std::nullopt;
    const FileDescriptor fd(::open(Native(path).constData(), ReadFlags));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || FileIdentity::Of(info) != expected)
        return std::nullopt;
    QByteArray bytes(qsizetype(to - from), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < bytes.size()) {
        const ssize_t got =
            ::pread(fd.get(), bytes.data() + have, size_t(bytes.size() - have), off_t(from + have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        have += got;
    }
    if (::fstat(fd.get(), &info) != 0 || FileIdentity::Of(info) != expected)
        return std::nullopt;
    return bytes;
}

std::optional<QString> NotALibraryFile(const QString &path)
{
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return KindError(info.st_mode);
}

std::optional<LibraryRead> ReadLibrary(const LibraryPlace &place, QString *error)
{
    LibraryRead read;
    const FileDescriptor fd(
        ::openat(place.folder.get(), place.name.constData(), ReadFlags | O_NOFOLLOW));
    if (!fd) {
        if (errno == ENOENT)
            return read;
        return Failure(error, errno == ELOOP ? QStringLiteral("it has become a symbolic link")
                                             : SystemError(errno));
    }
    struct stat before {};
    std::optional<QByteArray> bytes = ReadOpenFile(fd.get(), &before, error);
    if (!bytes)
        return std::nullopt;
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0)
        return Failure(error, SystemError(errno));
    read.bytes = std::move(*bytes);
    read.identity = FileIdentity::Of(before);
    read.changedWhileRead =
        FileIdentity::Of(after) != read.identity || read.bytes.size() != read.identity.size;
    return read;
}

} // namespace sparvel
