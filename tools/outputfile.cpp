// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/outputfile.h"

#include "library/filedescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace sparvel;

// The folder is opened once, and the new file is made, renamed or removed relative to that
// descriptor, so these steps act in one folder even if its path changes meanwhile.
bool WriteOutput(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                 QString *error)
{
    const QFileInfo info(path);
    const FileDescriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        *error = SystemError(errno);
        return false;
    }
    const QByteArray name = QFile::encodeName(info.fileName());
    QByteArray temporary;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temporary = name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // O_EXCL refuses a name that is taken, even by a dangling link. Only EEXIST leads to
        // another random suffix; any other error ends the search.
        fd.reset(::openat(folder.get(), temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST) {
            *error =
                QStringLiteral("cannot make a new file beside it (%1)").arg(SystemError(errno));
            return false;
        }
    }
    if (!fd) {
        *error = QStringLiteral("cannot find a free name for a new file beside it");
        return false;
    }
    const auto discard = [&](const QString &reason) {
        *error = reason;
        // The reason is already built from errno by the time these calls can change it.
        fd.reset();
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return false;
    };
    QFile file;
    // QFile only borrows the descriptor, so file.close() leaves it open for the fsync.
    if (!file.open(fd.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return discard(file.errorString());
    if (!write(file, error))
        return discard(*error);
    // A writer may not hear of a failed write itself: the file says.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return discard(file.errorString());
    file.close();
    // Syncing and closing come before the rename, so a late write error is still found while the
    // old file stands.
    if (::fsync(fd.get()) != 0 || !fd.close())
        return discard(SystemError(errno));
    if (::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        return discard(
            QStringLiteral("the new file cannot take its place (%1)").arg(SystemError(errno)));
    return true;
}
