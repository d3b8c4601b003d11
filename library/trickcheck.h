// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/trickreader.h"

#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// A problem found in a library file, at the 1-based line that holds the offending text.
struct Problem {
    qint64 line = 0;
    QString message;
};

// What the window would make of one trick of a file: the trick as a click on its entry would
// read it, the first failure of reading or of laying it out (an error: the window ends with
// "Check file"), and what "Show Solution" could not lay out (a warning; it stops at the first
// match it cannot lay out, and so does the report).
struct TrickReport {
    int number = 0; // trick number, 1-based
    DescriptionLine description;
    TrickLoad load;
    std::optional<Problem> error;
    QVector<Problem> warnings;
};

// Checks trick `number` of the file, whose description line is `description` (from
// ReadTrickList of the same bytes).
TrickReport CheckTrick(QByteArrayView bytes, const DescriptionLine &description, int number);

// A UTF-8 byte order mark at the start of the file, before what would otherwise be a description
// line: the window reads the mark as text, so that line does not begin with "*" and the trick on
// it is not in the list (editors on some systems put the mark there unasked). A problem at line 1
// that names the hidden trick; nothing when the file has no mark or the mark hides no trick.
std::optional<Problem> TrickHiddenByByteOrderMark(QByteArrayView bytes);

// Trick number `index` + 1 of the file (entry `index` of ReadTrickList of the same bytes) when its
// bytes, from its description line to the next one, are those of the trick just before it: a
// write in place that was cut short (of a delete, by this program or by an editor) leaves the
// tricks after the change twice. A problem at its description line; nothing otherwise.
std::optional<Problem> RepeatOfTrickBefore(QByteArrayView bytes, const TrickList &list,
                                           qsizetype index);

// One diagnostic in the form compilers use: FILE:LINE: KIND: trick N "DESCRIPTION": WHAT, with a
// line end; for a terminal, so the control characters of the texts are escaped
// (EscapedForTerminal).
QString DiagnosticLine(const QString &file, const QString &kind, const TrickReport &report,
                       const Problem &problem);

// The same form in UTF-8, appended to `out`, for a report of many diagnostics: the parts that
// all diagnostics of a file or of a trick share are made once, `file` by the caller (escaped as
// the rest) and the trick's part by DiagnosticTrick.
QByteArray DiagnosticTrick(const TrickReport &report);
void AppendDiagnostic(QByteArray &out, QByteArrayView file, const char *kind, QByteArrayView trick,
                      const Problem &problem);

} // namespace sparvel
