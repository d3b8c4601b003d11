// sparvel-make: writes equation tricks in the library format, each a false equation in matches
// that moving the stated number of matches makes true in exactly one way and fewer in none, with
// its solution; to standard output, or appended to a library file as the window's add command
// appends a trick.

#include "library/editnotice.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/trickformat.h"
#include "library/trickreader.h"
#include "proof/equationtricks.h"
#include "cli/commandline.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <limits>
#include <optional>
#include <variant>

using namespace sparvel;

namespace {

// The usage text; the difficulty thresholds in it are the measure's own.
QByteArray UsageText()
{
    return QStringLiteral(
    "Usage: sparvel-make equations [OPTION...]\n"
    "       sparvel-make --version\n"
    "\n"
    "Writes equation tricks in the Sparvel library format: false equations\n"
    "a + b = c and a - b = c laid in matches, each of which moving the stated\n"
    "number of matches makes true in exactly one way and moving fewer in none\n"
    "(as sparvel-check's search finds the ways), with that answer as its\n"
    "solution. A match may move between any places of the glyphs, and to a new\n"
    "digit's or letter's place before the first number or after the last;\n"
    "laying one arm of a V across the other makes an X in one move. An answer\n"
    "has one \"=\", which is never taken apart, a sign is a bar on the middle\n"
    "line, and no number has a leading zero.\n"
    "\n"
    "Options:\n"
    "  --moves N          matches to move: 1 (the default) or 2\n"
    "  --kind KIND        digits (seven-segment digits 0 to 9), roman (numerals\n"
    "                     of I, V, X and L, as long as the equation fits the\n"
    "                     box) or both (the default)\n"
    "  --count N          how many tricks (default 10); all there are, when\n"
    "                     there are fewer\n"
    "  --seed S           which tricks, and in what order: the same seed gives\n"
    "                     the same tricks (default: a seed drawn at random and\n"
    "                     named on standard error, or with --append in the\n"
    "                     summary on standard output)\n"
    "  --difficulty D     easy, medium, hard or all (the default)\n"
    "  --append FILE      append the tricks to the library FILE (made when\n"
    "                     missing) instead of writing them to standard output,\n"
    "                     passing over those whose description FILE holds\n"
    "  --version          the version\n"
    "  --help             this text\n"
    "\n"
    "Difficulty, as sparvel-check measures it: the odds against the answer\n"
    "among the search's ways of moving the matches, in decibans (10 x log10 of\n"
    "the ways per answer, so 30 is one in a thousand), plus 10 where the answer\n"
    "changes a sign, 10 where it empties, adds or splits a glyph, 10 where it\n"
    "shifts the whole figure and 5 where a match goes from one glyph to another:\n"
    "  easy    below %1 (0 + 2 = 8 becomes 6 + 2 = 8: 26)\n"
    "  medium  %1 to %3 (0 + 3 = 8 becomes 0 + 9 = 9: 31)\n"
    "  hard    %2 and more (0 - 5 = 6 becomes 0 + 5 = 5: 41), and every trick\n"
    "          of two moves, whose ways run to tens of thousands\n"
    "\n"
    "Exit status: 0 when the tricks were written, 1 when no trick has the\n"
    "settings asked for, 2 for a bad command line, 3 when FILE cannot be read\n"
    "or written (it is then left as it was) or standard output cannot be\n"
    "written.\n")
        .arg(MediumFrom)
        .arg(HardFrom)
        .arg(HardFrom - 1)
        .toLatin1();
}

enum Status { Written = 0, NoneThere = 1, BadUse = 2, CannotWrite = 3 };

enum class Kind { Digits, Roman, Both };

struct Options {
    int moves = 1;
    Kind kind = Kind::Both;
    int count = 10;
    std::optional<quint64> seed;
    std::optional<Difficulty> difficulty; // nothing: all
    QString appendTo;
};

// The largest --count: a library holds no more tricks.
constexpr int LargestCount = MaxTricks;

// The options, or the message of what is wrong with them; nothing of either when the command
// line asks for the help or the version (*answer).
std::variant<Options, QString> ParseArguments(const QStringList &args, Answer *answer)
{
    static const QStringList valued{QStringLiteral("--moves"),  QStringLiteral("--kind"),
                                    QStringLiteral("--count"),  QStringLiteral("--seed"),
                                    QStringLiteral("--difficulty"), QStringLiteral("--append")};
    const std::variant<ScannedLine, QString> scanned = ScanCommandLine(args, valued, {}, answer);
    if (const QString *problem = std::get_if<QString>(&scanned))
        return *problem;
    Options options;
    if (*answer != Answer::None)
        return options;
    const ScannedLine &line = std::get<ScannedLine>(scanned);
    const QStringList &words = line.words;
    for (const auto &[arg, value] : line.options) {
        if (arg == QLatin1StringView("--moves")) {
            if (value != QLatin1StringView("1") && value != QLatin1StringView("2"))
                return QStringLiteral("--moves takes 1 or 2, not %1").arg(value);
            options.moves = value.toInt();
        } else if (arg == QLatin1StringView("--kind")) {
            if (value == QLatin1StringView("digits"))
                options.kind = Kind::Digits;
            else if (value == QLatin1StringView("roman"))
                options.kind = Kind::Roman;
            else if (value == QLatin1StringView("both"))
                options.kind = Kind::Both;
            else
                return QStringLiteral("--kind takes digits, roman or both, not %1").arg(value);
        } else if (arg == QLatin1StringView("--count")) {
            bool ok = false;
            options.count = value.toInt(&ok);
            if (!ok || value.startsWith(u'+') || options.count < 1 || options.count > LargestCount)
                return QStringLiteral("--count takes a number from 1 to %1, not %2")
                    .arg(LargestCount)
                    .arg(value);
        } else if (arg == QLatin1StringView("--seed")) {
            bool ok = false;
            options.seed = value.toULongLong(&ok);
            if (!ok || value.startsWith(u'+') || value.startsWith(u'-'))
                return QStringLiteral("--seed takes a whole number from 0 to %1, not %2")
                    .arg(std::numeric_limits<quint64>::max())
                    .arg(value);
        } else if (arg == QLatin1StringView("--difficulty")) {
            options.difficulty = DifficultyNamed(value);
            if (!options.difficulty && value != QLatin1StringView("all"))
                return QStringLiteral("--difficulty takes easy, medium, hard or all, not %1").arg(value);
        } else {
            options.appendTo = value;
        }
    }
    if (words.isEmpty())
        return QStringLiteral("say what to make: sparvel-make equations");
    if (words.first() != QLatin1StringView("equations"))
        return QStringLiteral("cannot make %1; sparvel-make makes equations").arg(words.first());
    if (words.size() > 1)
        return QStringLiteral("unexpected %1").arg(words[1]);
    return options;
}

// The puzzles the options ask for, in a fixed order, less those whose description is in `have`.
QVector<EquationPuzzle> Puzzles(const Options &options, const QSet<QString> &have)
{
    QVector<GlyphFamily> families;
    if (options.kind != Kind::Roman)
        families.append(GlyphFamily::Digits);
    if (options.kind != Kind::Digits)
        families.append(GlyphFamily::Roman);
    QVector<EquationPuzzle> puzzles;
    for (GlyphFamily family : families) {
        for (const EquationPuzzle &puzzle : ListEquationPuzzles(family, options.moves)) {
            if ((!options.difficulty || puzzle.difficulty == *options.difficulty)
                && !have.contains(PuzzleDescription(puzzle)))
                puzzles.append(puzzle);
        }
    }
    return puzzles;
}

// The descriptions of the tricks in a library file; nothing when the file is there but cannot
// be read (with the reason in *reason). A missing file holds none.
std::optional<TrickList> TricksInFile(const QString &path, QString *reason)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return TrickList();
    const std::optional<QByteArray> bytes = ReadWholeFile(path, reason);
    if (!bytes)
        return std::nullopt;
    return ReadTrickList(*bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    Answer answer = Answer::None;
    const std::variant<Options, QString> parsed = ParseArguments(ArgumentsOf(argc, argv), &answer);
    const QByteArray usage = UsageText();
    if (const std::optional<int> status = AnswerCommandLine(
            "sparvel-make", usage.constData(), answer, std::get_if<QString>(&parsed), Written, BadUse, CannotWrite))
        return *status;
    const Options &options = std::get<Options>(parsed);
    const QString &file = options.appendTo;

    QSet<QString> have;
    if (!file.isEmpty()) {
        QString reason;
        const std::optional<TrickList> list = TricksInFile(file, &reason);
        if (!list) {
            Print(stderr, QStringLiteral("sparvel-make: cannot read %1: %2; nothing was written\n")
                              .arg(file, reason));
            return CannotWrite;
        }
        for (const DescriptionLine &trick : list->tricks)
            have.insert(trick.text);
    }

    const QVector<EquationPuzzle> puzzles = Puzzles(options, have);
    if (puzzles.isEmpty()) {
        Print(stderr, file.isEmpty() || have.isEmpty()
                          ? QStringLiteral("sparvel-make: no equation trick has these settings\n")
                          : QStringLiteral("sparvel-make: %1 already holds every equation trick "
                                           "with these settings\n")
                                .arg(file));
        return NoneThere;
    }
    const quint64 seed = options.seed ? *options.seed : QRandomGenerator::system()->generate64();
    if (!options.seed && file.isEmpty())
        Print(stderr, QStringLiteral("sparvel-make: seed %1\n").arg(seed));
    const QVector<EquationPuzzle> chosen = ChoosePuzzles(puzzles, options.count, seed);
    if (chosen.size() < options.count) {
        Print(stderr, QStringLiteral("sparvel-make: only %1 equation %2 these settings\n")
                          .arg(chosen.size())
                          .arg(chosen.size() == 1 ? QStringLiteral("trick has")
                                                  : QStringLiteral("tricks have")));
    }

    QByteArray records;
    for (const EquationPuzzle &puzzle : chosen)
        records += PuzzleRecord(puzzle);

    if (file.isEmpty()) {
        PrintBytes(stdout, records);
        return FinishStandardOutput("sparvel-make", Written, CannotWrite);
    }
    // All the tricks in one change, as the window's add command appends one: read, changed and
    // replaced under the library's lock, after a line end where the last line has none; refused
    // whole when the file has no room for them all, since one more trick than the list can count
    // would end the window at start-up.
    const LibraryEdit edit = AppendToLibrary(file, records, int(chosen.size()));
    if (const std::optional<EditNotice> notice = DescribeEdit(edit, file, chosen.size())) {
        Print(stderr, QStringLiteral("sparvel-make: %1\n").arg(NoticeLine(*notice)));
        return CannotWrite;
    }
    Print(stdout, QStringLiteral("%1 equation %2 added to %3 (seed %4)\n")
                      .arg(chosen.size())
                      .arg(chosen.size() == 1 ? QStringLiteral("trick") : QStringLiteral("tricks"))
                      .arg(file)
                      .arg(seed));
    return FinishStandardOutput("sparvel-make", Written, CannotWrite);
}
