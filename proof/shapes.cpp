#include "proof/shapes.h"

#include <QElapsedTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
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
    QVarLengthArray<QPointF, 128> nodes;
    QVarLengthArray<int, 128> endNode; // per match: node of end a, then node of end b
    QVarLengthArray<int, 129> first;   // per node, where its edges begin in `edges`; one more
    QVarLengthArray<Edge, 128> edges;  // grouped by the node they leave (each match both ways)

    explicit Graph(const Figure &figure)
    {
        for (const FigureMatch &m : figure) {
            endNode.append(nodeAt(m.s.a));
            endNode.append(nodeAt(m.s.b));
        }
        const int n = int(nodes.size());
        first.resize(n + 1);
        std::fill(first.begin(), first.end(), 0);
        for (int i = 0; i < figure.size(); ++i) {
            if (endNode[2 * i] != endNode[2 * i + 1]) {
                ++first[endNode[2 * i] + 1];
                ++first[endNode[2 * i + 1] + 1];
            }
        }
        for (int k = 0; k < n; ++k)
            first[k + 1] += first[k];
        edges.resize(first[n]);
        QVarLengthArray<int, 128> fill(first.begin(), first.end() - 1);
        for (int i = 0; i < figure.size(); ++i) {
            const int a = endNode[2 * i];
            const int b = endNode[2 * i + 1];
            if (a == b)
                continue;
            edges[fill[a]++] = {b, i};
            edges[fill[b]++] = {a, i};
        }
    }

    int degree(int node) const { return first[node + 1] - first[node]; }
    const Edge *begin(int node) const { return edges.data() + first[node]; }
    const Edge *end(int node) const { return edges.data() + first[node + 1]; }

    int nodeAt(const QPointF &p)
    {
        for (int i = 0; i < nodes.size(); ++i) {
            const QPointF d = nodes[i] - p;
            if (d.x() * d.x() + d.y() * d.y() <= MeetTolerance * MeetTolerance + 1e-6)
                return i;
        }
        nodes.append(p);
        return int(nodes.size() - 1);
    }
};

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
        const QPointF d = g.nodes[e->to] - g.nodes[node];
        if ((east ? d.x() : d.y()) <= 0)
            continue;
        if (next < 0)
            next = e->to;
        if (e->to == next && matches)
            matches->append(e->match);
    }
    return next;
}

// How many ways there are to choose k of n things (at most k when `upTo`), capped far above
// anything a search could go through.
double WaysToChoose(int n, int k, bool upTo)
{
    double total = 0;
    double ways = 1; // n choose 0
    for (int j = 0; j <= k && j <= n; ++j) {
        if (upTo || j == k)
            total += ways;
        ways = ways * (n - j) / (j + 1);
    }
    return std::min(total, 1e18);
}

} // namespace

QVector<Square> FindSquares(const Figure &figure)
{
    QVector<Square> squares;
    bool anyAxis = false;
    for (const FigureMatch &m : figure)
        anyAxis = anyAxis || DirectionClass(m.p.o) % 4 == 0;
    if (!anyAxis)
        return squares;
    const Graph g(figure);
    for (int corner = 0; corner < g.nodes.size(); ++corner) {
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
            Square square;
            square.side = side;
            square.matches.reserve(top.size() + left.size() + right.size() + bottom.size());
            for (const MatchList *sideMatches : {&top, &left, &right, &bottom}) {
                for (int m : *sideMatches)
                    square.matches.append(m);
            }
            std::sort(square.matches.begin(), square.matches.end());
            squares.append(square);
        }
    }
    return squares;
}

bool AllOneSize(const QVector<Square> &squares)
{
    return std::all_of(squares.begin(), squares.end(),
                       [&](const Square &s) { return s.side == squares.front().side; });
}

QVector<int> LooseMatches(const Figure &figure, const QVector<Square> &squares)
{
    QVector<bool> used(figure.size(), false);
    for (const Square &s : squares) {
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

int CountTriangles(const Figure &figure)
{
    if (figure.size() < 3)
        return 0;
    const Graph g(figure);
    const int n = int(g.nodes.size());
    // A corner of a triangle is a node where two matches meet.
    int corners = 0;
    for (int k = 0; k < n; ++k)
        corners += g.degree(k) >= 2 ? 1 : 0;
    if (corners < 3)
        return 0;
    // For each node, the nodes that a straight run of matches from it leads to, with the run's
    // direction: reach[first[k]] up to reach[first[k + 1]].
    struct Reach {
        int node;
        int direction;
    };
    QVarLengthArray<Reach, 512> reach;
    QVarLengthArray<int, 129> first;
    for (int start = 0; start < n; ++start) {
        first.append(int(reach.size()));
        for (const Graph::Edge *e = g.begin(start); e != g.end(start); ++e) {
            const int direction = DirectionClass(figure[e->match].p.o);
            const QPointF along = g.nodes[e->to] - g.nodes[start];
            int at = e->to;
            for (int steps = 0; steps <= figure.size(); ++steps) {
                bool known = false;
                for (int k = first.back(); k < reach.size() && !known; ++k)
                    known = reach[k].node == at;
                if (!known)
                    reach.append({at, direction});
                int next = -1;
                for (const Graph::Edge *f = g.begin(at); f != g.end(at); ++f) {
                    const QPointF d = g.nodes[f->to] - g.nodes[at];
                    if (DirectionClass(figure[f->match].p.o) == direction
                        && d.x() * along.x() + d.y() * along.y() > 0) {
                        next = f->to;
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
    auto direction = [&](int a, int b) {
        for (int k = first[a]; k < first[a + 1]; ++k) {
            if (reach[k].node == b)
                return reach[k].direction;
        }
        return -1;
    };
    int triangles = 0;
    for (int a = 0; a < n; ++a) {
        for (int i = first[a]; i < first[a + 1]; ++i) {
            const Reach &b = reach[i];
            if (b.node <= a)
                continue;
            for (int j = first[a]; j < first[a + 1]; ++j) {
                const Reach &c = reach[j];
                if (c.node <= b.node || b.direction == c.direction)
                    continue;
                const int bc = direction(b.node, c.node);
                if (bc >= 0 && bc != b.direction && bc != c.direction)
                    ++triangles;
            }
        }
    }
    return triangles;
}

RemovalSearch FindRemovals(const Figure &figure, int count, int squares, bool equal,
                           const QVector<int> &except, qint64 budgetMs)
{
    return FindRemovals(figure, FindSquares(figure), count, squares, equal, except, budgetMs);
}

RemovalSearch FindRemovals(const Figure &figure, const QVector<Square> &all, int count, int squares,
                           bool equal, const QVector<int> &except, qint64 budgetMs)
{
    RemovalSearch search;
    const int n = int(figure.size());
    if (count <= 0 || count >= n || n > 64)
        return search;
    struct Mask {
        quint64 bits;
        int side;
    };
    QVector<Mask> masks;
    quint64 inSomeSquare = 0;
    for (const Square &s : all) {
        quint64 bits = 0;
        for (int m : s.matches)
            bits |= quint64(1) << m;
        masks.append({bits, s.side});
        inSomeSquare |= bits;
    }
    const quint64 everything = n == 64 ? ~quint64(0) : (quint64(1) << n) - 1;
    // A match on no square would be left loose, so it must be among those taken away.
    const quint64 forced = everything & ~inSomeSquare;
    const int forcedCount = qPopulationCount(forced);
    if (forcedCount > count)
        return search;
    QVector<int> free;
    for (int i = 0; i < n; ++i) {
        if (inSomeSquare & (quint64(1) << i))
            free.append(i);
    }
    const int choose = count - forcedCount;
    if (choose > free.size())
        return search;
    quint64 exceptBits = 0;
    for (int m : except)
        exceptBits |= quint64(1) << m;

    QElapsedTimer clock;
    clock.start();
    auto answerOf = [&](quint64 removed) {
        QVector<int> answer;
        for (int i = 0; i < n; ++i) {
            if (removed & (quint64(1) << i))
                answer.append(i);
        }
        return answer;
    };

    // What is left is exactly the union of the squares left, since no match may be loose; so
    // where there are fewer ways to choose those squares than to choose the matches taken away,
    // the squares are chosen: every set of at most `squares` of them whose union leaves exactly
    // `squares` squares whole.
    if (WaysToChoose(int(masks.size()), squares, true) < WaysToChoose(int(free.size()), choose, false)) {
        QVector<quint64> found;
        QVector<int> pick;
        quint64 tried = 0;
        // Depth-first over the squares in order, each taken or left.
        std::function<bool(int, quint64)> visit = [&](int next, quint64 left) -> bool {
            if (left != 0) {
                const quint64 removed = everything & ~left;
                if (int(qPopulationCount(removed)) == count && removed != exceptBits
                    && !found.contains(left)) {
                    int whole = 0;
                    int side = -1;
                    bool oneSize = true;
                    for (const Mask &m : masks) {
                        if ((m.bits & left) == m.bits) {
                            ++whole;
                            oneSize = oneSize && (side < 0 || m.side == side);
                            side = m.side;
                        }
                    }
                    if (whole == squares && (oneSize || !equal)) {
                        found.append(left);
                        search.answers.append(answerOf(removed));
                    }
                }
            }
            if ((++tried & 1023) == 0 && clock.elapsed() >= budgetMs)
                return false;
            if (pick.size() == squares)
                return true;
            for (int k = next; k < masks.size(); ++k) {
                pick.append(k);
                const bool go = visit(k + 1, left | masks[k].bits);
                pick.removeLast();
                if (!go)
                    return false;
            }
            return true;
        };
        search.complete = visit(0, 0);
        std::sort(search.answers.begin(), search.answers.end());
        return search;
    }

    QVector<int> pick(choose);
    for (int i = 0; i < choose; ++i)
        pick[i] = i;
    quint64 tried = 0;
    for (;;) {
        quint64 removed = forced;
        for (int i : pick)
            removed |= quint64(1) << free[i];
        const quint64 left = everything & ~removed;
        int found = 0;
        int side = -1;
        bool oneSize = true;
        quint64 covered = 0;
        for (const Mask &m : masks) {
            if ((m.bits & removed) == 0) {
                ++found;
                covered |= m.bits;
                if (side >= 0 && m.side != side)
                    oneSize = false;
                side = m.side;
            }
        }
        if (found == squares && covered == left && (oneSize || !equal) && removed != exceptBits)
            search.answers.append(answerOf(removed));
        if ((++tried & 1023) == 0 && clock.elapsed() >= budgetMs) {
            search.complete = false;
            return search;
        }
        // The next combination of `choose` out of free.size(), in lexicographic order.
        int i = choose - 1;
        while (i >= 0 && pick[i] == int(free.size()) - choose + i)
            --i;
        if (i < 0)
            break;
        ++pick[i];
        for (int j = i + 1; j < choose; ++j)
            pick[j] = pick[j - 1] + 1;
    }
    std::sort(search.answers.begin(), search.answers.end());
    return search;
}

} // namespace sparvel
