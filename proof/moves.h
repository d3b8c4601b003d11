// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/figure.h"

#include <QPoint>
#include <QVector>

namespace sparvel {

// How the solution comes from the trick. The solution figure may be drawn shifted in its box
// (a fish that swims the other way is often redrawn further along), so the trick's matches are
// paired one to one with the solution's matches that lie on the same place once the whole
// solution is moved back by `shift`, the shift that pairs the most. Of equal pairings the one
// with no shift wins, then the smallest shift.
struct Pairing {
    int kept = 0;            // pairs
    int moved = 0;           // the smaller count less kept
    int added = 0;           // solution count less trick count, when positive
    int removed = 0;         // trick count less solution count, when positive
    QPoint shift;            // where the solution lies relative to the trick, in pixels
    QVector<int> solutionOf; // per trick match, its partner in the solution or -1
};

Pairing PairFigures(const Figure &trick, const Figure &solution);

} // namespace sparvel
