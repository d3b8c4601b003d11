// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/trickcheck.h"

#include "board/boxes.h"
#include "library/linescan.h"
#include "library/terminaltext.h"

#include <charconv>
#include <cstring>

namespace sparvel {

namespace {

// What laying out placement `index` (1-based) of the trick or of its solution on `sprite` would
// meet, at the line of the file that holds the offending text. `matches` is the number that must
// find sprites: the trick's, or the trick's and the solution's together.
std::optional<Problem> LayoutProblem(bool solution, int index, const Placement &p,
                                     const NumberLines &lines, int sprite, qint64 countLine,
                                     int matches)
{
    const BoxGeometry &box = solution ? SolutionBoxGeometry : TrickBoxGeometry;
    const QString what = solution ? QStringLiteral("solution") : QStringLiteral("trick");
    switch (PlaceInBox(p, sprite, box).fault) {
    case LayoutFault::None:
        return std::nullopt;
    case LayoutFault::Position: {
        const bool xOutside = PlaceInBox({p.x, 0, p.o}, sprite, box).fault == LayoutFault::Position;
        return Problem{xOutside ? lines.x : lines.y,
                       QStringLiteral("%1 match %2 at %3 %4 lies outside the 16-bit screen range")
                           .arg(what, QString::number(index),
                                xOutside ? QStringLiteral("x") : QStringLiteral("y"),
                                QString::number(xOutside ? p.x : p.y))};
    }
    case LayoutFault::NoSprite:
        return Problem{
            countLine,
            (solution ? QStringLiteral("trick and solution hold %1 matches together")
                      : QStringLiteral("%1 trick matches"))
                    .arg(matches)
                + QStringLiteral("; sprites 1 to %1 carry at most %1").arg(LastLayoutSprite)};
    case LayoutFault::Code:
        return Problem{lines.o,
                       QStringLiteral("%1 match %2 has orientation code %3; codes run from 0 to 15")
                           .arg(what, QString::number(index), QString::number(p.o))};
    }
    return std::nullopt;
}

} // namespace

// The trick as a click on its entry would read and show it, and its solution as "Show Solution"
// would lay it out (it stops at the first match it cannot lay out, and so does the report of
// each part).
TrickReport CheckTrick(QByteArrayView bytes, const DescriptionLine &description, int number)
{
    TrickReport report;
    report.number = number;
    report.description = description;
    report.load = ReadTrickAfter(bytes, description);
    const TrickLoad &load = report.load;
    if (!load.ok()) {
        report.error = Problem{load.errorLine, load.error};
        return report;
    }
    const int trickMatches = int(load.trick.size());
    for (int i = 1; i <= trickMatches && !report.error; ++i) {
        report.error = LayoutProblem(false, i, load.trick[i - 1], load.trickLines[i - 1], i,
                                     load.countLine, trickMatches);
    }
    if (report.error)
        return report;
    const int total = trickMatches + int(load.solution.size());
    for (int i = 1; i <= load.solution.size(); ++i) {
        if (std::optional<Problem> warning =
                LayoutProblem(true, i, load.solution[i - 1], load.solutionLines[i - 1],
                              trickMatches + i, load.solutionCountLine, total)) {
            report.warnings.append(*warning);
            break;
        }
    }
    return report;
}

std::optional<Problem> TrickHiddenByByteOrderMark(QByteArrayView bytes)
{
    const QByteArrayView mark("\xEF\xBB\xBF");
    if (!bytes.startsWith(mark))
        return std::nullopt;
    const QByteArrayView rest = bytes.sliced(mark.size());
    const TrickList after = ReadTrickList(rest.first(FindLineEnd(rest.data(), 0, rest.size())));
    if (after.tricks.isEmpty())
        return std::nullopt;
    return Problem{1,
                   QStringLiteral("the file begins with a UTF-8 byte order mark, which hides the "
                                  "trick \"%1\" on this line from the window: its line no longer "
                                  "begins with \"*\"; save the file without the mark")
                       .arg(after.tricks.constFirst().text)};
}

namespace {

// Where a description line begins: after the line end before it, found from the line's end.
qsizetype LineStart(QByteArrayView bytes, const DescriptionLine &description)
{
    qsizetype end = description.next;
    if (end > 0 && bytes[end - 1] == '\n')
        --end;
    if (end > 0 && bytes[end - 1] == '\r')
        --end;
    while (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r')
        --end;
    return end;
}

} // namespace

std::optional<Problem> RepeatOfTrickBefore(QByteArrayView bytes, const TrickList &list,
                                           qsizetype index)
{
    // The last trick of a list cut at MaxTricks ends at a description line the list does not hold.
    if (index < 1 || index >= list.tricks.size()
        || (list.tooMany && index + 1 == list.tricks.size()))
        return std::nullopt;
    const qsizetype before = LineStart(bytes, list.tricks[index - 1]);
    const qsizetype start = LineStart(bytes, list.tricks[index]);
    const qsizetype end =
        index + 1 < list.tricks.size() ? LineStart(bytes, list.tricks[index + 1]) : bytes.size();
    if (end - start != start - before
        || bytes.sliced(start, end - start) != bytes.sliced(before, start - before))
        return std::nullopt;
    return Problem{
        list.tricks[index].line,
        QStringLiteral("the same as trick %1 just before it, byte for byte: a save that was "
                       "cut short may have written it twice")
            .arg(index)};
}

QString DiagnosticLine(const QString &file, const QString &kind, const TrickReport &report,
                       const Problem &problem)
{
    QByteArray line;
    AppendDiagnostic(line, EscapedForTerminal(file).toUtf8(), kind.toUtf8().constData(),
                     DiagnosticTrick(report), problem);
    return QString::fromUtf8(line);
}

QByteArray DiagnosticTrick(const TrickReport &report)
{
    QByteArray trick = "trick " + QByteArray::number(report.number) + " \"";
    AppendEscapedForTerminal(trick, report.description.text);
    return trick + "\": ";
}

void AppendDiagnostic(QByteArray &out, QByteArrayView file, const char *kind, QByteArrayView trick,
                      const Problem &problem)
{
    char line[24];
    const qsizetype digits = std::to_chars(line, line + sizeof line, problem.line).ptr - line;
    const qsizetype kindSize = qsizetype(std::strlen(kind));
    // The head of the line in one piece: FILE:LINE: KIND: TRICK.
    const qsizetype start = out.size();
    out.resize(start + file.size() + 1 + digits + 2 + kindSize + 2 + trick.size());
    char *to = out.data() + start;
    auto put = [&to](const char *from, qsizetype size) {
        if (size > 0)
            std::memcpy(to, from, size_t(size));
        to += size;
    };
    put(file.data(), file.size());
    put(":", 1);
    put(line, digits);
    put(": ", 2);
    put(kind, kindSize);
    put(": ", 2);
    put(trick.data(), trick.size());
    // Messages are ASCII but for the texts they quote from the file.
    AppendEscapedForTerminal(out, problem.message);
    out.append('\n');
}

} // namespace sparvel
