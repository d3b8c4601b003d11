#include "proof/figure.h"

#include "board/orientation.h"

namespace sparvel {

Figure MakeFigure(const QVector<Placement> &placements, const QVector<int> &lines)
{
    Figure figure;
    figure.reserve(placements.size());
    for (qsizetype i = 0; i < placements.size(); ++i)
        figure.append({placements[i], PlacementSegment(placements[i]), lines.value(i, 0)});
    return figure;
}

QVector<QVector<int>> SamePlaceGroups(const Figure &figure)
{
    QVector<QVector<int>> groups;
    QVector<bool> grouped(figure.size(), false);
    for (int i = 0; i < figure.size(); ++i) {
        if (grouped[i])
            continue;
        QVector<int> group;
        for (int j = i + 1; j < figure.size(); ++j) {
            if (!grouped[j] && DirectionClass(figure[i].p.o) == DirectionClass(figure[j].p.o)
                && SamePlace(figure[i].s, figure[j].s)) {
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
