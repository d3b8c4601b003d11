// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the command-line tools have in common: their text goes out as UTF-8, every write to
// standard output is checked, and --help, --version and a command line that cannot be used are
// answered the same way by each.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

namespace sparvel {

// Writes the text in UTF-8; false when it could not all be written.
bool Print(std::FILE *stream, const QString &text);
bool PrintBytes(std::FILE *stream, QByteArrayView bytes);

// Standard output for a report that other code writes through a stdio stream: a stream over it
// that keeps the reason of a write that failed, which stdio forgets (a full disk shows as a
// failed write, and the flush after it succeeds). Where the C library offers no such stream,
// standard output itself. Close it with FinishStandardOutput.
std::FILE *StandardOutputStream();

// Flushes and closes `stream` (standard output, or StandardOutputStream()) and standard output.
// `status` when everything written reached it; otherwise `failed`, after one line on standard
// error that names what failed and why: "TOOL: cannot write standard output: REASON".
int FinishStandardOutput(const char *tool, int status, int failed, std::FILE *stream = stdout);

// The command line as main() has it, in the local encoding, the program's name first.
QStringList ArgumentsOf(int argc, char *argv[]);

// What a command line asks for besides the work itself.
enum class Answer { None, Help, Version };

// A command line taken apart: its words (what is not an option, and all after "--"), and its
// options with their values in the order given.
struct ScannedLine {
    QStringList words;
    QList<std::pair<QString, QString>> options;
};

// Takes the command line `args` (the program's name first) apart. Every option takes a value,
// the next argument: `valued` names them, and those in `mayBeEmpty` may take an empty one. "-"
// is a word. Nothing of the line, with *answer set, where it asks for --help (or -h) or
// --version before any problem; the problem where an option is unknown or lacks its value.
std::variant<ScannedLine, QString> ScanCommandLine(const QStringList &args,
                                                   const QStringList &valued,
                                                   const QStringList &mayBeEmpty, Answer *answer);

// For the tool `tool` whose usage text is `usage` (its first line the synopsis): the help or
// the version printed on standard output with the status `done` (`cannotWrite` where standard
// output could not take it), or `problem` (what is wrong with the command line) printed on
// standard error with the synopsis, a pointer to --help and the status `badUse`; nothing when the
// command line asks for the work and has no problem.
std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse, int cannotWrite);

} // namespace sparvel
