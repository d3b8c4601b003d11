// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/figure.h"

#include "board/orientation.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>

namespace sparvel {

Figure MakeFigure(const QVector<Placement> &placements, const QVector<NumberLines> &lines)
{
    Figure figure;
    figure.reserve(placements.size());
    for (qsizetype i = 0; i < placements.size(); ++i)
        figure.append(
            {placements[i], PlacementSegment(placements[i]), i < lines.size() ? lines[i].x : 0});
    return figure;
}

// Each match not yet grouped gathers the later ungrouped ones on its place. They are compared with
// that first match only, not with one another, so no index lands in two groups.
QVector<QVector<int>> SamePlaceGroups(const Figure &figure)
{
    QVector<QVector<int>> groups;
    const int n = int(figure.size());
    QVarLengthArray<bool, 64> grouped(n, false);
    // Matches of one direction class on the same place have boxes of one size a few pixels
    // apart at most, so each match is compared only with those whose x lies that near, found
    // in the matches sorted by x.
    constexpr int Near = int(SamePlaceTolerance) + 2;
    QVarLengthArray<int, 64> byX(n);
    for (int i = 0; i < n; ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return figure[a].p.x < figure[b].p.x; });
    for (int i = 0; i < n; ++i) {
        if (grouped[i])
            continue;
        const Placement &p = figure[i].p;
        // The binary search needs byX sorted by x; the walk from here includes match i itself,
        // which j > i drops.
        const int *from = std::lower_bound(byX.begin(), byX.end(), p.x - Near,
                                           [&](int k, int x) { return figure[k].p.x < x; });
        QVarLengthArray<int, 8> same;
        for (const int *k = from; k != byX.end() && figure[*k].p.x <= p.x + Near; ++k) {
            const int j = *k;
            const Placement &q = figure[j].p;
            if (j > i && !grouped[j] && DirectionClass(p.o) == DirectionClass(q.o)
                && std::abs(p.y - q.y) <= Near && SamePlace(figure[i].s, figure[j].s))
                same.append(j);
        }
        if (same.isEmpty())
            continue;
        // Candidates arrive in x order, so sorting the indices restores figure order; i is smaller
        // than all of them and leads the group.
        std::sort(same.begin(), same.end());
        QVector<int> group{i};
        for (int j : same) {
            group.append(j);
            grouped[j] = true;
        }
        groups.append(group);
    }
    return groups;
}

Overhang PictureOverhang(const Placement &p, int width, int height)
{
    const Orientation &o = Orientations[size_t(p.o) % NumOrientations];
    Overhang h;
    // With x = -3 the left overhang is 3; with x = 90, a picture 20 wide and a box 100 wide, the
    // right one is 10.
    h.left = qMax(0, -int(p.x));
    h.top = qMax(0, -int(p.y));
    h.right = qMax(0, p.x + o.width - width);
    h.bottom = qMax(0, p.y + o.height - height);
    return h;
}

} // namespace sparvel
