// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/enclosure.h"

#include "proof/shapes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace sparvel {

namespace {

double Cross(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

double DistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double length = QPointF::dotProduct(d, d);
    const double t =
        length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
    const QPointF e = p - (a + t * d);
    return std::sqrt(QPointF::dotProduct(e, e));
}

// Even-odd test of a point against a closed walk of corners.
bool Inside(const QPointF &p, const QVector<QPointF> &corners)
{
    bool in = false;
    for (qsizetype i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const QPointF &a = corners[i];
        const QPointF &b = corners[j];
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            in = !in;
    }
    return in;
}

} // namespace

double AreaTolerance(const Figure &figure)
{
    const auto slanted = std::count_if(figure.begin(), figure.end(), [](const FigureMatch &m) {
        return DirectionClass(m.p.o) % 4 != 0;
    });
    return 0.05 + 0.01 * double(slanted);
}

Enclosure EnclosureOf(const Figure &figure)
{
    Enclosure e;
    const EndNodes ends = FindEndNodes(figure);
    const int nodeCount = int(ends.nodes.size());
    struct Edge {
        int a;
        int b;
    };
    QVector<Edge> edges;
    for (int i = 0; i < figure.size(); ++i) {
        const int a = ends.endNode[2 * i];
        const int b = ends.endNode[2 * i + 1];
        if (a != b)
            edges.append({a, b});
    }
    // Each node where the matches meeting there reach when each is taken as long as the 26-pixel
    // pitch at which matches are laid end to end (its picture is a fifth of a pixel shorter at
    // each end), so that a square of n matches a side has an area of n x n unit squares.
    QVarLengthArray<QPointF, 128> at(nodeCount, QPointF());
    {
        QVarLengthArray<int, 128> count(nodeCount, 0);
        for (int i = 0; i < figure.size(); ++i) {
            const Segment &s = figure[i].s;
            const QPointF half =
                (s.b - s.a) * (UnitSide / 2 / std::hypot(s.b.x() - s.a.x(), s.b.y() - s.a.y()));
            at[ends.endNode[2 * i]] += s.middle() - half;
            at[ends.endNode[2 * i + 1]] += s.middle() + half;
            ++count[ends.endNode[2 * i]];
            ++count[ends.endNode[2 * i + 1]];
        }
        for (int k = 0; k < nodeCount; ++k)
            at[k] /= std::max(1, count[k]);
    }
    // Matches meet only at their nodes: no crossing, no end on the side of another match.
    for (int i = 0; i < edges.size(); ++i) {
        for (int j = i + 1; j < edges.size(); ++j) {
            const Edge &s = edges[i];
            const Edge &t = edges[j];
            const bool shareA = s.a == t.a || s.a == t.b;
            const bool shareB = s.b == t.a || s.b == t.b;
            if (shareA && shareB) {
                e.crossed = true; // two matches between the same two nodes lie on one another
                return e;
            }
            if (shareA || shareB)
                continue;
            const double d1 = Cross(at[s.a], at[s.b], at[t.a]),
                         d2 = Cross(at[s.a], at[s.b], at[t.b]);
            const double d3 = Cross(at[t.a], at[t.b], at[s.a]),
                         d4 = Cross(at[t.a], at[t.b], at[s.b]);
            const bool cross = ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
            const bool touch = std::min({DistanceToSegment(at[t.a], at[s.a], at[s.b]),
                                         DistanceToSegment(at[t.b], at[s.a], at[s.b]),
                                         DistanceToSegment(at[s.a], at[t.a], at[t.b]),
                                         DistanceToSegment(at[s.b], at[t.a], at[t.b])})
                               <= MeetTolerance;
            if (cross || touch) {
                e.crossed = true;
                return e;
            }
        }
    }

    // Half-edges 2k (a to b) and 2k + 1 (b to a); round each node in the order of their angles.
    QVector<QVector<int>> around(nodeCount);
    auto from = [&](int h) { return h % 2 == 0 ? edges[h / 2].a : edges[h / 2].b; };
    auto to = [&](int h) { return h % 2 == 0 ? edges[h / 2].b : edges[h / 2].a; };
    auto angle = [&](int h) {
        const QPointF d = at[to(h)] - at[from(h)];
        return std::atan2(d.y(), d.x());
    };
    for (int h = 0; h < 2 * edges.size(); ++h)
        around[from(h)].append(h);
    QVector<int> position(2 * edges.size());
    for (QVector<int> &list : around) {
        std::sort(list.begin(), list.end(), [&](int x, int y) { return angle(x) < angle(y); });
        for (qsizetype k = 0; k < list.size(); ++k)
            position[list[k]] = int(k);
    }
    // After arriving along h, a face goes on along the half-edge before h's twin round the node
    // it arrived at; so every bounded face comes out with a positive area (y downward) and the
    // outer face of each connected part with a negative one.
    auto next = [&](int h) {
        const QVector<int> &list = around[to(h)];
        const int twin = h ^ 1;
        return list[(position[twin] + list.size() - 1) % list.size()];
    };
    // Connected parts, by node.
    QVector<int> part(nodeCount, -1);
    int parts = 0;
    for (int n = 0; n < nodeCount; ++n) {
        if (part[n] >= 0 || around[n].isEmpty())
            continue;
        QVector<int> stack{n};
        part[n] = parts;
        while (!stack.isEmpty()) {
            const int k = stack.takeLast();
            for (int h : around[k]) {
                if (part[to(h)] < 0) {
                    part[to(h)] = parts;
                    stack.append(to(h));
                }
            }
        }
        ++parts;
    }
    QVector<double> enclosed(parts, 0.0);
    QVector<QVector<QPointF>> outline(parts);
    QVector<bool> walked(2 * edges.size(), false);
    for (int start = 0; start < 2 * edges.size(); ++start) {
        if (walked[start])
            continue;
        double twice = 0;
        QVector<QPointF> corners;
        for (int h = start; !walked[h]; h = next(h)) {
            walked[h] = true;
            const QPointF &p = at[from(h)];
            const QPointF &q = at[to(h)];
            twice += p.x() * q.y() - q.x() * p.y();
            corners.append(p);
        }
        const int k = part[from(start)];
        if (twice > 0) {
            enclosed[k] += twice / 2;
            ++e.regions;
        } else {
            outline[k] = corners;
        }
    }
    // A part that lies within another's outline adds nothing to what that one encloses.
    for (int k = 0; k < parts; ++k) {
        bool within = false;
        for (int other = 0; other < parts && !within; ++other) {
            if (other == k || enclosed[other] <= 0)
                continue;
            const int node = int(std::find(part.begin(), part.end(), k) - part.begin());
            within = Inside(at[node], outline[other]);
        }
        if (!within)
            e.area += enclosed[k] / UnitSquarePixels;
    }
    const bool allTwo = std::all_of(around.begin(), around.end(), [](const QVector<int> &list) {
        return list.isEmpty() || list.size() == 2;
    });
    e.fence = parts == 1 && allTwo && edges.size() >= 3 && edges.size() == figure.size()
              && e.regions == 1;
    return e;
}

bool ForEachFence(const Lattice &lattice, int length, int newPlaces,
                  const std::function<bool()> &tick,
                  const std::function<bool(const PlaceSet &)> &found)
{
    if (length < 3)
        return true;
    const int nodeCount = int(lattice.nodes.size());
    double longest = 0;
    for (const Lattice::Step &step : lattice.steps)
        longest = std::max(longest, std::hypot(step.along.x(), step.along.y()));
    // The fence's least node is one of the trick's, unless the fence is all new places.
    QVector<bool> onTrick(nodeCount, false);
    for (int p : lattice.trick.members()) {
        if (lattice.places[p].a >= 0)
            onTrick[lattice.places[p].a] = true;
        if (lattice.places[p].b >= 0)
            onTrick[lattice.places[p].b] = true;
    }
    QVector<bool> visited(nodeCount, false);
    PlaceSet fence;
    int start = 0;
    std::function<bool(int, int, int)> walk = [&](int node, int steps, int fresh) -> bool {
        for (int g = 0; g < lattice.steps.size(); ++g) {
            for (int sense = 0; sense < 2; ++sense) {
                const Lattice::Link &link = lattice.link(node, g, sense);
                if (link.place < 0)
                    continue;
                const int isNew = lattice.trick.contains(link.place) ? 0 : 1;
                if (fresh + isNew > newPlaces)
                    continue;
                if (!tick())
                    return false;
                if (link.node == start) {
                    if (steps + 1 == length && fresh + isNew == newPlaces) {
                        PlaceSet closed = fence;
                        closed.insert(link.place);
                        if (!found(closed))
                            return false;
                    }
                    continue;
                }
                if (link.node < start || visited[link.node] || steps + 1 >= length)
                    continue;
                const QPointF back = lattice.nodes[link.node] - lattice.nodes[start];
                if (std::hypot(back.x(), back.y()) > (length - steps - 1) * longest + MeetTolerance)
                    continue;
                visited[link.node] = true;
                fence.insert(link.place);
                const bool go = walk(link.node, steps + 1, fresh + isNew);
                fence.erase(link.place);
                visited[link.node] = false;
                if (!go)
                    return false;
            }
        }
        return true;
    };
    const bool anyOld = length > newPlaces;
    for (start = 0; start < nodeCount; ++start) {
        if (anyOld && !onTrick[start])
            continue;
        visited[start] = true;
        const bool go = walk(start, 0, 0);
        visited[start] = false;
        if (!go)
            return false;
    }
    return true;
}

} // namespace sparvel
