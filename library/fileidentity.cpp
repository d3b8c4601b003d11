// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/fileidentity.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>

namespace sparvel {

namespace {

// Captures a file's state as an identity that can be compared, kept as text and read back, and
// polls a file until it has stopped changing. IdentityAt builds identities through Of, and
// WaitUntilStill asks it anew in each round, then holds the answer against the last saved
// identity, the clock and the identity seen before. Times are nanoseconds since the epoch
// throughout, so the file's times and the clock can be subtracted directly.
qint64 Nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

qint64 NowInNanoseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

FileIdentity FileIdentity::Of(const struct stat &info)
{
    FileIdentity id;
    id.exists = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = qint64(info.st_size);
    id.modified = Nanoseconds(info.st_mtim);
    id.changed = Nanoseconds(info.st_ctim);
    return id;
}

QByteArray FileIdentity::toText() const
{
    if (!exists)
        return "none";
    char text[128];
    const int n = std::snprintf(
        text, sizeof text, "%llu %llu %lld %lld %lld", static_cast<unsigned long long>(device),
        static_cast<unsigned long long>(inode), static_cast<long long>(size),
        static_cast<long long>(modified), static_cast<long long>(changed));
    return QByteArray(text, n);
}

std::optional<FileIdentity> FileIdentity::FromText(QByteArrayView text)
{
    const QList<QByteArray> fields = text.trimmed().toByteArray().split(' ');
    // The "none" that toText writes for a missing file is a single field, so it reads back as
    // nothing.
    if (fields.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    FileIdentity id;
    id.exists = true;
    id.device = dev_t(fields[0].toULongLong(&ok[0]));
    id.inode = ino_t(fields[1].toULongLong(&ok[1]));
    id.size = fields[2].toLongLong(&ok[2]);
    id.modified = fields[3].toLongLong(&ok[3]);
    id.changed = fields[4].toLongLong(&ok[4]);
    for (const bool read : ok) {
        if (!read)
            return std::nullopt;
    }
    return id;
}

std::optional<FileIdentity> IdentityAt(int folder, const QByteArray &name)
{
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return FileIdentity::Of(info);
    // A missing file is an answer, not a failure: the default identity has exists false. Other
    // errors leave errno for the caller.
    if (errno == ENOENT)
        return FileIdentity();
    return std::nullopt;
}

std::chrono::milliseconds SettleTime()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("SPARVEL_SETTLE_MS", &ok);
    // An unset or unreadable variable leaves ok false and gives the default, as a negative number
    // does; 0 is accepted.
    return std::chrono::milliseconds(ok && set >= 0 ? set : 1000);
}

bool WaitUntilStill(int folder, const QByteArray &name,
                    const std::optional<FileIdentity> &lastSaved, std::chrono::milliseconds longest)
{
    const qint64 settle = qint64(SettleTime().count()) * 1000000;
    const QDeadlineTimer deadline(longest);
    std::optional<FileIdentity> seen;
    QElapsedTimer unchanged;
    for (;;) {
        const std::optional<FileIdentity> now = IdentityAt(folder, name);
        if (!now)
            return false;
        if (!now->exists || (lastSaved && *now == *lastSaved))
            return true;
        // By the file's own times; and, for a clock that disagrees with the file system's (a
        // network file system's server), by how long this process has seen it unchanged.
        if (NowInNanoseconds() - qMax(now->modified, now->changed) >= settle)
            return true;
        // The first look and every difference restart the timer. With a settle time of 1000 ms, a
        // change seen at 900 ms lets this test succeed at about 1900 ms at the earliest.
        if (!seen || *seen != *now) {
            seen = now;
            unchanged.start();
        } else if (unchanged.nsecsElapsed() >= settle) {
            return true;
        }
        // Tested after the look at the file, so even a `longest` of 0 accepts a file that is
        // already still.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

} // namespace sparvel
