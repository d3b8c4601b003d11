// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/difficulty.h"

#include "proof/glyphs.h"
#include "proof/moves.h"
#include "proof/puzzle.h"
#include "proof/search.h"
#include "proof/symmetry.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace sparvel {

namespace {

// Points on the score's scale, where ten stand for a factor of ten in the odds: one such step
// weighs as much as ten times more ways to try for each one that solves, a half step about three
// times more.
constexpr int StepOfInsight = 10;
constexpr int HalfAStep = 5;

// How many different figures the trick's turns and mirrors make of an answer: the solving ways
// it stands for among the ways the search counts.
int ImagesOf(const Puzzle &puzzle, const Figure &answer)
{
    // Images already counted. An answer that some turn or mirror maps onto itself repeats an
    // image, so it counts for fewer ways than there are symmetries.
    QVector<Figure> images;
    for (const Isometry &g : puzzle.symmetries()) {
        Figure image = answer;
        QVector<Segment> segments;
        for (FigureMatch &m : image) {
            m.s = g.apply(m.s);
            segments.append(m.s);
        }
        if (std::none_of(images.begin(), images.end(),
                         [&](const Figure &seen) { return SameFigure(seen, segments); }))
            images.append(image);
    }
    // At least 1, even with no symmetries to apply, so that an answer always adds to the solving
    // ways.
    return int(std::max<qsizetype>(1, images.size()));
}

} // namespace

int DifficultyMeasure::insight() const
{
    return (shifts ? StepOfInsight : 0) + (changesSign ? StepOfInsight : 0)
           + (changesStructure ? StepOfInsight : 0) + (travels ? HalfAStep : 0);
}

// Both thresholds are inclusive, and the higher grade is tested first.
Difficulty GradeOf(int score)
{
    return score >= HardFrom     ? Difficulty::Hard
           : score >= MediumFrom ? Difficulty::Medium
                                 : Difficulty::Easy;
}

const char *DifficultyName(Difficulty grade)
{
    switch (grade) {
    case Difficulty::Easy:
        return "easy";
    case Difficulty::Medium:
        return "medium";
    case Difficulty::Hard:
        return "hard";
    }
    return "easy";
}

std::optional<Difficulty> DifficultyNamed(QStringView name)
{
    // Compares with DifficultyName itself, so the two directions cannot drift apart; the match is
    // exact, including case.
    for (Difficulty grade : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        if (name == QLatin1StringView(DifficultyName(grade)))
            return grade;
    }
    return std::nullopt;
}

DifficultyMeasure MeasureDifficulty(const Puzzle &puzzle, const SearchResult &found,
                                    const QVector<Figure> &alsoAnswers)
{
    DifficultyMeasure m;
    m.ways = found.ways;
    // An unfinished search may have missed answers, and more solving ways would lower the odds and
    // with them the score.
    m.atMost = !found.complete;
    // An equation's or a word's answers are told apart by what they read, not by turns of the
    // trick; a bundle's by their shapes, each once however it is turned or laid, as its ways are
    // counted.
    const bool built = puzzle.change() && puzzle.change()->kind == ChangeKind::Build;
    const bool read =
        puzzle.goal().kind == GoalKind::Equation || puzzle.goal().kind == GoalKind::Word;
    const bool turnsCount = !read && !built;
    bool first = true;
    // Keeps the steps of the answer with the least insight; on a tie the earlier one stays. The
    // flag is needed because m holds no answer's steps before the first call, and its zero insight
    // would never be beaten.
    auto easiest = [&](const DifficultyMeasure &a) {
        if (first || a.insight() < m.insight()) {
            m.shifts = a.shifts;
            m.changesSign = a.changesSign;
            m.changesStructure = a.changesStructure;
            m.travels = a.travels;
        }
        first = false;
    };
    auto count = [&](const Figure &figure, const QVector<GlyphChange> &glyphs) {
        ++m.answers;
        m.solvingWays += turnsCount ? ImagesOf(puzzle, figure) : 1;
        DifficultyMeasure steps;
        steps.shifts = !built && !PairFigures(puzzle.trick(), figure).shift.isNull();
        bool loses = false, gains = false;
        for (const GlyphChange &g : glyphs) {
            // A glyph that no match left or joined says nothing about the insight needed.
            if (g.taken == 0 && g.put == 0)
                continue;
            const bool wasSign = g.was != 0 && IsOperator(g.was);
            const bool isSign = g.now.size() == 1 && IsOperator(g.now[0]);
            // Structure goes before sign: a minus that is emptied counts as a change of structure,
            // not of sign. Different glyphs of one answer can still set both.
            if (g.was == 0 || g.now.isEmpty() || g.now.size() > 1)
                steps.changesStructure = true;
            else if (wasSign || isSign)
                steps.changesSign = true;
            // A match moved within one glyph has one taken and one put there, and so sets neither
            // flag.
            loses = loses || g.taken > g.put;
            gains = gains || g.put > g.taken;
        }
        // A match taken away or added changes its glyph's count by itself; one that travels leaves
        // a glyph for another.
        steps.travels = loses && gains;
        easiest(steps);
    };
    for (const Answer &a : found.answers)
        count(MakeFigure(a.figure), a.glyphs);
    // These come without glyph changes, so only a shift can add to their insight.
    for (const Figure &figure : alsoAnswers)
        count(figure, {});
    // With no answers the sum is 0, which would divide by zero below.
    m.solvingWays = std::max(1.0, m.solvingWays);
    const double odds = std::max(1.0, m.ways / m.solvingWays);
    // For example, 5000 ways with 5 solving give odds of 1000, so 30 points; an easiest answer
    // that changes a sign makes it 40 before the clamp.
    const long points = std::lround(10 * std::log10(odds)) + m.insight();
    m.score = int(std::clamp<long>(points, 0, MostDifficulty));
    m.grade = GradeOf(m.score);
    return m;
}

QString DifficultyText(const DifficultyMeasure &m, const QString &change)
{
    // In one piece: the checker writes this note for every trick it searches.
    QString text =
        QLatin1StringView("difficulty ")
        % (m.atMost ? QLatin1StringView("at most ") : QLatin1StringView())
        % QString::number(m.score) % QLatin1StringView(" (")
        % QLatin1StringView(DifficultyName(m.grade)) % QLatin1StringView("): ")
        % QString::number(m.solvingWays, 'f', 0) % QLatin1StringView(" of the ")
        % QString::number(m.ways, 'f', 0) % QLatin1StringView(" ways of ") % change % u' '
        % (m.solvingWays == 1 ? QLatin1StringView("solves it") : QLatin1StringView("solve it"));
    QStringList steps;
    if (m.shifts)
        steps.append(QStringLiteral("shifts the figure"));
    if (m.changesSign)
        steps.append(QStringLiteral("changes a sign"));
    if (m.changesStructure)
        steps.append(QStringLiteral("empties, adds or splits a glyph"));
    if (m.travels)
        steps.append(QStringLiteral("moves a match from one glyph to another"));
    if (!steps.isEmpty()) {
        // Taken off first so that the rest join with commas and the last with "and"; a lone step
        // stands by itself.
        const QString last = steps.takeLast();
        text += QStringLiteral("; the easiest answer %1 (+%2)")
                    .arg(steps.isEmpty()
                             ? last
                             : steps.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
                    .arg(m.insight());
    }
    return text;
}

} // namespace sparvel
