// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/figure.h"

#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

class Puzzle;
struct SearchResult;

// How hard a trick is, measured from what its proof sees rather than judged by feel.
//
// The score is the odds against finding an answer by trying the ways of the stated change at
// random, in decibans (ten times the logarithm to base 10): 10 x log10(ways / solving ways),
// where the ways are those the search of the trick counts (SearchResult::ways: every way of
// taking, moving or adding the stated matches on the places the trick offers; for a picture the
// images of it laid over it; for a bundle laid anew the figures of all its matches with no loose
// match, each once up to turns, mirrors and place, as its answers are counted) and the solving
// ways are the answers with every image of each that a turn or a mirror of the trick makes (a
// bundle's answers count once each). The number of matches changed needs no term of its own: the
// ways grow with it. On top come the steps of insight the easiest answer asks for, each worth what
// a tenfold of ways is (10) or half of it (5):
// - the answer shifts the whole figure (the pairing of trick and answer finds it moved): 10;
// - an equation's sign changes ("+" into "-"): 10;
// - an equation's or a word's structure changes (a glyph emptied, a new one laid, one turned
//   into two): 10;
// - a match travels from one glyph of an equation or a word to another: 5.
// Decibans because ten points are a tenfold, so the score reads as odds: 30 is one chance in a
// thousand, and 0 to 100 covers every search that can finish (1 to 10^10 ways an answer).
// The score is rounded and kept within 0 to 100.
inline constexpr int MostDifficulty = 100;

// The grades, by score: easy below MediumFrom, hard from HardFrom, medium between. A trick
// whose answers are one in a thousand of its ways is no longer easy; one in ten thousand is hard.
enum class Difficulty { Easy, Medium, Hard };
inline constexpr int MediumFrom = 30;
inline constexpr int HardFrom = 40;

Difficulty GradeOf(int score);

// "easy", "medium", "hard".
const char *DifficultyName(Difficulty grade);

// The grade of a name DifficultyName gives; nothing for any other text.
std::optional<Difficulty> DifficultyNamed(QStringView name);

// What the measure saw: the score, its grade and the pieces it is made of.
struct DifficultyMeasure {
    int score = 0;
    Difficulty grade = Difficulty::Easy;
    double ways = 0;        // the ways of the change (SearchResult::ways)
    double solvingWays = 0; // the answers and their images, at least 1
    int answers = 0;        // distinct answers, each once up to the trick's turns and mirrors
    // The steps of insight of the easiest answer.
    bool shifts = false;
    bool changesSign = false;
    bool changesStructure = false;
    bool travels = false;
    // The search was cut: answers it did not reach would lower the score, so it is an upper
    // bound.
    bool atMost = false;

    int insight() const;
};

// The difficulty of `puzzle` from the search of its answers (SearchAnswers' result, searched).
// `alsoAnswers`: answers the search did not find itself, such as a stored solution that lies off
// the places the search offers, in the trick's box. A trick whose search finds no answer at all
// is measured as if it had one, its stated solution. This is the one measure that the checker,
// the equation generator and any other maker of tricks grade by.
DifficultyMeasure MeasureDifficulty(const Puzzle &puzzle, const SearchResult &found,
                                    const QVector<Figure> &alsoAnswers = {});

// The measure in words, for a note: "difficulty 12 (easy): 4 of the 66 ways of taking away 2
// matches solve it". `change` is the change searched, in the words of ChangeText.
QString DifficultyText(const DifficultyMeasure &measure, const QString &change);

} // namespace sparvel
