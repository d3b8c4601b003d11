// SPDX-License-Identifier: GPL-3.0-or-later
// The rules behind the checker's proofs, over plain placements: where a match lies, squares and
// triangles, equations, the turns of a figure, the judging of one arrangement and the search for
// answers.

#include "board/segment.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "proof/claims.h"
#include "proof/difficulty.h"
#include "proof/enclosure.h"
#include "proof/equationlayout.h"
#include "proof/equationreading.h"
#include "proof/figure.h"
#include "proof/glyphslots.h"
#include "proof/judge.h"
#include "proof/moves.h"
#include "proof/numerals.h"
#include "proof/places.h"
#include "proof/proof.h"
#include "proof/search.h"
#include "proof/shapes.h"
#include "proof/symmetry.h"
#include "proof/words.h"

#include <QLineF>
#include <QTest>

#include <algorithm>
#include <random>

using namespace sparvel;

namespace {

// A horizontal match from lattice point (x, y) eastwards, an upright one from (x, y) downwards.
Placement H(int x, int y)
{
    return {qint16(x), qint16(y - 3), 4};
}
Placement V(int x, int y)
{
    return {qint16(x - 3), qint16(y), 0};
}

// An n x n grid of squares of one match each, its top-left corner at (20, 10).
QVector<Placement> Grid(int n)
{
    QVector<Placement> grid;
    for (int row = 0; row <= n; ++row) {
        for (int col = 0; col < n; ++col) {
            grid.append(H(20 + 26 * col, 10 + 26 * row));
            grid.append(V(20 + 26 * row, 10 + 26 * col));
        }
    }
    return grid;
}

QVector<Placement> Layout(const QString &text, GlyphFamily family = GlyphFamily::Digits,
                          int width = int(TrickBoxGeometry.width))
{
    const std::optional<QVector<Placement>> placements = LayoutEquation(text, family, width);
    if (!placements)
        qWarning("cannot lay out %s", qPrintable(text));
    return placements.value_or(QVector<Placement>{});
}

// The texts of the answers that `change` makes of an equation laid out as `text`.
QStringList Answers(const QString &text, const Change &change,
                    GlyphFamily family = GlyphFamily::Digits)
{
    const Puzzle puzzle(MakeFigure(Layout(text, family)), change, Goal{GoalKind::Equation});
    const SearchResult result = SearchAnswers(puzzle, change);
    if (!result.complete)
        qWarning("the search of %s did not finish", qPrintable(text));
    QStringList texts;
    for (const Answer &a : result.answers)
        texts.append(a.text);
    texts.sort();
    return texts;
}

Change Move(int count)
{
    return {ChangeKind::Move, count};
}

Goal WordGoal(const QString &word = QString(), bool number = false)
{
    Goal goal;
    goal.kind = GoalKind::Word;
    goal.word = word;
    goal.number = number;
    return goal;
}

// The words that `change` makes of a word laid out as `text`: every row of letters, or those the
// goal takes.
QStringList WordAnswers(const QString &text, const Change &change, const Goal &goal = WordGoal())
{
    const Puzzle puzzle(MakeFigure(Layout(text, GlyphFamily::Letters)), change, goal);
    const SearchResult result = SearchAnswers(puzzle, change);
    if (!result.complete)
        qWarning("the search of %s did not finish", qPrintable(text));
    QStringList texts;
    for (const Answer &a : result.answers)
        texts.append(a.text);
    texts.sort();
    return texts;
}

// Whether two strokes touch: they cross, or an end of one lies within 2 pixels of the other.
bool Touch(const Segment &s, const Segment &t)
{
    auto distance = [](const QPointF &p, const Segment &g) {
        const QPointF d = g.b - g.a;
        const double along =
            std::clamp(QPointF::dotProduct(p - g.a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
        return QLineF(p, g.a + along * d).length();
    };
    auto side = [](const QPointF &a, const QPointF &b, const QPointF &c) {
        return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()) > 0;
    };
    if (side(s.a, s.b, t.a) != side(s.a, s.b, t.b) && side(t.a, t.b, s.a) != side(t.a, t.b, s.b))
        return true;
    return std::min({distance(s.a, t), distance(s.b, t), distance(t.a, s), distance(t.b, s)})
           <= 2.0;
}

// Whether a description of the starter library ("Grid 3: Window") has this title ("Window"), the
// name after its kind and number, which stays when the library is ordered anew.
bool HasTitle(const QString &description, const QString &title)
{
    return description.endsWith(QStringLiteral(": ") + title);
}

// The starter library's trick of this title.
TrickLoad StarterTrick(const QString &title)
{
    const std::optional<QByteArray> bytes =
        ReadWholeFile(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    const TrickList list = ReadTrickList(*bytes);
    for (const DescriptionLine &d : list.tricks) {
        if (HasTitle(d.text, title))
            return ReadTrickAfter(*bytes, d);
    }
    qWarning("no trick %s", qPrintable(title));
    return {};
}

// A match from `from` in direction `code`, one match long, to the nearest pixel; `from` moves on
// to its far end.
Placement Along(QPointF &from, int code)
{
    const QPointF d = MatchDirection(code) * 26.0;
    const QPointF corner = from + d / 2 - PlacementSegment({0, 0, qint16(code)}).middle();
    from += d;
    return {qint16(std::lround(corner.x())), qint16(std::lround(corner.y())), qint16(code)};
}

// The matches laid one after another from `from` in the directions `codes`.
QVector<Placement> Path(QPointF from, std::initializer_list<int> codes)
{
    QVector<Placement> path;
    for (int code : codes)
        path.append(Along(from, code));
    return path;
}

// A fence round a rectangle of w x h unit squares, its top-left corner at (x, y).
QVector<Placement> Fence(int x, int y, int w, int h)
{
    QVector<Placement> fence;
    for (int k = 0; k < w; ++k)
        fence << H(x + 26 * k, y) << H(x + 26 * k, y + 26 * h);
    for (int k = 0; k < h; ++k)
        fence << V(x, y + 26 * k) << V(x + 26 * w, y + 26 * k);
    return fence;
}

// A bundle of n upright matches laid side by side, none touching another.
QVector<Placement> Bundle(int n)
{
    QVector<Placement> bundle;
    for (int k = 0; k < n; ++k)
        bundle.append({qint16(30 + 8 * k), 40, 0});
    return bundle;
}

QVector<Placement> Moved(QVector<Placement> placements, int dx, int dy)
{
    for (Placement &p : placements) {
        p.x = qint16(p.x + dx);
        p.y = qint16(p.y + dy);
    }
    return placements;
}

} // namespace

Q_DECLARE_METATYPE(Placement)
Q_DECLARE_METATYPE(Goal)

class TestProof : public QObject {
    Q_OBJECT

private slots:
    void matchesOnTheSamePlaceCoincideInEitherDirection_data();
    void matchesOnTheSamePlaceCoincideInEitherDirection();
    void matchesLaidEndToEndMeet();
    void gridsHoldTheirNestedSquares_data();
    void gridsHoldTheirNestedSquares();
    void threeMatchesMeetingMakeATriangle();
    void bestShiftPairsARedrawnFigure();
    void eachDigitReadsBack_data();
    void eachDigitReadsBack();
    void layoutLiesWhereTheStarterDrawsIt();
    void equationsHoldOnlyWhenWellFormedAndEqual_data();
    void equationsHoldOnlyWhenWellFormedAndEqual();
    void oneMoveEquationHasBothAnswers();
    void romanEquationReadsAndFindsItsAnswers();
    void readingKeepsGlyphsOnTheirRowAndRoom_data();
    void readingKeepsGlyphsOnTheirRowAndRoom();
    void equationAnswersFollowTheRules_data();
    void equationAnswersFollowTheRules();
    void aNewGlyphMayShiftTheWholeFigure();
    void layoutKeepsTheBoxBorderClear_data();
    void layoutKeepsTheBoxBorderClear();
    void anAnswerWiderThanTheBoxIsNone_data();
    void anAnswerWiderThanTheBoxIsNone();
    void romanNumeralsAreWrittenOnlyForTheirValues_data();
    void romanNumeralsAreWrittenOnlyForTheirValues();
    void eachLetterReadsBackAndIsDrawnWithEndsMeeting_data();
    void eachLetterReadsBackAndIsDrawnWithEndsMeeting();
    void aLettersPlaceIsEitherAnotherLettersOrClearOfIt();
    void wordClaimsNameTheWord_data();
    void wordClaimsNameTheWord();
    void wordSearchFindsEveryRowOfLettersTheChangeMakes();
    void wordAnswersFollowTheRules_data();
    void wordAnswersFollowTheRules();
    void judgeTellsWhetherAnArrangementIsTheWord();
    void symmetriesMapTheFigureOntoItself_data();
    void symmetriesMapTheFigureOntoItself();
    void latticeShapesAreTheFigureShapes_data();
    void latticeShapesAreTheFigureShapes();
    void judgeTellsWhetherOneArrangementSolvesIt();
    void searchStopsAtItsDeadlineAndSaysSo();
    void layoutWordsAreReadAsTheirClaims_data();
    void layoutWordsAreReadAsTheirClaims();
    void enclosureIsTheAreaOfTheBoundedFaces_data();
    void enclosureIsTheAreaOfTheBoundedFaces();
    void bundleSearchFindsEveryFigureOnce_data();
    void bundleSearchFindsEveryFigureOnce();
    void judgeOfABundleAndOfAFence();
    void repeatedTricksAreProvenAsIfAlone();
};

void TestProof::matchesOnTheSamePlaceCoincideInEitherDirection_data()
{
    QTest::addColumn<Placement>("p");
    QTest::addColumn<Placement>("q");
    QTest::addColumn<bool>("same");
    QTest::newRow("upright turned end for end")
        << Placement{40, 20, 0} << Placement{40, 20, 8} << true;
    QTest::newRow("flat turned end for end")
        << Placement{40, 20, 4} << Placement{40, 20, 12} << true;
    QTest::newRow("diagonal turned end for end")
        << Placement{40, 20, 2} << Placement{40, 20, 10} << true;
    QTest::newRow("2 px off on both axes") << Placement{40, 20, 0} << Placement{42, 22, 8} << true;
    QTest::newRow("4 px off") << Placement{40, 20, 0} << Placement{44, 20, 0} << false;
    QTest::newRow("one step turned") << Placement{40, 20, 0} << Placement{40, 20, 1} << false;
    QTest::newRow("upright and flat") << Placement{40, 20, 0} << Placement{40, 20, 4} << false;
}

void TestProof::matchesOnTheSamePlaceCoincideInEitherDirection()
{
    QFETCH(Placement, p);
    QFETCH(Placement, q);
    QFETCH(bool, same);
    QCOMPARE(SamePlace(p, q), same);
    QCOMPARE(SamePlace(q, p), same);
}

// The segment is the length the picture shows, so matches drawn in rectangles one match length
// apart meet, and the corner of an upright and a flat match meets too.
void TestProof::matchesLaidEndToEndMeet()
{
    const Segment up = PlacementSegment({0, 0, 0});
    QVERIFY(qAbs(up.a.x() - 3) < 0.01 && qAbs(up.b.x() - 3) < 0.01);
    QVERIFY(up.a.y() > up.b.y()); // the head of an upright match is at the top
    QVERIFY(qAbs((up.a.y() - up.b.y()) - 26) < 0.5);
    const Segment below = PlacementSegment({0, 26, 0});
    QVERIFY(QLineF(up.a, below.b).length() < 0.5);
    const Segment flat = PlacementSegment(H(3, 0));
    QVERIFY(QLineF(flat.a, up.b).length() < 0.5);
    for (int code = 0; code < 16; ++code) {
        const Segment s = PlacementSegment({0, 0, qint16(code)});
        QVERIFY2(qAbs(QLineF(s.a, s.b).length() - QLineF(up.a, up.b).length()) < 0.01,
                 "every match is as long as an upright one");
    }
}

void TestProof::gridsHoldTheirNestedSquares_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("squares");
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("2x2 holds 4 small and 1 large") << 2 << 5;
    QTest::newRow("3x3 holds 9, 4 and 1") << 3 << 14;
}

void TestProof::gridsHoldTheirNestedSquares()
{
    QFETCH(int, size);
    QFETCH(int, squares);
    const Figure grid = MakeFigure(Grid(size));
    const QVector<Square> found = FindSquares(grid);
    QCOMPARE(found.size(), squares);
    QVERIFY(LooseMatches(grid, found).isEmpty());
    QCOMPARE(AllOneSize(found), size == 1);
}

void TestProof::threeMatchesMeetingMakeATriangle()
{
    // The starter's triangle: two leaning matches and a flat one under them.
    QCOMPARE(CountTriangles(MakeFigure({{98, 29, 15}, {87, 50, 4}, {89, 29, 1}})), 1);
    QCOMPARE(CountTriangles(MakeFigure({{98, 29, 15}, {87, 60, 4}, {89, 29, 1}})), 0);
    // A row of triangles, point up and point down: the starter's four.
    const QVector<Placement> four{{79, 74, 15}, {89, 51, 15}, {98, 29, 15},
                                  {78, 73, 4},  {87, 50, 4},  {79, 51, 1},
                                  {89, 29, 1},  {89, 74, 1},  {98, 51, 1}};
    QCOMPARE(CountTriangles(MakeFigure(four)), 4);
}

void TestProof::bestShiftPairsARedrawnFigure()
{
    const QVector<Placement> trick{H(40, 40), H(66, 40), V(40, 40)};
    const QVector<Placement> solution{H(90, 60), H(116, 60), V(142, 60)};
    const Pairing p = PairFigures(MakeFigure(trick), MakeFigure(solution));
    QCOMPARE(p.kept, 2);
    QCOMPARE(p.moved, 1);
    QCOMPARE(p.shift, QPoint(50, 20));
    QCOMPARE(p.solutionOf, (QVector<int>{0, 1, -1}));
    // Of equal pairings the unshifted one wins.
    const Pairing same = PairFigures(MakeFigure({H(40, 40)}), MakeFigure({H(40, 40)}));
    QCOMPARE(same.shift, QPoint(0, 0));
    QCOMPARE(same.moved, 0);
}

void TestProof::eachDigitReadsBack_data()
{
    QTest::addColumn<QString>("digit");
    QTest::addColumn<int>("matches");
    const int matches[10] = {6, 2, 5, 5, 4, 5, 6, 3, 7, 6};
    for (int d = 0; d < 10; ++d)
        QTest::newRow(qPrintable(QString::number(d))) << QString::number(d) << matches[d];
}

// Each digit, laid out alone and beside the others, reads as itself (in a box wider than the
// window's, which holds a row of four digits and two signs only when the first is a 1).
void TestProof::eachDigitReadsBack()
{
    QFETCH(QString, digit);
    QFETCH(int, matches);
    QCOMPARE(FindGlyph(GlyphFamily::Digits, digit[0].toLatin1())->strokes.size(), matches);
    const QString text = digit + "+" + digit + "8=" + digit;
    const EquationReading reading = ReadEquation(Layout(text, GlyphFamily::Digits, 260));
    QVERIFY(reading.ok);
    QCOMPARE(reading.text, text);
    QCOMPARE(reading.glyphs.size(), text.size());
    QCOMPARE(reading.family, GlyphFamily::Digits);
}

// The layout is the one the starter library's equations were drawn with, centred in the box.
void TestProof::layoutLiesWhereTheStarterDrawsIt()
{
    const std::optional<QByteArray> bytes =
        ReadWholeFile(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    QVERIFY(bytes);
    const TrickList list = ReadTrickList(*bytes);
    const auto entry =
        std::find_if(list.tricks.begin(), list.tricks.end(),
                     [](const DescriptionLine &d) { return HasTitle(d.text, "4+6=4"); });
    QVERIFY(entry != list.tricks.end());
    const TrickLoad load = ReadTrickAfter(*bytes, *entry);
    const QVector<Placement> laid = Layout("4+6=4");
    QCOMPARE(laid.size(), load.trick.size());
    const Pairing p = PairFigures(MakeFigure(laid), MakeFigure(load.trick));
    QCOMPARE(p.kept, laid.size());
    QCOMPARE(p.shift, QPoint(0, 0));
    QVERIFY(!LayoutEquation("6*4=4", GlyphFamily::Digits));
    QVERIFY(!LayoutEquation("V+1=6", GlyphFamily::Roman));
}

void TestProof::equationsHoldOnlyWhenWellFormedAndEqual_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<bool>("holds");
    QTest::newRow("true sum") << "6+4=10" << false << true << true;
    QTest::newRow("false sum") << "6+4=4" << false << true << false;
    QTest::newRow("a chain of equalities") << "2=1+1=3-1" << false << false << false;
    QTest::newRow("no equals sign") << "6+4" << false << false << false;
    QTest::newRow("leading zero") << "05=5" << false << false << false;
    QTest::newRow("sign in front") << "-1+1=0" << false << false << false;
    QTest::newRow("two signs in a row") << "1+-1=0" << false << false << false;
    QTest::newRow("Roman, subtractive") << "VI+IV=X" << true << true << true;
    QTest::newRow("Roman forty") << "XL-X=XXX" << true << true << true;
    QTest::newRow("Roman false") << "XI+I=X" << true << true << false;
    QTest::newRow("Roman IIII is not four") << "IIII=IV" << true << false << false;
    QTest::newRow("Roman IL is not 49") << "IL=XLIX" << true << false << false;
    QTest::newRow("digits among Roman") << "V+1=VI" << true << false << false;
}

void TestProof::equationsHoldOnlyWhenWellFormedAndEqual()
{
    QFETCH(QString, text);
    QFETCH(bool, roman);
    QFETCH(bool, wellFormed);
    QFETCH(bool, holds);
    const Evaluation e = EvaluateEquation(text, roman ? GlyphFamily::Roman : GlyphFamily::Digits);
    QCOMPARE(e.wellFormed, wellFormed);
    QCOMPARE(e.holds, holds);
}

void TestProof::oneMoveEquationHasBothAnswers()
{
    const Puzzle puzzle(MakeFigure(Layout("6+4=4")), Move(1), Goal{GoalKind::Equation});
    const SearchResult found = SearchAnswers(puzzle, Move(1));
    QVERIFY(found.complete);
    QStringList texts;
    for (const Answer &a : found.answers)
        texts.append(a.text);
    texts.sort();
    QCOMPARE(texts, (QStringList{"0+4=4", "8-4=4"}));
    // An answer's figure reads as its text and is one move from the trick.
    for (const Answer &a : found.answers) {
        QCOMPARE(ReadEquation(a.figure).text, a.text);
        QCOMPARE(PairFigures(puzzle.trick(), MakeFigure(a.figure)).moved, 1);
        QCOMPARE(a.taken.size(), 1);
        QCOMPARE(a.put.size(), 1);
    }
    // Taking one away makes no true equation of it.
    QCOMPARE(Answers("6+4=4", {ChangeKind::TakeAway, 1}), QStringList{});
}

void TestProof::romanEquationReadsAndFindsItsAnswers()
{
    const EquationReading reading = ReadEquation(Layout("VI-IV=IX", GlyphFamily::Roman));
    QVERIFY(reading.ok);
    QCOMPARE(reading.family, GlyphFamily::Roman);
    QCOMPARE(reading.text, QStringLiteral("VI-IV=IX"));
    QCOMPARE(Answers("VI-IV=IX", Move(1), GlyphFamily::Roman), (QStringList{"V+IV=IX", "VI+IV=X"}));
    for (const char *text : {"L-XL=X", "XL+X=L"}) {
        const EquationReading r = ReadEquation(Layout(text, GlyphFamily::Roman));
        QCOMPARE(r.text, QLatin1StringView(text));
        QVERIFY(EvaluateEquation(r.text, r.family).holds);
    }
}

void TestProof::readingKeepsGlyphsOnTheirRowAndRoom_data()
{
    QTest::addColumn<QVector<Placement>>("figure");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    const QVector<Placement> minus = Layout("6-4=2");
    QVector<Placement> raised = minus;
    // The "-" is the sixth placement laid (after the 6's six strokes).
    raised[6].y = qint16(raised[6].y - 5);
    QTest::newRow("a bar on the middle line is a minus") << minus << true << "6-4=2";
    QTest::newRow("a bar above the middle line is no minus") << raised << false << "6";
    // A 4 whose middle stroke is laid down the left side: two 1s in one digit's room.
    QVector<Placement> four = Layout("4=11");
    const QVector<Placement> crowded{
        four[0], four[2], four[3], {qint16(four[0].x), qint16(four[0].y + 26), 0}};
    QTest::newRow("two 1s in one digit's room are no 11")
        << (crowded + four.mid(4)) << false << "1";
    // A V with one arm laid across the other is an X, as with real matches.
    const QVector<Placement> v = Layout("V=V", GlyphFamily::Roman);
    QVector<Placement> crossed = v;
    crossed[4].x = qint16(crossed[5].x);
    QTest::newRow("a V's arm across the other is an X") << crossed << true << "V=X";
}

void TestProof::readingKeepsGlyphsOnTheirRowAndRoom()
{
    QFETCH(QVector<Placement>, figure);
    const EquationReading reading = ReadEquation(figure);
    QTEST(reading.ok, "ok");
    QTEST(reading.text, "text");
}

void TestProof::equationAnswersFollowTheRules_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("found");
    // The I moves in front of the X, where a new numeral's place opens, or behind the last X.
    QTest::newRow("a new glyph before a number") << "XI+I=X" << true << 1 << "IX+I=X" << true;
    QTest::newRow("a new glyph after a number") << "XI+I=X" << true << 1 << "X+I=XI" << true;
    QTest::newRow("a V laid into an X is one move") << "V+V=V" << true << 1 << "V+V=X" << true;
    QTest::newRow("a chain of equalities is no answer")
        << "1+1=1" << false << 2 << "1=1=1" << false;
    QTest::newRow("the = is never taken apart") << "0-1=1" << false << 2 << "0=1-1" << false;
    QTest::newRow("a new 1 before a number") << "0+4=8" << false << 2 << "10-4=6" << true;
}

void TestProof::equationAnswersFollowTheRules()
{
    QFETCH(QString, trick);
    QFETCH(bool, roman);
    QFETCH(int, moves);
    QFETCH(QString, answer);
    QFETCH(bool, found);
    const QStringList answers =
        Answers(trick, Move(moves), roman ? GlyphFamily::Roman : GlyphFamily::Digits);
    QVERIFY2(answers.contains(answer) == found, qPrintable(answers.join(u' ')));
}

// A row that starts at the box's left edge has no room for a new digit before its first number
// unless the whole figure shifts: the answer is laid out shifted to fit, and the pairing finds the
// shift and the two moves.
void TestProof::aNewGlyphMayShiftTheWholeFigure()
{
    const QVector<Placement> laid = Layout("0+4=8");
    int left = 1000;
    for (const Placement &p : laid)
        left = std::min(left, int(p.x));
    const QVector<Placement> atEdge = Moved(laid, -left, 0);
    const Puzzle puzzle(MakeFigure(atEdge), Move(2), Goal{GoalKind::Equation});
    const SearchResult found = SearchAnswers(puzzle, Move(2));
    const auto shifted = std::find_if(found.answers.begin(), found.answers.end(),
                                      [](const Answer &a) { return a.text == "10-4=6"; });
    QVERIFY(shifted != found.answers.end());
    for (const Placement &p : shifted->figure)
        QVERIFY(
            !PictureOverhang(p, int(TrickBoxGeometry.width), int(TrickBoxGeometry.height)).any());
    const Pairing pairing = PairFigures(puzzle.trick(), MakeFigure(shifted->figure));
    QCOMPARE(pairing.moved, 2);
    QCOMPARE(pairing.shift.y(), 0);
    QVERIFY(pairing.shift.x() > int(SamePlaceTolerance));
}

void TestProof::layoutKeepsTheBoxBorderClear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("fits");
    const int digits = int(GlyphFamily::Digits), roman = int(GlyphFamily::Roman);
    const int letters = int(GlyphFamily::Letters);
    QTest::newRow("a + b = c") << "4+6=4" << digits << true;
    // Four digits' rooms and two signs' are 200 pixels; a leading 1 leaves 26 of them empty.
    QTest::newRow("a two-digit number led by a 1") << "10-8=9" << digits << true;
    QTest::newRow("a two-digit answer led by a 1") << "1+9=10" << digits << true;
    QTest::newRow("a two-digit number led by a 7") << "7+8=15" << digits << false;
    QTest::newRow("three digit operands") << "1+2+3=6" << digits << false;
    QTest::newRow("two two-digit numbers and no sign") << "12=21" << digits << true;
    QTest::newRow("three Roman operands") << "V+I+I=VII" << roman << true;
    QTest::newRow("Roman too long") << "XXVIII+XXVIII=LVI" << roman << false;
    QTest::newRow("a word") << "ELEVEN" << letters << true;
    QTest::newRow("a word too long") << "TWELVE" << letters << false;
}

// A laid-out row keeps clear of the border the window draws inside the box, or is not laid out.
void TestProof::layoutKeepsTheBoxBorderClear()
{
    QFETCH(QString, text);
    QFETCH(int, family);
    QFETCH(bool, fits);
    const std::optional<QVector<Placement>> laid = LayoutEquation(text, GlyphFamily(family));
    QCOMPARE(laid.has_value(), fits);
    if (!laid)
        return;
    const GlyphExtent drawn = ExtentOf(*laid);
    QVERIFY(drawn.left >= BoxBorderWidth);
    QVERIFY(drawn.right <= int(TrickBoxGeometry.width) - BoxBorderWidth);
    // The rooms centred, or the matches: a 1 at an end leaves 26 pixels of its room empty.
    QVERIFY(std::abs(drawn.left - (int(TrickBoxGeometry.width) - drawn.right)) <= 26 + 1);
    const EquationReading reading =
        GlyphFamily(family) == GlyphFamily::Letters ? ReadWord(*laid) : ReadEquation(*laid);
    QVERIFY(reading.ok);
    QCOMPARE(reading.text, text);
}

void TestProof::anAnswerWiderThanTheBoxIsNone_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("found");
    QTest::newRow("a new digit where the row stays in the box") << "1+9=1"
                                                                << "1+9=10" << true;
    QTest::newRow("none where the row outgrows it") << "4+6=1"
                                                    << "4+6=10" << false;
}

// Adding the 0 of a 10 lays a new digit after the last number; the row must still fit the box.
void TestProof::anAnswerWiderThanTheBoxIsNone()
{
    QFETCH(QString, trick);
    QFETCH(QString, answer);
    QFETCH(bool, found);
    const QStringList answers = Answers(trick, {ChangeKind::Add, 6});
    QVERIFY2(answers.contains(answer) == found, qPrintable(answers.join(u' ')));
}

void TestProof::romanNumeralsAreWrittenOnlyForTheirValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("numeral");
    QTest::newRow("1") << 1 << "I";
    QTest::newRow("4") << 4 << "IV";
    QTest::newRow("88, the longest") << 88 << "LXXXVIII";
    QTest::newRow("89, the largest") << LargestRoman << "LXXXIX";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("90") << 90 << "";
    // Once written past its buffer.
    QTest::newRow("790") << 790 << "";
    QTest::newRow("-5") << -5 << "";
}

void TestProof::romanNumeralsAreWrittenOnlyForTheirValues()
{
    QFETCH(int, value);
    QTEST(RomanNumeral(value), "numeral");
    if (!RomanNumeral(value).isEmpty())
        QCOMPARE(NumeralValue(RomanNumeral(value).toLatin1(), GlyphFamily::Roman),
                 std::optional<qint64>(value));
}

void TestProof::eachLetterReadsBackAndIsDrawnWithEndsMeeting_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("matches");
    const QString letters = QStringLiteral("CEFHIKLMNOTUVWX");
    const int matches[] = {3, 4, 3, 3, 1, 3, 2, 4, 3, 4, 2, 3, 2, 4, 2};
    for (qsizetype i = 0; i < letters.size(); ++i)
        QTest::newRow(qPrintable(letters.mid(i, 1))) << letters.mid(i, 1) << matches[i];
}

// Each letter, alone and between others, reads as itself; each of its matches touches another of
// it, and the numerals I, V, X and L are the Roman numerals' own shapes.
void TestProof::eachLetterReadsBackAndIsDrawnWithEndsMeeting()
{
    QFETCH(QString, letter);
    QFETCH(int, matches);
    const GlyphShape *shape = FindGlyph(GlyphFamily::Letters, letter[0].toLatin1());
    QVERIFY(shape);
    QCOMPARE(shape->strokes.size(), matches);
    for (const QString &text : {letter, "EX" + letter + "IT", letter + letter}) {
        const EquationReading reading = ReadWord(Layout(text, GlyphFamily::Letters));
        QVERIFY2(reading.ok, qPrintable(text));
        QCOMPARE(reading.text, text);
        QCOMPARE(reading.family, GlyphFamily::Letters);
        QVERIFY(!ReadEquation(Layout(text, GlyphFamily::Letters)).ok);
    }
    for (const Placement &p : shape->strokes) {
        bool touches = shape->strokes.size() == 1;
        for (const Placement &q : shape->strokes)
            touches = touches || (!(p == q) && Touch(PlacementSegment(p), PlacementSegment(q)));
        QVERIFY2(touches, qPrintable(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o)));
    }
    if (const GlyphShape *numeral = FindGlyph(GlyphFamily::Roman, letter[0].toLatin1()))
        QCOMPARE(shape->strokes, numeral->strokes);
}

// The search counts a match that stays on its place as kept and any other as moved, by the
// places of a letter's position: two places a pixel or two apart, which the board sees as one,
// would count a match that stays as moved.
void TestProof::aLettersPlaceIsEitherAnotherLettersOrClearOfIt()
{
    const EquationReading word = ReadWord(Layout("FIVE", GlyphFamily::Letters));
    QVERIFY(word.ok);
    const QVector<GlyphSlot> positions = SlotsOf(word);
    QCOMPARE(positions.size(), 6); // a new letter's before, the four letters, a new one's after
    const SlotTable &table = *positions[1].table;
    QCOMPARE(table.places.size(), 17);
    for (qsizetype i = 0; i < table.places.size(); ++i) {
        for (qsizetype j = i + 1; j < table.places.size(); ++j)
            QVERIFY(!SamePlace(table.places[i], table.places[j]));
    }
    QVERIFY(table.places.size() <= SlotTable::MostPlaces);
    QVERIFY(positions.first().table->places.size() <= SlotTable::MostPlaces);
    QVERIFY(positions.last().table->places.size() <= SlotTable::MostPlaces);
    // Every letter is a set of the table, and reads as itself.
    for (const GlyphShape &shape : GlyphShapes(GlyphFamily::Letters)) {
        const qint64 mask = table.maskOf(shape.strokes);
        QVERIFY(mask > 0);
        QCOMPARE(char(table.reads(quint64(mask)) & 0xFF), shape.symbol);
    }
}

void TestProof::wordClaimsNameTheWord_data()
{
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("number");
    QTest::addColumn<int>("goal");
    const int word = int(GoalKind::Word);
    QTest::newRow("the word, in capitals") << "Move 1 match to make\r\nthe word LIVE.\r\n"
                                           << "LIVE" << false << word;
    QTest::newRow("the word, in lower case") << "Take away 2 to make the word live."
                                             << "LIVE" << false << word;
    // "turn" would ask for a picture turned: the word comes first.
    QTest::newRow("turn one word into another") << "Move 2 matches to turn\r\nFINE into NINE.\r\n"
                                                << "NINE" << false << word;
    QTest::newRow("into a number") << "Move 2 matches to turn FINE into a number."
                                   << "" << true << word;
    QTest::newRow("a number") << "Take away 3 matches to\r\nleave a number.\r\n"
                              << "" << true << word;
    QTest::newRow("into no word in capitals") << "Move 1 match into the other square."
                                              << "" << false << int(GoalKind::None);
    QTest::newRow("an equation stays an equation") << "Move 1 match to make the equation true."
                                                   << "" << false << int(GoalKind::Equation);
}

void TestProof::wordClaimsNameTheWord()
{
    QFETCH(QString, instructions);
    QFETCH(QString, word);
    QFETCH(bool, number);
    QFETCH(int, goal);
    const Claims claims = ReadClaims(instructions);
    QCOMPARE(claims.word, word);
    QCOMPARE(claims.numberLine > 0, number && word.isEmpty());
    const Goal made = GoalOf(claims, false);
    QCOMPARE(int(made.kind), goal);
    QCOMPARE(made.word, word);
    QCOMPARE(made.number, number);
}

// Every row of letters that one move makes of FIVE, as the search finds them, is every row that
// moving one match from a place of the letters' positions to another makes, each judged as the
// checker judges a solution.
void TestProof::wordSearchFindsEveryRowOfLettersTheChangeMakes()
{
    const Puzzle puzzle(MakeFigure(Layout("FIVE", GlyphFamily::Letters)), Move(1), WordGoal());
    QVERIFY(puzzle.reading().ok);
    QVector<Placement> places;
    QVector<Placement> filled;
    for (const GlyphSlot &slot : SlotsOf(puzzle.reading())) {
        for (qsizetype k = 0; k < slot.table->places.size(); ++k) {
            const Placement p = StrokeAt(slot.table->places[k], slot.origin);
            if (places.contains(p))
                continue;
            places.append(p);
            if (slot.mask & (quint64(1) << k))
                filled.append(p);
        }
    }
    QCOMPARE(filled.size(), puzzle.trick().size());
    QSet<QString> brute;
    for (qsizetype from = 0; from < filled.size(); ++from) {
        for (const Placement &to : places) {
            if (filled.contains(to))
                continue;
            QVector<Placement> figure = filled;
            figure[from] = to;
            const Verdict v = JudgeAnswer(puzzle, MakeFigure(figure));
            if (v.solved())
                brute.insert(v.reading.text);
        }
    }
    const QStringList found = WordAnswers("FIVE", Move(1));
    QCOMPARE(QSet<QString>(found.begin(), found.end()), brute);
    QVERIFY(found.contains("HIVE"));
    QVERIFY(found.contains("FIXE")); // an arm of the V laid across the other
    QVERIFY(found.contains("FIVO"));
}

void TestProof::wordAnswersFollowTheRules_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("word"); // empty: a number
    QTest::addColumn<QStringList>("answers");
    const int move = int(ChangeKind::Move), takeAway = int(ChangeKind::TakeAway),
              add = int(ChangeKind::Add);
    QTest::newRow("the word named, and only it")
        << "FIVE" << move << 1 << "HIVE" << QStringList{"HIVE"};
    QTest::newRow("two letters change at once")
        << "MUTTON" << move << 1 << "MOTION" << QStringList{"MOTION"};
    QTest::newRow("a new letter before the word")
        << "OX" << add << 3 << "FOX" << QStringList{"FOX"};
    // Taking the I away leaves F VE: a letter's place left empty inside a word makes two words.
    QTest::newRow("no hole inside a word") << "FIVE" << takeAway << 1 << "FVE" << QStringList{};
    QTest::newRow("Roman numerals are numbers")
        << "EXIT" << takeAway << 3 << "" << QStringList{"LXII"};
    QTest::newRow("and so are the names of numbers")
        << "WOT" << move << 2 << "" << QStringList{"TWO"};
    QTest::newRow("a word that the change cannot make")
        << "FIVE" << move << 1 << "NINE" << QStringList{};
}

void TestProof::wordAnswersFollowTheRules()
{
    QFETCH(QString, trick);
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QString, word);
    QFETCH(QStringList, answers);
    const Change change{ChangeKind(kind), count};
    QCOMPARE(WordAnswers(trick, change, WordGoal(word, word.isEmpty())), answers);
}

// A coach asks after each move whether the player's letters read the word.
void TestProof::judgeTellsWhetherAnArrangementIsTheWord()
{
    const QVector<Placement> five = Layout("FIVE", GlyphFamily::Letters);
    const Puzzle puzzle(MakeFigure(five), Move(1), WordGoal("HIVE"));
    QVector<Placement> hive = five;
    // The F's top bar (its second stroke) laid down as the H's right side.
    hive[1] = StrokeAt({23, 16, 0}, QPoint(five[0].x + 3, five[0].y - 16));
    const Verdict solved = JudgeAnswer(puzzle, MakeFigure(hive));
    QCOMPARE(solved.reading.text, QStringLiteral("HIVE"));
    QVERIFY(solved.solved());
    const Verdict untouched = JudgeAnswer(puzzle, puzzle.trick());
    QVERIFY(untouched.value.wellFormed);
    QVERIFY(!untouched.value.holds);
    QVERIFY(!untouched.goalMet);
    QVERIFY(IsNumberText(QStringLiteral("LXXXIX")));
    QVERIFY(IsNumberText(QStringLiteral("ELEVEN")));
    QVERIFY(!IsNumberText(QStringLiteral("IIII")));
    QCOMPARE(LettersNotDrawn(QStringLiteral("SAVES")), QStringLiteral("SA"));
}

void TestProof::symmetriesMapTheFigureOntoItself_data()
{
    QTest::addColumn<QVector<Placement>>("figure");
    QTest::addColumn<int>("symmetries");
    QTest::newRow("a 2 x 2 grid: every turn and mirror") << Grid(2) << 8;
    QTest::newRow("a row of two squares")
        << QVector<Placement>{H(20, 10), H(46, 10), H(20, 36), H(46, 36),
                              V(20, 10), V(46, 10), V(72, 10)}
        << 4;
    QTest::newRow("an L of three squares: one mirror")
        << QVector<Placement>{H(20, 10), H(20, 36), H(46, 36), H(20, 62), H(46, 62),
                              V(20, 10), V(46, 10), V(20, 36), V(46, 36), V(72, 36)}
        << 2;
    QTest::newRow("a fish: mirrored up and down") << StarterTrick("Fish").trick << 2;
    QTest::newRow("an axe: none") << StarterTrick("Axe").trick << 1;
}

void TestProof::symmetriesMapTheFigureOntoItself()
{
    QFETCH(QVector<Placement>, figure);
    const QVector<Isometry> symmetries = Symmetries(MakeFigure(figure));
    QTEST(int(symmetries.size()), "symmetries");
    QVERIFY(symmetries.first().identity());
}

// The search counts squares on the lattice's places; the proofs count them on the matches. Both
// must agree on every arrangement the search can make.
void TestProof::latticeShapesAreTheFigureShapes_data()
{
    QTest::addColumn<QVector<Placement>>("figure");
    QTest::addColumn<bool>("squares");
    QTest::newRow("squares of a 3 x 3 grid") << Grid(3) << true;
    QTest::newRow("triangles of a strip") << StarterTrick("Strip").trick << false;
}

void TestProof::latticeShapesAreTheFigureShapes()
{
    QFETCH(QVector<Placement>, figure);
    QFETCH(bool, squares);
    const Lattice lattice = BuildLattice(MakeFigure(figure), squares);
    QVERIFY(lattice.complete);
    const int places = lattice.places.size();
    const LatticeShapes all =
        squares ? LatticeSquares(lattice, places) : LatticeTriangles(lattice, places);
    QVERIFY(all.complete);
    const QVector<LatticeShape> &shapes = all.shapes;
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Sets of places near the figure: most of its own and a few more.
        PlaceSet set;
        for (int p = 0; p < places; ++p) {
            const bool own = lattice.trick.contains(p);
            if (std::uniform_int_distribution<int>(0, 99)(random) < (own ? 80 : 6))
                set.insert(p);
        }
        int within = 0;
        for (const LatticeShape &s : shapes)
            within += s.places.isSubsetOf(set) ? 1 : 0;
        const Figure arrangement = MakeFigure(lattice.places.placementsOf(set));
        const int counted =
            int(squares ? FindSquares(arrangement).size() : FindTriangles(arrangement).size());
        QCOMPARE(within, counted);
    }
}

// A coach asks after each move whether the player's arrangement is an answer: the judge of one
// arrangement says it, and why not.
void TestProof::judgeTellsWhetherOneArrangementSolvesIt()
{
    const TrickLoad load = StarterTrick("Window");
    const Puzzle puzzle(MakeFigure(load.trick), Change{ChangeKind::TakeAway, 2},
                        Goal{GoalKind::Squares, 3});
    const Verdict solved = JudgeAnswer(puzzle, MakeFigure(load.solution));
    QVERIFY(solved.solved());
    QCOMPARE(solved.shapes.size(), 3);
    const Verdict untouched = JudgeAnswer(puzzle, puzzle.trick());
    QVERIFY(!untouched.changeMet);
    QVERIFY(!untouched.goalMet);
    QCOMPARE(untouched.shapes.size(), 5);
    QVector<Placement> oneTaken = load.trick;
    oneTaken.removeLast();
    const Verdict short1 = JudgeAnswer(puzzle, MakeFigure(oneTaken));
    QCOMPARE(short1.pairing.removed, 1);
    QVERIFY(!short1.changeMet);
}

// A 4 x 4 grid leaves far more ways to take 20 matches away than a search tries before a deadline
// that has passed: it says so, and where it stopped. Nine squares less eight matches finishes.
void TestProof::searchStopsAtItsDeadlineAndSaysSo()
{
    const Change twenty{ChangeKind::TakeAway, 20};
    const Puzzle big(MakeFigure(Grid(4)), twenty, Goal{GoalKind::Squares, 5});
    SearchLimits passed;
    passed.deadline = QDeadlineTimer(0);
    const SearchResult cut = SearchAnswers(big, twenty, {}, passed);
    QVERIFY(cut.searched);
    QVERIFY(!cut.complete);
    QCOMPARE(cut.stoppedIn, QStringLiteral("taking away 20 matches"));
    // Answers it did not reach would make the trick easier: its difficulty is an upper bound.
    const DifficultyMeasure most = MeasureDifficulty(big, cut);
    QVERIFY(most.atMost);
    QCOMPARE(most.grade, Difficulty::Hard);
    QVERIFY(DifficultyText(most, ChangeText(twenty))
                .startsWith(QStringLiteral("difficulty at most %1 (hard): ").arg(most.score)));
    const Change eight{ChangeKind::TakeAway, 8};
    const Puzzle small(MakeFigure(Grid(3)), eight, Goal{GoalKind::Squares, 4, true});
    const SearchResult full = SearchAnswers(small, eight);
    QVERIFY(full.complete);
    QVERIFY(!full.answers.isEmpty());
    QCOMPARE(full.symmetries, 8);
    QVERIFY(!MeasureDifficulty(small, full).atMost);
    for (const Answer &answer : full.answers) {
        QCOMPARE(answer.taken.size(), 8);
        QVERIFY(answer.put.isEmpty());
    }
}

// The words of a construction and of an area, and what they leave to the other claims: "an
// area of 4 squares" asks for no squares.
void TestProof::layoutWordsAreReadAsTheirClaims_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("build"); // the bundle's count, -1 for none stated
    QTest::addColumn<int>("units"); // the area's unit squares, -1 for no area
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("squares"); // -1 for none
    QTest::addColumn<bool>("builds"); // the goal lays a bundle anew
    QTest::newRow("with these N matches") << "With these 12 matches make\r\n6 squares.\r\n"
                                          << 12 << -1 << 1 << 1 << 6 << true;
    QTest::newRow("use all the matches") << "Use all the matches to make\r\n2 triangles.\r\n"
                                         << 0 << -1 << 1 << 1 << -1 << true;
    QTest::newRow("from these matches") << "From these matches make\r\nfive equal squares.\r\n"
                                        << 0 << -1 << 1 << 1 << 5 << true;
    QTest::newRow("an area of N squares")
        << "Move 4 matches so that the fence\r\nencloses an area of 5 squares.\r\n"
        << -1 << 5 << 1 << 1 << -1 << false;
    QTest::newRow("half the area")
        << "Move 6 matches so that the fence\r\nencloses half the area.\r\n"
        << -1 << 0 << 1 << 2 << -1 << false;
    QTest::newRow("a third of the area") << "Enclose a third of the area\r\n \r\n"
                                         << -1 << 0 << 1 << 3 << -1 << false;
    QTest::newRow("twice the area") << "Move 3 matches to enclose\r\ntwice the area.\r\n"
                                    << -1 << 0 << 2 << 1 << -1 << false;
    QTest::newRow("three times the area") << "Enclose 3 times the area\r\n \r\n"
                                          << -1 << 0 << 3 << 1 << -1 << false;
    QTest::newRow("a move is no bundle") << "Move 2 matches to make\r\n3 squares.\r\n"
                                         << -1 << -1 << 1 << 1 << 3 << false;
    // The words of a bundle where a change is stated take nothing from it.
    QTest::newRow("taking away from these matches")
        << "Take away 4 from these 12 matches\r\nto leave 2 squares.\r\n"
        << 12 << -1 << 1 << 1 << 2 << false;
}

void TestProof::layoutWordsAreReadAsTheirClaims()
{
    QFETCH(QString, text);
    QFETCH(int, build);
    QFETCH(int, units);
    QFETCH(int, times);
    QFETCH(int, part);
    QFETCH(int, squares);
    const Claims claims = ReadClaims(text);
    QCOMPARE(claims.build.stated() ? claims.build.count : -1, build);
    QCOMPARE(claims.area.stated() ? claims.area.units : -1, units);
    if (claims.area.stated()) {
        QCOMPARE(claims.area.times, times);
        QCOMPARE(claims.area.part, part);
    }
    QCOMPARE(claims.squares.stated() ? claims.squares.count : -1, squares);
    QTEST(GoalOf(claims, false).build, "builds");
}

void TestProof::enclosureIsTheAreaOfTheBoundedFaces_data()
{
    QTest::addColumn<QVector<Placement>>("figure");
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("regions");
    QTest::addColumn<bool>("fence");
    QTest::addColumn<bool>("crossed");
    QTest::newRow("a square") << Grid(1) << 1.0 << 1 << true << false;
    QTest::newRow("a fence round 3 x 2") << Fence(20, 10, 3, 2) << 6.0 << 1 << true << false;
    QTest::newRow("a 2 x 2 grid: four regions, no one fence")
        << Grid(2) << 4.0 << 4 << false << false;
    QTest::newRow("two squares apart")
        << (Grid(1) + Moved(Grid(1), 80, 0)) << 2.0 << 2 << false << false;
    QTest::newRow("a square inside a fence adds nothing")
        << (Fence(20, 10, 3, 3) + Moved(Grid(1), 26, 26)) << 9.0 << 2 << false << false;
    QTest::newRow("an open side encloses nothing")
        << Fence(20, 10, 2, 2).mid(1) << 0.0 << 0 << false << false;
    QTest::newRow("a diamond of slanted matches")
        << Path({80, 20}, {6, 10, 14, 2}) << 1.0 << 1 << true << false;
    QTest::newRow("a rhombus of 67.5 degrees")
        << Path({40, 60}, {4, 15, 12, 7}) << 0.92 << 1 << true << false;
    QTest::newRow("two matches crossed")
        << QVector<Placement>{{40, 20, 2}, {40, 20, 6}} << 0.0 << 0 << false << true;
}

// Areas in unit squares, a match's side squared, read from the faces of the figure's graph.
void TestProof::enclosureIsTheAreaOfTheBoundedFaces()
{
    QFETCH(QVector<Placement>, figure);
    QFETCH(double, area);
    const Figure f = MakeFigure(figure);
    const Enclosure e = EnclosureOf(f);
    QVERIFY2(SameArea(e.area, area, AreaTolerance(f)), qPrintable(QString::number(e.area)));
    QTEST(e.regions, "regions");
    QTEST(e.fence, "fence");
    QTEST(e.crossed, "crossed");
}

void TestProof::bundleSearchFindsEveryFigureOnce_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<Goal>("goal");
    QTest::addColumn<int>("answers");
    QTest::addColumn<double>("ways");
    Goal squares{GoalKind::Squares, 2};
    squares.build = true;
    Goal apart = squares;
    apart.notTouching = true;
    Goal grid = squares;
    grid.shapes = 5;
    Goal six = squares;
    six.shapes = 6;
    Goal pyramid{GoalKind::Triangles, 5};
    pyramid.build = true;
    Goal pair = pyramid;
    pair.shapes = 2;
    // Of the three figures of eight matches with no loose one (two squares, two meeting at a
    // corner, one square of two a side) two have two squares.
    QTest::newRow("8 matches, 2 squares") << 8 << squares << 2 << 3.0;
    QTest::newRow("8 matches, 2 squares not touching") << 8 << apart << 1 << 3.0;
    QTest::newRow("12 matches, 5 squares: the grid") << 12 << grid << 1 << 8.0;
    QTest::newRow("12 matches, 6 squares: none in the plane") << 12 << six << 0 << 8.0;
    QTest::newRow("9 matches, 5 triangles: the pyramid") << 9 << pyramid << 1 << 33.0;
    // Two triangles sharing a leaning side or sharing the flat one.
    QTest::newRow("5 matches, 2 triangles") << 5 << pair << 2 << 2.0;
}

// A bundle's answers are told apart by their shapes alone, laid anywhere in the box and turned any
// way; each passes the judge.
void TestProof::bundleSearchFindsEveryFigureOnce()
{
    QFETCH(int, matches);
    QFETCH(Goal, goal);
    const Change build{ChangeKind::Build, matches};
    const Puzzle puzzle(MakeFigure(Bundle(matches)), build, goal);
    const SearchResult found = SearchAnswers(puzzle, build);
    QVERIFY(found.searched);
    QVERIFY(found.complete);
    QTEST(int(found.answers.size()), "answers");
    QTEST(found.ways, "ways");
    for (const Answer &a : found.answers) {
        QVERIFY(JudgeAnswer(puzzle, MakeFigure(a.figure)).solved());
        for (const Placement &p : a.figure)
            QVERIFY(!PictureOverhang(p, int(TrickBoxGeometry.width), int(TrickBoxGeometry.height))
                         .any());
    }
    // The answers laid elsewhere and turned are known: none of them is found as another.
    if (!found.answers.isEmpty()) {
        QVector<Placement> turned;
        for (const Placement &p : found.answers.first().figure)
            turned.append(Isometry{4, true, QPointF(95, 65)}.apply(p));
        const SearchResult again = SearchAnswers(puzzle, build, {MakeFigure(turned)});
        QCOMPARE(again.answers.first().known, 0);
    }
}

// What a coach asks of a bundle laid out and of a fence moved.
void TestProof::judgeOfABundleAndOfAFence()
{
    Goal squares{GoalKind::Squares, 2};
    squares.build = true;
    const Puzzle bundle(MakeFigure(Bundle(8)), Change{ChangeKind::Build, 8}, squares);
    const QVector<Placement> two = Grid(1) + Moved(Grid(1), 80, 0);
    QVERIFY(JudgeAnswer(bundle, MakeFigure(two)).solved());
    const Verdict short1 = JudgeAnswer(bundle, MakeFigure(two.mid(1)));
    QVERIFY(!short1.changeMet);
    QVERIFY(!JudgeAnswer(bundle, bundle.trick()).goalMet);

    Goal eight{GoalKind::Area};
    eight.areaUnits = 8;
    const QVector<Placement> pen = Fence(20, 10, 3, 3);
    const Puzzle fence(MakeFigure(pen), Change{ChangeKind::Move, 2}, eight);
    // The corner square pushed in: the top's last match down inside, the right's first along.
    QVector<Placement> notch = pen;
    notch.removeOne(H(72, 10));
    notch.removeOne(V(98, 10));
    notch << V(72, 10) << H(72, 36);
    const Verdict pushed = JudgeAnswer(fence, MakeFigure(notch));
    QVERIFY(pushed.solved());
    QVERIFY(SameArea(pushed.enclosure.area, 8));
    const Verdict untouched = JudgeAnswer(fence, fence.trick());
    QVERIFY(!untouched.changeMet);
    QVERIFY(!untouched.goalMet);
    QVERIFY(SameArea(untouched.enclosure.area, 9));
}

// What a proof says where: its warnings, notes and other answers at their lines, and what its
// search found.
QStringList Said(const TrickProof &proof)
{
    QStringList said;
    for (const Problem &p : proof.warnings)
        said.append(QStringLiteral("warning %1: %2").arg(p.line).arg(p.message));
    for (const Problem &p : proof.notes)
        said.append(QStringLiteral("note %1: %2").arg(p.line).arg(p.message));
    for (const OtherAnswer &a : proof.otherAnswers) {
        QStringList taken;
        for (qint64 line : a.taken)
            taken.append(QString::number(line));
        QStringList put;
        for (const Placement &p : a.put)
            put.append(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o));
        said.append(
            QStringLiteral("answer %1 / %2 / %3").arg(taken.join(u' '), put.join(u' '), a.text));
    }
    said.append(QStringLiteral("kept %1, shift %2 %3, answers %4, difficulty %5")
                    .arg(proof.pairing.kept)
                    .arg(proof.pairing.shift.x())
                    .arg(proof.pairing.shift.y())
                    .arg(proof.search.answers)
                    .arg(proof.difficulty ? proof.difficulty->score : -1));
    return said;
}

// A file that holds its tricks again has each sighting proven as if it stood alone: a repeat
// that the cache serves names its own lines, in warnings, notes and answers alike, whether its
// messages name lines (the answers of trick 3) or not (the gap of trick 11). The fixture's
// tricks, four times over.
void TestProof::repeatedTricksAreProvenAsIfAlone()
{
    const std::optional<QByteArray> fixture =
        ReadWholeFile(QStringLiteral(SPARVEL_FIXTURE_DIR "/checker-answers.txt"));
    QVERIFY(fixture);
    const QByteArray body = fixture->mid(fixture->indexOf("\r\n*") + 2);
    const QByteArray bytes = "Repeated\r\n" + body + body + body + body;
    const TrickList list = ReadTrickList(bytes);
    QCOMPARE(list.tricks.size(), 4 * ReadTrickList(*fixture).tricks.size());
    ProofCache cache;
    for (const DescriptionLine &d : list.tricks) {
        const TrickLoad load = ReadTrickAfter(bytes, d);
        QVERIFY(load.ok());
        QCOMPARE(Said(ProveTrick(load, {}, &cache)), Said(ProveTrick(load)));
    }
}

QTEST_GUILESS_MAIN(TestProof)
#include "test_proof.moc"
