// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-make and the listing of equation puzzles behind it: the puzzles are the ones a brute
// force finds, every trick written (equations, squares and triangles) is proven by sparvel-check
// with its one answer, and the tricks are appended to a library as the window appends a trick.

#include "board/boxes.h"
#include "board/orientation.h"
#include "library/libraryfile.h"
#include "library/librarylock.h"
#include "library/trickreader.h"
#include "programrun.h"
#include "proof/equationlayout.h"
#include "proof/equationreading.h"
#include "proof/equationtricks.h"
#include "proof/glyphslots.h"
#include "proof/gridtricks.h"
#include "proof/judge.h"
#include "proof/numerals.h"
#include "proof/puzzle.h"
#include "proof/search.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

using namespace sparvel;

namespace {

using Run = ProgramRun;

Run Program(const QString &exe, const QString &workDir, const QStringList &arguments)
{
    return RunProgram(exe, workDir, arguments, 100);
}

Run Make(const QString &workDir, const QStringList &arguments)
{
    return Program(QStringLiteral(SPARVEL_MAKE_EXE), workDir, arguments);
}

QByteArray FileBytes(const QString &path)
{
    return ReadWholeFile(path).value_or(QByteArray());
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList Descriptions(const QByteArray &bytes)
{
    QStringList texts;
    for (const DescriptionLine &line : ReadTrickList(bytes).tricks)
        texts.append(line.text);
    return texts;
}

// A brute force over the equations a + b = c and a - b = c of single digits, with a table of
// its own: the seven segments of each digit as bits (a top, b upper right, c lower right,
// d bottom, e lower left, f upper left, g middle), and the places of an operator.
constexpr std::array<int, 10> DigitSegments{0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
                                            0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};
// Operator places: 1 the middle bar, 2 the upright, 4 and 8 the bars of an "=". Only a bar at
// the operators' height is a sign, so a "+" or a "-" is all that the operator between a and b
// can become in an answer: a second "=" would make a chain such as 1=1=1, which is no
// equation. The "=" is never taken apart.
constexpr std::array<std::pair<int, char>, 2> OperatorPlaces{{{0b0011, '+'}, {0b0001, '-'}}};

int Bits(int mask)
{
    return qPopulationCount(uint(mask));
}

// Where the glyphs of a + b = c stand when the row is laid out centred in the box: the origins
// of a, the operator, b, the "=" and c, and those of a new digit before a and after c (rooms of
// 32 pixels for a digit, 26 for an operator, 4 between them).
constexpr std::array<int, 5> Origins{16, 49, 82, 115, 148};
constexpr int BeforeFirst = -20;
constexpr int AfterLast = 184;
constexpr int BoxWidth = int(TrickBoxGeometry.width);

// How far a digit's strokes reach left and right of its origin: the upright strokes on the left
// (e, f) from -3, the flat ones (a, d, g) from 0 to 26, those on the right (b, c) to 29.
std::pair<int, int> Reach(int segments)
{
    const int left = segments & 0b0110000 ? -3 : segments & 0b1001001 ? 0 : 23;
    const int right = segments & 0b0000110 ? 29 : segments & 0b1001001 ? 26 : 3;
    return {left, right};
}

// The most a solution may reach across, to keep clear of the border and a glyph's gap on each
// side when it is drawn (the tricks the tool writes keep it).
constexpr int DrawnWidth = BoxWidth - 2 * (BoxBorderWidth + GlyphGap);

// The true equations that moving exactly `moves` matches makes of a sign b = c: x o y = z, and
// with two matches or more also those that lay a new 1 (two uprights) before the first number
// or after the last, as far as the row then fits the box. A glyph left empty, or a digit
// left as its middle stroke (a "-"), can never make a true equation here: either leaves a sign
// at an end, two signs together or two numbers side by side; and there is no room for a new
// digit between a number and a sign.
QMap<QString, int> BruteForceAnswers(int a, int op, int b, int c, int moves)
{
    // Matches taken from and put into a glyph that turns from one shape into another.
    const auto taken = [](int from, int to) { return Bits(from & ~to); };
    const auto put = [](int from, int to) { return Bits(to & ~from); };
    const int one = DigitSegments[1];
    QMap<QString, int> answers; // each with the width it reaches across
    for (int x = 0; x <= 9; ++x) {
        for (const auto &[o, sign] : OperatorPlaces) {
            for (int y = 0; y <= 9; ++y) {
                for (int z = 0; z <= 9; ++z) {
                    const int t = taken(DigitSegments[a], DigitSegments[x]) + taken(op, o)
                                  + taken(DigitSegments[b], DigitSegments[y])
                                  + taken(DigitSegments[c], DigitSegments[z]);
                    const int p = put(DigitSegments[a], DigitSegments[x]) + put(op, o)
                                  + put(DigitSegments[b], DigitSegments[y])
                                  + put(DigitSegments[c], DigitSegments[z]);
                    // No new digit, a new 1 before x, or one after z.
                    for (const int added : {0, 1, 2}) {
                        const int newPut = added == 0 ? 0 : Bits(one);
                        if (t != moves || p + newPut != moves)
                            continue;
                        const QString first =
                            (added == 1 ? QStringLiteral("1") : QString()) + QString::number(x);
                        const QString last =
                            QString::number(z) + (added == 2 ? QStringLiteral("1") : QString());
                        if ((first.size() > 1 && first[0] == u'0')
                            || (last.size() > 1 && last[0] == u'0'))
                            continue;
                        if ((sign == '+' ? first.toInt() + y : first.toInt() - y) != last.toInt())
                            continue;
                        // The row's reach: from the first glyph's left to the last one's right.
                        int left = Origins[0] + Reach(DigitSegments[x]).first;
                        int right = Origins[4] + Reach(DigitSegments[z]).second;
                        if (added == 1)
                            left = BeforeFirst + Reach(one).first;
                        if (added == 2)
                            right = AfterLast + Reach(one).second;
                        if (right - left > BoxWidth)
                            continue;
                        answers.insert(QStringLiteral("%1%2%3=%4")
                                           .arg(first)
                                           .arg(QLatin1Char(sign))
                                           .arg(y)
                                           .arg(last),
                                       right - left);
                    }
                }
            }
        }
    }
    return answers;
}

// For every false equation that moving exactly `moves` matches makes true in exactly one way
// and fewer moves in none, and whose solution can be drawn clear of the border: the trick's text
// and that answer's.
QMap<QString, QString> BruteForcePuzzles(int moves)
{
    QMap<QString, QString> puzzles;
    for (int a = 0; a <= 9; ++a) {
        for (const auto &[op, sign] : OperatorPlaces) {
            for (int b = 0; b <= 9; ++b) {
                for (int c = 0; c <= 9; ++c) {
                    if ((sign == '+' ? a + b : a - b) == c)
                        continue;
                    const QMap<QString, int> answers = BruteForceAnswers(a, op, b, c, moves);
                    bool shorter = false;
                    for (int fewer = 1; fewer < moves; ++fewer)
                        shorter = shorter || !BruteForceAnswers(a, op, b, c, fewer).isEmpty();
                    if (answers.size() == 1 && !shorter && answers.first() <= DrawnWidth)
                        puzzles.insert(
                            QStringLiteral("%1%2%3=%4").arg(a).arg(QLatin1Char(sign)).arg(b).arg(c),
                            answers.firstKey());
                }
            }
        }
    }
    return puzzles;
}

Puzzle EquationPuzzleOf(const QString &trick, GlyphFamily family, int moves)
{
    return Puzzle(MakeFigure(*LayoutEquation(trick, family)), Change{ChangeKind::Move, moves},
                  Goal{GoalKind::Equation});
}

QStringList SearchedAnswers(const QString &trick, GlyphFamily family, int moves)
{
    QStringList texts;
    for (const Answer &answer :
         SearchAnswers(EquationPuzzleOf(trick, family, moves), {ChangeKind::Move, moves}).answers)
        texts.append(answer.text);
    texts.sort();
    return texts;
}

// The same by brute force over the glyph positions' places: every choice of `moves` filled
// places to empty and `moves` empty ones to fill (the "=" left alone), each position read from
// its table, laid out, moved inside the box when it sticks out, and judged as the checker judges
// the solution it reads.
QStringList FlatAnswers(const QString &trick, GlyphFamily family, int moves)
{
    const Puzzle puzzle = EquationPuzzleOf(trick, family, moves);
    const QVector<GlyphSlot> positions = SlotsOf(puzzle.reading());
    QVector<QPair<int, int>> filled, empty; // (position, bit)
    QVector<int> masks;
    for (int i = 0; i < positions.size(); ++i) {
        masks.append(positions[i].mask);
        if (positions[i].kind == SlotKind::Equals)
            continue;
        for (int k = 0; k < positions[i].table->places.size(); ++k)
            ((positions[i].mask >> k) & 1 ? filled : empty).append({i, 1 << k});
    }
    QSet<QString> found;
    auto judge = [&] {
        QString text;
        for (int i = 0; i < positions.size(); ++i) {
            const quint16 reads = positions[i].table->reads(masks[i]);
            if (reads == SlotTable::NoGlyph)
                return;
            for (const char c : {char(reads & 0xFF), char(reads >> 8)}) {
                if (c)
                    text += QLatin1Char(c);
            }
        }
        if (!EvaluateEquation(text, family).holds)
            return;
        QVector<Placement> laid;
        for (int i = 0; i < positions.size(); ++i)
            AppendFilledPlaces(laid, positions[i], masks[i]);
        int left = 1000, right = -1000;
        for (const Placement &p : laid) {
            left = std::min(left, int(p.x));
            right = std::max(right, p.x + Orientations[size_t(p.o)].width);
        }
        const int dx = left < 0 ? -left : right > BoxWidth ? BoxWidth - right : 0;
        if (right - left > BoxWidth)
            return;
        for (Placement &p : laid)
            p.x = qint16(p.x + dx);
        if (JudgeAnswer(puzzle, MakeFigure(laid)).solved())
            found.insert(text);
    };
    auto flip = [&](const QPair<int, int> &place) { masks[place.first] ^= place.second; };
    std::function<void(const QVector<QPair<int, int>> &, int, int, const std::function<void()> &)>
        choose = [&](const QVector<QPair<int, int>> &from, int at, int left,
                     const std::function<void()> &next) {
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
    choose(filled, 0, moves, [&] { choose(empty, 0, moves, judge); });
    QStringList texts(found.begin(), found.end());
    texts.sort();
    return texts;
}

const QByteArray HandWritten =
    "Tricks written by hand\r\n"
    "*Mine\r\n+Move one match\r\n+ \r\n 1 \r\n 10 , 10 , 0 \r\n 1 \r\n 20 , 10 , 0 ";

} // namespace

Q_DECLARE_METATYPE(Difficulty)
Q_DECLARE_METATYPE(GlyphFamily)

class TestMake : public QObject {
    Q_OBJECT

private slots:
    void init();

    void digitPuzzlesAreThoseABruteForceFinds_data();
    void digitPuzzlesAreThoseABruteForceFinds();
    void romanPuzzleCountsStayAsTheyAre_data();
    void romanPuzzleCountsStayAsTheyAre();
    void answerSearchFindsWhatABruteForceFinds_data();
    void answerSearchFindsWhatABruteForceFinds();
    void difficultyIsTheCheckersMeasure_data();
    void difficultyIsTheCheckersMeasure();
    void difficultyOptionWritesOnlyTricksTheCheckerGradesSo();

    void everyTrickWrittenIsProvenWithItsOneAnswer_data();
    void everyTrickWrittenIsProvenWithItsOneAnswer();
    void everyGridTrickWrittenIsProvenWithItsOneAnswer_data();
    void everyGridTrickWrittenIsProvenWithItsOneAnswer();
    void theSameSeedWritesTheSameBytes();
    void theSameSeedWritesTheSameGridTricks();
    void appendingAfterALastLineWithoutLineEndWritesOneFirst();
    void appendingToAMissingFileMakesIt();
    void appendingToAFolderWritesNothing();
    void appendingWaitsForAnotherWriterAndKeepsItsTrick();
    void appendingWhileAnotherWriterKeepsTheLockWritesNothing();
    void appendingPassesOverTricksTheFileHolds();
    void appendingGridTricksPassesOverThoseTheFileHolds();
    void settingsThatNoTrickHasWriteNothing();
    void gridSettingsThatNoTrickHasWriteNothing();
    void badCommandLinesAreRefused_data();
    void badCommandLinesAreRefused();
    void helpStatesTheDifficultyRule();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMake::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestMake::digitPuzzlesAreThoseABruteForceFinds_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("count");
    QTest::newRow("1 match") << 1 << 483;
    QTest::newRow("2 matches") << 2 << 381;
}

// The count is pinned, so that a change to the glyphs or the rules shows; the brute force says
// which puzzles they must be, with which answers. A two-move puzzle has no one-move answer.
void TestMake::digitPuzzlesAreThoseABruteForceFinds()
{
    QFETCH(int, moves);
    QFETCH(int, count);
    QMap<QString, QString> listed;
    for (const EquationPuzzle &puzzle : ListEquationPuzzles(GlyphFamily::Digits, moves)) {
        QCOMPARE(puzzle.moves, moves);
        listed.insert(puzzle.trick, puzzle.solution);
    }
    QCOMPARE(listed.size(), count);
    const QMap<QString, QString> expected = BruteForcePuzzles(moves);
    QCOMPARE(expected.size(), count);
    QCOMPARE(listed, expected);
}

void TestMake::romanPuzzleCountsStayAsTheyAre_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("firstSolution");
    QTest::newRow("1 match") << 1 << 413 << "I+I=I"
                             << "II-I=I";
    QTest::newRow("2 matches") << 2 << 1074 << "I+I=III"
                               << "III-I=II";
}

// 8,934 false Roman equations fit inside the box's border. Few have one answer: one whose glyphs,
// laid out, read as it on the board (a letter that grows in its place may run into its
// neighbour), and that the pairing of trick and answer shows to move that many matches.
void TestMake::romanPuzzleCountsStayAsTheyAre()
{
    QFETCH(int, moves);
    QCOMPARE(FalseEquations(GlyphFamily::Roman).size(), 8934);
    const QVector<EquationPuzzle> puzzles = ListEquationPuzzles(GlyphFamily::Roman, moves);
    QTEST(int(puzzles.size()), "count");
    QTEST(puzzles.first().trick, "first");
    QTEST(puzzles.first().solution, "firstSolution");
    QSet<QString> tricks;
    for (const EquationPuzzle &puzzle : puzzles) {
        QVERIFY2(EvaluateEquation(puzzle.trick, GlyphFamily::Roman).wellFormed,
                 qPrintable(puzzle.trick));
        QVERIFY2(!EvaluateEquation(puzzle.trick, GlyphFamily::Roman).holds,
                 qPrintable(puzzle.trick));
        QVERIFY2(EvaluateEquation(puzzle.solution, GlyphFamily::Roman).holds,
                 qPrintable(puzzle.solution));
        tricks.insert(puzzle.trick);
    }
    QCOMPARE(tricks.size(), puzzles.size());
}

void TestMake::answerSearchFindsWhatABruteForceFinds_data()
{
    QTest::addColumn<GlyphFamily>("family");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("step"); // every step-th false equation, to keep the test quick
    QTest::newRow("digits, 1 match") << GlyphFamily::Digits << 1 << 7;
    QTest::newRow("digits, 2 matches") << GlyphFamily::Digits << 2 << 41;
    QTest::newRow("roman, 1 match") << GlyphFamily::Roman << 1 << 47;
    QTest::newRow("roman, 2 matches") << GlyphFamily::Roman << 2 << 997;
}

// The search goes one glyph position at a time and leaves a branch as soon as its numbers can
// make no equation; it must find the very answers that trying every set of places finds.
void TestMake::answerSearchFindsWhatABruteForceFinds()
{
    QFETCH(GlyphFamily, family);
    QFETCH(int, moves);
    QFETCH(int, step);
    const QStringList equations = FalseEquations(family);
    int answers = 0;
    for (qsizetype i = 0; i < equations.size(); i += step) {
        const QStringList found = SearchedAnswers(equations[i], family, moves);
        QCOMPARE(found, FlatAnswers(equations[i], family, moves));
        answers += int(found.size());
    }
    QVERIFY(answers > 0);
}

// The generator grades by the checker's measure: about the same odds for every one-move trick of
// single digits, then a step for a match that goes from one glyph to another, for a sign that
// changes and for a glyph emptied or laid anew; two moves are many more ways.
void TestMake::difficultyIsTheCheckersMeasure_data()
{
    QTest::addColumn<GlyphFamily>("family");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("trick");
    QTest::addColumn<QString>("solution");
    QTest::addColumn<int>("score");
    QTest::addColumn<Difficulty>("difficulty");
    const GlyphFamily digits = GlyphFamily::Digits;
    const GlyphFamily roman = GlyphFamily::Roman;
    QTest::newRow("0 into 6") << digits << 1 << "0+2=8"
                              << "6+2=8" << 26 << Difficulty::Easy;
    QTest::newRow("an arm of the V across the other") << roman << 1 << "I+IV=X"
                                                      << "I+IX=X" << 26 << Difficulty::Easy;
    QTest::newRow("from the 8 to the 3") << digits << 1 << "0+3=8"
                                         << "0+9=9" << 31 << Difficulty::Medium;
    QTest::newRow("a letter emptied") << roman << 1 << "I+II=I"
                                      << "I+I=II" << 40 << Difficulty::Hard;
    QTest::newRow("minus into plus") << digits << 1 << "0-5=6"
                                     << "0+5=5" << 41 << Difficulty::Hard;
    QTest::newRow("L into V") << roman << 2 << "I+V=LI"
                              << "I+V=VI" << 44 << Difficulty::Hard;
    QTest::newRow("0 into 9 and 3 into 2") << digits << 2 << "0-3=7"
                                           << "9-2=7" << 45 << Difficulty::Hard;
    QTest::newRow("two from the 4 to the 1") << digits << 2 << "0+1=4"
                                             << "0+7=7" << 49 << Difficulty::Hard;
    QTest::newRow("from the L to the I") << roman << 2 << "I+I=XL"
                                         << "X+I=XI" << 49 << Difficulty::Hard;
    QTest::newRow("a new 1 before the first number") << digits << 2 << "0+4=8"
                                                     << "10-4=6" << 70 << Difficulty::Hard;
}

void TestMake::difficultyIsTheCheckersMeasure()
{
    QFETCH(GlyphFamily, family);
    QFETCH(int, moves);
    QFETCH(QString, trick);
    const std::optional<EquationPuzzle> puzzle = MakeEquationPuzzle(trick, family, moves);
    QVERIFY2(puzzle, "not a puzzle");
    QTEST(puzzle->solution, "solution");
    QTEST(puzzle->score, "score");
    QTEST(puzzle->difficulty, "difficulty");
    QCOMPARE(puzzle->difficulty, GradeOf(puzzle->score));
}

// --difficulty and the checker's grade are one measure: every trick written for a grade is
// graded so by sparvel-check (the split of all of them is pinned with the proofs of every trick).
void TestMake::difficultyOptionWritesOnlyTricksTheCheckerGradesSo()
{
    const Run made = Make(dir->path(), {"equations", "--kind", "digits", "--difficulty", "medium",
                                        "--count", "1000", "--seed", "3"});
    QCOMPARE(made.exitCode, 0);
    const QString file = dir->filePath("made.txt");
    QVERIFY(WriteFile(file, made.out));
    const Run checked = Program(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--json", file});
    QCOMPARE(checked.exitCode, 0);
    const QJsonArray tricks =
        QJsonDocument::fromJson(checked.out).object().value("tricks").toArray();
    QCOMPARE(int(tricks.size()), 151);
    for (const QJsonValue value : tricks) {
        const QJsonObject proof = value.toObject().value("proof").toObject();
        QCOMPARE(proof.value("grade").toString(), QStringLiteral("medium"));
        QCOMPARE(GradeOf(proof.value("difficulty").toInt()), Difficulty::Medium);
    }
}

void TestMake::everyTrickWrittenIsProvenWithItsOneAnswer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("count"); // tricks asked for
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("split"); // easy, medium and hard among them, as the checker grades
    QTest::newRow("digits, 1 match") << "digits" << 1 << 1000 << 483 << "195 151 137";
    QTest::newRow("digits, 2 matches") << "digits" << 2 << 1000 << 381 << "0 0 381";
    QTest::newRow("roman, 1 match") << "roman" << 1 << 1000 << 413 << "96 79 238";
    // Of the 1,074 two-move Roman tricks a sample: proving a thousand adds nothing but time.
    QTest::newRow("roman, 2 matches") << "roman" << 2 << 150 << 150 << "0 0 150";
}

// What the author of a trick relies on: the checker reads the trick and its solution as the
// equations they are, counts exactly the moves the instructions state, and finds no other
// answer at that count; and its answer search, run on its own, finds the solution alone.
void TestMake::everyTrickWrittenIsProvenWithItsOneAnswer()
{
    QFETCH(QString, kind);
    QFETCH(int, moves);
    QFETCH(int, count);
    QFETCH(int, written);
    const Run made =
        Make(dir->path(), {"equations", "--kind", kind, "--moves", QString::number(moves),
                           "--count", QString::number(count), "--seed", "11"});
    QCOMPARE(made.exitCode, 0);
    const QString file = dir->filePath("made.txt");
    QVERIFY(WriteFile(file, made.out));

    const Run checked = Program(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(), {"--json", file});
    QCOMPARE(checked.exitCode, 0);
    const QJsonArray tricks =
        QJsonDocument::fromJson(checked.out).object().value("tricks").toArray();
    QCOMPARE(int(tricks.size()), written);
    const GlyphFamily family = kind == "roman" ? GlyphFamily::Roman : GlyphFamily::Digits;
    const QString instructions = moves == 1 ? "Move 1 match to make\r\nthe equation true.\r\n"
                                            : "Move 2 matches to make\r\nthe equation true.\r\n";
    QMap<QString, int> grades;
    for (const QJsonValue value : tricks) {
        const QJsonObject trick = value.toObject();
        const QString name = trick.value("description").toString();
        QVERIFY2(!trick.contains("error") && !trick.contains("warnings")
                     && !trick.contains("notes"),
                 qPrintable(name + ": " + QJsonDocument(trick).toJson(QJsonDocument::Compact)));
        QCOMPARE(trick.value("instructions").toString(), instructions);
        QVERIFY2(trick.value("trick").toArray().size() <= MaxCopyableMatches, qPrintable(name));
        QVERIFY2(trick.value("trick").toArray().size() + trick.value("solution").toArray().size()
                     <= LastLayoutSprite,
                 qPrintable(name));
        const QJsonObject proof = trick.value("proof").toObject();
        QCOMPARE(proof.value("moved").toInt(), moves);
        QCOMPARE(proof.value("added").toInt(), 0);
        QCOMPARE(proof.value("removed").toInt(), 0);
        QCOMPARE(proof.value("otherAnswers").toArray(), QJsonArray());
        const QJsonObject equation = proof.value("equation").toObject();
        const QString text = equation.value("trick").toString();
        QCOMPARE(text, QString(name).remove(u' '));
        QVERIFY2(!equation.value("trickTrue").toBool(true), qPrintable(name));
        QVERIFY2(equation.value("solutionTrue").toBool(), qPrintable(name));
        QCOMPARE(SearchedAnswers(text, family, moves),
                 QStringList{equation.value("solution").toString()});
        ++grades[proof.value("grade").toString()];
    }
    QTEST(QStringLiteral("%1 %2 %3")
              .arg(grades.value("easy"))
              .arg(grades.value("medium"))
              .arg(grades.value("hard")),
          "split");
}

void TestMake::everyGridTrickWrittenIsProvenWithItsOneAnswer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("written");
    QTest::newRow("squares") << QStringList{"squares", "--count", "40"} << 40;
    QTest::newRow("squares, moves")
        << QStringList{"squares", "--moves", "2", "--count", "12"} << 12;
    QTest::newRow("squares, adding, hard")
        << QStringList{"squares", "--add", "3", "--difficulty", "hard", "--count", "8"} << 8;
    QTest::newRow("triangles") << QStringList{"triangles", "--count", "30"} << 30;
    QTest::newRow("triangles, moves, all there are")
        << QStringList{"triangles", "--moves", "2", "--count", "100"} << 5;
    QTest::newRow("triangles, taking away, all there are")
        << QStringList{"triangles", "--take", "3", "--count", "100"} << 10;
    QTest::newRow("triangles, adding")
        << QStringList{"triangles", "--add", "2", "--count", "5"} << 5;
}

// The claims of squares and triangles are proven as those of equations are: sparvel-check
// counts the change the instructions state, finds the squares or triangles they claim in the
// solution, with no loose match, and searches to the end for other answers, finding none; its
// grade is the one asked for. (A generous budget: the sanitizers slow the search tenfold.)
void TestMake::everyGridTrickWrittenIsProvenWithItsOneAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, written);
    const Run made = Make(dir->path(), arguments + QStringList{"--seed", "11"});
    QCOMPARE(made.exitCode, 0);
    const QString file = dir->filePath("made.txt");
    QVERIFY(WriteFile(file, made.out));
    const Run checked = Program(QStringLiteral(SPARVEL_CHECK_EXE), dir->path(),
                                {"--json", "--budget", "60000", file});
    QCOMPARE(checked.exitCode, 0);
    const QJsonArray tricks =
        QJsonDocument::fromJson(checked.out).object().value("tricks").toArray();
    QCOMPARE(int(tricks.size()), written);
    const bool squares = arguments.first() == "squares";
    const qsizetype difficulty = arguments.indexOf("--difficulty");
    QSet<QString> names;
    for (const QJsonValue value : tricks) {
        const QJsonObject trick = value.toObject();
        const QString name = trick.value("description").toString();
        QVERIFY2(!trick.contains("error") && !trick.contains("warnings")
                     && !trick.contains("notes"),
                 qPrintable(name + ": " + QJsonDocument(trick).toJson(QJsonDocument::Compact)));
        names.insert(name);
        const Claims claims = ReadClaims(trick.value("instructions").toString());
        const std::optional<Change> change = StatedChange(claims);
        QVERIFY2(change, qPrintable(name));
        const Goal goal = GoalOf(claims, false);
        QCOMPARE(goal.kind, squares ? GoalKind::Squares : GoalKind::Triangles);
        const QJsonObject proof = trick.value("proof").toObject();
        QCOMPARE(proof.value("moved").toInt(),
                 change->kind == ChangeKind::Move ? change->count : 0);
        QCOMPARE(proof.value("removed").toInt(),
                 change->taken() - (change->kind == ChangeKind::Move ? change->count : 0));
        QCOMPARE(proof.value("added").toInt(),
                 change->put() - (change->kind == ChangeKind::Move ? change->count : 0));
        QCOMPARE(
            proof.value(squares ? "squares" : "triangles").toObject().value("solution").toInt(),
            goal.shapes);
        QCOMPARE(proof.value("otherAnswers").toArray(), QJsonArray());
        QVERIFY2(proof.value("searchComplete").toBool(), qPrintable(name));
        QCOMPARE(proof.value("search").toObject().value("answers").toInt(), 1);
        if (difficulty >= 0)
            QCOMPARE(proof.value("grade").toString(), arguments[difficulty + 1]);
        QCOMPARE(GradeOf(proof.value("difficulty").toInt()),
                 *DifficultyNamed(proof.value("grade").toString()));
        QVERIFY2(trick.value("trick").toArray().size() <= MaxCopyableMatches, qPrintable(name));
    }
    QCOMPARE(names.size(), tricks.size());
}

// Pinned tricks: the choice must not change from one build or machine to the next.
void TestMake::theSameSeedWritesTheSameBytes()
{
    // The digits alone: the choice is the same for every kind, and listing them costs least.
    const QStringList digits{"equations", "--kind", "digits", "--count", "30"};
    const Run first = Make(dir->path(), digits + QStringList{"--seed", "42"});
    const Run again = Make(dir->path(), digits + QStringList{"--seed", "42"});
    const Run other = Make(dir->path(), digits + QStringList{"--seed", "43"});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(Descriptions(first.out).size(), 30);
    QCOMPARE(again.out, first.out);
    QVERIFY(other.out != first.out);
    QVERIFY(first.err.isEmpty());

    const Run pinned =
        Make(dir->path(), {"equations", "--kind", "digits", "--seed", "1", "--count", "3"});
    QCOMPARE(Descriptions(pinned.out), QStringList({"5 - 0 = 9", "3 + 8 = 9", "8 + 7 = 1"}));

    // Without a seed one is drawn, and named so that the same tricks can be made again.
    const Run drawn = Make(dir->path(), {"equations", "--kind", "digits", "--count", "4"});
    QCOMPARE(drawn.exitCode, 0);
    QVERIFY2(drawn.err.startsWith("sparvel-make: seed "), qPrintable(drawn.err));
    const QString seed = drawn.err.trimmed().section(u' ', 2);
    QCOMPARE(
        Make(dir->path(), {"equations", "--kind", "digits", "--count", "4", "--seed", seed}).out,
        drawn.out);
}

// The grid tricks a seed chooses are pinned too: taking away, moving and adding in turn.
void TestMake::theSameSeedWritesTheSameGridTricks()
{
    const QStringList squares{"squares", "--count", "6"};
    const Run first = Make(dir->path(), squares + QStringList{"--seed", "42"});
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.err.isEmpty());
    QCOMPARE(Make(dir->path(), squares + QStringList{"--seed", "42"}).out, first.out);
    QVERIFY(Make(dir->path(), squares + QStringList{"--seed", "43"}).out != first.out);

    QCOMPARE(Descriptions(Make(dir->path(), {"squares", "--seed", "1", "--count", "3"}).out),
             QStringList({"3x2 grid: take 3, leave 2 squares", "5x1 grid: move 3, make 4 squares",
                          "3x3 grid less B1 B3: add 1, make 10 squares"}));
    QCOMPARE(Descriptions(Make(dir->path(), {"triangles", "--seed", "1", "--count", "3"}).out),
             QStringList({"3 strips of 4: take 1, leave 12 triangles",
                          "tower of 4: move 2, make 5 triangles",
                          "tower of 4 on a point: add 4, make 8 triangles"}));
}

void TestMake::appendingAfterALastLineWithoutLineEndWritesOneFirst()
{
    const QString file = dir->filePath("Sparvel.txt");
    QVERIFY(WriteFile(file, HandWritten));
    const QStringList args{"equations", "--kind", "digits", "--count", "5", "--seed", "9"};
    const Run alone = Make(dir->path(), args);
    const Run appended = Make(dir->path(), args + QStringList{"--append", file});
    QCOMPARE(appended.exitCode, 0);
    QCOMPARE(QString::fromUtf8(appended.out),
             QStringLiteral("5 equation tricks added to %1 (seed 9)\n").arg(file));
    const QByteArray bytes = FileBytes(file);
    QCOMPARE(bytes, HandWritten + "\r\n" + alone.out);
    QCOMPARE(Descriptions(bytes).size(), 6);
    // The trick written by hand keeps its last placement.
    QCOMPARE(ReadTrick(bytes, 1).solution, QVector<Placement>({{20, 10, 0}}));
}

void TestMake::appendingToAMissingFileMakesIt()
{
    const QString file = dir->filePath("new/../Sparvel.txt");
    QVERIFY(QDir(dir->path()).mkdir("new"));
    const QStringList args{"equations", "--kind", "roman", "--count", "3", "--seed", "5"};
    const Run appended = Make(dir->path(), args + QStringList{"--append", file});
    QCOMPARE(appended.exitCode, 0);
    QCOMPARE(FileBytes(file), Make(dir->path(), args).out);
}

void TestMake::appendingToAFolderWritesNothing()
{
    QVERIFY(QDir(dir->path()).mkdir("Sparvel.txt"));
    const QString file = dir->filePath("Sparvel.txt");
    const Run appended = Make(dir->path(), {"equations", "--append", file, "--seed", "1"});
    QCOMPARE(appended.exitCode, 3);
    QVERIFY(appended.out.isEmpty());
    QVERIFY2(appended.err.startsWith("sparvel-make: cannot read " + file),
             qPrintable(appended.err));
    QVERIFY2(appended.err.trimmed().endsWith("; nothing was written"), qPrintable(appended.err));
    QVERIFY(QFileInfo(file).isDir());
    QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A window that saves a trick while the tricks are appended: sparvel-make waits for its lock and
// appends after the trick it saved.
void TestMake::appendingWaitsForAnotherWriterAndKeepsItsTrick()
{
    const QString file = dir->filePath("Sparvel.txt");
    QVERIFY(WriteFile(file, HandWritten));
    const QStringList args{"equations", "--kind", "digits", "--count", "3", "--seed", "4"};
    const QByteArray records = Make(dir->path(), args).out;
    LibraryLock window(file);
    QVERIFY(window.acquire());

    QProcess process;
    process.setWorkingDirectory(dir->path());
    process.start(QStringLiteral(SPARVEL_MAKE_EXE), args + QStringList{"--append", file});
    QVERIFY(process.waitForStarted());
    // Well inside the wait of the lock, long enough for sparvel-make to have listed the puzzles.
    QVERIFY(!process.waitForFinished(1500));
    QCOMPARE(FileBytes(file), HandWritten);
    const QByteArray saved =
        "\r\n*Saved meanwhile\r\n+Go\r\n 1 \r\n 10 , 10 , 0 \r\n 1 \r\n 20 , 10 , 0 \r\n";
    QVERIFY(WriteFile(file, HandWritten + saved));
    window.release();

    QVERIFY(process.waitForFinished(100000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(FileBytes(file), HandWritten + saved + records);
    // The lock file stays, unlocked; nothing else is left beside the library.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Sparvel.txt", "Sparvel.txt.lock"}));
}

void TestMake::appendingWhileAnotherWriterKeepsTheLockWritesNothing()
{
    const QString file = dir->filePath("Sparvel.txt");
    QVERIFY(WriteFile(file, HandWritten));
    LibraryLock window(file);
    QVERIFY(window.acquire());
    // A short wait: what is tested is that sparvel-make gives up and says so.
    qputenv("SPARVEL_LOCK_WAIT_MS", "300");
    const Run appended = Make(dir->path(), {"equations", "--kind", "digits", "--count", "2",
                                            "--seed", "3", "--append", file});
    qunsetenv("SPARVEL_LOCK_WAIT_MS");
    QCOMPARE(appended.exitCode, 3);
    QVERIFY(appended.out.isEmpty());
    QVERIFY2(appended.err.startsWith("sparvel-make: cannot lock '" + file + "': "),
             qPrintable(appended.err));
    QVERIFY2(appended.err.contains("Sparvel.txt.lock"), qPrintable(appended.err));
    QVERIFY2(appended.err.endsWith(". The file was left as it was.\n"), qPrintable(appended.err));
    QCOMPARE(FileBytes(file), HandWritten);
}

// Appending twice does not give the player the same trick twice.
void TestMake::appendingPassesOverTricksTheFileHolds()
{
    const QString file = dir->filePath("Sparvel.txt");
    const QStringList args{"equations", "--kind", "digits", "--count", "400", "--append", file};
    QCOMPARE(Make(dir->path(), args + QStringList{"--seed", "1"}).exitCode, 0);
    const Run second = Make(dir->path(), args + QStringList{"--seed", "2"});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.err,
             QStringLiteral("sparvel-make: only 83 equation tricks have these settings\n"));
    const QByteArray bytes = FileBytes(file);
    const QStringList descriptions = Descriptions(bytes);
    QCOMPARE(descriptions.size(), 483);
    QCOMPARE(QSet<QString>(descriptions.begin(), descriptions.end()).size(), 483);

    const Run third = Make(dir->path(), args + QStringList{"--seed", "3"});
    QCOMPARE(third.exitCode, 1);
    QCOMPARE(third.err, QStringLiteral("sparvel-make: %1 already holds every equation trick with "
                                       "these settings\n")
                            .arg(file));
    QCOMPARE(FileBytes(file), bytes);
}

void TestMake::appendingGridTricksPassesOverThoseTheFileHolds()
{
    const QString file = dir->filePath("Sparvel.txt");
    const QStringList args{"triangles", "--moves", "2", "--count", "3", "--append", file};
    const Run first = Make(dir->path(), args + QStringList{"--seed", "1"});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(QString::fromUtf8(first.out),
             QStringLiteral("3 triangle tricks added to %1 (seed 1)\n").arg(file));
    const Run second = Make(dir->path(), args + QStringList{"--seed", "2"});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.err,
             QStringLiteral("sparvel-make: only 2 triangle tricks have these settings\n"));
    const QByteArray bytes = FileBytes(file);
    const QStringList descriptions = Descriptions(bytes);
    QCOMPARE(descriptions.size(), 5);
    QCOMPARE(QSet<QString>(descriptions.begin(), descriptions.end()).size(), 5);

    const Run third = Make(dir->path(), args + QStringList{"--seed", "3"});
    QCOMPARE(third.exitCode, 1);
    QCOMPARE(third.err, QStringLiteral("sparvel-make: %1 already holds every triangle trick with "
                                       "these settings\n")
                            .arg(file));
    QCOMPARE(FileBytes(file), bytes);
}

void TestMake::settingsThatNoTrickHasWriteNothing()
{
    // Two moves give tens of thousands of ways for the one answer: no such trick is easy.
    const QString file = dir->filePath("Sparvel.txt");
    const QStringList args{"equations", "--kind", "digits", "--moves", "2", "--difficulty", "easy"};
    const Run written = Make(dir->path(), args);
    QCOMPARE(written.exitCode, 1);
    QVERIFY(written.out.isEmpty());
    QCOMPARE(written.err, QStringLiteral("sparvel-make: no equation trick has these settings\n"));
    QCOMPARE(Make(dir->path(), args + QStringList{"--append", file}).exitCode, 1);
    QVERIFY(!QFileInfo::exists(file));
}

void TestMake::gridSettingsThatNoTrickHasWriteNothing()
{
    // A triangle needs two matches more than any strip or tower has next to it.
    const Run moved = Make(dir->path(), {"triangles", "--moves", "1"});
    QCOMPARE(moved.exitCode, 1);
    QVERIFY(moved.out.isEmpty());
    QCOMPARE(moved.err, QStringLiteral("sparvel-make: no triangle trick has these settings\n"));
    const QString file = dir->filePath("Sparvel.txt");
    QCOMPARE(Make(dir->path(), {"squares", "--take", "30", "--append", file}).exitCode, 1);
    QVERIFY(!QFileInfo::exists(file));
}

void TestMake::badCommandLinesAreRefused_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << ""
                             << "say what to make: sparvel-make equations, squares or triangles";
    QTest::newRow("circles")
        << "circles"
        << "cannot make circles; sparvel-make makes equations, squares or triangles";
    QTest::newRow("two things") << "equations more"
                                << "unexpected more";
    QTest::newRow("3 moves") << "equations --moves 3"
                             << "--moves takes 1 or 2, not 3";
    QTest::newRow("kind") << "equations --kind hex"
                          << "--kind takes digits, roman or both, not hex";
    QTest::newRow("no count") << "equations --count 0"
                              << "--count takes a number from 1 to 32767, not 0";
    QTest::newRow("count in words") << "equations --count ten"
                                    << "--count takes a number from 1 to 32767, not ten";
    QTest::newRow("negative seed")
        << "equations --seed -4"
        << "--seed takes a whole number from 0 to 18446744073709551615, not -4";
    QTest::newRow("difficulty") << "equations --difficulty extreme"
                                << "--difficulty takes easy, medium, hard or all, not extreme";
    QTest::newRow("append nowhere") << "equations --append"
                                    << "--append needs a value";
    QTest::newRow("unknown option") << "equations --colour red"
                                    << "unknown option --colour";
    QTest::newRow("two figures") << "triangles squares"
                                 << "unexpected squares";
    QTest::newRow("equations taken away")
        << "equations --take 2"
        << "--take is for squares and triangles; equations are made by moving matches";
    QTest::newRow("squares of a kind") << "squares --kind digits"
                                       << "--kind is for equations, not squares";
    QTest::newRow("two changes")
        << "triangles --moves 2 --add 1"
        << "--moves and --add do not go together: a trick makes one kind of change";
    QTest::newRow("none taken away") << "squares --take 0"
                                     << "--take takes a number from 1 to 31, not 0";
    QTest::newRow("too many added") << "triangles --add 32"
                                    << "--add takes a number from 1 to 31, not 32";
    QTest::newRow("moves in words") << "squares --moves two"
                                    << "--moves takes a number from 1 to 31, not two";
}

void TestMake::badCommandLinesAreRefused()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, message);
    const Run run = Make(dir->path(), commandLine.split(u' ', Qt::SkipEmptyParts));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.section(u'\n', 0, 0), "sparvel-make: " + message);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestMake::helpStatesTheDifficultyRule()
{
    const Run help = Make(dir->path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    const QStringList lines = QString::fromUtf8(help.out).split(u'\n');
    QVERIFY(lines.first().startsWith("Usage: sparvel-make equations"));
    QVERIFY(
        lines.contains("       sparvel-make squares [--moves N | --take N | --add N] [OPTION...]"));
    QVERIFY(lines.contains(
        "       sparvel-make triangles [--moves N | --take N | --add N] [OPTION...]"));
    // The thresholds are the measure's own.
    for (const QString &grade :
         {QStringLiteral("  easy    below %1 ").arg(MediumFrom),
          QStringLiteral("  medium  %1 to %2 ").arg(MediumFrom).arg(HardFrom - 1),
          QStringLiteral("  hard    %1 and more ").arg(HardFrom)}) {
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &line) { return line.startsWith(grade); }),
                 qPrintable(grade));
    }
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

QTEST_GUILESS_MAIN(TestMake)
#include "test_make.moc"
