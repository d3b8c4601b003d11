// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/search.h"

#include "proof/construction.h"
#include "proof/enclosure.h"
#include "proof/equationsearch.h"
#include "proof/judge.h"
#include "proof/places.h"
#include "proof/shapes.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sparvel {

double Choose(int n, int k)
{
    if (k < 0 || n < 0 || k > n)
        return 0;
    double ways = 1;
    for (int j = 0; j < k; ++j)
        ways = ways * (n - j) / (j + 1);
    return std::round(ways);
}

namespace {

// What the strategies share: the places, the answers found so far (each once, up to the trick's
// symmetries), the known answers, the count of ways looked at and the deadline.
class Collector {
public:
    Collector(const Puzzle &searched, const Change &allowed, PlaceIndex &placeIndex,
              const QVector<int> &onTrick, const QVector<Figure> &known, const SearchLimits &bounds,
              SearchResult &found)
        : puzzle(searched), change(allowed), places(placeIndex), trickPlaces(onTrick),
          limits(bounds), result(found)
    {
        for (int p : onTrick)
            trickSet.insert(p);
        // A known answer drawn by hand may lie a pixel or two off the places a lattice works
        // out, as the matches of a trick do: its matches are on the place their ends meet.
        for (qsizetype k = 0; k < known.size(); ++k) {
            PlaceSet set;
            for (const FigureMatch &m : known[k]) {
                const int near = placeIndex.find(m.s, MeetTolerance);
                set.insert(near >= 0 ? near : placeIndex.add(m.p));
            }
            if (!stored.contains(set))
                stored.insert(set, {int(k), false});
        }
        const QVector<Isometry> &all = searched.symmetries();
        symmetries = QVector<Isometry>(all.begin() + 1, all.end());
        images.resize(symmetries.size());
        found.symmetries = int(all.size());
    }

    // Counts one way looked at; false once the search must stop.
    bool tick()
    {
        ++result.tried;
        if ((result.tried & 255) == 0 && limits.deadline.hasExpired())
            stop(QString());
        return !halted;
    }

    bool halted = false;

    void stop(const QString &where)
    {
        if (!halted)
            result.stoppedIn = where.isEmpty() ? doing : where;
        halted = true;
    }

    // What the search is doing, for the report of where it stopped.
    QString doing;

    // Offers an answer: reported when it meets the goal and is neither an answer found before
    // nor an image of one. False once the search must stop.
    bool offer(const PlaceSet &answer)
    {
        if (halted)
            return false;
        auto same = stored.find(answer);
        for (qsizetype g = 0; g < symmetries.size() && same == stored.end(); ++g) {
            std::optional<PlaceSet> image = imageOf(int(g), answer);
            if (image)
                same = stored.find(*image);
        }
        if (same != stored.end() && same->reported)
            return true;
        if (same == stored.end() && rejected.contains(answer))
            return true;
        Answer found = AnswerOf(answer);
        const Figure figure = MakeFigure(found.figure);
        if (!MeetsGoal(puzzle, figure)) {
            rejected.insert(answer);
            return true;
        }
        const std::optional<Change> made = ChangeOf(PairFigures(puzzle.trick(), figure));
        if (made != change) {
            rejected.insert(answer);
            if (made && made->kind == change.kind && made->count < change.count)
                result.shorter.append(found);
            return true;
        }
        if (same != stored.end()) {
            found.known = same->known;
            same->reported = true;
        } else {
            stored.insert(answer, {-1, true});
        }
        result.answers.append(found);
        if (result.answers.size() >= limits.enough)
            stop(QStringLiteral("found enough answers"));
        return !halted;
    }

private:
    // An answer found or known: which known answer it is (-1 for one found), and whether the
    // search has reported it.
    struct Stored {
        int known = -1;
        bool reported = false;
    };

    Answer AnswerOf(const PlaceSet &answer) const
    {
        Answer a;
        const Figure &trickFigure = puzzle.trick();
        for (int i = 0; i < trickFigure.size(); ++i) {
            if (answer.contains(trickPlaces[i]))
                a.figure.append(trickFigure[i].p);
            else
                a.taken.append(i);
        }
        for (int p : answer.members()) {
            if (!trickSet.contains(p)) {
                a.put.append(places[p].p);
                a.figure.append(places[p].p);
            }
        }
        return a;
    }

    std::optional<PlaceSet> imageOf(int g, const PlaceSet &answer)
    {
        QVector<int> &map = images[g];
        PlaceSet image;
        for (int p : answer.members()) {
            if (p >= map.size())
                map.resize(places.size(), -2);
            if (map[p] == -2)
                map[p] = places.find(symmetries[g].apply(places[p].s), MeetTolerance);
            if (map[p] < 0)
                return std::nullopt;
            image.insert(map[p]);
        }
        return image;
    }

    const Puzzle &puzzle;
    const Change change;
    PlaceIndex &places;
    const QVector<int> &trickPlaces;
    const SearchLimits &limits;
    SearchResult &result;
    PlaceSet trickSet;
    QVector<Isometry> symmetries; // but the identity
    QVector<QVector<int>> images; // per symmetry, per place its image (-1 none, -2 not yet known)
    QHash<PlaceSet, Stored> stored;
    QSet<PlaceSet> rejected;
};

// Squares and triangles by the shapes they are made of: an answer with no loose match is the
// union of its shapes, all of them shapes of the lattice, so the search goes through sets of
// lattice shapes, no more of them than the answer has, whose union is as large as the answer and
// leaves as many of the trick's places as the change keeps.
void SearchShapes(const Puzzle &puzzle, const Change &change, Lattice &lattice,
                  Collector &collector, SearchResult &result)
{
    const Goal &goal = puzzle.goal();
    const int n = int(puzzle.trick().size());
    const int put = change.put();
    const int size = n - change.taken() + put;
    const LatticeShapes all = goal.kind == GoalKind::Squares ? LatticeSquares(lattice, put)
                                                             : LatticeTriangles(lattice, put);
    const QVector<LatticeShape> &shapes = all.shapes;
    const PlaceSet &trick = lattice.trick;
    QSet<PlaceSet> seen;
    QVector<int> chosen;
    auto shapesWithin = [&](const PlaceSet &u, QVector<int> *inside) {
        int count = 0;
        for (int k = 0; k < shapes.size(); ++k) {
            if (shapes[k].places.isSubsetOf(u)) {
                ++count;
                if (inside)
                    inside->append(k);
            }
        }
        return count;
    };
    auto touch = [&](int a, int b) {
        const QVector<int> &x = shapes[a].nodes;
        const QVector<int> &y = shapes[b].nodes;
        auto i = x.begin();
        auto j = y.begin();
        while (i != x.end() && j != y.end()) {
            if (*i == *j)
                return true;
            *i < *j ? ++i : ++j;
        }
        return false;
    };
    std::function<bool(int, const PlaceSet &)> visit = [&](int from, const PlaceSet &u) -> bool {
        for (int k = from; k < shapes.size(); ++k) {
            if (goal.equal && !chosen.isEmpty() && shapes[k].size != shapes[chosen[0]].size)
                continue;
            if (goal.notTouching
                && std::any_of(chosen.begin(), chosen.end(), [&](int c) { return touch(c, k); }))
                continue;
            PlaceSet next = u;
            next |= shapes[k].places;
            const int off = next.countNotIn(trick);
            const int count = next.count();
            if (off > put || count > size)
                continue;
            if (!collector.tick())
                return false;
            if (count == size && off == put && !seen.contains(next)) {
                seen.insert(next);
                QVector<int> inside;
                bool fits = shapesWithin(next, &inside) == goal.shapes;
                for (qsizetype i = 0; fits && i < inside.size(); ++i) {
                    for (qsizetype j = i + 1; fits && j < inside.size(); ++j) {
                        fits = !(goal.equal && shapes[inside[i]].size != shapes[inside[j]].size)
                               && !(goal.notTouching && touch(inside[i], inside[j]));
                    }
                }
                if (fits && !collector.offer(next))
                    return false;
            }
            if (chosen.size() + 1 < goal.shapes) {
                chosen.append(k);
                const bool go = visit(k + 1, next);
                chosen.removeLast();
                if (!go)
                    return false;
            }
        }
        return true;
    };
    result.complete = visit(0, PlaceSet()) && lattice.complete && all.complete;
}

// Every way of taking `taken` of the trick's places and putting matches on `put` of the other
// places, each offered when no shape of the goal is left (a goal of no shapes, where loose
// matches are allowed and the shapes cannot lead the way).
void SearchEveryChange(const Puzzle &puzzle, const Change &change, Lattice &lattice,
                       Collector &collector, SearchResult &result)
{
    const LatticeShapes all = puzzle.goal().kind == GoalKind::Squares
                                  ? LatticeSquares(lattice, change.put())
                                  : LatticeTriangles(lattice, change.put());
    const QVector<LatticeShape> &shapes = all.shapes;
    const QVector<int> trickPlaces = lattice.trick.members();
    QVector<int> free;
    for (int p = 0; p < lattice.places.size(); ++p) {
        if (!lattice.trick.contains(p))
            free.append(p);
    }
    PlaceSet answer = lattice.trick;
    // Chooses `left` more of `from` starting at `at`, flipping them in `answer`, then calls next.
    std::function<bool(const QVector<int> &, int, int, const std::function<bool()> &)> choose =
        [&](const QVector<int> &from, int at, int left, const std::function<bool()> &next) -> bool {
        if (left == 0)
            return next();
        for (int i = at; i + left <= from.size(); ++i) {
            const bool inTrick = answer.contains(from[i]);
            inTrick ? answer.erase(from[i]) : answer.insert(from[i]);
            const bool go = choose(from, i + 1, left - 1, next);
            inTrick ? answer.insert(from[i]) : answer.erase(from[i]);
            if (!go)
                return false;
        }
        return true;
    };
    const bool done = choose(trickPlaces, 0, change.taken(), [&] {
        return choose(free, 0, change.put(), [&] {
            if (!collector.tick())
                return false;
            for (const LatticeShape &s : shapes) {
                if (s.places.isSubsetOf(answer))
                    return true;
            }
            return collector.offer(answer);
        });
    });
    result.complete = done && lattice.complete && all.complete;
}

// An area: every closed fence of the lattice's places that keeps the trick's matches but those the
// change takes and puts its matches on new places; those that enclose the area are the answers.
void SearchFence(const Puzzle &puzzle, const Change &change, Lattice &lattice, Collector &collector,
                 SearchResult &result)
{
    const int length = int(puzzle.trick().size()) - change.taken() + change.put();
    const bool done = ForEachFence(
        lattice, length, change.put(), [&] { return collector.tick(); },
        [&](const PlaceSet &fence) { return collector.offer(fence); });
    result.complete = done && lattice.complete;
}

// A picture turned or mirrored: each allowed image of its turning part, laid where it keeps
// some of the trick's matches in place; those that keep all but `count` are the answers. Every
// image that keeps a match lies at one of the shifts that puts one of its matches on one of the
// trick's, so these shifts are all there are to try.
void SearchPicture(const Puzzle &puzzle, const Change &change, PlaceIndex &places,
                   Collector &collector, SearchResult &result)
{
    const Figure &trick = puzzle.trick();
    Figure part;
    for (int i : puzzle.turning())
        part.append(trick[i]);
    if (change.count >= part.size()) {
        result.complete = false;
        result.stoppedIn =
            QStringLiteral("moving every match of the picture, which may then lie anywhere");
        return;
    }
    const QVector<int> &staying = puzzle.staying();
    bool done = true;
    for (const PictureImage &image : puzzle.images()) {
        QVector<QPoint> shifts;
        for (const FigureMatch &q : image.figure) {
            for (const FigureMatch &p : part) {
                if (DirectionClass(q.p.o) != DirectionClass(p.p.o))
                    continue;
                const QPointF d = p.s.middle() - q.s.middle();
                const QPoint shift(int(std::lround(d.x())), int(std::lround(d.y())));
                if (!shifts.contains(shift))
                    shifts.append(shift);
            }
        }
        result.ways += double(shifts.size());
        for (const QPoint &shift : shifts) {
            if (!collector.tick()) {
                done = false;
                break;
            }
            // The image's matches one to one with the part's on the same place.
            QVarLengthArray<bool, 64> used(part.size(), false);
            int kept = 0;
            PlaceSet answer;
            bool fits = true;
            for (const FigureMatch &q : image.figure) {
                const Placement moved{qint16(q.p.x + shift.x()), qint16(q.p.y + shift.y()), q.p.o};
                if (PictureOverhang(moved, int(TrickBoxGeometry.width),
                                    int(TrickBoxGeometry.height))
                        .any())
                    fits = false;
                const Segment s = PlacementSegment(moved);
                int same = -1;
                for (int k = 0; k < part.size() && same < 0; ++k) {
                    if (!used[k] && SamePlace(s, part[k].s))
                        same = k;
                }
                if (same >= 0) {
                    used[same] = true;
                    ++kept;
                    answer.insert(places.add(part[same].p));
                } else {
                    answer.insert(places.add(moved));
                }
            }
            // What stays is a piece of its own: the turned picture may not cross or touch it.
            for (int i : staying) {
                const int place = places.add(trick[i].p);
                fits = fits && !answer.contains(place);
                for (const FigureMatch &q : image.figure) {
                    const Placement moved{qint16(q.p.x + shift.x()), qint16(q.p.y + shift.y()),
                                          q.p.o};
                    fits = fits && !MatchesTouch(trick[i].s, PlacementSegment(moved));
                }
                answer.insert(place);
            }
            if (fits && part.size() - kept == change.count && !collector.offer(answer)) {
                done = false;
                break;
            }
        }
        if (!done)
            break;
    }
    result.complete = done;
}

} // namespace

SearchResult SearchAnswers(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                           const SearchLimits &limits)
{
    SearchResult result;
    const Goal &goal = puzzle.goal();
    if (change.count < 1) {
        result.why = QStringLiteral("the change moves no match");
        return result;
    }
    if (goal.kind == GoalKind::Equation)
        return SearchEquation(puzzle, change, known, limits);
    if (goal.kind == GoalKind::Word)
        return SearchWord(puzzle, change, known, limits);
    if (goal.kind == GoalKind::None) {
        result.why = QStringLiteral("the instructions ask for no squares, triangles, area, turned "
                                    "picture or true equation");
        return result;
    }
    if (change.kind == ChangeKind::Build || goal.build)
        return SearchBuilt(puzzle, change, known, limits);
    result.searched = true;
    if (goal.kind == GoalKind::Picture) {
        if (change.kind != ChangeKind::Move) {
            result.searched = false;
            result.why = QStringLiteral(
                "a picture turns by moving matches, not by taking away or adding them");
            return result;
        }
        PlaceIndex places;
        QVector<int> trickPlaces;
        for (const FigureMatch &m : puzzle.trick())
            trickPlaces.append(places.add(m.p));
        Collector collector(puzzle, change, places, trickPlaces, known, limits, result);
        collector.doing = ChangeText(change);
        SearchPicture(puzzle, change, places, collector, result);
        result.places = places.size();
        result.complete = result.complete && !collector.halted;
        return result;
    }
    const int n = int(puzzle.trick().size());
    if (change.taken() > n) {
        result.complete = true;
        return result;
    }
    // A square's sides are upright and flat, and no match may be left loose: a trick with more
    // matches in other directions than the change takes away can have no answer.
    if (goal.kind == GoalKind::Squares && goal.shapes > 0) {
        const auto slanted =
            std::count_if(puzzle.trick().begin(), puzzle.trick().end(),
                          [](const FigureMatch &m) { return DirectionClass(m.p.o) % 4 != 0; });
        if (slanted > change.taken()) {
            result.complete = true;
            return result;
        }
    }
    Lattice lattice = BuildLattice(puzzle.trick(), goal.kind == GoalKind::Squares);
    if (lattice.duplicate) {
        result.searched = false;
        result.why = QStringLiteral("two trick matches lie on one place");
        return result;
    }
    Collector collector(puzzle, change, lattice.places, lattice.trickPlaces, known, limits, result);
    collector.doing = ChangeText(change);
    result.places = lattice.places.size();
    result.ways = Choose(n, change.taken()) * Choose(lattice.places.size() - n, change.put());
    if (goal.kind == GoalKind::Area)
        SearchFence(puzzle, change, lattice, collector, result);
    else if (goal.shapes > 0)
        SearchShapes(puzzle, change, lattice, collector, result);
    else
        SearchEveryChange(puzzle, change, lattice, collector, result);
    result.complete = result.complete && !collector.halted;
    if (!lattice.complete && result.stoppedIn.isEmpty())
        result.stoppedIn = QStringLiteral("the lattice of places, which grew past its limit");
    return result;
}

} // namespace sparvel
