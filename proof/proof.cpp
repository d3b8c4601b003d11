// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/proof.h"

#include "proof/claims.h"
#include "proof/enclosure.h"
#include "proof/equationreading.h"
#include "proof/figure.h"
#include "proof/judge.h"
#include "proof/numerals.h"
#include "proof/search.h"
#include "proof/shapes.h"
#include "proof/words.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QQueue>
#include <QStringBuilder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace sparvel {

// The part of a proof that a repeat of its trick shares.
struct ProofCache::Entry {
    // Filled by ProveTrick before the proofs run, so a repeat of the trick takes the pairing from
    // here and skips PairFigures.
    Pairing pairing;
    bool searched = false; // the searches ran to their ends, or to `enough`, and are kept
    // Answers with fewer moves than the change asks for. Empty where none was found and where the
    // change is no move.
    QVector<Answer> shorter;
    // The kept result may itself say that nothing was searched (its own `searched` false, with a
    // `why`). The entry's flag above says only that this result can be used again.
    SearchResult found;
    // Set only after a search that ran. Stays empty when SearchOtherAnswers returned early, and on
    // that path a repeat returns early too, before it would read this.
    std::optional<DifficultyMeasure> difficulty;
    // The whole proof where the trick first stood, at description line `line`. A second proof
    // elsewhere tells whether the lines are all that differ: then every further one is this
    // proof with its lines moved; else a message names a line, and each proof is made anew.
    std::optional<TrickProof> proof;
    // The distance from here to the description line of a repeat is what LinesMoved adds to the
    // lines: kept at 100 and met again at 250, they move by 150.
    qint64 line = 0;
    // Stays Unknown while the trick is met again at the same line only, since such a repeat tells
    // nothing about how the messages behave elsewhere. ProveTrick settles it once, at the first
    // repeat on another line.
    enum class Elsewhere { Unknown, LinesMoved, Anew } elsewhere = Elsewhere::Unknown;
    // The entry still goes into the cache, but with its pairing alone: `searched` stays false and
    // `proof` empty, so a repeat pairs for free and searches again.
    bool cut = false; // the budget cut a search: the proof is not kept
};

namespace {

// A note lists this many other answers, and says how many more there are.
constexpr int AnswersNamed = 3;

// A number as a piece of a message, without a string of its own: the checker writes hundreds of
// thousands of messages for a large file.
class Digits {
public:
    explicit Digits(qint64 value)
        : size(std::to_chars(text, text + sizeof text - 1, value).ptr - text)
    {
        text[size] = 0;
    }
    // Points into this object's own buffer, so it may be used only while the Digits lives. A
    // temporary is fine inside one expression that builds its string before it ends.
    QLatin1StringView view() const { return QLatin1StringView(text, size); }
    const char *terminated() const { return text; }

private:
    // The longest qint64, the lowest negative one, takes 20 characters. The constructor gives
    // to_chars one byte less than the buffer so that the closing zero has room.
    char text[24];
    // Must stay declared after `text`: members are initialised in the order they are declared, and
    // the initialiser of this one writes the digits into the buffer.
    qsizetype size;
};

QString Matches(int n)
{
    return n == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(n);
}

// "lines 14 and 20", "lines 14, 20 and 22", "line 14".
QString LinesText(const QVector<qint64> &lines)
{
    if (lines.size() == 1)
        return QStringLiteral("line %1").arg(lines[0]);
    QStringList parts;
    for (qint64 line : lines)
        parts.append(QString::number(line));
    // takeLast needs an item to take, so the list of lines must not be empty.
    const QString last = parts.takeLast();
    return QStringLiteral("lines %1 and %2").arg(parts.join(QStringLiteral(", ")), last);
}

// "a, b and c"
QString ListText(const QStringList &items)
{
    // value(0) gives an empty string for an empty list, where items[0] would be out of range.
    if (items.size() < 2)
        return items.value(0);
    QStringList head = items;
    const QString last = head.takeLast();
    return QStringLiteral("%1 and %2").arg(head.join(QStringLiteral(", ")), last);
}

// What the solution does, in words: "moves 4", "moves 1 and takes away 2", "changes nothing".
QString SolutionDoes(const Pairing &p)
{
    QString text;
    // Appends one kind of change, and skips a count of zero, so " and " stands only between parts
    // that are really there.
    auto part = [&text](QLatin1StringView what, int count) {
        if (count <= 0)
            return;
        if (!text.isEmpty())
            text += QLatin1StringView(" and ");
        text += what % Digits(count).view();
    };
    part(QLatin1StringView("moves "), p.moved);
    part(QLatin1StringView("takes away "), p.removed);
    part(QLatin1StringView("adds "), p.added);
    if (text.isEmpty())
        return QStringLiteral("changes nothing");
    return text;
}

// The change as the instructions state it, for example "2 matches move and 1 match is added".
// Empty when they state none; SearchOtherAnswers tests for that and words the change with
// ChangeText instead.
QString ClaimsSay(const Claims &c)
{
    QStringList parts;
    if (c.move.stated())
        parts.append(Matches(c.move.count)
                     + (c.move.count == 1 ? QStringLiteral(" moves") : QStringLiteral(" move")));
    if (c.takeAway.stated())
        parts.append(Matches(c.takeAway.count)
                     + (c.takeAway.count == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
                     + QStringLiteral(" taken away"));
    if (c.add.stated())
        parts.append(Matches(c.add.count)
                     + (c.add.count == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
                     + QStringLiteral(" added"));
    return parts.join(QStringLiteral(" and "));
}

int FirstLine(std::initializer_list<Claim> claims)
{
    int line = 0;
    for (const Claim &c : claims) {
        if (c.stated() && (line == 0 || c.line < line))
            line = c.line;
    }
    return line;
}

// Why a figure that should read as an equation does not.
QString NotAnEquation(const EquationReading &r, const Figure &figure)
{
    // The three match indices are tested in turn, and one below zero means that fault is absent.
    // The first one present gives the message, so a figure with several faults is told about one.
    if (r.strayMatch >= 0)
        return QStringLiteral("the match at line %1 is part of no digit, numeral or sign")
            .arg(figure[r.strayMatch].line);
    if (r.offRowMatch >= 0)
        return QStringLiteral("the glyph of the match at line %1 stands above or below the row")
            .arg(figure[r.offRowMatch].line);
    if (r.crowdedMatch >= 0)
        return QStringLiteral(
                   "the glyph of the match at line %1 stands in the room of the one before it")
            .arg(figure[r.crowdedMatch].line);
    if (!r.text.contains(u'='))
        return QStringLiteral("it reads %1, with no \"=\"").arg(r.text);
    // Reached by elimination: no stray, off-row or crowded match, and an "=" in the text. The
    // reading is not tested for mixed numerals here, so a new way for ReadEquation to fail needs
    // its own branch above.
    return QStringLiteral("it reads %1, which mixes digits and Roman numerals").arg(r.text);
}

// Turns indices into a figure into the lines its matches stand on, in the order given. The indices
// must belong to that same figure.
QVector<qint64> LinesOf(const Figure &figure, const QVector<int> &indices)
{
    QVector<qint64> lines;
    for (int i : indices)
        lines.append(figure[i].line);
    return lines;
}

QString PlacementsText(const QVector<Placement> &list)
{
    QStringList parts;
    for (const Placement &p : list)
        parts.append(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o));
    return ListText(parts);
}

// One answer in words: the equation it reads, or what it does to the trick's matches.
QString AnswerText(const OtherAnswer &a)
{
    // Answers to equation and word goals carry a text, and that wins. The others are told by their
    // matches: nothing put means a removal, nothing taken an addition, and both together a move.
    if (!a.text.isEmpty())
        return a.text;
    if (a.put.isEmpty())
        return QStringLiteral("taking away the matches at %1").arg(LinesText(a.taken));
    if (a.taken.isEmpty())
        return QStringLiteral("adding matches at %1").arg(PlacementsText(a.put));
    return QStringLiteral("moving the matches at %1 to %2")
        .arg(LinesText(a.taken), PlacementsText(a.put));
}

// Answers in words, at most AnswersNamed of them, then how many more: "a, b, c and 4 more".
QString AnswersText(const QVector<OtherAnswer> &answers, const QString &between)
{
    QStringList named;
    // Seven answers joined by ", " become "a, b, c, and 4 more": three named, and 7 - 3 = 4
    // counted.
    for (qsizetype i = 0; i < answers.size() && i < AnswersNamed; ++i)
        named.append(AnswerText(answers[i]));
    if (answers.size() > AnswersNamed)
        return named.join(between)
               + QStringLiteral("%1and %2 more").arg(between).arg(answers.size() - AnswersNamed);
    // Short texts read well as "a, b and c". Answers joined by another mark, such as "; ", can
    // hold commas and an "and" of their own, so they keep that mark to the end.
    if (between == QLatin1StringView(", "))
        return ListText(named);
    return named.join(between);
}

// Any kind other than Squares gives "triangle", so callers must ask for these two kinds only.
QString ShapeWord(GoalKind kind, int count)
{
    const QString word =
        kind == GoalKind::Squares ? QStringLiteral("square") : QStringLiteral("triangle");
    return count == 1 ? word : word + u's';
}

// Everything a proof reads and works out once.
struct Context {
    // Held by reference, as is the scope, so both must outlive the context. ProveTrick makes the
    // context on its own stack and does not let it out.
    const TrickLoad &load;
    const ProofScope &scope;
    Figure trick;
    Figure solution;
    // Empty until ProveTrick fills it from the pairing. The picture test, the judge and the search
    // use this figure, so that a solution laid elsewhere in its box is compared place for place;
    // messages take their lines from `solution`.
    Figure solutionInTrickBox; // the solution moved back by the pairing's shift
    Claims claims;
    // Written by ProveEquation. ProveTrick reads it afterwards to choose the goal, so that step
    // has to come first.
    EquationReading trickReading;
    // Empty until ProveTrick sets it after ProveEquation. The picture, word, build and area proofs
    // and the search dereference it without a test, so none of them may be called earlier.
    std::optional<Puzzle> puzzle;
    // Null where there is no cache or no entry. An entry can be here without its searches, so test
    // `searched` before using them.
    const ProofCache::Entry *memo = nullptr; // what a proof of the same trick found before
    // Set only when `memo` is null, so one proof reads an entry or fills one, but does not do
    // both.
    ProofCache::Entry *fresh = nullptr;      // where this proof keeps what it finds, when kept

    // Claim lines count from 1 at the line after the description line: with the description at 10,
    // a claim on its third line is at 13.
    qint64 instructionLine(int claimLine) const { return load.descriptionLine + claimLine; }
};

void ProveChange(const Context &c, TrickProof &proof)
{
    const Claims &claims = c.claims;
    const Pairing &pairing = proof.pairing;
    if (!claims.move.stated() && !claims.takeAway.stated() && !claims.add.stated())
        return;
    // One stated kind is enough to compare all three counts, the unstated kinds included.
    if (pairing.moved != claims.move.count || pairing.removed != claims.takeAway.count
        || pairing.added != claims.add.count) {
        // One warning covers the whole change, at the first line that states a part of it, since
        // both sentences name all the parts together.
        proof.warnings.append(
            {c.instructionLine(FirstLine({claims.move, claims.takeAway, claims.add})),
             QStringLiteral("the instructions say %1; the solution %2")
                 .arg(ClaimsSay(claims), SolutionDoes(pairing))});
    }
}

// The squares and triangles the instructions ask for: how many, of one size, not touching, no
// loose match.
void ProveShapes(const Context &c, TrickProof &proof)
{
    const Claims &claims = c.claims;
    const bool squaresClaimed = claims.squares.stated();
    // Only one shape is proved against the claims. Where squares and triangles are both claimed,
    // squares win.
    const bool trianglesClaimed = claims.triangles.stated() && !squaresClaimed;
    FigureShapes found;
    // With `counts` on, both figures are searched for both shapes and the numbers go into the
    // proof. Otherwise just the claimed shape is looked for, and only in the solution, which
    // spares the work for tricks that claim none.
    if (c.scope.counts) {
        found = FindShapes(c.solution);
        const FigureShapes trick = FindShapes(c.trick);
        proof.trickSquares = int(trick.squares.size());
        proof.trickTriangles = int(trick.triangles.size());
    } else if (squaresClaimed) {
        found.squares = FindSquares(c.solution);
    } else if (trianglesClaimed) {
        found.triangles = FindTriangles(c.solution);
    }
    const QVector<Shape> &solutionSquares = found.squares;
    const QVector<Shape> &solutionTriangles = found.triangles;
    // Stored before the return below, so that the counts reach the proof even when no shape is
    // claimed.
    proof.solutionSquares = int(solutionSquares.size());
    proof.solutionTriangles = int(solutionTriangles.size());
    if (!squaresClaimed && !trianglesClaimed)
        return;
    const GoalKind kind = squaresClaimed ? GoalKind::Squares : GoalKind::Triangles;
    const Claim &claim = squaresClaimed ? claims.squares : claims.triangles;
    const QVector<Shape> &shapes = squaresClaimed ? solutionSquares : solutionTriangles;
    const qint64 line = c.instructionLine(claim.line);
    // A claim of zero is worded "no square", hence the singular for a count of 0. Three equal ones
    // give "the instructions say 3 equal squares".
    const QString said =
        QStringLiteral("the instructions say %1 %2%3")
            .arg(claim.count == 0 ? QStringLiteral("no") : QString::number(claim.count),
                 claims.equal ? QStringLiteral("equal ") : QString(),
                 ShapeWord(kind, claim.count == 0 ? 1 : claim.count));
    // The distinct sizes of the shapes found. More than one of them breaks a claim of equal
    // shapes.
    QVector<int> sizes;
    for (const Shape &s : shapes) {
        if (!sizes.contains(s.size))
            sizes.append(s.size);
    }
    const QString ofSizes = claims.equal && sizes.size() > 1
                                ? QStringLiteral(" of %1 sizes").arg(sizes.size())
                                : QString();
    // Count and sizes share one warning. Claiming 3 equal squares and finding 4, in two sizes,
    // gives "the solution has 4 of 2 sizes"; with the count right and the sizes mixed, the branch
    // below speaks instead.
    if (shapes.size() != claim.count) {
        proof.warnings.append({line, QStringLiteral("%1; the solution has %2%3")
                                         .arg(said, QString::number(shapes.size()), ofSizes)});
    } else if (!ofSizes.isEmpty()) {
        proof.warnings.append(
            {line,
             QStringLiteral("%1; the solution's %2 are%3").arg(said, ShapeWord(kind, 2), ofSizes)});
    }
    if (claims.notTouchingLine > 0 && TouchingShapes(shapes)) {
        proof.warnings.append({c.instructionLine(claims.notTouchingLine),
                               QStringLiteral("the instructions say not touching; two of the "
                                              "solution's %1 touch")
                                   .arg(ShapeWord(kind, 2))});
    }
    // Where no shape is wanted, a match on no side of one is just what was asked for, so the loose
    // matches are not listed.
    if (claim.count == 0)
        return;
    // Random and hand-drawn files hold many of these, so the message is built in one piece.
    const QLatin1StringView shape =
        kind == GoalKind::Squares ? QLatin1StringView("square") : QLatin1StringView("triangle");
    // Each loose match gets a warning at its own line in the solution, not at the line of the
    // claim.
    for (int loose : LooseMatches(c.solution, shapes)) {
        proof.warnings.append(
            {c.solution[loose].line, QLatin1StringView("solution match at line ")
                                         % Digits(c.solution[loose].line).view()
                                         % QLatin1StringView(" is on no side of a ") % shape
                                         % QLatin1StringView(" (a loose match)")});
    }
}

void ProveEquation(Context &c, TrickProof &proof)
{
    const Claims &claims = c.claims;
    // The trick is read when it may be an equation or when the instructions ask for a true one. In
    // the second case the reading is needed even if it fails, because its fault explains the
    // warning below.
    c.trickReading = MayReadAsEquation(c.trick) || claims.trueLine > 0 ? ReadEquation(c.trick)
                                                                       : EquationReading{};
    const EquationReading &trickReading = c.trickReading;
    // No equation in the trick and no claim that asks for one: the trick is of another sort, and
    // how its solution reads does not matter.
    if (!trickReading.ok && claims.trueLine == 0)
        return;
    const EquationReading solutionReading = ReadEquation(c.solution);
    const Evaluation trickValue = EvaluateEquation(trickReading.text, trickReading.family);
    const Evaluation solutionValue = EvaluateEquation(solutionReading.text, solutionReading.family);
    // The two warnings exclude each other: a trick that does not read is reported at the claim,
    // and one that is already true at the trick's count line.
    if (!trickReading.ok) {
        proof.warnings.append({c.instructionLine(claims.trueLine),
                               QStringLiteral("the instructions ask for a true equation, but the "
                                              "trick does not read as one: %1")
                                   .arg(NotAnEquation(trickReading, c.trick))});
    } else if (trickValue.holds) {
        proof.warnings.append(
            {c.load.countLine,
             QStringLiteral("the trick reads %1, which is already true").arg(trickReading.text)});
    }
    // An unreadable solution is reported only if the trick was readable. If neither reads, the
    // warning about the trick stands alone.
    if (trickReading.ok && !solutionReading.ok) {
        proof.warnings.append({c.load.solutionCountLine,
                               QStringLiteral("the solution does not read as an equation: %1")
                                   .arg(NotAnEquation(solutionReading, c.solution))});
    } else if (solutionReading.ok && !solutionValue.holds) {
        // Runs even when the trick did not read. The first wording is for a well-formed equation
        // that is false or a text with no "="; the other is for a text that has "=" but is not
        // well formed.
        proof.warnings.append(
            {c.load.solutionCountLine,
             solutionValue.wellFormed || !solutionReading.text.contains(u'=')
                 ? QStringLiteral("the solution reads %1, which is not true")
                       .arg(solutionReading.text)
                 : QStringLiteral("the solution reads %1, which is no equation of one \"=\"")
                       .arg(solutionReading.text)});
    }
    // Stored only when both figures read, true or not, since the record holds both texts side by
    // side.
    if (trickReading.ok && solutionReading.ok) {
        proof.equation = EquationProof{trickReading.text, trickValue.holds, solutionReading.text,
                                       solutionValue.holds};
    }
}

// Why a figure that should read as a word does not.
QString NotAWord(const EquationReading &r, const Figure &figure)
{
    // The same order of tests as in NotAnEquation, worded for letters. With none of the three
    // faults present, what is left is a figure without letters.
    if (r.strayMatch >= 0)
        return QStringLiteral("the match at line %1 is part of no letter")
            .arg(figure[r.strayMatch].line);
    if (r.offRowMatch >= 0)
        return QStringLiteral("the letter of the match at line %1 stands above or below the row")
            .arg(figure[r.offRowMatch].line);
    if (r.crowdedMatch >= 0)
        return QStringLiteral(
                   "the letter of the match at line %1 stands in the room of the one before it")
            .arg(figure[r.crowdedMatch].line);
    return QStringLiteral("it has no letter");
}

// A word to make ("the word LIVE", "a number"): the trick reads as letters and is not yet the
// word, and the solution reads as the word.
void ProveWord(const Context &c, TrickProof &proof)
{
    // Relies on ProveTrick having set the puzzle. The goal, not the claims, decides whether this
    // proof applies.
    const Puzzle &puzzle = *c.puzzle;
    if (puzzle.goal().kind != GoalKind::Word)
        return;
    const Goal &goal = puzzle.goal();
    // A number can be asked for without naming a word. Then there is no word line, and the
    // warnings go to the line that asks for the number.
    const qint64 line = c.instructionLine(
        goal.number && c.claims.wordLine == 0 ? c.claims.numberLine : c.claims.wordLine);
    const QString asked =
        goal.number ? QStringLiteral("a number") : QStringLiteral("the word %1").arg(goal.word);
    const QString missing = LettersNotDrawn(goal.word);
    // This does not end the proof: the trick and the solution are still read and judged below, so
    // one wrong word can bring several warnings.
    if (!missing.isEmpty()) {
        QStringList letters;
        for (const QChar ch : missing)
            letters.append(ch);
        // Taken off so that the last letter can follow "or": three missing letters read "a, b or
        // c", and a single one stands alone.
        const QString last = letters.takeLast();
        proof.warnings.append(
            {line, QStringLiteral("the instructions ask for the word %1, which the matches "
                                  "cannot write: they draw no %2")
                       .arg(goal.word, letters.isEmpty() ? last
                                                         : letters.join(QStringLiteral(", "))
                                                               + QStringLiteral(" or ") + last)});
    }
    // The puzzle's own reading, not Context::trickReading, which was made with ReadEquation. The
    // solution is read with ReadWord to match.
    const EquationReading &trick = puzzle.reading();
    const EquationReading solution = ReadWord(c.solution);
    if (!trick.ok) {
        proof.warnings.append(
            {line, QStringLiteral("the instructions ask for %1, but the trick does not "
                                  "read as a word: %2")
                       .arg(asked, NotAWord(trick, c.trick))});
    } else if (WordGoalAccepts(goal, trick.text)) {
        proof.warnings.append(
            {c.load.countLine,
             goal.number
                 ? QStringLiteral("the trick reads %1, which is a number already").arg(trick.text)
                 : QStringLiteral("the trick reads %1 already").arg(trick.text)});
    }
    // Worked out once for both the warning and the WordProof. A solution that does not read meets
    // nothing, and its text is not looked at.
    const bool meets = solution.ok && WordGoalAccepts(goal, solution.text);
    if (!solution.ok) {
        proof.warnings.append(
            {c.load.solutionCountLine, QStringLiteral("the solution does not read as a word: %1")
                                           .arg(NotAWord(solution, c.solution))});
    } else if (!meets) {
        proof.warnings.append(
            {c.load.solutionCountLine,
             goal.number
                 ? QStringLiteral(
                       "the solution reads %1, which is no number (%2 or a Roman numeral)")
                       .arg(solution.text, ListText(NumberNames()))
                 : QStringLiteral("the solution reads %1, not %2").arg(solution.text, goal.word)});
    }
    // Kept when both figures read, also when the solution reads as a wrong word: `meets` tells the
    // two apart.
    if (trick.ok && solution.ok)
        proof.word = WordProof{trick.text, solution.text, goal.word, meets};
}

// A picture to turn or mirror: the solution must be the picture so turned, its staying part in
// place.
void ProvePicture(const Context &c, TrickProof &proof)
{
    const Puzzle &puzzle = *c.puzzle;
    if (puzzle.goal().kind != GoalKind::Picture)
        return;
    Verdict verdict;
    // Compared in the trick's box, because a picture turned rightly but drawn some pixels aside
    // would else miss its place. The verdict is filled on the way and gives the reason below.
    if (MeetsGoal(puzzle, c.solutionInTrickBox, &verdict))
        return;
    const qint64 line = c.instructionLine(c.claims.turnsLine);
    // Without an image that differs from the picture no solution could meet the goal, so this is
    // said of the instructions and the reasons about the solution are left out.
    if (puzzle.images().isEmpty()) {
        proof.warnings.append(
            {line, QStringLiteral("the instructions ask for the picture turned or "
                                  "mirrored, but every such image of it is the "
                                  "picture itself")});
        return;
    }
    // The weakest reason comes first and is replaced where a plainer one applies: matches that
    // should have stayed but moved, or else a picture that runs into them.
    QString why = QStringLiteral("at most %1 of the picture's %2 matches lie as in one of them")
                      .arg(verdict.pictureKept)
                      .arg(puzzle.turning().size());
    if (verdict.stayingMoved > 0)
        why = QStringLiteral("%1 of the matches that stay are not in place")
                  .arg(verdict.stayingMoved);
    else if (verdict.stayingTouched)
        why = QStringLiteral("the picture crosses or touches what stays");
    proof.warnings.append({line, QStringLiteral("the instructions ask for the picture turned or "
                                                "mirrored; the solution is no such image of it: %1")
                                     .arg(why)});
}

// The trick's difficulty from its search; the solution counts among the answers where it is one
// that the search did not reach.
void MeasureTrick(const Context &c, const SearchResult &found, bool solutionAlso, TrickProof &proof)
{
    // The solution is handed over as an extra answer only if the search did not return it; handing
    // it over in both cases would count it twice.
    proof.difficulty = MeasureDifficulty(
        *c.puzzle, found, solutionAlso ? QVector<Figure>{c.solutionInTrickBox} : QVector<Figure>{});
}

// A bundle to lay out anew: its matches as many as the instructions say, no shape in it yet, and
// a solution that lays every one of them.
void ProveBuild(const Context &c, TrickProof &proof)
{
    const Goal &goal = c.puzzle->goal();
    if (!goal.build)
        return;
    const int n = int(c.trick.size());
    const Claim &said = c.claims.build;
    // The number in the instructions is optional: a count of 0 or less is not compared with the
    // trick.
    if (said.count > 0 && said.count != n) {
        proof.warnings.append({c.instructionLine(said.line),
                               QStringLiteral("the instructions say %1; the trick has %2")
                                   .arg(Matches(said.count), QString::number(n))});
    }
    // Any goal other than squares counts triangles here. The test of the kind in the next
    // condition keeps that count from being used for other goals.
    const int already = int(goal.kind == GoalKind::Squares ? FindSquares(c.trick).size()
                                                           : FindTriangles(c.trick).size());
    if (already > 0 && (goal.kind == GoalKind::Squares || goal.kind == GoalKind::Triangles)) {
        proof.warnings.append(
            {c.load.countLine, QStringLiteral("the trick holds %1 %2 already; a bundle to lay "
                                              "out anew holds none")
                                   .arg(already)
                                   .arg(ShapeWord(goal.kind, already))});
    }
    // Laying out anew keeps the number of matches, so any difference is a warning, whichever way
    // it goes.
    if (c.solution.size() != n) {
        proof.warnings.append(
            {c.load.solutionCountLine, QStringLiteral("the solution lays %1; the bundle holds %2")
                                           .arg(Matches(int(c.solution.size())))
                                           .arg(n)});
    }
}

// An area in words: "4", "4.5", "0.71".
QString AreaText(double units)
{
    // An area that is a whole number but for rounding in the geometry is snapped to it first, so
    // that it prints as one.
    if (SameArea(units, std::round(units)))
        units = std::round(units);
    // Rounded to two places: 0.7071 becomes 70.71, then 71, then 0.71. The 'g' format drops
    // closing zeros, so 4.50 prints as "4.5".
    return QString::number(std::round(units * 100) / 100, 'g', 6);
}

// An area to enclose: the solution must be one closed fence of all its matches around it.
void ProveArea(const Context &c, TrickProof &proof)
{
    const Puzzle &puzzle = *c.puzzle;
    const Goal &goal = puzzle.goal();
    if (goal.kind != GoalKind::Area)
        return;
    const Enclosure trick = EnclosureOf(c.trick);
    const Enclosure solution = EnclosureOf(c.solution);
    // Stored before any check, so the proof holds both areas and the target even when a warning
    // ends the function early.
    proof.area = AreaProof{trick.area, solution.area, puzzle.targetArea(), solution.fence};
    const qint64 line = c.instructionLine(c.claims.area.line);
    // A goal in units comes first. Otherwise the goal is a part or a multiple of the trick's own
    // area, and the wording falls through from part to multiple.
    const QString asked =
        goal.areaUnits > 0
            ? QStringLiteral("an area of %1").arg(goal.areaUnits)
            : QStringLiteral("%1 the area the trick encloses")
                  .arg(goal.areaPart == 2    ? QStringLiteral("half")
                       : goal.areaPart == 3  ? QStringLiteral("a third of")
                       : goal.areaPart == 4  ? QStringLiteral("a quarter of")
                       : goal.areaTimes == 2 ? QStringLiteral("twice")
                                             : QStringLiteral("%1 times").arg(goal.areaTimes));
    // A part or a multiple needs an area to start from. Without one there is no target, and
    // comparing the solution with it would only add a warning that means nothing.
    if (goal.areaUnits == 0 && (trick.crossed || trick.area <= 0)) {
        proof.warnings.append(
            {line, QStringLiteral("the instructions ask for %1, but it encloses none%2")
                       .arg(asked, trick.crossed ? QStringLiteral(" (two of its matches cross)")
                                                 : QString())});
        return;
    }
    // A fence that encloses the area asked for already leaves nothing to do.
    if (goal.areaUnits > 0 && trick.fence
        && SameArea(trick.area, puzzle.targetArea(), AreaTolerance(c.trick)))
        proof.warnings.append(
            {c.load.countLine, QStringLiteral("the trick's fence encloses %1 already").arg(asked)});
    // The area of a solution is compared only when its matches form one closed fence. Otherwise
    // the missing fence is the whole message.
    if (!solution.fence) {
        proof.warnings.append(
            {c.load.solutionCountLine,
             QStringLiteral("the instructions ask for a fence that encloses %1; the solution's "
                            "matches make no single closed fence%2")
                 .arg(asked,
                      solution.crossed ? QStringLiteral(" (two of them cross)") : QString())});
    } else if (!SameArea(solution.area, puzzle.targetArea(), AreaTolerance(c.solution))) {
        // A relative goal also gets its target in numbers, so that the two areas can be compared:
        // "half the area the trick encloses (3 unit squares)". A goal in units names its number
        // already.
        const QString units =
            goal.areaUnits > 0
                ? QString()
                : QStringLiteral(" (%1 unit squares)").arg(AreaText(puzzle.targetArea()));
        proof.warnings.append(
            {line, QStringLiteral("the instructions ask for %1%2; the solution's fence encloses %3")
                       .arg(asked, units, AreaText(solution.area))});
    }
}

// Answers that are texts, in words: "another true equation", "3 other numbers".
QString OtherTextsWhat(const Goal &goal, int count)
{
    // Called for equation and word goals. Any goal but a word is worded as an equation, so a new
    // goal whose answers are texts needs its own word here.
    const bool word = goal.kind == GoalKind::Word;
    const QString one = !word         ? QStringLiteral("true equation")
                        : goal.number ? QStringLiteral("number")
                                      : QStringLiteral("word");
    return count == 1 ? QStringLiteral("another %1").arg(one)
                      : QStringLiteral("%1 other %2s").arg(count).arg(one);
}

// Whether the stored solution is an answer as the search judges answers. One that is not, where
// no claim's warning has said why, is a warning saying it: a solution the search could never
// find must not pass for a good one.
bool SolutionJudged(const Context &c, TrickProof &proof)
{
    // Asks about the solution moved into the trick's box, the same figure that was given to the
    // search as known.
    const Puzzle &puzzle = *c.puzzle;
    const Verdict v = JudgeAnswer(puzzle, c.solutionInTrickBox);
    if (v.solved())
        return true;
    // The value holds, yet only because the reading closes up over a hole where a glyph was. That
    // is hard to see from the text, so it is always said, even beside other warnings.
    if (v.splitsNumber && v.value.holds) {
        const bool word = puzzle.goal().kind == GoalKind::Word;
        // The indices belong to different readings: `emptyGlyph` to the trick's, `beforeGap` and
        // the one after it to the solution's. Mixing them up would name the wrong signs.
        const QString where =
            QStringLiteral(
                "the solution leaves the place of the trick's %1 empty between %2 and %3")
                .arg(QString(QLatin1Char(puzzle.reading().glyphs[v.emptyGlyph].symbol)),
                     QString(QLatin1Char(v.reading.glyphs[v.beforeGap].symbol)),
                     QString(QLatin1Char(v.reading.glyphs[v.beforeGap + 1].symbol)));
        proof.warnings.append(
            {c.load.solutionCountLine,
             word ? QStringLiteral("%1, splitting the word: it reads %2 only across the gap")
                        .arg(where, v.reading.text)
                  : QStringLiteral("%1, splitting a number: it reads %2 only across the gap")
                        .arg(where, v.reading.text)});
    } else if (proof.warnings.isEmpty()) {
        // Reached only while the proof has no warning yet, which is why the proofs of the claims
        // must run before the search and the layout warnings after it.
        proof.warnings.append(
            {c.load.solutionCountLine,
             !v.changeMet ? QStringLiteral("the search takes the solution for no answer: it %1, "
                                           "not %2")
                                .arg(SolutionDoes(v.pairing), ChangeText(*puzzle.change()))
                          : QStringLiteral("the search takes the solution for no answer: it is "
                                           "not what the instructions ask for")});
    }
    return false;
}

// The search names taken matches by their index in the trick; a proof names them by their lines in
// the file.
OtherAnswer OtherOf(const Context &c, const Answer &a)
{
    return {LinesOf(c.trick, a.taken), a.put, a.text};
}

// The search for answers: other answers are notes, a shorter one and a wrong number of them
// warnings.
void SearchOtherAnswers(const Context &c, TrickProof &proof)
{
    const Puzzle &puzzle = *c.puzzle;
    const Claims &claims = c.claims;
    SearchReport &report = proof.search;
    report.goal = puzzle.goal().kind;
    // The stated change wins. Without one, the change the solution makes is searched instead, if
    // it is of one kind.
    const std::optional<Change> change =
        puzzle.change() ? puzzle.change() : ChangeOf(proof.pairing);
    report.change = change;
    // Records why in the report and as a note at the description, so that an empty list of other
    // answers is not read as "there are none".
    auto notSearched = [&](const QString &why) {
        report.why = why;
        proof.notes.append(
            {c.load.descriptionLine, QStringLiteral("other answers not searched: %1").arg(why)});
    };
    if (puzzle.goal().kind == GoalKind::None) {
        notSearched(QStringLiteral("the instructions ask for no squares, triangles, area, turned "
                                   "picture or true equation"));
        return;
    }
    if (!change) {
        notSearched(QStringLiteral("the instructions state no change, and the solution makes more "
                                   "than one kind"));
        return;
    }
    QVector<Answer> shorter;
    SearchResult found;
    if (c.memo && c.memo->searched) {
        shorter = c.memo->shorter;
        found = c.memo->found;
    } else {
        // One budget for all the searches below. Time spent on fewer moves is taken from the main
        // search.
        const QDeadlineTimer deadline(c.scope.searchBudgetMs);
        // A move trick that fewer moves solve.
        if (change->kind == ChangeKind::Move) {
            // For a trick of 3 moves this tries 1 and then 2, and stops at the first count that
            // has an answer. A trick of 1 move skips the loop.
            for (int fewer = 1; fewer < change->count && shorter.isEmpty(); ++fewer) {
                // One answer is enough to prove that fewer moves do it, so the search may stop
                // there.
                const SearchResult r =
                    SearchAnswers(puzzle, {ChangeKind::Move, fewer}, {}, {deadline, 1});
                shorter = r.answers;
            }
        }
        // The stored solution goes in as a known figure, so that the search can mark it among its
        // answers and it is not listed as another one.
        found = SearchAnswers(puzzle, *change, {c.solutionInTrickBox}, {deadline});
        // The full search can also come upon answers with fewer moves. They serve only if the loop
        // above found none.
        if (shorter.isEmpty() && change->kind == ChangeKind::Move)
            shorter = found.shorter;
        // A deadline that has not passed yet cut no search: the same trick finds the same again.
        if (c.fresh && deadline.hasExpired()) {
            // Judged by the clock alone: a search that finished just before the deadline may be
            // marked as cut too. That costs a repeat some time but never keeps a result that may
            // be partial.
            c.fresh->cut = true;
        } else if (c.fresh) {
            c.fresh->searched = true;
            c.fresh->shorter = shorter;
            c.fresh->found = found;
        }
    }
    if (!shorter.isEmpty()) {
        // One is enough for the warning. Its size is the number of matches it takes, and with no
        // move stated the warning goes to the first line of the instructions.
        const Answer &a = shorter.first();
        proof.warnings.append(
            {c.instructionLine(claims.move.stated() ? claims.move.line : 1),
             QStringLiteral("the instructions say %1; %2 already does it: %3")
                 .arg(ClaimsSay(claims).isEmpty() ? ChangeText(*change) : ClaimsSay(claims),
                      ChangeText({ChangeKind::Move, int(a.taken.size())}),
                      AnswerText(OtherOf(c, a)))});
    }

    report.searched = found.searched;
    report.why = found.why;
    // Complete needs a search that ran: one that did not run must not prove that no further
    // answers exist.
    report.complete = found.searched && found.complete;
    report.stoppedIn = found.stoppedIn;
    report.ways = found.ways;
    report.tried = found.tried;
    report.places = found.places;
    report.symmetries = found.symmetries;
    proof.searchComplete = report.complete;
    // Nothing was searched, so there are no answers to count, no difficulty to measure and no
    // stated number to check.
    if (!found.searched) {
        notSearched(found.why);
        return;
    }
    bool solutionFound = false;
    for (const Answer &a : found.answers) {
        // A `known` of 0 or more marks the figure passed in, the stored solution. It is noted, not
        // listed as another answer.
        if (a.known >= 0)
            solutionFound = true;
        else
            proof.otherAnswers.append(OtherOf(c, a));
    }
    // SolutionJudged may add a warning, so the short circuit matters: a solution that the search
    // returned is an answer already and is not judged again.
    const bool solutionIsAnswer = solutionFound || SolutionJudged(c, proof);
    // Two other answers and a solution that counts make 3. A solution that is no answer is left
    // out, so the number can be 0.
    report.answers = int(proof.otherAnswers.size()) + (solutionIsAnswer ? 1 : 0);
    // The difficulty follows from the trick, the solution and the search result, all the same as
    // in the kept proof, so it is taken over unmeasured.
    if (c.memo && c.memo->searched) {
        proof.difficulty = c.memo->difficulty;
    } else {
        MeasureTrick(c, found, solutionIsAnswer && !solutionFound, proof);
        // Kept apart from the search results above, because it can be measured only after the
        // solution has been judged.
        if (c.fresh)
            c.fresh->difficulty = proof.difficulty;
    }

    // A number of answers stated: it must be the number found.
    const int stated = claims.answers.stated() ? claims.answers.count : 0;
    // Too many answers refute the stated number even in an unfinished search; too few do so only
    // in a complete one. With 3 stated, finding 4 is a warning at once, while finding 2 is one
    // only if nothing was left to try.
    if (stated > 0 && (report.answers > stated || (report.complete && report.answers != stated))) {
        proof.warnings.append(
            {c.instructionLine(claims.answers.line),
             QStringLiteral("the instructions say %1; there %2")
                 .arg(stated == 1 ? QStringLiteral("1 answer")
                                  : QStringLiteral("%1 answers").arg(stated),
                      report.answers == 1 ? QStringLiteral("is 1")
                                          : QStringLiteral("are %1").arg(report.answers))});
    } else if (claims.manyAnswersLine > 0 && report.complete && report.answers < 2) {
        // "Many" means two or more. An unfinished search that found fewer proves nothing, so it
        // stays silent.
        proof.warnings.append(
            {c.instructionLine(claims.manyAnswersLine),
             QStringLiteral("the instructions say there are many answers; there %1")
                 .arg(report.answers == 1 ? QStringLiteral("is 1") : QStringLiteral("are none"))});
    }

    const QVector<OtherAnswer> &others = proof.otherAnswers;
    if (!others.isEmpty()) {
        const bool equation =
            puzzle.goal().kind == GoalKind::Equation || puzzle.goal().kind == GoalKind::Word;
        const QString what =
            equation ? OtherTextsWhat(puzzle.goal(), int(others.size()))
                     : (others.size() == 1 ? QStringLiteral("another answer")
                                           : QStringLiteral("%1 other answers").arg(others.size()));
        // Texts are named together with the change that makes them. Answers told by their matches
        // describe the change themselves, and are parted by "; " because they hold commas.
        proof.notes.append(
            {c.load.descriptionLine,
             equation
                 ? QStringLiteral("%1 by %2: %3")
                       .arg(what, ChangeText(*change), AnswersText(others, QStringLiteral(", ")))
                 : QStringLiteral("%1: %2").arg(what, AnswersText(others, QStringLiteral("; ")))});
    }
    // The answers found so far are listed by the note above, and this one tells that there may be
    // more. Where the search does not name the stage it stopped in, the change stands for it.
    if (!report.complete) {
        proof.notes.append(
            {c.load.descriptionLine,
             QStringLiteral("other answers not searched to the end: the search "
                            "stopped after %1 ms in %2 (%3 of %4 ways tried)")
                 .arg(c.scope.searchBudgetMs)
                 .arg(report.stoppedIn.isEmpty() ? ChangeText(*change) : report.stoppedIn)
                 .arg(report.tried)
                 .arg(report.ways, 0, 'f', 0)});
    }
}

void LayoutWarnings(const Figure &figure, const QString &what, const QString &box,
                    QVector<Problem> &warnings)
{
    // Matches on one place hide each other in the picture, so the writer of the file cannot see
    // the mistake by looking.
    for (const QVector<int> &group : SamePlaceGroups(figure)) {
        const QVector<qint64> lines = LinesOf(figure, group);
        const QString message =
            group.size() == 2
                ? QStringLiteral("%1 matches at %2 lie on the same place (one hides the other)")
                      .arg(what, LinesText(lines))
                : QStringLiteral(
                      "%1 %2 matches lie on the same place, at %3 (one hides the others)")
                      .arg(QString::number(group.size()), what, LinesText(lines));
        // The warning goes to the second match of the group, the first that is one too many. A
        // group must therefore hold at least two.
        warnings.append({lines[1], message});
    }
    // Both figures are measured against the size of the trick box, whichever box the message
    // names.
    for (const FigureMatch &m : figure) {
        const Overhang h =
            PictureOverhang(m.p, int(TrickBoxGeometry.width), int(TrickBoxGeometry.height));
        if (!h.any())
            continue;
        // Random and hand-drawn files hold many of these, so the message is built in one piece,
        // the sides (all ASCII, four at most) in a buffer of their own.
        char sides[128];
        // Even at the largest overhangs all four sides fit: 40 digits, 44 characters of " px at
        // the ", 18 of names and 15 of " and " make 117 of the 128. `put` stops at the end of the
        // buffer all the same, and writes no closing zero.
        qsizetype used = 0;
        auto put = [&](const char *text) {
            for (; *text != 0 && used < qsizetype(sizeof sides); ++text)
                sides[used++] = *text;
        };
        // Sides that do not stick out are skipped. 3 at the left and 2 at the top give "3 px at
        // the left and 2 px at the top".
        auto side = [&](int by, const char *name) {
            if (by <= 0)
                return;
            if (used > 0)
                put(" and ");
            put(Digits(by).terminated());
            put(" px at the ");
            put(name);
        };
        side(h.left, "left");
        side(h.top, "top");
        side(h.right, "right");
        side(h.bottom, "bottom");
        // `sides` has no closing zero, so its length goes with it. The message is built whole
        // here, before the buffer is used for the next match.
        warnings.append({m.line, what % QLatin1StringView(" match at line ") % Digits(m.line).view()
                                     % QLatin1StringView(" sticks out of the ") % box
                                     % QLatin1StringView(" box by ")
                                     % QLatin1StringView(sides, used)});
    }
}

void ProveLayout(const Context &c, TrickProof &proof)
{
    // Uses the solution where it was drawn, not the one moved into the trick's box: what counts
    // here is the place in its own box.
    LayoutWarnings(c.trick, QStringLiteral("trick"), QStringLiteral("TRICK"), proof.warnings);
    LayoutWarnings(c.solution, QStringLiteral("solution"), QStringLiteral("SOLUTION"),
                   proof.warnings);
    if (c.trick.size() > MaxCopyableMatches) {
        proof.warnings.append(
            {c.load.countLine,
             QStringLiteral("%1 trick matches; \"Copy Trick to Solution\" can copy at "
                            "most %2 (the trick and its copy need sprites 1 to 63)")
                 .arg(c.trick.size())
                 .arg(MaxCopyableMatches)});
    }
}

// The figure moved back by the given shift, with the lines of its matches kept. A match at x 100
// with a shift of 8 lands at 92.
Figure Shifted(const Figure &figure, const QPoint &back)
{
    // Most solutions lie where their tricks do: the figure of the same placements is this one.
    if (back.isNull())
        return figure;
    QVector<Placement> placements;
    QVector<NumberLines> lines;
    for (const FigureMatch &m : figure)
        placements.append({qint16(m.p.x - back.x()), qint16(m.p.y - back.y()), m.p.o});
    // The figure is made anew, not edited, so that whatever MakeFigure works out from a placement
    // fits its new place.
    Figure moved = MakeFigure(placements);
    // Lines are put back by index, which relies on MakeFigure keeping the number and the order of
    // the placements.
    for (qsizetype i = 0; i < moved.size(); ++i)
        moved[i].line = figure[i].line;
    return moved;
}

// A trick's key in the cache: everything of it that a proof reads besides its lines.
QByteArray CacheKey(const TrickLoad &load, const ProofScope &scope)
{
    // Padding inside a Placement would bring bytes of no fixed value into the key, and equal
    // tricks would then get different keys.
    static_assert(sizeof(Placement) == 3 * sizeof(qint16), "placements are compared as bytes");
    // The lengths come first so that the parts cannot run into each other: 3 and 5 placements
    // would else give the same bytes as 5 and 3. The scope is in the key because the counts and
    // the budget change what a proof says.
    const qint64 head[] = {scope.counts ? 1 : 0, scope.searchBudgetMs, load.trick.size(),
                           load.solution.size(), load.instructions.size()};
    QByteArray key;
    key.reserve(qsizetype(sizeof head)
                + (load.trick.size() + load.solution.size()) * qsizetype(sizeof(Placement))
                + load.instructions.size() * qsizetype(sizeof(QChar)));
    key.append(reinterpret_cast<const char *>(head), sizeof head);
    key.append(reinterpret_cast<const char *>(load.trick.constData()),
               load.trick.size() * qsizetype(sizeof(Placement)));
    key.append(reinterpret_cast<const char *>(load.solution.constData()),
               load.solution.size() * qsizetype(sizeof(Placement)));
    key.append(reinterpret_cast<const char *>(load.instructions.constData()),
               load.instructions.size() * qsizetype(sizeof(QChar)));
    return key;
}

// The proof with every line it names `by` lines further on: the lines of its warnings, notes and
// other answers. Its messages stay as they are.
TrickProof LinesMoved(const TrickProof &proof, qint64 by)
{
    // A copy, so the proof in the cache stays as it was. `by` is negative when the repeat stands
    // earlier than the kept proof.
    TrickProof moved = proof;
    for (Problem &p : moved.warnings)
        p.line += by;
    for (Problem &p : moved.notes)
        p.line += by;
    for (OtherAnswer &a : moved.otherAnswers) {
        for (qint64 &line : a.taken)
            line += by;
    }
    return moved;
}

// Whether two proofs of one trick say the same at the same lines. All else in them comes from
// the trick's instructions and placements, which are the same.
bool SameButLines(const TrickProof &a, const TrickProof &b)
{
    // Compares lists of problems by line and message. Given both ends of each list, std::equal
    // also finds lists of different lengths unequal.
    auto same = [](const QVector<Problem> &x, const QVector<Problem> &y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const Problem &p, const Problem &q) {
                              return p.line == q.line && p.message == q.message;
                          });
    };
    // The first proof comes in with its lines already moved. A message that names a line still has
    // the old number in it, so it differs here and ProveTrick sets Anew.
    return same(a.warnings, b.warnings) && same(a.notes, b.notes)
           && std::equal(a.otherAnswers.begin(), a.otherAnswers.end(), b.otherAnswers.begin(),
                         b.otherAnswers.end(), [](const OtherAnswer &p, const OtherAnswer &q) {
                             return p.taken == q.taken && p.put == q.put && p.text == q.text;
                         });
}

// About what an entry holds in memory, its key with it.
qsizetype BytesOf(const QByteArray &key, const ProofCache::Entry &entry)
{
    // Counts the elements in use and not the capacity, so an entry gives the same sum after it is
    // moved. ProofCache::keep relies on this when it takes an entry out again.
    auto answers = [](const QVector<Answer> &list) {
        qsizetype bytes = 0;
        for (const Answer &a : list) {
            bytes += qsizetype(sizeof(Answer)) + a.taken.size() * qsizetype(sizeof(int))
                     + (a.put.size() + a.figure.size()) * qsizetype(sizeof(Placement))
                     + a.text.size() * qsizetype(sizeof(QChar))
                     + a.glyphs.size() * qsizetype(sizeof(GlyphChange) + 8);
        }
        return bytes;
    };
    auto problems = [](const QVector<Problem> &list) {
        qsizetype bytes = 0;
        for (const Problem &p : list)
            bytes += qsizetype(sizeof(Problem)) + p.message.size() * qsizetype(sizeof(QChar));
        return bytes;
    };
    qsizetype proof = 0;
    if (entry.proof) {
        proof = problems(entry.proof->warnings) + problems(entry.proof->notes)
                + entry.proof->pairing.solutionOf.size() * qsizetype(sizeof(int));
        for (const OtherAnswer &a : entry.proof->otherAnswers)
            proof += qsizetype(sizeof(OtherAnswer)) + a.taken.size() * qsizetype(sizeof(qint64))
                     + a.put.size() * qsizetype(sizeof(Placement))
                     + a.text.size() * qsizetype(sizeof(QChar));
    }
    // Must give the same number when an entry goes in and when it comes out. After it is kept only
    // `elsewhere` changes, and that has no size of its own; a field that grows later would upset
    // the total.
    return 256 + key.size() + qsizetype(sizeof(ProofCache::Entry)) + proof
           + entry.pairing.solutionOf.size() * qsizetype(sizeof(int)) + answers(entry.shorter)
           + answers(entry.found.answers) + answers(entry.found.shorter)
           + (entry.found.why.size() + entry.found.stoppedIn.size()) * qsizetype(sizeof(QChar));
}

} // namespace

Puzzle PuzzleOf(const TrickLoad &load)
{
    const Figure trick = MakeFigure(load.trick, load.trickLines);
    const Claims claims = ReadClaims(load.instructions);
    // The same test as in ProveEquation and the same call of GoalOf as in ProveTrick, so that the
    // puzzle has the goal a proof would use. Change them together.
    const bool equation =
        (MayReadAsEquation(trick) || claims.trueLine > 0) && ReadEquation(trick).ok;
    const Goal goal = GoalOf(claims, equation);
    std::optional<Change> change = StatedChange(claims, goal, int(trick.size()));
    // Unlike the puzzle inside ProveTrick, this one takes over the change the solution makes when
    // the instructions state none. The change can still be empty if the solution mixes kinds.
    if (!change)
        change = ChangeOf(PairFigures(trick, MakeFigure(load.solution)));
    return Puzzle(trick, change, goal);
}

TrickProof ProveTrick(const TrickLoad &load, const ProofScope &scope, ProofCache *cache)
{
    TrickProof proof;
    // Filled in the order of the fields in Context, so a field added or moved there must be
    // matched here. The empty ones are set further down.
    Context c{load,
              scope,
              MakeFigure(load.trick, load.trickLines),
              MakeFigure(load.solution, load.solutionLines),
              {},
              cache ? cache->claimsOf(load.instructions) : ReadClaims(load.instructions),
              {},
              {}};
    const QByteArray key = cache ? CacheKey(load, scope) : QByteArray();
    // A pointer into the cache's table, good until the table changes. Nothing below adds an entry
    // while it is set, since `fresh` is used only when there is no memo.
    ProofCache::Entry *memo = cache ? cache->find(key) : nullptr;
    // The quickest way out: no search and no proof. LinesMoved is set only on entries that hold a
    // proof, so the dereference is sound.
    if (memo && memo->elsewhere == ProofCache::Entry::Elsewhere::LinesMoved)
        return LinesMoved(*memo->proof, load.descriptionLine - memo->line);
    ProofCache::Entry fresh;
    c.memo = memo;
    // A trick is kept from its second meeting on. The first leaves just a hash, the second is
    // proved and kept, the third, at another line, is proved and compared, and from the fourth on
    // the kept proof can be moved. Tricks met once take no room.
    c.fresh = cache && !c.memo && cache->seenBefore(key) ? &fresh : nullptr;
    proof.pairing = c.memo ? c.memo->pairing : PairFigures(c.trick, c.solution);
    fresh.pairing = proof.pairing;
    c.solutionInTrickBox = Shifted(c.solution, proof.pairing.shift);

    ProveChange(c, proof);
    ProveShapes(c, proof);
    // Must come before the goal is made: it reads the trick, and GoalOf needs to know whether that
    // reading is an equation.
    ProveEquation(c, proof);
    const Goal goal = GoalOf(c.claims, c.trickReading.ok);
    // The change here is the stated one or none. SearchOtherAnswers fills the gap from the pairing
    // and notes when that gives no change either.
    c.puzzle.emplace(c.trick, StatedChange(c.claims, goal, int(c.trick.size())), goal);
    ProvePicture(c, proof);
    ProveWord(c, proof);
    ProveBuild(c, proof);
    ProveArea(c, proof);
    // After the proofs of the claims and before the layout: SolutionJudged adds its general
    // warning only when none is there yet, and a match sticking out of the box must not silence
    // it.
    SearchOtherAnswers(c, proof);
    ProveLayout(c, proof);
    // Warnings come in the order of the proofs but are wanted in the order of the file. A stable
    // sort keeps the order of the proofs among those at one line.
    std::stable_sort(proof.warnings.begin(), proof.warnings.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    // Done after the sort, so that the kept proof and a later one are compared in the same order.
    if (c.fresh) {
        if (!fresh.cut) {
            fresh.proof = proof;
            fresh.line = load.descriptionLine;
        }
        // Moves `fresh` out, while c.fresh still points to it, so no step after this may use the
        // context's entry.
        cache->keep(key, std::move(fresh));
    } else if (memo && memo->proof && memo->elsewhere == ProofCache::Entry::Elsewhere::Unknown
               && load.descriptionLine != memo->line) {
        // The first proof of a repeat at another line settles how all later ones are made. It
        // writes straight into the entry in the cache.
        memo->elsewhere =
            SameButLines(LinesMoved(*memo->proof, load.descriptionLine - memo->line), proof)
                ? ProofCache::Entry::Elsewhere::LinesMoved
                : ProofCache::Entry::Elsewhere::Anew;
    }
    return proof;
}

// The cache: a table of entries by key, and the keys in the order they came, oldest first.
// And the hashes of keys met, one to a slot of the table by the hash's low bits.
struct ProofCache::Kept {
    // This table, `order` and `bytes` describe the same entries, so whatever adds or drops an
    // entry has to change all three.
    QHash<QByteArray, Entry> entries;
    QQueue<QByteArray> order;
    // The sum of BytesOf over the entries. The hashes and the claims below are not part of it.
    qsizetype bytes = 0;
    // The number of slots, 16384, must stay a power of two, because seenBefore picks a slot with a
    // mask. 0 means an empty slot.
    std::vector<size_t> seen = std::vector<size_t>(size_t(1) << 14, 0);
    QHash<QString, Claims> claims; // by instructions, at most MostClaims of them
    static constexpr qsizetype MostClaims = 256;
};

// Returns the claims by value, so the caller's copy lasts when the table is cleared or grows.
Claims ProofCache::claimsOf(const QString &instructions)
{
    const auto it = kept->claims.constFind(instructions);
    if (it != kept->claims.cend())
        return it.value();
    // When full, the whole table is emptied. No order of use is kept, and the cost is that some
    // instructions are read once more.
    if (kept->claims.size() >= Kept::MostClaims)
        kept->claims.clear();
    return kept->claims.insert(instructions, ReadClaims(instructions)).value();
}

ProofCache::ProofCache() : kept(std::make_unique<Kept>()) {}
// Defined here, after Kept: the unique_ptr can destroy it only where the type is complete.
ProofCache::~ProofCache() = default;

// Asks and records in one step, so a second call with the same key answers true. Call it once for
// each meeting of a trick.
bool ProofCache::seenBefore(const QByteArray &key)
{
    // Setting the lowest bit keeps the hash from being 0, which would match an empty slot and make
    // a new key look seen.
    const size_t hash = qHash(key) | 1;
    size_t &slot = kept->seen[hash & (kept->seen.size() - 1)];
    const bool before = slot == hash;
    // A key in the same slot pushes out the one before, which then counts as new again. Two keys
    // with equal hashes only bring an entry in one meeting early, since entries are found by the
    // whole key.
    slot = hash;
    return before;
}

// The pointer lets ProveTrick update the entry in place. It must not be held over a call of keep,
// which adds to the table and may remove from it.
ProofCache::Entry *ProofCache::find(const QByteArray &key)
{
    const auto it = kept->entries.find(key);
    return it == kept->entries.end() ? nullptr : &it.value();
}

// The key must not be in the cache already, or it would stand twice in `order` and its bytes be
// counted twice. ProveTrick calls this only after `find` gave nothing.
void ProofCache::keep(const QByteArray &key, Entry entry)
{
    // Measured before the entry is moved into the table, because afterwards its vectors are gone
    // from here.
    const qsizetype size = BytesOf(key, entry);
    // An entry larger than the whole budget would push out all the others and still not fit.
    if (size > MostBytes)
        return;
    // Drops the entries that came first, however often they were used since, until the new one
    // fits.
    while (kept->bytes + size > MostBytes && !kept->order.isEmpty()) {
        const QByteArray oldest = kept->order.dequeue();
        // Measured again because sizes are not stored. It must come before the removal, while the
        // entry can still be looked up.
        kept->bytes -= BytesOf(oldest, kept->entries.value(oldest));
        kept->entries.remove(oldest);
    }
    kept->entries.emplace(key, std::move(entry));
    kept->order.enqueue(key);
    kept->bytes += size;
}

} // namespace sparvel
