// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/judge.h"

#include <QVarLengthArray>

namespace sparvel {

namespace {

bool MeetsShapes(const Goal &goal, const Figure &candidate, Verdict &v)
{
    v.shapes = goal.kind == GoalKind::Squares ? FindSquares(candidate) : FindTriangles(candidate);
    v.loose = LooseMatches(candidate, v.shapes);
    v.touching = TouchingShapes(v.shapes);
    if (v.shapes.size() != goal.shapes)
        return false;
    // A figure of no shapes is all loose matches; one of some has none.
    if (goal.shapes > 0 && !v.loose.isEmpty())
        return false;
    if (goal.equal && !AllOneSize(v.shapes))
        return false;
    return !(goal.notTouching && v.touching);
}

bool MeetsPicture(const Puzzle &puzzle, const Figure &candidate, Verdict &v)
{
    const Figure &trick = puzzle.trick();
    // The staying parts, each where it was; the rest must be one of the images, moved as a whole.
    QVarLengthArray<bool, 64> taken(candidate.size(), false);
    v.stayingMoved = 0;
    for (int i : puzzle.staying()) {
        bool found = false;
        for (int c = 0; c < candidate.size() && !found; ++c) {
            if (!taken[c] && SamePlace(trick[i].s, candidate[c].s))
                taken[c] = found = true;
        }
        v.stayingMoved += found ? 0 : 1;
    }
    Figure rest;
    for (int c = 0; c < candidate.size(); ++c) {
        if (!taken[c])
            rest.append(candidate[c]);
    }
    // What stays is a piece of its own, clear of the turned picture.
    v.stayingTouched = false;
    for (int c = 0; c < candidate.size(); ++c) {
        if (!taken[c])
            continue;
        for (int r = 0; r < candidate.size(); ++r) {
            if (!taken[r] && MatchesTouch(candidate[c].s, candidate[r].s))
                v.stayingTouched = true;
        }
    }
    bool met = false;
    v.pictureKept = 0;
    for (const PictureImage &image : puzzle.images()) {
        const Pairing p = PairFigures(image.figure, rest);
        v.pictureKept = std::max(v.pictureKept, p.kept);
        met = met || (p.kept == image.figure.size() && rest.size() == image.figure.size());
    }
    return met && v.stayingMoved == 0 && !v.stayingTouched;
}

// Whether the answer leaves one of the trick's glyph positions empty between two numerals, so
// that they read as one number across a gap, or as two numbers side by side: no answer may. The
// verdict keeps where: the trick's glyph and the answer's glyph before the gap.
bool SplitsANumber(const EquationReading &trick, const EquationReading &answer, Verdict &v)
{
    auto centre = [](const EquationReading &r, const GlyphRead &g) {
        const GlyphExtent room = GlyphRoom(r.family, g.symbol);
        return g.origin.x() + (room.left + room.right) / 2;
    };
    auto right = [](const EquationReading &r, const GlyphRead &g) {
        return g.origin.x() + GlyphRoom(r.family, g.symbol).right;
    };
    auto left = [](const EquationReading &r, const GlyphRead &g) {
        return g.origin.x() + GlyphRoom(r.family, g.symbol).left;
    };
    for (qsizetype i = 0; i + 1 < answer.glyphs.size(); ++i) {
        const GlyphRead &a = answer.glyphs[i];
        const GlyphRead &b = answer.glyphs[i + 1];
        if (IsOperator(a.symbol) || IsOperator(b.symbol))
            continue;
        for (qsizetype k = 0; k < trick.glyphs.size(); ++k) {
            const int c = centre(trick, trick.glyphs[k]);
            if (c > right(answer, a) && c < left(answer, b)) {
                v.emptyGlyph = int(k);
                v.beforeGap = int(i);
                return true;
            }
        }
    }
    return false;
}

// One closed fence of all the arrangement's matches, enclosing the area asked for.
bool MeetsArea(const Puzzle &puzzle, const Figure &candidate, Verdict &v)
{
    v.enclosure = EnclosureOf(candidate);
    return v.enclosure.fence
           && SameArea(v.enclosure.area, puzzle.targetArea(), AreaTolerance(candidate));
}

// The change an arrangement makes: the stated one as the pairing shows it, or for a bundle laid
// anew every one of its matches and no other.
bool MakesChange(const Puzzle &puzzle, const Figure &candidate, const Pairing &pairing)
{
    if (!puzzle.change())
        return true;
    if (puzzle.change()->kind == ChangeKind::Build)
        return candidate.size() == puzzle.trick().size();
    return ChangeOf(pairing) == puzzle.change();
}

// A word: the letters on one row read the word the goal asks for, and no letter's place of the
// trick is left empty inside it (that would make two words of it). The verdict's value says
// whether the row reads as letters and whether it is the word.
bool MeetsWord(const Puzzle &puzzle, const Figure &candidate, Verdict &v)
{
    v.reading = ReadWord(candidate);
    v.value = {v.reading.ok, v.reading.ok && WordGoalAccepts(puzzle.goal(), v.reading.text)};
    v.splitsNumber =
        v.reading.ok && puzzle.reading().ok && SplitsANumber(puzzle.reading(), v.reading, v);
    return v.reading.ok && v.value.holds && !v.splitsNumber;
}

} // namespace

bool MeetsGoal(const Puzzle &puzzle, const Figure &candidate, Verdict *verdict)
{
    Verdict local;
    Verdict &v = verdict ? *verdict : local;
    const Goal &goal = puzzle.goal();
    switch (goal.kind) {
    case GoalKind::None:
        return false;
    case GoalKind::Squares:
    case GoalKind::Triangles:
        return MeetsShapes(goal, candidate, v);
    case GoalKind::Picture:
        return MeetsPicture(puzzle, candidate, v);
    case GoalKind::Area:
        return MeetsArea(puzzle, candidate, v);
    case GoalKind::Equation:
        v.reading = ReadEquation(candidate);
        v.value = v.reading.ok ? EvaluateEquation(v.reading.text, v.reading.family) : Evaluation{};
        v.splitsNumber =
            v.reading.ok && puzzle.reading().ok && SplitsANumber(puzzle.reading(), v.reading, v);
        return v.reading.ok && v.value.holds && !v.splitsNumber;
    case GoalKind::Word:
        return MeetsWord(puzzle, candidate, v);
    }
    return false;
}

Verdict JudgeAnswer(const Puzzle &puzzle, const Figure &candidate)
{
    Verdict v;
    v.pairing = PairFigures(puzzle.trick(), candidate);
    v.changeMet = MakesChange(puzzle, candidate, v.pairing);
    v.goalMet = MeetsGoal(puzzle, candidate, &v);
    return v;
}

} // namespace sparvel
