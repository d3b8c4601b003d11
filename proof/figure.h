// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "board/segment.h"
#include "library/trickreader.h"

#include <QVector>

namespace sparvel {

// One match of a figure (the trick or its solution) as the proofs see it: where the file puts
// it, the segment it lies on, and the file line that holds its x, by which messages name it.
struct FigureMatch {
    Placement p;
    Segment s;
    qint64 line = 0;
};

using Figure = QVector<FigureMatch>;

// The figure of placements with codes 0..15, with the lines they were read from where the
// placements come from a file (without them every line is 0).
Figure MakeFigure(const QVector<Placement> &placements, const QVector<NumberLines> &lines = {});

// The direction class of a code: a match and the same match turned end for end share it.
inline int DirectionClass(int code)
{
    return code % 8;
}

// Groups of two or more matches of the figure that lie on the same place, each in figure order
// (indices into the figure); the first of a group is the one the others hide under.
QVector<QVector<int>> SamePlaceGroups(const Figure &figure);

// Where a match's picture reaches past the edges of its box: how far it sticks out on the left,
// the top, the right and the bottom (0 where it does not).
struct Overhang {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

// The picture of placement p is its size-table rectangle at (x, y); the box is `width` x
// `height` pixels from (0, 0).
Overhang PictureOverhang(const Placement &p, int width, int height);

} // namespace sparvel
