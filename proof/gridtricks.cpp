#include "proof/gridtricks.h"

#include "library/trickreader.h"
#include "library/trickwriter.h"
#include "proof/figure.h"
#include "proof/moves.h"
#include "proof/places.h"
#include "proof/proof.h"
#include "proof/search.h"
#include "proof/seedednumbers.h"
#include "proof/shapes.h"
#include "proof/symmetry.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>

namespace sparvel {

namespace {

// A set of lattice places (or nodes) as bits: the lattices of figures in the box hold some 60
// places for squares and 150 for triangles.
struct Bits {
    static constexpr int Most = 256;
    std::array<quint64, 4> w{};

    void set(int i) { w[size_t(i >> 6)] |= quint64(1) << (i & 63); }
    bool test(int i) const { return (w[size_t(i >> 6)] >> (i & 63) & 1) != 0; }
    int count() const
    {
        return qPopulationCount(w[0]) + qPopulationCount(w[1]) + qPopulationCount(w[2]) + qPopulationCount(w[3]);
    }
    Bits operator|(const Bits &o) const { return {{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2], w[3] | o.w[3]}}; }
    Bits operator&(const Bits &o) const { return {{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2], w[3] & o.w[3]}}; }
    Bits without(const Bits &o) const { return {{w[0] & ~o.w[0], w[1] & ~o.w[1], w[2] & ~o.w[2], w[3] & ~o.w[3]}}; }
    bool subsetOf(const Bits &o) const
    {
        return !(w[0] & ~o.w[0]) && !(w[1] & ~o.w[1]) && !(w[2] & ~o.w[2]) && !(w[3] & ~o.w[3]);
    }
    bool meets(const Bits &o) const
    {
        return (w[0] & o.w[0]) || (w[1] & o.w[1]) || (w[2] & o.w[2]) || (w[3] & o.w[3]);
    }
    template <typename F> void forEach(F f) const
    {
        for (size_t i = 0; i < w.size(); ++i) {
            for (quint64 b = w[i]; b; b &= b - 1)
                f(int(i * 64 + size_t(qCountTrailingZeroBits(b))));
        }
    }
    friend bool operator==(const Bits &a, const Bits &b) { return a.w == b.w; }
    friend bool operator!=(const Bits &a, const Bits &b) { return a.w != b.w; }
    friend bool operator<(const Bits &a, const Bits &b)
    {
        for (size_t i = a.w.size(); i-- > 0;) {
            if (a.w[i] != b.w[i])
                return a.w[i] < b.w[i];
        }
        return false;
    }
};

Bits BitsOf(const PlaceSet &set)
{
    Bits bits;
    for (int p : set.members())
        bits.set(p);
    return bits;
}

// A figure's lattice as the checker's search builds it, with its shapes and its symmetries as
// maps of places. `usable` is false where the lattice is too large for Bits, or cut.
struct GridLattice {
    Figure trick;
    Lattice lattice;
    bool usable = false;
    Bits trickBits;
    // Per turn or mirror of the trick but the identity: each place's image, -1 where it has none
    // in the box.
    QVector<QVector<int>> maps;
};

GridLattice LatticeOf(const GridFigure &figure)
{
    GridLattice g;
    g.trick = MakeFigure(figure.matches);
    g.lattice = BuildLattice(g.trick, figure.kind == GridKind::Squares);
    const Lattice &l = g.lattice;
    g.usable = l.complete && !l.duplicate && l.places.size() <= Bits::Most && l.nodes.size() <= Bits::Most;
    if (!g.usable)
        return g;
    g.trickBits = BitsOf(l.trick);
    const QVector<Isometry> symmetries = Symmetries(g.trick);
    for (qsizetype k = 1; k < symmetries.size(); ++k) {
        QVector<int> map(l.places.size());
        for (int p = 0; p < l.places.size(); ++p)
            map[p] = l.places.find(symmetries[k].apply(l.places[p].s), MeetTolerance);
        g.maps.append(map);
    }
    return g;
}

// The shapes of the lattice that an answer with `put` places off the trick can hold, as bits,
// in the order the lattice gives them.
struct GridShapes {
    QVector<Bits> places;
    QVector<Bits> nodes;
    QVector<int> sizes; // Shape::size
    bool complete = true;
};

GridShapes ShapesOf(const GridFigure &figure, const GridLattice &g, int put)
{
    const LatticeShapes all = figure.kind == GridKind::Squares ? LatticeSquares(g.lattice, put)
                                                               : LatticeTriangles(g.lattice, put);
    GridShapes shapes;
    shapes.complete = all.complete;
    for (const LatticeShape &s : all.shapes) {
        Bits nodes;
        for (int n : s.nodes)
            nodes.set(n);
        shapes.places.append(BitsOf(s.places));
        shapes.nodes.append(nodes);
        shapes.sizes.append(s.size);
    }
    return shapes;
}

// Per claim of a change, keyed by Key: the classes of answers it has (0, 1, or 2 for more) and
// the least image of the first.
struct ClaimAnswers {
    int classes = 0;
    Bits first;
};

// The qualities an answer has: all shapes of one size, no two touching.
enum Quality { Equal = 1, Apart = 2 };

int Key(int shapes, int qualities) { return shapes * 4 + qualities; }

// The walk of one figure and one change through the lattice's shapes (see gridtricks.h).
class Walk {
public:
    Walk(const GridLattice &g, const GridShapes &shapes, int size, int put, qint64 most)
        : g(g), shapes(shapes), size(size), put(put), most(most)
    {
        const int m = int(shapes.places.size());
        suffix.resize(m + 1);
        for (int k = m; k-- > 0;)
            suffix[k] = suffix[k + 1] | shapes.places[k];
        holding.resize(g.lattice.places.size());
        for (int k = 0; k < m; ++k)
            shapes.places[k].forEach([&](int p) { holding[p].append(k); });
        missing.resize(m);
        QVector<int> distinct;
        for (int s : shapes.sizes) {
            if (!distinct.contains(s))
                distinct.append(s);
        }
        sizeBit.resize(m);
        for (int k = 0; k < m; ++k)
            sizeBit[k] = quint64(1) << std::min<qsizetype>(63, distinct.indexOf(shapes.sizes[k]));
    }

    void run() { visit(0); }

    bool cut = false;
    qint64 steps = 0;
    QHash<int, ClaimAnswers> claims;

private:
    void visit(int k)
    {
        if (cut)
            return;
        if (++steps > most) {
            cut = true;
            return;
        }
        const int m = int(shapes.places.size());
        if (k == m) {
            if (held > 0 && u.count() == size && u.without(g.trickBits).count() == put)
                record();
            return;
        }
        // What the shapes still to come can add: too little for the answer's size, or for its
        // places off the trick or on it, ends the walk here.
        const Bits reach = u | suffix[k];
        if (reach.count() < size || reach.without(g.trickBits).count() < put
            || (reach & g.trickBits).count() < size - put)
            return;
        const Bits &s = shapes.places[k];
        if (s.subsetOf(u)) {
            take(k, u);
            return;
        }
        const Bits next = u | s;
        if (next.count() <= size && next.without(g.trickBits).count() <= put) {
            // A shape left out earlier that the answer would now hold whole.
            bool closes = false;
            QVarLengthArray<int, 64> lowered;
            next.without(u).forEach([&](int p) {
                for (int j : holding[p]) {
                    if (missing[j] > 0) {
                        lowered.append(j);
                        if (--missing[j] == 0)
                            closes = true;
                    }
                }
            });
            if (!closes)
                take(k, next);
            for (int j : lowered)
                ++missing[j];
        }
        missing[k] = s.without(u).count();
        visit(k + 1);
        missing[k] = 0;
    }

    void take(int k, const Bits &next)
    {
        const Bits before = u;
        const Bits nodesBefore = nodes;
        const quint64 sizesBefore = sizes;
        const bool touchingBefore = touching;
        touching = touching || nodes.meets(shapes.nodes[k]);
        nodes = nodes | shapes.nodes[k];
        sizes |= sizeBit[k];
        u = next;
        ++held;
        visit(k + 1);
        --held;
        u = before;
        nodes = nodesBefore;
        sizes = sizesBefore;
        touching = touchingBefore;
    }

    // The least of the answer's images under the trick's symmetries, as the class it stands for.
    Bits leastImage() const
    {
        Bits least = u;
        for (const QVector<int> &map : g.maps) {
            Bits image;
            bool whole = true;
            u.forEach([&](int p) {
                const int q = map[p];
                if (q < 0)
                    whole = false;
                else
                    image.set(q);
            });
            if (whole && image < least)
                least = image;
        }
        return least;
    }

    void record()
    {
        const Bits least = leastImage();
        const int qualities = (qPopulationCount(sizes) == 1 ? Equal : 0) | (touching ? 0 : Apart);
        for (int q = 0; q < 4; ++q) {
            if ((q & qualities) != q)
                continue;
            ClaimAnswers &c = claims[Key(held, q)];
            if (c.classes == 0) {
                c.classes = 1;
                c.first = least;
            } else if (c.first != least) {
                c.classes = 2;
            }
        }
    }

    const GridLattice &g;
    const GridShapes &shapes;
    const int size;
    const int put;
    const qint64 most;
    QVector<Bits> suffix;            // the places of shapes k.. together
    QVector<QVector<int>> holding;   // per place, the shapes through it
    QVector<int> missing;            // per shape left out, its places the answer lacks; 0 otherwise
    QVector<quint64> sizeBit;
    Bits u;      // the answer so far
    Bits nodes;  // the nodes of its shapes
    quint64 sizes = 0;
    bool touching = false;
    int held = 0; // its shapes
};

struct WalkResult {
    QHash<int, ClaimAnswers> claims;
    bool complete = true;
    qint64 steps = 0;
};

WalkResult WalkChange(const GridFigure &figure, const GridLattice &g, const Change &change, qint64 most)
{
    WalkResult result;
    const int n = int(g.trick.size());
    const int put = change.put();
    const int size = n - change.taken() + put;
    if (change.taken() > n || size <= 0)
        return result;
    const GridShapes shapes = ShapesOf(figure, g, put);
    Walk walk(g, shapes, size, put, most);
    walk.run();
    result.claims = walk.claims;
    result.complete = !walk.cut && shapes.complete;
    result.steps = walk.steps;
    return result;
}

QVector<Placement> PlacementsOf(const GridLattice &g, const Bits &answer)
{
    QVector<Placement> placements;
    answer.forEach([&](int p) { placements.append(g.lattice.places[p].p); });
    return placements;
}

QString Matches(int n)
{
    return n == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(n);
}

QString ShapesText(GridKind kind, const GridClaim &claim)
{
    const QString noun = kind == GridKind::Squares ? QStringLiteral("square") : QStringLiteral("triangle");
    return QStringLiteral("%1 %2%3%4")
        .arg(claim.shapes)
        .arg(claim.equal ? QStringLiteral("equal ") : QString(), noun,
             claim.shapes == 1 ? QString() : QStringLiteral("s"));
}

// The record of a trick with the solution given.
QByteArray RecordOf(const GridFigure &figure, const GridClaim &claim, const QVector<Placement> &solution)
{
    return TrickRecord(GridDescription(figure, claim), GridInstructions(figure.kind, claim), figure.matches,
                       solution);
}

// The checker's search of one shape goal, replayed over bits to count the ways it looks at:
// every shape it tries to add to the shapes chosen, through sets of no more shapes than the goal.
qint64 CountSearchWork(const GridFigure &figure, const GridLattice &g, const GridClaim &claim, int put,
                       int size, qint64 most)
{
    const GridShapes shapes = ShapesOf(figure, g, put);
    const int m = int(shapes.places.size());
    qint64 tried = 0;
    QVector<int> chosen;
    std::function<bool(int, const Bits &)> visit = [&](int from, const Bits &u) -> bool {
        for (int k = from; k < m; ++k) {
            if (claim.equal && !chosen.isEmpty() && shapes.sizes[k] != shapes.sizes[chosen[0]])
                continue;
            if (claim.notTouching && std::any_of(chosen.begin(), chosen.end(), [&](int c) {
                    return shapes.nodes[c].meets(shapes.nodes[k]);
                }))
                continue;
            const Bits next = u | shapes.places[k];
            if (next.without(g.trickBits).count() > put || next.count() > size)
                continue;
            if (++tried > most)
                return false;
            if (int(chosen.size()) + 1 < claim.shapes) {
                chosen.append(k);
                const bool go = visit(k + 1, next);
                chosen.removeLast();
                if (!go)
                    return false;
            }
        }
        return true;
    };
    visit(0, Bits());
    return tried;
}

} // namespace

GridClaims ListGridClaims(const GridFigure &figure, const Change &change, qint64 mostSteps)
{
    GridClaims result;
    const GridLattice g = LatticeOf(figure);
    if (!g.usable || change.count < 1) {
        result.complete = g.usable;
        return result;
    }
    const WalkResult walk = WalkChange(figure, g, change, mostSteps);
    result.steps = walk.steps;
    if (!walk.complete) {
        result.complete = false;
        return result;
    }
    // Claims some fewer moves meet, in any way.
    QSet<int> fewer;
    if (change.kind == ChangeKind::Move) {
        for (int count = 1; count < change.count; ++count) {
            const WalkResult before = WalkChange(figure, g, {ChangeKind::Move, count}, mostSteps - result.steps);
            result.steps += before.steps;
            if (!before.complete) {
                result.complete = false;
                return result;
            }
            for (auto it = before.claims.begin(); it != before.claims.end(); ++it)
                fewer.insert(it.key());
        }
    }
    int most = 0;
    for (auto it = walk.claims.begin(); it != walk.claims.end(); ++it)
        most = std::max(most, it.key() / 4);
    auto one = [&](int shapes, int q) {
        const auto it = walk.claims.constFind(Key(shapes, q));
        return it != walk.claims.constEnd() && it->classes == 1;
    };
    for (int shapes = 1; shapes <= most; ++shapes) {
        QVector<int> qualities;
        if (one(shapes, 0)) {
            qualities.append(0);
        } else {
            for (int q : {int(Equal), int(Apart)}) {
                if (one(shapes, q))
                    qualities.append(q);
            }
            // Both, where neither alone makes the answer the only one.
            if (qualities.isEmpty() && one(shapes, Equal | Apart))
                qualities.append(Equal | Apart);
        }
        for (int q : qualities) {
            if (fewer.contains(Key(shapes, q)))
                continue;
            const QVector<Placement> answer = PlacementsOf(g, walk.claims.value(Key(shapes, q)).first);
            if (!ClearOfBorder(answer) || g.trick.size() + answer.size() > LastLayoutSprite)
                continue;
            if (change.kind == ChangeKind::Move && ChangeOf(PairFigures(g.trick, MakeFigure(answer))) != change)
                continue;
            GridClaim claim{change, shapes, (q & Equal) != 0, (q & Apart) != 0};
            result.candidates.append({claim, answer});
        }
    }
    return result;
}

QString GridInstructions(GridKind kind, const GridClaim &claim)
{
    const int n = claim.change.count;
    const QString shapes = ShapesText(kind, claim);
    switch (claim.change.kind) {
    case ChangeKind::TakeAway:
        return claim.notTouching
                   ? QStringLiteral("Take away %1: leave\r\n%2, not touching.").arg(Matches(n), shapes)
                   : QStringLiteral("Take away %1 to\r\nleave %2.").arg(Matches(n), shapes);
    case ChangeKind::Move:
        return claim.notTouching ? QStringLiteral("Move %1: make\r\n%2, not touching.").arg(Matches(n), shapes)
                                 : QStringLiteral("Move %1 to make\r\n%2.").arg(Matches(n), shapes);
    case ChangeKind::Add:
        return claim.notTouching ? QStringLiteral("Add %1: make\r\n%2, not touching.").arg(Matches(n), shapes)
                                 : QStringLiteral("Add %1 to make\r\n%2.").arg(Matches(n), shapes);
    }
    return QString();
}

QString GridDescription(const GridFigure &figure, const GridClaim &claim)
{
    const ChangeKind kind = claim.change.kind;
    const QString what = kind == ChangeKind::TakeAway ? QStringLiteral("take %1, leave")
                         : kind == ChangeKind::Move   ? QStringLiteral("move %1, make")
                                                      : QStringLiteral("add %1, make");
    return QStringLiteral("%1: %2 %3%4")
        .arg(figure.name, what.arg(claim.change.count), ShapesText(figure.kind, claim),
             claim.notTouching ? QStringLiteral(" not touching") : QString());
}

QByteArray GridRecord(const GridPuzzle &puzzle)
{
    return RecordOf(puzzle.figure, puzzle.claim, puzzle.solution);
}

Puzzle GridPuzzleOf(const GridFigure &figure, const GridClaim &claim)
{
    // The solution plays no part where the instructions state the change, as they always do.
    const QByteArray record = RecordOf(figure, claim, figure.matches);
    return PuzzleOf(ReadTrick(record, 1));
}

DifficultyMeasure CandidateDifficulty(const GridFigure &figure, const GridCandidate &candidate)
{
    const Puzzle puzzle = GridPuzzleOf(figure, candidate.claim);
    const GridLattice g = LatticeOf(figure);
    const int n = int(figure.matches.size());
    const Change &change = candidate.claim.change;
    SearchResult found;
    found.searched = true;
    found.complete = true;
    found.ways = Choose(n, change.taken()) * Choose(g.lattice.places.size() - n, change.put());
    Answer answer;
    answer.figure = candidate.answer;
    found.answers.append(answer);
    return MeasureDifficulty(puzzle, found);
}

qint64 ProofWork(const GridFigure &figure, const GridCandidate &candidate, qint64 most)
{
    const GridLattice g = LatticeOf(figure);
    if (!g.usable)
        return most + 1;
    const GridClaim &claim = candidate.claim;
    const int n = int(figure.matches.size());
    const Change &change = claim.change;
    qint64 work = CountSearchWork(figure, g, claim, change.put(), n - change.taken() + change.put(), most);
    if (change.kind == ChangeKind::Move) {
        for (int fewer = 1; fewer < change.count && work <= most; ++fewer)
            work += CountSearchWork(figure, g, claim, fewer, n, most - work);
    }
    return work;
}

std::optional<GridPuzzle> ProveGridPuzzle(const GridFigure &figure, const GridCandidate &candidate)
{
    const GridClaim &claim = candidate.claim;
    const Puzzle puzzle = GridPuzzleOf(figure, claim);
    const Goal &goal = puzzle.goal();
    const GoalKind kind = figure.kind == GridKind::Squares ? GoalKind::Squares : GoalKind::Triangles;
    // The instructions read back as the claim they put in words.
    if (puzzle.change() != claim.change || goal.kind != kind || goal.shapes != claim.shapes
        || goal.equal != claim.equal || goal.notTouching != claim.notTouching)
        return std::nullopt;
    const SearchResult found = SearchAnswers(puzzle, claim.change);
    if (!found.searched || !found.complete || found.answers.size() != 1 || !found.shorter.isEmpty())
        return std::nullopt;
    if (claim.change.kind == ChangeKind::Move) {
        SearchLimits one;
        one.enough = 1;
        for (int fewer = 1; fewer < claim.change.count; ++fewer) {
            const SearchResult before = SearchAnswers(puzzle, {ChangeKind::Move, fewer}, {}, one);
            if (!before.complete || !before.answers.isEmpty())
                return std::nullopt;
        }
    }
    const QVector<Placement> &solution = found.answers.first().figure;
    if (!ClearOfBorder(solution) || figure.matches.size() + solution.size() > LastLayoutSprite)
        return std::nullopt;
    const DifficultyMeasure measure = MeasureDifficulty(puzzle, found);
    return GridPuzzle{figure, claim, solution, measure.score, measure.grade};
}

QVector<Change> DefaultGridChanges(GridKind kind)
{
    // Moving a fourth match on the larger grids, or a third on the triangles, takes seconds of
    // walking for a handful of tricks.
    const int moves = kind == GridKind::Squares ? 3 : 2;
    const int adds = 4;
    QVector<Change> changes;
    for (int n = 1; n < MaxCopyableMatches; ++n)
        changes.append({ChangeKind::TakeAway, n});
    for (int n = 1; n <= moves; ++n)
        changes.append({ChangeKind::Move, n});
    for (int n = 1; n <= adds; ++n)
        changes.append({ChangeKind::Add, n});
    return changes;
}

GridMade MakeGridPuzzles(const GridRequest &request)
{
    GridMade made;
    const QVector<GridFigure> figures = FiguresOf(request.kind);
    struct Pair {
        int figure;
        Change change;
        bool listed = false;
        bool done = false;
        QVector<GridCandidate> candidates; // in the order the seed gives them
        qsizetype next = 0;
    };
    QVector<Pair> pairs;
    for (const Change &change : request.changes) {
        for (int f = 0; f < figures.size(); ++f)
            pairs.append({f, change, false, false, {}, 0});
    }
    SeededNumbers numbers(request.seed);
    for (qsizetype i = pairs.size(); i > 1; --i)
        std::swap(pairs[i - 1], pairs[numbers.below(i)]);
    QSet<QString> used = request.have;
    bool any = true;
    while (any && made.puzzles.size() < request.count) {
        any = false;
        for (Pair &pair : pairs) {
            if (made.puzzles.size() >= request.count)
                break;
            if (pair.done)
                continue;
            const GridFigure &figure = figures[pair.figure];
            if (!pair.listed) {
                pair.listed = true;
                const GridClaims claims = ListGridClaims(figure, pair.change);
                if (!claims.complete) {
                    // The other figures of the size take as long, or nearly.
                    made.givenUp.append(QStringLiteral("%1, %2").arg(figure.size, ChangeText(pair.change)));
                    for (Pair &other : pairs) {
                        if (figures[other.figure].size == figure.size && other.change == pair.change)
                            other.done = true;
                    }
                    continue;
                }
                pair.candidates = claims.candidates;
                for (qsizetype i = pair.candidates.size(); i > 1; --i)
                    std::swap(pair.candidates[i - 1], pair.candidates[numbers.below(i)]);
            }
            while (pair.next < pair.candidates.size()) {
                const GridCandidate &candidate = pair.candidates[pair.next++];
                const QString description = GridDescription(figure, candidate.claim);
                if (used.contains(description))
                    continue;
                if (request.difficulty && CandidateDifficulty(figure, candidate).grade != *request.difficulty)
                    continue;
                if (ProofWork(figure, candidate, MostProofWork) > MostProofWork)
                    continue;
                const std::optional<GridPuzzle> puzzle = ProveGridPuzzle(figure, candidate);
                if (!puzzle || (request.difficulty && puzzle->difficulty != *request.difficulty))
                    continue;
                used.insert(description);
                made.puzzles.append(*puzzle);
                any = true;
                break;
            }
            if (pair.next >= pair.candidates.size())
                pair.done = true;
        }
    }
    return made;
}

} // namespace sparvel
