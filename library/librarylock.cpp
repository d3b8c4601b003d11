// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/librarylock.h"

#include "library/accountnames.h"
#include "library/libraryfile.h"
#include "library/terminaltext.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace sparvel {

namespace {

constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Who holds an flock on the file open on `fd`, as the kernel lists its locks: "process 1234
// (sparvel-make) of user alice"; "another program" where the list does not say (no /proc, or a
// holder that is gone since).
QString Holder(int fd)
{
    struct stat info {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::fstat(fd, &info) != 0 || !locks.open(QIODevice::ReadOnly))
        return QStringLiteral("another program");
    char place[64];
    std::snprintf(place, sizeof place, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a process waiting for the lock is listed
    // with "->" before its kind.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[3] != "WRITE" || fields[5] != place)
            continue;
        bool ok = false;
        const qint64 pid = fields[4].toLongLong(&ok);
        struct stat process {};
        const QByteArray folder = "/proc/" + fields[4];
        if (!ok || pid <= 0 || ::stat(folder.constData(), &process) != 0)
            continue;
        QFile comm(QString::fromLatin1(folder + "/comm"));
        const QString name =
            comm.open(QIODevice::ReadOnly)
                ? EscapedForTerminal(QString::fromLocal8Bit(comm.readAll().trimmed()))
                : QStringLiteral("?");
        return QStringLiteral("process %1 (%2) of %3").arg(pid).arg(name, UserName(process.st_uid));
    }
    return QStringLiteral("another program");
}

// Takes the flock on `fd`, waiting until `deadline`. 0 once held; EWOULDBLOCK when the deadline
// passed; another error number when the file system cannot lock.
int WaitForLock(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (deadline.hasExpired())
            return EWOULDBLOCK;
        // A save takes milliseconds: try often.
        QThread::msleep(5);
    }
}

// Whether `fd` is open on what stands at `name` in `folder` now: a lock on a file that was
// replaced or removed meanwhile locks nothing that the next writer sees.
bool StillThere(int fd, int folder, const QByteArray &name)
{
    struct stat locked {};
    const std::optional<FileIdentity> now = IdentityAt(folder, name);
    return ::fstat(fd, &locked) == 0 && now && now->sameFile(FileIdentity::Of(locked));
}

// The permissions of a lock file for a library of mode `library`: read and write for its owner,
// for the group where the group may write the library, for others where others may: no one who
// may not save can hold it, and everyone who may can take it over.
mode_t LockFileMode(mode_t library)
{
    return 0600 | ((library & S_IWGRP) ? 0060 : 0) | ((library & S_IWOTH) ? 0006 : 0);
}

// Gives a lock file that this process owns the library's group and the permissions of
// LockFileMode; where there is no library yet, the permissions follow those of the new file
// (what the umask left of 0666). False where the process may not give it the group (a user
// outside the library's group); the lock file then serves those who can open it, and says whose
// it is to the others.
bool ShareLikeLibrary(int lockFd, const LibraryPlace &place)
{
    struct stat lock {};
    if (::fstat(lockFd, &lock) != 0 || lock.st_uid != ::geteuid())
        return false;
    struct stat library {};
    const bool exists =
        ::fstatat(place.folder.get(), place.name.constData(), &library, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(library.st_mode);
    const bool grouped = !exists || library.st_gid == lock.st_gid
                         || ::fchown(lockFd, uid_t(-1), library.st_gid) == 0;
    const mode_t mode = LockFileMode(exists ? library.st_mode : lock.st_mode);
    return ((lock.st_mode & 07777) == mode || ::fchmod(lockFd, mode) == 0) && grouped;
}

} // namespace

QString WaitInWords(std::chrono::milliseconds wait)
{
    return QStringLiteral("%1 %2").arg(QString::number(double(wait.count()) / 1000, 'g', 3),
                                       wait.count() == 1000 ? QStringLiteral("second")
                                                            : QStringLiteral("seconds"));
}

std::chrono::milliseconds LibraryLock::DefaultWait()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("SPARVEL_LOCK_WAIT_MS", &ok);
    return ok && set >= 0 ? std::chrono::milliseconds(set) : Wait;
}

LibraryLock::LibraryLock(const QString &libraryPath) : path(libraryPath) {}

LibraryLock::LibraryLock(LibraryPlace place) : where(std::move(place)) {}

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
    if (!where) {
        PlaceRefusal refusal;
        where = FindLibrary(path, &refusal);
        if (!where)
            return failed(refusal.reason);
    }
    struct stat info {};
    if (::fstatat(where->folder.get(), where->name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(info.st_mode))
        return failed(S_ISLNK(info.st_mode) ? QStringLiteral("it has become a symbolic link")
                                            : KindError(info.st_mode));
    const QDeadlineTimer deadline(wait);
    QString reason;
    if (!lockLockFile(deadline, wait, &reason) || !lockLibraryFile(deadline, wait, &reason))
        return failed(reason);
    return true;
}

bool LibraryLock::lockLockFile(const QDeadlineTimer &deadline, std::chrono::milliseconds wait,
                               QString *error)
{
    const int folder = where->folder.get();
    const QByteArray name = where->lockName();
    const QString shown = EscapedForTerminal(where->lockPath());
    for (;;) {
        FileDescriptor fd;
        bool writable = true;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                *error = QStringLiteral("its lock file %1 cannot be looked at (%2)")
                             .arg(shown, SystemError(errno));
                return false;
            }
            // Writers who cannot make files in the folder write the library in place, under the
            // lock on the library file alone.
            if (!where->folderWritable())
                return true;
            fd.reset(
                ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, 0666));
            if (!fd) {
                if (errno == EEXIST)
                    continue;
                *error = QStringLiteral("its lock file %1 cannot be made (%2)")
                             .arg(shown, SystemError(errno));
                return false;
            }
        } else {
            if (!S_ISREG(info.st_mode)) {
                *error =
                    QStringLiteral("its lock file %1 is %2, not a regular file; it can be removed")
                        .arg(shown, KindName(info.st_mode));
                return false;
            }
            fd.reset(::openat(folder, name.constData(), O_RDWR | OpenFlags));
            if (!fd && (errno == EACCES || errno == EPERM || errno == EROFS)) {
                // flock needs no write access: a lock file of another user that this one may only
                // read (one made by an older version, say) still serves.
                writable = false;
                fd.reset(::openat(folder, name.constData(), O_RDONLY | OpenFlags));
            }
            if (!fd) {
                if (errno == ENOENT || errno == ELOOP)
                    continue; // removed or replaced meanwhile: look again
                *error = QStringLiteral("its lock file %1 of %2 cannot be opened (%3)")
                             .arg(shown, UserName(info.st_uid), SystemError(errno));
                return false;
            }
            if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
                *error =
                    QStringLiteral("its lock file %1 is %2, not a regular file; it can be removed")
                        .arg(shown, KindName(info.st_mode));
                return false;
            }
            // A lock file is written (its record) and may be given the library's group: one
            // that is another name of some file (a hard link to a private file of the one
            // saving, say) would pass those changes on to it.
            if (info.st_nlink != 1) {
                *error = QStringLiteral("its lock file %1 is also another file, under another name "
                                        "(a hard link); it can be removed")
                             .arg(shown);
                return false;
            }
        }
        const int locked = WaitForLock(fd.get(), deadline);
        if (locked == EWOULDBLOCK) {
            *error = QStringLiteral("%1 holds its lock file %2 and has not let go of it within %3; "
                                    "try again later")
                         .arg(Holder(fd.get()), shown, WaitInWords(wait));
            return false;
        }
        if (locked != 0) {
            *error = QStringLiteral("its lock file %1 cannot be locked (%2)")
                         .arg(shown, SystemError(locked));
            return false;
        }
        if (!StillThere(fd.get(), folder, name))
            continue;
        ShareLikeLibrary(fd.get(), *where); // as far as it can; the lock holds either way
        lockFile = std::move(fd);
        lockFileWritable = writable;
        return true;
    }
}

bool LibraryLock::lockLibraryFile(const QDeadlineTimer &deadline, std::chrono::milliseconds wait,
                                  QString *error)
{
    const int folder = where->folder.get();
    const QByteArray &name = where->name;
    for (;;) {
        // Open for writing where possible: some network file systems lock only files open for
        // writing.
        FileDescriptor fd(::openat(folder, name.constData(), O_RDWR | OpenFlags));
        if (!fd && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd.reset(::openat(folder, name.constData(), O_RDONLY | OpenFlags));
        if (!fd) {
            if (errno == ENOENT)
                return true; // none yet: the lock file is the lock, and a save makes the file
            *error = errno == ELOOP ? QStringLiteral("it has become a symbolic link")
                                    : SystemError(errno);
            return false;
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            *error = KindError(info.st_mode);
            return false;
        }
        const int locked = WaitForLock(fd.get(), deadline);
        if (locked == EWOULDBLOCK) {
            *error = QStringLiteral("%1 holds a lock on the file itself and has not let go of it "
                                    "within %2; try again later")
                         .arg(Holder(fd.get()), WaitInWords(wait));
            return false;
        }
        if (locked != 0) {
            *error = QStringLiteral("it cannot be locked (%1)").arg(SystemError(locked));
            return false;
        }
        // A writer may have replaced the file while this one waited; then the lock is on a file
        // that no longer stands there, and the new one must be locked.
        if (StillThere(fd.get(), folder, name)) {
            file = std::move(fd);
            return true;
        }
    }
}

void LibraryLock::release()
{
    file.reset();
    lockFile.reset();
    lockFileWritable = false;
}

std::optional<FileIdentity> LibraryLock::lastSaved() const
{
    if (!lockFile)
        return std::nullopt;
    char text[256];
    const ssize_t got = ::pread(lockFile.get(), text, sizeof text - 1, 0);
    if (got <= 0)
        return std::nullopt;
    const QByteArrayView record(text, got);
    if (!record.startsWith("saved ") || !record.endsWith('\n'))
        return std::nullopt;
    return FileIdentity::FromText(record.sliced(6).chopped(1));
}

bool LibraryLock::recordSaved(const FileIdentity &now)
{
    if (!lockFile || !lockFileWritable)
        return false;
    const QByteArray record = "saved " + now.toText() + '\n';
    if (WriteAt(lockFile.get(), record.constData(), record.size(), 0)
        && ::ftruncate(lockFile.get(), off_t(record.size())) == 0)
        return true;
    // A record cut short must not stay: empty, it is no record at all.
    const bool emptied = ::ftruncate(lockFile.get(), 0) == 0;
    Q_UNUSED(emptied)
    return false;
}

} // namespace sparvel
