// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/segment.h"

#include "board/orientation.h"

#include <QSizeF>

#include <algorithm>
#include <array>
#include <cmath>

namespace sparvel {

namespace {

// Works out where a match of each direction is drawn and compares placements by the resulting
// segments. MatchStrokeIn finds the longest outline that fits a rectangle, measuring trial lengths
// through LongestFitting and MatchExtent, and centres it there. SegmentTable does this once per
// code on first use, and PlacementSegment only shifts the stored segment by the placement's
// offset.
constexpr double Pi = 3.14159265358979323846;

// The bounding box of a match of centre-line length `length` running from the origin towards
// `along`: the stick with its rounded end, and the head around the far end.
QRectF MatchExtent(const QPointF &along, double length)
{
    const QPointF head = along * length;
    const QPointF across(-along.y(), along.x());
    double left = -MatchStickWidth / 2, right = MatchStickWidth / 2;
    double top = -MatchStickWidth / 2, bottom = MatchStickWidth / 2;
    // The head's oval is sampled every 15 degrees. In slanting directions this can miss its true
    // edge by about 0.03 pixel, which the 0.2 margin in LongestFitting covers.
    for (int i = 0; i < 24; ++i) {
        const double t = i * Pi / 12;
        const QPointF rim = head + along * (MatchHeadAlong * std::cos(t))
                            + across * (MatchHeadAcross * std::sin(t));
        left = std::min(left, rim.x());
        right = std::max(right, rim.x());
        top = std::min(top, rim.y());
        bottom = std::max(bottom, rim.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The longest match in direction `along` whose whole extent fits inside `bounds`.
double LongestFitting(const QPointF &along, const QSizeF &bounds)
{
    double low = 0;
    double high = bounds.width() + bounds.height();
    // Bisection: low is 0 or a length that was seen to fit. For 6 x 26 the range starts at 32, and
    // 16 halvings narrow it to about 0.0005 pixel.
    for (int i = 0; i < 16; ++i) {
        const double mid = (low + high) / 2;
        const QRectF extent = MatchExtent(along, mid);
        if (extent.width() <= bounds.width() - 0.2 && extent.height() <= bounds.height() - 0.2)
            low = mid;
        else
            high = mid;
    }
    return low;
}

// The segment of each code in its size-table rectangle at (0, 0), worked out once.
const std::array<Segment, NumOrientations> &SegmentTable()
{
    static const std::array<Segment, NumOrientations> table = [] {
        std::array<Segment, NumOrientations> segments;
        for (int code = 0; code < NumOrientations; ++code) {
            const Orientation &o = Orientations[code];
            const MatchStroke stroke = MatchStrokeIn(code, QRectF(0, 0, o.width, o.height));
            const QPointF along = MatchDirection(code);
            segments[code] = {stroke.tail - along * (MatchStickWidth / 2),
                              stroke.head + along * MatchHeadAlong};
        }
        return segments;
    }();
    return table;
}

} // namespace

QPointF MatchDirection(int code)
{
    // The y axis points down, hence the negated cosine: code 4 is 90 degrees and gives (1, 0),
    // east.
    const double angle = code * 22.5 * Pi / 180;
    return QPointF(std::sin(angle), -std::cos(angle));
}

MatchStroke MatchStrokeIn(int code, const QRectF &bounds)
{
    const QPointF along = MatchDirection(code);
    static const double uprightLength =
        LongestFitting(MatchDirection(0), QSizeF(Orientations[0].width, Orientations[0].height));
    // The cap keeps slanted matches from growing: 23 x 23 would hold about 25.6 pixels along its
    // diagonal, but the upright length is about 20.7.
    const double length = std::min(uprightLength, LongestFitting(along, bounds.size()));
    const QRectF extent = MatchExtent(along, length);
    // The extent was measured with the tail at the origin, so this difference moves the outline's
    // centre onto that of the bounds.
    const QPointF tail = bounds.center() - extent.center();
    return {tail, tail + along * length};
}

Segment PlacementSegment(const Placement &p)
{
    // The remainder keeps the index inside the table for a code outside 0..15: 16 reads entry 0
    // and -1 reads entry 15.
    const Segment &s = SegmentTable()[size_t(p.o) % NumOrientations];
    const QPointF at(p.x, p.y);
    return {s.a + at, s.b + at};
}

bool SamePlace(const Placement &p, const Placement &q, double tolerance)
{
    return SamePlace(PlacementSegment(p), PlacementSegment(q), tolerance);
}

} // namespace sparvel
