#include "library/libraryfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sparvel {

namespace {

// A full disk may show only when the data is synced, after every write has succeeded.
bool SyncedToDisk(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(file);
    return true;
#endif
}

} // namespace

std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (QFileInfo(path).isDir())
        return failed(QStringLiteral("a folder stands in its place"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // commit() renames the temporary file over the old one even when buffered bytes failed to
    // reach the disk, so every byte is seen written, and synced, before it is called.
    const bool written = file.write(bytes) == bytes.size() && file.flush()
        && file.error() == QFileDevice::NoError && SyncedToDisk(file);
    if (!written) {
        file.cancelWriting();
        return failed(QStringLiteral("the new content could not be written in full "
                                     "(is the disk full?)"));
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

} // namespace sparvel
