// SPDX-License-Identifier: GPL-3.0-or-later
// What the program writes into the library file: the lines of a new trick, and the file without
// a deleted trick. Every expectation is the exact bytes of the file.

#include "library/trickreader.h"
#include "library/trickwriter.h"

#include "arrowtrick.h"

#include <QTest>

using namespace sparvel;

// Lets std::optional<QByteArray> be the type of a test table column. The deletion table needs it
// to tell "there is no such trick" (no value) from "nothing is left of the file" (an empty array).
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// Three small tricks as the program writes them.
const QByteArray TrickA = "*Alpha\r\n+a\r\n+ \r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 1 , 1 , 1 \r\n";
// The numbers run on from trick to trick (0 and 1, 2 and 3, 4 and 5), so a cut that takes or
// leaves a line of the wrong trick shows up in the compared bytes.
const QByteArray TrickB = "*Beta\r\n+b\r\n+ \r\n 1 \r\n 2 , 2 , 2 \r\n 1 \r\n 3 , 3 , 3 \r\n";
const QByteArray TrickC = "*Gamma\r\n+c\r\n+ \r\n 1 \r\n 4 , 4 , 4 \r\n 1 \r\n 5 , 5 , 5 \r\n";

// Gives the same lines with another line end. The array comes in by value, so the shared constants
// above stay as they are.
QByteArray WithLineEnds(QByteArray bytes, const char *lineEnd)
{
    return bytes.replace("\r\n", lineEnd);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data runs first and fills
// the table for the slot of the same name without the suffix, so the two names must be changed
// together. The tests share nothing but the constants above and can run in any order.
class TestTrickWriter : public QObject {
    Q_OBJECT

private slots:
    void instructionLinesFollowTheLineBreaksOfTheBox_data();
    void instructionLinesFollowTheLineBreaksOfTheBox();
    void arrowTrickIsTheEightyFourBytesOfTheFormat();
    void arrowTrickReadsBackAsWritten();
    void numbersAreWrittenWithASpaceOnEitherSide_data();
    void numbersAreWrittenWithASpaceOnEitherSide();
    void descriptionIsStoredAsTypedOneBytePerCharacter();
    void storableTextIsLatin1_data();
    void storableTextIsLatin1();
    void withoutTrickKeepsEveryOtherLineWithCrLf_data();
    void withoutTrickKeepsEveryOtherLineWithCrLf();
    void withoutTrickWorksPastThirtyTwoThousandLines();
    void lineEndIsWrittenBeforeAppendingOnlyAfterAnOpenLastLine_data();
    void lineEndIsWrittenBeforeAppendingOnlyAfterAnOpenLastLine();
};

void TestTrickWriter::instructionLinesFollowTheLineBreaksOfTheBox_data()
{
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("secondLine");

    // Without a break there is no second line, and a single space is written in its place: "+ ".
    QTest::newRow("one line") << "Move one match" << QByteArray("+Move one match")
                              << QByteArray("+ ");
    // A break with nothing after it counts as no second line, so the bytes are those of the row
    // above.
    QTest::newRow("trailing break") << "Move one match\r\n"
                                    << QByteArray("+Move one match") << QByteArray("+ ");
    QTest::newRow("two lines") << "Move one match\r\nto make a square"
                               << QByteArray("+Move one match") << QByteArray("+to make a square");
    // The shortest second line that must be written as it is and not give way to the placeholder.
    QTest::newRow("one-character second line")
        << "Move\r\nx" << QByteArray("+Move") << QByteArray("+x");
    // An empty first line gets no placeholder: a bare "+" is written. The space stands in for a
    // missing second line alone.
    QTest::newRow("leading break") << "\r\nsecond" << QByteArray("+") << QByteArray("+second");
    // Both rules at once: the first line is empty and gives "+", the second is missing and gives
    // "+ ".
    QTest::newRow("break alone") << "\r\n" << QByteArray("+") << QByteArray("+ ");
    // The record has room for two instruction lines, so "three" is dropped.
    QTest::newRow("three lines") << "one\r\ntwo\r\nthree" << QByteArray("+one")
                                 << QByteArray("+two");
    QTest::newRow("two lines and trailing break") << "one\r\ntwo\r\n"
                                                  << QByteArray("+one") << QByteArray("+two");
    // Between two breaks the second line is empty, not absent: "+" alone, no placeholder.
    QTest::newRow("empty second line between breaks")
        << "one\r\n\r\nthree" << QByteArray("+one") << QByteArray("+");
    QTest::newRow("spaces kept") << "  lead and trail  \r\n x " << QByteArray("+  lead and trail  ")
                                 << QByteArray("+ x ");
}

void TestTrickWriter::instructionLinesFollowTheLineBreaksOfTheBox()
{
    QFETCH(QString, instructions);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, secondLine);

    const QByteArray record =
        TrickRecord(QStringLiteral("D"), instructions, {{1, 2, 3}}, {{4, 5, 6}});
    // The six different coordinates would show any swap of order within a placement or between the
    // trick and its solution.
    const QByteArray expected = "*D\r\n" + firstLine + "\r\n" + secondLine + "\r\n"
                                + " 1 \r\n 1 , 2 , 3 \r\n 1 \r\n 4 , 5 , 6 \r\n";
    QCOMPARE(record, expected);

    // The split is also checked by itself. It returns the lines without the leading "+", which is
    // put back here so that the same columns serve both checks; for "Move one match" the second
    // line is a single space.
    const auto [first, second] = InstructionLines(instructions);
    QCOMPARE("+" + first.toLatin1(), firstLine);
    QCOMPARE("+" + second.toLatin1(), secondLine);
}

void TestTrickWriter::arrowTrickIsTheEightyFourBytesOfTheFormat()
{
    const QByteArray record = TrickRecord(QStringLiteral("Arrow"), QStringLiteral("Move one match"),
                                          {{40, 20, 0}, {40, 46, 4}}, {{40, 20, 8}});
    const QByteArray expected = ArrowTrick();
    // The sum by lines, with CR LF counted: 8 for the description, 17 and 4 for the instructions,
    // 5 for the count 2, 15 + 15 for its placements, 5 for the count 1 and 15 for the solution, 84
    // in all.
    QCOMPARE(expected.size(), 84);
    QCOMPARE(record, expected);
}

void TestTrickWriter::arrowTrickReadsBackAsWritten()
{
    const QByteArray record = TrickRecord(QStringLiteral("Arrow"), QStringLiteral("Move one match"),
                                          {{40, 20, 0}, {40, 46, 4}}, {{40, 20, 8}});
    // Tricks are numbered from 1, and the remark line in front does not count as one.
    const TrickLoad load = ReadTrick("Remark\r\n" + record, 1);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.description, QStringLiteral("Arrow"));
    // The instructions do not come back exactly as given: both stored lines end in a break, and
    // the placeholder "+ " is read as an empty line.
    QCOMPARE(load.instructions, QStringLiteral("Move one match\r\n\r\n"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(load.trick, (QVector<Placement>{{40, 20, 0}, {40, 46, 4}}));
    QCOMPARE(load.solution, (QVector<Placement>{{40, 20, 8}}));
}

void TestTrickWriter::numbersAreWrittenWithASpaceOnEitherSide_data()
{
    QTest::addColumn<QVector<Placement>>("trick");
    QTest::addColumn<QVector<Placement>>("solution");
    QTest::addColumn<QByteArray>("numbers");

    QTest::newRow("count 7") << QVector<Placement>(7, Placement{0, 0, 0})
                             << QVector<Placement>{{9, 9, 9}}
                             << QByteArray(" 7 \r\n" + QByteArray(" 0 , 0 , 0 \r\n").repeated(7)
                                           + " 1 \r\n 9 , 9 , 9 \r\n");
    // Numbers of one, two and three digits get the same single space on either side; they are not
    // padded to a common width.
    QTest::newRow("far corner of the box")
        << QVector<Placement>{{189, 129, 15}} << QVector<Placement>{{0, 0, 0}, {10, 100, 12}}
        << QByteArray(" 1 \r\n 189 , 129 , 15 \r\n 2 \r\n 0 , 0 , 0 \r\n 10 , 100 , 12 \r\n");
    // A count of two digits takes the same form as a count of one.
    QTest::newRow("count 64") << QVector<Placement>(64, Placement{5, 6, 7})
                              << QVector<Placement>{{1, 1, 1}}
                              << QByteArray(" 64 \r\n" + QByteArray(" 5 , 6 , 7 \r\n").repeated(64)
                                            + " 1 \r\n 1 , 1 , 1 \r\n");
}

void TestTrickWriter::numbersAreWrittenWithASpaceOnEitherSide()
{
    QFETCH(QVector<Placement>, trick);
    QFETCH(QVector<Placement>, solution);
    QFETCH(QByteArray, numbers);

    const QByteArray record =
        TrickRecord(QStringLiteral("N"), QStringLiteral("i"), trick, solution);
    QCOMPARE(record, "*N\r\n+i\r\n+ \r\n" + numbers);
}

void TestTrickWriter::descriptionIsStoredAsTypedOneBytePerCharacter()
{
    // Leading and trailing spaces stay; a character of Latin-1 takes exactly one byte.
    const QString description = QStringLiteral("  Caf\u00e9 \u00ff  ");
    const QByteArray record =
        TrickRecord(description, QStringLiteral("\u00e9t\u00e9\r\nb"), {{1, 1, 1}}, {{2, 2, 2}});
    // The escapes spell out the stored bytes. In UTF-8 the e acute would take two bytes, C3 A9,
    // instead of the single E9 expected here.
    QCOMPARE(record, QByteArray("*  Caf\xe9 \xff  \r\n+\xe9t\xe9\r\n+b\r\n"
                                " 1 \r\n 1 , 1 , 1 \r\n 1 \r\n 2 , 2 , 2 \r\n"));
}

void TestTrickWriter::storableTextIsLatin1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ASCII") << QStringLiteral("Move one match") << true;
    QTest::newRow("e acute") << QStringLiteral("Caf\u00e9") << true;
    // This row and U+0100 below fix the border from both sides: 00FF is the last value that fits
    // in one byte.
    QTest::newRow("y diaeresis, the last of Latin-1") << QStringLiteral("\u00ff") << true;
    // One character that does not fit is enough to refuse the whole text.
    QTest::newRow("euro sign") << QStringLiteral("5 \u20ac") << false;
    QTest::newRow("first past Latin-1") << QStringLiteral("\u0100") << false;
    // QString holds this character as two units, D83D and DD25, both far above 00FF.
    QTest::newRow("outside the basic plane") << QStringLiteral("match \U0001F525") << false;
}

void TestTrickWriter::storableTextIsLatin1()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(StorableText(text), storable);
}

void TestTrickWriter::withoutTrickKeepsEveryOtherLineWithCrLf_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("trickNumber");
    QTest::addColumn<std::optional<QByteArray>>("expected");

    using Result = std::optional<QByteArray>;
    // The indented and the empty line show that remarks are kept untrimmed and that blank lines
    // are not dropped.
    const QByteArray remarks = "Title\r\n  a remark  \r\n\r\n";

    QTest::newRow("first on line 1") << TrickA + TrickB << 1 << Result(TrickB);
    QTest::newRow("first after remarks")
        << remarks + TrickA + TrickB << 1 << Result(remarks + TrickB);
    QTest::newRow("middle") << TrickA + TrickB + TrickC << 2 << Result(TrickA + TrickC);
    QTest::newRow("last") << TrickA + TrickB + TrickC << 3 << Result(TrickA + TrickB);
    // A trick reaches from its description line to the next one or to the end of the file, so
    // whatever follows the last trick goes with it.
    QTest::newRow("last takes trailing remarks") << TrickA + TrickB + "the end\r\n"
                                                 << 2 << Result(TrickA);
    QTest::newRow("lines between go with the trick before")
        << TrickA + "between\r\n\r\n" + TrickB << 1 << Result(TrickB);
    QTest::newRow("lines between stay with a kept trick")
        << TrickA + "between\r\n\r\n" + TrickB << 2 << Result(TrickA + "between\r\n\r\n");
    // The trick was found and removed, so the result is an empty array and not a missing value.
    QTest::newRow("only trick on line 1") << TrickA << 1 << Result(QByteArray());
    QTest::newRow("only trick after remarks") << remarks + TrickA << 1 << Result(remarks);
    // Lone CR and lone LF are accepted as line ends, but the lines that remain are written with CR
    // LF.
    QTest::newRow("lone CR line ends")
        << WithLineEnds(TrickA + TrickB + TrickC, "\r") << 2 << Result(TrickA + TrickC);
    QTest::newRow("lone LF line ends")
        << WithLineEnds(remarks + TrickA + TrickB, "\n") << 1 << Result(remarks + TrickB);
    // chopped(2) takes off the final CR LF; the result has it again.
    QTest::newRow("last line without line end")
        << TrickA + TrickB.chopped(2) << 1 << Result(TrickB);
    // A description line without any numbers after it still begins a trick, so it ends the one
    // being deleted.
    QTest::newRow("next trick only a description on the last line")
        << TrickA + "*Lone" << 1 << Result(QByteArray("*Lone\r\n"));
    QTest::newRow("that lone description after a deleted middle trick")
        << TrickA + TrickB + "*Lone\r\n"
        << 2 << Result(TrickA + "*Lone\r\n");
    // Spaces before the star are skipped when description lines are looked for, so this one counts
    // as trick 2.
    QTest::newRow("spaces before the star")
        << TrickA + "   *Beta  \r\n+b\r\n 1 \r\n 2 , 2 , 2 \r\n 1 \r\n 3 , 3 , 3 \r\n" + TrickC << 2
        << Result(TrickA + TrickC);
    QTest::newRow("spaced description kept untrimmed")
        << TrickA + "   *Beta  \r\n+b\r\n 1 \r\n 2 , 2 , 2 \r\n 1 \r\n 3 , 3 , 3 \r\n" + TrickC << 3
        << Result(TrickA + "   *Beta  \r\n+b\r\n 1 \r\n 2 , 2 , 2 \r\n 1 \r\n 3 , 3 , 3 \r\n");
    // A tab is not trimmed, so the line below is no description line, as in the list.
    QTest::newRow("tab before the star begins no trick")
        << TrickA + "\t*not a trick\r\n" + TrickB << 2 << Result(TrickA + "\t*not a trick\r\n");
    // The star comes after a "+", so the line begins no trick and number 2 is still Beta.
    QTest::newRow("instruction beginning with a star")
        << "*Alpha\r\n+*starred\r\n+ \r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 1 , 1 , 1 \r\n" + TrickB << 2
        << Result("*Alpha\r\n+*starred\r\n+ \r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 1 , 1 , 1 \r\n");
    // An E9 followed by "s" is not valid UTF-8, so decoding the file as UTF-8 on the way would
    // damage this remark.
    QTest::newRow("bytes of Latin-1 kept")
        << "R\xe9sum\xe9\r\n" + TrickA << 1 << Result(QByteArray("R\xe9sum\xe9\r\n"));

    // A number past the last trick gives no value at all, which a caller can tell from an emptied
    // file.
    QTest::newRow("fewer tricks than asked") << TrickA + TrickB << 3 << Result();
    QTest::newRow("remarks only") << remarks << 1 << Result();
    QTest::newRow("empty file") << QByteArray() << 1 << Result();
}

void TestTrickWriter::withoutTrickKeepsEveryOtherLineWithCrLf()
{
    QFETCH(QByteArray, file);
    QFETCH(int, trickNumber);
    QFETCH(std::optional<QByteArray>, expected);

    const std::optional<QByteArray> rest = WithoutTrick(file, trickNumber);
    // A failed QCOMPARE leaves the function, so past this line both sides have a value or neither
    // has, and *rest below can be read.
    QCOMPARE(rest.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*rest, *expected);
}

void TestTrickWriter::withoutTrickWorksPastThirtyTwoThousandLines()
{
    // Line positions are not held in 16 bits: a long file loses a trick that starts past 32767.
    QByteArray remarks;
    for (int i = 1; i <= 40000; ++i)
        remarks += "remark " + QByteArray::number(i) + "\r\n";
    const QByteArray file = TrickA + remarks + TrickB + TrickC;

    const std::optional<QByteArray> rest = WithoutTrick(file, 2);
    QVERIFY(rest);
    QCOMPARE(*rest, TrickA + remarks + TrickC);
}

void TestTrickWriter::lineEndIsWrittenBeforeAppendingOnlyAfterAnOpenLastLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("lineEnd");

    // An empty file has no open line, and a line end here would put a blank line at its top.
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("ends with CR LF") << TrickA << QByteArray();
    // A lone CR or LF already closes the line, so nothing is added after it.
    QTest::newRow("ends with a lone CR") << QByteArray("remark\r") << QByteArray();
    QTest::newRow("ends with a lone LF") << QByteArray("remark\n") << QByteArray();
    QTest::newRow("last line open") << TrickA + "remark" << QByteArray("\r\n");
    // A trailing space does not close a line, though number lines end in one.
    QTest::newRow("last line open, ends in a space")
        << QByteArray(" 1 , 1 , 1 ") << QByteArray("\r\n");
}

void TestTrickWriter::lineEndIsWrittenBeforeAppendingOnlyAfterAnOpenLastLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, lineEnd);
    QCOMPARE(LineEndBeforeAppending(file).toByteArray(), lineEnd);

    // What is appended then is found as a trick of its own.
    const QByteArray appended = file + LineEndBeforeAppending(file).toByteArray() + TrickB;
    // Without the line end, "remark" and "*Beta" would join into the line "remark*Beta", which
    // begins no trick.
    const TrickList list = ReadTrickList(appended);
    // last() must not be called on an empty list, so this check comes first.
    QVERIFY(!list.tricks.isEmpty());
    QCOMPARE(list.tricks.last().text, QStringLiteral("Beta"));
}

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TestTrickWriter)
#include "test_trickwriter.moc"
