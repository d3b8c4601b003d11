#include "proof/figure.h"

#include "board/orientation.h"

#include <QVarLengthArray>

#include <cstdlib>

namespace sparvel {

Figure MakeFigure(const QVector<Placement> &placements, const QVector<int> &lines)
{
    Figure figure;
    figure.reserve(placements.size());
    for (qsizetype i = 0; i < placements.size(); ++i)
        figure.append({placements[i], PlacementSegment(placements[i]), lines.value(i, 0)});
    return figure;
}

Figure MakeFigure(const QVector<Placement> &placements, const QVector<NumberLines> &lines)
{
    Figure figure;
    figure.reserve(placements.size());
    for (qsizetype i = 0; i < placements.size(); ++i)
        figure.append({placements[i], PlacementSegment(placements[i]), i < lines.size() ? lines[i].x : 0});
    return figure;
}

QVector<QVector<int>> SamePlaceGroups(const Figure &figure)
{
    QVector<QVector<int>> groups;
    QVarLengthArray<bool, 64> grouped(figure.size(), false);
    // Matches of one direction class on the same place have boxes of one size a few pixels
    // apart at most, which a comparison of whole numbers finds first.
    constexpr int Near = int(SamePlaceTolerance) + 2;
    for (int i = 0; i < figure.size(); ++i) {
        if (grouped[i])
            continue;
        QVector<int> group;
        const Placement &p = figure[i].p;
        for (int j = i + 1; j < figure.size(); ++j) {
            const Placement &q = figure[j].p;
            if (!grouped[j] && DirectionClass(p.o) == DirectionClass(q.o) && std::abs(p.x - q.x) <= Near
                && std::abs(p.y - q.y) <= Near && SamePlace(figure[i].s, figure[j].s)) {
                if (group.isEmpty())
                    group.append(i);
                group.append(j);
                grouped[j] = true;
            }
        }
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups;
}

Overhang PictureOverhang(const Placement &p, int width, int height)
{
    const Orientation &o = Orientations[size_t(p.o) % NumOrientations];
    Overhang h;
    h.left = qMax(0, -int(p.x));
    h.top = qMax(0, -int(p.y));
    h.right = qMax(0, p.x + o.width - width);
    h.bottom = qMax(0, p.y + o.height - height);
    return h;
}

} // namespace sparvel
