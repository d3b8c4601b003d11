// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/construction.h"

#include "board/orientation.h"
#include "proof/glyphs.h"
#include "proof/judge.h"
#include "proof/shapes.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace sparvel {

namespace {

// A lattice in whole steps: node (i, j) lies at i x e1 + j x e2 pixels, and a match lies from a
// node along one of the steps. The turns and mirrors that map the lattice onto itself act on
// (i, j) as whole-number matrices.
struct Step {
    int di;
    int dj;
    qint16 code;
};

struct Turn {
    int a, b, c, d; // (i, j) to (a i + b j, c i + d j)
};

struct Edge {
    int i;
    int j;
    int step;
};

using EdgeList = QVarLengthArray<Edge, 32>;

constexpr double Pi = 3.14159265358979323846;

// A piece shifted so that its least i and least j are 0 spans fewer nodes than this along each
// axis where it fits the box (some 7 by 4 squares, or 13 by 13 steps of triangles).
constexpr int Window = 16;
constexpr int MostSteps = 3;
constexpr int KeyWords = (Window * Window * MostSteps + 63) / 64;

// A piece so shifted as a set of edges, a bit each: the same piece lying in the same way has
// one key.
struct Key {
    std::array<quint64, KeyWords> bits{};

    static int BitOf(const Edge &e) { return (e.i * Window + e.j) * MostSteps + e.step; }
    bool has(const Edge &e) const
    {
        if (e.i < 0 || e.j < 0 || e.i >= Window || e.j >= Window)
            return false;
        const int b = BitOf(e);
        return bits[size_t(b / 64)] >> (b % 64) & 1;
    }
    void add(const Edge &e)
    {
        const int b = BitOf(e);
        bits[size_t(b / 64)] |= quint64(1) << (b % 64);
    }
    friend bool operator==(const Key &a, const Key &b) { return a.bits == b.bits; }
    friend bool operator<(const Key &a, const Key &b) { return a.bits < b.bits; }
    friend size_t qHash(const Key &k, size_t seed)
    {
        return qHashBits(k.bits.data(), sizeof k.bits, seed);
    }
};

// A piece as it lies, shifted to the origin: its edges and their key. Nothing where it spans more
// than the window.
struct Form {
    Key key;
    EdgeList edges;
};

class MatchLattice {
public:
    explicit MatchLattice(GoalKind kind)
    {
        if (kind == GoalKind::Squares) {
            e1 = {26, 0};
            e2 = {0, 26};
            steps = {{1, 0, 4}, {0, 1, 0}};
            turns = {{1, 0, 0, 1},  {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0},
                     {-1, 0, 0, 1}, {0, 1, 1, 0},  {1, 0, 0, -1},  {0, -1, -1, 0}};
        } else {
            // The legs of the program's triangles: one match leaning 22.5 degrees right of
            // upright (code 1) and one leaning left (code 15); their tops stand a flat step apart.
            const double across = 26 * std::sin(Pi / 8);
            const double up = 26 * std::cos(Pi / 8);
            e1 = {across, -up};
            e2 = {-across, -up};
            steps = {{1, 0, 1}, {0, 1, 15}, {1, -1, 4}};
            // Mirrored left to right, turned half round, mirrored top to bottom.
            turns = {{1, 0, 0, 1}, {0, 1, 1, 0}, {-1, 0, 0, -1}, {0, -1, -1, 0}};
        }
        // How each turn maps each step: onto which step, and whether it then runs backwards.
        for (const Turn &t : turns) {
            QVector<std::pair<int, bool>> map;
            for (const Step &s : steps) {
                const int di = t.a * s.di + t.b * s.dj;
                const int dj = t.c * s.di + t.d * s.dj;
                for (int k = 0; k < steps.size(); ++k) {
                    if (steps[k].di == di && steps[k].dj == dj)
                        map.append({k, false});
                    else if (steps[k].di == -di && steps[k].dj == -dj)
                        map.append({k, true});
                }
            }
            stepMaps.append(map);
        }
        for (const Step &s : steps)
            middleOf.append(PlacementSegment({0, 0, s.code}).middle());
    }

    QPointF at(int i, int j) const { return i * e1 + j * e2; }

    Placement placementOf(const Edge &e) const
    {
        const Step &s = steps[e.step];
        const QPointF middle = (at(e.i, e.j) + at(e.i + s.di, e.j + s.dj)) / 2;
        const QPointF corner = middle - middleOf[e.step];
        return {qint16(std::lround(corner.x())), qint16(std::lround(corner.y())), s.code};
    }

    QVector<Placement> placementsOf(const EdgeList &edges) const
    {
        QVector<Placement> list;
        list.reserve(edges.size());
        for (const Edge &e : edges)
            list.append(placementOf(e));
        return list;
    }

    // The edges shifted so that their least i and j are 0; nothing where they span more than
    // the window.
    std::optional<Form> normalized(const EdgeList &edges) const
    {
        int i0 = INT_MAX, j0 = INT_MAX, i1 = INT_MIN, j1 = INT_MIN;
        for (const Edge &e : edges) {
            const Step &s = steps[e.step];
            i0 = std::min({i0, e.i, e.i + s.di});
            j0 = std::min({j0, e.j, e.j + s.dj});
            i1 = std::max({i1, e.i, e.i + s.di});
            j1 = std::max({j1, e.j, e.j + s.dj});
        }
        if (i1 - i0 >= Window || j1 - j0 >= Window)
            return std::nullopt;
        Form form;
        for (const Edge &e : edges) {
            const Edge shifted{e.i - i0, e.j - j0, e.step};
            form.edges.append(shifted);
            form.key.add(shifted);
        }
        // A node lies where the first end point laid there lies (FindEndNodes), and a flat match
        // of a triangle reaches 3 pixels past the node its legs meet at: the legs are laid first,
        // so that their ends make the nodes and the flats' ends join them. Then the same piece
        // is judged the same however it lies.
        std::sort(form.edges.begin(), form.edges.end(), [&](const Edge &a, const Edge &b) {
            const bool flatA = steps[a.step].code % 8 == 4, flatB = steps[b.step].code % 8 == 4;
            return std::tie(flatA, a.i, a.j, a.step) < std::tie(flatB, b.i, b.j, b.step);
        });
        return form;
    }

    // The least of the piece's images under the lattice's turns and mirrors: one key for every
    // piece that they map onto each other.
    std::optional<Form> canonical(const Form &piece) const
    {
        std::optional<Form> best;
        for (qsizetype t = 0; t < turns.size(); ++t) {
            const Turn &turn = turns[t];
            EdgeList image;
            for (const Edge &e : piece.edges) {
                const auto [step, backwards] = stepMaps[t][e.step];
                int i = turn.a * e.i + turn.b * e.j;
                int j = turn.c * e.i + turn.d * e.j;
                if (backwards) {
                    i -= steps[step].di;
                    j -= steps[step].dj;
                }
                image.append({i, j, step});
            }
            std::optional<Form> form = normalized(image);
            if (form && (!best || form->key < best->key))
                best = std::move(form);
        }
        return best;
    }

    QPointF e1, e2;
    QVector<Step> steps;
    QVector<Turn> turns;
    QVector<QVector<std::pair<int, bool>>> stepMaps;
    QVector<QPointF> middleOf; // per step, the middle of its match placed at (0, 0)
};

// The shapes of the lattice at the origin, each as its edges and its nodes: squares of every
// side, triangles of every side point up and point down.
struct Template {
    EdgeList edges;
    QVarLengthArray<QPoint, 64> nodes;
};

QVector<Template> TemplatesOf(GoalKind kind, const MatchLattice &lattice, int mostEdges)
{
    QVector<Template> list;
    const int width = int(TrickBoxGeometry.width);
    const int height = int(TrickBoxGeometry.height);
    for (int side = 1;; ++side) {
        QVector<Template> ofSide;
        if (kind == GoalKind::Squares) {
            Template t;
            for (int k = 0; k < side; ++k) {
                t.edges.append({k, 0, 0});
                t.edges.append({k, side, 0});
                t.edges.append({0, k, 1});
                t.edges.append({side, k, 1});
            }
            ofSide.append(t);
        } else {
            Template down, up; // down: its point at the origin; up: its flat from the origin
            for (int k = 0; k < side; ++k) {
                down.edges.append({k, 0, 0});
                down.edges.append({0, k, 1});
                down.edges.append({k, side - k, 2});
                up.edges.append({k, 0, 0});
                up.edges.append({k, -k, 2});
                up.edges.append({side, -side + k, 1});
            }
            ofSide.append(down);
            ofSide.append(up);
        }
        bool fits = true;
        for (Template &t : ofSide) {
            QVector<Placement> placements;
            for (const Edge &e : t.edges) {
                placements.append(lattice.placementOf(e));
                const Step &s = lattice.steps[e.step];
                for (const QPoint &node : {QPoint(e.i, e.j), QPoint(e.i + s.di, e.j + s.dj)}) {
                    if (!t.nodes.contains(node))
                        t.nodes.append(node);
                }
            }
            const GlyphExtent x = ExtentOf(placements);
            fits = fits && x.width() <= std::max(width, height) && x.height() <= height
                   && int(t.edges.size()) <= mostEdges;
        }
        if (!fits)
            break;
        list += ofSide;
    }
    return list;
}

// Counts of shapes a choice of pieces is followed in, as bits of a word: more than this many
// shapes the construction search does not count.
constexpr int MostShapes = 64;

// A piece that the judge finds made of shapes alone.
struct Piece {
    Form form;
    int shapes = 0;
    QVector<int> sizes; // of its shapes, each once
    bool touching = false;
};

class Builder {
public:
    Builder(const Puzzle &laidOut, const QVector<Figure> &known, const SearchLimits &bounds,
            SearchResult &found)
        : puzzle(laidOut), goal(laidOut.goal()), n(int(laidOut.trick().size())), lattice(goal.kind),
          limits(bounds), result(found)
    {
        found.symmetries = int(lattice.turns.size());
        doing = QStringLiteral("growing the pieces of a figure of %1 matches").arg(n);
        const bool grown = grow();
        countWays();
        QHash<Key, int> index;
        for (qsizetype k = 0; k < pieces.size(); ++k)
            index.insert(pieces[k].form.key, int(k));
        for (const Figure &figure : known)
            knownKeys.append(KeyOf(figure, index));
        doing = QStringLiteral("choosing the pieces of a figure of %1 matches").arg(n);
        QVector<int> chosen;
        const bool chose = goal.shapes >= MostShapes || choose(0, n, goal.shapes, chosen);
        found.complete = grown && chose && laidAll && goal.shapes < MostShapes;
        if (goal.shapes >= MostShapes && found.stoppedIn.isEmpty())
            found.stoppedIn = QStringLiteral("counting more than %1 shapes").arg(MostShapes - 1);
    }

private:
    // A step of the work, growing or choosing; the ways tried are the choices counted whole.
    bool tick()
    {
        ++steps;
        if ((steps & 255) == 0 && limits.deadline.hasExpired()) {
            result.stoppedIn = doing;
            return false;
        }
        return true;
    }

    bool fitsBox(const EdgeList &edges) const
    {
        const GlyphExtent x = ExtentOf(lattice.placementsOf(edges));
        const int width = int(TrickBoxGeometry.width);
        const int height = int(TrickBoxGeometry.height);
        return (x.width() <= width && x.height() <= height)
               || (goal.kind == GoalKind::Squares && x.height() <= width && x.width() <= height);
    }

    // Every piece of at most n edges that the shapes make, grown one shape at a time from each
    // shape alone: a piece is a union of shapes that meet, so some order of them keeps it whole
    // at every step. The judge then says which are made of shapes alone (a piece on the way may
    // hold a match the judge's shapes do not, where ends meet only within the tolerance).
    bool grow()
    {
        const QVector<Template> templates = TemplatesOf(goal.kind, lattice, n);
        QSet<Key> seen;
        QVector<Form> frontier;
        for (const Template &t : templates) {
            const std::optional<Form> piece = lattice.canonical(*lattice.normalized(t.edges));
            if (piece && !seen.contains(piece->key)) {
                seen.insert(piece->key);
                frontier.append(*piece);
            }
        }
        while (!frontier.isEmpty()) {
            QVector<Form> next;
            for (const Form &piece : frontier) {
                judge(piece);
                if (piece.edges.size() == n)
                    continue;
                QVarLengthArray<QPoint, 64> nodes;
                for (const Edge &e : piece.edges) {
                    const Step &s = lattice.steps[e.step];
                    for (const QPoint &node : {QPoint(e.i, e.j), QPoint(e.i + s.di, e.j + s.dj)}) {
                        if (!nodes.contains(node))
                            nodes.append(node);
                    }
                }
                QSet<Key> raw; // unions of this piece already looked at, as they lie
                for (const Template &t : templates) {
                    // Each place of the shape that shares a node with the piece, once.
                    QVarLengthArray<QPoint, 256> places;
                    for (const QPoint &node : nodes) {
                        for (const QPoint &corner : t.nodes) {
                            if (!places.contains(node - corner))
                                places.append(node - corner);
                        }
                    }
                    for (const QPoint &by : places) {
                        if (!tick())
                            return false;
                        EdgeList joined = piece.edges;
                        int added = 0;
                        for (const Edge &e : t.edges) {
                            const Edge moved{e.i + by.x(), e.j + by.y(), e.step};
                            if (piece.key.has(moved))
                                continue;
                            if (piece.edges.size() + ++added > n)
                                break;
                            joined.append(moved);
                        }
                        if (added == 0 || piece.edges.size() + added > n)
                            continue;
                        const std::optional<Form> shifted = lattice.normalized(joined);
                        if (!shifted || raw.contains(shifted->key))
                            continue;
                        raw.insert(shifted->key);
                        if (!fitsBox(shifted->edges))
                            continue;
                        std::optional<Form> form = lattice.canonical(*shifted);
                        if (!form || seen.contains(form->key))
                            continue;
                        seen.insert(form->key);
                        next.append(std::move(*form));
                    }
                }
            }
            frontier = next;
        }
        return true;
    }

    void judge(const Form &form)
    {
        const Figure figure = MakeFigure(lattice.placementsOf(form.edges));
        const QVector<Shape> shapes =
            goal.kind == GoalKind::Squares ? FindSquares(figure) : FindTriangles(figure);
        if (shapes.isEmpty() || !LooseMatches(figure, shapes).isEmpty())
            return;
        Piece piece;
        piece.form = form;
        piece.shapes = std::min(int(shapes.size()), MostShapes);
        for (const Shape &s : shapes) {
            if (!piece.sizes.contains(s.size))
                piece.sizes.append(s.size);
        }
        piece.touching = TouchingShapes(shapes).has_value();
        pieces.append(piece);
    }

    // Every choice of pieces, each as often as need be, that together hold n matches; and which
    // counts of matches and shapes the pieces from each one on can still make (`reach`).
    void countWays()
    {
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
            return a.form.edges.size() < b.form.edges.size();
        });
        QVector<double> ways(n + 1, 0.0);
        ways[0] = 1;
        for (const Piece &p : pieces) {
            for (int m = int(p.form.edges.size()); m <= n; ++m)
                ways[m] += ways[m - p.form.edges.size()];
        }
        result.ways = ways[n];
        const qsizetype count = pieces.size();
        reach.assign(size_t(count + 1) * size_t(n + 1), 0);
        reach[size_t(count) * size_t(n + 1)] = 1; // nothing left: no matches, no shapes
        for (qsizetype k = count - 1; k >= 0; --k) {
            const Piece &p = pieces[k];
            for (int m = 0; m <= n; ++m) {
                quint64 bits = reachOf(k + 1, m);
                if (m >= p.form.edges.size() && p.shapes < MostShapes)
                    bits |= reachOf(k, m - int(p.form.edges.size())) << p.shapes;
                reach[size_t(k) * size_t(n + 1) + size_t(m)] = bits;
            }
        }
    }

    // Bit q: the pieces from k on can make m matches with q shapes.
    quint64 reachOf(qsizetype k, int m) const
    {
        return reach[size_t(k) * size_t(n + 1) + size_t(m)];
    }

    // Chooses pieces from `from` on (by size, each as often as need be) for `matches` more
    // matches and `shapes` more shapes, only where the rest can still be made.
    bool choose(int from, int matches, int shapes, QVector<int> &chosen)
    {
        if (matches == 0) {
            ++result.tried;
            return !fitsGoal(chosen) || offer(chosen);
        }
        for (int k = from; k < pieces.size() && pieces[k].form.edges.size() <= matches; ++k) {
            if (!(reachOf(k, matches) >> shapes & 1))
                break;
            const Piece &p = pieces[k];
            const int left = matches - int(p.form.edges.size());
            if (p.shapes > shapes || !(reachOf(k, left) >> (shapes - p.shapes) & 1))
                continue;
            if (!tick())
                return false;
            chosen.append(k);
            const bool go = choose(k, left, shapes - p.shapes, chosen);
            chosen.removeLast();
            if (!go)
                return false;
        }
        return true;
    }

    bool fitsGoal(const QVector<int> &chosen) const
    {
        QVector<int> sizes;
        for (int k : chosen) {
            if (goal.notTouching && pieces[k].touching)
                return false;
            for (int s : pieces[k].sizes) {
                if (!sizes.contains(s))
                    sizes.append(s);
            }
        }
        return !goal.equal || sizes.size() <= 1;
    }

    // The pieces laid side by side in the box, in rows, each kept a little apart from the
    // others; nothing where they do not fit.
    std::optional<QVector<Placement>> layOut(const QVector<int> &chosen) const
    {
        const int width = int(TrickBoxGeometry.width);
        const int height = int(TrickBoxGeometry.height);
        constexpr int Apart = 8; // pixels between pieces: their ends lie well beyond meeting
        for (const int margin : {BoxBorderWidth + 4, 0}) {
            QVector<QVector<Placement>> laid;
            for (int k : chosen) {
                QVector<Placement> piece = lattice.placementsOf(pieces[k].form.edges);
                const GlyphExtent x = ExtentOf(piece);
                if ((x.width() > width - 2 * margin || x.height() > height - 2 * margin)
                    && goal.kind == GoalKind::Squares) {
                    // Turned a quarter: the same piece, upright.
                    EdgeList turned;
                    for (const Edge &e : pieces[k].form.edges)
                        turned.append(e.step == 0 ? Edge{-e.j, e.i, 1} : Edge{-e.j - 1, e.i, 0});
                    piece = lattice.placementsOf(lattice.normalized(turned)->edges);
                }
                laid.append(piece);
            }
            std::stable_sort(laid.begin(), laid.end(),
                             [](const QVector<Placement> &a, const QVector<Placement> &b) {
                                 return ExtentOf(a).height() > ExtentOf(b).height();
                             });
            QVector<Placement> figure;
            int x = margin, y = margin, row = 0;
            bool fits = true;
            for (const QVector<Placement> &piece : laid) {
                const GlyphExtent e = ExtentOf(piece);
                if (x + e.width() > width - margin && x > margin) {
                    x = margin;
                    y += row + Apart;
                    row = 0;
                }
                if (x + e.width() > width - margin || y + e.height() > height - margin) {
                    fits = false;
                    break;
                }
                for (const Placement &p : piece)
                    figure.append({qint16(p.x - e.left + x), qint16(p.y - e.top + y), p.o});
                x += e.width() + Apart;
                row = std::max(row, e.height());
            }
            if (fits)
                return figure;
        }
        return std::nullopt;
    }

    bool offer(const QVector<int> &chosen)
    {
        const std::optional<QVector<Placement>> figure = layOut(chosen);
        if (!figure) {
            // An answer the box may hold laid another way: the search cannot promise there is none.
            laidAll = false;
            if (result.stoppedIn.isEmpty())
                result.stoppedIn = QStringLiteral("laying out %1 pieces side by side in the box")
                                       .arg(chosen.size());
            return true;
        }
        if (!JudgeAnswer(puzzle, MakeFigure(*figure)).solved())
            return true;
        Answer answer;
        for (int i = 0; i < n; ++i)
            answer.taken.append(i);
        answer.put = *figure;
        answer.figure = *figure;
        QStringList at;
        for (const Placement &p : *figure)
            at.append(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o));
        answer.text = QStringLiteral("laying them at %1").arg(at.join(QStringLiteral(" ")));
        answer.known = int(knownKeys.indexOf(chosen));
        result.answers.append(answer);
        if (result.answers.size() >= limits.enough) {
            result.stoppedIn = QStringLiteral("found enough answers");
            return false;
        }
        return true;
    }

    // The pieces of a figure drawn by hand, as indices of the grown pieces, ascending; nothing
    // where one of its parts lies on no lattice of the 16 directions or is no grown piece.
    QVector<int> KeyOf(const Figure &figure, const QHash<Key, int> &index) const
    {
        const EndNodes ends = FindEndNodes(figure);
        const int nodeCount = int(ends.nodes.size());
        // Parts: matches joined through their nodes.
        QVector<int> partOf(nodeCount);
        for (int k = 0; k < nodeCount; ++k)
            partOf[k] = k;
        std::function<int(int)> root = [&](int k) {
            return partOf[k] == k ? k : partOf[k] = root(partOf[k]);
        };
        for (int m = 0; m < figure.size(); ++m)
            partOf[root(ends.endNode[2 * m])] = root(ends.endNode[2 * m + 1]);
        QHash<int, QVector<int>> parts;
        for (int m = 0; m < figure.size(); ++m)
            parts[root(ends.endNode[2 * m])].append(m);
        QVector<int> key;
        for (const QVector<int> &matches : parts) {
            const int k = PieceOf(matches, ends, index);
            if (k < 0)
                return {};
            key.append(k);
        }
        std::sort(key.begin(), key.end());
        return key;
    }

    // One part in whole steps of the lattice, tried in each of the 16 directions and mirrored.
    int PieceOf(const QVector<int> &matches, const EndNodes &ends,
                const QHash<Key, int> &index) const
    {
        constexpr double Near = MeetTolerance + 1;
        for (int sixteenths = 0; sixteenths < 16; ++sixteenths) {
            for (const bool mirror : {false, true}) {
                const double angle = sixteenths * Pi / 8;
                auto turned = [&](QPointF p) {
                    if (mirror)
                        p.setX(-p.x());
                    return QPointF(p.x() * std::cos(angle) - p.y() * std::sin(angle),
                                   p.x() * std::sin(angle) + p.y() * std::cos(angle));
                };
                QHash<int, QPoint> place; // node to lattice point
                place.insert(ends.endNode[2 * matches.first()], QPoint(0, 0));
                EdgeList edges;
                bool ok = true;
                for (bool grew = true; grew && ok;) {
                    grew = false;
                    for (int m : matches) {
                        int a = ends.endNode[2 * m], b = ends.endNode[2 * m + 1];
                        if (place.contains(b) && !place.contains(a))
                            std::swap(a, b);
                        if (!place.contains(a) || place.contains(b))
                            continue;
                        const QPointF d = turned(ends.nodes[b] - ends.nodes[a]);
                        bool found = false;
                        for (const Step &s : lattice.steps) {
                            const QPointF step = s.di * lattice.e1 + s.dj * lattice.e2;
                            for (const int sign : {1, -1}) {
                                const QPointF off = d - sign * step;
                                if (!found && std::hypot(off.x(), off.y()) <= Near) {
                                    place.insert(b, place[a] + sign * QPoint(s.di, s.dj));
                                    found = grew = true;
                                }
                            }
                        }
                        ok = found;
                        if (!ok)
                            break;
                    }
                }
                if (!ok)
                    continue;
                for (int m : matches) {
                    const QPoint a = place.value(ends.endNode[2 * m], QPoint(-999, -999));
                    const QPoint b = place.value(ends.endNode[2 * m + 1], QPoint(-999, -999));
                    int step = -1;
                    for (int k = 0; k < lattice.steps.size() && step < 0; ++k) {
                        const QPoint s(lattice.steps[k].di, lattice.steps[k].dj);
                        if (b - a == s)
                            edges.append({a.x(), a.y(), step = k});
                        else if (a - b == s)
                            edges.append({b.x(), b.y(), step = k});
                    }
                    ok = ok && step >= 0;
                }
                if (!ok)
                    continue;
                const std::optional<Form> shifted = lattice.normalized(edges);
                const std::optional<Form> form =
                    shifted ? lattice.canonical(*shifted) : std::nullopt;
                const auto it = form ? index.constFind(form->key) : index.constEnd();
                if (it != index.constEnd())
                    return *it;
            }
        }
        return -1;
    }

    const Puzzle &puzzle;
    const Goal &goal;
    const int n;
    const MatchLattice lattice;
    const SearchLimits &limits;
    SearchResult &result;
    QString doing;
    qint64 steps = 0; // of growing and choosing, for the deadline
    QVector<Piece> pieces;
    QVector<QVector<int>> knownKeys;
    std::vector<quint64> reach; // per piece and count of matches, the counts of shapes (bits)
    bool laidAll = true;
};

} // namespace

SearchResult SearchBuilt(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                         const SearchLimits &limits)
{
    SearchResult result;
    const Goal &goal = puzzle.goal();
    if (change.kind != ChangeKind::Build || !goal.build) {
        result.why = QStringLiteral("a bundle is laid anew with all its matches, not by moving, "
                                    "taking away or adding some");
        return result;
    }
    if ((goal.kind != GoalKind::Squares && goal.kind != GoalKind::Triangles) || goal.shapes < 1) {
        result.why =
            QStringLiteral("a bundle is searched for the squares or triangles it makes, and "
                           "these instructions ask for none");
        return result;
    }
    result.searched = true;
    // The builder searches as it is made, into result.
    const Builder builder(puzzle, known, limits, result);
    return result;
}

} // namespace sparvel
