// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying a file's owner, group, ACL, extended attributes and permissions over to the file that
// replaces it, through descriptors of both.

#include "library/keepattributes.h"

#include "library/accountnames.h"
#include "library/filedescriptor.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace sparvel {

namespace {

#ifdef Q_OS_LINUX
// The names of a file's extended attributes (the names in its name list, each ended by NUL); an
// empty list where the file system has none. Nothing on error.
std::optional<QByteArrayList> AttributeNames(int fd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QByteArrayList>(QByteArrayList())
                                    : std::nullopt;
        QByteArray names(qsizetype(size), '\0');
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(size));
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
std::optional<QByteArray> AttributeValue(int fd, const QByteArray &name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(size));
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
bool CarryOverAttributes(int fd, int oldFd, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        *reason = why;
        return false;
    };
    const std::optional<QByteArrayList> names = AttributeNames(oldFd);
    if (!names)
        return failed(
            QStringLiteral("its extended attributes cannot be read (%1)").arg(SystemError(errno)));
    for (const QByteArray &name : *names) {
        if (DerivedFromContent(name))
            continue;
        const std::optional<QByteArray> value = AttributeValue(oldFd, name);
        if (!value) {
            if (errno == ENODATA)
                continue;
            return failed(QStringLiteral("its extended attribute %1 cannot be read (%2)")
                              .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
        if (AttributeValue(fd, name) == value)
            continue;
        if (::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0) {
            return failed(
                QStringLiteral("the new file cannot be given its extended attribute %1 (%2)")
                    .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
    }
    const std::optional<QByteArrayList> added = AttributeNames(fd);
    if (!added)
        return failed(QStringLiteral("the new file's extended attributes cannot be read (%1)")
                          .arg(SystemError(errno)));
    for (const QByteArray &name : *added) {
        if (names->contains(name) || DerivedFromContent(name))
            continue;
        if (::fremovexattr(fd, name.constData()) != 0 && errno != ENODATA) {
            return failed(
                QStringLiteral("the new file got the extended attribute %1 from its folder, "
                               "and it cannot be removed (%2)")
                    .arg(QString::fromLocal8Bit(name), SystemError(errno)));
        }
    }
    return true;
}
#endif

} // namespace

bool CarryOverMetadata(int fd, int oldFd, const struct stat &old, QString *reason)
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
        *reason =
            QStringLiteral("the new file cannot be given the file's group %1 (%2), and others "
                           "might lose their access to it")
                .arg(GroupName(old.st_gid), SystemError(errno));
        return false;
    }
#ifdef Q_OS_LINUX
    if (!CarryOverAttributes(fd, oldFd, reason))
        return false;
#else
    Q_UNUSED(oldFd);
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

} // namespace sparvel
