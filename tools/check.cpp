// sparvel-check: reads a library file with the window's own reader and layout rules and tells the
// author, trick by trick, what the window would make of it. The window can only say "Check
// file"; this says which trick, which line and why.

#include "board/boxes.h"
#include "library/libraryfile.h"
#include "library/trickfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace sparvel;

namespace {

const char Usage[] =
    "Usage: sparvel-check [FILE]\n"
    "       sparvel-check --json [FILE]\n"
    "\n"
    "Reads a Sparvel library file (FILE, by default Sparvel.txt in the working directory) the\n"
    "way the window does and reports, at its line, every trick that a click on the list could\n"
    "not show (an error: the window ends with \"Check file\") and every solution that\n"
    "\"Show Solution\" could not lay out (a warning):\n"
    "\n"
    "  FILE:LINE: error: trick N \"DESCRIPTION\": WHAT\n"
    "  FILE:LINE: warning: trick N \"DESCRIPTION\": WHAT\n"
    "  T tricks, E errors, W warnings\n"
    "\n"
    "With --json it prints one JSON document instead: {\"file\": ..., \"tricks\": [...]}, one\n"
    "object per description line with \"number\", \"line\", \"description\" and either\n"
    "\"instructions\", \"trick\", \"solution\" (arrays of [x, y, o]) and \"warnings\", or \"error\".\n"
    "\n"
    "Exit status: 0 without errors, 1 with any error, 2 when the file cannot be read.\n";

struct Problem {
    int line = 0;
    QString message;
};

struct TrickReport {
    int number = 0;
    const DescriptionLine *description = nullptr;
    TrickLoad load;
    std::optional<Problem> error; // the read error, or the failure to lay the trick out
    QVector<Problem> warnings;    // what "Show Solution" could not lay out
};

// What laying out placement `index` (1-based) of the trick or of its solution on `sprite` would
// meet, at the line of the file that holds the offending text. `matches` is the number that must
// find sprites: the trick's, or the trick's and the solution's together.
std::optional<Problem> LayoutProblem(bool solution, int index, const Placement &p,
                                     const NumberLines &lines, int sprite, int countLine, int matches)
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
        return Problem{countLine,
                       (solution ? QStringLiteral("trick and solution hold %1 matches together")
                                 : QStringLiteral("%1 trick matches"))
                               .arg(matches)
                           + QStringLiteral("; sprites 1 to %1 carry at most %1").arg(LastLayoutSprite)};
    case LayoutFault::Code:
        return Problem{lines.o, QStringLiteral("%1 match %2 has orientation code %3; codes run from 0 to 15")
                                    .arg(what, QString::number(index), QString::number(p.o))};
    }
    return std::nullopt;
}

// The trick as a click on its entry would read and show it, and its solution as "Show Solution"
// would lay it out (it stops at the first match it cannot lay out, and so does the report of
// each part).
TrickReport Check(QByteArrayView bytes, const DescriptionLine &description, int number)
{
    TrickReport report;
    report.number = number;
    report.description = &description;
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

QJsonArray PlacementsJson(const QVector<Placement> &placements)
{
    QJsonArray array;
    for (const Placement &p : placements)
        array.append(QJsonArray{p.x, p.y, p.o});
    return array;
}

QJsonObject ProblemJson(const Problem &problem)
{
    return {{QStringLiteral("line"), problem.line}, {QStringLiteral("message"), problem.message}};
}

QJsonObject TrickJson(const TrickReport &report)
{
    QJsonObject trick{{QStringLiteral("number"), report.number},
                      {QStringLiteral("line"), report.description->line},
                      {QStringLiteral("description"), report.description->text}};
    if (report.error) {
        trick.insert(QStringLiteral("error"), ProblemJson(*report.error));
        return trick;
    }
    trick.insert(QStringLiteral("instructions"), report.load.instructions);
    trick.insert(QStringLiteral("trick"), PlacementsJson(report.load.trick));
    trick.insert(QStringLiteral("solution"), PlacementsJson(report.load.solution));
    if (!report.warnings.isEmpty()) {
        QJsonArray warnings;
        for (const Problem &warning : report.warnings)
            warnings.append(ProblemJson(warning));
        trick.insert(QStringLiteral("warnings"), warnings);
    }
    return trick;
}

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    bool json = false;
    QStringList files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (options && (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h"))) {
            Print(stdout, QString::fromLatin1(Usage));
            return 0;
        }
        if (options && arg == QLatin1StringView("--json")) {
            json = true;
        } else if (options && arg == QLatin1StringView("--")) {
            options = false;
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            Print(stderr, QStringLiteral("sparvel-check: unknown option %1\n").arg(arg));
            Print(stderr, QString::fromLatin1(Usage).section(u'\n', 0, 1) + u'\n');
            return 2;
        } else {
            files.append(arg);
        }
    }
    if (files.size() > 1) {
        Print(stderr, QStringLiteral("sparvel-check: one file at a time\n"));
        Print(stderr, QString::fromLatin1(Usage).section(u'\n', 0, 1) + u'\n');
        return 2;
    }
    const QString file = files.value(0, QString::fromLatin1(LibraryFileName));

    QString reason;
    const std::optional<QByteArray> bytes = ReadWholeFile(file, &reason);
    if (!bytes) {
        Print(stderr, QStringLiteral("sparvel-check: cannot read %1: %2\n").arg(file, reason));
        return 2;
    }

    const TrickList list = ReadTrickList(*bytes);
    QVector<TrickReport> reports;
    reports.reserve(list.tricks.size());
    for (qsizetype i = 0; i < list.tricks.size(); ++i)
        reports.append(Check(*bytes, list.tricks[i], int(i + 1)));

    // The window refuses the whole file when its list would overflow.
    std::optional<Problem> fileError;
    if (list.tooMany) {
        fileError = Problem{list.tooManyLine,
                            QStringLiteral("more than %1 tricks; the window lists none of them")
                                .arg(MaxTricks)};
    }

    int errors = fileError ? 1 : 0;
    int warnings = 0;
    for (const TrickReport &report : reports) {
        errors += report.error ? 1 : 0;
        warnings += int(report.warnings.size());
    }

    if (json) {
        QJsonArray tricks;
        for (const TrickReport &report : reports)
            tricks.append(TrickJson(report));
        QJsonObject document{{QStringLiteral("file"), file}, {QStringLiteral("tricks"), tricks}};
        if (fileError)
            document.insert(QStringLiteral("error"), ProblemJson(*fileError));
        Print(stdout, QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else {
        QString out;
        const auto line = [&](const QString &kind, const QString &where, const Problem &p) {
            out += QStringLiteral("%1:%2: %3: %4%5\n")
                       .arg(file, QString::number(p.line), kind, where, p.message);
        };
        const QString error = QStringLiteral("error");
        for (const TrickReport &report : reports) {
            const QString where = QStringLiteral("trick %1 \"%2\": ")
                                      .arg(QString::number(report.number), report.description->text);
            if (report.error)
                line(error, where, *report.error);
            for (const Problem &warning : report.warnings)
                line(QStringLiteral("warning"), where, warning);
        }
        if (fileError)
            line(error, QString(), *fileError);
        out += QStringLiteral("%1 tricks, %2 errors, %3 warnings\n")
                   .arg(reports.size())
                   .arg(errors)
                   .arg(warnings);
        Print(stdout, out);
    }
    return errors > 0 ? 1 : 0;
}
