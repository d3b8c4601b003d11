// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

// Writes one output file of sparvel-render whole, the one way for every kind: `write` fills a new
// file in the folder of `path`, which is synced and closed and then renamed
// over the name. So an old file of that name stays whole when anything fails, and whatever stands
// at the name, a symbolic link that someone left in an output folder of theirs included, is
// replaced itself and never written through. False, with the reason in *error, when any step
// fails; `write` says why it failed in its second argument.
bool WriteOutput(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                 QString *error);
