// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/equationtricks.h"

#include "board/orientation.h"
#include "library/trickwriter.h"
#include "proof/equationlayout.h"
#include "proof/figure.h"
#include "proof/numerals.h"
#include "proof/search.h"
#include "proof/seedednumbers.h"

#include <algorithm>
#include <climits>

namespace sparvel {

namespace {

// Pixels a figure keeps from each edge of its box: the window draws its border inside the box,
// and a glyph gap beyond it keeps the outer glyphs clear of the border.
constexpr int BoxMargin = BoxBorderWidth + GlyphGap;

// Whether every match of the figure lies inside its box, clear of the margin.
bool FitsBox(const QVector<Placement> &figure)
{
    const int width = int(TrickBoxGeometry.width);
    const int height = int(TrickBoxGeometry.height);
    return std::all_of(figure.begin(), figure.end(), [&](const Placement &p) {
        const Orientation &o = Orientations[size_t(p.o)];
        return p.x >= BoxMargin && p.y >= BoxMargin && p.x + o.width <= width - BoxMargin
               && p.y + o.height <= height - BoxMargin;
    });
}

// The figure moved left or right as a whole to keep clear of the margin, where it is narrow
// enough: a solution with a new glyph at one end of the row is drawn further in.
std::optional<QVector<Placement>> InsideMargin(QVector<Placement> figure)
{
    int left = INT_MAX, right = INT_MIN;
    for (const Placement &p : figure) {
        left = std::min(left, int(p.x));
        right = std::max(right, p.x + Orientations[size_t(p.o)].width);
    }
    const int width = int(TrickBoxGeometry.width);
    const int dx = left < BoxMargin            ? BoxMargin - left
                   : right > width - BoxMargin ? width - BoxMargin - right
                                               : 0;
    for (Placement &p : figure)
        p.x = qint16(p.x + dx);
    if (!FitsBox(figure))
        return std::nullopt;
    return figure;
}

} // namespace

QStringList FalseEquations(GlyphFamily family)
{
    const bool roman = family == GlyphFamily::Roman;
    const int first = roman ? 1 : 0;
    const int last = roman ? LargestRoman : 9;
    QStringList numbers;
    for (int v = first; v <= last; ++v)
        numbers.append(roman ? RomanNumeral(v) : QString::number(v));
    // A row of Roman letters and signs reaches exactly as far as its rooms (each letter's room is
    // its own strokes, each sign's the bar every sign has), and stands inside the box's height:
    // it fits when its rooms, centred, keep the margin.
    auto fits = [family](const QString &text) {
        const int width = int(TrickBoxGeometry.width);
        const int total = RowWidth(text, family);
        const int left = (width - total) / 2;
        return total >= 0 && left >= BoxMargin && left + total <= width - BoxMargin;
    };
    // Numbers narrowest first: a Roman row is the sum of its glyphs' widths, so once c is too
    // wide for "a + b =" every wider c is too. (A digit takes the room of an 8: any row fits.)
    QVector<int> byWidth;
    for (int v = first; v <= last; ++v)
        byWidth.append(v);
    if (roman) {
        QVector<int> width(last + 1);
        for (int v = first; v <= last; ++v) {
            int left = INT_MAX, right = INT_MIN;
            const QVector<Placement> alone = *LayoutEquation(numbers[v - first], family);
            for (const Placement &p : alone) {
                left = std::min(left, int(p.x));
                right = std::max(right, p.x + Orientations[size_t(p.o)].width);
            }
            width[v] = right - left;
        }
        std::stable_sort(byWidth.begin(), byWidth.end(),
                         [&](int x, int y) { return width[x] < width[y]; });
    }
    QStringList equations;
    for (int a = first; a <= last; ++a) {
        for (const int sign : {1, -1}) {
            for (int b = first; b <= last; ++b) {
                const QString left =
                    numbers[a - first] + (sign > 0 ? u'+' : u'-') + numbers[b - first] + u'=';
                QVector<bool> fitting(last + 1, !roman);
                for (const int c : byWidth) {
                    if (!roman || !(fitting[c] = fits(left + numbers[c - first])))
                        break;
                }
                for (int c = first; c <= last; ++c) {
                    if (fitting[c] && a + sign * b != c)
                        equations.append(left + numbers[c - first]);
                }
            }
        }
    }
    return equations;
}

std::optional<EquationPuzzle> MakeEquationPuzzle(const QString &trick, GlyphFamily family,
                                                 int moves)
{
    if (moves < 1 || moves > 2)
        return std::nullopt;
    const std::optional<QVector<Placement>> trickFigure = LayoutEquation(trick, family);
    if (!trickFigure || !FitsBox(*trickFigure) || trickFigure->size() > MaxCopyableMatches)
        return std::nullopt;
    const Puzzle puzzle(MakeFigure(*trickFigure), Change{ChangeKind::Move, moves},
                        Goal{GoalKind::Equation});
    if (!puzzle.reading().ok || puzzle.reading().text != trick
        || EvaluateEquation(trick, family).holds)
        return std::nullopt;
    // One answer with these moves, and none with fewer (looked for last: most equations have
    // two answers already).
    SearchLimits two;
    two.enough = 2;
    const SearchResult found = SearchAnswers(puzzle, {ChangeKind::Move, moves}, {}, two);
    if (found.answers.size() != 1 || !found.shorter.isEmpty())
        return std::nullopt;
    SearchLimits one;
    one.enough = 1;
    for (int fewer = 1; fewer < moves; ++fewer) {
        if (!SearchAnswers(puzzle, {ChangeKind::Move, fewer}, {}, one).answers.isEmpty())
            return std::nullopt;
    }
    const Answer &answer = found.answers.first();
    const std::optional<QVector<Placement>> solutionFigure = InsideMargin(answer.figure);
    if (!solutionFigure || trickFigure->size() + solutionFigure->size() > LastLayoutSprite)
        return std::nullopt;
    const DifficultyMeasure measure = MeasureDifficulty(puzzle, found);
    return EquationPuzzle{family,        moves,         trick,        answer.text,
                          measure.grade, measure.score, *trickFigure, *solutionFigure};
}

QVector<EquationPuzzle> ListEquationPuzzles(GlyphFamily family, int moves)
{
    QVector<EquationPuzzle> puzzles;
    for (const QString &trick : FalseEquations(family)) {
        if (const std::optional<EquationPuzzle> puzzle = MakeEquationPuzzle(trick, family, moves))
            puzzles.append(*puzzle);
    }
    return puzzles;
}

QVector<EquationPuzzle> ChoosePuzzles(const QVector<EquationPuzzle> &puzzles, int count,
                                      quint64 seed)
{
    QVector<qsizetype> order(puzzles.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    SeededNumbers numbers(seed);
    const qsizetype wanted = std::clamp(qsizetype(count), qsizetype(0), order.size());
    // The first `wanted` steps of a Fisher-Yates shuffle.
    for (qsizetype i = 0; i < wanted; ++i)
        std::swap(order[i], order[i + numbers.below(order.size() - i)]);
    QVector<EquationPuzzle> chosen;
    for (qsizetype i = 0; i < wanted; ++i)
        chosen.append(puzzles[order[i]]);
    return chosen;
}

QString PuzzleDescription(const EquationPuzzle &puzzle)
{
    QString text;
    for (const QChar ch : puzzle.trick) {
        const bool spaced = IsOperator(char(ch.unicode()));
        if (spaced)
            text += QLatin1Char(' ');
        text += ch;
        if (spaced)
            text += QLatin1Char(' ');
    }
    return text;
}

QString PuzzleInstructions(const EquationPuzzle &puzzle)
{
    return (puzzle.moves == 1 ? QStringLiteral("Move 1 match to make")
                              : QStringLiteral("Move %1 matches to make").arg(puzzle.moves))
           + QStringLiteral("\r\nthe equation true.");
}

QByteArray PuzzleRecord(const EquationPuzzle &puzzle)
{
    return TrickRecord(PuzzleDescription(puzzle), PuzzleInstructions(puzzle), puzzle.trickFigure,
                       puzzle.solutionFigure);
}

} // namespace sparvel
