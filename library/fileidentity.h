// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Telling one state of a file from another without reading it again.

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <optional>

#include <sys/stat.h>

namespace sparvel {

// Which file stands at a name and in what state: its device and inode (a replace gives a new
// inode), its size and its modification and change times, in nanoseconds. Every write changes
// both times, and the change time can be set by no program, so an editor that writes a file in
// place and puts its modification time back still changes the identity.
struct FileIdentity {
    bool exists = false; // nothing else counts when nothing stands at the name
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    static FileIdentity Of(const struct stat &info);
    bool sameFile(const FileIdentity &other) const
    {
        return exists == other.exists
               && (!exists || (device == other.device && inode == other.inode));
    }
    bool operator==(const FileIdentity &other) const
    {
        return sameFile(other)
               && (!exists
                   || (size == other.size && modified == other.modified
                       && changed == other.changed));
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }

    // One line of text, and back: how the lock file keeps what the last save left.
    QByteArray toText() const;
    static std::optional<FileIdentity> FromText(QByteArrayView text);
};

// The identity of what stands at `name` in the open folder `folder`, a symbolic link as itself;
// one that does not exist when nothing is there. Nothing, with errno set, when it cannot be told.
std::optional<FileIdentity> IdentityAt(int folder, const QByteArray &name);

// How long a file that another program changed must have stood still before a save works from
// it: an editor that writes a file in place empties it first and then writes it again, and a
// save that read it in between would keep the half it saw. A second by default; the environment
// variable SPARVEL_SETTLE_MS sets another time in milliseconds (the tests run with 0).
std::chrono::milliseconds SettleTime();

// Waits until the file at `name` stands still: it is gone, it is what the last save under the
// lock left (`lastSaved`), or neither its times nor what this process sees of it have changed
// for the settle time. False when it keeps changing for `longest`, or cannot be looked at.
bool WaitUntilStill(int folder, const QByteArray &name,
                    const std::optional<FileIdentity> &lastSaved,
                    std::chrono::milliseconds longest);

} // namespace sparvel
