// SPDX-License-Identifier: GPL-3.0-or-later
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
    Matcher(const Figure &from, const Figure &to) : trick(from), solution(to)
    {
        partner.resize(to.size());
        seen.resize(to.size());
        first.resize(from.size() + 1);
        // The solution's matches by direction, so that each trick match meets only its own.
        for (int s = 0; s < to.size(); ++s)
            ++classBegin[DirectionClass(to[s].p.o) + 1];
        for (int c = 0; c < 8; ++c)
            classBegin[c + 1] += classBegin[c];
        byClass.resize(to.size());
        std::array<int, 8> fill{};
        for (int c = 0; c < 8; ++c)
            fill[c] = classBegin[c];
        for (int s = 0; s < to.size(); ++s)
            byClass[fill[DirectionClass(to[s].p.o)]++] = s;
    }

    // The most pairs at shift d; partnerOf(t) then gives trick match t's partner.
    int pairsAt(const QPoint &d)
    {
        const QPointF back(d);
        options.clear();
        for (int t = 0; t < trick.size(); ++t) {
            first[t] = int(options.size());
            const int direction = DirectionClass(trick[t].p.o);
            for (int k = classBegin[direction]; k < classBegin[direction + 1]; ++k) {
                const int s = byClass[k];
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
    QVarLengthArray<int, 65> first;    // where each trick match's options begin
    QVarLengthArray<int, 64> partner;
    QVarLengthArray<bool, 64> seen;
    std::array<int, 9> classBegin{}; // where each direction's matches begin in byClass
    QVarLengthArray<int, 64> byClass;
};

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
    // Most solutions are drawn where the trick is, so the unshifted pairing comes first. Another
    // shift can only do better by pairing more, and so by pairing at least one of the trick
    // matches that the unshifted figure leaves unpaired: the shifts worth trying are those at
    // which one of these lies on the same place as a solution match.
    Matcher matcher(trick, solution);
    Pairing best;
    best.kept = matcher.pairsAt(QPoint(0, 0));
    best.solutionOf = matcher.partners();
    if (best.kept == std::min(n, m))
        return finish(best);

    // The middles and direction classes of both figures, worked out once: every bound below
    // reads them for every shift it weighs.
    QVarLengthArray<QPointF, 64> trickMiddle(n);
    QVarLengthArray<int, 64> trickClass(n);
    for (int t = 0; t < n; ++t) {
        trickMiddle[t] = trick[t].s.middle();
        trickClass[t] = DirectionClass(trick[t].p.o);
    }
    QVarLengthArray<QPointF, 64> solutionMiddle(m);
    QVarLengthArray<int, 64> solutionClass(m);
    for (int s = 0; s < m; ++s) {
        solutionMiddle[s] = solution[s].s.middle();
        solutionClass[s] = DirectionClass(solution[s].p.o);
    }
    // Rounded to the nearest pixel, halves away from zero.
    auto shiftOf = [&](int t, int s) {
        const QPointF d = solutionMiddle[s] - trickMiddle[t];
        auto round = [](double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); };
        return Candidate{round(d.x()), round(d.y())};
    };
    // The solution's matches by direction class, so that each trick match meets only its own.
    std::array<int, 9> classBegin{};
    for (int s = 0; s < m; ++s)
        ++classBegin[solutionClass[s] + 1];
    for (int c = 0; c < 8; ++c)
        classBegin[c + 1] += classBegin[c];
    QVarLengthArray<int, 64> byClass(m);
    {
        std::array<int, 8> fill{};
        std::copy(classBegin.begin(), classBegin.begin() + 8, fill.begin());
        for (int s = 0; s < m; ++s)
            byClass[fill[solutionClass[s]]++] = s;
    }
    // The shift of every trick match onto every solution match of its direction, for the first
    // bound below; and the shifts to try: those of the unpaired trick matches, each once, the
    // preferred first; of shifts that pair equally many the first tried stays. The order is a
    // total one, so sorting before dropping repeats gives the candidates in the same order
    // whichever trick match found them first.
    QVarLengthArray<Candidate, 1024> shifts;
    QVarLengthArray<Candidate, 256> candidates;
    for (int t = 0; t < n; ++t) {
        const bool unpaired = best.solutionOf[t] < 0;
        const int c = trickClass[t];
        for (int k = classBegin[c]; k < classBegin[c + 1]; ++k) {
            const Candidate d = shiftOf(t, byClass[k]);
            shifts.append(d);
            if (unpaired && (d.dx != 0 || d.dy != 0))
                candidates.append(d);
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return Preferred(QPoint(a.dx, a.dy), QPoint(b.dx, b.dy));
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate &a, const Candidate &b) {
                                     return a.dx == b.dx && a.dy == b.dy;
                                 }),
                     candidates.end());

    // Two cheap bounds before a pairing is tried. First: a shift pairs at most as many matches
    // as there are single pairs whose shifts lie near it.
    std::sort(shifts.begin(), shifts.end(),
              [](const Candidate &a, const Candidate &b) { return a.dx < b.dx; });
    auto nearBound = [&](const Candidate &c) {
        int bound = 0;
        auto d = std::lower_bound(shifts.begin(), shifts.end(), c.dx - NearShift,
                                  [](const Candidate &s, int x) { return s.dx < x; });
        for (; d != shifts.end() && d->dx <= c.dx + NearShift; ++d) {
            if (std::abs(d->dy - c.dy) <= NearShift)
                ++bound;
        }
        return bound;
    };
    // Second: a trick match pairs only where the shift takes it among the solution's matches of
    // its direction, so no shift pairs more than the matches of each direction that it takes
    // inside the solution's extent, up to the solution's count of that direction.
    double left = 0, right = 0, top = 0, bottom = 0; // of the solution's middles
    std::array<int, 8> solutionOfClass{};
    for (int s = 0; s < m; ++s) {
        const QPointF c = solutionMiddle[s];
        left = s == 0 ? c.x() : std::min(left, c.x());
        right = s == 0 ? c.x() : std::max(right, c.x());
        top = s == 0 ? c.y() : std::min(top, c.y());
        bottom = s == 0 ? c.y() : std::max(bottom, c.y());
        ++solutionOfClass[solutionClass[s]];
    }
    const double reach = SamePlaceTolerance + 0.5;
    auto insideBound = [&](const Candidate &c) {
        std::array<int, 8> inside{};
        for (int t = 0; t < n; ++t) {
            const QPointF at = trickMiddle[t] + QPointF(c.dx, c.dy);
            if (at.x() >= left - reach && at.x() <= right + reach && at.y() >= top - reach
                && at.y() <= bottom + reach)
                ++inside[trickClass[t]];
        }
        int bound = 0;
        for (int k = 0; k < 8; ++k)
            bound += std::min(inside[k], solutionOfClass[k]);
        return bound;
    };
    for (const Candidate &c : candidates) {
        // No shift pairs more than every match of the smaller figure.
        if (best.kept == std::min(n, m))
            break;
        if (nearBound(c) <= best.kept || insideBound(c) <= best.kept)
            continue;
        const QPoint shift(c.dx, c.dy);
        const int pairs = matcher.pairsAt(shift);
        if (pairs > best.kept) {
            best.kept = pairs;
            best.shift = shift;
            best.solutionOf = matcher.partners();
        }
    }
    return finish(best);
}

} // namespace sparvel
