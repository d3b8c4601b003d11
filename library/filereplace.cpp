// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file by writing a whole new one beside it and renaming it over the old one.

#include "library/filereplace.h"

#include "library/filedescriptor.h"
#include "library/inplacewrite.h"
#include "library/keepattributes.h"
#include "library/libraryfile.h"
#include "library/libraryplace.h"
#include "library/terminaltext.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sparvel {

namespace {

// A temporary file that has not changed for this long belongs to no save under way: a replace
// takes milliseconds, one of a large library on a slow disk a few seconds.
constexpr qint64 LeftoverSeconds = 30;

// "Sparvel.txt.aB3dE9": the file's name, a dot and six letters or digits.
constexpr int SuffixLength = 6;
const char SuffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray TemporaryName(const QByteArray &name)
{
    QByteArray temporary = name + '.';
    for (int i = 0; i < SuffixLength; ++i)
        temporary +=
            SuffixCharacters[QRandomGenerator::global()->bounded(int(sizeof SuffixCharacters) - 1)];
    return temporary;
}

bool IsTemporaryName(QByteArrayView candidate, QByteArrayView name)
{
    if (candidate.size() != name.size() + 1 + SuffixLength || !candidate.startsWith(name)
        || candidate[name.size()] != '.')
        return false;
    for (qsizetype i = name.size() + 1; i < candidate.size(); ++i) {
        if (!std::strchr(SuffixCharacters, candidate[i]) || candidate[i] == '\0')
            return false;
    }
    return true;
}

QString FolderOf(const QString &path)
{
    return EscapedForTerminal(QFileInfo(path).absolutePath());
}

// Renames `from` over `to` in the folder; where nothing is to be replaced, never over a file that
// appeared meanwhile (EEXIST then).
bool RenameInto(int folder, const QByteArray &from, const QByteArray &to, bool replace)
{
#ifdef RENAME_NOREPLACE
    if (!replace) {
        if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system that cannot refuse to replace: the look just before must do.
    }
#else
    Q_UNUSED(replace);
#endif
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0;
}

// The steps of every replace: a new file named `name` in `folder` with `bytes`, made by
// TemporaryName, complete, synced and closed, then renamed over the name once `ready` (given the
// new file's descriptor, just before its close) and `stillAsRead` (just before the rename) agree.
// `mode` is what the new file is made with; `shownFolder` names the folder in messages.
struct NewFile {
    int folder;
    QByteArray name;
    QString shownFolder;
    mode_t mode;
    bool replace; // false: the name must still be free when the new file takes it
};

template <typename Ready, typename StillAsRead>
ReplaceOutcome WriteAndRename(const NewFile &target, const QByteArray &bytes, Ready ready,
                              StillAsRead stillAsRead)
{
    QByteArray temporary;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temporary = TemporaryName(target.name);
        fd.reset(::openat(target.folder, temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          target.mode));
        if (!fd && errno != EEXIST) {
            return ReplaceOutcome::Unchanged(QStringLiteral("cannot make a new file in %1 (%2)")
                                                 .arg(target.shownFolder, SystemError(errno)));
        }
    }
    if (!fd)
        return ReplaceOutcome::Unchanged(
            QStringLiteral("cannot find a free name for a new file beside it"));

    const auto discard = [&](ReplaceOutcome outcome) {
        fd.reset();
        ::unlinkat(target.folder, temporary.constData(), 0);
        return outcome;
    };
    if (!WriteAt(fd.get(), bytes.constData(), bytes.size(), 0)) {
        return discard(ReplaceOutcome::Unchanged(
            QStringLiteral("the new content could not be written in full (%1)")
                .arg(SystemError(errno))));
    }
    QString reason;
    if (!ready(fd.get(), &reason))
        return discard(ReplaceOutcome::Unchanged(reason));
    // A full disk may show only when the data is synced, after every write has succeeded; a
    // close can still report a failed write (a network file system writes back then).
    if (::fsync(fd.get()) != 0 || !fd.close())
        return discard(ReplaceOutcome::Unchanged(
            QStringLiteral("the new content could not be saved (%1)").arg(SystemError(errno))));
    if (!stillAsRead())
        return discard(ReplaceOutcome::NotAsRead());
    if (!RenameInto(target.folder, temporary, target.name, target.replace)) {
        if (errno == EEXIST)
            return discard(ReplaceOutcome::NotAsRead());
        return discard(ReplaceOutcome::Unchanged(
            QStringLiteral("the new file cannot take its place (%1)").arg(SystemError(errno))));
    }
    // The rename is made lasting with the folder; should that fail, the new file stands there
    // all the same.
    ::fsync(target.folder);
    return ReplaceOutcome::Done(IdentityAt(target.folder, target.name).value_or(FileIdentity()));
}

} // namespace

ReplaceOutcome ReplaceLibrary(const LibraryPlace &place, const LibraryRead &base,
                              const QByteArray &bytes)
{
    IgnoreFileSizeSignal();
    if (bytes.size() > MaxLibraryBytes) {
        return ReplaceOutcome::Unchanged(
            QStringLiteral("the new content would be larger than the %1 MiB a library "
                           "file may hold")
                .arg(MaxLibraryBytes / (1024 * 1024)));
    }
    const int folder = place.folder.get();
    const std::optional<FileIdentity> now = IdentityAt(folder, place.name);
    if (!now)
        return ReplaceOutcome::Unchanged(SystemError(errno));
    if (*now != base.identity)
        return ReplaceOutcome::NotAsRead();

    const QString shownFolder = FolderOf(place.path);
    if (!base.identity.exists) {
        // A new file gets what the umask or the folder's default ACL leaves of 0666.
        return WriteAndRename(
            NewFile{folder, place.name, shownFolder, 0666, false}, bytes,
            [](int, QString *) { return true; },
            [&] {
                const std::optional<FileIdentity> there = IdentityAt(folder, place.name);
                return there && !there->exists;
            });
    }

    if (::faccessat(folder, place.name.constData(), W_OK, AT_EACCESS) != 0)
        return ReplaceOutcome::Unchanged(
            QStringLiteral("the file cannot be written (%1)").arg(SystemError(errno)));
    if (!place.folderWritable())
        return WriteInPlace(place, base, bytes);

    // The old file, for what the new one keeps of it.
    const FileDescriptor old(::openat(folder, place.name.constData(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat oldInfo {};
    if (!old || ::fstat(old.get(), &oldInfo) != 0)
        return ReplaceOutcome::Unchanged(SystemError(errno));
    if (!FileIdentity::Of(oldInfo).sameFile(base.identity))
        return ReplaceOutcome::NotAsRead();
    // Private until complete, since it will get the old file's permissions.
    return WriteAndRename(
        NewFile{folder, place.name, shownFolder, 0600, true}, bytes,
        [&](int fd, QString *reason) { return CarryOverMetadata(fd, old.get(), oldInfo, reason); },
        [&] {
            const std::optional<FileIdentity> there = IdentityAt(folder, place.name);
            return there && *there == base.identity;
        });
}

bool WritePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    IgnoreFileSizeSignal();
    const QFileInfo file(path);
    const FileDescriptor folder(
        ::open(Native(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        *error = SystemError(errno);
        return false;
    }
    const ReplaceOutcome outcome = WriteAndRename(
        NewFile{folder.get(), Native(file.fileName()), FolderOf(path), 0600, true}, bytes,
        [](int, QString *) { return true; }, [] { return true; });
    if (outcome.result != Replacement::Replaced)
        *error = outcome.reason;
    return outcome.result == Replacement::Replaced;
}

void RemoveLeftoverTemporaries(const LibraryPlace &place)
{
    // The listing reads through a descriptor of its own, which closedir closes.
    DIR *listing =
        ::fdopendir(::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        struct stat info {};
        if (IsTemporaryName(name, place.name)
            && ::fstatat(place.folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && now - qint64(info.st_mtime) > LeftoverSeconds)
            ::unlinkat(place.folder.get(), entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace sparvel
