// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-check: reads a library file with the window's own reader and layout rules and tells the
// author, trick by trick, what the window would make of it. The window can only say "Check
// file"; this says which trick, which line and why, and proves what each trick claims.

#include "cli/commandline.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "proof/difficulty.h"
#include "proof/report.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace sparvel;

namespace {

// The usage text; the difficulty thresholds in it are the measure's own.
QByteArray UsageText()
{
    // Each arg() fills the lowest-numbered marker still left, so MediumFrom has to come before
    // HardFrom to land in %1 and %2. The text must stay within Latin-1: toLatin1() makes it bytes
    // here, and the error paths in main turn it back with fromLatin1(). Those paths print its
    // first two lines, which must therefore remain forms of the command.
    return QStringLiteral(
               "Usage: sparvel-check [--budget MS] [FILE]\n"
               "       sparvel-check --notes [--budget MS] [FILE]\n"
               "       sparvel-check --json [--budget MS] [FILE]\n"
               "       sparvel-check --version\n"
               "\n"
               "Reads a Sparvel library file (FILE, by default Sparvel.txt in the working "
               "directory) the\n"
               "way the window does and reports, at its line, every trick that a click on the list "
               "could\n"
               "not show (an error: the window ends with \"Check file\") and every solution that\n"
               "\"Show Solution\" could not lay out (a warning). Then it proves each trick that "
               "can be\n"
               "shown: how many matches the solution moves, adds and takes away (under the shift "
               "of the\n"
               "solution figure that keeps the most matches in place), the squares and triangles "
               "of both\n"
               "figures, the equations they read as, a picture turned or mirrored, a bundle laid "
               "out anew\n"
               "(\"with these 12 matches make 4 squares\"), a fence round an area (\"encloses an "
               "area of\n"
               "5 squares\", \"half the area\"; a unit square has a side of one match); a claim of "
               "the\n"
               "instructions that the solution contradicts is a warning (a count, equal squares, "
               "not\n"
               "touching, a true equation, a picture turned, an area), and so are a square trick's "
               "loose\n"
               "matches, two matches on one place, a match sticking out of its box and a trick too "
               "large to\n"
               "copy.\n"
               "Then it searches every way of making the stated change on the places the trick "
               "offers:\n"
               "other answers are notes, printed with --notes; a stated number of answers (\"two "
               "ways\")\n"
               "that the search does not find, and an answer with fewer moves than stated, are "
               "warnings.\n"
               "Answers that a turn or a mirror image of the trick maps onto each other count "
               "once. The\n"
               "search of one trick stops after MS milliseconds (--budget, 1000 by default) and "
               "says so:\n"
               "\n"
               "  FILE:LINE: error: trick N \"DESCRIPTION\": WHAT\n"
               "  FILE:LINE: warning: trick N \"DESCRIPTION\": WHAT\n"
               "  FILE:LINE: note: trick N \"DESCRIPTION\": WHAT\n"
               "  T tricks, E errors, W warnings\n"
               "\n"
               "From the search comes the trick's difficulty, 0 to 100, a note with --notes: the "
               "odds\n"
               "against an answer among the ways of the change, in decibans (10 x log10 of the "
               "ways per\n"
               "answer), plus 10 for an answer that shifts the figure, changes a sign or empties, "
               "adds or\n"
               "splits a glyph, and 5 for a match that goes from one glyph to another; below %1 is "
               "easy,\n"
               "from %2 hard, medium between.\n"
               "\n"
               "With --json it prints one JSON document instead: {\"file\": ..., \"tricks\": "
               "[...]}, one\n"
               "object per description line with \"number\", \"line\", \"description\" and either\n"
               "\"instructions\", \"trick\", \"solution\" (arrays of [x, y, o]), \"proof\", "
               "\"warnings\"\n"
               "and \"notes\", or \"error\". The proof holds \"moved\", \"added\", \"removed\", "
               "\"shift\"\n"
               "([dx, dy]: where the solution figure lies relative to the trick), \"squares\" and\n"
               "\"triangles\" ({\"trick\": T, \"solution\": S}), \"equation\" (where both figures "
               "read as\n"
               "equations), \"area\" (where one is asked for), \"otherAnswers\" (equations as "
               "text, other\n"
               "answers as {\"taken\": [file lines], \"put\": [[x, y, o], ...]}, a bundle's as "
               "text),\n"
               "\"searchComplete\" and \"search\" (what was searched and\n"
               "how far: \"goal\", \"change\", \"complete\", \"stoppedIn\", \"places\", \"ways\",\n"
               "\"tried\", \"symmetries\", \"answers\"), and \"difficulty\" and \"grade\" where "
               "the answers\n"
               "were searched.\n"
               "\n"
               "Exit status: 0 without errors, 1 with any error, 2 when the file cannot be read or "
               "the\n"
               "report cannot be written.\n")
        .arg(MediumFrom)
        .arg(HardFrom)
        .toLatin1();
}

// The longest search of one trick --budget allows: an hour.
constexpr qint64 MostBudgetMs = 3600000;

} // namespace

// The arguments are read by hand in one pass from left to right; then the one file is read whole
// and handed to WriteCheckReport. A bad command line or an unreadable file returns 2 before any of
// the report is written, and its message goes to standard error, which leaves standard output to
// the report.
int main(int argc, char *argv[])
{
    const QByteArray usage = UsageText();
    CheckOptions check;
    QStringList files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Help and version end the run as soon as the loop reaches them, so the order on the line
        // decides: `--help --bogus` prints the help, while `--bogus --help` is a usage error with
        // status 2. The result is dereferenced untested because these two answers always yield a
        // status.
        if (options && (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h")))
            return *AnswerCommandLine("sparvel-check", usage.constData(), Answer::Help, nullptr, 0,
                                      2, 2);
        if (options && arg == QLatin1StringView("--version"))
            return *AnswerCommandLine("sparvel-check", usage.constData(), Answer::Version, nullptr,
                                      0, 2, 2);
        if (options && arg == QLatin1StringView("--json")) {
            check.json = true;
        } else if (options && arg == QLatin1StringView("--notes")) {
            check.notes = true;
        } else if (options && arg == QLatin1StringView("--budget")) {
            bool ok = false;
            // The value is the next argument whatever it looks like, and ++i keeps the loop from
            // reading it again: `--budget --json` tries "--json" as a number and is refused. When
            // --budget comes last, the null string used instead fails the conversion too, and argv
            // is not read past its end.
            const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
            const qint64 ms = value.toLongLong(&ok);
            // Both ends are allowed: 0 and 3600000 pass, -1 and 3600001 do not, and a number too
            // large for 64 bits leaves ok false. The plus sign needs a test of its own because
            // toLongLong() accepts "+5".
            if (!ok || ms < 0 || ms > MostBudgetMs || value.startsWith(u'+')) {
                Print(stderr,
                      QStringLiteral(
                          "sparvel-check: --budget takes milliseconds from 0 to %1, not %2\n")
                          .arg(MostBudgetMs)
                          .arg(value));
                // Fields 0 to 1 are the first two lines of the usage text. section() drops the
                // line end after the last field, hence the one added.
                Print(stderr, QString::fromLatin1(usage).section(u'\n', 0, 1) + u'\n');
                return 2;
            }
            check.searchBudgetMs = ms;
        } else if (options && arg == QLatin1StringView("--")) {
            // With the flag off, every later argument falls through to the file list, so `--
            // --json` checks a file named "--json". A second "--" counts as a file name as well.
            options = false;
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" does not get here: the size test sends it on to the file list like a
            // name.
            Print(stderr, QStringLiteral("sparvel-check: unknown option %1\n").arg(arg));
            Print(stderr, QString::fromLatin1(usage).section(u'\n', 0, 1) + u'\n');
            return 2;
        } else {
            files.append(arg);
        }
    }
    // Counted only after the loop, so an unknown option anywhere on the line is reported before a
    // surplus file name.
    if (files.size() > 1) {
        Print(stderr, QStringLiteral("sparvel-check: one file at a time\n"));
        Print(stderr, QString::fromLatin1(usage).section(u'\n', 0, 1) + u'\n');
        return 2;
    }
    // Without a name on the command line the list is empty, and value() falls back to
    // LibraryFileName.
    const QString file = files.value(0, QString::fromLatin1(LibraryFileName));

    QString reason;
    const std::optional<QByteArray> bytes = ReadWholeFile(file, &reason);
    if (!bytes) {
        Print(stderr, QStringLiteral("sparvel-check: cannot read %1: %2\n").arg(file, reason));
        return 2;
    }

    // A report cut short by a full disk is no report: it fails as a whole, and says so.
    std::FILE *out = StandardOutputStream();
    const CheckCounts counts = WriteCheckReport(*bytes, file, check, out);
    // Only errors raise the status to 1: a file with five warnings and no error ends with 0. The 2
    // is for a report that could not be written whole, whatever the counts say.
    return FinishStandardOutput("sparvel-check", counts.errors > 0 ? 1 : 0, 2, out);
}
