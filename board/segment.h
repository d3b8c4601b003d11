// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QPointF>
#include <QRectF>

namespace sparvel {

// The shape of a drawn match, in pixels: a stick of StickWidth with a rounded tail, and an oval
// head whose half-width across the stick is HeadAcross and whose half-length along it is
// HeadAlong, centred on the stick's far end.
inline constexpr double MatchStickWidth = 3.0;
inline constexpr double MatchHeadAcross = 2.8;
inline constexpr double MatchHeadAlong = 3.6;

// The centre line of the stick as the match picture draws it: from the centre of the rounded
// tail to the centre of the head.
struct MatchStroke {
    QPointF tail;
    QPointF head;
};

// Where a match pointing in direction `code` (0..15) is drawn inside `bounds`. Every match is as
// long as an upright one in its size-table rectangle (6 x 26), or as long as `bounds` allows
// where that is less, and its whole outline (stick, tail cap and head) is centred in `bounds`.
MatchStroke MatchStrokeIn(int code, const QRectF &bounds);

// The unit vector of direction `code`, from tail towards head (y downward).
QPointF MatchDirection(int code);

// A match as a line segment in pixels of its box: from the back of its tail to the tip of its
// head, the whole length that the picture shows.
struct Segment {
    QPointF a; // back of the tail
    QPointF b; // tip of the head

    QPointF middle() const { return (a + b) / 2; }
};

// The segment of a placement (code 0..15). The end points are found as the picture finds them:
// the rectangle is the size table's width x height at the placement's x, y; MatchStrokeIn gives
// the stick's centre line in it, and the segment runs on along that line for half the stick's
// width behind the tail and for HeadAlong past the head's centre, so that it ends where the
// drawn outline ends. Matches drawn end to end in rectangles 26 pixels apart then meet within
// a fraction of a pixel.
Segment PlacementSegment(const Placement &p);

// How far apart two end points may lie for two matches to be on the same place.
inline constexpr double SamePlaceTolerance = 3.0;

// True when the two segments coincide within `tolerance` pixels at both ends, in either
// direction: a match turned end for end where it lies has not moved.
inline bool SamePlace(const Segment &s, const Segment &t, double tolerance = SamePlaceTolerance)
{
    // Within means at most: a whole number of pixels apart is not lost to rounding.
    const double limit = tolerance * tolerance + 1e-6;
    auto near = [limit](const QPointF &p, const QPointF &q) {
        const double dx = p.x() - q.x();
        const double dy = p.y() - q.y();
        return dx * dx + dy * dy <= limit;
    };
    // Segments that coincide have their middles within the tolerance, which most pairs fail.
    const QPointF m = s.a + s.b - t.a - t.b;
    const double most = 2 * tolerance + 1e-6;
    if (m.x() > most || m.x() < -most || m.y() > most || m.y() < -most)
        return false;
    return (near(s.a, t.a) && near(s.b, t.b)) || (near(s.a, t.b) && near(s.b, t.a));
}

// The same for two placements.
bool SamePlace(const Placement &p, const Placement &q, double tolerance = SamePlaceTolerance);

} // namespace sparvel
