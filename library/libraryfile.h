#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace sparvel {

// The most bytes a library file may hold. A full list of 32,767 tricks as the program writes them,
// with long descriptions and instructions, stays far below it (the largest one the benchmark
// builds holds about 15 MB); anything larger is not a library, and reading it would only cost the
// memory it fills.
inline constexpr qint64 MaxLibraryBytes = qint64(128) * 1024 * 1024;

// The whole content of a regular file, read and closed at once; nothing when it cannot be read
// (missing, no permission, a folder, a FIFO or a device, larger than MaxLibraryBytes), with the
// reason in *error. Opening never waits for a writer, so a FIFO in the file's place is refused at
// once.
std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error = nullptr);

// The start of a regular file, read as ReadWholeFile reads it but only until `enough`, asked
// after each piece read, says that the bytes read so far suffice (or to the end of the file), so
// that a reader who needs one trick near the start of a large library does not read the rest.
std::optional<QByteArray> ReadFileStart(const QString &path,
                                        const std::function<bool(QByteArrayView)> &enough,
                                        QString *error = nullptr);

// Why the file at path (symbolic links followed) can be no library file: it is a folder, a FIFO,
// a device or a socket. Nothing when it is a regular file or is missing.
std::optional<QString> NotALibraryFile(const QString &path);

// What became of a replace.
enum class Replacement {
    Replaced,    // the file holds the new bytes
    LeftAsItWas, // nothing changed
    Damaged,     // a write in place failed and the old bytes could not be put back
};

// Puts bytes in the place of the file's content. They go to a temporary file in the folder of the
// file (of its target, for a symbolic link), which is given the file's owner where the process
// may, its group, its extended attributes (its ACL among them) and its permissions, and which
// replaces the file only once it is complete, synced and closed, so a full disk, a file size
// limit or a killed program leaves the old content whole. Where the group or an extended
// attribute cannot be kept, nothing is written.
//
// Where that folder cannot be written but the file can, the file is written in place instead,
// which keeps everything about it but is not atomic (see the note in libraryfile.cpp).
//
// Call it holding a LibraryLock on the same path.
Replacement ReplaceWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// A lock on a library file against every other window and program that changes it through these
// functions, held from before the file is read until after it is replaced, so that a second
// writer works from the file as the first one left it.
//
// It is a lock file beside the file (of its target, for a symbolic link), named like the file with
// ".lock" added, which every writer that can write that folder takes; one left by a program that
// died is taken over once its owner is gone or it is StaleLockTime old. Besides, the file itself is
// locked (flock), so that writers who can only write the file in place, and have no lock file,
// also wait for each other and for those with one. While the lock is held, temporary files of
// earlier replaces that were left behind by a killed program are removed.
class LibraryLock {
public:
    // A lock file older than this is taken to be left over, even when its process seems alive;
    // a replace takes milliseconds, a large library on a slow disk a few seconds.
    static constexpr std::chrono::milliseconds StaleLockTime{30000};
    // How long acquire() waits for another writer by default.
    static constexpr std::chrono::milliseconds Wait{5000};

    explicit LibraryLock(const QString &path);
    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // Waits at most `wait` for the lock; false, with the reason in *error, when it could not be
    // had (another writer holds it, the lock file cannot be made, the file is not a regular file).
    bool acquire(QString *error = nullptr, std::chrono::milliseconds wait = Wait);
    // Releases the lock; also done by the destructor.
    void release();

private:
    QString path;
    std::unique_ptr<QLockFile> lockFile;
    int fileHandle = -1;
};

} // namespace sparvel
