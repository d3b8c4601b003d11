// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programstart.h"

#include "cli/commandline.h"
#include "library/trickformat.h"

#include <QCoreApplication>
#include <QGuiApplication>

using namespace sparvel;

const char ProgramUsage[] =
    "Usage: sparvel [FILE]\n"
    "       sparvel --coach [FILE]\n"
    "       sparvel --version | --help\n"
    "\n"
    "Opens the Sparvel window on the library file FILE, where its tricks are\n"
    "listed, loaded, added and deleted; without FILE, on Sparvel.txt in the\n"
    "working folder. The sixteen match pictures (Match*.ico) are read from the\n"
    "working folder either way. The installed launcher runs the window in\n"
    "~/.local/share/sparvel (or $XDG_DATA_HOME/sparvel), with FILE named from\n"
    "the folder it was started in. The toolkit's own options (-style NAME, ...)\n"
    "are taken too. See sparvel(6).\n"
    "\n"
    "  --coach    play with a coach: each time a match is put down or turned,\n"
    "             and after Reset, the title says whether the TRICK box solves\n"
    "             the trick, by any answer that keeps to its instructions; the\n"
    "             list ticks the tricks solved, which are kept in\n"
    "             ~/.config/sparvel/sparvel.conf\n";

namespace {

// 0 for --help and --version, 2 for a command line the program cannot use, and 1, as for any
// other failure, where standard output cannot take the answer.
std::optional<int> AnswerWith(sparvel::Answer answer, const QString *problem)
{
    return AnswerCommandLine("sparvel", ProgramUsage, answer, problem, 0, 2, 1);
}

const QLatin1StringView CoachOption("--coach");

// Takes --coach out of the options (before "--"): the one option that takes no value. True when
// it was there.
bool TakeCoachOption(QStringList &arguments)
{
    bool coach = false;
    for (qsizetype i = 1; i < arguments.size();) {
        if (arguments[i] == QLatin1StringView("--"))
            break;
        if (arguments[i] == CoachOption) {
            arguments.removeAt(i);
            coach = true;
        } else {
            ++i;
        }
    }
    return coach;
}

} // namespace

std::optional<int> AnswerBeforeWindow(const QStringList &arguments)
{
    QStringList ours{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1StringView("--")) {
            ours += arguments.mid(i);
            break;
        }
        // Single-dash options are the toolkit's to judge once it has taken them; the values some
        // of them take stay here as words, which are not looked at before the window.
        if (arg.startsWith(u'-') && !arg.startsWith(QLatin1StringView("--"))
            && arg != QLatin1StringView("-h"))
            continue;
        ours.append(arg);
    }
    TakeCoachOption(ours);
    sparvel::Answer answer = sparvel::Answer::None;
    const std::variant<ScannedLine, QString> line = ScanCommandLine(ours, {}, {}, &answer);
    return AnswerWith(answer, std::get_if<QString>(&line));
}

std::optional<int> ReadLibraryArgument(const QStringList &arguments, QString *library, bool *coach)
{
    QStringList rest = arguments;
    const bool coachAsked = TakeCoachOption(rest);
    sparvel::Answer answer = sparvel::Answer::None;
    const std::variant<ScannedLine, QString> line = ScanCommandLine(rest, {}, {}, &answer);
    const QString *problem = std::get_if<QString>(&line);
    const ScannedLine *scanned = std::get_if<ScannedLine>(&line);
    QString tooMany;
    if (!problem && answer == sparvel::Answer::None && scanned->words.size() > 1) {
        tooMany = QStringLiteral("one library file at most, not %1").arg(scanned->words.size());
        problem = &tooMany;
    }
    if (const std::optional<int> status = AnswerWith(answer, problem))
        return status;
    *library =
        scanned->words.isEmpty() ? QString::fromLatin1(LibraryFileName) : scanned->words.first();
    if (coach)
        *coach = coachAsked;
    return std::nullopt;
}

void NameProgramForDesktop()
{
    QCoreApplication::setApplicationName(QStringLiteral(SPARVEL_WINDOW_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(SPARVEL_APP_ID));
}
