// Reading and replacing the library file, and the lock that writers take. Built on the POSIX file
// interface, since what has to be kept across a replace (owner, group, ACL, extended attributes)
// and a read that never waits (a FIFO) are not within reach of Qt's file classes.

#include "library/libraryfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace sparvel {

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

// A write past the process's file size limit raises SIGXFSZ, whose default action ends the
// program in the middle of the write, before it can keep the old file and say so. Ignored (from
// then on, for the whole process), the write fails with EFBIG instead, as one on a full disk does.
void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

// Closes a descriptor that was only read from, whose close has nothing to report.
struct ReadHandle {
    int fd;
    ~ReadHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file that a path names, symbolic links followed, also when the last target does not exist
// yet (a replace then creates it there).
QString RealPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QString FolderOf(const QString &real)
{
    return QFileInfo(real).absolutePath();
}

// True when this process may make and remove files in the folder.
bool FolderWritable(const QString &folder)
{
    return ::faccessat(AT_FDCWD, Native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Why a file of this kind is no library file.
QString KindError(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder stands in its place");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a FIFO (named pipe), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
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
        const qsizetype chunk = qMax<qsizetype>(qMin<qsizetype>(piece, qsizetype(expected) + 1 - have),
                                                64 * 1024);
        bytes.resize(have + chunk);
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(chunk));
        if (got < 0) {
            bytes.resize(have);
            if (errno == EINTR)
                continue;
            if (error)
                *error = SystemError(errno);
            return std::nullopt;
        }
        bytes.resize(have + got);
        if (got == 0)
            return bytes;
        if (bytes.size() > MaxLibraryBytes) {
            if (error)
                *error = TooLargeError();
            return std::nullopt;
        }
        if (enough && enough(bytes))
            return bytes;
        piece *= 2;
    }
}

// Writes all `size` bytes at `offset`; false with errno set when a write fails.
bool WriteAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= put;
        offset += put;
    }
    return true;
}

QString GroupName(gid_t gid)
{
    group entry{};
    group *found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

#ifdef Q_OS_LINUX
// The names of a file's extended attributes (the names in its name list, each ended by NUL), by
// path or by descriptor; an empty list where the file system has none. Nothing on error.
std::optional<QByteArrayList> AttributeNames(const QByteArray &path, int fd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QByteArrayList>(QByteArrayList()) : std::nullopt;
        QByteArray names(qsizetype(size), '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), size_t(size))
                                    : ::listxattr(path.constData(), names.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue; // an attribute was added in between
        if (got < 0)
            return std::nullopt;
        names.truncate(got);
        if (names.endsWith('\0'))
            names.chop(1);
        return names.isEmpty() ? QByteArrayList() : names.split('\0');
    }
    errno = ERANGE;
    return std::nullopt;
}

// The value of one extended attribute; nothing when the file does not have it (errno ENODATA)
// or on error.
std::optional<QByteArray> AttributeValue(const QByteArray &path, int fd, const QByteArray &name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.constData(), nullptr, 0)
                                     : ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), '\0');
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name.constData(), value.data(), size_t(size))
                                    : ::getxattr(path.constData(), name.constData(), value.data(),
                                                 size_t(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.truncate(got);
        return value;
    }
    errno = ERANGE;
    return std::nullopt;
}

// Attributes that the kernel keeps itself from the file's content (integrity measurement); the
// old file's values would be wrong for the new content.
bool DerivedFromContent(const QByteArray &name)
{
    return name == "security.ima" || name == "security.evm";
}

// Gives the new file (fd) exactly the extended attributes of the old one; an ACL is one of them
// (system.posix_acl_access). Attributes that the new file got from its folder (a default ACL)
// and the old one lacks are removed.
bool CarryOverAttributes(int fd, const QByteArray &oldPath, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        *reason = why;
        return false;
    };
    const std::optional<QByteArrayList> names = AttributeNames(oldPath, -1);
    if (!names)
        return failed(QStringLiteral("its extended attributes cannot be read (%1)").arg(SystemError(errno)));
    for (const QByteArray &name : *names) {
        if (DerivedFromContent(name))
            continue;
        const std::optional<QByteArray> value = AttributeValue(oldPath, -1, name);
        if (!value) {
            if (errno == ENODATA)
                continue;
            return failed(QStringLiteral("its extended attribute %1 cannot be read (%2)")
                              .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
        if (AttributeValue(QByteArray(), fd, name) == value)
            continue;
        if (::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0) {
            return failed(QStringLiteral("the new file cannot be given its extended attribute %1 (%2)")
                              .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
    }
    const std::optional<QByteArrayList> added = AttributeNames(QByteArray(), fd);
    if (!added)
        return failed(QStringLiteral("the new file's extended attributes cannot be read (%1)").arg(SystemError(errno)));
    for (const QByteArray &name : *added) {
        if (names->contains(name) || DerivedFromContent(name))
            continue;
        if (::fremovexattr(fd, name.constData()) != 0 && errno != ENODATA) {
            return failed(QStringLiteral("the new file got the extended attribute %1 from its folder, "
                                         "and it cannot be removed (%2)")
                              .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
    }
    return true;
}
#endif

// Gives the new file (fd) what decides who may use the old one: its group, its owner where this
// process may give files away (only a privileged one may), its extended attributes with its ACL,
// and its permission bits. False, with the reason, when one of them other than the owner cannot be
// kept.
bool CarryOverMetadata(int fd, const QByteArray &oldPath, const struct stat &old, QString *reason)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        *reason = SystemError(errno);
        return false;
    }
    // First, since a change of owner may drop attributes (a file capability) and mode bits.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid
        && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        *reason = QStringLiteral("the new file cannot be given the file's group %1 (%2), and others "
                                 "might lose their access to it")
                      .arg(GroupName(old.st_gid), SystemError(errno));
        return false;
    }
#ifdef Q_OS_LINUX
    if (!CarryOverAttributes(fd, oldPath, reason))
        return false;
#else
    Q_UNUSED(oldPath);
#endif
    // Last, since setting an ACL sets the group bits; for a file with an ACL the bits read back as
    // its mask, so this leaves the ACL as it was.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        *reason = QStringLiteral("the new file cannot be given the file's permissions (%1)")
                      .arg(SystemError(errno));
        return false;
    }
    return true;
}

// "Sparvel.txt.aB3dE9": the file's name, a dot and six letters or digits.
constexpr int SuffixLength = 6;
const char SuffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString TemporaryName(const QString &real)
{
    QString name = real + u'.';
    for (int i = 0; i < SuffixLength; ++i)
        name += QLatin1Char(SuffixCharacters[QRandomGenerator::global()->bounded(int(sizeof SuffixCharacters) - 1)]);
    return name;
}

bool IsTemporaryName(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 1 + SuffixLength || !name.startsWith(fileName)
        || name[fileName.size()] != u'.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (ch > 0x7f || !std::strchr(SuffixCharacters, char(ch)))
            return false;
    }
    return true;
}

// Removes the temporary files that replaces of the file left behind when their program was
// killed: regular files named like TemporaryName whose content has not changed for StaleLockTime.
// Called holding the lock file, so no replace of another window is under way; the age keeps even
// a writer whose lock was taken over as stale from losing a file that it is still writing.
void RemoveLeftoverTemporaries(const QString &real)
{
    const QFileInfo file(real);
    const QString fileName = file.fileName();
    const QDir folder = file.absoluteDir();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 staleSeconds = std::chrono::duration_cast<std::chrono::seconds>(LibraryLock::StaleLockTime).count();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsTemporaryName(name, fileName))
            continue;
        const QByteArray path = Native(folder.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && now - qint64(info.st_mtime) > staleSeconds)
            ::unlink(path.constData());
    }
}

// The replace proper: a temporary file beside the file, given its metadata, synced, closed and
// renamed over it. `old` is null when there is no file yet.
Replacement WriteAndRename(const QString &real, const struct stat *old, const QByteArray &bytes,
                           QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return Replacement::LeftAsItWas;
    };
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(real);
        // Private until complete when it will get the old file's permissions; a new file gets
        // what the umask or the folder's default ACL leaves of 0666.
        fd = ::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                    old ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            return failed(QStringLiteral("cannot make a new file in %1 (%2)")
                              .arg(QDir::toNativeSeparators(FolderOf(real)), SystemError(errno)));
        }
    }
    if (fd < 0)
        return failed(QStringLiteral("cannot find a free name for a new file beside it"));

    const QByteArray nativeTemporary = Native(temporary);
    const auto discard = [&](const QString &reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(nativeTemporary.constData());
        return failed(reason);
    };
    if (!WriteAt(fd, bytes.constData(), bytes.size(), 0)) {
        return discard(QStringLiteral("the new content could not be written in full (%1)")
                           .arg(SystemError(errno)));
    }
    QString reason;
    if (old && !CarryOverMetadata(fd, Native(real), *old, &reason))
        return discard(reason);
    // A full disk may show only when the data is synced, after every write has succeeded.
    if (::fsync(fd) != 0)
        return discard(QStringLiteral("the new content could not be saved (%1)").arg(SystemError(errno)));
    // A close can still report a failed write (a network file system writes back then).
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return discard(QStringLiteral("the new content could not be saved (%1)").arg(SystemError(errno)));
    if (::rename(nativeTemporary.constData(), Native(real).constData()) != 0)
        return discard(QStringLiteral("the new file cannot take its place (%1)").arg(SystemError(errno)));
    return Replacement::Replaced;
}

// Where the folder of the file cannot be written, no temporary file can stand beside it, but the
// file itself can still be written: a shared library reached through a symbolic link, say. The
// new bytes are then written over the old ones in place, from the first byte where they differ,
// and the file is cut to the new length. Being the same file, it keeps its owner, group, ACL and
// extended attributes, and a write that fails puts the old bytes back: an add that meets a full
// disk or a file size limit only writes past the old end, so the old content stays whole. What it
// cannot promise is what a rename gives: a program killed or a machine losing power in the middle
// of the write leaves the file part new, part old. So it is done only here, where the only other
// choice is to refuse every save, with the complete new content made and checked beforehand and
// under the lock on the file itself.
Replacement WriteInPlace(const QString &real, const QByteArray &bytes, QString *error)
{
    const auto failed = [error](Replacement outcome, const QString &reason) {
        if (error)
            *error = reason;
        return outcome;
    };
    const int fd = ::open(Native(real).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(Replacement::LeftAsItWas, SystemError(errno));
    ReadHandle closeOnError{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(Replacement::LeftAsItWas, SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return failed(Replacement::LeftAsItWas, KindError(info.st_mode));
    QString reason;
    const std::optional<QByteArray> old = ReadToEnd(fd, info.st_size, &reason);
    if (!old)
        return failed(Replacement::LeftAsItWas, reason);

    qsizetype same = 0;
    const qsizetype common = qMin(old->size(), bytes.size());
    while (same < common && old->at(same) == bytes.at(same))
        ++same;
    const bool written = WriteAt(fd, bytes.constData() + same, bytes.size() - same, same)
        && (bytes.size() >= old->size() || ::ftruncate(fd, off_t(bytes.size())) == 0)
        && ::fsync(fd) == 0;
    if (written) {
        closeOnError.fd = -1;
        if (::close(fd) == 0)
            return Replacement::Replaced;
    }
    reason = QStringLiteral("the new content could not be written in place (%1)").arg(SystemError(errno));

    // Put the old bytes back, through a descriptor of its own in case the close was what failed.
    const int again = ::open(Native(real).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool restored = again >= 0
        && WriteAt(again, old->constData() + same, old->size() - same, same)
        && ::ftruncate(again, off_t(old->size())) == 0 && ::fsync(again) == 0;
    const bool closed = again >= 0 && ::close(again) == 0;
    if (restored && closed)
        return failed(Replacement::LeftAsItWas, reason);
    return failed(Replacement::Damaged, reason + QStringLiteral(", and the old content could not be put back"));
}

} // namespace

std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error)
{
    return ReadFileStart(path, {}, error);
}

std::optional<QByteArray> ReadFileStart(const QString &path,
                                        const std::function<bool(QByteArrayView)> &enough,
                                        QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::optional<QByteArray>();
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer; on a regular file it changes nothing.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(SystemError(errno));
    const ReadHandle handle{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return failed(KindError(info.st_mode));
    if (info.st_size > MaxLibraryBytes)
        return failed(TooLargeError());
    return ReadToEnd(fd, info.st_size, error, enough);
}

std::optional<QString> NotALibraryFile(const QString &path)
{
    struct stat info {};
    if (::stat(Native(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return KindError(info.st_mode);
}

Replacement ReplaceWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    IgnoreFileSizeSignal();
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return Replacement::LeftAsItWas;
    };
    if (bytes.size() > MaxLibraryBytes) {
        return failed(QStringLiteral("the new content would be larger than the %1 MiB a library "
                                     "file may hold")
                          .arg(MaxLibraryBytes / (1024 * 1024)));
    }
    const QString real = RealPath(path);
    const QByteArray native = Native(real);
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failed(SystemError(errno));
    if (exists && !S_ISREG(old.st_mode))
        return failed(KindError(old.st_mode));
    if (exists && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return failed(QStringLiteral("the file cannot be written (%1)").arg(SystemError(errno)));
    if (exists && !FolderWritable(FolderOf(real)))
        return WriteInPlace(real, bytes, error);
    return WriteAndRename(real, exists ? &old : nullptr, bytes, error);
}

LibraryLock::LibraryLock(const QString &path) : path(path) {}

LibraryLock::~LibraryLock()
{
    release();
}

bool LibraryLock::acquire(QString *error, std::chrono::milliseconds wait)
{
    // The lock file is written too.
    IgnoreFileSizeSignal();
    release();
    const auto failed = [this, error](const QString &reason) {
        release();
        if (error)
            *error = reason;
        return false;
    };
    const QDeadlineTimer deadline(wait);
    const QString real = RealPath(path);
    const QByteArray native = Native(real);
    struct stat info {};
    const bool exists = ::stat(native.constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return failed(KindError(info.st_mode));

    if (FolderWritable(FolderOf(real))) {
        lockFile = std::make_unique<QLockFile>(real + QStringLiteral(".lock"));
        lockFile->setStaleLockTime(StaleLockTime);
        // tryLock with a wait sleeps up to seconds between its tries; a replace takes
        // milliseconds, so try often.
        while (!lockFile->tryLock(0)) {
            if (lockFile->error() != QLockFile::LockFailedError) {
                return failed(QStringLiteral("its lock file %1 cannot be made")
                                  .arg(QDir::toNativeSeparators(lockFile->fileName())));
            }
            if (deadline.hasExpired()) {
                qint64 pid = 0;
                QString host, program;
                const QString holder = lockFile->getLockInfo(&pid, &host, &program)
                    ? QStringLiteral(" (%1, process %2 on %3)").arg(program).arg(pid).arg(host)
                    : QString();
                return failed(QStringLiteral("another window%1 is changing it and has not let go "
                                             "of its lock file %2 within %3 seconds; try again later")
                                  .arg(holder, QDir::toNativeSeparators(lockFile->fileName()))
                                  .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
            }
            QThread::msleep(5);
        }
        RemoveLeftoverTemporaries(real);
    }

    if (!exists)
        return true;
    for (;;) {
        // A lock on the file itself is what writers that cannot make the lock file see. Open for
        // writing where possible: some network file systems lock only files open for writing.
        int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return true; // gone meanwhile: the next replace makes it anew
            return failed(SystemError(errno));
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return failed(KindError(locked.st_mode));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A writer may have replaced the file while this one waited; then the lock is on a
            // file that no longer stands there, and the new one must be locked.
            struct stat now {};
            if (::stat(native.constData(), &now) == 0 && now.st_dev == locked.st_dev
                && now.st_ino == locked.st_ino) {
                fileHandle = fd;
                return true;
            }
            ::close(fd);
            continue;
        }
        const int reason = errno;
        ::close(fd);
        if (reason != EWOULDBLOCK && reason != EINTR) {
            // A file system without such locks: the lock file is then the only lock.
            if (lockFile)
                return true;
            return failed(QStringLiteral("it cannot be locked (%1)").arg(SystemError(reason)));
        }
        if (deadline.hasExpired()) {
            return failed(QStringLiteral("another program is changing it and has not let go of "
                                         "its lock on the file within %1 seconds; try again later")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
        }
        QThread::msleep(5);
    }
}

void LibraryLock::release()
{
    if (fileHandle >= 0) {
        ::close(fileHandle);
        fileHandle = -1;
    }
    if (lockFile) {
        lockFile->unlock();
        lockFile.reset();
    }
}

} // namespace sparvel
