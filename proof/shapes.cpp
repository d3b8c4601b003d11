// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/shapes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace sparvel {

namespace {

// The end points of the figure's matches, gathered into nodes where they meet, and each match
// an edge between the nodes of its two ends. Figures that can be laid out hold at most 63
// matches, so everything fits the arrays' own room and nothing is allocated.
struct Graph {
    struct Edge {
        int to;
        int match;
    };
    EndNodes ends;
    QVarLengthArray<int, 129> first;  // per node, where its edges begin in `edges`; one more
    QVarLengthArray<Edge, 128> edges; // grouped by the node they leave (each match both ways)

    explicit Graph(const Figure &figure) : ends(FindEndNodes(figure))
    {
        const int n = int(ends.nodes.size());
        first.resize(n + 1);
        std::fill(first.begin(), first.end(), 0);
        for (int i = 0; i < figure.size(); ++i) {
            if (endNode(2 * i) != endNode(2 * i + 1)) {
                ++first[endNode(2 * i) + 1];
                ++first[endNode(2 * i + 1) + 1];
            }
        }
        for (int k = 0; k < n; ++k)
            first[k + 1] += first[k];
        edges.resize(first[n]);
        QVarLengthArray<int, 128> fill(first.begin(), first.end() - 1);
        for (int i = 0; i < figure.size(); ++i) {
            const int a = endNode(2 * i);
            const int b = endNode(2 * i + 1);
            if (a == b)
                continue;
            edges[fill[a]++] = {b, i};
            edges[fill[b]++] = {a, i};
        }
    }

    int endNode(int end) const { return ends.endNode[end]; }
    const QPointF &node(int k) const { return ends.nodes[k]; }
    int nodeCount() const { return int(ends.nodes.size()); }
    int degree(int node) const { return first[node + 1] - first[node]; }
    const Edge *begin(int node) const { return edges.data() + first[node]; }
    const Edge *end(int node) const { return edges.data() + first[node + 1]; }
};

// The nodes at the ends of a shape's matches, ascending.
QVector<int> NodesOf(const Graph &g, const QVector<int> &matches)
{
    QVector<int> nodes;
    for (int m : matches) {
        for (int end : {2 * m, 2 * m + 1}) {
            if (!nodes.contains(g.endNode(end)))
                nodes.append(g.endNode(end));
        }
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// The node one match east (dx = 1) or south (dy = 1) of `node` along the axis, with the matches
// that lie there; -1 when there is none.
using MatchList = QVarLengthArray<int, 32>;

int Step(const Graph &g, const Figure &figure, int node, bool east, MatchList *matches)
{
    int next = -1;
    for (const Graph::Edge *e = g.begin(node); e != g.end(node); ++e) {
        const int code = figure[e->match].p.o;
        if (DirectionClass(code) != (east ? 4 : 0))
            continue;
        const QPointF d = g.node(e->to) - g.node(node);
        if ((east ? d.x() : d.y()) <= 0)
            continue;
        if (next < 0)
            next = e->to;
        if (e->to == next && matches)
            matches->append(e->match);
    }
    return next;
}

} // namespace

EndNodes FindEndNodes(const Figure &figure)
{
    EndNodes ends;
    auto nodeAt = [&ends](const QPointF &p) {
        // A node further than the tolerance on one axis is too far: most are, and go at one test.
        constexpr double Far = MeetTolerance + 1e-6;
        for (int i = 0; i < ends.nodes.size(); ++i) {
            const QPointF d = ends.nodes[i] - p;
            if (d.x() > Far || d.x() < -Far)
                continue;
            if (d.x() * d.x() + d.y() * d.y() <= MeetTolerance * MeetTolerance + 1e-6)
                return i;
        }
        ends.nodes.append(p);
        return int(ends.nodes.size() - 1);
    };
    for (const FigureMatch &m : figure) {
        ends.endNode.append(nodeAt(m.s.a));
        ends.endNode.append(nodeAt(m.s.b));
    }
    // Each node where its end points lie on the whole, not where the first of them lies.
    QVarLengthArray<QPointF, 128> sum(ends.nodes.size(), QPointF());
    QVarLengthArray<int, 128> count(ends.nodes.size(), 0);
    for (int i = 0; i < figure.size(); ++i) {
        sum[ends.endNode[2 * i]] += figure[i].s.a;
        sum[ends.endNode[2 * i + 1]] += figure[i].s.b;
        ++count[ends.endNode[2 * i]];
        ++count[ends.endNode[2 * i + 1]];
    }
    for (qsizetype k = 0; k < ends.nodes.size(); ++k)
        ends.nodes[k] = sum[k] / count[k];
    return ends;
}

namespace {

bool AnyAxisMatch(const Figure &figure)
{
    return std::any_of(figure.begin(), figure.end(),
                       [](const FigureMatch &m) { return DirectionClass(m.p.o) % 4 == 0; });
}

// The squares of the figure of graph g, which has an upright or a flat match.
QVector<Shape> SquaresOf(const Graph &g, const Figure &figure)
{
    QVector<Shape> squares;
    for (int corner = 0; corner < g.nodeCount(); ++corner) {
        if (g.degree(corner) < 2 || Step(g, figure, corner, true, nullptr) < 0
            || Step(g, figure, corner, false, nullptr) < 0)
            continue;
        MatchList top, left;
        int east = corner;
        int south = corner;
        for (int side = 1;; ++side) {
            east = Step(g, figure, east, true, &top);
            south = Step(g, figure, south, false, &left);
            if (east < 0 || south < 0)
                break;
            MatchList right, bottom;
            int c1 = east;
            int c2 = south;
            for (int k = 0; k < side && c1 >= 0 && c2 >= 0; ++k) {
                c1 = Step(g, figure, c1, false, &right);
                c2 = Step(g, figure, c2, true, &bottom);
            }
            if (c1 < 0 || c1 != c2)
                continue;
            Shape square;
            square.size = side;
            square.matches.reserve(top.size() + left.size() + right.size() + bottom.size());
            for (const MatchList *sideMatches : {&top, &left, &right, &bottom}) {
                for (int m : *sideMatches)
                    square.matches.append(m);
            }
            std::sort(square.matches.begin(), square.matches.end());
            square.nodes = NodesOf(g, square.matches);
            squares.append(square);
        }
    }
    return squares;
}

} // namespace

QVector<Shape> FindSquares(const Figure &figure)
{
    return AnyAxisMatch(figure) ? SquaresOf(Graph(figure), figure) : QVector<Shape>{};
}

bool AllOneSize(const QVector<Shape> &shapes)
{
    return std::all_of(shapes.begin(), shapes.end(),
                       [&](const Shape &s) { return s.size == shapes.front().size; });
}

std::optional<std::pair<int, int>> TouchingShapes(const QVector<Shape> &shapes)
{
    for (int i = 0; i < shapes.size(); ++i) {
        for (int j = i + 1; j < shapes.size(); ++j) {
            const QVector<int> &a = shapes[i].nodes;
            const QVector<int> &b = shapes[j].nodes;
            auto x = a.begin();
            auto y = b.begin();
            while (x != a.end() && y != b.end()) {
                if (*x == *y)
                    return std::make_pair(i, j);
                if (*x < *y)
                    ++x;
                else
                    ++y;
            }
        }
    }
    return std::nullopt;
}

QVector<int> LooseMatches(const Figure &figure, const QVector<Shape> &shapes)
{
    QVector<bool> used(figure.size(), false);
    for (const Shape &s : shapes) {
        for (int m : s.matches)
            used[m] = true;
    }
    QVector<int> loose;
    for (int i = 0; i < figure.size(); ++i) {
        if (!used[i])
            loose.append(i);
    }
    return loose;
}

namespace {

// The triangles of the figure of graph g, which has three matches or more.
QVector<Shape> TrianglesOf(const Graph &g, const Figure &figure)
{
    QVector<Shape> triangles;
    const int n = g.nodeCount();
    // A corner of a triangle is a node where two matches meet.
    int corners = 0;
    for (int k = 0; k < n; ++k)
        corners += g.degree(k) >= 2 ? 1 : 0;
    if (corners < 3)
        return triangles;
    // For each node, the nodes that a straight run of matches from it leads to, with the run's
    // direction and its matches: reach[first[k]] up to reach[first[k + 1]], each run's matches
    // runMatches[from] up to runMatches[from + length].
    struct Reach {
        int node;
        int direction;
        int from;
        int length;
    };
    QVarLengthArray<Reach, 512> reach;
    QVarLengthArray<int, 129> first;
    QVarLengthArray<int, 1024> runMatches;
    for (int start = 0; start < n; ++start) {
        first.append(int(reach.size()));
        for (const Graph::Edge *e = g.begin(start); e != g.end(start); ++e) {
            const int direction = DirectionClass(figure[e->match].p.o);
            const QPointF along = g.node(e->to) - g.node(start);
            int at = e->to;
            const int from = int(runMatches.size());
            runMatches.append(e->match);
            for (int steps = 0; steps <= figure.size(); ++steps) {
                bool known = false;
                for (int k = first.back(); k < reach.size() && !known; ++k)
                    known = reach[k].node == at;
                if (!known)
                    reach.append({at, direction, from, int(runMatches.size()) - from});
                int next = -1;
                for (const Graph::Edge *f = g.begin(at); f != g.end(at); ++f) {
                    const QPointF d = g.node(f->to) - g.node(at);
                    if (DirectionClass(figure[f->match].p.o) == direction
                        && d.x() * along.x() + d.y() * along.y() > 0) {
                        next = f->to;
                        runMatches.append(f->match);
                        break;
                    }
                }
                if (next < 0)
                    break;
                at = next;
            }
        }
    }
    first.append(int(reach.size()));
    auto run = [&](int a, int b) -> const Reach * {
        for (int k = first[a]; k < first[a + 1]; ++k) {
            if (reach[k].node == b)
                return &reach[k];
        }
        return nullptr;
    };
    for (int a = 0; a < n; ++a) {
        for (int i = first[a]; i < first[a + 1]; ++i) {
            const Reach &b = reach[i];
            if (b.node <= a)
                continue;
            for (int j = first[a]; j < first[a + 1]; ++j) {
                const Reach &c = reach[j];
                if (c.node <= b.node || b.direction == c.direction)
                    continue;
                const Reach *bc = run(b.node, c.node);
                if (!bc || bc->direction == b.direction || bc->direction == c.direction)
                    continue;
                Shape triangle;
                triangle.size = ShapeSize(b.length, c.length, bc->length);
                for (const Reach *side : {&b, &c, bc}) {
                    for (int k = side->from; k < side->from + side->length; ++k)
                        triangle.matches.append(runMatches[k]);
                }
                std::sort(triangle.matches.begin(), triangle.matches.end());
                triangle.matches.erase(
                    std::unique(triangle.matches.begin(), triangle.matches.end()),
                    triangle.matches.end());
                triangle.nodes = NodesOf(g, triangle.matches);
                triangles.append(triangle);
            }
        }
    }
    return triangles;
}

} // namespace

QVector<Shape> FindTriangles(const Figure &figure)
{
    return figure.size() >= 3 ? TrianglesOf(Graph(figure), figure) : QVector<Shape>{};
}

FigureShapes FindShapes(const Figure &figure)
{
    FigureShapes shapes;
    const bool squares = AnyAxisMatch(figure);
    const bool triangles = figure.size() >= 3;
    if (!squares && !triangles)
        return shapes;
    const Graph g(figure);
    if (squares)
        shapes.squares = SquaresOf(g, figure);
    if (triangles)
        shapes.triangles = TrianglesOf(g, figure);
    return shapes;
}

} // namespace sparvel
