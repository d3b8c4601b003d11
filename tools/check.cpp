// sparvel-check: reads a library file with the window's own reader and layout rules and tells the
// author, trick by trick, what the window would make of it. The window can only say "Check
// file"; this says which trick, which line and why.

#include "app/version.h"
#include "library/libraryfile.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"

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
    "       sparvel-check --version\n"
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
                      {QStringLiteral("line"), report.description.line},
                      {QStringLiteral("description"), report.description.text}};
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
        if (options && arg == QLatin1StringView("--version")) {
            Print(stdout, QStringLiteral("sparvel-check %1\n").arg(QLatin1StringView(SPARVEL_VERSION)));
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
        reports.append(CheckTrick(*bytes, list.tricks[i], int(i + 1)));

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
        for (const TrickReport &report : reports) {
            if (report.error)
                out += DiagnosticLine(file, QStringLiteral("error"), report, *report.error);
            for (const Problem &warning : report.warnings)
                out += DiagnosticLine(file, QStringLiteral("warning"), report, warning);
        }
        if (fileError) {
            out += QStringLiteral("%1:%2: error: %3\n")
                       .arg(file, QString::number(fileError->line), fileError->message);
        }
        out += QStringLiteral("%1 tricks, %2 errors, %3 warnings\n")
                   .arg(reports.size())
                   .arg(errors)
                   .arg(warnings);
        Print(stdout, out);
    }
    return errors > 0 ? 1 : 0;
}
