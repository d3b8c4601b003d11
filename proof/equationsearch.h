// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/search.h"

namespace sparvel {

// The search of an equation trick (the goal Equation; SearchAnswers calls it): every way of
// taking matches from the places of its glyph positions and putting them on others (slots of
// SlotsOf) that reads as a true equation of one "=", the trick's own "=" left as it is. It goes
// position by position with the arithmetic of EquationSums, so that a branch whose numbers or
// signs can make no equation is left at once; an answer whose glyphs, laid out, run into each
// other or out of the box (a whole figure may shift to fit) is no answer.
SearchResult SearchEquation(const Puzzle &puzzle, const Change &change,
                            const QVector<Figure> &known, const SearchLimits &limits);

// The search of a word trick (the goal Word) in the same way: every way of moving matches
// between the places of its letters' positions and a new letter's before and after the word that
// reads as the word the goal names (as a number, or as any row of letters, when it names none).
// An answer is what it reads: two ways of laying the same word are one answer, as two ways of
// laying the same equation are.
SearchResult SearchWord(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                        const SearchLimits &limits);

} // namespace sparvel
