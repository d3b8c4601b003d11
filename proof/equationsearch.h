#pragma once

#include "proof/search.h"

namespace sparvel {

// The search of an equation trick (the goal Equation; SearchAnswers calls it): every way of
// taking matches from the places of its glyph positions and putting them on others (slots of
// SlotsOf) that reads as a true equation of one "=", the trick's own "=" left as it is. It goes
// position by position with the arithmetic of EquationSums, so that a branch whose numbers or
// signs can make no equation is left at once; an answer whose glyphs, laid out, run into each
// other or out of the box (a whole figure may shift to fit) is no answer.
SearchResult SearchEquation(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                            const SearchLimits &limits);

} // namespace sparvel
