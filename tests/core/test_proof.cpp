// The rules behind the checker's proofs, over plain placements: where a match lies, squares,
// equations and their answers.

#include "board/segment.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "proof/equationlayout.h"
#include "proof/equationreading.h"
#include "proof/glyphslots.h"
#include "proof/numerals.h"
#include "proof/figure.h"
#include "proof/moves.h"
#include "proof/shapes.h"

#include <QLineF>
#include <QTest>

#include <algorithm>

using namespace sparvel;

namespace {

// A horizontal match from lattice point (x, y) eastwards, an upright one from (x, y) downwards.
Placement H(int x, int y) { return {qint16(x), qint16(y - 3), 4}; }
Placement V(int x, int y) { return {qint16(x - 3), qint16(y), 0}; }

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

QVector<Placement> Layout(const QString &text, GlyphFamily family = GlyphFamily::Digits)
{
    const std::optional<QVector<Placement>> placements = LayoutEquation(text, family);
    if (!placements)
        qWarning("cannot lay out %s", qPrintable(text));
    return placements.value_or(QVector<Placement>{});
}

QStringList Texts(const QVector<EquationAnswer> &answers)
{
    QStringList texts;
    for (const EquationAnswer &a : answers)
        texts.append(a.text);
    texts.sort();
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Placement)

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
    void removalSearchStopsAtItsBudget();
};

void TestProof::matchesOnTheSamePlaceCoincideInEitherDirection_data()
{
    QTest::addColumn<Placement>("p");
    QTest::addColumn<Placement>("q");
    QTest::addColumn<bool>("same");
    QTest::newRow("upright turned end for end") << Placement{40, 20, 0} << Placement{40, 20, 8} << true;
    QTest::newRow("flat turned end for end") << Placement{40, 20, 4} << Placement{40, 20, 12} << true;
    QTest::newRow("diagonal turned end for end") << Placement{40, 20, 2} << Placement{40, 20, 10} << true;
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
    const QVector<Placement> four{{79, 74, 15}, {89, 51, 15}, {98, 29, 15}, {78, 73, 4}, {87, 50, 4},
                                  {79, 51, 1},  {89, 29, 1},  {89, 74, 1},  {98, 51, 1}};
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

// Each digit, laid out alone and beside the others, reads as itself.
void TestProof::eachDigitReadsBack()
{
    QFETCH(QString, digit);
    QFETCH(int, matches);
    QCOMPARE(FindGlyph(GlyphFamily::Digits, digit[0].toLatin1())->strokes.size(), matches);
    const QString text = digit + "+" + digit + "8=" + digit;
    const EquationReading reading = ReadEquation(Layout(text));
    QVERIFY(reading.ok);
    QCOMPARE(reading.text, text);
    QCOMPARE(reading.glyphs.size(), text.size());
    QCOMPARE(reading.family, GlyphFamily::Digits);
}

// The layout is the one the starter library's equations were drawn with, centred in the box.
void TestProof::layoutLiesWhereTheStarterDrawsIt()
{
    const std::optional<QByteArray> bytes = ReadWholeFile(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    QVERIFY(bytes);
    const TrickList list = ReadTrickList(*bytes);
    const auto entry = std::find_if(list.tricks.begin(), list.tricks.end(),
                                    [](const DescriptionLine &d) { return d.text == "Sums 1: 4+6=4"; });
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
    QTest::newRow("three equal sides") << "2=1+1=3-1" << false << true << true;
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
    const EquationReading reading = ReadEquation(Layout("6+4=4"));
    QVERIFY(reading.ok);
    const QVector<EquationAnswer> answers = EquationAnswers(reading, MatchChange::Move, 1);
    QCOMPARE(Texts(answers), (QStringList{"0+4=4", "8-4=4"}));
    // An answer's figure reads as its text and is one move from the trick.
    for (const EquationAnswer &a : answers) {
        QCOMPARE(ReadEquation(a.figure).text, a.text);
        QCOMPARE(PairFigures(MakeFigure(Layout("6+4=4")), MakeFigure(a.figure)).moved, 1);
    }
    // Taking one away: 6+4=4 has none, adding one: 6-4=2 does not arise, 8 is full.
    QCOMPARE(Texts(EquationAnswers(reading, MatchChange::TakeAway, 1)), QStringList{});
    QVERIFY(EquationAnswers(reading, MatchChange::Move, 3).isEmpty());
}

void TestProof::romanEquationReadsAndFindsItsAnswers()
{
    const EquationReading reading = ReadEquation(Layout("VI-IV=IX", GlyphFamily::Roman));
    QVERIFY(reading.ok);
    QCOMPARE(reading.family, GlyphFamily::Roman);
    QCOMPARE(reading.text, QStringLiteral("VI-IV=IX"));
    QCOMPARE(Texts(EquationAnswers(reading, MatchChange::Move, 1)),
             (QStringList{"V+IV=IX", "VI+IV=X"}));
    for (const char *text : {"L-XL=X", "XL+X=L"}) {
        const EquationReading r = ReadEquation(Layout(text, GlyphFamily::Roman));
        QCOMPARE(r.text, QLatin1StringView(text));
        QVERIFY(EvaluateEquation(r.text, r.family).holds);
    }
}

// Sixteen squares (thirty of all sizes) have far more ways to try than fit in no time at all: the
// search says it did not finish. Nine squares less eight matches finishes and finds the four
// equal squares in the corners among its answers.
void TestProof::removalSearchStopsAtItsBudget()
{
    const RemovalSearch cut = FindRemovals(MakeFigure(Grid(4)), 20, 5, false, {}, 0);
    QVERIFY(!cut.complete);
    const Figure grid = MakeFigure(Grid(3));
    const RemovalSearch full = FindRemovals(grid, 8, 4, true, {}, 60000);
    QVERIFY(full.complete);
    QVERIFY(!full.answers.isEmpty());
    for (const QVector<int> &answer : full.answers)
        QCOMPARE(answer.size(), 8);
    QVERIFY(std::is_sorted(full.answers.begin(), full.answers.end()));
}

QTEST_GUILESS_MAIN(TestProof)
#include "test_proof.moc"
