// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/puzzle.h"

#include "proof/enclosure.h"
#include "proof/shapes.h"
#include "proof/words.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace sparvel {

// Turns what a trick's instructions claim into a puzzle that answers can be judged against. GoalOf
// picks the one kind of goal the claims support, and StatedChange picks the one kind of change,
// taking the goal into account where all the matches are laid anew. A Puzzle holds both beside the
// trick's figure and works out its reading, symmetries, target area and picture images when first
// asked, keeping them in a Derived that its copies share. The picture part splits the figure into
// touching pieces, decides which of them turn, and builds the turned or mirrored images.
QString ChangeText(const Change &change)
{
    if (change.kind == ChangeKind::Build)
        return change.count == 1 ? QStringLiteral("laying the 1 match")
                                 : QStringLiteral("laying all %1 matches").arg(change.count);
    const QString what = change.kind == ChangeKind::Move       ? QStringLiteral("moving")
                         : change.kind == ChangeKind::TakeAway ? QStringLiteral("taking away")
                                                               : QStringLiteral("adding");
    return what
           + (change.count == 1 ? QStringLiteral(" 1 match")
                                : QStringLiteral(" %1 matches").arg(change.count));
}

std::optional<Change> ChangeOf(const Pairing &p)
{
    // A move may not come with additions or removals: 2 moved and 1 added falls through every test
    // and gives nothing.
    if (p.moved > 0 && p.added == 0 && p.removed == 0)
        return Change{ChangeKind::Move, p.moved};
    if (p.moved == 0 && p.added > 0)
        return Change{ChangeKind::Add, p.added};
    if (p.moved == 0 && p.removed > 0)
        return Change{ChangeKind::TakeAway, p.removed};
    return std::nullopt;
}

std::optional<Change> StatedChange(const Claims &claims)
{
    // Counts the kinds stated, not the matches. Instructions to move 2 and also add 1 give 2 here,
    // so neither is chosen.
    const int stated = (claims.move.stated() ? 1 : 0) + (claims.takeAway.stated() ? 1 : 0)
                       + (claims.add.stated() ? 1 : 0);
    if (stated != 1)
        return std::nullopt;
    if (claims.move.stated())
        return Change{ChangeKind::Move, claims.move.count};
    if (claims.takeAway.stated())
        return Change{ChangeKind::TakeAway, claims.takeAway.count};
    return Change{ChangeKind::Add, claims.add.count};
}

std::optional<Change> StatedChange(const Claims &claims, const Goal &goal, int matches)
{
    // GoalOf sets `build` only when the claims alone yield no single change, so this never
    // overrides a stated one.
    if (goal.build)
        return Change{ChangeKind::Build, matches};
    return StatedChange(claims);
}

bool WordGoalAccepts(const Goal &goal, QStringView text)
{
    // `number` is tested before `word`, so a goal with both set looks only at the number. The word
    // comparison below is exact, case included.
    if (goal.number)
        return IsNumberText(text);
    return goal.word.isEmpty() ? !text.isEmpty() : text == goal.word;
}

Goal GoalOf(const Claims &claims, bool readsAsEquation)
{
    Goal goal;
    // The order of the branches is the precedence, and only the first that fits fills in the goal.
    // Instructions that state both squares and triangles keep just the squares, and a trick that
    // reads as an equation ignores its shape claims altogether.
    if (readsAsEquation || claims.trueLine > 0) {
        goal.kind = GoalKind::Equation;
    } else if (!claims.word.isEmpty() || claims.numberLine > 0) {
        goal.kind = GoalKind::Word;
        goal.word = claims.word;
        goal.number = claims.word.isEmpty();
    } else if (claims.area.stated()) {
        goal.kind = GoalKind::Area;
        goal.areaUnits = claims.area.units;
        goal.areaTimes = claims.area.times;
        goal.areaPart = claims.area.part;
    } else if (claims.squares.stated() || claims.triangles.stated()) {
        goal.kind = claims.squares.stated() ? GoalKind::Squares : GoalKind::Triangles;
        goal.shapes = claims.squares.stated() ? claims.squares.count : claims.triangles.count;
        goal.equal = claims.equal;
        goal.notTouching = claims.notTouchingLine > 0;
    } else if (claims.turns != 0) {
        goal.kind = GoalKind::Picture;
        goal.turns = claims.turns;
        goal.partsStay = claims.staysLine > 0;
    }
    // "Take away 4 from these 12 matches" takes away: a bundle is laid anew only where no other
    // change is stated.
    goal.build = claims.build.stated() && !StatedChange(claims)
                 && (goal.kind == GoalKind::Squares || goal.kind == GoalKind::Triangles
                     || goal.kind == GoalKind::Area);
    return goal;
}

// The optionals tell "not worked out yet" from a result that is empty or zero. The three picture
// lists are filled together, so they share the one flag `pictureMade`.
struct Puzzle::Derived {
    std::optional<double> targetArea;
    std::optional<EquationReading> reading;
    std::optional<QVector<Isometry>> symmetries;
    bool pictureMade = false;
    QVector<int> turning;
    QVector<int> staying;
    QVector<PictureImage> images;
};

Puzzle::Puzzle(Figure trick, std::optional<Change> change, Goal goal)
    : trickFigure(std::move(trick)), stated(change), aim(std::move(goal)),
      cache(std::make_shared<Derived>())
{}

Puzzle::Derived &Puzzle::derived() const
{
    return *cache;
}

const EquationReading &Puzzle::reading() const
{
    Derived &d = derived();
    // The goal's kind decides which reader runs, and the result is kept for good. This is sound
    // because a Puzzle offers no way to change its figure or goal.
    if (!d.reading)
        d.reading = aim.kind == GoalKind::Word ? ReadWord(trickFigure) : ReadEquation(trickFigure);
    return *d.reading;
}

double Puzzle::targetArea() const
{
    Derived &d = derived();
    if (!d.targetArea) {
        // A stated number of units wins over the ratio. With no units, times 1 and part 2, a trick
        // that encloses 6 gives 6 * 1 / 2 = 3; `area` is multiplied first.
        d.targetArea = aim.areaUnits > 0
                           ? double(aim.areaUnits)
                           : EnclosureOf(trickFigure).area * aim.areaTimes / aim.areaPart;
    }
    return *d.targetArea;
}

const QVector<Isometry> &Puzzle::symmetries() const
{
    Derived &d = derived();
    if (!d.symmetries)
        d.symmetries = Symmetries(trickFigure);
    return *d.symmetries;
}

// Looks for a proper crossing first, then for an end near the other match. Two segments that don't
// cross are closest at an end of one of them, so the four end distances are enough.
bool MatchesTouch(const Segment &s, const Segment &t)
{
    auto distance = [](const QPointF &p, const Segment &m) {
        const QPointF d = m.b - m.a;
        const double length = QPointF::dotProduct(d, d);
        // A match of zero length is treated as the point `m.a`, which avoids dividing by zero. The
        // clamp keeps the nearest point on the match rather than on the line through it.
        double k = length > 0 ? QPointF::dotProduct(p - m.a, d) / length : 0;
        k = std::clamp(k, 0.0, 1.0);
        const QPointF e = p - (m.a + k * d);
        return std::sqrt(QPointF::dotProduct(e, e));
    };
    auto cross = [](const QPointF &a, const QPointF &b, const QPointF &c) {
        return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    };
    const double d1 = cross(s.a, s.b, t.a), d2 = cross(s.a, s.b, t.b);
    const double d3 = cross(t.a, t.b, s.a), d4 = cross(t.a, t.b, s.b);
    // Each match must have its ends on different sides of the other. For (0,0)-(2,0) and
    // (1,-1)-(1,1), d1 to d4 are -2, 2, 2, -2, so they touch though every end is 1 away. Matches
    // on one line give all zeros and are left to the distances below.
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)))
        return true;
    return std::min({distance(s.a, t), distance(s.b, t), distance(t.a, s), distance(t.b, s)})
           <= MeetTolerance;
}

namespace {

// The pieces of a figure: matches that touch (their segments come within MeetTolerance of each
// other, crossing or meeting) lie in one piece. Each piece ascending, the largest first.
QVector<QVector<int>> Pieces(const Figure &figure)
{
    const int n = int(figure.size());
    QVarLengthArray<int, 64> piece(n, -1);
    QVector<QVector<int>> pieces;
    for (int i = 0; i < n; ++i) {
        if (piece[i] >= 0)
            continue;
        QVector<int> members{i};
        piece[i] = int(pieces.size());
        // `members` grows while it is walked, so each match found is itself searched for
        // neighbours. Matches linked only through others thus end in the same piece. The index
        // stays valid when the append reallocates.
        for (qsizetype k = 0; k < members.size(); ++k) {
            for (int j = 0; j < n; ++j) {
                if (piece[j] < 0 && MatchesTouch(figure[members[k]].s, figure[j].s)) {
                    piece[j] = piece[i];
                    members.append(j);
                }
            }
        }
        std::sort(members.begin(), members.end());
        pieces.append(members);
    }
    // Stable, so among pieces of equal size the one holding the lowest match index stays first.
    // That decides which piece turns in Puzzle::images().
    std::stable_sort(
        pieces.begin(), pieces.end(),
        [](const QVector<int> &a, const QVector<int> &b) { return a.size() > b.size(); });
    return pieces;
}

} // namespace

const QVector<int> &Puzzle::turning() const
{
    // Called for its side effect: images() is what fills both `turning` and `staying`.
    images();
    return derived().turning;
}

const QVector<int> &Puzzle::staying() const
{
    images();
    return derived().staying;
}

const QVector<PictureImage> &Puzzle::images() const
{
    Derived &d = derived();
    if (d.pictureMade)
        return d.images;
    d.pictureMade = true;
    const QVector<QVector<int>> pieces = Pieces(trickFigure);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // The pieces come largest first, so piece 0 always turns. With pieces of 8 and 4 matches
        // and `partsStay`, the 8 turn and the 4 stay; without it all 12 turn as one part.
        if (k == 0 || !aim.partsStay)
            d.turning += pieces[k];
        else
            d.staying += pieces[k];
    }
    std::sort(d.turning.begin(), d.turning.end());
    std::sort(d.staying.begin(), d.staying.end());
    Figure part;
    for (int i : d.turning)
        part.append(trickFigure[i]);
    struct Kind {
        PictureTurn turn;
        int eighths;
        bool mirror;
    };
    // One bit of the goal's `turns` can allow several images: a quarter turn goes either way (2 or
    // 6 eighths), and an eighth turn stands for every odd number of eighths. The up-down mirror is
    // the left-right mirror combined with a half turn, hence its 4.
    static const Kind kinds[] = {
        {MirrorLeftRight, 0, true}, {MirrorUpDown, 4, true}, {HalfTurn, 4, false},
        {QuarterTurn, 2, false},    {QuarterTurn, 6, false}, {EighthTurn, 1, false},
        {EighthTurn, 3, false},     {EighthTurn, 5, false},  {EighthTurn, 7, false},
    };
    for (const Kind &kind : kinds) {
        if (!(aim.turns & kind.turn))
            continue;
        const Isometry how{kind.eighths, kind.mirror, QPointF()};
        QVector<Placement> placements;
        for (const FigureMatch &m : part) {
            placements.append(how.apply(m.p));
        }
        // A turn that gives the part back as it was, moved as a whole, is no turn of it.
        const Pairing back = PairFigures(part, MakeFigure(placements));
        // Every match kept means the image equals the part. The four sides of a single square
        // therefore yield no quarter-turn image, and the list can end up empty even though the
        // goal names a turn.
        if (back.kept == part.size())
            continue;
        d.images.append({kind.turn, how, MakeFigure(placements)});
    }
    return d.images;
}

} // namespace sparvel
