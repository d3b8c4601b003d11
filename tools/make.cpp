// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-make: writes tricks in the library format, each with exactly one answer as the
// checker's search finds the answers, and that answer as its solution: false equations in
// matches that moving the stated number of matches makes true, and grids of squares and figures
// of triangles with a claim ("take away 4 matches to leave 2 equal squares"); to standard output,
// or appended to a library file as the window's add command appends a trick.

#include "cli/commandline.h"
#include "library/editnotice.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/trickformat.h"
#include "library/trickreader.h"
#include "proof/equationtricks.h"
#include "proof/gridtricks.h"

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

// The most matches a square or triangle trick may move, take away or add: as many as a trick
// holds.
constexpr int LargestChange = MaxCopyableMatches;

// The most matches that the changes made without --moves, --take or --add move or add.
int DefaultMost(GridKind kind, ChangeKind change)
{
    // Stays 0 when the defaults hold no change of this kind. If they were to move 1, 2 or 3
    // matches, the result would be 3, which the usage text prints as the end of the range "1 to
    // 3".
    int most = 0;
    for (const Change &c : DefaultGridChanges(kind)) {
        if (c.kind == change)
            most = std::max(most, c.count);
    }
    return most;
}

// The usage text; the difficulty thresholds in it are the measure's own.
QByteArray UsageText()
{
    // Each arg() fills every occurrence of the lowest-numbered marker left, so the eight calls
    // below must stay in the order of %1 to %8; a new marker in the middle means renumbering the
    // later ones. %3 is HardFrom - 1 because medium ends one below the first hard value: were
    // HardFrom 40, the lines would read "to 39" and "40 and more".
    return QStringLiteral(
               "Usage: sparvel-make equations [OPTION...]\n"
               "       sparvel-make squares [--moves N | --take N | --add N] [OPTION...]\n"
               "       sparvel-make triangles [--moves N | --take N | --add N] [OPTION...]\n"
               "       sparvel-make --version\n"
               "\n"
               "Writes tricks in the Sparvel library format, each with exactly one answer\n"
               "(answers that a turn or a mirror image of the trick maps onto each other\n"
               "are one) as sparvel-check's search finds the answers, run to the end, and\n"
               "with that answer as its solution. Every trick written passes sparvel-check\n"
               "without a warning.\n"
               "\n"
               "equations: false equations a + b = c and a - b = c laid in matches, each of\n"
               "which moving the stated number of matches makes true in exactly one way\n"
               "and moving fewer in none. A match may move between any places of the\n"
               "glyphs, and to a new digit's or letter's place before the first number or\n"
               "after the last; laying one arm of a V across the other makes an X in one\n"
               "move. An answer has one \"=\", which is never taken apart, a sign is a bar\n"
               "on the middle line, and no number has a leading zero.\n"
               "\n"
               "squares: grids of unit squares that fit the box clear of its border (up\n"
               "to 6 columns and 4 rows, and 31 matches), the same with up to %4 cells\n"
               "missing (the rest joined side to side), and frames, the outline of a\n"
               "rectangle of cells; with one of the claims \"take away N matches to leave\n"
               "K squares\", \"move N matches to make K squares\" and \"add N matches to\n"
               "make K squares\". Squares of every size count, and no match may be left\n"
               "loose (on no side of a square). Where the claim has more than one answer,\n"
               "\"equal\" (all of one size), \"not touching\" (no two share a corner) or\n"
               "both may make it one. Matches go to any place of the grid's lattice in\n"
               "the box; a claim of moves has no answer with fewer moves.\n"
               "\n"
               "triangles: the same with triangles of two matches 22.5 degrees either side\n"
               "of the upright and a flat one across their feet: strips, towers (a strip\n"
               "on a slant), big triangles, trapezoids, rows of strips and the hexagon.\n"
               "\n"
               "Options:\n"
               "  --moves N          matches to move: for equations 1 (the default) or 2,\n"
               "                     for squares and triangles 1 to %5\n"
               "  --take N           squares and triangles: matches to take away, 1 to %5\n"
               "  --add N            squares and triangles: matches to add, 1 to %5\n"
               "                     (without --moves, --take or --add: taking away any\n"
               "                     number, moving 1 to %6 (triangles: 1 to %7) and adding\n"
               "                     1 to %8)\n"
               "  --kind KIND        equations: digits (seven-segment digits 0 to 9), roman\n"
               "                     (numerals of I, V, X and L, as long as the equation\n"
               "                     fits the box) or both (the default)\n"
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
               "Where the search for the claims of the figures of one size (such as every\n"
               "4x3 grid) would take more than a few seconds, they are passed over for\n"
               "that change, and a line on standard error says so.\n"
               "\n"
               "Difficulty, as sparvel-check measures it: the odds against the answer\n"
               "among the search's ways of making the change, in decibans (10 x log10 of\n"
               "the ways per answer, so 30 is one in a thousand), plus 10 where the answer\n"
               "changes a sign, 10 where it empties, adds or splits a glyph, 10 where it\n"
               "shifts the whole figure and 5 where a match goes from one glyph to another:\n"
               "  easy    below %1 (0 + 2 = 8 becomes 6 + 2 = 8: 26)\n"
               "  medium  %1 to %3 (0 + 3 = 8 becomes 0 + 9 = 9: 31)\n"
               "  hard    %2 and more (0 - 5 = 6 becomes 0 + 5 = 5: 41), and every trick\n"
               "          of two moves, whose ways run to tens of thousands\n"
               "A square or triangle trick is graded by its odds alone: taking away 2 of\n"
               "the 12 matches of a 2x2 grid to leave 3 squares is easy (12: one answer,\n"
               "in 4 images, among 66 ways), and every trick of two moves or more, with\n"
               "ways to the hundreds of thousands, is hard.\n"
               "\n"
               "Exit status: 0 when the tricks were written, 1 when no trick has the\n"
               "settings asked for, 2 for a bad command line, 3 when FILE cannot be read\n"
               "or written (it is then left as it was) or standard output cannot be\n"
               "written.\n")
        .arg(MediumFrom)
        .arg(HardFrom)
        .arg(HardFrom - 1)
        .arg(MostMissingCells)
        .arg(LargestChange)
        .arg(DefaultMost(GridKind::Squares, ChangeKind::Move))
        .arg(DefaultMost(GridKind::Triangles, ChangeKind::Move))
        .arg(DefaultMost(GridKind::Squares, ChangeKind::Add))
        .toLatin1();
}

// The exit statuses that the usage text promises, so the numbers must not change without it. The
// enum is unscoped so that its values convert to int by themselves, both as main's result and as
// arguments of the helpers that take a status.
enum Status { Written = 0, NoneThere = 1, BadUse = 2, CannotWrite = 3 };

enum class What { Equations, Squares, Triangles };

enum class Kind { Digits, Roman, Both };

// The initial values are what a command line with only its word gets: ten tricks of any difficulty
// on standard output, and for equations one move in both kinds of numerals. ParseArguments fills
// in either the equation fields or `change`, never both, since it refuses an option that does not
// suit the word.
struct Options {
    What what = What::Equations;
    int moves = 1;                // equations
    Kind kind = Kind::Both;       // equations
    std::optional<Change> change; // squares and triangles; nothing: every change
    int count = 10;
    // Optional because 0 is a valid seed: nothing means that main draws one and has to tell the
    // user which.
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
    static const QStringList valued{QStringLiteral("--moves"),      QStringLiteral("--take"),
                                    QStringLiteral("--add"),        QStringLiteral("--kind"),
                                    QStringLiteral("--count"),      QStringLiteral("--seed"),
                                    QStringLiteral("--difficulty"), QStringLiteral("--append")};
    const std::variant<ScannedLine, QString> scanned = ScanCommandLine(args, valued, {}, answer);
    if (const QString *problem = std::get_if<QString>(&scanned))
        return *problem;
    Options options;
    // Help or version was asked for, so the rest goes unchecked and the defaults are returned;
    // main answers from *answer and never uses them. Without this return, `sparvel-make --help`
    // would fail below for want of a word.
    if (*answer != Answer::None)
        return options;
    const ScannedLine &line = *std::get_if<ScannedLine>(&scanned);
    const QStringList &words = line.words;
    // --moves, --take, --add and --kind, read once the word says what they are for.
    QList<std::pair<QString, QString>> changes;
    // A repeated --kind replaces the one before. Its value is judged only once the word is known,
    // so `squares --kind bogus` is told that --kind is for equations rather than that "bogus" is
    // no kind.
    std::optional<QString> kind;
    for (const auto &[arg, value] : line.options) {
        if (arg == QLatin1StringView("--moves") || arg == QLatin1StringView("--take")
            || arg == QLatin1StringView("--add")) {
            changes.append({arg, value});
        } else if (arg == QLatin1StringView("--kind")) {
            kind = value;
        } else if (arg == QLatin1StringView("--count")) {
            bool ok = false;
            options.count = value.toInt(&ok);
            // toInt() leaves ok false for text that is no number and for one too large for an int,
            // and the plus sign is refused separately because toInt() accepts it. The unchecked
            // value already stored in options does no harm: on this path the message is returned
            // and the options are dropped.
            if (!ok || value.startsWith(u'+') || options.count < 1 || options.count > LargestCount)
                return QStringLiteral("--count takes a number from 1 to %1, not %2")
                    .arg(LargestCount)
                    .arg(value);
        } else if (arg == QLatin1StringView("--seed")) {
            bool ok = false;
            options.seed = value.toULongLong(&ok);
            // There is no upper test as for --count: the range is the whole of quint64, and a
            // larger number leaves ok false. A leading sign is refused by looking at the text,
            // whatever the conversion makes of it.
            if (!ok || value.startsWith(u'+') || value.startsWith(u'-'))
                return QStringLiteral("--seed takes a whole number from 0 to %1, not %2")
                    .arg(std::numeric_limits<quint64>::max())
                    .arg(value);
        } else if (arg == QLatin1StringView("--difficulty")) {
            options.difficulty = DifficultyNamed(value);
            // An empty optional has two sources here: a word that names no difficulty, which is an
            // error, and "all", which is meant to leave it empty. Puzzles() and MakeGridPuzzles
            // take the empty optional as no restriction.
            if (!options.difficulty && value != QLatin1StringView("all"))
                return QStringLiteral("--difficulty takes easy, medium, hard or all, not %1")
                    .arg(value);
        } else {
            // Takes whatever option name is left, which is --append as long as each other name in
            // `valued` has its branch above. A new option with a value needs both an entry in that
            // list and a branch before this one, or its value would end up as the library's path.
            options.appendTo = value;
        }
    }
    // The word is looked at after the options, so a bad --count is reported even where the word is
    // missing too.
    if (words.isEmpty())
        return QStringLiteral("say what to make: sparvel-make equations, squares or triangles");
    const QString &word = words.first();
    if (word == QLatin1StringView("equations"))
        options.what = What::Equations;
    else if (word == QLatin1StringView("squares"))
        options.what = What::Squares;
    else if (word == QLatin1StringView("triangles"))
        options.what = What::Triangles;
    else
        return QStringLiteral("cannot make %1; sparvel-make makes equations, squares or triangles")
            .arg(word);
    if (words.size() > 1)
        return QStringLiteral("unexpected %1").arg(words[1]);

    if (options.what == What::Equations) {
        for (const auto &[arg, value] : changes) {
            if (arg != QLatin1StringView("--moves"))
                return QStringLiteral(
                           "%1 is for squares and triangles; equations are made by moving matches")
                    .arg(arg);
            // Compared as text, so that only the exact spellings "1" and "2" pass and "+1" or "02"
            // do not; the toInt() below therefore cannot fail. Each --moves on the line is
            // checked, and the last one counts.
            if (value != QLatin1StringView("1") && value != QLatin1StringView("2"))
                return QStringLiteral("--moves takes 1 or 2, not %1").arg(value);
            options.moves = value.toInt();
        }
        if (kind) {
            if (*kind == QLatin1StringView("digits"))
                options.kind = Kind::Digits;
            else if (*kind == QLatin1StringView("roman"))
                options.kind = Kind::Roman;
            else if (*kind == QLatin1StringView("both"))
                options.kind = Kind::Both;
            else
                return QStringLiteral("--kind takes digits, roman or both, not %1").arg(*kind);
        }
        return options;
    }
    if (kind)
        return QStringLiteral("--kind is for equations, not %1").arg(word);
    for (const auto &[arg, value] : changes) {
        // Comparing with the first name is enough, because any different name before this one has
        // already returned. `--moves 2 --moves 3` ends up moving 3, while `--moves 2 --take 1` is
        // refused with both names in the message.
        if (options.change && arg != changes.first().first)
            return QStringLiteral("%1 and %2 do not go together: a trick makes one kind of change")
                .arg(changes.first().first, arg);
        bool ok = false;
        const int count = value.toInt(&ok);
        if (!ok || value.startsWith(u'+') || count < 1 || count > LargestChange)
            return QStringLiteral("%1 takes a number from 1 to %2, not %3")
                .arg(arg)
                .arg(LargestChange)
                .arg(value);
        // The last case needs no test of its own: `changes` is filled only with --moves, --take
        // and --add, so what is neither of the first two is --add.
        const ChangeKind change = arg == QLatin1StringView("--moves")  ? ChangeKind::Move
                                  : arg == QLatin1StringView("--take") ? ChangeKind::TakeAway
                                                                       : ChangeKind::Add;
        options.change = Change{change, count};
    }
    return options;
}

// The puzzles the options ask for, in a fixed order, less those whose description is in `have`.
QVector<EquationPuzzle> Puzzles(const Options &options, const QSet<QString> &have)
{
    // Digits come before Roman numerals, and Both takes the two, since each test below leaves out
    // a family only when the other alone was asked for. The order matters to --seed: ChoosePuzzles
    // picks from this list, so a seed can repeat its choice only while the list comes out the
    // same, which also depends on what the library already holds.
    QVector<GlyphFamily> families;
    if (options.kind != Kind::Roman)
        families.append(GlyphFamily::Digits);
    if (options.kind != Kind::Digits)
        families.append(GlyphFamily::Roman);
    QVector<EquationPuzzle> puzzles;
    for (GlyphFamily family : families) {
        for (const EquationPuzzle &puzzle : ListEquationPuzzles(family, options.moves)) {
            // Filtering happens here, before the choice, so that --count is filled from puzzles
            // that are new to the file instead of losing some afterwards. The difficulty is tested
            // first, which spares building the description of a puzzle that is not wanted anyway.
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
    // exists() follows a symbolic link and is false when its target is gone, while isSymLink() is
    // still true. Such a dangling link therefore goes on to ReadWholeFile instead of passing for a
    // library that has yet to be made.
    if (!file.exists() && !file.isSymLink())
        return TrickList();
    const std::optional<QByteArray> bytes = ReadWholeFile(path, reason);
    if (!bytes)
        return std::nullopt;
    return ReadTrickList(*bytes);
}

} // namespace

// The order is: options, the descriptions already in the target file, the puzzles, and the output
// last. The tricks are gathered in `records` in memory, so every return before the output at the
// end leaves the library untouched and standard output without a single record.
int main(int argc, char *argv[])
{
    Answer answer = Answer::None;
    const std::variant<Options, QString> parsed = ParseArguments(ArgumentsOf(argc, argv), &answer);
    const QByteArray usage = UsageText();
    // get_if() gives the message when the parse failed and null when it gave options, and null is
    // how AnswerCommandLine learns that there is no problem. It returns nothing only when the work
    // is to be done, which is what makes the unchecked get_if() for the options below valid.
    if (const std::optional<int> status =
            AnswerCommandLine("sparvel-make", usage.constData(), answer,
                              std::get_if<QString>(&parsed), Written, BadUse, CannotWrite))
        return *status;
    // The parse gave options: every other answer has returned above.
    const Options &options = *std::get_if<Options>(&parsed);
    const QString &file = options.appendTo;

    QSet<QString> have;
    if (!file.isEmpty()) {
        QString reason;
        // Read before any puzzle is looked for, so that an unreadable library is reported at once
        // and not after a search. A missing file gives an empty list here, not a failure.
        const std::optional<TrickList> list = TricksInFile(file, &reason);
        if (!list) {
            Print(stderr, QStringLiteral("sparvel-make: cannot read %1: %2; nothing was written\n")
                              .arg(file, reason));
            return CannotWrite;
        }
        for (const DescriptionLine &trick : list->tricks)
            have.insert(trick.text);
    }

    // What the tricks are called in messages: "equation", "square", "triangle".
    const QString noun = options.what == What::Equations ? QStringLiteral("equation")
                         : options.what == What::Squares ? QStringLiteral("square")
                                                         : QStringLiteral("triangle");
    // `have` is captured by reference and read at the time of the call. The grid branch relies on
    // this: it empties `have` to switch the message from "already holds every" to "no trick has
    // these settings".
    auto noneThere = [&] {
        Print(stderr,
              file.isEmpty() || have.isEmpty()
                  ? QStringLiteral("sparvel-make: no %1 trick has these settings\n").arg(noun)
                  : QStringLiteral("sparvel-make: %1 already holds every %2 trick "
                                   "with these settings\n")
                        .arg(file, noun));
        return NoneThere;
    };
    // Silent when the user gave the seed, who then knows it, and with --append, where the summary
    // at the end names it. It goes to standard error because standard output carries the records,
    // which may be redirected into a library file.
    auto announceSeed = [&](quint64 seed) {
        if (!options.seed && file.isEmpty())
            Print(stderr, QStringLiteral("sparvel-make: seed %1\n").arg(seed));
    };

    quint64 seed = 0;
    QByteArray records;
    qsizetype written = 0;
    if (options.what == What::Equations) {
        const QVector<EquationPuzzle> puzzles = Puzzles(options, have);
        // Tested before a seed is drawn, so that no seed is announced for a run that yields
        // nothing.
        if (puzzles.isEmpty())
            return noneThere();
        seed = options.seed ? *options.seed : QRandomGenerator::system()->generate64();
        announceSeed(seed);
        const QVector<EquationPuzzle> chosen = ChoosePuzzles(puzzles, options.count, seed);
        for (const EquationPuzzle &puzzle : chosen)
            records += PuzzleRecord(puzzle);
        written = chosen.size();
    } else {
        seed = options.seed ? *options.seed : QRandomGenerator::system()->generate64();
        GridRequest request;
        request.kind = options.what == What::Squares ? GridKind::Squares : GridKind::Triangles;
        request.changes =
            options.change ? QVector<Change>{*options.change} : DefaultGridChanges(request.kind);
        request.count = options.count;
        request.difficulty = options.difficulty;
        request.seed = seed;
        request.have = have;
        const GridMade made = MakeGridPuzzles(request);
        // Each entry holds the figures and the change, joined by ", ". Only the first separator
        // splits it: "A, B, C" gives "A" for the figures and "B, C" for the change, so a comma
        // within the change does no harm.
        for (const QString &passed : made.givenUp) {
            Print(stderr, QStringLiteral("sparvel-make: passed over the %1 figures for %2: their "
                                         "search would take more than a few seconds\n")
                              .arg(passed.section(QStringLiteral(", "), 0, 0),
                                   passed.section(QStringLiteral(", "), 1)));
        }
        if (made.puzzles.isEmpty()) {
            // Whether the file's own tricks are all there are.
            if (!have.isEmpty()) {
                // The same request is run again as if the library were empty, and one puzzle is
                // enough to settle the question. If there is still none, the settings themselves
                // have no trick and the file is not to be named as the cause, so `have` is emptied
                // for noneThere().
                request.have.clear();
                request.count = 1;
                if (MakeGridPuzzles(request).puzzles.isEmpty())
                    have.clear();
            }
            return noneThere();
        }
        // Announced later than in the equation branch: the search itself needs the seed, and only
        // its result shows whether there is any trick for the seed to stand for.
        announceSeed(seed);
        for (const GridPuzzle &puzzle : made.puzzles)
            records += GridRecord(puzzle);
        written = made.puzzles.size();
    }
    // Fewer tricks than asked for is no failure: the message goes to standard error and the run
    // goes on to write what there is. With --count 10 and 3 equations found it says "only 3
    // equation tricks have these settings", and the status can still be Written.
    if (written < options.count) {
        Print(stderr, QStringLiteral("sparvel-make: only %1 %2 %3 these settings\n")
                          .arg(written)
                          .arg(noun, written == 1 ? QStringLiteral("trick has")
                                                  : QStringLiteral("tricks have")));
    }

    if (file.isEmpty()) {
        // The records are finished bytes and go out as they are, whereas Print() takes a QString
        // and would encode them anew.
        PrintBytes(stdout, records);
        return FinishStandardOutput("sparvel-make", Written, CannotWrite);
    }
    // All the tricks in one change, as the window's add command appends one: read, changed and
    // replaced under the library's lock, after a line end where the last line has none; refused
    // whole when the file has no room for them all, since one more trick than the list can count
    // would end the window at start-up.
    const LibraryEdit edit = AppendToLibrary(file, records, int(written));
    // A notice means that the edit did not go through, and its text becomes the error message; no
    // notice means that the tricks are in the file.
    if (const std::optional<EditNotice> notice = DescribeEdit(edit, file, written)) {
        Print(stderr, QStringLiteral("sparvel-make: %1\n").arg(NoticeLine(*notice)));
        return CannotWrite;
    }
    // The seed is named here whether it was given or drawn, since announceSeed() keeps quiet with
    // --append. Standard output is free for this line because the records went to the file.
    Print(stdout, QStringLiteral("%1 %2 %3 added to %4 (seed %5)\n")
                      .arg(written)
                      .arg(noun, written == 1 ? QStringLiteral("trick") : QStringLiteral("tricks"))
                      .arg(file)
                      .arg(seed));
    return FinishStandardOutput("sparvel-make", Written, CannotWrite);
}
