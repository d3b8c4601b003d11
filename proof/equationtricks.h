// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "proof/difficulty.h"
#include "proof/glyphs.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sparvel {

// Equation tricks made by the program: false equations a + b = c and a - b = c, laid in matches
// with the checker's glyphs, that moving a stated number of matches makes true in exactly one
// way and fewer moves in none, as the checker's search (SearchAnswers) finds the ways.

struct EquationPuzzle {
    GlyphFamily family = GlyphFamily::Digits;
    int moves = 1;
    QString trick;                            // the false equation in the family's symbols, "6+4=4"
    QString solution;                         // the one true equation the moves make, "0+4=4"
    Difficulty difficulty = Difficulty::Easy; // the grade of `score`
    int score = 0;                  // MeasureDifficulty's score, as the checker measures the trick
    QVector<Placement> trickFigure; // the trick laid out centred in the TRICK box
    QVector<Placement> solutionFigure; // the solution on the trick's glyph places
};

// The false equations puzzles are made from: a + b = c and a - b = c with single digits (2,000
// equations less the true ones), or with Roman numerals of I, V, X and L (1 to LargestRoman) whose
// row of glyphs, centred in the box, keeps a glyph gap clear of the border (BoxBorderWidth) the
// window draws inside it. In a fixed order: by a, then "+" before "-", then b, then c.
QStringList FalseEquations(GlyphFamily family);

// Every puzzle of the family at `moves` moves (1 or 2), in the order of FalseEquations: each
// false equation that moving fewer matches makes true in no way and moving exactly `moves` in
// one, and whose trick and solution keep clear of their boxes' borders.
QVector<EquationPuzzle> ListEquationPuzzles(GlyphFamily family, int moves);

// The puzzle that one false equation makes at `moves` moves, by the rules of ListEquationPuzzles;
// nothing when it makes none.
std::optional<EquationPuzzle> MakeEquationPuzzle(const QString &trick, GlyphFamily family,
                                                 int moves);

// `count` puzzles of `puzzles` (all of them when there are fewer), chosen and ordered by `seed`
// alone: the same list and seed give the same choice on every machine.
QVector<EquationPuzzle> ChoosePuzzles(const QVector<EquationPuzzle> &puzzles, int count,
                                      quint64 seed);

// The description of a puzzle: its false equation as it reads, "6 + 4 = 4".
QString PuzzleDescription(const EquationPuzzle &puzzle);

// The instructions of a puzzle, two lines with CR LF between them, each short enough for the
// window's instructions box: "Move 1 match to make", "the equation true.".
QString PuzzleInstructions(const EquationPuzzle &puzzle);

// The bytes of a puzzle's trick as the window's add command writes a trick.
QByteArray PuzzleRecord(const EquationPuzzle &puzzle);

} // namespace sparvel
