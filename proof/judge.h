// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/enclosure.h"
#include "proof/numerals.h"
#include "proof/puzzle.h"
#include "proof/shapes.h"

#include <optional>
#include <utility>

namespace sparvel {

// What one arrangement of matches is, judged against a puzzle: the question a coach asks after
// each move of the player, and the last word of the search on every answer it finds. It costs a
// pairing and one look at the arrangement's squares, triangles, equation or picture: well under
// a millisecond for a trick of the size a box holds.
struct Verdict {
    Pairing pairing;        // how the arrangement comes from the trick
    bool changeMet = false; // it makes the change the puzzle states (true when it states none)
    bool goalMet = false;   // it is what the goal asks for (false when there is no goal)

    // What the judging found, for messages that say why.
    QVector<Shape> shapes;                       // squares or triangles
    QVector<int> loose;                          // matches on no side of any of them
    std::optional<std::pair<int, int>> touching; // two shapes that touch
    EquationReading reading;                     // an equation or a word: the arrangement read
    Evaluation value; // a word: wellFormed when it reads as letters, holds when it is the word
    bool splitsNumber = false; // an equation or a word: a glyph position of the trick left empty
                               // inside a number or the word
    int emptyGlyph = -1;  // where it splits: the trick's glyph left empty (in puzzle.reading())
    int beforeGap = -1;   // and the arrangement's glyph just before that place (in `reading`)
    int pictureKept = -1; // a picture: the most matches that one allowed image pairs with
    int stayingMoved = 0; // a picture: matches of the staying parts that are not in place
    bool stayingTouched = false; // a picture: the picture crosses or touches a staying part
    Enclosure enclosure;         // an area: what the arrangement's matches enclose

    bool solved() const { return changeMet && goalMet; }
};

// Judges `candidate`, an arrangement in the trick's box.
Verdict JudgeAnswer(const Puzzle &puzzle, const Figure &candidate);

// The goal alone, without the pairing: the same as JudgeAnswer's goalMet.
bool MeetsGoal(const Puzzle &puzzle, const Figure &candidate, Verdict *verdict = nullptr);

} // namespace sparvel
