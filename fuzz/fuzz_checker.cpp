// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the checker's run on a library file: the list, the diagnosis of every
// trick on it (library/trickcheck.h) and the warning about a byte order mark. Besides the
// sanitizers' own checks it stops on a report that contradicts the window: a trick called good
// that a click could not read or lay out, a problem at a line outside the file or before the
// trick, a warning beside an error.

#include "board/boxes.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sparvel;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "the checker contradicts the window: %s\n", what);
        std::abort();
    }
}

void CheckProblem(const Problem &problem, const TrickReport &report, qint64 lineCount)
{
    Require(problem.line >= report.description.line && problem.line <= lineCount,
            "a problem outside the trick's lines");
    Require(!problem.message.isEmpty(), "a problem without a message");
    const QString text =
        DiagnosticLine(QStringLiteral("f"), QStringLiteral("error"), report, problem);
    Require(text.startsWith(
                QStringLiteral("f:%1: error: trick %2 ").arg(problem.line).arg(report.number)),
            "a diagnostic not in the compilers' form");
    Require(text.endsWith(u'\n'), "a diagnostic without its line end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TrickList list = ReadTrickList(bytes);
    for (qsizetype i = 0; i < list.tricks.size(); ++i) {
        const int number = int(i + 1);
        const TrickReport report = CheckTrick(bytes, list.tricks[i], number);
        Require(report.number == number && report.description.line == list.tricks[i].line,
                "the report of another trick");

        // The window's road: a click reads the trick by its number and lays out its matches.
        const TrickLoad click = ReadTrick(bytes, number);
        Require(click.error == report.load.error && click.errorLine == report.load.errorLine
                    && click.trick == report.load.trick && click.solution == report.load.solution
                    && click.instructions == report.load.instructions,
                "the checker read the trick otherwise than a click");
        bool laysOut = click.ok();
        for (qsizetype m = 0; laysOut && m < click.trick.size(); ++m)
            laysOut =
                PlaceInBox(click.trick[m], int(m + 1), TrickBoxGeometry).fault == LayoutFault::None;
        Require(laysOut == !report.error,
                "an error where the window shows the trick, or none where it fails");

        bool solutionLaysOut = true;
        for (qsizetype m = 0; laysOut && solutionLaysOut && m < click.solution.size(); ++m) {
            solutionLaysOut =
                PlaceInBox(click.solution[m], int(click.trick.size() + m + 1), SolutionBoxGeometry)
                    .fault
                == LayoutFault::None;
        }
        Require(report.warnings.size() == ((laysOut && !solutionLaysOut) ? 1 : 0),
                "a warning where the solution lays out, or none where it does not");

        if (report.error)
            CheckProblem(*report.error, report, list.lineCount);
        for (const Problem &warning : report.warnings)
            CheckProblem(warning, report, list.lineCount);
    }

    // The mark hides a trick exactly when the file without it begins with a description line.
    const std::optional<Problem> mark = TrickHiddenByByteOrderMark(bytes);
    if (mark) {
        Require(bytes.startsWith("\xEF\xBB\xBF") && mark->line == 1,
                "a mark warned about where there is none");
        const TrickList without = ReadTrickList(bytes.sliced(3));
        Require(!without.tricks.isEmpty() && without.tricks[0].line == 1,
                "a warning about a mark that hides nothing");
        Require(list.tricks.isEmpty() || list.tricks[0].line != 1,
                "the first line was a trick after all");
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        const TrickList without = ReadTrickList(bytes.sliced(3));
        Require(without.tricks.isEmpty() || without.tricks[0].line != 1,
                "a hidden trick not warned about");
    }
    return 0;
}
