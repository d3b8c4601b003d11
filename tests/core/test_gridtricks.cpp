// SPDX-License-Identifier: GPL-3.0-or-later
// The square and triangle figures sparvel-make makes tricks of, and the walk that finds their
// claims of one answer: on small figures the walk finds exactly what a brute force over every way
// of making the change finds, judged by the checker's own squares and triangles.

#include "board/orientation.h"
#include "board/segment.h"
#include "proof/claims.h"
#include "proof/figure.h"
#include "proof/gridfigures.h"
#include "proof/gridtricks.h"
#include "proof/moves.h"
#include "proof/places.h"
#include "proof/search.h"
#include "proof/shapes.h"
#include "proof/symmetry.h"

#include <QMap>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace sparvel;

namespace {

const GridFigure *Named(const QVector<GridFigure> &figures, const QString &name)
{
    for (const GridFigure &figure : figures) {
        if (figure.name == name)
            return &figure;
    }
    return nullptr;
}

// A claim as a short key: "take 2: 3 equal apart".
QString ClaimKey(const GridClaim &claim)
{
    const char *what = claim.change.kind == ChangeKind::TakeAway ? "take"
                       : claim.change.kind == ChangeKind::Move   ? "move"
                                                                 : "add";
    return QStringLiteral("%1 %2: %3%4%5")
        .arg(QLatin1StringView(what))
        .arg(claim.change.count)
        .arg(claim.shapes)
        .arg(claim.equal ? QStringLiteral(" equal") : QString(),
             claim.notTouching ? QStringLiteral(" apart") : QString());
}

// Every way of making changes of one kind to a figure, on the places of its lattice, judged one by
// one with the checker's squares or triangles: per claim, the answers up to the trick's turns and
// mirrors.
class BruteForce {
public:
    explicit BruteForce(const GridFigure &of)
        : figure(of), trick(MakeFigure(of.matches)),
          lattice(BuildLattice(trick, of.kind == GridKind::Squares))
    {
        for (int p = 0; p < lattice.places.size(); ++p) {
            if (!lattice.trick.contains(p))
                free.append(p);
        }
        const QVector<Isometry> all = Symmetries(trick);
        for (qsizetype k = 1; k < all.size(); ++k) {
            QVector<int> map;
            for (int p = 0; p < lattice.places.size(); ++p)
                map.append(lattice.places.find(all[k].apply(lattice.places[p].s), MeetTolerance));
            images.append(map);
        }
    }

    // The candidates for `count` matches changed: as ListGridClaims states its rules, each claim
    // with the least image of its one answer.
    QMap<QString, QVector<int>> candidates(ChangeKind kind, int count)
    {
        // Claims met by fewer moves, in any way.
        QSet<QString> fewer;
        for (int c = 1; kind == ChangeKind::Move && c < count; ++c) {
            const Found before = find(kind, c);
            for (auto it = before.begin(); it != before.end(); ++it)
                fewer.insert(it.key().section(u':', 1));
        }
        const Found found = find(kind, count);
        QMap<QString, QVector<int>> result;
        for (int shapes = 1; shapes < 64; ++shapes) {
            auto one = [&](bool equal, bool apart) {
                const GridClaim claim{{kind, count}, shapes, equal, apart};
                return found.value(ClaimKey(claim)).size() == 1;
            };
            QVector<std::pair<bool, bool>> stated;
            if (one(false, false)) {
                stated.append({false, false});
            } else {
                if (one(true, false))
                    stated.append({true, false});
                if (one(false, true))
                    stated.append({false, true});
                if (stated.isEmpty() && one(true, true))
                    stated.append({true, true});
            }
            for (const auto &[equal, apart] : stated) {
                const GridClaim claim{{kind, count}, shapes, equal, apart};
                const QString key = ClaimKey(claim);
                if (fewer.contains(key.section(u':', 1)))
                    continue;
                const QVector<int> answer = *found.value(key).begin();
                const QVector<Placement> placements = PlacementsOf(answer);
                if (!ClearOfBorder(placements)
                    || trick.size() + placements.size() > LastLayoutSprite)
                    continue;
                if (kind == ChangeKind::Move
                    && ChangeOf(PairFigures(trick, MakeFigure(placements))) != Change{kind, count})
                    continue;
                result.insert(key, answer);
            }
        }
        return result;
    }

    // The least image of an answer, as the places it lies on, ascending.
    QVector<int> leastImage(const QVector<Placement> &answer) const
    {
        QVector<int> places;
        for (const Placement &p : answer)
            places.append(lattice.places.find(PlacementSegment(p)));
        return leastImage(places);
    }

private:
    // Per claim, the classes of answers (each by its least image).
    using Found = QMap<QString, QSet<QVector<int>>>;

    Found find(ChangeKind kind, int count) const
    {
        Found found;
        // The answer as it is being chosen, and how many matches end at each node: every corner
        // of a figure of shapes joins two matches at least, which few ways pass.
        QVector<bool> in(lattice.places.size(), false);
        QVector<int> ends(lattice.nodes.size(), 0);
        int single = 0; // nodes where one match ends
        auto flip = [&](int p) {
            in[p] = !in[p];
            for (int node : {lattice.places[p].a, lattice.places[p].b}) {
                single -= ends[node] == 1 ? 1 : 0;
                ends[node] += in[p] ? 1 : -1;
                single += ends[node] == 1 ? 1 : 0;
            }
        };
        const QVector<int> own = lattice.trick.members();
        for (int p : own)
            flip(p);
        auto judge = [&] {
            if (single > 0)
                return;
            QVector<int> answer;
            for (int p = 0; p < lattice.places.size(); ++p) {
                if (in[p])
                    answer.append(p);
            }
            const Figure candidate = MakeFigure(PlacementsOf(answer));
            const QVector<Shape> shapes = figure.kind == GridKind::Squares
                                              ? FindSquares(candidate)
                                              : FindTriangles(candidate);
            if (shapes.isEmpty() || !LooseMatches(candidate, shapes).isEmpty())
                return;
            const bool equal = AllOneSize(shapes);
            const bool apart = !TouchingShapes(shapes);
            const QVector<int> least = leastImage(answer);
            for (const bool e : {false, true}) {
                for (const bool a : {false, true}) {
                    if ((e && !equal) || (a && !apart))
                        continue;
                    found[ClaimKey({{kind, count}, int(shapes.size()), e, a})].insert(least);
                }
            }
        };
        // Flips `left` more of `from`, from `at` on, then goes on with `next`.
        std::function<void(const QVector<int> &, int, int, const std::function<void()> &)> choose =
            [&](const QVector<int> &from, int at, int left, const std::function<void()> &next) {
                if (left == 0) {
                    next();
                    return;
                }
                for (int i = at; i + left <= from.size(); ++i) {
                    flip(from[i]);
                    choose(from, i + 1, left - 1, next);
                    flip(from[i]);
                }
            };
        const Change change{kind, count};
        choose(own, 0, change.taken(), [&] { choose(free, 0, change.put(), judge); });
        return found;
    }

    QVector<int> leastImage(QVector<int> places) const
    {
        std::sort(places.begin(), places.end());
        QVector<int> least = places;
        for (const QVector<int> &map : images) {
            QVector<int> image;
            for (int p : places)
                image.append(map[p]);
            if (image.contains(-1))
                continue;
            std::sort(image.begin(), image.end());
            // The walk's order: by the highest place first.
            if (std::lexicographical_compare(image.rbegin(), image.rend(), least.rbegin(),
                                             least.rend()))
                least = image;
        }
        return least;
    }

    QVector<Placement> PlacementsOf(const QVector<int> &places) const
    {
        QVector<Placement> list;
        for (int p : places)
            list.append(lattice.places[p].p);
        return list;
    }

    const GridFigure &figure;
    Figure trick;
    Lattice lattice;
    QVector<int> free;
    QVector<QVector<int>> images;
};

} // namespace

Q_DECLARE_METATYPE(ChangeKind)
Q_DECLARE_METATYPE(GridClaim)

class TestGridTricks : public QObject {
    Q_OBJECT

private slots:
    void figuresFitTheBoxOnceEach_data();
    void figuresFitTheBoxOnceEach();
    void walkFindsWhatABruteForceFinds_data();
    void walkFindsWhatABruteForceFinds();
    void instructionsReadBackAsTheirClaim_data();
    void instructionsReadBackAsTheirClaim();
    void aCandidateProvesWithItsOneAnswer();
    void aWalkTooLongForItsStepsSaysSo();
};

void TestGridTricks::figuresFitTheBoxOnceEach_data()
{
    QTest::addColumn<bool>("squares");
    QTest::addColumn<int>("count");
    QTest::newRow("squares") << true << 180;
    QTest::newRow("triangles") << false << 36;
}

// Every figure can be laid out, copied and seen whole; none is a turn or a mirror image of another,
// which would give the same tricks twice under two names.
void TestGridTricks::figuresFitTheBoxOnceEach()
{
    QFETCH(bool, squares);
    QFETCH(int, count);
    const QVector<GridFigure> figures =
        FiguresOf(squares ? GridKind::Squares : GridKind::Triangles);
    QCOMPARE(int(figures.size()), count);
    QSet<QString> names;
    for (const GridFigure &figure : figures) {
        QVERIFY2(ClearOfBorder(figure.matches), qPrintable(figure.name));
        QVERIFY2(figure.matches.size() <= MaxCopyableMatches, qPrintable(figure.name));
        QVERIFY2(SamePlaceGroups(MakeFigure(figure.matches)).isEmpty(), qPrintable(figure.name));
        QVERIFY2(!names.contains(figure.name), qPrintable(figure.name));
        names.insert(figure.name);
        const QVector<Shape> shapes = squares ? FindSquares(MakeFigure(figure.matches))
                                              : FindTriangles(MakeFigure(figure.matches));
        QVERIFY2(figure.name.endsWith(QLatin1StringView("frame"))
                     || LooseMatches(MakeFigure(figure.matches), shapes).isEmpty(),
                 qPrintable(figure.name));
    }
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const Figure a = MakeFigure(figures[i].matches);
        const QPointF centre = FigureCentre(a);
        for (qsizetype j = i + 1; j < figures.size(); ++j) {
            if (figures[j].matches.size() != figures[i].matches.size())
                continue;
            const Figure b = MakeFigure(figures[j].matches);
            for (const Isometry &turn : SquareTurns(centre)) {
                QVector<Segment> image;
                for (const FigureMatch &m : a)
                    image.append(turn.apply(m.s));
                QVERIFY2(!SameFigure(b, image, FigureCentre(b) - centre),
                         qPrintable(figures[i].name + " and " + figures[j].name));
            }
        }
    }
}

void TestGridTricks::walkFindsWhatABruteForceFinds_data()
{
    QTest::addColumn<bool>("squares");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<ChangeKind>("kind");
    QTest::addColumn<int>("most");
    QTest::addColumn<QVector<int>>("counts"); // candidates per count, pinned
    QTest::newRow("2x2 grid, take away") << true << "2x2 grid" << ChangeKind::TakeAway << 11
                                         << QVector<int>{1, 2, 0, 2, 1, 0, 0, 1, 0, 0, 0};
    QTest::newRow("2x2 grid, move")
        << true << "2x2 grid" << ChangeKind::Move << 2 << QVector<int>{0, 0};
    QTest::newRow("2x2 grid, add")
        << true << "2x2 grid" << ChangeKind::Add << 2 << QVector<int>{0, 0};
    QTest::newRow("3x2 grid less B2, move")
        << true << "3x2 grid less B2" << ChangeKind::Move << 1 << QVector<int>{1};
    QTest::newRow("3x2 grid less B2, add")
        << true << "3x2 grid less B2" << ChangeKind::Add << 1 << QVector<int>{1};
    QTest::newRow("3x1 frame, move")
        << true << "3x1 frame" << ChangeKind::Move << 2 << QVector<int>{0, 1};
    QTest::newRow("2x2 frame, add")
        << true << "2x2 frame" << ChangeKind::Add << 3 << QVector<int>{0, 1, 2};
    QTest::newRow("tower of 4 on a point, take away")
        << false << "tower of 4 on a point" << ChangeKind::TakeAway << 8
        << QVector<int>{1, 1, 1, 0, 0, 0, 0, 0};
    QTest::newRow("tower of 4 on a point, move")
        << false << "tower of 4 on a point" << ChangeKind::Move << 2 << QVector<int>{0, 1};
    QTest::newRow("strip of 4, add")
        << false << "strip of 4" << ChangeKind::Add << 2 << QVector<int>{0, 1};
}

// The walk meets each answer once, leaves out what no answer can reach, and counts answers up to
// the trick's symmetries; the brute force tries every way and judges it as the checker does. They
// must find the same claims, each with an answer of the same class. The counts are pinned, so
// that a change to the figures or the rules shows.
void TestGridTricks::walkFindsWhatABruteForceFinds()
{
    QFETCH(bool, squares);
    QFETCH(QString, figure);
    QFETCH(ChangeKind, kind);
    QFETCH(int, most);
    QFETCH(QVector<int>, counts);
    const QVector<GridFigure> figures =
        FiguresOf(squares ? GridKind::Squares : GridKind::Triangles);
    const GridFigure *f = Named(figures, figure);
    QVERIFY(f);
    BruteForce brute(*f);
    const QVector<GridClaims> listed = ListGridClaims(*f, kind, most);
    QVector<int> found;
    for (int count = 1; count <= most; ++count) {
        const GridClaims &claims = listed[count - 1];
        QVERIFY(claims.complete);
        QMap<QString, QVector<int>> walked;
        for (const GridCandidate &c : claims.candidates) {
            QCOMPARE(c.claim.change, (Change{kind, count}));
            QVERIFY2(!walked.contains(ClaimKey(c.claim)), qPrintable(ClaimKey(c.claim)));
            walked.insert(ClaimKey(c.claim), brute.leastImage(c.answer));
        }
        QCOMPARE(walked, brute.candidates(kind, count));
        found.append(int(walked.size()));
    }
    QCOMPARE(found, counts);
}

void TestGridTricks::instructionsReadBackAsTheirClaim_data()
{
    QTest::addColumn<bool>("squares");
    QTest::addColumn<GridClaim>("claim");
    QTest::addColumn<QString>("instructions");
    QTest::newRow("take") << true << GridClaim{{ChangeKind::TakeAway, 2}, 3, false, false}
                          << "Take away 2 matches to\r\nleave 3 squares.";
    QTest::newRow("take one, one left")
        << true << GridClaim{{ChangeKind::TakeAway, 1}, 1, false, false}
        << "Take away 1 match to\r\nleave 1 square.";
    QTest::newRow("take, equal") << true << GridClaim{{ChangeKind::TakeAway, 4}, 2, true, false}
                                 << "Take away 4 matches to\r\nleave 2 equal squares.";
    QTest::newRow("take, apart") << true << GridClaim{{ChangeKind::TakeAway, 8}, 4, false, true}
                                 << "Take away 8 matches: leave\r\n4 squares, not touching.";
    QTest::newRow("move, equal and apart")
        << true << GridClaim{{ChangeKind::Move, 3}, 2, true, true}
        << "Move 3 matches: make\r\n2 equal squares, not touching.";
    QTest::newRow("move one") << false << GridClaim{{ChangeKind::Move, 1}, 5, false, false}
                              << "Move 1 match to make\r\n5 triangles.";
    QTest::newRow("add") << false << GridClaim{{ChangeKind::Add, 2}, 12, true, false}
                         << "Add 2 matches to make\r\n12 equal triangles.";
    QTest::newRow("add, apart") << false << GridClaim{{ChangeKind::Add, 4}, 1, false, true}
                                << "Add 4 matches: make\r\n1 triangle, not touching.";
}

// The checker reads the claim from the instructions: the words must say what the trick was proven
// to have.
void TestGridTricks::instructionsReadBackAsTheirClaim()
{
    QFETCH(bool, squares);
    QFETCH(GridClaim, claim);
    QFETCH(QString, instructions);
    const GridKind kind = squares ? GridKind::Squares : GridKind::Triangles;
    QCOMPARE(GridInstructions(kind, claim), instructions);
    const Claims read = ReadClaims(instructions + QStringLiteral("\r\n"));
    QCOMPARE(StatedChange(read), std::optional<Change>(claim.change));
    const Goal goal = GoalOf(read, false);
    QCOMPARE(goal.kind, squares ? GoalKind::Squares : GoalKind::Triangles);
    QCOMPARE(goal.shapes, claim.shapes);
    QCOMPARE(goal.equal, claim.equal);
    QCOMPARE(goal.notTouching, claim.notTouching);
    for (const QString &line : instructions.split(QStringLiteral("\r\n")))
        QVERIFY2(line.size() <= 30, qPrintable(line));
}

// The proof is the checker's own search: it finds the walk's answer and no other.
void TestGridTricks::aCandidateProvesWithItsOneAnswer()
{
    const QVector<GridFigure> figures = SquareFigures();
    const GridFigure *window = Named(figures, QStringLiteral("2x2 grid"));
    QVERIFY(window);
    const GridClaims claims = ListGridClaims(*window, {ChangeKind::TakeAway, 2});
    const auto three = std::find_if(claims.candidates.begin(), claims.candidates.end(),
                                    [](const GridCandidate &c) { return c.claim.shapes == 3; });
    QVERIFY(three != claims.candidates.end());
    const std::optional<GridPuzzle> puzzle = ProveGridPuzzle(*window, *three);
    QVERIFY(puzzle);
    BruteForce brute(*window);
    QCOMPARE(brute.leastImage(puzzle->solution), brute.leastImage(three->answer));
    QCOMPARE(GridDescription(*window, three->claim),
             QStringLiteral("2x2 grid: take 2, leave 3 squares"));
    // The starter library's "Window" is this trick: one answer, in 4 images, among 66 ways.
    QCOMPARE(puzzle->score, 12);
    QCOMPARE(puzzle->difficulty, Difficulty::Easy);
    QCOMPARE(CandidateDifficulty(*window, *three).score, puzzle->score);
}

void TestGridTricks::aWalkTooLongForItsStepsSaysSo()
{
    const QVector<GridFigure> figures = SquareFigures();
    const GridFigure *grid = Named(figures, QStringLiteral("4x3 grid"));
    QVERIFY(grid);
    const GridClaims cut = ListGridClaims(*grid, {ChangeKind::Move, 3}, 1000);
    QVERIFY(!cut.complete);
    QVERIFY(cut.candidates.isEmpty());
    // A claim of four moves needs the walk of three, and both finish with steps enough for each.
    QVERIFY(!ListGridClaims(*grid, ChangeKind::Move, 4, 1000)[3].complete);
    const QVector<GridClaims> moves = ListGridClaims(*grid, ChangeKind::Move, 4, 200'000);
    QVERIFY(moves[2].complete);
    QVERIFY(!moves[3].complete);
    QVERIFY(ListGridClaims(*grid, ChangeKind::Move, 4)[3].complete);

    // A request passes over the figures of the size whose walk stops, and says so once.
    GridRequest request;
    request.kind = GridKind::Squares;
    request.changes = {{ChangeKind::Move, 3}};
    request.count = 1000;
    request.seed = 1;
    request.mostSteps = 20'000;
    const GridMade made = MakeGridPuzzles(request);
    QVERIFY(!made.puzzles.isEmpty());
    QVERIFY2(made.givenUp.contains(QStringLiteral("4x3, moving 3 matches")),
             qPrintable(made.givenUp.join(u'|')));
    QCOMPARE(made.givenUp.size(), QSet<QString>(made.givenUp.begin(), made.givenUp.end()).size());
    for (const GridPuzzle &puzzle : made.puzzles)
        QVERIFY2(!made.givenUp.contains(puzzle.figure.size + QStringLiteral(", moving 3 matches")),
                 qPrintable(puzzle.figure.name));

    // The walks of a size's figures share their steps too: each of the 4x3 grids' walks is short,
    // but the many of them together pass the size's steps, and the size is passed over whole.
    // (Without that limit none is: the walks of every size, with no trick of two moves easy
    // enough to be proven.)
    QVERIFY(ListGridClaims(*grid, ChangeKind::Move, 2, 100'000)[1].complete);
    request.changes = {{ChangeKind::Move, 2}};
    request.mostSteps = MostWalkSteps;
    request.difficulty = Difficulty::Easy;
    const auto sizes = [](const GridMade &m) {
        QSet<QString> s;
        for (const GridPuzzle &puzzle : m.puzzles)
            s.insert(puzzle.figure.size);
        return s;
    };
    const GridMade unlimited = MakeGridPuzzles(request);
    QVERIFY(unlimited.puzzles.isEmpty());
    QVERIFY(unlimited.givenUp.isEmpty());
    request.difficulty.reset();
    request.mostSizeSteps = 100'000;
    const GridMade sized = MakeGridPuzzles(request);
    QVERIFY2(sized.givenUp.contains(QStringLiteral("4x3, moving 2 matches")),
             qPrintable(sized.givenUp.join(u'|')));
    QVERIFY(sizes(sized).contains(QStringLiteral("3x3")));
    for (const QString &size : sizes(sized))
        QVERIFY2(!sized.givenUp.contains(size + QStringLiteral(", moving 2 matches")),
                 qPrintable(size));
}

QTEST_GUILESS_MAIN(TestGridTricks)
#include "test_gridtricks.moc"
