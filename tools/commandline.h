#pragma once

// What the command-line tools have in common: their text goes out as UTF-8, and --help,
// --version and a command line that cannot be used are answered the same way by each.

#include <QString>

#include <cstdio>
#include <optional>

namespace sparvel {

void Print(std::FILE *stream, const QString &text);

// What a command line asks for besides the work itself.
enum class Answer { None, Help, Version };

// For the tool `tool` whose usage text is `usage` (its first line the synopsis): the help or
// the version printed on standard output with the status `done`, or `problem` (what is wrong with
// the command line) printed on standard error with the synopsis, a pointer to --help and the
// status `badUse`; nothing when the command line asks for the work and has no problem.
std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse);

} // namespace sparvel
