// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Putting a new content in the place of a library file, or of a file of the program's own.

#include "library/fileidentity.h"

#include <QByteArray>
#include <QString>

namespace sparvel {

struct LibraryPlace;
struct LibraryRead;

// What became of a replace.
enum class Replacement {
    Replaced,    // the file holds the new bytes
    Changed,     // the file is no longer what was read: nothing was written, read it again
    LeftAsItWas, // nothing changed
    Damaged,     // a write in place failed and the old bytes could not be put back
};

struct ReplaceOutcome {
    Replacement result = Replacement::LeftAsItWas;
    QString reason;   // for LeftAsItWas and Damaged
    FileIdentity now; // for Replaced: the file as the replace left it

    static ReplaceOutcome Done(const FileIdentity &now) { return {Replacement::Replaced, {}, now}; }
    static ReplaceOutcome NotAsRead() { return {Replacement::Changed, {}, {}}; }
    static ReplaceOutcome Unchanged(const QString &why)
    {
        return {Replacement::LeftAsItWas, why, {}};
    }
    static ReplaceOutcome Damage(const QString &why) { return {Replacement::Damaged, why, {}}; }
};

// Puts `bytes` in the place of the library that `base` read at `place` (ReadLibrary), under a
// LibraryLock on it. They go to a temporary file in the library's folder, which is given the
// file's owner where the process may, its group, its extended attributes (its ACL among them) and
// its permissions, and which replaces the file only once it is complete, synced and closed, so a
// full disk, a file size limit or a killed program leaves the old content whole. Where the group
// or an extended attribute cannot be kept, nothing is written.
//
// Just before the rename the file is looked at once more: where it is no longer what `base` read
// (an editor wrote it in place meanwhile, or put another file there), nothing is replaced and the
// answer is Changed. A missing file stays missing until the new one takes its place, and one that
// appears meanwhile is not replaced.
//
// Where the folder cannot be written but the file can, the file is written in place instead
// (WriteInPlace), which keeps everything about it but is not atomic.
ReplaceOutcome ReplaceLibrary(const LibraryPlace &place, const LibraryRead &base,
                              const QByteArray &bytes);

// Replaces the file at `path` (the name itself, a symbolic link there included) with a new one
// holding `bytes`, readable and writable by its owner only, the same way: complete and synced
// before the rename. For the program's own files in the user's data folder.
bool WritePrivateFile(const QString &path, const QByteArray &bytes, QString *error);

// Removes the temporary files that replaces of the library left behind when their program was
// killed: regular files named like the temporary files, whose content has not changed for a
// while. Call it holding the lock file (no replace of another window is then under way); the age
// keeps even a writer of another version, which may not take the same lock, from losing a file
// that it is still writing.
void RemoveLeftoverTemporaries(const LibraryPlace &place);

} // namespace sparvel
