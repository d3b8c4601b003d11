// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/places.h"

#include "board/orientation.h"
#include "proof/shapes.h"

#include <algorithm>
#include <cmath>

namespace sparvel {

namespace {

// Cells of the index's and the lattice's look-ups, in pixels: larger than the tolerances, so a
// point near another lies in its cell or a neighbour.
constexpr double Cell = 8.0;

// Rounds down rather than toward zero, so cells left of or above the origin are as wide as the
// others: -3 lies in cell -1, not in cell 0 along with 3.
int CellIndex(double v)
{
    return int(std::floor(v / Cell));
}

// The most nodes and places a lattice grows to. A square grid in the box has some 40 nodes, a
// triangle lattice a few hundred; figures whose steps do not close up into a lattice would fill
// the box with nodes a few pixels apart.
constexpr int MostNodes = 1500;
constexpr int MostPlaces = 6000;
// The most steps a lattice takes: a grid has two, a triangle lattice three, and a figure of many
// directions that make no lattice many; those of the most matches are kept.
constexpr int MostSteps = 8;
// The most squares or triangles a lattice hands to a search.
constexpr int MostShapes = 50000;

// The unit direction of a code's first half-turn: steps are laid in the direction of the
// class, so that a step and its reverse are one step.
QPointF ClassDirection(int code)
{
    return MatchDirection(DirectionClass(code));
}

bool InsideBox(const Placement &p, const BoxGeometry &box)
{
    return !PictureOverhang(p, int(box.width), int(box.height)).any();
}

// Nodes by cell, to find the node a point lies on.
class NodeFinder {
public:
    // Gives the nearest node within MeetTolerance, or -1. The nine cells around the point are
    // enough because the tolerance is smaller than a cell. `nodes` must be the array whose indices
    // were given to `add`, as the cells hold indices only.
    int find(const QVector<QPointF> &nodes, const QPointF &p) const
    {
        const int cx = CellIndex(p.x());
        const int cy = CellIndex(p.y());
        int best = -1;
        // The small surplus lets a point exactly at the tolerance pass despite rounding.
        // BuildLattice tests its match ends with the same limit.
        double bestDistance = MeetTolerance * MeetTolerance + 1e-6;
        for (int x = cx - 1; x <= cx + 1; ++x) {
            for (int y = cy - 1; y <= cy + 1; ++y) {
                const auto it = cells.constFind(Key(x, y));
                if (it == cells.constEnd())
                    continue;
                for (int n : *it) {
                    const QPointF d = nodes[n] - p;
                    const double distance = d.x() * d.x() + d.y() * d.y();
                    if (distance <= bestDistance) {
                        best = n;
                        bestDistance = distance;
                    }
                }
            }
        }
        return best;
    }

    // Stores the index under the cell of `p`. The node's position must not change afterwards, or
    // `find` would look for it in the wrong cell.
    void add(const QPointF &p, int node)
    {
        cells[Key(CellIndex(p.x()), CellIndex(p.y()))].append(node);
    }

private:
    // The casts to quint32 keep a negative y from spreading its sign bits over the half that holds
    // x.
    static quint64 Key(int x, int y) { return quint64(quint32(x)) << 32 | quint32(y); }

    QHash<quint64, QVarLengthArray<int, 2>> cells;
};

} // namespace

// Place 70 is bit 6 of word 1. `place` must not be negative, since it is used as a shift count.
void PlaceSet::insert(int place)
{
    const qsizetype w = place / 64;
    if (w >= words.size())
        words.resize(w + 1, 0);
    words[w] |= quint64(1) << (place % 64);
}

// The words are not shortened, so a set can end in zero words. Equality and qHash are written to
// disregard them.
void PlaceSet::erase(int place)
{
    const qsizetype w = place / 64;
    if (w < words.size())
        words[w] &= ~(quint64(1) << (place % 64));
}

// Takes -1 as well, the place of an empty link, and answers false for it.
bool PlaceSet::contains(int place) const
{
    return place >= 0 && (word(place / 64) >> (place % 64) & 1) != 0;
}

int PlaceSet::count() const
{
    int n = 0;
    for (quint64 w : words)
        n += qPopulationCount(w);
    return n;
}

// This set's own words are enough to look at: what lies past its end is not in it, and `word`
// reads a shorter `other` as zeros.
int PlaceSet::countNotIn(const PlaceSet &other) const
{
    int n = 0;
    for (qsizetype i = 0; i < words.size(); ++i)
        n += qPopulationCount(words[i] & ~other.word(i));
    return n;
}

bool PlaceSet::isSubsetOf(const PlaceSet &other) const
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] & ~other.word(i))
            return false;
    }
    return true;
}

// Grows to the longer of the two first, so that the loop can write to each word of `other`.
PlaceSet &PlaceSet::operator|=(const PlaceSet &other)
{
    if (other.words.size() > words.size())
        words.resize(other.words.size(), 0);
    for (qsizetype i = 0; i < other.words.size(); ++i)
        words[i] |= other.words[i];
    return *this;
}

// Ascending, as `w &= w - 1` clears the lowest set bit at each turn: a word of binary 1010 gives
// 1, then 3.
QVector<int> PlaceSet::members() const
{
    QVector<int> list;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (quint64 w = words[i]; w; w &= w - 1)
            list.append(int(i * 64 + qCountTrailingZeroBits(w)));
    }
    return list;
}

// Compares up to the longer length with missing words read as 0, so a set that grew and then lost
// its high places equals one that never had them.
bool operator==(const PlaceSet &a, const PlaceSet &b)
{
    const qsizetype n = std::max(a.words.size(), b.words.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a.word(i) != b.word(i))
            return false;
    }
    return true;
}

// Leaves out zero words at the end, so that sets equal by operator== get the same hash whatever
// their lengths.
size_t qHash(const PlaceSet &set, size_t seed)
{
    qsizetype n = set.words.size();
    while (n > 0 && set.words[n - 1] == 0)
        --n;
    return qHashRange(set.words.begin(), set.words.begin() + n, seed);
}

// Two segments whose ends lie within the tolerance have middles at least as near, so the cells
// around the middle hold the candidates as long as `tolerance` is no more than Cell. The first
// match met is returned, not the nearest.
int PlaceIndex::find(const Segment &s, double tolerance) const
{
    const QPointF m = s.middle();
    const int cx = CellIndex(m.x());
    const int cy = CellIndex(m.y());
    for (int x = cx - 1; x <= cx + 1; ++x) {
        for (int y = cy - 1; y <= cy + 1; ++y) {
            const auto it = byCell.constFind(CellOf(x, y));
            if (it == byCell.constEnd())
                continue;
            for (int i : *it) {
                if (SamePlace(places[i].s, s, tolerance))
                    return i;
            }
        }
    }
    return -1;
}

// A place added this way has no lattice nodes: its `a` and `b` stay -1.
int PlaceIndex::add(const Placement &p)
{
    Place place;
    place.p = p;
    place.s = PlacementSegment(p);
    return add(place);
}

// When the place is known, its index is returned and the new `p`, `s`, `a` and `b` are dropped, so
// the first to come sets them. Places are not removed or reordered, which keeps indices held in
// sets and links valid.
int PlaceIndex::add(const Place &place)
{
    const int known = find(place.s);
    if (known >= 0)
        return known;
    const QPointF m = place.s.middle();
    // The size before the append is the index the new place is about to get.
    byCell[CellOf(CellIndex(m.x()), CellIndex(m.y()))].append(int(places.size()));
    places.append(place);
    return int(places.size() - 1);
}

QVector<Placement> PlaceIndex::placementsOf(const PlaceSet &set) const
{
    QVector<Placement> list;
    for (int i : set.members())
        list.append(places[i].p);
    return list;
}

// Works in three stages: gather the steps from the trick's matches, enter the trick's places, then
// spread from node to node along the steps. The trick goes in before the spreading so that its
// matches keep their own placements and the lowest indices.
Lattice BuildLattice(const Figure &trick, bool axisOnly, const BoxGeometry &box)
{
    Lattice lattice;
    const EndNodes ends = FindEndNodes(trick);
    lattice.nodes = QVector<QPointF>(ends.nodes.begin(), ends.nodes.end());
    NodeFinder finder;
    for (int n = 0; n < lattice.nodes.size(); ++n)
        finder.add(lattice.nodes[n], n);

    // The steps: each match's, from the node of one end to the node of the other, the same step
    // for matches of one direction whose steps differ by no more than nodes may lie apart.
    constexpr double SameStep = MeetTolerance;
    QVector<QPointF> sums;
    QVector<int> stepOf(trick.size(), -1);
    for (int i = 0; i < trick.size(); ++i) {
        const int a = ends.endNode[2 * i];
        const int b = ends.endNode[2 * i + 1];
        const int code = trick[i].p.o;
        // A match whose two ends fell on one node has no step to give. Classes 0 and 4 are the
        // upright and the flat ones, so the remainder by 4 drops the slanted ones.
        if (a == b || (axisOnly && DirectionClass(code) % 4 != 0))
            continue;
        // Turned to agree with the class, so that matches laid head to tail and tail to head add
        // up instead of cancelling out in the sum.
        QPointF along = lattice.nodes[b] - lattice.nodes[a];
        if (QPointF::dotProduct(along, ClassDirection(code)) < 0)
            along = -along;
        for (int g = 0; g < lattice.steps.size() && stepOf[i] < 0; ++g) {
            const QPointF d = lattice.steps[g].along - along;
            if (DirectionClass(lattice.steps[g].code) == DirectionClass(code)
                && std::abs(d.x()) <= SameStep && std::abs(d.y()) <= SameStep)
                stepOf[i] = g;
        }
        // The new step starts with no matches and is counted below like a known one. Its code is
        // that of the first match, which may point against `along`.
        if (stepOf[i] < 0) {
            stepOf[i] = int(lattice.steps.size());
            lattice.steps.append({along, qint16(code), 0});
            sums.append(QPointF());
        }
        // Taken after the append above, which can move the steps in memory.
        Lattice::Step &step = lattice.steps[stepOf[i]];
        sums[stepOf[i]] += along;
        ++step.matches;
        // The mean is kept up to date, so later matches are compared with the mean so far: lengths
        // of 60 and 61 make a step of 60.5.
        step.along = sums[stepOf[i]] / step.matches;
    }

    if (lattice.steps.size() > MostSteps) {
        QVector<int> order(lattice.steps.size());
        for (int g = 0; g < order.size(); ++g)
            order[g] = g;
        // Stable, so steps with equally many matches keep the order in which the trick brought
        // them.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return lattice.steps[a].matches > lattice.steps[b].matches;
        });
        QVector<int> newIndex(lattice.steps.size(), -1);
        QVector<Lattice::Step> kept;
        for (int k = 0; k < MostSteps; ++k) {
            newIndex[order[k]] = int(kept.size());
            kept.append(lattice.steps[order[k]]);
        }
        lattice.steps = kept;
        // Matches of a dropped step get -1 and start no spreading, though their own places still
        // enter the lattice below.
        for (int &g : stepOf)
            g = g >= 0 ? newIndex[g] : -1;
        lattice.complete = false;
    }

    // The trick's own places first, at the nodes of their ends.
    for (int i = 0; i < trick.size(); ++i) {
        Place place;
        place.p = trick[i].p;
        place.s = trick[i].s;
        place.a = ends.endNode[2 * i];
        place.b = ends.endNode[2 * i + 1];
        // An index below the former size means that `add` found the place taken by an earlier
        // match.
        const int before = lattice.places.size();
        const int id = lattice.places.add(place);
        lattice.duplicate = lattice.duplicate || id < before;
        lattice.trickPlaces.append(id);
        lattice.trick.insert(id);
    }

    const qsizetype stepCount = lattice.steps.size();
    // The node is the outermost index, so links already set stay where they are when nodes are
    // appended and the array grows. With 3 steps, node 2, step 1, sense 1 is entry (2 * 3 + 1) * 2
    // + 1 = 15.
    lattice.links.resize(lattice.nodes.size() * stepCount * 2);
    auto linkAt = [&](int node, int step, int sense) -> Lattice::Link & {
        return lattice.links[(qsizetype(node) * stepCount + step) * 2 + sense];
    };
    // From the nodes of the matches that make steps, every step forward and back while its
    // match fits in the box.
    QVector<int> queue;
    QVector<bool> queued(lattice.nodes.size(), false);
    for (int i = 0; i < trick.size(); ++i) {
        for (int end : {2 * i, 2 * i + 1}) {
            const int n = ends.endNode[end];
            if (stepOf[i] >= 0 && !queued[n]) {
                queued[n] = true;
                queue.append(n);
            }
        }
    }
    // Goes by index and reads the size anew each time, because nodes found on the way are appended
    // to this same queue.
    for (qsizetype next = 0; next < queue.size(); ++next) {
        const int n = queue[next];
        for (int g = 0; g < stepCount; ++g) {
            const Lattice::Step &step = lattice.steps[g];
            for (int sense = 0; sense < 2; ++sense) {
                // Already laid, often from the node at the other end, which sets both links.
                if (linkAt(n, g, sense).place >= 0)
                    continue;
                const QPointF target = lattice.nodes[n] + (sense == 0 ? step.along : -step.along);
                // Snaps to a node already there when one is near enough. Otherwise small
                // differences between ways round the lattice would give several nodes for one
                // point.
                int t = finder.find(lattice.nodes, target);
                const QPointF to = t >= 0 ? lattice.nodes[t] : target;
                // The match of the step, its middle halfway between the two nodes.
                const QPointF middle = (lattice.nodes[n] + to) / 2;
                // The middle of the same match placed at 0,0 is its offset from the placement's
                // origin, so taking it away gives the origin.
                const QPointF at = middle - PlacementSegment({0, 0, step.code}).middle();
                Place place;
                place.p = {qint16(std::lround(at.x())), qint16(std::lround(at.y())), step.code};
                // Made from the rounded placement, so the tests below judge where the match really
                // comes to lie, not the ideal step.
                place.s = PlacementSegment(place.p);
                const QPointF from = lattice.nodes[n];
                auto near = [](const QPointF &p, const QPointF &q) {
                    const QPointF d = p - q;
                    return d.x() * d.x() + d.y() * d.y() <= MeetTolerance * MeetTolerance + 1e-6;
                };
                // The match may point either way along the step (a code and its reverse).
                const bool tailFirst = near(place.s.a, from) && near(place.s.b, to);
                const bool headFirst = near(place.s.a, to) && near(place.s.b, from);
                if ((!tailFirst && !headFirst) || !InsideBox(place.p, box))
                    continue;
                if (t < 0) {
                    // Only steps to new nodes are given up at the limit; the loop goes on to link
                    // nodes that exist. The node is made after the tests above, so a step that
                    // fails them leaves no node behind.
                    if (lattice.nodes.size() >= MostNodes) {
                        lattice.complete = false;
                        continue;
                    }
                    t = int(lattice.nodes.size());
                    lattice.nodes.append(target);
                    finder.add(target, t);
                    queued.append(true);
                    queue.append(t);
                    // `queued` and `links` must keep pace with `nodes`: the link back from `t` is
                    // written a few lines below.
                    lattice.links.resize(lattice.nodes.size() * stepCount * 2);
                }
                // A step so short that its target snaps back to its start would link the node to
                // itself.
                if (t == n)
                    continue;
                // Keeps `a` the node at `s.a` whichever way the match points.
                place.a = tailFirst ? n : t;
                place.b = tailFirst ? t : n;
                if (lattice.places.size() >= MostPlaces) {
                    lattice.complete = false;
                    continue;
                }
                // Where a trick match already lies, this gives the trick's own place, so shapes
                // built from links can tell filled places from empty ones.
                const int id = lattice.places.add(place);
                // Both directions at once: a step forward from node 3 to node 4 is sense 0 at 3
                // and sense 1 at 4.
                linkAt(n, g, sense) = {id, t};
                linkAt(t, g, 1 - sense) = {id, n};
            }
        }
    }
    return lattice;
}

namespace {

// The step of the lattice with the most matches among those of a direction class, or -1.
int StepOfClass(const Lattice &lattice, int directionClass)
{
    // Between steps of equally many matches the earlier one wins.
    int best = -1;
    for (int g = 0; g < lattice.steps.size(); ++g) {
        if (DirectionClass(lattice.steps[g].code) == directionClass
            && (best < 0 || lattice.steps[g].matches > lattice.steps[best].matches))
            best = g;
    }
    return best;
}

// Fills in what follows from the places. Neighbouring places share a node, hence the sorting and
// thinning: a square of side 1 has 4 places with 8 ends, but 4 nodes.
void Finish(LatticeShape &shape, const Lattice &lattice)
{
    QVector<int> nodes;
    for (int p : shape.places.members()) {
        nodes.append(lattice.places[p].a);
        nodes.append(lattice.places[p].b);
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    shape.nodes = nodes;
    shape.offTrick = shape.places.countNotIn(lattice.trick);
}

} // namespace

// Takes each node as a top left corner and lets the top and left sides grow together, one place at
// a time. For each length the right and bottom sides are walked from the two far corners and must
// end on the same node.
LatticeShapes LatticeSquares(const Lattice &lattice, int offTrick)
{
    LatticeShapes squares;
    const int east = StepOfClass(lattice, 4);
    const int up = StepOfClass(lattice, 0);
    if (east < 0 || up < 0)
        return squares;
    // East is forward along a flat step; south is backward along an upright one (its class
    // points north).
    auto go = [&](int node, bool alongEast, PlaceSet &places, int &off) {
        // An empty link gives -1 and ends the walk. Otherwise the place is noted, counted when the
        // trick lacks it, and the next node returned.
        const Lattice::Link &l = lattice.link(node, alongEast ? east : up, alongEast ? 0 : 1);
        if (l.place < 0)
            return -1;
        places.insert(l.place);
        off += lattice.trick.contains(l.place) ? 0 : 1;
        return l.node;
    };
    for (int corner = 0; corner < lattice.nodes.size(); ++corner) {
        PlaceSet top, left;
        int topOff = 0, leftOff = 0;
        int e = corner;
        int s = corner;
        for (int side = 1;; ++side) {
            e = go(e, true, top, topOff);
            s = go(s, false, left, leftOff);
            // Larger squares from this corner contain these same top and left places, so once a
            // link is missing or too many places are empty, no larger one can do.
            if (e < 0 || s < 0 || topOff + leftOff > offTrick)
                break;
            PlaceSet rest;
            int restOff = 0;
            int c1 = e;
            int c2 = s;
            for (int k = 0; k < side && c1 >= 0 && c2 >= 0; ++k) {
                c1 = go(c1, false, rest, restOff);
                c2 = go(c2, true, rest, restOff);
            }
            // Goes on instead of stopping, because the right and bottom sides of a larger square
            // lie elsewhere: side 1 may fail for an inner place that side 2 does not use.
            if (c1 < 0 || c1 != c2 || topOff + leftOff + restOff > offTrick)
                continue;
            if (squares.shapes.size() >= MostShapes) {
                squares.complete = false;
                return squares;
            }
            LatticeShape square;
            square.places = top;
            square.places |= left;
            square.places |= rest;
            square.size = side;
            Finish(square, lattice);
            squares.shapes.append(square);
        }
    }
    return squares;
}

// First collects the straight runs from each node, then joins two runs from one node with a third
// between their far ends. Runs with more than `offTrick` empty places are left out from the start,
// which keeps the joining small.
LatticeShapes LatticeTriangles(const Lattice &lattice, int offTrick)
{
    LatticeShapes triangles;
    const int nodeCount = int(lattice.nodes.size());
    const int stepCount = int(lattice.steps.size());
    if (stepCount < 3)
        return triangles;
    // Every straight run from every node: where it leads, along which step, over which places.
    struct Run {
        int to;
        int step;
        int off;
        QVarLengthArray<int, 8> places;
    };
    QVector<QVector<Run>> runs(nodeCount);
    QHash<quint64, int> runTo; // (from, to) -> index in runs[from]
    auto key = [](int a, int b) { return quint64(quint32(a)) << 32 | quint32(b); };
    for (int n = 0; n < nodeCount; ++n) {
        for (int g = 0; g < stepCount; ++g) {
            for (int sense = 0; sense < 2; ++sense) {
                Run run{n, g, 0, {}};
                for (int at = n;;) {
                    const Lattice::Link &l = lattice.link(at, g, sense);
                    // Also stops a run that comes back to its start or to a place it has used,
                    // which would otherwise go round without end.
                    if (l.place < 0 || l.node == n || run.places.contains(l.place))
                        break;
                    run.places.append(l.place);
                    run.off += lattice.trick.contains(l.place) ? 0 : 1;
                    if (run.off > offTrick)
                        break;
                    run.to = at = l.node;
                    // Only the first run found between two nodes is kept, so the look-up gives one
                    // index for a pair.
                    if (!runTo.contains(key(n, at))) {
                        runTo.insert(key(n, at), int(runs[n].size()));
                        // Each length is stored as a run of its own: three places in a row from
                        // `n` give runs of 1, 2 and 3 places.
                        runs[n].append(run);
                    }
                }
            }
        }
    }
    for (int a = 0; a < nodeCount; ++a) {
        for (const Run &ab : runs[a]) {
            // The corners are taken in ascending order, a < b < c, so that one triangle is not
            // found again from its other corners.
            if (ab.to <= a)
                continue;
            for (const Run &ac : runs[a]) {
                if (ac.to <= ab.to || ac.step == ab.step || ab.off + ac.off > offTrick)
                    continue;
                const auto bc = runTo.constFind(key(ab.to, ac.to));
                if (bc == runTo.constEnd())
                    continue;
                const Run &third = runs[ab.to][*bc];
                // Two sides along one step would lie in line or in parallel, not form a corner.
                // The empty places of the three sides count together: with `offTrick` 2, sides
                // lacking 1, 1 and 0 pass, while 1, 1 and 1 do not.
                if (third.step == ab.step || third.step == ac.step
                    || ab.off + ac.off + third.off > offTrick)
                    continue;
                if (triangles.shapes.size() >= MostShapes) {
                    // Tells the caller that the list was cut, so a shape missing from it may still
                    // exist.
                    triangles.complete = false;
                    return triangles;
                }
                LatticeShape triangle;
                for (const Run *side : {&ab, &ac, &third}) {
                    for (int p : side->places)
                        triangle.places.insert(p);
                }
                triangle.size = ShapeSize(int(ab.places.size()), int(ac.places.size()),
                                          int(third.places.size()));
                Finish(triangle, lattice);
                triangles.shapes.append(triangle);
            }
        }
    }
    return triangles;
}

} // namespace sparvel
