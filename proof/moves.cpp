#include "proof/moves.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace sparvel {

namespace {

// A shift at which one trick match and one solution match of the same direction lie on the
// same place, rounded to whole pixels.
struct Candidate {
    int dx;
    int dy;
};

// Two matches on the same place have middles within the tolerance of each other, so a pair of
// shifts more than this apart on either axis never pairs the same matches.
constexpr int NearShift = int(SamePlaceTolerance) + 1;

// The largest one-to-one pairing at one shift, by augmenting paths. Figures that can be laid
// out hold at most 63 matches, so the arrays' own room suffices.
class Matcher {
public:
    Matcher(const Figure &trick, const Figure &solution) : trick(trick), solution(solution)
    {
        partner.resize(solution.size());
        seen.resize(solution.size());
        first.resize(trick.size() + 1);
    }

    // The most pairs at shift d; partnerOf(t) then gives trick match t's partner.
    int pairsAt(const QPoint &d)
    {
        const QPointF back(d);
        options.clear();
        for (int t = 0; t < trick.size(); ++t) {
            first[t] = int(options.size());
            const int direction = DirectionClass(trick[t].p.o);
            for (int s = 0; s < solution.size(); ++s) {
                if (DirectionClass(solution[s].p.o) != direction)
                    continue;
                const Segment moved{solution[s].s.a - back, solution[s].s.b - back};
                if (SamePlace(trick[t].s, moved))
                    options.append(s);
            }
        }
        first[trick.size()] = int(options.size());
        std::fill(partner.begin(), partner.end(), -1);
        int pairs = 0;
        for (int t = 0; t < trick.size(); ++t) {
            if (first[t] == first[t + 1])
                continue;
            std::fill(seen.begin(), seen.end(), false);
            if (augment(t))
                ++pairs;
        }
        return pairs;
    }

    QVector<int> partners() const
    {
        QVector<int> solutionOf(trick.size(), -1);
        for (int s = 0; s < solution.size(); ++s) {
            if (partner[s] >= 0)
                solutionOf[partner[s]] = s;
        }
        return solutionOf;
    }

private:
    // Kuhn's augmenting path from trick match t.
    bool augment(int t)
    {
        for (int k = first[t]; k < first[t + 1]; ++k) {
            const int s = options[k];
            if (seen[s])
                continue;
            seen[s] = true;
            if (partner[s] < 0 || augment(partner[s])) {
                partner[s] = t;
                return true;
            }
        }
        return false;
    }

    const Figure &trick;
    const Figure &solution;
    QVarLengthArray<int, 256> options; // solution matches on the same place, per trick match
    QVarLengthArray<int, 65> first;     // where each trick match's options begin
    QVarLengthArray<int, 64> partner;
    QVarLengthArray<bool, 64> seen;
};

// An upper bound of the pairs that any one shift can make. The shifts at which single pairs
// coincide are counted in cells of 2 * NearShift + 1 pixels; all shifts near one shift lie in
// one block of 2 x 2 cells, so no shift pairs more than the fullest such block holds.
int ShiftsPairAtMost(const Figure &trick, const Figure &solution)
{
    constexpr int Cell = 2 * NearShift + 1;
    constexpr int Slots = 1024; // an open-addressed table of cells; a figure pair fills < 4096
    struct Entry {
        int cx = 0;
        int cy = 0;
        int count = 0; // 0: free
    };
    std::array<Entry, Slots> table{};
    auto slotOf = [&](int cx, int cy) {
        unsigned h = unsigned(cx) * 73856093u ^ unsigned(cy) * 19349663u;
        for (int probe = 0; probe < Slots; ++probe) {
            Entry &e = table[(h + unsigned(probe)) % Slots];
            if (e.count == 0 || (e.cx == cx && e.cy == cy))
                return &e;
        }
        return static_cast<Entry *>(nullptr);
    };
    int used = 0;
    for (const FigureMatch &t : trick) {
        for (const FigureMatch &s : solution) {
            if (DirectionClass(t.p.o) != DirectionClass(s.p.o))
                continue;
            const QPointF d = s.s.middle() - t.s.middle();
            const int cx = int(std::floor(d.x() / Cell));
            const int cy = int(std::floor(d.y() / Cell));
            Entry *e = used < Slots / 2 ? slotOf(cx, cy) : nullptr;
            if (!e)
                return std::min(trick.size(), solution.size()); // too many to tell: no bound
            if (e->count == 0) {
                *e = {cx, cy, 0};
                ++used;
            }
            ++e->count;
        }
    }
    int most = 0;
    for (const Entry &e : table) {
        if (e.count == 0)
            continue;
        // The blocks of 2 x 2 cells that hold this cell at their bottom-right.
        int block = 0;
        for (int dx = -1; dx <= 0; ++dx) {
            for (int dy = -1; dy <= 0; ++dy) {
                const Entry *other = slotOf(e.cx + dx, e.cy + dy);
                block += other ? other->count : 0;
            }
        }
        most = std::max(most, block);
    }
    return std::min<int>(most, std::min(trick.size(), solution.size()));
}

// Of two shifts that pair equally many matches, the one the author most likely meant.
bool Preferred(const QPoint &a, const QPoint &b)
{
    const bool aZero = a.isNull();
    const bool bZero = b.isNull();
    if (aZero != bZero)
        return aZero;
    const int la = std::abs(a.x()) + std::abs(a.y());
    const int lb = std::abs(b.x()) + std::abs(b.y());
    if (la != lb)
        return la < lb;
    return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
}

} // namespace

Pairing PairFigures(const Figure &trick, const Figure &solution)
{
    const int n = int(trick.size());
    const int m = int(solution.size());
    auto finish = [n, m](Pairing best) {
        best.moved = std::min(n, m) - best.kept;
        best.added = std::max(0, m - n);
        best.removed = std::max(0, n - m);
        return best;
    };
    // Most solutions are drawn where the trick is: when the unshifted figure pairs every match
    // that could be paired, or no other shift could pair more, it is the answer.
    Matcher matcher(trick, solution);
    Pairing unshifted;
    unshifted.kept = matcher.pairsAt(QPoint(0, 0));
    unshifted.solutionOf = matcher.partners();
    if (unshifted.kept == std::min(n, m) || ShiftsPairAtMost(trick, solution) <= unshifted.kept)
        return finish(unshifted);

    // Every shift at which some pair coincides, sorted; the pairs a shift can make are at most
    // the candidates near it, which bounds the search.
    QVarLengthArray<Candidate, 1024> shifts;
    for (const FigureMatch &t : trick) {
        for (const FigureMatch &s : solution) {
            if (DirectionClass(t.p.o) != DirectionClass(s.p.o))
                continue;
            const QPointF d = s.s.middle() - t.s.middle();
            shifts.push_back({int(std::lround(d.x())), int(std::lround(d.y()))});
        }
    }
    std::sort(shifts.begin(), shifts.end(), [](const Candidate &a, const Candidate &b) {
        return a.dx != b.dx ? a.dx < b.dx : a.dy < b.dy;
    });

    struct Bounded {
        QPoint d;
        int bound;
    };
    QVarLengthArray<Bounded, 1024> candidates;
    auto boundAt = [&](const QPoint &d) {
        auto it = std::lower_bound(shifts.begin(), shifts.end(), d.x() - NearShift,
                                   [](const Candidate &c, int x) { return c.dx < x; });
        int bound = 0;
        for (; it != shifts.end() && it->dx <= d.x() + NearShift; ++it) {
            if (std::abs(it->dy - d.y()) <= NearShift)
                ++bound;
        }
        return std::min({bound, n, m});
    };
    candidates.push_back({QPoint(0, 0), boundAt(QPoint(0, 0))});
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        if (i > 0 && shifts[i].dx == shifts[i - 1].dx && shifts[i].dy == shifts[i - 1].dy)
            continue;
        const QPoint d(shifts[i].dx, shifts[i].dy);
        if (!d.isNull())
            candidates.push_back({d, boundAt(d)});
    }
    // The most promising first and, of equal promise, the preferred: once a shift pairs as many
    // as its bound, no later one can beat it.
    std::sort(candidates.begin(), candidates.end(), [](const Bounded &a, const Bounded &b) {
        return a.bound != b.bound ? a.bound > b.bound : Preferred(a.d, b.d);
    });

    Pairing best = unshifted;
    for (const Bounded &c : candidates) {
        if (c.bound < best.kept || (c.bound == best.kept && !Preferred(c.d, best.shift)))
            continue;
        const int pairs = matcher.pairsAt(c.d);
        if (pairs > best.kept || (pairs == best.kept && Preferred(c.d, best.shift))) {
            best.kept = pairs;
            best.shift = pairs > 0 ? c.d : QPoint(0, 0);
            best.solutionOf = matcher.partners();
        }
    }
    return finish(best);
}

} // namespace sparvel
