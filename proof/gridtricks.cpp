// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <vector>

namespace sparvel {

namespace {

// The bits set in a word, in a few instructions: the compiler's own count is a call into its
// support library where the build does not assume the processor's instruction for it, and the
// walk counts bits at every step.
inline int Ones(quint64 x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

// A set of lattice places (or nodes) as bits, in W words: a square lattice in the box holds
// some 60 places, a triangle lattice some 110. A plain array: the walk and the proof's count reach
// its words millions of times, and a build without optimisation (the one the sanitizers test) makes
// a call of every std::array access.
template <int W>
struct Bits {
    quint64 w[W] = {};

    void set(int i) { w[size_t(i >> 6)] |= quint64(1) << (i & 63); }
    int count() const
    {
        int n = 0;
        for (size_t i = 0; i < W; ++i)
            n += Ones(w[i]);
        return n;
    }
    bool empty() const
    {
        for (size_t i = 0; i < W; ++i) {
            if (w[i])
                return false;
        }
        return true;
    }
    Bits operator|(const Bits &o) const
    {
        Bits r;
        for (size_t i = 0; i < W; ++i)
            r.w[i] = w[i] | o.w[i];
        return r;
    }
    Bits without(const Bits &o) const
    {
        Bits r;
        for (size_t i = 0; i < W; ++i)
            r.w[i] = w[i] & ~o.w[i];
        return r;
    }
    bool meets(const Bits &o) const
    {
        for (size_t i = 0; i < W; ++i) {
            if (w[i] & o.w[i])
                return true;
        }
        return false;
    }
    template <typename F>
    void forEach(F f) const
    {
        for (size_t i = 0; i < W; ++i) {
            for (quint64 b = w[i]; b; b &= b - 1)
                f(int(i * 64 + size_t(qCountTrailingZeroBits(b))));
        }
    }
    QVector<int> members() const
    {
        QVector<int> list;
        forEach([&](int p) { list.append(p); });
        return list;
    }
    friend bool operator==(const Bits &a, const Bits &b)
    {
        for (size_t i = 0; i < W; ++i) {
            if (a.w[i] != b.w[i])
                return false;
        }
        return true;
    }
    friend bool operator!=(const Bits &a, const Bits &b) { return !(a == b); }
    friend bool operator<(const Bits &a, const Bits &b)
    {
        for (size_t i = W; i-- > 0;) {
            if (a.w[i] != b.w[i])
                return a.w[i] < b.w[i];
        }
        return false;
    }
};

template <int W>
Bits<W> BitsOf(const PlaceSet &set)
{
    Bits<W> bits;
    for (int p : set.members())
        bits.set(p);
    return bits;
}

// The most words of a set: lattices of more places than 256 are not walked.
constexpr int MostWords = 4;

// A figure's lattice as the checker's search builds it, with the trick's symmetries as maps of
// places. `usable` is false where the lattice is too large for the walk's sets, or cut.
struct GridLattice {
    Figure trick;
    Lattice lattice;
    bool usable = false;
    int words = 0; // of a set of its places or nodes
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
    g.words = int((std::max<qsizetype>(l.places.size(), l.nodes.size()) + 63) / 64);
    g.usable = l.complete && !l.duplicate && g.words >= 1 && g.words <= MostWords;
    if (!g.usable)
        return g;
    const QVector<Isometry> symmetries = Symmetries(g.trick);
    for (qsizetype k = 1; k < symmetries.size(); ++k) {
        QVector<int> map(l.places.size());
        for (int p = 0; p < l.places.size(); ++p)
            map[p] = l.places.find(symmetries[k].apply(l.places[p].s), MeetTolerance);
        g.maps.append(map);
    }
    return g;
}

// The shapes of the lattice that an answer with `put` places off the trick can hold, as sets, in
// the order the lattice gives them.
template <int W>
struct ShapeSets {
    QVector<Bits<W>> places;
    QVector<Bits<W>> nodes;
    QVector<int> sizes; // Shape::size
    bool complete = true;
};

template <int W>
ShapeSets<W> ShapesOf(const GridFigure &figure, const GridLattice &g, int put)
{
    const LatticeShapes all = figure.kind == GridKind::Squares ? LatticeSquares(g.lattice, put)
                                                               : LatticeTriangles(g.lattice, put);
    ShapeSets<W> shapes;
    shapes.complete = all.complete;
    for (const LatticeShape &s : all.shapes) {
        Bits<W> nodes;
        for (int n : s.nodes)
            nodes.set(n);
        shapes.places.append(BitsOf<W>(s.places));
        shapes.nodes.append(nodes);
        shapes.sizes.append(s.size);
    }
    return shapes;
}

// Per claim of a change, keyed by Key: the classes of answers it has (0, 1, or 2 for more) and
// the places of the least image of the first.
struct ClaimAnswers {
    int classes = 0;
    QVector<int> first;
};

// The qualities an answer has: all shapes of one size, no two touching.
enum Quality { Equal = 1, Apart = 2 };

// A claim's key: the matches the change takes, moves or adds, the shapes, the qualities.
int Key(int count, int shapes, int qualities)
{
    return (count * 256 + shapes) * 4 + qualities;
}
int CountOf(int key)
{
    return key / 1024;
}
int ShapesIn(int key)
{
    return key / 4 % 256;
}

struct WalkResult {
    QHash<int, ClaimAnswers> claims;
    bool complete = true;
    qint64 steps = 0;
};

// The walk of one figure and one change through the lattice's shapes (see gridtricks.h): `size`
// places in the answer, `put` of them off the trick, for a change of `change` matches. A size of
// -1 takes every answer of the trick's own places that keeps `fewest` places or more, each for
// the count it takes away.
template <int W>
class Walk {
public:
    Walk(const GridLattice &onLattice, const ShapeSets<W> &sets, int answerSize, int offTrick,
         int changed, int fewestPlaces, qint64 mostSteps)
        : g(onLattice), shapes(sets), size(answerSize), put(offTrick), change(changed),
          fewest(fewestPlaces), most(mostSteps)
    {
        trick = BitsOf<W>(g.lattice.trick);
        const int m = int(shapes.places.size());
        suffix.resize(size_t(m) + 1);
        for (int k = m; k-- > 0;)
            suffix[size_t(k)] = suffix[size_t(k) + 1] | shapes.places[k];
        holding.resize(size_t(g.lattice.places.size()));
        for (int k = 0; k < m; ++k)
            shapes.places[k].forEach([&](int p) { holding[size_t(p)].push_back(k); });
        missing.resize(size_t(m));
        QVector<int> distinct;
        for (int s : shapes.sizes) {
            if (!distinct.contains(s))
                distinct.append(s);
        }
        sizeBit.resize(size_t(m));
        for (int k = 0; k < m; ++k)
            sizeBit[size_t(k)] = quint64(1)
                                 << std::min<qsizetype>(63, distinct.indexOf(shapes.sizes[k]));
    }

    WalkResult run()
    {
        visit(0);
        WalkResult result;
        for (auto it = claims.begin(); it != claims.end(); ++it)
            result.claims.insert(it.key(), {it->classes, it->first.members()});
        result.complete = !cut && shapes.complete;
        result.steps = steps;
        return result;
    }

private:
    struct Classes {
        int classes = 0;
        Bits<W> first;
    };

    void visit(int k)
    {
        if (cut)
            return;
        if (++steps > most) {
            cut = true;
            return;
        }
        const int m = int(shapes.places.size());
        const int n = int(g.trick.size());
        if (k == m) {
            if (held > 0 && off == put && (size < 0 ? count < n && count >= fewest : count == size))
                record();
            return;
        }
        // What the shapes still to come can add: too little for the answer's size, or for its
        // places off the trick or on it, ends the walk here.
        if (size < 0) {
            if (count + suffix[size_t(k)].without(u).count() < fewest)
                return;
        } else {
            const Bits<W> rest = suffix[size_t(k)].without(u);
            const int restCount = rest.count();
            const int restOff = rest.without(trick).count();
            if (count + restCount < size || off + restOff < put
                || (count - off) + (restCount - restOff) < size - put)
                return;
        }
        const Bits<W> fresh = shapes.places[k].without(u);
        if (fresh.empty()) {
            take(k, fresh, 0, 0);
            return;
        }
        const int freshCount = fresh.count();
        const int freshOff = fresh.without(trick).count();
        if (size < 0 ? freshOff == 0
                     : count + freshCount <= size && off + freshOff <= put
                           && (count + freshCount) - (off + freshOff) <= size - put) {
            // A shape left out earlier that the answer would now hold whole.
            bool closes = false;
            QVarLengthArray<int, 64> lowered;
            fresh.forEach([&](int p) {
                for (int j : holding[size_t(p)]) {
                    int &left = missing[size_t(j)];
                    if (left > 0) {
                        lowered.append(j);
                        if (--left == 0)
                            closes = true;
                    }
                }
            });
            if (!closes)
                take(k, fresh, freshCount, freshOff);
            for (int j : lowered)
                ++missing[size_t(j)];
        }
        missing[size_t(k)] = freshCount;
        visit(k + 1);
        missing[size_t(k)] = 0;
    }

    // Shape k into the answer, with the places of it the answer lacked.
    void take(int k, const Bits<W> &fresh, int freshCount, int freshOff)
    {
        const Bits<W> before = u;
        const Bits<W> nodesBefore = nodes;
        const quint64 sizesBefore = sizes;
        const bool touchingBefore = touching;
        touching = touching || nodes.meets(shapes.nodes[k]);
        nodes = nodes | shapes.nodes[k];
        sizes |= sizeBit[size_t(k)];
        u = u | fresh;
        count += freshCount;
        off += freshOff;
        ++held;
        visit(k + 1);
        --held;
        count -= freshCount;
        off -= freshOff;
        u = before;
        nodes = nodesBefore;
        sizes = sizesBefore;
        touching = touchingBefore;
    }

    // The least of the answer's images under the trick's symmetries, as the class it stands for.
    Bits<W> leastImage() const
    {
        Bits<W> least = u;
        for (const QVector<int> &map : g.maps) {
            Bits<W> image;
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
        const Bits<W> least = leastImage();
        const int qualities = (Ones(sizes) == 1 ? Equal : 0) | (touching ? 0 : Apart);
        for (int q = 0; q < 4; ++q) {
            if ((q & qualities) != q)
                continue;
            Classes &c =
                claims[Key(size < 0 ? int(g.trick.size()) - this->count : change, held, q)];
            if (c.classes == 0) {
                c.classes = 1;
                c.first = least;
            } else if (c.first != least) {
                c.classes = 2;
            }
        }
    }

    const GridLattice &g;
    const ShapeSets<W> &shapes;
    const int size;
    const int put;
    const int change;
    const int fewest;
    const qint64 most;
    Bits<W> trick;
    // Standard vectors: the walk reads and writes them at every step, and Qt's containers check
    // for sharing on every write, which a build without optimisation does not take out.
    std::vector<Bits<W>> suffix;           // the places of shapes k.. together
    std::vector<std::vector<int>> holding; // per place, the shapes through it
    std::vector<int> missing; // per shape left out, its places the answer lacks; 0 otherwise
    std::vector<quint64> sizeBit;
    QHash<int, Classes> claims;
    bool cut = false;
    qint64 steps = 0;
    Bits<W> u;     // the answer so far
    int count = 0; // its places
    int off = 0;   // of them off the trick
    Bits<W> nodes; // the nodes of its shapes
    quint64 sizes = 0;
    bool touching = false;
    int held = 0; // its shapes
};

template <int W>
WalkResult WalkIn(const GridFigure &figure, const GridLattice &g, int size, int put, int change,
                  int fewest, qint64 most)
{
    const ShapeSets<W> shapes = ShapesOf<W>(figure, g, put);
    return Walk<W>(g, shapes, size, put, change, fewest, most).run();
}

// The walk of one change.
WalkResult WalkChange(const GridFigure &figure, const GridLattice &g, const Change &change,
                      qint64 most)
{
    const int n = int(g.trick.size());
    const int put = change.put();
    const int size = n - change.taken() + put;
    if (change.taken() > n || size <= 0)
        return WalkResult();
    switch (g.words) {
    case 1:
        return WalkIn<1>(figure, g, size, put, change.count, 0, most);
    case 2:
        return WalkIn<2>(figure, g, size, put, change.count, 0, most);
    case 3:
        return WalkIn<3>(figure, g, size, put, change.count, 0, most);
    default:
        return WalkIn<4>(figure, g, size, put, change.count, 0, most);
    }
}

// The walk of every count of matches taken away from 1 to `most` at once.
WalkResult WalkTakingAway(const GridFigure &figure, const GridLattice &g, int most, qint64 steps)
{
    const int fewest = std::max(1, int(g.trick.size()) - most);
    switch (g.words) {
    case 1:
        return WalkIn<1>(figure, g, -1, 0, 0, fewest, steps);
    case 2:
        return WalkIn<2>(figure, g, -1, 0, 0, fewest, steps);
    case 3:
        return WalkIn<3>(figure, g, -1, 0, 0, fewest, steps);
    default:
        return WalkIn<4>(figure, g, -1, 0, 0, fewest, steps);
    }
}

QVector<Placement> PlacementsOf(const GridLattice &g, const QVector<int> &answer)
{
    QVector<Placement> placements;
    for (int p : answer)
        placements.append(g.lattice.places[p].p);
    return placements;
}

QString Matches(int n)
{
    return n == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(n);
}

QString ShapesText(GridKind kind, const GridClaim &claim)
{
    const QString noun =
        kind == GridKind::Squares ? QStringLiteral("square") : QStringLiteral("triangle");
    return QStringLiteral("%1 %2%3%4")
        .arg(claim.shapes)
        .arg(claim.equal ? QStringLiteral("equal ") : QString(), noun,
             claim.shapes == 1 ? QString() : QStringLiteral("s"));
}

// The record of a trick with the solution given.
QByteArray RecordOf(const GridFigure &figure, const GridClaim &claim,
                    const QVector<Placement> &solution)
{
    return TrickRecord(GridDescription(figure, claim), GridInstructions(figure.kind, claim),
                       figure.matches, solution);
}

// The checker's search of one shape goal, replayed over sets to count the ways it looks at:
// every shape it tries to add to the shapes chosen, through sets of no more shapes than the goal.
template <int W>
qint64 CountSearchWorkIn(const GridFigure &figure, const GridLattice &g, const GridClaim &claim,
                         int put, int size, qint64 most)
{
    const ShapeSets<W> shapes = ShapesOf<W>(figure, g, put);
    const Bits<W> trick = BitsOf<W>(g.lattice.trick);
    const int m = int(shapes.places.size());
    qint64 tried = 0;
    std::vector<int> chosen;
    std::function<bool(int, const Bits<W> &)> visit = [&](int from, const Bits<W> &u) -> bool {
        for (int k = from; k < m; ++k) {
            if (claim.equal && !chosen.empty() && shapes.sizes[k] != shapes.sizes[chosen[0]])
                continue;
            if (claim.notTouching && std::any_of(chosen.begin(), chosen.end(), [&](int c) {
                    return shapes.nodes[c].meets(shapes.nodes[k]);
                }))
                continue;
            const Bits<W> next = u | shapes.places[k];
            if (next.without(trick).count() > put || next.count() > size)
                continue;
            if (++tried > most)
                return false;
            if (int(chosen.size()) + 1 < claim.shapes) {
                chosen.push_back(k);
                const bool go = visit(k + 1, next);
                chosen.pop_back();
                if (!go)
                    return false;
            }
        }
        return true;
    };
    visit(0, Bits<W>());
    return tried;
}

qint64 CountSearchWork(const GridFigure &figure, const GridLattice &g, const GridClaim &claim,
                       int put, int size, qint64 most)
{
    switch (g.words) {
    case 1:
        return CountSearchWorkIn<1>(figure, g, claim, put, size, most);
    case 2:
        return CountSearchWorkIn<2>(figure, g, claim, put, size, most);
    case 3:
        return CountSearchWorkIn<3>(figure, g, claim, put, size, most);
    default:
        return CountSearchWorkIn<4>(figure, g, claim, put, size, most);
    }
}

} // namespace

namespace {

// The candidates a walk finds for `change`: claims of one answer, stated as plainly as makes it
// the only one, that fewer moves meet in no way (`fewer` holds the claims they meet).
QVector<GridCandidate> CandidatesOf(const GridLattice &g, const WalkResult &walk,
                                    const Change &change, const QSet<int> &fewer)
{
    int most = 0;
    for (auto it = walk.claims.begin(); it != walk.claims.end(); ++it) {
        if (CountOf(it.key()) == change.count)
            most = std::max(most, ShapesIn(it.key()));
    }
    auto one = [&](int shapes, int q) {
        const auto it = walk.claims.constFind(Key(change.count, shapes, q));
        return it != walk.claims.constEnd() && it->classes == 1;
    };
    QVector<GridCandidate> candidates;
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
            if (fewer.contains(Key(0, shapes, q)))
                continue;
            const QVector<Placement> answer =
                PlacementsOf(g, walk.claims.value(Key(change.count, shapes, q)).first);
            if (!ClearOfBorder(answer) || g.trick.size() + answer.size() > LastLayoutSprite)
                continue;
            if (change.kind == ChangeKind::Move
                && ChangeOf(PairFigures(g.trick, MakeFigure(answer))) != change)
                continue;
            const GridClaim claim{change, shapes, (q & Equal) != 0, (q & Apart) != 0};
            candidates.append({claim, answer});
        }
    }
    return candidates;
}

} // namespace

QVector<GridClaims> ListGridClaims(const GridFigure &figure, ChangeKind kind, int most,
                                   qint64 mostSteps)
{
    QVector<GridClaims> result(std::max(0, most));
    if (kind == ChangeKind::Build)
        return result; // a figure laid anew is no change to a grid
    const GridLattice g = LatticeOf(figure);
    if (!g.usable) {
        for (GridClaims &claims : result)
            claims.complete = false;
        return result;
    }
    if (kind == ChangeKind::TakeAway) {
        // One walk through the trick's own shapes meets every answer of every count.
        const WalkResult walk = WalkTakingAway(figure, g, most, mostSteps);
        for (int count = 1; count <= most; ++count) {
            GridClaims &claims = result[count - 1];
            claims.steps = walk.steps;
            claims.complete = walk.complete;
            if (walk.complete)
                claims.candidates = CandidatesOf(g, walk, {kind, count}, {});
        }
        return result;
    }
    QSet<int> fewer;  // claims that fewer moves meet, by Key(0, shapes, qualities)
    qint64 steps = 0; // of the walks so far, which share mostSteps
    for (int count = 1; count <= most; ++count) {
        GridClaims &claims = result[count - 1];
        const Change change{kind, count};
        const WalkResult walk = WalkChange(figure, g, change, mostSteps - steps);
        steps += walk.steps;
        claims.steps = steps;
        claims.complete = walk.complete;
        if (!walk.complete) {
            // The walks of more matches have no steps left, and claims of more moves need this
            // walk to rule out fewer.
            for (int rest = count; rest <= most; ++rest) {
                result[rest - 1].complete = false;
                result[rest - 1].steps = steps;
            }
            return result;
        }
        claims.candidates =
            CandidatesOf(g, walk, change, kind == ChangeKind::Move ? fewer : QSet<int>());
        for (auto it = walk.claims.begin(); it != walk.claims.end(); ++it)
            fewer.insert(Key(0, ShapesIn(it.key()), it.key() % 4));
    }
    return result;
}

GridClaims ListGridClaims(const GridFigure &figure, const Change &change, qint64 mostSteps)
{
    if (change.count < 1 || change.kind == ChangeKind::Build)
        return GridClaims();
    if (change.kind != ChangeKind::Add)
        return ListGridClaims(figure, change.kind, change.count, mostSteps)[change.count - 1];
    GridClaims claims;
    const GridLattice g = LatticeOf(figure);
    const WalkResult walk =
        g.usable ? WalkChange(figure, g, change, mostSteps) : WalkResult{{}, false, 0};
    claims.steps = walk.steps;
    claims.complete = walk.complete;
    if (walk.complete)
        claims.candidates = CandidatesOf(g, walk, change, {});
    return claims;
}

QString GridInstructions(GridKind kind, const GridClaim &claim)
{
    const int n = claim.change.count;
    const QString shapes = ShapesText(kind, claim);
    switch (claim.change.kind) {
    case ChangeKind::TakeAway:
        return claim.notTouching
                   ? QStringLiteral("Take away %1: leave\r\n%2, not touching.")
                         .arg(Matches(n), shapes)
                   : QStringLiteral("Take away %1 to\r\nleave %2.").arg(Matches(n), shapes);
    case ChangeKind::Move:
        return claim.notTouching
                   ? QStringLiteral("Move %1: make\r\n%2, not touching.").arg(Matches(n), shapes)
                   : QStringLiteral("Move %1 to make\r\n%2.").arg(Matches(n), shapes);
    case ChangeKind::Add:
        return claim.notTouching
                   ? QStringLiteral("Add %1: make\r\n%2, not touching.").arg(Matches(n), shapes)
                   : QStringLiteral("Add %1 to make\r\n%2.").arg(Matches(n), shapes);
    case ChangeKind::Build:
        break; // a figure laid anew is no change to a grid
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
    qint64 work =
        CountSearchWork(figure, g, claim, change.put(), n - change.taken() + change.put(), most);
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
    const GoalKind kind =
        figure.kind == GridKind::Squares ? GoalKind::Squares : GoalKind::Triangles;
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
    // The most matches asked for of each kind of change: the claims of a figure are listed for
    // every count of a kind at once.
    // A figure laid anew is no change to a grid: only taking away, moving and adding count.
    QVector<Change> changes;
    for (const Change &change : request.changes) {
        if (change.kind != ChangeKind::Build && change.count >= 1)
            changes.append(change);
    }
    std::array<int, 3> most{};
    for (const Change &change : changes)
        most[size_t(change.kind)] = std::max(most[size_t(change.kind)], change.count);
    // The claims listed, by figure, kind and (adding) count: taking away and moving list every
    // count of a figure at once; adding needs no walk of fewer matches, and lists the count asked.
    auto keyOf = [](int figure, const Change &change) {
        const bool adding = change.kind == ChangeKind::Add;
        return (qint64(figure) * 3 + int(change.kind)) * 64 + (adding ? change.count : 0);
    };
    QHash<qint64, QVector<GridClaims>> listed;
    // Lists every figure of the size of figure f for the change, in the figures' order, their walks
    // sharing request.mostSizeSteps, so that which of a size's claims are complete does not hang
    // on the seed.
    auto listSize = [&](int f, const Change &change) {
        const ChangeKind kind = change.kind;
        const bool adding = kind == ChangeKind::Add;
        qint64 spent = 0;
        for (int other = 0; other < figures.size(); ++other) {
            if (figures[other].size != figures[f].size)
                continue;
            const qint64 budget = std::min(request.mostSteps, request.mostSizeSteps - spent);
            QVector<GridClaims> claims(adding ? 1 : most[size_t(kind)]);
            if (budget <= 0) {
                for (GridClaims &c : claims)
                    c.complete = false;
            } else if (adding) {
                claims[0] = ListGridClaims(figures[other], change, budget);
            } else {
                claims = ListGridClaims(figures[other], kind, most[size_t(kind)], budget);
            }
            spent += claims.last().steps;
            listed.insert(keyOf(other, change), claims);
        }
    };
    struct Pair {
        int figure;
        Change change;
        bool listed = false;
        bool done = false;
        QVector<GridCandidate> candidates; // in the order the seed gives them
        qsizetype next = 0;
    };
    // The pairs of each kind of change, shuffled. The kinds take turns, each going on through
    // its pairs until one gives a trick, so that taking away, with many more counts than moving
    // and adding, does not crowd them out; a pair gives a second trick only once every pair has
    // had its turn.
    SeededNumbers numbers(request.seed);
    std::array<QVector<Pair>, 3> kinds;
    for (const Change &change : changes) {
        for (int f = 0; f < figures.size(); ++f)
            kinds[size_t(change.kind)].append({f, change, false, false, {}, 0});
    }
    for (QVector<Pair> &pairs : kinds) {
        for (qsizetype i = pairs.size(); i > 1; --i)
            std::swap(pairs[i - 1], pairs[numbers.below(i)]);
    }
    const std::array<ChangeKind, 3> order{ChangeKind::TakeAway, ChangeKind::Move, ChangeKind::Add};
    QSet<QString> used = request.have;

    // One trick of the pair, or none when it has no more.
    auto next = [&](Pair &pair) -> bool {
        const GridFigure &figure = figures[pair.figure];
        if (!pair.listed) {
            pair.listed = true;
            const qint64 key = keyOf(pair.figure, pair.change);
            if (!listed.contains(key))
                listSize(pair.figure, pair.change);
            const int at = pair.change.kind == ChangeKind::Add ? 0 : pair.change.count - 1;
            // A size is passed over whole for a change where the walks of any of its figures
            // were given up.
            bool complete = true;
            for (int other = 0; other < figures.size() && complete; ++other) {
                if (figures[other].size == figure.size)
                    complete = listed[keyOf(other, pair.change)][at].complete;
            }
            const GridClaims &claims = listed[key][at];
            if (!complete) {
                made.givenUp.append(
                    QStringLiteral("%1, %2").arg(figure.size, ChangeText(pair.change)));
                for (Pair &other : kinds[size_t(pair.change.kind)]) {
                    if (figures[other.figure].size == figure.size && other.change == pair.change)
                        other.done = true;
                }
                return false;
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
            if (request.difficulty
                && CandidateDifficulty(figure, candidate).grade != *request.difficulty)
                continue;
            if (ProofWork(figure, candidate, MostProofWork) > MostProofWork)
                continue;
            const std::optional<GridPuzzle> puzzle = ProveGridPuzzle(figure, candidate);
            if (!puzzle || (request.difficulty && puzzle->difficulty != *request.difficulty))
                continue;
            used.insert(description);
            made.puzzles.append(*puzzle);
            return true;
        }
        return false;
    };

    for (bool any = true; any && made.puzzles.size() < request.count;) {
        any = false;
        std::array<qsizetype, 3> at{};
        for (bool going = true; going && made.puzzles.size() < request.count;) {
            going = false;
            for (ChangeKind kind : order) {
                QVector<Pair> &pairs = kinds[size_t(kind)];
                qsizetype &i = at[size_t(kind)];
                bool gave = false;
                for (; i < pairs.size() && !gave && made.puzzles.size() < request.count; ++i) {
                    Pair &pair = pairs[i];
                    if (pair.done)
                        continue;
                    gave = next(pair);
                    if (pair.next >= pair.candidates.size())
                        pair.done = true;
                }
                any = any || gave;
                going = going || i < pairs.size();
            }
        }
    }
    return made;
}

} // namespace sparvel
