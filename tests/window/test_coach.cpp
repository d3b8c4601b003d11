// SPDX-License-Identifier: GPL-3.0-or-later
// The coach of `sparvel --coach`: after a match is put down and after Reset the title says whether
// the TRICK box solves the trick, by any answer the checker's rules accept; the solved tricks are
// remembered for the user and ticked in the list; without the coach the window is as ever.

#include "window/windowfixture.h"

#include "app/sprite.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using sparvel::Placement;
using Placements = QVector<Placement>;
Q_DECLARE_METATYPE(Placement)

namespace {

const QString Unsolved = QStringLiteral("Sparvel");
const QString Solved = QStringLiteral("Sparvel \u2014 solved");

QString SolvedIn(int moves)
{
    return QStringLiteral("Sparvel \u2014 solved in %1 moves (fewer will do)").arg(moves);
}

// The row of the starter library's trick of this title, the name after its kind and number
// ("Window" for "Grid 3: Window"), which stays when the library is ordered anew.
int RowOf(Form1Probe &form, const QString &title)
{
    for (int row = 0; row < form.ListTricks->count(); ++row) {
        if (form.ListTricks->text(row).endsWith(QStringLiteral(": ") + title))
            return row;
    }
    qFatal("no trick %s", qPrintable(title));
}

// Lays `answer` out in the TRICK box as a player would leave it: Reset, then every match but the
// last where it belongs, and the last one dragged there from the SOLUTION box with the mouse.
void LayOut(Form1Probe &form, const Placements &answer)
{
    form.cmdResetMatches->click();
    for (qsizetype i = 0; i + 1 < answer.size(); ++i) {
        if (!form.PlaceMatch(answer[i], int(i) + 1, form.Shape1))
            qFatal("match %d cannot be laid out", int(i));
    }
    const int last = int(answer.size());
    if (!form.PlaceMatch(answer.last(), last, form.Shape2))
        qFatal("the last match cannot be laid out");
    ImageSprite *sprite = form.Image2[last];
    const int up = int(form.Shape1->geometryF().top - form.Shape2->geometryF().top);
    SpritePress(sprite, Qt::LeftButton, {}, QPoint(2, 2));
    SpriteMove(sprite, QPoint(2, 2 + up));
    SpriteRelease(sprite, Qt::LeftButton, {}, QPoint(2, 2));
}

// Chooses the trick in the list, as a click does, and lays the answer out.
void Play(WindowFixture &f, const QString &trick, const Placements &answer)
{
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(RowOf(form, trick));
    LayOut(form, answer);
}

QByteArray SettingsBytes()
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/sparvel/sparvel.conf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels darker than mid-grey in the strip of an entry where its check mark stands, before the
// text: the mark's room is as wide as the text's ascent.
int DarkPixelsBeforeText(Form1Probe &form, int row)
{
    const QRect entry = form.ListTricks->entryRect(row);
    const int room = form.ListTricks->fontMetrics().ascent() + 2;
    const QImage image = form.ListTricks->viewport()
                             ->grab(QRect(entry.topLeft(), QSize(room, entry.height())))
                             .toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    return dark;
}

// Answers from the starter library, found with the checker's search: none is the stored solution.
const Placements WindowMirrored{{69, 36, 4}, {95, 36, 4}, {66, 39, 0}, {92, 39, 0}, {118, 39, 0},
                                {69, 62, 4}, {95, 62, 4}, {66, 65, 0}, {92, 65, 0}, {69, 88, 4}};
const Placements WindowTopTakenAway{{66, 39, 0}, {92, 39, 0}, {118, 39, 0}, {69, 62, 4},
                                    {95, 62, 4}, {66, 65, 0}, {92, 65, 0},  {118, 65, 0},
                                    {69, 88, 4}, {95, 88, 4}};
const Placements BookcaseSevenTakenAway{{56, 36, 4},  {82, 36, 4}, {53, 39, 0}, {79, 39, 0},
                                        {105, 39, 0}, {56, 62, 4}, {53, 65, 0}, {105, 65, 0},
                                        {56, 88, 4},  {82, 88, 4}};
const Placements ElevenPlusOneOtherTrue{{25, 54, 6},  {25, 54, 2}, {22, 52, 0},  {62, 62, 4},
                                        {72, 52, 0},  {92, 52, 0}, {102, 57, 4}, {102, 67, 4},
                                        {132, 54, 6}, {132, 54, 2}};
const Placements ElevenPlusOneFalse{{25, 54, 6},  {25, 54, 2},  {52, 52, 0},  {62, 62, 4},
                                    {92, 52, 0},  {102, 57, 4}, {102, 67, 4}, {132, 54, 6},
                                    {132, 54, 2}, {159, 52, 0}};
const Placements FourPlusSixTwoMoves{
    {16, 36, 4},  {39, 39, 0},  {39, 65, 0},  {16, 88, 4},  {13, 39, 0},  {16, 62, 4},
    {49, 62, 4},  {82, 36, 4},  {105, 65, 0}, {82, 88, 4},  {79, 39, 0},  {82, 62, 4},
    {115, 57, 4}, {115, 67, 4}, {171, 39, 0}, {171, 65, 0}, {145, 39, 0}, {148, 62, 4}};
const Placements FishSwimmingLeft{{65, 44, 2}, {83, 44, 6},  {65, 63, 6},
                                  {83, 63, 2}, {47, 44, 14}, {47, 63, 10}};
const Placements FishWithoutTail{{65, 44, 2}, {83, 44, 6},  {65, 63, 6},
                                 {83, 63, 2}, {47, 44, 14}, {120, 63, 2}};
const Placements CherryGlassTurnedInThree{
    {74, 46, 14}, {92, 34, 0}, {55, 46, 10}, {73, 22, 0}, {63, 19, 12}};

} // namespace

class TestCoach : public QObject {
    Q_OBJECT

private slots:
    void theTitleSaysWhatTheBoxIs_data();
    void theTitleSaysWhatTheBoxIs();
    void resetTakesTheWordBackAndAnEmptyBoxIsNoAnswer();
    void aScreenReaderReadsTheWordInTheWindowsName();
    void aSolvedTrickIsTickedAfterARestartUntilItIsEdited();
    void theTicksFollowTheirTricksThroughDeleteAndAdd();
    void withoutTheCoachNothingChanges();
};

void TestCoach::theTitleSaysWhatTheBoxIs_data()
{
    QTest::addColumn<QString>("trick");
    QTest::addColumn<Placements>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("squares: the stored answer mirrored") << "Window" << WindowMirrored << Solved;
    QTest::newRow("squares: two taken away, the wrong two")
        << "Window" << WindowTopTakenAway << Unsolved;
    QTest::newRow("squares: seven taken away where six will do")
        << "Bookcase" << BookcaseSevenTakenAway << SolvedIn(7);
    QTest::newRow("equation: another true one") << "XI+I=X" << ElevenPlusOneOtherTrue << Solved;
    QTest::newRow("equation: one match moved, still false")
        << "XI+I=X" << ElevenPlusOneFalse << Unsolved;
    QTest::newRow("equation: two moved where one will do")
        << "4+6=4" << FourPlusSixTwoMoves << SolvedIn(2);
    QTest::newRow("picture: the fish turned round in its own place")
        << "Fish" << FishSwimmingLeft << Solved;
    QTest::newRow("picture: two moved, no fish") << "Fish" << FishWithoutTail << Unsolved;
    QTest::newRow("picture: the glass turned elsewhere with three")
        << "Cherry" << CherryGlassTurnedInThree << SolvedIn(3);
}

// Any answer the checker's rules accept is solved, not only the stored one; a wrong one is not;
// one with more changes than the instructions state says so.
void TestCoach::theTitleSaysWhatTheBoxIs()
{
    QFETCH(QString, trick);
    QFETCH(Placements, answer);
    QFETCH(QString, title);
    WindowFixture f(StarterLibrary(), PlayMode::WithCoach);
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(RowOf(form, trick));
    QCOMPARE(form.window.windowTitle(), Unsolved);
    QVERIFY(answer != form.SolMatches);
    LayOut(form, answer);
    QCOMPARE(form.window.windowTitle(), title);
    // The trick itself and its library stay as they were.
    QCOMPARE(form.ListTricks->text(RowOf(form, trick)).endsWith(trick), true);
    QCOMPARE(f.libraryBytes(), StarterLibrary());
    QVERIFY(f.prompter.boxes.isEmpty());
}

// Reset empties the box, which answers nothing, also for a trick whose goal an empty box meets
// ("no square"); a match turned out of a solved answer takes the word back, and turned back gives
// it again; another trick chosen starts unsolved.
void TestCoach::resetTakesTheWordBackAndAnEmptyBoxIsNoAnswer()
{
    WindowFixture f(StarterLibrary(), PlayMode::WithCoach);
    Form1Probe &form = f.form();
    const int row = RowOf(form, QStringLiteral("Chequer"));
    form.ListTricks->setCurrentRow(row);
    LayOut(form, form.SolMatches);
    QCOMPARE(form.window.windowTitle(), Solved);
    form.cmdResetMatches->click();
    QCOMPARE(form.window.windowTitle(), Unsolved);

    Play(f, QStringLiteral("Window"), WindowMirrored);
    QCOMPARE(form.window.windowTitle(), Solved);
    // A right click turns a match on the press; its release is judged.
    ImageSprite *match = form.Image2[1];
    SpriteClick(match, Qt::RightButton);
    QCOMPARE(form.window.windowTitle(), Unsolved);
    SpriteClick(match, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(form.window.windowTitle(), Solved);
    form.ListTricks->setCurrentRow(row);
    QCOMPARE(form.window.windowTitle(), Unsolved);
}

// The title is the window's name, which a screen reader reads (and is told of when it changes,
// where the platform has one listening).
void TestCoach::aScreenReaderReadsTheWordInTheWindowsName()
{
    WindowFixture f(StarterLibrary(), PlayMode::WithCoach);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f.form().window);
    QVERIFY(window);
    Play(f, QStringLiteral("Fish"), FishSwimmingLeft);
    QCOMPARE(window->text(QAccessible::Name), Solved);
    f.form().cmdResetMatches->click();
    QCOMPARE(window->text(QAccessible::Name), Unsolved);
}

// Progress is kept in the user's settings by the trick's description and bytes: the tick comes
// back with the next start, on that trick alone, and goes once the trick is changed in the file.
void TestCoach::aSolvedTrickIsTickedAfterARestartUntilItIsEdited()
{
    WindowFixture f(StarterLibrary(), PlayMode::WithCoach);
    const int window = RowOf(f.form(), QStringLiteral("Window"));
    const int panes = RowOf(f.form(), QStringLiteral("Four panes"));
    const QStringList entries = f.form().TrickDesc;
    QCOMPARE(f.form().ListTricks->isMarked(window), false);
    Play(f, QStringLiteral("Window"), WindowMirrored);
    QVERIFY(f.form().ListTricks->isMarked(window));
    // An answer with more moves than stated solves nothing to remember.
    Play(f, QStringLiteral("Bookcase"), BookcaseSevenTakenAway);
    QVERIFY(!f.form().ListTricks->isMarked(RowOf(f.form(), QStringLiteral("Bookcase"))));

    f.restart();
    Form1Probe &form = f.form();
    QVERIFY(form.ListTricks->isMarked(window));
    for (int row = 0; row < form.ListTricks->count(); ++row) {
        QCOMPARE(form.ListTricks->isMarked(row), row == window);
        QCOMPARE(form.ListTricks->text(row), entries.value(row));
    }
    QCOMPARE(form.ListTricks->model()->data(form.ListTricks->model()->index(window, 0),
                                            Qt::AccessibleDescriptionRole),
             QVariant(QStringLiteral("solved")));
    // The list draws the mark before the text; an entry without one has only room for it.
    QVERIFY(DarkPixelsBeforeText(form, window) > 4);
    QCOMPARE(DarkPixelsBeforeText(form, panes), 0);
    QCOMPARE(f.libraryBytes(), StarterLibrary());

    // One byte more in the trick's extent (a remark line after it) makes it another trick.
    QByteArray edited = StarterLibrary();
    const qsizetype next = edited.indexOf("\r\n*" + entries.value(window + 1).toLatin1() + "\r\n");
    QVERIFY(next > 0);
    edited.insert(next + 2, "mended\r\n");
    f.writeLibrary(edited);
    f.restart();
    QCOMPARE(f.form().ListTricks->isMarked(window), false);
}

// The list is filled again after every delete and add; each tick goes with its trick, wherever it
// now stands, and every entry keeps its description as the file has it.
void TestCoach::theTicksFollowTheirTricksThroughDeleteAndAdd()
{
    WindowFixture f(StarterLibrary(), PlayMode::WithCoach);
    Form1Probe &form = f.form();
    const int before = RowOf(form, QStringLiteral("Four panes"));
    form.ListTricks->setCurrentRow(before);
    LayOut(form, form.SolMatches);
    QVERIFY(form.ListTricks->isMarked(before));

    // A trick above it goes.
    QVERIFY(RowOf(form, QStringLiteral("Chequer")) < before);
    form.ListTricks->setCurrentRow(RowOf(form, QStringLiteral("Chequer")));
    form.DeleteTrick->trigger();
    QCOMPARE(form.ListTricks->count(), form.NumTricks);
    const int panes = RowOf(form, QStringLiteral("Four panes"));
    QCOMPARE(panes, before - 1);

    form.cmdResetMatches_Click();
    f.putSprite(1, 200, 150);
    f.putSprite(33, 210, 300);
    form.Text1->setText(QStringLiteral("Added"));
    form.Text2->setPlainText(QStringLiteral("Move it"));
    form.AddTrick->trigger();
    QCOMPARE(form.ListTricks->text(form.ListTricks->count() - 1), QStringLiteral("Added"));
    for (int row = 0; row < form.ListTricks->count(); ++row) {
        QCOMPARE(form.ListTricks->isMarked(row), row == panes);
        QCOMPARE(form.ListTricks->text(row), form.TrickDesc.value(row));
    }
    QCOMPARE(f.prompter.notices(), QStringList());
}

// Without --coach the window says nothing, remembers nothing and keeps no room for marks.
void TestCoach::withoutTheCoachNothingChanges()
{
    WindowFixture f(StarterLibrary());
    Play(f, QStringLiteral("Window"), WindowMirrored);
    QCOMPARE(f.form().window.windowTitle(), Unsolved);
    QVERIFY(!f.form().ListTricks->hasMarkRoom());
    QVERIFY(!f.form().ListTricks->isMarked(RowOf(f.form(), QStringLiteral("Window"))));
    QVERIFY(!SettingsBytes().contains("solved"));
}

QTEST_MAIN(TestCoach)
#include "test_coach.moc"
