// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a library file: whole, or only its start, never waiting on a FIFO and never more than a
// library may hold.

#include "library/fileidentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace sparvel {

struct LibraryPlace;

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

// The same, and in *identity the identity of the file the bytes came from. It is one that does not
// exist, matching no later state, when the file changed while it was read, or was changed in the
// clock tick of the reading: file times move in ticks of the system's coarse clock, so a second
// change within that tick, of the same size, could leave the identity as it was.
std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error,
                                        FileIdentity *identity);

// The bytes from offset `from` up to `to` of the regular file at path, read only while the file
// is in the state `expected` (its identity, size included) before and after the read; nothing
// otherwise, or when it cannot be read.
std::optional<QByteArray> ReadFilePart(const QString &path, const FileIdentity &expected,
                                       qint64 from, qint64 to);

// The start of a regular file, read as ReadWholeFile reads it but only until `enough`, asked
// after each piece read, says that the bytes read so far suffice (or to the end of the file), so
// that a reader who needs one trick near the start of a large library does not read the rest.
std::optional<QByteArray> ReadFileStart(const QString &path,
                                        const std::function<bool(QByteArrayView)> &enough,
                                        QString *error = nullptr);

// Why the file at path (symbolic links followed) can be no library file: it is a folder, a FIFO,
// a device or a socket. Nothing when it is a regular file or is missing.
std::optional<QString> NotALibraryFile(const QString &path);

// The same for a file of the given kind (st_mode): "a folder stands in its place", "it is a FIFO
// (named pipe), not a regular file" and so on.
QString KindError(mode_t mode);
// What the kind is called: "a folder", "a FIFO (named pipe)", "a device", ...
QString KindName(mode_t mode);

// The library at a place as an edit reads it: its bytes, and the identity of the file they came
// from, which must be unchanged when the new content replaces it. A missing file reads as no
// bytes and an identity that does not exist.
struct LibraryRead {
    QByteArray bytes;
    FileIdentity identity;
    bool changedWhileRead = false; // it was being written meanwhile: read it again
};
std::optional<LibraryRead> ReadLibrary(const LibraryPlace &place, QString *error);

} // namespace sparvel
