// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lock that every change to a library file takes, against every other window and program
// that changes it the same way.

#include "library/filedescriptor.h"
#include "library/fileidentity.h"
#include "library/libraryplace.h"

#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <optional>

namespace sparvel {

// Held from before the file is read until after it is replaced, so that a second writer works
// from the file as the first one left it.
//
// Two kernel locks, both flock(2): one on the lock file beside the library (of its target, for a
// symbolic link), named like it with ".lock" added, which stays there; and one on the library
// file itself, which is all that writers who cannot write the folder (and so write the file in
// place) can take. flock rather than fcntl's locks: an flock belongs to the open file, so it is
// released when its holder's descriptors close, also when the holder is killed, for every user
// at once; fcntl's classic locks would also be dropped whenever this process closed any other
// descriptor of the same file (a read of the library does), and open-file-description locks are
// Linux's alone and need the file open for writing, which a user who finds another user's lock
// file of an older version cannot have. (On NFS, Linux carries an flock as a lock of the whole
// file to the server, for which the file must be open for writing; the lock file is opened so
// wherever its permissions allow.)
//
// The lock file is made with the library's group, and readable and writable by exactly those who
// may write the library, so that no one else can hold it and anyone who may save can take it over
// from a holder that died. It is never followed where it is a symbolic link, never opened where it
// is no regular file, and never waited on where it is a FIFO. It keeps the identity of the library
// as the last save under it left it (see lastSaved).
class LibraryLock {
public:
    // How long acquire() waits for another writer by default.
    static constexpr std::chrono::milliseconds Wait{5000};
    // Wait, or the milliseconds that the environment variable SPARVEL_LOCK_WAIT_MS sets (for
    // tests that hold a lock on purpose).
    static std::chrono::milliseconds DefaultWait();

    // The lock on the library named by `libraryPath`, found as FindLibrary finds it when acquired.
    explicit LibraryLock(const QString &libraryPath);
    explicit LibraryLock(LibraryPlace place);
    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // Waits at most `wait` for the lock; false, with the reason in *error, when it could not be
    // had: another process holds it (named where the system says which), the lock file is no
    // regular file or cannot be opened, the library is no regular file, a symbolic link on the way
    // is not followed.
    bool acquire(QString *error = nullptr, std::chrono::milliseconds wait = DefaultWait());
    // Releases the lock; also done by the destructor.
    void release();

    // While held: where the library stands.
    const LibraryPlace &place() const { return *where; }
    // Whether the lock file is held (it is not where the folder cannot be written and has none).
    bool holdsLockFile() const { return lockFile.isOpen(); }
    // The identity of the library file as the last save under the lock file recorded it; a file
    // still so was written whole by that save, not by an editor that may be halfway through.
    std::optional<FileIdentity> lastSaved() const;
    // Records what this save left, where the lock file can be written. Only a help to the next
    // save, which waits for the file to stand still where the record is missing or wrong: false
    // when it could not be written, which changes nothing else.
    bool recordSaved(const FileIdentity &now);

private:
    bool lockLockFile(const QDeadlineTimer &deadline, std::chrono::milliseconds wait,
                      QString *error);
    bool lockLibraryFile(const QDeadlineTimer &deadline, std::chrono::milliseconds wait,
                         QString *error);

    QString path;
    std::optional<LibraryPlace> where;
    FileDescriptor lockFile;
    bool lockFileWritable = false;
    FileDescriptor file;
};

// A wait in the words of a message: "5 seconds", "1 second", "0.3 seconds".
QString WaitInWords(std::chrono::milliseconds wait);

} // namespace sparvel
