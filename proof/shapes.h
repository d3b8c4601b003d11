#pragma once

#include "proof/figure.h"

#include <QVector>

#include <cstdint>

namespace sparvel {

// How far apart the end points of matches laid end to end may lie: they meet within 5 px.
inline constexpr double MeetTolerance = 5.0;

// An axis-aligned square whose four sides are fully covered by matches laid end to end.
struct Square {
    int side = 0;           // in matches
    QVector<int> matches;   // the figure's matches on its sides (a hidden duplicate included)
};

// Every square of the figure, of every size; matches at other angles take no part.
QVector<Square> FindSquares(const Figure &figure);

// True when the squares are all of one size (also when there are none).
bool AllOneSize(const QVector<Square> &squares);

// The matches of the figure that lie on no side of any of the squares, in figure order.
QVector<int> LooseMatches(const Figure &figure, const QVector<Square> &squares);

// The number of triangles: three matches, or straight runs of matches laid end to end, whose
// end points meet pairwise.
int CountTriangles(const Figure &figure);

// The other ways to take `count` matches away from the figure that leave exactly `squares`
// squares (all of one size when `equal`) with no loose match. Sets are of indices into the
// figure, ascending, the sets in ascending order; `except` (ascending) is left out. The search
// stops after about `budgetMs` milliseconds; `complete` then says false.
struct RemovalSearch {
    QVector<QVector<int>> answers;
    bool complete = true;
};

RemovalSearch FindRemovals(const Figure &figure, int count, int squares, bool equal,
                           const QVector<int> &except, qint64 budgetMs);

// The same with the figure's squares (FindSquares) already found.
RemovalSearch FindRemovals(const Figure &figure, const QVector<Square> &figureSquares, int count,
                           int squares, bool equal, const QVector<int> &except, qint64 budgetMs);

} // namespace sparvel
