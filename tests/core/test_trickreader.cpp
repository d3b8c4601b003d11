// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the library file: the list of description lines and one trick with its numbers.

#include "library/linescan.h"
#include "library/trickreader.h"

#include "arrowtrick.h"

#include <QTest>

using namespace sparvel;

using Placements = QVector<Placement>;

namespace sparvel {
// Qt Test finds this overload by argument-dependent lookup, so it must stand in the namespace of
// Placement. A failed comparison of two placement lists then prints the differing element, such as
// (40, 20, 8). The returned string is allocated on the heap and Qt Test frees it.
char *toString(const Placement &p)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(p.x).arg(p.y).arg(p.o));
}
} // namespace sparvel

namespace {

// What ArrowTrick() must read as; each placement is x, y and o in the order of the file. Most
// layout rows below expect these same values, so a change to ArrowTrick() has to be followed here.
const Placements ArrowTrickMatches{{40, 20, 0}, {40, 46, 4}};
const Placements ArrowSolution{{40, 20, 8}};
// Each instruction line gives its text and a CR LF. The second line of the trick is a + and a
// space, which leaves only the CR LF. The reader writes CR LF even when the file itself uses lone
// CR or LF.
const QString ArrowInstructions = QStringLiteral("Move one match\r\n\r\n");

// The Arrow trick with its line ends replaced.
QByteArray ArrowWithLineEnds(const QByteArray &lineEnd)
{
    return ArrowTrick().replace("\r\n", lineEnd);
}

// The size is passed because a QByteArray made from a literal alone stops at its first NUL byte,
// and the rows that use this need the NUL inside the data.
QByteArray Bytes(const char *text, qsizetype size)
{
    return QByteArray(text, size);
}

// Also used for loads that failed, so the error and its line are compared along with the texts and
// placements. The line numbers of the counts and placements are not compared. A failing QCOMPARE
// returns from this helper only: the test is marked as failed, but its caller runs on.
void CompareLoads(const TrickLoad &a, const TrickLoad &b)
{
    QCOMPARE(a.error, b.error);
    QCOMPARE(a.errorLine, b.errorLine);
    QCOMPARE(a.description, b.description);
    QCOMPARE(a.descriptionLine, b.descriptionLine);
    QCOMPARE(a.instructions, b.instructions);
    QCOMPARE(a.trick, b.trick);
    QCOMPARE(a.solution, b.solution);
}

} // namespace

// Two ways of reading are held against each other: ReadTrick finds a trick by its number, counted
// from 1, while ReadTrickList lists the description lines and ReadTrickAfter reads on from one of
// them. A slot whose name has a partner ending in _data runs once for each row of that partner, so
// the two names must be changed together.
class TestTrickReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenExampleReadsBackUnchanged();
    void numbersRememberTheirLines();

    void trickReadsAlikeInEveryLayout_data();
    void trickReadsAlikeInEveryLayout();

    void malformedTrickGivesReadErrorAtItsLine_data();
    void malformedTrickGivesReadErrorAtItsLine();
    void instructionsUpToTheLimitAreRead();
    void extentRunsFromDescriptionLineToTheNextOne_data();
    void extentRunsFromDescriptionLineToTheNextOne();

    void listHoldsDescriptionLinesInFileOrder();
    void lineNumbersCountEveryKindOfLineEnd_data();
    void lineNumbersCountEveryKindOfLineEnd();
    void listOfFileWithoutTricksIsEmpty_data();
    void listOfFileWithoutTricksIsEmpty();
    void listHoldsAtMost32767Tricks_data();
    void listHoldsAtMost32767Tricks();
};

// When this fails Qt Test runs none of the other tests, so results are never credited to a line
// scan other than the one the build was meant to use.
void TestTrickReader::initTestCase()
{
    // The same tests run in a second build whose line scan is the portable one.
#if defined(SPARVEL_PORTABLE_SCAN) || !defined(__SSE2__)
    QCOMPARE(LineScanPath(), "portable");
#else
    QCOMPARE(LineScanPath(), "SSE2");
#endif
}

void TestTrickReader::writtenExampleReadsBackUnchanged()
{
    const QByteArray file = ArrowTrick();
    // Eight lines with their CR LF: 8 + 17 + 4 + 5 + 15 + 15 + 5 + 15 bytes. The size is pinned
    // because other rows count on the exact layout, such as the one that chops the last two bytes.
    QCOMPARE(file.size(), 84);

    const TrickList list = ReadTrickList(file);
    QCOMPARE(list.tricks.size(), 1);
    QCOMPARE(list.tricks[0].text, QStringLiteral("Arrow"));
    QCOMPARE(list.lineCount, 8);

    const TrickLoad load = ReadTrick(file, 1);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.description, QStringLiteral("Arrow"));
    QCOMPARE(load.instructions, ArrowInstructions);
    QCOMPARE(load.trick, ArrowTrickMatches);
    QCOMPARE(load.solution, ArrowSolution);
}

// The checker reports a bad layout at the line of the count or number concerned.
void TestTrickReader::numbersRememberTheirLines()
{
    const QByteArray file =
        "remark\r\n*A\r\n 2 \r\n 1 , 2 ,\r\n 3 \r\n 4 , 5 , 6 \r\n 1 7\r\n 8\r\n 9";
    const TrickLoad load = ReadTrick(file, 1);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.descriptionLine, 2);
    QCOMPARE(load.countLine, 3);
    QCOMPARE(load.trickLines.size(), 2);
    QCOMPARE(load.trickLines[0].x, 4);
    QCOMPARE(load.trickLines[0].o, 5);
    QCOMPARE(load.trickLines[1].y, 6);
    QCOMPARE(load.solutionCountLine, 7);
    QCOMPARE(load.solutionLines[0].x, 7);
    QCOMPARE(load.solutionLines[0].y, 8);
    QCOMPARE(load.solutionLines[0].o, 9);
}

// Each row is a file that must load, with the number of the trick to read and the texts and
// placements expected from it.
void TestTrickReader::trickReadsAlikeInEveryLayout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("trickNumber");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<Placements>("trick");
    QTest::addColumn<Placements>("solution");

    const QString arrow = QStringLiteral("Arrow");
    // Spaces before the * or + are dropped and so are those at the end of the line, but spaces
    // just after the mark belong to the text: "   *  Arrow   " reads as "  Arrow".
    QTest::newRow("spaces around everything")
        << QByteArray("   *  Arrow   \r\n   +  Move one  \r\n  +   \r\n   2   \r\n"
                      "  40  ,  20  ,  0  \r\n   40,46   ,4\r\n 1\r\n   40   ,20,   8   \r\n")
        << 1 << QStringLiteral("  Arrow") << QStringLiteral("  Move one\r\n\r\n")
        << ArrowTrickMatches << ArrowSolution;
    // The first character of a line that is not a space decides its kind, so a * behind the + does
    // not start a trick.
    QTest::newRow("+* is an instruction, not a trick")
        << QByteArray("*A\r\n+*not a trick\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n") << 1
        << QStringLiteral("A") << QStringLiteral("*not a trick\r\n") << Placements{{1, 2, 3}}
        << Placements{{4, 5, 6}};
    // A + also serves as the sign of a number, as in +15 further down. Where instructions may
    // still stand, the line is taken as an instruction and the count is looked for on the next
    // one.
    QTest::newRow("+7 is an instruction, not a count")
        << QByteArray("*A\r\n+7\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n") << 1 << QStringLiteral("A")
        << QStringLiteral("7\r\n") << Placements{{1, 2, 3}} << Placements{{4, 5, 6}};
    QTest::newRow("no instruction lines")
        << QByteArray("*A\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n") << 1 << QStringLiteral("A")
        << QString() << Placements{{1, 2, 3}} << Placements{{4, 5, 6}};
    QTest::newRow("three instruction lines")
        << QByteArray("*A\r\n+one\r\n+two\r\n+three\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n") << 1
        << QStringLiteral("A") << QStringLiteral("one\r\ntwo\r\nthree\r\n") << Placements{{1, 2, 3}}
        << Placements{{4, 5, 6}};
    // A line end separates numbers just as a space or comma does. The line ",4" is accepted
    // because a number follows its comma; a line with nothing but a comma is refused, as the
    // malformed rows show.
    QTest::newRow("placements spread over lines")
        << QByteArray("*Arrow\r\n+Move one match\r\n+ \r\n 2 40\r\n20\r\n0 40,\r\n46\r\n,4\r\n"
                      "1 40 20\r\n 8\r\n")
        << 1 << arrow << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("all numbers on one line")
        << QByteArray("*Arrow\r\n+Move one match\r\n+ \r\n 2 40 20 0 40 46 4 1 40 20 8\r\n") << 1
        << arrow << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("bare commas") << QByteArray(
        "*Arrow\r\n+Move one match\r\n+\r\n2\r\n40,20,0\r\n40,46,4\r\n1\r\n40,20,8\r\n")
                                 << 1 << arrow << ArrowInstructions << ArrowTrickMatches
                                 << ArrowSolution;
    QTest::newRow("lone CR") << ArrowWithLineEnds("\r") << 1 << arrow << ArrowInstructions
                             << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("lone LF") << ArrowWithLineEnds("\n") << 1 << arrow << ArrowInstructions
                             << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("mixed line ends")
        << QByteArray("*Arrow\n+Move one match\r+ \r\n 2 \n 40 , 20 , 0 \r 40 , 46 , 4 \r\n 1 \r"
                      " 40 , 20 , 8 \n")
        << 1 << arrow << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("last trick without final line end")
        << ArrowTrick().chopped(2) << 1 << arrow << ArrowInstructions << ArrowTrickMatches
        << ArrowSolution;
    // Before the first description line nothing is interpreted: the + line is no instruction, the
    // 5 is no count, and "x*y" is no description because its * is not the first character.
    QTest::newRow("remarks before the first trick")
        << QByteArray("My tricks\r\n\r\n+not an instruction\r\n 5 \r\nx*y\r\n") + ArrowTrick() << 1
        << arrow << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("spaces before the * of a description")
        << QByteArray("     ") + ArrowTrick().replace("Arrow", "Arrow    ") << 1 << arrow
        << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    QTest::newRow("* alone is an empty description")
        << QByteArray("*\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n") << 1 << QString() << QString()
        << Placements{{1, 2, 3}} << Placements{{4, 5, 6}};
    // Reading stops at the 6, the last number that the solution count asks for, so the junk behind
    // it on the same line raises no error.
    QTest::newRow("lines after the last placement are never read")
        << QByteArray("*A\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6 junk, 1.5\r\n\r\n,,\r\n") + ArrowTrick()
        << 1 << QStringLiteral("A") << QString() << Placements{{1, 2, 3}} << Placements{{4, 5, 6}};
    // The second trick is found by its description line, so whatever the first one leaves behind
    // cannot shift it.
    QTest::newRow("second trick after a junk tail")
        << QByteArray("*A\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6 junk, 1.5\r\n\r\n,,\r\n") + ArrowTrick()
        << 2 << arrow << ArrowInstructions << ArrowTrickMatches << ArrowSolution;
    // Both ends of the range, -32768 and 32767, are still accepted, as are either sign, a negative
    // zero and leading zeros.
    QTest::newRow("signs and the 16-bit limits")
        << QByteArray("*A\r\n 1\r\n -32768,+32767,-0\r\n 1\r\n 00007,-1,+15\r\n") << 1
        << QStringLiteral("A") << QString() << Placements{{-32768, 32767, 0}}
        << Placements{{7, -1, 15}};
    // Each byte becomes the character of the same code, so 0xE4 reads as U+00E4; the file is not
    // decoded as UTF-8.
    QTest::newRow("Latin-1 text") << QByteArray(
        "*Fl\xe4the\r\n+\xa9 \xff\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n")
                                  << 1 << QStringLiteral(u"Fl\u00e4the")
                                  << QStringLiteral(u"\u00a9 \u00ff\r\n") << Placements{{1, 2, 3}}
                                  << Placements{{4, 5, 6}};
}

void TestTrickReader::trickReadsAlikeInEveryLayout()
{
    QFETCH(QByteArray, file);
    QFETCH(int, trickNumber);

    const TrickLoad load = ReadTrick(file, trickNumber);
    QVERIFY2(load.ok(),
             qPrintable(QStringLiteral("line %1: %2").arg(load.errorLine).arg(load.error)));
    QTEST(load.description, "description");
    QTEST(load.instructions, "instructions");
    QTEST(load.trick, "trick");
    QTEST(load.solution, "solution");

    // The checker's road, through the list, reads the same.
    const TrickList list = ReadTrickList(file);
    // Guards the index below: trick numbers count from 1, the list from 0.
    QVERIFY(list.tricks.size() >= trickNumber);
    CompareLoads(ReadTrickAfter(file, list.tricks[trickNumber - 1]), load);
}

void TestTrickReader::malformedTrickGivesReadErrorAtItsLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("trickNumber");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<QString>("says"); // a part of the message

    // The parameter type turns the literals into QByteArray, which the file column needs; a
    // literal streamed straight into a row would be stored as a QString. The two numbers are the
    // trick and then the line of the error.
    const auto row = [](const char *name, const QByteArray &file, int trick, int line,
                        const char *says) {
        QTest::newRow(name) << file << trick << line << QString::fromLatin1(says);
    };
    const char *ends = "the file ends";
    const char *blank = "a blank line where a number is due";
    const char *twoCommas = "two commas";
    const char *notWhole = "is not a whole number";
    const char *outside = "outside the 16-bit range";

    row("trick count 0", "*A\r\n+x\r\n 0 \r\n 1,2,3\r\n", 1, 3, "trick count 0 is below 1");
    row("trick count -1", "*A\r\n+x\r\n -1 \r\n 1,2,3\r\n", 1, 3, "trick count -1 is below 1");
    row("solution count 0", "*A\r\n 1\r\n 1,2,3\r\n 0\r\n", 1, 4, "solution count 0 is below 1");
    row("file ends after the description", "*A\r\n", 1, 1, ends);
    row("file ends in the description line", "x\r\n*A", 1, 2, ends);
    row("file ends after the instructions", "*A\r\n+x\r\n+ ", 1, 3, ends);
    row("file ends inside a placement", "*A\r\n 2\r\n 1,2,3\r\n 4,5", 1, 4, ends);
    row("file ends before the solution count", "*A\r\n 1\r\n 1,2,3\r\n", 1, 3, ends);
    row("file ends before the solution's matches", "*A\r\n 1\r\n 1,2,3\r\n 2\r\n 1,2,3\r\n", 1, 5,
        ends);
    // The reader does not look for a new description line while a number is due: "*B" itself is
    // taken as the number and refused.
    row("next trick begins before the last number",
        "*A\r\n 1\r\n 1,2,3\r\n 1\r\n*B\r\n 1\r\n 1,2,3\r\n 1\r\n 1,2,3\r\n", 1, 5, notWhole);
    row("no such trick number", ArrowTrick(), 2, 8, "no trick number 2");
    row("no trick in the file", "remark\r\nmore\r\n", 1, 2, "no trick number 1");
    row("empty file", QByteArray(), 1, 0, "no trick number 1");
    // Instructions must follow one another without a gap. The blank line ends them, a count is
    // then due, and the blank line itself is the error; "+two" is never reached.
    row("blank line ends the instructions",
        "*A\r\n+one\r\n\r\n+two\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n", 1, 3, blank);
    row("blank line after the description", "*A\r\n\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n", 1, 2,
        blank);
    row("line of spaces where a count is due",
        "*A\r\n+x\r\n    \r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n", 1, 3, blank);
    row("blank line between two numbers", "*A\r\n 1\r\n 1,2\r\n\r\n 3\r\n 1\r\n 4,5,6\r\n", 1, 4,
        blank);
    row("blank line after a comma", "*A\r\n 1\r\n 1,2,\r\n\r\n 3\r\n 1\r\n 4,5,6\r\n", 1, 4, blank);
    // Told apart from a blank line, since the message can then name the comma. The comma before it
    // may also stand on an earlier line, in which case the message speaks of two commas.
    row("line holding only a comma", "*A\r\n 1\r\n 1,2\r\n,\r\n 3\r\n 1\r\n 4,5,6\r\n", 1, 4,
        "a comma and no number");
    row("comma and a line end before the count", "*A\r\n,\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n", 1,
        2, "a comma and no number");
    row("two commas", "*A\r\n 1\r\n 1,,2,3\r\n 1\r\n 4,5,6\r\n", 1, 3, twoCommas);
    row("two commas over a line end", "*A\r\n 1\r\n 1,2,\r\n,3\r\n 1\r\n 4,5,6\r\n", 1, 4,
        twoCommas);
    row("fraction 1.5", "*A\r\n 1\r\n 1.5,2,3\r\n 1\r\n 4,5,6\r\n", 1, 3,
        "\"1.5\" is not a whole number");
    row("text abc", "*A\r\n 1\r\n 1,2,3\r\n 1\r\n abc,5,6\r\n", 1, 5,
        "\"abc\" is not a whole number");
    row("sign alone", "*A\r\n 1\r\n 1,- 2,3\r\n", 1, 3, notWhole);
    row("digits then text", "*A\r\n 1x\r\n 1,2,3\r\n", 1, 2, notWhole);
    // Only spaces, commas and line ends separate numbers; a tab becomes part of the number's text
    // and spoils it.
    row("tab in a number", "*A\r\n 1\r\n 1,\t2,3\r\n", 1, 3, notWhole);
    row("99999", "*A\r\n 1\r\n 1,99999,3\r\n 1\r\n 4,5,6\r\n", 1, 3, "99999 lies outside");
    // The 16-bit range holds for the counts as well as for the placements.
    row("32768", "*A\r\n 32768\r\n", 1, 2, outside);
    row("-32769", "*A\r\n 1\r\n 1,2,3\r\n 1\r\n 4,-32769,6\r\n", 1, 5, "-32769 lies outside");
    // With 5000 digits the value would overflow an integer type if it were simply added up, so the
    // range has to be enforced without relying on the finished value. The number also ends with
    // the file, and the range error must win over the one about the file's end.
    row("huge number", QByteArray("*A\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,") + QByteArray(5000, '9'), 1,
        5, outside);
    // The message shows a question mark in place of the NUL byte.
    row("NUL byte", Bytes("*A\r\n 1\r\n 1,\0,3\r\n", 15), 1, 3, "\"?\" is not a whole number");
    row("NUL byte after digits", Bytes("*A\r\n 1\r\n 1,2\0,3\r\n", 16), 1, 3, notWhole);
    QByteArray junk = "*A\r\n";
    for (int i = 0; i < 256; ++i)
        junk += char(i * 37 + 11);
    row("binary junk", junk, 1, 2, notWhole);

    // Instructions past 32767 characters, each line counted with its CR LF, would freeze the
    // window while its box lays them out.
    const char *tooLong = "the instructions run past 32767 characters";
    // A valid remainder for the tricks below, so that the length of the instructions is the only
    // thing wrong with them.
    const QByteArray numbers = " 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n";
    row("one instruction line of a million characters",
        "*A\r\n+" + QByteArray(1000000, 'w') + "\r\n" + numbers, 1, 2, tooLong);
    // 32766 characters and the CR LF make 32768, one past the limit.
    row("one line of 32766 characters", "*A\r\n+" + QByteArray(32766, 'w') + "\r\n" + numbers, 1, 2,
        tooLong);
    QByteArray manyLines = "*A\r\n";
    for (int i = 0; i < 8192; ++i)
        manyLines += "+ab\r\n"; // 4 characters each: the 8192nd line reaches 32768
    row("8192 short instruction lines", manyLines + numbers, 1, 8193, tooLong);
}

// Just below the limit the instructions are read as ever.
void TestTrickReader::instructionsUpToTheLimitAreRead()
{
    const QByteArray numbers = " 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\n";
    // 32765 characters and the CR LF make exactly 32767, the longest text still accepted.
    const QByteArray word(32765, 'w');
    TrickLoad load = ReadTrick("*A\r\n+" + word + "\r\n" + numbers, 1);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.instructions.size(), 32767);
    QByteArray lines = "*A\r\n";
    // Each line counts as "ab" and CR LF, 4 characters, so 8191 lines make 32764. With the
    // trailing spaces counted they would make 49146 and be refused: the limit applies to the
    // trimmed text.
    for (int i = 0; i < 8191; ++i)
        lines += "+ab  \r\n"; // trailing spaces are not part of the text
    load = ReadTrick(lines + numbers, 1);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.instructions.size(), 8191 * 4);
}

// A trick's extent is what the delete command removes and compares: from its description line up
// to the next one, whatever stands between.
void TestTrickReader::extentRunsFromDescriptionLineToTheNextOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("trickNumber");
    QTest::addColumn<QByteArray>("extent");
    // The three tricks differ in their line ends. The spaces before *A, the remark and the blank
    // line all belong to the extent of the first, while the title before it belongs to none.
    const QByteArray a = "  *A\r\n+x\r\n 1\r\n 1,2,3\r\n 1\r\n 4,5,6\r\nremark\r\n\r\n";
    const QByteArray b = "*B\n 1\n 1,2,3\n 1\n 4,5,6\n";
    const QByteArray c = "*C\r 1\r 1,2,3\r 1\r 4,5,6";
    QTest::newRow("first, with its remarks") << "title\r\n" + a + b + c << 1 << a;
    QTest::newRow("middle, lone LF") << "title\r\n" + a + b + c << 2 << b;
    QTest::newRow("last, no final line end") << "title\r\n" + a + b + c << 3 << c;
    QTest::newRow("a description line alone")
        << QByteArray("*A\r\n*B\r\n") << 1 << QByteArray("*A\r\n");
    QTest::newRow("an instruction beginning with *")
        << QByteArray("*A\r\n+*B\r\n*C") << 1 << QByteArray("*A\r\n+*B\r\n");
}

void TestTrickReader::extentRunsFromDescriptionLineToTheNextOne()
{
    QFETCH(QByteArray, file);
    QFETCH(int, trickNumber);
    // The view does not own its bytes, so the file must outlive it; it is copied below only to be
    // compared with the column.
    const std::optional<QByteArrayView> extent = TrickExtent(file, trickNumber);
    QVERIFY(extent);
    QTEST(extent->toByteArray(), "extent");
    // Number 0 and the number just past the last trick give no extent rather than an empty one.
    QCOMPARE(TrickExtent(file, 0), std::nullopt);
    QCOMPARE(TrickExtent(file, int(ReadTrickList(file).tricks.size()) + 1), std::nullopt);
}

void TestTrickReader::malformedTrickGivesReadErrorAtItsLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, trickNumber);

    const TrickLoad load = ReadTrick(file, trickNumber);
    QVERIFY2(!load.ok(), "the trick loaded");
    // QTEST compares with the column's own type, hence the conversion to int.
    QTEST(int(load.errorLine), "errorLine");
    QFETCH(QString, says);
    QVERIFY2(load.error.contains(says), qPrintable(load.error));

    const TrickList list = ReadTrickList(file);
    // Rows that ask for a trick the file does not have offer no description line to start from, so
    // only ReadTrick is tested there.
    if (trickNumber <= list.tricks.size())
        CompareLoads(ReadTrickAfter(file, list.tricks[trickNumber - 1]), load);
}

void TestTrickReader::listHoldsDescriptionLinesInFileOrder()
{
    const QByteArray file = "Title *x\r\n*One\r\n+ *not one\r\n  *  Two  \r\n\t*tab first\r\n*\r\n"
                            "\r\n *One";
    const TrickList list = ReadTrickList(file);
    QStringList texts;
    QList<int> lines;
    for (const DescriptionLine &d : list.tricks) {
        texts.append(d.text);
        lines.append(int(d.line));
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(texts, (QStringList{"One", "  Two", "", "One"}));
    QCOMPARE(lines, (QList<int>{2, 4, 6, 8}));
    QCOMPARE(list.lineCount, 8);
    QVERIFY(!list.tooMany);
}

// Line numbers are counted many bytes at a time; a CR LF split between two such blocks is still
// one line end, a lone CR or LF still one.
void TestTrickReader::lineNumbersCountEveryKindOfLineEnd_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<int>("lineCount");

    // "0123456789abcd" is 14 bytes: the CR LF after it stands at bytes 15 and 16, then 31 and 32.
    QTest::newRow("CR LF across sixteen bytes")
        << QByteArray("0123456789abcd\r\n0123456789abcd\r\n*A\r\n0123456789abcd\r\n*B")
        << QList<int>{3, 5} << 5;
    QTest::newRow("CR then LF then CR")
        << QByteArray("0123456789abcd\r\n\r0123456789ab\n\r*A\n\n\r\r\n") << QList<int>{5} << 8;

    // A long file of lines of every length with line ends of every kind.
    QByteArray file;
    QList<int> lines;
    // A fixed seed makes a failure repeatable. The expected lines are noted while the file is
    // built, so they fit whatever the generator yields.
    quint32 state = 12345;
    const auto random = [&state](quint32 below) {
        // The unsigned arithmetic wraps by definition. The upper half of the state is used because
        // the low bits of such a generator repeat after a short period.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    const char *ends[] = {"\r\n", "\r", "\n"};
    for (int line = 1; line <= 3000; ++line) {
        if (random(5) == 0) {
            // Up to two spaces may precede the *, and the line still counts as a description.
            // Other lines begin with a letter, so none becomes one by chance.
            file += QByteArray(int(random(3)), ' ') + "*D";
            lines.append(line);
        }
        // At least one character, lest a lone CR and the next line's LF make one CR LF.
        file += QByteArray(int(random(40)) + 1, char('a' + random(26)));
        file += ends[random(3)];
    }
    QTest::newRow("3000 lines, mixed") << file << lines << 3000;
}

void TestTrickReader::lineNumbersCountEveryKindOfLineEnd()
{
    QFETCH(QByteArray, file);
    const TrickList list = ReadTrickList(file);
    QList<int> lines;
    for (const DescriptionLine &d : list.tricks)
        lines.append(int(d.line));
    QTEST(lines, "lines");
    QTEST(int(list.lineCount), "lineCount");
    // The click's road counts alike: a trick past the last ends at the file's last line.
    QTEST(int(ReadTrick(file, int(list.tricks.size()) + 1).errorLine), "lineCount");
}

void TestTrickReader::listOfFileWithoutTricksIsEmpty_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("one line end") << QByteArray("\r\n") << 1;
    QTest::newRow("remarks and numbers") << QByteArray("remark\r\n+x\r\n 1\r\n 1,2,3") << 4;
    QTest::newRow("binary junk") << Bytes("\0\x01\xff\r\r\n\x7f\n\0", 9) << 4;
}

void TestTrickReader::listOfFileWithoutTricksIsEmpty()
{
    QFETCH(QByteArray, file);
    const TrickList list = ReadTrickList(file);
    QVERIFY(list.tricks.isEmpty());
    QVERIFY(!list.tooMany);
    QTEST(int(list.lineCount), "lineCount");
}

void TestTrickReader::listHoldsAtMost32767Tricks_data()
{
    QTest::addColumn<int>("descriptions");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("tooMany");
    QTest::newRow("32767") << 32767 << 32767 << false;
    QTest::newRow("32768") << 32768 << 32767 << true;
}

void TestTrickReader::listHoldsAtMost32767Tricks()
{
    QFETCH(int, descriptions);
    QByteArray file = "remark\r\n";
    for (int i = 0; i < descriptions; ++i)
        file += "*T\r\n";
    const TrickList list = ReadTrickList(file);
    QTEST(int(list.tricks.size()), "listed");
    QTEST(list.tooMany, "tooMany");
    if (list.tooMany)
        QCOMPARE(list.tooManyLine, 32769);
    QCOMPARE(list.tricks.last().line, 32768);
}

// Starts a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTrickReader)
#include "test_trickreader.moc"
