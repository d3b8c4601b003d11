// SPDX-License-Identifier: GPL-3.0-or-later
// The add command's checks of a new trick, without a window: which check a trick fails first and
// what the notice says. The window's own tests show that it makes them in this order too.

#include "library/newtrickcheck.h"
#include "library/trickformat.h"

#include <QTest>

using namespace sparvel;

namespace {

// Turns the result into text, so that a pass and a failed check go through one comparison and a
// mismatch prints the check's name instead of a number.
QString CheckName(const std::optional<AddRefusal> &refusal)
{
    if (!refusal)
        return QStringLiteral("passes");
    // Indexed by the integer value of the refusal's check, so the names must stand in the order of
    // the enumerators, from 0 to 7. A check inserted or moved there needs the same change here.
    static const char *const names[] = {
        "Description", "Instructions",        "TrickMatches",         "SolutionMatches",
        "SingleLine",  "DescriptionStorable", "InstructionsStorable", "InstructionsLength"};
    return QString::fromLatin1(names[int(refusal->check)]);
}

// Rows state only how many matches there are. A count of 0 gives the empty vector that stands for
// missing matches, and 2 gives {0, 20, 0} and {10, 20, 1}. The direction wraps at 16, so it stays
// within 0 to 15.
QVector<Placement> Matches(int count)
{
    QVector<Placement> placements;
    for (int i = 0; i < count; ++i)
        placements.append({qint16(10 * i), 20, qint16(i % 16)});
    return placements;
}

} // namespace

// Qt Test pairs the two slots by the _data suffix and runs the test once for each row.
class TestNewTrickCheck : public QObject {
    Q_OBJECT

private slots:
    void firstFailedCheckEndsTheAdd_data();
    void firstFailedCheckEndsTheAdd();
};

// Rows with a single fault show that a check works, and rows with several faults pin the order of
// the checks. Values are streamed in the order of the columns, so a new column needs a value at
// the same position in every row.
void TestNewTrickCheck::firstFailedCheckEndsTheAdd_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<int>("trickMatches");
    QTest::addColumn<int>("solutionMatches");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("message");
    const QString lib = QString::fromLatin1(LibraryFileName);
    // Ends the notices of the last four checks; those for a missing text or missing matches are
    // expected without it.
    const QString unsaved = QStringLiteral("\r\nNothing was saved.");
    QTest::newRow("all four there") << "Arrow"
                                    << "Move one\r\nmatch" << 2 << 1 << lib << "passes"
                                    << "";
    QTest::newRow("no description") << ""
                                    << "Go" << 1 << 1 << lib << "Description"
                                    << "No description";
    QTest::newRow("nothing at all") << ""
                                    << "" << 0 << 0 << lib << "Description"
                                    << "No description";
    QTest::newRow("no instructions") << "D"
                                     << "" << 1 << 1 << lib << "Instructions"
                                     << "No instructions";
    QTest::newRow("no instructions, no matches") << "D"
                                                 << "" << 0 << 0 << lib << "Instructions"
                                                 << "No instructions";
    QTest::newRow("no trick matches") << "D"
                                      << "Go" << 0 << 1 << lib << "TrickMatches"
                                      << "No Trick matches";
    QTest::newRow("no matches at all") << "D"
                                       << "Go" << 0 << 0 << lib << "TrickMatches"
                                       << "No Trick matches";
    QTest::newRow("no solution matches") << "D"
                                         << "Go" << 1 << 0 << lib << "SolutionMatches"
                                         << "No Solution matches";
    QTest::newRow("a line break in the description")
        << "two\nlines"
        << "Go" << 1 << 1 << lib << "SingleLine"
        << "The description must be a single line." + unsaved;
    // The carriage return is not what gets reported: missing matches are refused before the
    // description's form is looked at.
    QTest::newRow("a line break, and no solution") << "two\rlines"
                                                   << "Go" << 1 << 0 << lib << "SolutionMatches"
                                                   << "No Solution matches";
    // Two faults in one text: the line break is reported before the character that cannot be
    // stored.
    QTest::newRow("a line break and a euro") << "\u20ac\r\nx"
                                             << "Go" << 1 << 1 << lib << "SingleLine"
                                             << "The description must be a single line." + unsaved;
    QTest::newRow("a euro in the description")
        << "Five \u20ac"
        << "Go" << 1 << 1 << lib << "DescriptionStorable"
        << "The description holds characters that 'Sparvel.txt' cannot store." + unsaved;
    // U+00E9 and U+00C0 lie below U+0100 and so fit Latin-1, unlike the euro sign at U+20AC.
    QTest::newRow("Latin-1 is stored") << "Caf\u00e9"
                                       << "\u00c0 vous" << 1 << 1 << lib << "passes"
                                       << "";
    QTest::newRow("a euro in the second instruction line")
        << "D"
        << "Pay\r\n\u20ac5" << 1 << 1 << lib << "InstructionsStorable"
        << "The instructions hold characters that 'Sparvel.txt' cannot store." + unsaved;
    QTest::newRow("a euro in a third line, which is not stored")
        << "D"
        << "one\r\ntwo\r\n\u20ac" << 1 << 1 << lib << "passes"
        << "";
    // A name other than the library's own shows that the notice quotes the file it was given.
    QTest::newRow("the file named in the notice")
        << "\U0001F525"
        << "Go" << 1 << 1 << "club.txt"
        << "DescriptionStorable"
        << "The description holds characters that 'club.txt' cannot store." + unsaved;
    // Read back, the two lines give their texts and CR LF each: at most 32767 characters.
    QTest::newRow("the longest instructions")
        << "D" << QString(32762, u'w') << 1 << 1 << lib << "passes"
        << "";
    // One w more than the row above, so the two rows pin the limit from both sides. For 32762 to
    // be the longest, the second line must count one character: 32762 + 2 + 1 + 2 = 32767.
    QTest::newRow("one character too many")
        << "D" << QString(32763, u'w') << 1 << 1 << lib << "InstructionsLength"
        << "The instructions are too long: a trick holds at most 32767 characters of them."
               + unsaved;
}

void TestNewTrickCheck::firstFailedCheckEndsTheAdd()
{
    QFETCH(QString, description);
    QFETCH(QString, instructions);
    QFETCH(int, trickMatches);
    QFETCH(int, solutionMatches);
    QFETCH(QString, file);
    QFETCH(QString, check);
    QFETCH(QString, message);
    const std::optional<AddRefusal> refusal = CheckNewTrick(
        description, instructions, Matches(trickMatches), Matches(solutionMatches), file);
    QCOMPARE(CheckName(refusal), check);
    // A pass gives a null QString, which compares equal to the empty message in the row.
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNewTrickCheck)
#include "test_newtrickcheck.moc"
