// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/inplacewrite.h"

#include "library/filedescriptor.h"
#include "library/libraryfile.h"
#include "library/libraryplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sparvel {

namespace {

constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The copy: a few header lines, a blank line, then the old and the new content.
//   sparvel unfinished write
//   library /shared/club/Sparvel.txt      (percent-encoded)
//   file DEVICE INODE
//   old SIZE
//   new SIZE
struct UnfinishedWrite {
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray from;
    QByteArray to;
};

const QByteArray Heading = "sparvel unfinished write\n";

QByteArray Encoded(const QString &path, const FileIdentity &file, QByteArrayView from,
                   QByteArrayView to)
{
    QByteArray out = Heading;
    out += "library " + QUrl::toPercentEncoding(path, "/") + '\n';
    out += "file " + QByteArray::number(qulonglong(file.device)) + ' '
           + QByteArray::number(qulonglong(file.inode)) + '\n';
    out += "old " + QByteArray::number(from.size()) + '\n';
    out += "new " + QByteArray::number(to.size()) + "\n\n";
    out += from;
    out += to;
    return out;
}

std::optional<UnfinishedWrite> Decoded(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\n\n");
    if (!bytes.startsWith(Heading) || end < 0)
        return std::nullopt;
    UnfinishedWrite write;
    qint64 oldSize = -1;
    qint64 newSize = -1;
    for (const QByteArray &line : bytes.first(end).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields[0] == "file") {
            write.device = dev_t(fields[1].toULongLong());
            write.inode = ino_t(fields[2].toULongLong());
        } else if (fields.size() == 2 && fields[0] == "old") {
            oldSize = fields[1].toLongLong();
        } else if (fields.size() == 2 && fields[0] == "new") {
            newSize = fields[1].toLongLong();
        }
    }
    const qsizetype start = end + 2;
    if (write.inode == 0 || oldSize < 0 || newSize < 0 || bytes.size() - start != oldSize + newSize)
        return std::nullopt;
    write.from = bytes.sliced(start, oldSize);
    write.to = bytes.sliced(start + oldSize);
    return write;
}

qsizetype CommonStart(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    qsizetype same = 0;
    while (same < common && a[same] == b[same])
        ++same;
    return same;
}

// Makes the file open on `fd`, which holds `now`, hold `bytes`: written from the first byte where
// they differ, cut to length, synced. False with errno set on failure.
bool Rewrite(int fd, QByteArrayView now, QByteArrayView bytes)
{
    const qsizetype same = CommonStart(now, bytes);
    return WriteAt(fd, bytes.data() + same, bytes.size() - same, same)
           && (bytes.size() >= now.size() || ::ftruncate(fd, off_t(bytes.size())) == 0)
           && ::fsync(fd) == 0;
}

void Remove(const QString &path)
{
    ::unlink(Native(path).constData());
}

} // namespace

bool WrittenInPart(QByteArrayView bytes, QByteArrayView from, QByteArrayView to)
{
    const qsizetype written = CommonStart(bytes, to);
    // Past the old end, the write only adds: the bytes are the start of the new content.
    if (bytes.size() > from.size())
        return bytes.size() <= to.size() && written == bytes.size();
    if (bytes.size() != from.size())
        return false;
    // Within the old length, the old bytes must follow from where the new ones stop.
    qsizetype old = bytes.size();
    while (old > 0 && bytes[old - 1] == from[old - 1])
        --old;
    return old <= written;
}

QString UnfinishedWritePath(const LibraryPlace &place)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray key =
        QCryptographicHash::hash(place.path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return data + QStringLiteral("/sparvel/unfinished-%1").arg(QString::fromLatin1(key.left(16)));
}

bool KeepUnfinishedWrite(const LibraryPlace &place, const FileIdentity &file, QByteArrayView from,
                         QByteArrayView to, QString *error)
{
    const QString copy = UnfinishedWritePath(place);
    QString reason;
    if (QDir().mkpath(QFileInfo(copy).absolutePath())
        && WritePrivateFile(copy, Encoded(place.path, file, from, to), &reason))
        return true;
    *error =
        QStringLiteral("the file is written in place, and its new content must first be kept "
                       "in %1, which cannot be written (%2)")
            .arg(QDir::toNativeSeparators(copy), reason.isEmpty() ? SystemError(errno) : reason);
    return false;
}

ReplaceOutcome WriteInPlace(const LibraryPlace &place, const LibraryRead &base,
                            const QByteArray &bytes)
{
    FileDescriptor fd(::openat(place.folder.get(), place.name.constData(), O_RDWR | OpenFlags));
    if (!fd)
        return ReplaceOutcome::Unchanged(SystemError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return ReplaceOutcome::Unchanged(SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return ReplaceOutcome::Unchanged(KindError(info.st_mode));
    // Written in place, a file with other names (hard links) would change under all of them,
    // perhaps in a folder where someone else put that name to have it changed.
    if (info.st_nlink != 1) {
        return ReplaceOutcome::Unchanged(
            QStringLiteral("its folder cannot be written, so it would be "
                           "written in place, and it has other names (hard "
                           "links) that would change with it"));
    }
    if (FileIdentity::Of(info) != base.identity)
        return ReplaceOutcome::NotAsRead();
    QByteArray old(base.bytes.size() + 1, '\0');
    const ssize_t got = ::pread(fd.get(), old.data(), size_t(old.size()), 0);
    if (got < 0)
        return ReplaceOutcome::Unchanged(SystemError(errno));
    old.truncate(got);
    if (old != base.bytes)
        return ReplaceOutcome::NotAsRead();

    const QString copy = UnfinishedWritePath(place);
    QString reason;
    if (!KeepUnfinishedWrite(place, base.identity, old, bytes, &reason))
        return ReplaceOutcome::Unchanged(reason);

    if (Rewrite(fd.get(), old, bytes)) {
        struct stat after {};
        const bool seen = ::fstat(fd.get(), &after) == 0;
        if (fd.close()) {
            Remove(copy);
            return ReplaceOutcome::Done(seen ? FileIdentity::Of(after) : FileIdentity());
        }
    }
    reason = QStringLiteral("the new content could not be written in place (%1)")
                 .arg(SystemError(errno));

    // Put the old bytes back, through a descriptor of its own in case the close was what failed.
    fd.reset(::openat(place.folder.get(), place.name.constData(), O_RDWR | OpenFlags));
    QByteArray now(qMax(old.size(), bytes.size()) + 1, '\0');
    const ssize_t read = fd ? ::pread(fd.get(), now.data(), size_t(now.size()), 0) : -1;
    now.truncate(qMax<ssize_t>(read, 0));
    if (read >= 0 && Rewrite(fd.get(), now, old) && fd.close()) {
        Remove(copy);
        return ReplaceOutcome::Unchanged(reason);
    }
    // The copy stays, for the next change to finish the write.
    return ReplaceOutcome::Damage(reason
                                  + QStringLiteral(", and the old content could not be put back"));
}

void FinishUnfinishedWrite(const LibraryPlace &place)
{
    const QString copy = UnfinishedWritePath(place);
    if (!QFileInfo::exists(copy))
        return;
    const std::optional<QByteArray> kept = ReadWholeFile(copy);
    const std::optional<UnfinishedWrite> write = kept ? Decoded(*kept) : std::nullopt;
    FileDescriptor fd(::openat(place.folder.get(), place.name.constData(), O_RDWR | OpenFlags));
    struct stat info {};
    if (!write || !fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_dev != write->device || info.st_ino != write->inode) {
        // Unreadable, or the library was replaced since: the copy is of no more use.
        if (kept || !QFileInfo(copy).isFile())
            Remove(copy);
        return;
    }
    const qint64 largest = qMax(write->from.size(), write->to.size());
    QByteArray now(largest + 1, '\0');
    const ssize_t got = ::pread(fd.get(), now.data(), size_t(now.size()), 0);
    if (got < 0)
        return; // tried again next time
    now.truncate(got);
    if (now != write->to && now != write->from && WrittenInPart(now, write->from, write->to)) {
        if (!Rewrite(fd.get(), now, write->to) || !fd.close())
            return; // the copy stays for the next try
    }
    Remove(copy);
}

} // namespace sparvel
