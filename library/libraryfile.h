#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sparvel {

// The whole content of a file, read and closed at once; nothing when it cannot be read (missing,
// a folder, no permission), with the reason in *error.
std::optional<QByteArray> ReadWholeFile(const QString &path, QString *error = nullptr);

// Puts bytes in the place of the file's content in one step: they go to a temporary file in the
// same folder, which replaces the file only once it is complete and flushed, so a full disk or a
// killed program leaves the old content whole. The file keeps its permissions. False, with the
// reason in *error, when the file was left as it was.
bool ReplaceWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace sparvel
