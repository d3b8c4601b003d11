// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/libraryplace.h"

#include "library/accountnames.h"
#include "library/terminaltext.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sparvel {

namespace {

// The kernel's own limit on links followed in one path.
constexpr int MostLinks = 40;

// O_NOFOLLOW covers the time between looking at a name and opening it: if a symbolic link has
// taken the folder's place meanwhile, the open fails instead of following it unchecked. `at` is an
// open folder or AT_FDCWD.
FileDescriptor OpenFolder(int at, const char *name)
{
    return FileDescriptor(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// For refusal texts: a file name may hold control characters, which a terminal would act on.
QString Shown(const QByteArray &native)
{
    return EscapedForTerminal(QFile::decodeName(native));
}

// Adds a slash only where none stands: "/" and "a" give "/a", "/a" and "b" give "/a/b".
QByteArray Joined(const QByteArray &folder, const QByteArray &name)
{
    return (folder.endsWith('/') ? folder : folder + '/') + name;
}

} // namespace

// Asks about the open folder itself, so a rename above it changes nothing. Making or removing a
// name needs write and search permission both, and AT_EACCESS tests the effective ids, as the link
// rule in FindLibrary does.
bool LibraryPlace::folderWritable() const
{
    return ::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// Walks the path one name at a time, each looked up in the folder already open, so that every link
// can be judged before it is followed; a single open of the whole path would leave that to the
// kernel. `refusal` must not be null: it is written on every failure, and left alone on success.
std::optional<LibraryPlace> FindLibrary(const QString &path, PlaceRefusal *refusal)
{
    const auto refused = [refusal](const QString &reason, bool untrusted = false) {
        *refusal = PlaceRefusal{untrusted, reason};
        return std::nullopt;
    };
    const QByteArray native = Native(path);
    if (native.isEmpty())
        return refused(SystemError(ENOENT));

    // `folder` is open on the folder whose path is `folderPath`; `pending` holds the names still
    // to walk, the next one first.
    FileDescriptor folder;
    QByteArray folderPath;
    // Sets `folder` and `folderPath` together; the two must move in step, since the descriptor
    // decides where the walk goes and the path only what messages say.
    const auto startAt = [&](bool root) {
        if (root) {
            folderPath = "/";
            folder = OpenFolder(AT_FDCWD, "/");
        } else {
            folderPath = Native(QDir::currentPath());
            folder = OpenFolder(AT_FDCWD, ".");
        }
        return folder.isOpen();
    };
    // "/a//b" splits into "", "a", "" and "b"; the empty names are skipped below, except at the
    // end, where "a/" asks for a folder.
    QByteArrayList pending = native.split('/');
    if (!startAt(native.startsWith('/')))
        return refused(SystemError(errno));
    int links = 0;
    bool lastCameThroughLink = false;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        const bool last = pending.isEmpty();
        if (name.isEmpty() || name == ".") {
            if (last)
                return refused(QStringLiteral("a folder stands in its place"));
            continue;
        }
        if (name == "..") {
            if (last)
                return refused(QStringLiteral("a folder stands in its place"));
            FileDescriptor parent = OpenFolder(folder.get(), "..");
            if (!parent)
                return refused(SystemError(errno));
            folder = std::move(parent);
            // "/a/b" becomes "/a", while "/a" and "/" both become "/".
            const qsizetype slash = folderPath.lastIndexOf('/');
            folderPath = slash > 0 ? folderPath.left(slash) : QByteArray("/");
            continue;
        }
        struct stat info {};
        if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last && !lastCameThroughLink)
                return LibraryPlace{std::move(folder), name,
                                    QFile::decodeName(Joined(folderPath, name))};
            return refused(SystemError(errno));
        }
        if (S_ISLNK(info.st_mode)) {
            struct stat folderInfo {};
            if (::fstat(folder.get(), &folderInfo) != 0)
                return refused(SystemError(errno));
            // In a folder of user 1000, user 1001 follows links owned by 1000 or 1001, but not one
            // owned by 1002.
            if (info.st_uid != ::geteuid() && info.st_uid != folderInfo.st_uid) {
                return refused(
                    QStringLiteral("the symbolic link %1 belongs to %2, who is neither you "
                                   "nor the owner of the folder it stands in (%3), so it "
                                   "is not followed")
                        .arg(Shown(Joined(folderPath, name)), UserName(info.st_uid),
                             UserName(folderInfo.st_uid)),
                    true);
            }
            // Counted over the whole walk and never reset, so links that lead back to each other
            // end here too, at the 41st.
            if (++links > MostLinks)
                return refused(SystemError(ELOOP));
            // The spare byte shows a target that grew since fstatat: with a size of 10 the buffer
            // holds 11, and a read that fills it may have been cut short. Some file systems report
            // size 0, hence the 4096.
            QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
            const ssize_t length =
                ::readlinkat(folder.get(), name.constData(), target.data(), size_t(target.size()));
            if (length < 0)
                return refused(SystemError(errno));
            if (length >= target.size())
                return refused(QStringLiteral("the symbolic link %1 changed while it was read")
                                   .arg(Shown(Joined(folderPath, name))));
            target.truncate(length);
            if (target.isEmpty())
                return refused(SystemError(ENOENT));
            lastCameThroughLink = last;
            // The target's names go before those still to walk: "x/y" met with "c" pending gives
            // x, y, c. A relative target starts in the folder that holds the link, which is still
            // open; an absolute one restarts at the root.
            pending = target.split('/') + pending;
            if (target.startsWith('/') && !startAt(true))
                return refused(SystemError(errno));
            continue;
        }
        // The type is not tested here: a folder or a FIFO of this name is returned as a place too.
        if (last)
            return LibraryPlace{std::move(folder), name,
                                QFile::decodeName(Joined(folderPath, name))};
        if (!S_ISDIR(info.st_mode))
            return refused(SystemError(ENOTDIR));
        FileDescriptor inner = OpenFolder(folder.get(), name.constData());
        if (!inner)
            return refused(SystemError(errno));
        folder = std::move(inner);
        folderPath = Joined(folderPath, name);
    }
    return refused(SystemError(ENOENT));
}

} // namespace sparvel
