// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words in which a change to the library that was not made, or went wrong, is told: the same
// for the window's notices and the tools' messages.

#include "library/libraryedit.h"

#include <QString>

#include <optional>

namespace sparvel {

struct EditNotice {
    QString problem; // what went wrong, naming the file: "cannot lock 'Sparvel.txt': ..."
    QString result;  // what became of the file: "The file was left as it was."
};

// The notice for `edit`, the file named as `file` (in quotes), for a change of `tricks` tricks;
// nothing for Done. NotThere is the window's alone (see WindowNotice).
std::optional<EditNotice> DescribeEdit(const LibraryEdit &edit, const QString &file,
                                       qsizetype tricks = 1);

// The window's notice: `what` (the first half of its first sentence, "The trick was not saved"),
// the problem, and on a line of its own what became of the file. A NotThere says that the list
// is read again. Empty for Done.
QString WindowNotice(const QString &what, const LibraryEdit &edit, const QString &file);

// A tool's message: the problem and what became of the file on one line.
QString NoticeLine(const EditNotice &notice);

} // namespace sparvel
