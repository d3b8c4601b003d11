// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/search.h"

namespace sparvel {

// The search of a construction (SearchAnswers calls it for the change Build): every figure of
// exactly the bundle's matches, each on a side of one of its squares or triangles, that has the
// shapes the goal asks for. The matches are laid anew, so answers are told apart by their shape
// alone: two that a turn, a mirror image or a shift of their separate pieces makes one are one
// answer. Squares are laid on the square grid of one match; triangles on the lattice of the
// program's triangles, two legs leaning 22.5 degrees either way from upright on a flat match
// (the figure turned by any of the 16 directions is the same answer). The pieces of an answer
// are the parts whose matches meet end to end; the search grows every piece that fits the box,
// shape by shape, and then every choice of pieces that together hold the bundle's matches, laid
// side by side in the box. Its ways are those choices, each once; every answer has passed
// JudgeAnswer.
SearchResult SearchBuilt(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                         const SearchLimits &limits);

} // namespace sparvel
