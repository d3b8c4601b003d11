#pragma once

// What the command-line tools have in common: their text goes out as UTF-8, and --help,
// --version and a command line that cannot be used are answered the same way by each.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

namespace sparvel {

void Print(std::FILE *stream, const QString &text);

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
// the version printed on standard output with the status `done`, or `problem` (what is wrong with
// the command line) printed on standard error with the synopsis, a pointer to --help and the
// status `badUse`; nothing when the command line asks for the work and has no problem.
std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse);

} // namespace sparvel
