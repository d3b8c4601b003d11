// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in the window: capture of the two boxes, "Copy Trick to Solution", adding a trick and
// deleting one, with real files in a temporary folder. Faults are ones that stop root too (a folder
// in the file's place, a file size limit, a file changed behind the program's back), so the tests
// prove the same thing in CI as on a desk.

#include "window/windowfixture.h"

#include "app/sprite.h"
#include "board/homepile.h"
#include "board/orientation.h"
#include "library/libraryfile.h"
#include "library/librarylock.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include "arrowtrick.h"
#include "testlimits.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace sparvel;

namespace {

// One record runs from a line starting with a star: the description, the instruction lines marked
// with a plus, a count with that many "x , y , code" lines for the trick, then the same for the
// solution. Alpha has a blank second instruction line, two trick matches and one solution match.
const QByteArray Alpha =
    "*Alpha\r\n+Take one away\r\n+ \r\n 2 \r\n 10 , 10 , 0 \r\n 30 , 10 , 4 \r\n"
    " 1 \r\n 10 , 10 , 0 \r\n";
// Beta turns the counts round, one trick match and two in the solution, so a test that mixed up
// the two lists would see it. Its texts and its single trick match are relied on by the copy
// tests.
const QByteArray Beta = "*Beta\r\n+Turn one\r\n+so it points up\r\n 1 \r\n 50 , 50 , 2 \r\n"
                        " 2 \r\n 50 , 50 , 0 \r\n 60 , 60 , 8 \r\n";
// Gamma carries a single instruction line where Alpha and Beta have two, so choosing it shows that
// the shorter form loads as well.
const QByteArray Gamma =
    "*Gamma\r\n+Add one\r\n 1 \r\n 100 , 100 , 12 \r\n 1 \r\n 100 , 100 , 14 \r\n";

// The trick of the format's example, as the add command must write it.
const QByteArray ArrowRecord = ArrowTrick();

const QString AddTitle = QStringLiteral("Add Trick");
// Compared character by character with the text the prompter was given, so the CR LF line ends and
// the space before the question mark are part of what is expected.
const QString AddText = QStringLiteral("Make sure the Description, Instructions, the Trick\r\n"
                                       "Matches and the Solution Matches are\r\n"
                                       "filled in.\r\n"
                                       "Continue ?");
const QString DeleteTitle = QStringLiteral("Delete Trick");
const QString DeleteText = QStringLiteral("Will delete the selected Trick\r\nContinue ?");

QString LibraryPath(const WindowFixture &f)
{
    return f.path(QString::fromLatin1(LibraryFileName));
}

// Turns sprite i by right clicks, one step clockwise each.
void Turn(WindowFixture &f, int i, int steps)
{
    // The steps add to the code the sprite already has, and the codes wrap at 16: sprite 40 starts
    // at 4, so eight steps make 12, while twelve steps take sprite 63 from 4 round to 0.
    for (int n = 0; n < steps; ++n)
        SpriteClick(f.form().Image2[i], Qt::RightButton);
}

// Drags sprite i by (dx, dy) pixels with the left button: press, one move, release.
void Drag(WindowFixture &f, int i, int dx, int dy)
{
    ImageSprite *sprite = f.form().Image2[i];
    // All three events are reckoned from one grab point, so the corner moves by exactly (dx, dy)
    // wherever the sprite was gripped. Sprite 1 at (176, 70) dragged by (14, 90) must end at (190,
    // 160).
    const QPoint grab = FrontPointOf(sprite);
    SpritePress(sprite, Qt::LeftButton, {}, grab);
    SpriteMove(sprite, grab + QPoint(dx, dy));
    SpriteRelease(sprite, Qt::LeftButton, {}, grab + QPoint(dx, dy));
}

// A trick and a solution on the board, ready to be added: sprite 1 upright in the TRICK box, sprite
// 33 (horizontal) in the SOLUTION box.
void PutSmallTrick(WindowFixture &f)
{
    // The tests that add this trick expect these places relative to the box corners, (150, 140)
    // and (150, 280): sprite 1 is stored as "50 , 10 , 0" and sprite 33 as "60 , 20 , 4". Moving
    // either sprite here changes the expected bytes in several tests.
    f.putSprite(1, 200, 150);
    f.putSprite(33, 210, 300);
}

// Sets the boxes directly, not by keystrokes, which lets a test put in text that could hardly be
// typed, such as a description with a line break.
void FillTexts(WindowFixture &f, const QString &description, const QString &instructions)
{
    f.form().Text1->setText(description);
    f.form().Text2->setPlainText(instructions);
}

// A window in which both editor commands have work to do: trick `row` selected (for a delete),
// the board reset, a small trick laid for an add, and its texts typed.
void ReadyForEditing(WindowFixture &f, int row, const QString &instructions)
{
    // The order matters. Choosing a row fills both text boxes and lays a trick, so the reset has
    // to follow it, the small trick has to follow the reset, and the typed texts come last or the
    // chosen trick's texts would replace them.
    f.form().ListTricks->setCurrentRow(row);
    f.form().cmdResetMatches_Click();
    PutSmallTrick(f);
    FillTexts(f, QStringLiteral("New"), instructions);
}

// The script is assigned afresh with one answer, so nothing is left over from an earlier command.
// The command has finished when trigger() returns, and the caller can look at the file and the
// window at once.
void AddAnswering(WindowFixture &f, bool yes)
{
    f.prompter.answers = {yes};
    f.form().AddTrick->trigger();
}

// Chooses no row itself: what is deleted is whatever the list had selected before the call, and
// with no selection the question is still asked but nothing goes.
void DeleteAnswering(WindowFixture &f, bool yes)
{
    f.prompter.answers = {yes};
    f.form().DeleteTrick->trigger();
}

// The add command, or the delete command, answered Yes.
void AddOrDeleteAnsweringYes(WindowFixture &f, bool add)
{
    if (add)
        AddAnswering(f, true);
    else
        DeleteAnswering(f, true);
}

// Gives the entries as the list shows them, which may differ from the file: a description stored
// as "  Corner  " is listed without its trailing spaces.
QStringList ListEntries(Form1Probe &w)
{
    QStringList entries;
    for (int i = 0; i < w.ListTricks->count(); ++i)
        entries.append(w.ListTricks->text(i));
    return entries;
}

// Writes placements as "x,y,code" with a space between them, for instance "30,40,2 50,60,7", so
// that a whole list fits in one field of a Module snapshot.
QString Numbers(const QVector<Placement> &placements)
{
    QStringList parts;
    for (const Placement &p : placements)
        parts.append(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o));
    return parts.join(u' ');
}

// Every sprite's place, tag and size, one line each.
QStringList Board(Form1Probe &w)
{
    QStringList lines;
    // Lines of text make a failed QCOMPARE of two snapshots name the first sprite that differs.
    // The size is there beside the tag because it follows the orientation: a sprite given a new
    // code but left with its old picture size would show up.
    for (int i = 0; i < NumSprites; ++i) {
        const ImageSprite *s = w.Image2[i];
        lines.append(QStringLiteral("sprite %1 at %2,%3 tag %4 size %5x%6")
                         .arg(i)
                         .arg(s->left())
                         .arg(s->top())
                         .arg(s->tag)
                         .arg(s->width())
                         .arg(s->height()));
    }
    return lines;
}

// The module state of the current trick and the list, with the texts of the two boxes.
QStringList Module(Form1Probe &w)
{
    // Every entry is a name, one space and a value. FieldOf and SetField search by that form, so a
    // new field needs the same shape and a name of its own. The last entry holds two values under
    // one name, the list's texts and its current row.
    return {
        QStringLiteral("NumTricks %1").arg(w.NumTricks),
        QStringLiteral("TrickDesc %1").arg(w.TrickDesc.join(u'|')),
        QStringLiteral("SelIndex %1").arg(w.SelIndex),
        QStringLiteral("TrickNum %1").arg(w.TrickNum),
        QStringLiteral("TrickInstr %1").arg(w.TrickInstr),
        QStringLiteral("NumTrickMatches %1").arg(w.NumTrickMatches),
        QStringLiteral("TrickMatches %1").arg(Numbers(w.TrickMatches)),
        QStringLiteral("NumSolMatches %1").arg(w.NumSolMatches),
        QStringLiteral("SolMatches %1").arg(Numbers(w.SolMatches)),
        QStringLiteral("Text1 %1").arg(w.Text1->text()),
        QStringLiteral("Text2 %1").arg(w.Text2->toPlainText()),
        QStringLiteral("list %1 row %2")
            .arg(ListEntries(w).join(u'|'))
            .arg(w.ListTricks->currentRow()),
    };
}

// The value of one field of a Module snapshot, by its name.
QString FieldOf(const QStringList &module, const QString &name)
{
    // The space belongs to the match, so that a name cannot hit a longer one that begins with it.
    // Skipping the name and the space turns "NumTricks 2" into "2".
    for (const QString &line : module) {
        if (line.startsWith(name + u' '))
            return line.mid(name.size() + 1);
    }
    // Stops the whole run. Returning an empty string instead would let a misspelt name compare
    // empty with empty and pass.
    qFatal("the module snapshot has no field %s", qPrintable(name));
}

// Gives one field of a Module snapshot a value, so that a test can say what it expects to change.
void SetField(QStringList &module, const QString &name, const QString &value)
{
    for (QString &line : module) {
        if (line.startsWith(name + u' ')) {
            line = name + u' ' + value;
            return;
        }
    }
    // A misspelt name must not go by quietly, or the expectation would stay unchanged without the
    // test's author knowing.
    qFatal("the module snapshot has no field %s", qPrintable(name));
}

QStringList FolderEntries(const WindowFixture &f)
{
    return QDir(f.path(QString()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The placements capture gives for one box, "x,y,o" each.
QStringList Captured(Form1Probe &w, const BoxShape *box)
{
    // The count sets how many placements the capture may return, so both calls have to see the
    // same board; nothing may move a sprite between them.
    const qint16 n = w.CountMatchesInBox(box);
    const QVector<Placement> captured = w.CaptureMatchesInBox(box, n);
    QStringList entries;
    for (const Placement &p : captured)
        entries.append(QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.o));
    return entries;
}

// While alive, no file of this process may grow past `bytes`. A write past it raises SIGXFSZ, whose
// default action ends the process; with `ignoreSignal` the test ignores it, so the write fails
// with EFBIG as on a full disk, and without it the program must survive on its own.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, bool ignoreSignal = true)
    {
        // The old limits are read first because the copy made from them keeps the hard limit.
        // Lowering the soft limit alone is what allows the destructor to raise it again without
        // special rights.
        getrlimit(RLIMIT_FSIZE, &saved);
        // The default action is set outright, not assumed, since a process can inherit an ignored
        // signal from the one that started it, and the test would then prove nothing about the
        // program's own protection.
        previous = std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handling does. In the other order a write between
        // the two calls could still pass the limit and raise SIGXFSZ with whatever action stood
        // before.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    // Says whether the limit really took hold. A test has to check it before running a command, or
    // a refused setrlimit would look like a fault in the save.
    bool active = false;

private:
    rlimit saved{};
    void (*previous)(int) = SIG_DFL;
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the one it is named after. Each test builds its own WindowFixture, with its own file
// and scripted prompter. Where a command must change nothing, Board and Module snapshots are taken
// just before it and compared after it, beside the bytes of the file. Limits, signal actions and
// environment variables belong to the whole process, so guards put them back at the end of a
// scope.
class TestEditor : public QObject {
    Q_OBJECT

private slots:
    // Capture
    void captureTakesTheTopLeftCornerInTheInclusiveRectangle_data();
    void captureTakesTheTopLeftCornerInTheInclusiveRectangle();
    void captureRunsInSpriteIndexOrder();
    void captureTakesAllSixtyFourMatchesOfOneBox();
    void captureNeverWritesPastTheListsItWasGiven();

    // Both editor commands
    void editorCommandsAskFirstAndNoChangesNothing_data();
    void editorCommandsAskFirstAndNoChangesNothing();

    // Copy Trick to Solution
    void copyRebuildsTheTrickAndLaysItsCopyInTheSolution();
    void copyOfAnEmptyTrickBoxOnlySaysSo();
    void copyOfThirtyOneMatchesUsesSpritesOneToSixtyTwo();
    void copyOfThirtyTwoOrMoreMatchesIsRefusedWithNothingChanged_data();
    void copyOfThirtyTwoOrMoreMatchesIsRefusedWithNothingChanged();
    void secondCopyStraightAfterChangesNothing();

    // Add && Save New Trick
    void addChecksInOrderAndOnlyTakesTheInstructions_data();
    void addChecksInOrderAndOnlyTakesTheInstructions();
    void addWritesTheArrowTrickDraggedOntoTheBoard();
    void addAppendsAfterEverythingTheFileHolds_data();
    void addAppendsAfterEverythingTheFileHolds();
    void addCreatesAMissingFile();
    void addRefusesATrickTheFullListCouldNotCount();
    void addStoresLatin1AsOneByteAndLoadsItBack();

    // Delete Trick && Resave
    void deleteWithoutSelectionTouchesNothing();
    void deleteWritesTheOtherLinesBackWithCrLf_data();
    void deleteWritesTheOtherLinesBackWithCrLf();
    void deleteWorksOnFilesOfMoreThan32767Lines();

    // Nothing lost
    void folderInPlaceOfTheFileIsReportedAndChangesNothing_data();
    void folderInPlaceOfTheFileIsReportedAndChangesNothing();
    void writeFailingMidwayLeavesTheFileWhole_data();
    void writeFailingMidwayLeavesTheFileWhole();
    void fileKeepsItsPermissions_data();
    void fileKeepsItsPermissions();
    void textLatin1CannotHoldIsNotSaved_data();
    void textLatin1CannotHoldIsNotSaved();
    void descriptionLineBreakNeverReachesTheFile_data();
    void descriptionLineBreakNeverReachesTheFile();
    void deleteRefusesWhenTheFileNoLongerHoldsTheTrick_data();
    void deleteRefusesWhenTheFileNoLongerHoldsTheTrick();
    void deleteRefusesWhenTheSelectedTrickChanged_data();
    void deleteRefusesWhenTheSelectedTrickChanged();
    void saveWhileAnotherWindowHoldsTheLockWritesNothing_data();
    void saveWhileAnotherWindowHoldsTheLockWritesNothing();
    void lockFileThatIsNoRegularFileIsReportedAtOnce_data();
    void lockFileThatIsNoRegularFileIsReportedAtOnce();
    void linkThatAnotherUserPlantedIsNotFollowed_data();
    void linkThatAnotherUserPlantedIsNotFollowed();
    void addRefusesInstructionsNoClickCouldReadBack();
};

// --- Both editor commands
// --------------------------------------------------------------------------

void TestEditor::editorCommandsAskFirstAndNoChangesNothing_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entriesAfterYes");
    // The test chooses row 1, Beta. Yes to an add therefore keeps both tricks and puts New at the
    // end, and Yes to a delete leaves Alpha.
    QTest::newRow("add") << true << AddTitle << AddText << QStringList{"Alpha", "Beta", "New"};
    QTest::newRow("delete") << false << DeleteTitle << DeleteText << QStringList{"Alpha"};
}

void TestEditor::editorCommandsAskFirstAndNoChangesNothing()
{
    QFETCH(bool, add);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, entriesAfterYes);
    // Both helpers have the same signature, so the choice gives a plain function pointer and one
    // test body serves both commands.
    const auto answer = add ? AddAnswering : DeleteAnswering;
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    ReadyForEditing(f, 1, QStringLiteral("New instructions"));
    // Brings the help label up first, so that finding it hidden later proves that the command hid
    // it.
    w.HelpMatch_Click();
    const QStringList board = Board(w);
    const QStringList module = Module(w);

    answer(f, false);

    // The prompter's boxes pile up over the life of the window. One box after a No means the
    // question alone, with no notice behind it.
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.boxes[0].title, title);
    QCOMPARE(f.prompter.boxes[0].text, text);
    QVERIFY(f.prompter.boxes[0].confirmation);
    QVERIFY(w.LabHelp->isHidden()); // hidden before the question
    QCOMPARE(f.libraryBytes(), Alpha + Beta);
    QCOMPARE(Board(w), board);
    QCOMPARE(Module(w), module);

    // The same window and the same preparation now get a Yes. This shows that it was the answer
    // that held the command back, not a check that would have failed anyway.
    answer(f, true);
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(ListEntries(w), entriesAfterYes);
}

// --- Capture
// --------------------------------------------------------------------------------------

void TestEditor::captureTakesTheTopLeftCornerInTheInclusiveRectangle_data()
{
    QTest::addColumn<int>("sprite");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<QStringList>("trick");
    QTest::addColumn<QStringList>("solution");

    const QStringList none;
    // These rows pin the edges. The TRICK box takes corners from 150 to 339 across and 140 to 269
    // down, giving placements 0 to 189 and 0 to 129; 340 or 270 is already outside. The SOLUTION
    // box is the same size, 140 pixels lower, from 280 to 409.
    QTest::newRow("TRICK top-left corner") << 5 << 150.f << 140.f << QStringList{"0,0,0"} << none;
    QTest::newRow("TRICK bottom-right corner")
        << 5 << 339.f << 269.f << QStringList{"189,129,0"} << none;
    QTest::newRow("TRICK top-right corner")
        << 5 << 339.f << 140.f << QStringList{"189,0,0"} << none;
    QTest::newRow("TRICK bottom-left corner")
        << 5 << 150.f << 269.f << QStringList{"0,129,0"} << none;
    QTest::newRow("right of the TRICK box") << 5 << 340.f << 200.f << none << none;
    QTest::newRow("below the TRICK box") << 5 << 200.f << 270.f << none << none;
    QTest::newRow("in the gap between the boxes") << 5 << 200.f << 275.f << none << none;
    QTest::newRow("SOLUTION top-left corner")
        << 5 << 150.f << 280.f << none << QStringList{"0,0,0"};
    QTest::newRow("SOLUTION bottom-right corner")
        << 5 << 339.f << 409.f << none << QStringList{"189,129,0"};
    QTest::newRow("below the SOLUTION box") << 5 << 200.f << 410.f << none << none;
    // Most of a match may cover the box; only its top-left corner counts.
    QTest::newRow("crossing the left edge") << 40 << 149.5f << 200.f << none << none;
    QTest::newRow("crossing the top edge") << 5 << 200.f << 139.f << none << none;
    QTest::newRow("sticking out past the bottom-right")
        << 40 << 330.f << 265.f << QStringList{"180,125,4"} << none;
    // Measured from the box corner, 0.5 goes to 0 and 2.5 to 2. Rounding halves upwards would give
    // 1 and 3.
    QTest::newRow("half pixels round to even, down")
        << 5 << 150.5f << 142.5f << QStringList{"0,2,0"} << none;
    // The counterpart of the row above: 1.5 goes to 2 and 3.5 to 4, so cutting off the fraction
    // would fail here, though it passes there.
    QTest::newRow("half pixels round to even, up")
        << 5 << 151.5f << 143.5f << QStringList{"2,4,0"} << none;
    QTest::newRow("a quarter inside the near edges")
        << 5 << 150.25f << 140.75f << QStringList{"0,1,0"} << none;
    // Whether a corner lies inside is decided before rounding. 339.25 would round to the allowed
    // 339, yet it is past the edge and left out, just as 149.5 is on the left side.
    QTest::newRow("a quarter past the far edge") << 5 << 339.25f << 200.f << none << none;
    QTest::newRow("half past the far edge") << 5 << 339.5f << 200.f << none << none;
}

void TestEditor::captureTakesTheTopLeftCornerInTheInclusiveRectangle()
{
    QFETCH(int, sprite);
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(QStringList, trick);
    QFETCH(QStringList, solution);

    WindowFixture f;
    Form1Probe &w = f.form();
    QCOMPARE(w.CountMatchesInBox(w.Shape1), 0); // the home pile lies in neither box
    QCOMPARE(w.CountMatchesInBox(w.Shape2), 0);
    const QStringList board = Board(w);

    f.putSprite(sprite, left, top);
    QCOMPARE(Captured(w, w.Shape1), trick);
    QCOMPARE(Captured(w, w.Shape2), solution);
    // The test's own move is the one thing to undo, and the sprite was never turned. With it back
    // home, the whole board has to equal the snapshot.
    f.putSprite(sprite, HomePlace(sprite).left, HomePlace(sprite).top);
    QCOMPARE(Board(w), board); // capture moves and turns nothing
}

void TestEditor::captureRunsInSpriteIndexOrder()
{
    WindowFixture f;
    Form1Probe &w = f.form();
    Turn(f, 17, 3);
    Turn(f, 63, 12); // from 4 round to 0, the code of sprite 0
    f.putSprite(40, 160, 150);
    f.putSprite(3, 180, 170);
    f.putSprite(17, 200, 190);
    f.putSprite(0, 220, 210);
    f.putSprite(63, 220, 210); // two on one spot give two equal entries
    // Expected in the order 0, 3, 17, 40, 63, although the sprites were placed in the order 40, 3,
    // 17, 0, 63. Sprite 3 at (180, 170), for example, gives "30,30,0" and comes second.
    QCOMPARE(Captured(w, w.Shape1),
             (QStringList{"70,70,0", "30,30,0", "50,50,3", "10,10,4", "70,70,0"}));
}

void TestEditor::captureTakesAllSixtyFourMatchesOfOneBox()
{
    WindowFixture f;
    Form1Probe &w = f.form();
    QStringList expected;
    // Sprites are placed from 63 down to 0, against the index order the capture must follow.
    // Sprite 63 lands 126 pixels from the corner both ways, still within 189 and 129, so all of
    // them count.
    for (int i = 0; i < NumSprites; ++i) {
        f.putSprite(63 - i, 150 + 2 * (63 - i), 280 + 2 * (63 - i));
    }
    for (int i = 0; i < NumSprites; ++i)
        expected.append(QStringLiteral("%1,%1,%2").arg(2 * i).arg(HomePlace(i).code));
    QCOMPARE(w.CountMatchesInBox(w.Shape2), 64);
    QCOMPARE(Captured(w, w.Shape2), expected);
    QCOMPARE(w.CountMatchesInBox(w.Shape1), 0);
}

// Lists sized by an earlier count are shorter than the box's matches now: the capture fills them
// and stops, rather than write past their end.
void TestEditor::captureNeverWritesPastTheListsItWasGiven()
{
    WindowFixture f;
    Form1Probe &w = f.form();
    f.putSprite(3, 160, 150);
    f.putSprite(17, 170, 150);
    f.putSprite(40, 180, 150);
    // Three matches lie in the box but the count given is 2. The capture returns the first two by
    // index, sprites 3 and 17, and leaves out sprite 40.
    const QVector<Placement> captured = w.CaptureMatchesInBox(w.Shape1, 2);

    QCOMPARE(captured, (QVector<Placement>{{10, 10, 0}, {20, 10, 0}}));
}

// --- Copy Trick to Solution
// -----------------------------------------------------------------------

void TestEditor::copyRebuildsTheTrickAndLaysItsCopyInTheSolution()
{
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(1); // Beta is the current trick
    // Choosing Beta laid its match in the TRICK box. Without the reset it would be captured along
    // with the three placed below.
    w.cmdResetMatches_Click();
    // Three different codes result: 2 for sprite 3, 7 for sprite 17 and 12 for sprite 40, which
    // starts at 4. A copy that lost or mixed up an orientation cannot pass.
    Turn(f, 3, 2);
    Turn(f, 17, 7);
    Turn(f, 40, 8);
    f.putSprite(40, 160, 160);
    f.putSprite(3, 180, 180);
    f.putSprite(17, 200, 200);
    f.putSprite(50, 200, 300); // in the SOLUTION box: goes home
    f.putSprite(20, 400, 100); // outside both boxes: goes home
    w.Text1->setText(QStringLiteral("typed"));
    w.Text2->setPlainText(QStringLiteral("typed too"));
    w.HelpMatch_Click();
    const QByteArray file = f.libraryBytes();

    w.cmdCopy->click();

    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(w.LabHelp->isHidden());
    const QStringList board = Board(w);
    QStringList expected;
    // The captured order is 3, 17, 40, so these become sprites 1, 2 and 3, and their copies in the
    // SOLUTION box become 4, 5 and 6. A copy keeps its place within the box, which puts it 140
    // pixels lower: (180, 180) goes to (180, 320).
    const struct {
        float left, top;
        int code;
    } laid[] = {{180, 180, 2}, {200, 200, 7}, {160, 160, 12},
                {180, 320, 2}, {200, 340, 7}, {160, 300, 12}};
    for (int i = 0; i < NumSprites; ++i) {
        const SpritePlace home = HomePlace(i);
        const bool isLaid = i >= 1 && i <= 6;
        const float left = isLaid ? laid[i - 1].left : home.left;
        const float top = isLaid ? laid[i - 1].top : home.top;
        const int code = isLaid ? laid[i - 1].code : home.code;
        // Must read exactly as Board writes it, numbers included. The size is looked up by code,
        // since a sprite that is laid with a new code has to take on that orientation's size too.
        expected.append(QStringLiteral("sprite %1 at %2,%3 tag %4 size %5x%6")
                            .arg(i)
                            .arg(left)
                            .arg(top)
                            .arg(code)
                            .arg(Orientations[code].width)
                            .arg(Orientations[code].height));
    }
    QCOMPARE(board, expected);

    QCOMPARE(w.NumTrickMatches, 3);
    // Placements are measured from the box corner at (150, 140), so the match at (180, 180) is
    // held as 30, 40.
    QCOMPARE(w.TrickMatches, (QVector<Placement>{{30, 40, 2}, {50, 60, 7}, {10, 20, 12}}));
    QCOMPARE(w.NumSolMatches, 3);
    QCOMPARE(w.SolMatches, w.TrickMatches);
    // The copy changes the current trick's matches but not which trick is current: number and
    // selection still point at Beta, even though Text1 now shows Alpha.
    QCOMPARE(w.TrickNum, 1);
    QCOMPARE(w.SelIndex, 1);
    QCOMPARE(w.Text1->text(), QStringLiteral("Alpha")); // the first trick's description
    QCOMPARE(w.TrickInstr, QStringLiteral("Turn one\r\nso it points up\r\n"));
    // TrickInstr keeps CR LF after each line, while a QPlainTextEdit hands its line breaks back as
    // LF, hence the two spellings of one text.
    QCOMPARE(w.Text2->toPlainText(), QStringLiteral("Turn one\nso it points up\n"));
    QCOMPARE(f.libraryBytes(), file);
}

void TestEditor::copyOfAnEmptyTrickBoxOnlySaysSo()
{
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(1);
    // Lays Beta's two solution matches as well. The SOLUTION box is then not empty, so the notice
    // can come from nothing but the TRICK box.
    w.cmdShowSolution_Click();
    f.putSprite(1, 200, 275); // the trick's one match out of its box, into the gap
    const QStringList board = Board(w);
    QStringList module = Module(w);

    w.cmdCopy->click();

    QCOMPARE(f.prompter.notices(), QStringList{QStringLiteral("No Trick matches")});
    QCOMPARE(f.prompter.boxes.first().title, QString()); // under the program's title
    QCOMPARE(Board(w), board);
    // TrickMatches still holds Beta's one placement here while its count is 0, because the command
    // stops after counting and before it captures.
    SetField(module, QStringLiteral("NumTrickMatches"),
             QStringLiteral("0")); // the count alone, to none
    QCOMPARE(Module(w), module);
}

void TestEditor::copyOfThirtyOneMatchesUsesSpritesOneToSixtyTwo()
{
    WindowFixture f;
    Form1Probe &w = f.form();
    // The matches start out on sprites 10 to 40, which overlap the sprites 1 to 62 they are laid
    // out on again. The places must therefore all be captured before the first sprite is moved.
    // The last one, at (330, 260), is still inside the box.
    for (int n = 0; n < 31; ++n)
        f.putSprite(10 + n, 150 + 6 * n, 140 + 4 * n);

    w.cmdCopy_Click();

    QVERIFY(f.prompter.boxes.isEmpty());
    QCOMPARE(w.Text1->text(), QString()); // a library without tricks has one empty description
    QCOMPARE(w.NumTrickMatches, 31);
    QCOMPARE(w.NumSolMatches, 31);
    // The trick takes sprites 1 to 31 and its copy 32 to 62, the copy again 140 pixels lower. That
    // uses every sprite except 0 and 63, which the loop below expects at home.
    for (int n = 0; n < 31; ++n) {
        QCOMPARE(w.Image2[1 + n]->left(), 150.f + 6 * n);
        QCOMPARE(w.Image2[1 + n]->top(), 140.f + 4 * n);
        QCOMPARE(w.Image2[32 + n]->left(), 150.f + 6 * n);
        QCOMPARE(w.Image2[32 + n]->top(), 280.f + 4 * n);
    }
    for (int i : {0, 63}) {
        QCOMPARE(w.Image2[i]->left(), HomePlace(i).left);
        QCOMPARE(w.Image2[i]->top(), HomePlace(i).top);
    }
}

void TestEditor::copyOfThirtyTwoOrMoreMatchesIsRefusedWithNothingChanged_data()
{
    QTest::addColumn<int>("matches");
    // A trick of 32 and its copy would need sprites 1 to 64, and the highest index is 63. With 64
    // matches the trick alone would need the same range.
    QTest::newRow("32, one too many for the copy") << 32;
    QTest::newRow("all 64, too many for the trick itself") << 64;
}

void TestEditor::copyOfThirtyTwoOrMoreMatchesIsRefusedWithNothingChanged()
{
    QFETCH(int, matches);
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(1);
    w.cmdResetMatches_Click();
    // Lays the matches in rows of 32, five pixels apart. The last column is at 305 and the second
    // row at 180, so even all 64 have their corners inside the TRICK box.
    for (int i = 0; i < matches; ++i) {
        const int column = i % 32;
        const int row = i / 32;
        f.putSprite(i, 150 + column * 5, 140 + row * 40);
    }
    const QStringList board = Board(w);
    const QStringList module = Module(w);

    w.cmdCopy_Click();

    QCOMPARE(f.prompter.boxes.size(), 1);
    const ScriptedPrompter::Box box = f.prompter.boxes.first();
    QVERIFY(!box.confirmation);
    QCOMPARE(box.title, QString());
    // The notice has to name the limit, so that the user learns how many matches a copy can take.
    QVERIFY2(box.text.contains(QStringLiteral("31")), qPrintable(box.text));
    QCOMPARE(Board(w), board);
    // The empty box sets NumTrickMatches to 0 before it is refused; here even that count has to
    // stay as it was.
    QCOMPARE(Module(w), module);
    QVERIFY(!f.prompter.ended);
}

void TestEditor::secondCopyStraightAfterChangesNothing()
{
    WindowFixture f(Alpha);
    Form1Probe &w = f.form();
    Turn(f, 40, 5);
    f.putSprite(40, 160, 160);
    f.putSprite(3, 180, 180);
    f.putSprite(17, 200, 200);
    // After this copy the matches are sprites 1 to 6, laid in the order they were captured. A
    // second copy thus finds the same three placements in the same order and lays each sprite
    // where it already is.
    w.cmdCopy_Click();
    const QStringList board = Board(w);
    const QStringList module = Module(w);

    w.cmdCopy_Click();

    QVERIFY(f.prompter.boxes.isEmpty());
    QCOMPARE(Board(w), board);
    QCOMPARE(Module(w), module);
}

// --- Add && Save New Trick
// ------------------------------------------------------------------------

void TestEditor::addChecksInOrderAndOnlyTakesTheInstructions_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<bool>("trickBox");
    QTest::addColumn<bool>("solutionBox");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("instructionsTaken");

    const QString i = QStringLiteral("Do this\nthen that");
    // The checks go in a fixed order: description, instructions, TRICK box, SOLUTION box. Rows
    // that lack several things at once expect the message for the first of them. The typed
    // instructions become the current trick's only once the description check is passed.
    QTest::newRow("no description") << "" << i << true << true << "No description" << false;
    QTest::newRow("nothing at all") << ""
                                    << "" << false << false << "No description" << false;
    QTest::newRow("no instructions") << "D"
                                     << "" << true << true << "No instructions" << true;
    QTest::newRow("no instructions, no matches")
        << "D"
        << "" << false << false << "No instructions" << true;
    QTest::newRow("no trick matches") << "D" << i << false << true << "No Trick matches" << true;
    QTest::newRow("no matches at all") << "D" << i << false << false << "No Trick matches" << true;
    QTest::newRow("no solution matches")
        << "D" << i << true << false << "No Solution matches" << true;
    // A line break in the description is no reason to skip the checks before it is looked at.
    QTest::newRow("broken description, no instructions")
        << "D\nE"
        << "" << true << true << "No instructions" << true;
}

void TestEditor::addChecksInOrderAndOnlyTakesTheInstructions()
{
    QFETCH(QString, description);
    QFETCH(QString, instructions);
    QFETCH(bool, trickBox);
    QFETCH(bool, solutionBox);
    QFETCH(QString, message);
    QFETCH(bool, instructionsTaken);

    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(1);
    w.cmdResetMatches_Click();
    if (trickBox)
        f.putSprite(5, 200, 200);
    if (solutionBox)
        f.putSprite(6, 200, 350);
    FillTexts(f, description, instructions);
    const QStringList board = Board(w);
    QStringList module = Module(w);

    AddAnswering(f, true);

    // The question is box 0 and the refusal box 1, so the checks run after the Yes.
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.prompter.boxes[1].text, message);
    QCOMPARE(f.prompter.boxes[1].title, QString());
    QVERIFY(!f.prompter.boxes[1].confirmation);
    QCOMPARE(f.libraryBytes(), Alpha + Beta);
    QCOMPARE(Board(w), board);
    // Even a refused add leaves the typed instructions in TrickInstr, with CR LF for the box's LF
    // and no line end added at the end. The other fields must still be Beta's.
    if (instructionsTaken)
        SetField(module, QStringLiteral("TrickInstr"),
                 QString(instructions).replace(u'\n', "\r\n"));
    QCOMPARE(Module(w), module);
}

void TestEditor::addWritesTheArrowTrickDraggedOntoTheBoard()
{
    WindowFixture f("My tricks\r\n" + Alpha);
    Form1Probe &w = f.form();

    // Home: sprite 1 upright at (176, 70), sprite 33 horizontal at (170, 76), sprite 2 at (192,
    // 70).
    Drag(f, 1, 14, 90);
    Drag(f, 33, 20, 110);
    // Eight steps take sprite 2 from code 0 to 8 and leave its corner where it was, which the drag
    // relies on: (192, 70) moved by (-2, 230) is (190, 300).
    Turn(f, 2, 8);
    Drag(f, 2, -2, 230);
    QCOMPARE(w.Image2[1]->left(), 190.f);
    QCOMPARE(w.Image2[1]->top(), 160.f);
    QCOMPARE(w.Image2[33]->left(), 190.f);
    QCOMPARE(w.Image2[33]->top(), 186.f);
    QCOMPARE(w.Image2[2]->left(), 190.f);
    QCOMPARE(w.Image2[2]->top(), 300.f);
    w.Text1->clear();
    // Uses real key events, unlike FillTexts, so this test goes the whole way a user does:
    // dragging, turning, typing, then the menu command.
    QTest::keyClicks(w.Text1, QStringLiteral("Arrow"));
    w.Text2->clear();
    QTest::keyClicks(w.Text2, QStringLiteral("Move one match"));
    const QStringList board = Board(w);

    AddAnswering(f, true);

    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(f.libraryBytes(), "My tricks\r\n" + Alpha + ArrowRecord);
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Arrow"}));
    // Refilling the list drops the selection, but the trick just added stays current: its
    // instructions, counts and placements are kept, and the board is not touched.
    QCOMPARE(w.ListTricks->currentRow(), -1);
    QCOMPARE(w.SelIndex, -1);
    QCOMPARE(w.NumTricks, 2);
    QCOMPARE(w.TrickNum, 0);
    QCOMPARE(w.TrickInstr, QStringLiteral("Move one match"));
    QCOMPARE(w.NumTrickMatches, 2);
    // Worked from the corners: 190 - 150 is 40, 160 - 140 is 20 and 186 - 140 is 46. The solution
    // match at 300 is measured from 280, which gives 20 again.
    QCOMPARE(w.TrickMatches, (QVector<Placement>{{40, 20, 0}, {40, 46, 4}}));
    QCOMPARE(w.NumSolMatches, 1);
    QCOMPARE(w.SolMatches, (QVector<Placement>{{40, 20, 8}}));
    QCOMPARE(Board(w), board);
    QCOMPARE(w.Text1->text(), QStringLiteral("Arrow"));

    // The new trick is the list's last entry, and choosing it brings it back.
    w.ListTricks->setCurrentRow(1);
    w.cmdShowSolution_Click();
    QVERIFY(!f.prompter.ended);
    QCOMPARE(w.Text1->text(), QStringLiteral("Arrow"));
    // The record holds two instruction lines, the second one blank, and each is read back with a
    // line end. That is why two line breaks follow a text that was typed with none.
    QCOMPARE(w.Text2->toPlainText(), QStringLiteral("Move one match\n\n"));
    QCOMPARE(w.Image2[1]->left(), 190.f);
    QCOMPARE(w.Image2[1]->top(), 160.f);
    QCOMPARE(w.Image2[1]->tag, QStringLiteral("0"));
    // The horizontal match was sprite 33 when it was added. The file stores places and codes but
    // no sprite numbers, so on loading the matches are dealt out from sprite 1 in file order, the
    // solution following the trick.
    QCOMPARE(w.Image2[2]->left(), 190.f);
    QCOMPARE(w.Image2[2]->top(), 186.f);
    QCOMPARE(w.Image2[2]->tag, QStringLiteral("4"));
    QCOMPARE(w.Image2[3]->left(), 190.f);
    QCOMPARE(w.Image2[3]->top(), 300.f);
    QCOMPARE(w.Image2[3]->tag, QStringLiteral("8"));
}

void TestEditor::addAppendsAfterEverythingTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("before");

    // The second column is what must stand in front of the new record: the old bytes as they are,
    // with CR LF added only where the last line has no end. A lone CR already ends a line, so that
    // file stays as it is, and an empty file gets no blank line first.
    QTest::newRow("trailing remarks") << Alpha + "a remark\r\n\r\n" << Alpha + "a remark\r\n\r\n";
    QTest::newRow("no final line end") << Alpha + "a remark" << Alpha + "a remark\r\n";
    QTest::newRow("last placement without line end") << Alpha.chopped(2) << Alpha;
    QTest::newRow("lone CR line ends")
        << QByteArray(Alpha).replace("\r\n", "\r") << QByteArray(Alpha).replace("\r\n", "\r");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
}

void TestEditor::addAppendsAfterEverythingTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, before);

    WindowFixture f(file);
    Form1Probe &w = f.form();
    // The two extreme corners, the top-left of the TRICK box and the bottom-right of the SOLUTION
    // box, must be written as 0 , 0 and 189 , 129.
    f.putSprite(1, 150, 140);
    f.putSprite(33, 339, 409);
    // The third instruction line is there to be dropped, as a record has room for two. The spaces
    // round the description must reach the file.
    FillTexts(f, QStringLiteral("  Corner  "), QStringLiteral("Two\nlines\nand a third"));

    AddAnswering(f, true);

    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(
        f.libraryBytes(),
        before
            + "*  Corner  \r\n+Two\r\n+lines\r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 189 , 129 , 4 \r\n");
    QCOMPARE(ListEntries(w).last(), QStringLiteral("  Corner"));
}

void TestEditor::addCreatesAMissingFile()
{
    WindowFixture f(Alpha);
    Form1Probe &w = f.form();
    // The file goes after the window has loaded it, so the list still shows Alpha when the command
    // runs. The list is then refilled from the new file, which is why First stands alone in it.
    QVERIFY(QFile::remove(LibraryPath(f)));
    PutSmallTrick(f);
    FillTexts(f, QStringLiteral("First"), QStringLiteral("Go"));

    AddAnswering(f, true);

    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(f.libraryBytes(),
             QByteArray("*First\r\n+Go\r\n+ \r\n 1 \r\n 50 , 10 , 0 \r\n 1 \r\n 60 , 20 , 4 \r\n"));
    QCOMPARE(ListEntries(w), QStringList{"First"});
    QVERIFY(!f.prompter.ended);
}

// A 32,768th trick would make the refill fail and end the program right after saving it.
void TestEditor::addRefusesATrickTheFullListCouldNotCount()
{
    // 32767 is the greatest value of a qint16, the type NumTricks is held in. The records are kept
    // short because so many of them are read when the window opens.
    QByteArray full;
    for (int i = 0; i < 32767; ++i)
        full += "*T\r\n+ \r\n 1 \r\n 0 , 0 , 0 \r\n 1 \r\n 0 , 0 , 0 \r\n";
    WindowFixture f(full);
    Form1Probe &w = f.form();
    QCOMPARE(w.NumTricks, qint16(32767));
    PutSmallTrick(f);
    FillTexts(f, QStringLiteral("One too many"), QStringLiteral("Go"));

    AddAnswering(f, true);

    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY(f.prompter.notices().first().contains(QStringLiteral("full")));
    QCOMPARE(f.libraryBytes(), full);
    QCOMPARE(w.ListTricks->count(), 32767);
    QVERIFY(!f.prompter.ended);
}

void TestEditor::addStoresLatin1AsOneByteAndLoadsItBack()
{
    WindowFixture f;
    Form1Probe &w = f.form();
    PutSmallTrick(f);
    FillTexts(f, QStringLiteral("Caf\u00e9"), QStringLiteral("\u00bfQu\u00e9?"));

    AddAnswering(f, true);

    // In Latin-1 the accented e is the single byte E9 and the opening question mark BF; UTF-8
    // would take two bytes for each. A hex escape swallows every hex digit after it, so a changed
    // text must not put one right behind the escape.
    QVERIFY(f.libraryBytes().endsWith("*Caf\xe9\r\n+\xbfQu\xe9?\r\n+ \r\n 1 \r\n 50 , 10 , 0 \r\n"
                                      " 1 \r\n 60 , 20 , 4 \r\n"));
    w.ListTricks->setCurrentRow(0);
    QCOMPARE(w.Text1->text(), QStringLiteral("Caf\u00e9"));
    QCOMPARE(w.Text2->toPlainText(), QStringLiteral("\u00bfQu\u00e9?\n\n"));
}

// --- Delete Trick && Resave
// -----------------------------------------------------------------------

void TestEditor::deleteWithoutSelectionTouchesNothing()
{
    WindowFixture f(Alpha + Beta + Gamma);
    Form1Probe &w = f.form();
    const QStringList module = Module(w);

    DeleteAnswering(f, true); // nothing chosen since start-up
    // With nothing selected the command still asks its question, then does nothing after the Yes
    // and gives no notice.
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.libraryBytes(), Alpha + Beta + Gamma);
    QCOMPARE(Module(w), module);

    w.ListTricks->setCurrentRow(0);
    DeleteAnswering(f, true);
    QCOMPARE(f.libraryBytes(), Beta + Gamma);
    DeleteAnswering(f, true); // right after a delete nothing is chosen either
    // Three commands, three questions. The last delete must not fall on Beta, although Beta has
    // moved up to the row that was deleted.
    QCOMPARE(f.prompter.boxes.size(), 3);
    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(f.libraryBytes(), Beta + Gamma);
}

void TestEditor::deleteWritesTheOtherLinesBackWithCrLf_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("entries");

    const QByteArray remarks = "My tricks\r\n   indented remark   \r\n\r\n";
    const QByteArray spacedBeta = QByteArray(Beta).replace("*Beta", "   *Beta  ");

    // A trick's lines run from its star line up to the next star line or the end of the file.
    // Remarks above the first star line belong to no trick and must survive; remarks behind a
    // trick go with it.
    QTest::newRow("first, on line 1") << Alpha + Beta << 0 << Beta << QStringList{"Beta"};
    QTest::newRow("first, after remarks")
        << remarks + Alpha + Beta << 0 << remarks + Beta << QStringList{"Beta"};
    QTest::newRow("middle") << Alpha + Beta + Gamma << 1 << Alpha + Gamma
                            << QStringList{"Alpha", "Gamma"};
    QTest::newRow("last, with trailing remarks") << Alpha + Beta + "the end\r\n"
                                                 << 1 << Alpha << QStringList{"Alpha"};
    QTest::newRow("lines between go with the trick")
        << Alpha + "between\r\n" + Beta << 0 << Beta << QStringList{"Beta"};
    QTest::newRow("only trick") << remarks + Gamma << 0 << remarks << QStringList();
    QTest::newRow("only trick, on line 1") << Gamma << 0 << QByteArray() << QStringList();
    // The remaining lines get CR LF whatever they ended with before. This differs from an add,
    // which leaves the old line ends alone.
    QTest::newRow("lone CR line ends") << QByteArray(Alpha + Beta + Gamma).replace("\r\n", "\r")
                                       << 0 << Beta + Gamma << QStringList{"Beta", "Gamma"};
    // The line kept last had no end in the old file and must be given one, here and in the row
    // below.
    QTest::newRow("last line without line end")
        << Alpha + Beta.chopped(2) << 0 << Beta << QStringList{"Beta"};
    QTest::newRow("next trick only its description, on the last line")
        << Alpha + "*Lone" << 0 << QByteArray("*Lone\r\n") << QStringList{"Lone"};
    QTest::newRow("spaces before the star")
        << Alpha + spacedBeta + Gamma << 1 << Alpha + Gamma << QStringList{"Alpha", "Gamma"};
    // The list shows "Beta", yet the line with spaces on both sides of it must be written back
    // with those spaces.
    QTest::newRow("spaced description kept as written")
        << Alpha + spacedBeta + Gamma << 2 << Alpha + spacedBeta << QStringList{"Alpha", "Beta"};
}

void TestEditor::deleteWritesTheOtherLinesBackWithCrLf()
{
    QFETCH(QByteArray, file);
    QFETCH(int, row);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, entries);

    WindowFixture f(file);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(row);
    QVERIFY(!f.prompter.ended);
    const QStringList board = Board(w);
    const QStringList module = Module(w);

    DeleteAnswering(f, true);

    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(f.libraryBytes(), expected);
    QCOMPARE(ListEntries(w), entries);
    QCOMPARE(w.ListTricks->currentRow(), -1);
    QCOMPARE(w.SelIndex, -1);
    // The deleted trick stays on the board and in the boxes.
    QCOMPARE(Board(w), board);
    // NumTricks, SelIndex and the list do change, so the snapshots cannot be compared whole; the
    // remaining fields are compared by name.
    const QStringList now = Module(w);
    for (const char *name : {"TrickNum", "TrickInstr", "NumTrickMatches", "TrickMatches",
                             "NumSolMatches", "SolMatches", "Text1", "Text2"})
        QCOMPARE(FieldOf(now, QLatin1String(name)), FieldOf(module, QLatin1String(name)));
}

void TestEditor::deleteWorksOnFilesOfMoreThan32767Lines()
{
    QByteArray remarks;
    for (int i = 1; i <= 40000; ++i)
        remarks += "remark " + QByteArray::number(i) + "\r\n";
    WindowFixture f(Alpha + remarks + Beta + Gamma);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(1);
    QCOMPARE(w.Text1->text(), QStringLiteral("Beta"));

    DeleteAnswering(f, true);

    QCOMPARE(f.prompter.notices(), QStringList());
    QCOMPARE(f.libraryBytes(), Alpha + remarks + Gamma);
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Gamma"}));
}

// --- Nothing lost
// ---------------------------------------------------------------------------------

void TestEditor::folderInPlaceOfTheFileIsReportedAndChangesNothing_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("delete") << false;
}

void TestEditor::folderInPlaceOfTheFileIsReportedAndChangesNothing()
{
    QFETCH(bool, add);
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    ReadyForEditing(f, 0, QStringLiteral("Go"));
    // The swap comes after the window has loaded the file and a trick was chosen, so that the save
    // is the first to meet the folder. Permissions would not do here, as root passes over them.
    QVERIFY(QFile::remove(LibraryPath(f)));
    QVERIFY(QDir().mkdir(LibraryPath(f)));
    const QStringList board = Board(w);
    const QStringList entries = ListEntries(w);

    AddOrDeleteAnsweringYes(f, add);

    QCOMPARE(f.prompter.boxes.size(), 2);
    const ScriptedPrompter::Box notice = f.prompter.boxes[1];
    QVERIFY(!notice.confirmation);
    QCOMPARE(notice.title, QString());
    QVERIFY2(notice.text.contains(QStringLiteral("'Sparvel.txt'")), qPrintable(notice.text));
    QVERIFY(!f.prompter.ended);
    QVERIFY(w.window.isVisible());
    QVERIFY(QFileInfo(LibraryPath(f)).isDir());
    // The folder must not be replaced by a file, and no temporary or new file may be left inside
    // it.
    QVERIFY(QDir(LibraryPath(f)).isEmpty());
    QCOMPARE(Board(w), board);
    QCOMPARE(ListEntries(w), entries);
}

void TestEditor::writeFailingMidwayLeavesTheFileWhole_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("ignoreSignal");
    QTest::newRow("add") << true << true;
    QTest::newRow("delete") << false << true;
    // A file size limit set by the user's shell: the signal must not end the program with the
    // trick on the board unsaved.
    QTest::newRow("add, SIGXFSZ at its default action") << true << false;
    QTest::newRow("delete, SIGXFSZ at its default action") << false << false;
}

void TestEditor::writeFailingMidwayLeavesTheFileWhole()
{
    QFETCH(bool, add);
    QFETCH(bool, ignoreSignal);
    QByteArray file = "My tricks\r\n" + Alpha + Beta + Gamma;
    // Padding of nearly 4,000 bytes makes sure that a delete, which removes just Alpha's lines,
    // still has far more than half of the old size to write.
    for (int i = 0; i < 200; ++i)
        file += "padding remark " + QByteArray::number(i) + "\r\n";
    WindowFixture f(file);
    Form1Probe &w = f.form();
    ReadyForEditing(f, 0, QStringLiteral("Go"));
    const QStringList folder = FolderEntries(f);

    {
        // The new content is larger than this for either command, the old file too.
        const rlim_t limit = add ? rlim_t(file.size() + 10) : rlim_t(file.size() / 2);
        // An add is allowed 10 bytes more than the old file, and the new record needs 55. A delete
        // is allowed half the file. The inner block ends the limit before the checks, so reading
        // back and reporting are not affected by it.
        FileSizeLimit guard(limit, ignoreSignal);
        QVERIFY(guard.active);
        AddOrDeleteAnsweringYes(f, add);
    }

    QCOMPARE(f.libraryBytes(), file);
    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY2(f.prompter.notices().first().contains(QStringLiteral("'Sparvel.txt'")),
             qPrintable(f.prompter.notices().first()));
    QVERIFY(!f.prompter.ended);
    QCOMPARE(f.libraryBytes(), file);
    // No temporary file left behind; the lock file stays, for the next save.
    QStringList after = FolderEntries(f);
    QStringList expected = folder + QStringList{"Sparvel.txt.lock"};
    after.sort();
    expected.sort();
    QCOMPARE(after, expected);
    // The list is not refilled and Alpha stays chosen, so the same command can be given again once
    // there is room.
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(w.SelIndex, 0);
}

void TestEditor::fileKeepsItsPermissions_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<int>("mode");
    // With the common umask of 022 a new file gets 0644. None of these modes equals that, so a
    // file that was written anew has them only if they were carried over.
    QTest::newRow("add, 0640") << true << 0640;
    QTest::newRow("delete, 0640") << false << 0640;
    QTest::newRow("add, 0604") << true << 0604;
    QTest::newRow("delete, 0600") << false << 0600;
}

void TestEditor::fileKeepsItsPermissions()
{
    QFETCH(bool, add);
    QFETCH(int, mode);
    WindowFixture f(Alpha + Beta);
    const QByteArray path = QFile::encodeName(LibraryPath(f));
    QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    ReadyForEditing(f, 0, QStringLiteral("Go"));

    AddOrDeleteAnsweringYes(f, add);

    QCOMPARE(f.prompter.notices(), QStringList());
    const QByteArray added =
        "*New\r\n+Go\r\n+ \r\n 1 \r\n 50 , 10 , 0 \r\n 1 \r\n 60 , 20 , 4 \r\n";
    QCOMPARE(f.libraryBytes(), add ? Alpha + Beta + added : Beta);
    struct stat info {};
    QCOMPARE(::stat(path.constData(), &info), 0);
    // The mask drops the bits for the file type and keeps the permissions together with the
    // set-user, set-group and sticky bits.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

void TestEditor::textLatin1CannotHoldIsNotSaved_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<QString>("named"); // empty: saved

    // Latin-1 ends at U+00FF and the euro sign is U+20AC. The third column is the word the notice
    // must contain, so that the user knows which box to correct.
    QTest::newRow("euro in the description") << "Five \u20ac"
                                             << "Go"
                                             << "description";
    QTest::newRow("euro in the first instruction line") << "D"
                                                        << "Pay \u20ac5\nthen"
                                                        << "instructions";
    QTest::newRow("euro in the second instruction line") << "D"
                                                         << "Pay\n\u20ac5"
                                                         << "instructions";
    // This character takes two UTF-16 units in a QString, and the check must hold for such a pair
    // as well.
    QTest::newRow("beyond the basic plane") << "Fire \U0001F525"
                                            << "Go"
                                            << "description";
    // Only two lines are stored; a third is never written, so nothing in it is changed.
    QTest::newRow("euro in an unstored third line") << "D"
                                                    << "one\ntwo\n\u20ac"
                                                    << "";
}

void TestEditor::textLatin1CannotHoldIsNotSaved()
{
    QFETCH(QString, description);
    QFETCH(QString, instructions);
    QFETCH(QString, named);

    WindowFixture f(Alpha);
    Form1Probe &w = f.form();
    PutSmallTrick(f);
    FillTexts(f, description, instructions);

    AddAnswering(f, true);

    if (named.isEmpty()) {
        QCOMPARE(f.prompter.notices(), QStringList());
        QCOMPARE(f.libraryBytes(),
                 Alpha + "*D\r\n+one\r\n+two\r\n 1 \r\n 50 , 10 , 0 \r\n 1 \r\n 60 , 20 , 4 \r\n");
        return;
    }
    QCOMPARE(f.prompter.notices().size(), 1);
    const QString notice = f.prompter.notices().first();
    QVERIFY2(notice.contains(named), qPrintable(notice));
    QCOMPARE(f.libraryBytes(), Alpha);
    QCOMPARE(ListEntries(w), QStringList{"Alpha"});
    QVERIFY(!f.prompter.ended);
}

void TestEditor::descriptionLineBreakNeverReachesTheFile_data()
{
    QTest::addColumn<QString>("description");
    // A description is one line of the record. With a break in it, its second half would stand in
    // the file as a line of its own, behind the star line and before the instructions.
    QTest::newRow("LF") << QStringLiteral("two\nlines");
    QTest::newRow("CR") << QStringLiteral("two\rlines");
    QTest::newRow("CR LF") << QStringLiteral("two\r\nlines");
    // Nothing would follow the break here, but it is still refused, not trimmed away.
    QTest::newRow("trailing LF") << QStringLiteral("one\n");
}

void TestEditor::descriptionLineBreakNeverReachesTheFile()
{
    QFETCH(QString, description);
    WindowFixture f(Alpha);
    Form1Probe &w = f.form();
    PutSmallTrick(f);
    FillTexts(f, QString(), QStringLiteral("Go"));
    w.Text1->setText(description); // as a paste or a program could put it there

    AddAnswering(f, true);

    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY(!f.prompter.ended);
    QCOMPARE(f.libraryBytes(), Alpha);
    QCOMPARE(ListEntries(w), QStringList{"Alpha"});
}

void TestEditor::deleteRefusesWhenTheFileNoLongerHoldsTheTrick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("fewer tricks") << 2 << Alpha + Beta << QStringList{"Alpha", "Beta"};
    QTest::newRow("no tricks at all") << 0 << QByteArray("only remarks now\r\n") << QStringList();
    // Beta is still in the file, one place further down. It is not searched for: row 1 now holds
    // Gamma, and that is reason enough to refuse.
    QTest::newRow("another trick in its place")
        << 1 << Alpha + Gamma + Beta << QStringList{"Alpha", "Gamma", "Beta"};
}

void TestEditor::deleteRefusesWhenTheFileNoLongerHoldsTheTrick()
{
    QFETCH(int, row);
    QFETCH(QByteArray, changed);
    QFETCH(QStringList, entries);

    WindowFixture f(Alpha + Beta + Gamma);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(row);
    f.writeLibrary(changed); // another program rewrites the file after the click

    DeleteAnswering(f, true);

    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY(!f.prompter.ended);
    QCOMPARE(f.libraryBytes(), changed);
    // After the refusal the list shows the file as it is now, with nothing selected, so the user
    // has to choose again from current entries.
    QCOMPARE(ListEntries(w), entries);
    QCOMPARE(w.ListTricks->currentRow(), -1);
    QCOMPARE(w.SelIndex, -1);
}

// The file changed after the click without losing the selected trick's number or description: a
// trick of the same name moved up into its place, or the trick itself was edited. The trick on
// the board is no longer the one at its place in the file, so nothing is deleted.
void TestEditor::deleteRefusesWhenTheSelectedTrickChanged_data()
{
    const QByteArray untitled50 =
        "*Untitled\r\n+Go\r\n+ \r\n 1 \r\n 50 , 10 , 0 \r\n 1 \r\n 50 , 10 , 4 \r\n";
    const QByteArray untitled90 =
        "*Untitled\r\n+Go\r\n+ \r\n 1 \r\n 90 , 10 , 0 \r\n 1 \r\n 90 , 10 , 4 \r\n";
    const QByteArray omega = "*Omega\r\n+Go\r\n+ \r\n 1 \r\n 5 , 5 , 0 \r\n 1 \r\n 5 , 5 , 8 \r\n";
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("after");
    // The chosen trick was the one with 50, at row 1. With Alpha gone, row 1 holds the one with
    // 90, of the same name. Number and description both agree, so a check of those two would
    // delete the wrong trick.
    QTest::newRow("the trick before it removed")
        << Alpha + untitled50 + untitled90 + omega << 1 << untitled50 + untitled90 + omega;
    // The replacement hits both placements, in the trick and in the solution, while the star line
    // stays the same.
    QTest::newRow("its matches edited")
        << Alpha + untitled50 + omega << 1
        << Alpha + QByteArray(untitled50).replace(" 50 ,", " 51 ,") + omega;
    // A remark behind a trick would be deleted along with it, so a new one there counts as a
    // change to the trick.
    QTest::newRow("a remark added after it")
        << Alpha + untitled50 + omega << 1 << Alpha + untitled50 + "remark\r\n" + omega;
    // Even line ends alone count: the trick's bytes are compared, not just the numbers read from
    // them.
    QTest::newRow("its line ends changed")
        << Alpha + untitled50 + omega << 1
        << Alpha + QByteArray(untitled50).replace("\r\n", "\n") + omega;
}

void TestEditor::deleteRefusesWhenTheSelectedTrickChanged()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QByteArray, after);
    WindowFixture f(before);
    Form1Probe &w = f.form();
    w.ListTricks->setCurrentRow(row);
    QCOMPARE(w.Text1->text(), QStringLiteral("Untitled"));
    f.writeLibrary(after); // another program changes the file after the click

    DeleteAnswering(f, true);

    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY2(f.prompter.notices().first().startsWith(QStringLiteral("'Sparvel.txt' has changed")),
             qPrintable(f.prompter.notices().first()));
    QCOMPARE(f.libraryBytes(), after);
    // The expected number of entries is read from the changed file itself, which shows that the
    // list was refilled from it.
    QCOMPARE(ListEntries(w).size(), int(ReadTrickList(after).tricks.size()));
    QCOMPARE(w.SelIndex, -1);
    QVERIFY(!f.prompter.ended);
}

// Another window (here the test itself) is in the middle of a save: the command waits a few
// seconds for it, then says so and writes nothing, the trick on the board kept for another try.
void TestEditor::saveWhileAnotherWindowHoldsTheLockWritesNothing_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("delete") << false;
}

void TestEditor::saveWhileAnotherWindowHoldsTheLockWritesNothing()
{
    QFETCH(bool, add);
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    ReadyForEditing(f, 0, QStringLiteral("Go"));
    const QStringList board = Board(w);
    // A second lock object in the same process stands in for the other window, so the lock has to
    // shut out another holder even within one process.
    LibraryLock other(LibraryPath(f));
    QVERIFY(other.acquire());
    // A short wait: what is tested is that the command gives up and says so, not how long it waits.
    qputenv("SPARVEL_LOCK_WAIT_MS", "300");
    // A failed check returns from the test early. The guard clears the variable even then, so that
    // later tests are not left with the short wait.
    const auto restore = qScopeGuard([] { qunsetenv("SPARVEL_LOCK_WAIT_MS"); });

    AddOrDeleteAnsweringYes(f, add);

    QCOMPARE(f.prompter.notices().size(), 1);
    const QString notice = f.prompter.notices().first();
    QVERIFY2(notice.startsWith(
                 add ? QStringLiteral("The trick was not saved: cannot lock 'Sparvel.txt': ")
                     : QStringLiteral("The trick was not deleted: cannot lock 'Sparvel.txt': ")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("Sparvel.txt.lock")), qPrintable(notice));
    QVERIFY(notice.endsWith(QStringLiteral("\r\nThe file was left as it was.")));
    QCOMPARE(f.libraryBytes(), Alpha + Beta);
    QCOMPARE(Board(w), board);
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Beta"}));

    // Nothing is laid or typed again before the second try. That it succeeds shows that the
    // refusal kept the selection, the matches and the texts; the single notice counted is still
    // the first one.
    other.release();
    AddOrDeleteAnsweringYes(f, add);
    QCOMPARE(f.prompter.notices().size(), 1);
    QCOMPARE(ListEntries(w).size(), add ? 3 : 1);
}

// Where the lock file goes stands something that no lock can be taken on. A FIFO there once froze
// the window (and the typed trick was lost when it was killed), a folder there was blamed on
// another window: now the command says at once what stands there, and keeps the trick on the
// board for another try.
void TestEditor::lockFileThatIsNoRegularFileIsReportedAtOnce_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("fifo");
    QTest::newRow("add, FIFO") << true << true;
    QTest::newRow("delete, FIFO") << false << true;
    QTest::newRow("add, folder") << true << false;
}

void TestEditor::lockFileThatIsNoRegularFileIsReportedAtOnce()
{
    QFETCH(bool, add);
    QFETCH(bool, fifo);
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    ReadyForEditing(f, 0, QStringLiteral("Go"));
    const QStringList board = Board(w);
    const QString lock = LibraryPath(f) + QStringLiteral(".lock");
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0666), 0);
    else
        QVERIFY(QDir().mkdir(lock));

    // Stands over the command because opening a FIFO with nobody at its other end can block
    // without end, and the test would hang instead of failing.
    const Watchdog watchdog(20);
    AddOrDeleteAnsweringYes(f, add);

    QCOMPARE(f.prompter.notices().size(), 1);
    const QString notice = f.prompter.notices().first();
    // The whole notice is compared. The three values go into one call of arg, which fills all the
    // places at once, so a percent sign in the folder's path cannot be taken for a place marker.
    QCOMPARE(
        notice,
        QStringLiteral("The trick was not %1: cannot lock 'Sparvel.txt': its lock file %2 is %3, "
                       "not a regular file; it can be removed\r\nThe file was left as it was.")
            .arg(add ? QStringLiteral("saved") : QStringLiteral("deleted"), lock,
                 fifo ? QStringLiteral("a FIFO (named pipe)") : QStringLiteral("a folder")));
    QCOMPARE(f.libraryBytes(), Alpha + Beta);
    QCOMPARE(Board(w), board);
    QVERIFY(!f.prompter.ended);
}

// A library link that another user left in the window's folder (here one of "nobody", in a folder
// of root's) is not followed: the notice names the link and its owner, and the file it points to
// is not touched.
void TestEditor::linkThatAnotherUserPlantedIsNotFollowed_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("delete") << false;
}

void TestEditor::linkThatAnotherUserPlantedIsNotFollowed()
{
    QFETCH(bool, add);
    if (::geteuid() != 0)
        QSKIP("needs root to give a link to another user");
    WindowFixture f(Alpha + Beta);
    Form1Probe &w = f.form();
    const QString library = LibraryPath(f);
    const QString target = f.path(QStringLiteral("private.txt"));
    // The library keeps its content under another name and a link takes its place. QFile::link
    // takes the target first and the link's name second.
    QVERIFY(QFile::rename(library, target));
    QVERIFY(QFile::link(target, library));
    // lchown changes the owner of the link itself. chown would follow it and give the target away,
    // and the link would still be root's. The number 65534 has to be the user called nobody, as
    // the notice gives the name.
    QCOMPARE(::lchown(QFile::encodeName(library).constData(), 65534, 65534), 0);
    ReadyForEditing(f, 0, QStringLiteral("Go"));

    AddOrDeleteAnsweringYes(f, add);

    QCOMPARE(
        f.prompter.notices(),
        QStringList{
            QStringLiteral("The trick was not %1: cannot use 'Sparvel.txt': the symbolic link %2 "
                           "belongs to user nobody, who is neither you nor the owner of the "
                           "folder it stands in (user root), so it is not followed\r\n"
                           "The file was left as it was.")
                .arg(add ? QStringLiteral("saved") : QStringLiteral("deleted"), library)});
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), Alpha + Beta);
    // Still a link: a save that renamed a new file over it would have left a regular file here and
    // the target untouched, which the check of the bytes alone could not tell.
    QVERIFY(QFileInfo(library).isSymLink());
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Beta"}));
}

// A click reads at most 32767 characters of instructions; a trick stored with more would end the
// program at the next click on it.
void TestEditor::addRefusesInstructionsNoClickCouldReadBack()
{
    WindowFixture f(Alpha);
    Form1Probe &w = f.form();
    PutSmallTrick(f);
    // Each stored line counts with its CR LF: 20,000 + 2 + 12,764 + 2 is 32,768, one over the
    // limit. With 12,763 in the second line it comes to exactly 32,767.
    FillTexts(f, QStringLiteral("Long"), QString(20000, u'a') + u'\n' + QString(12764, u'b'));

    AddAnswering(f, true);
    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY2(f.prompter.notices().first().contains(QStringLiteral("too long")),
             qPrintable(f.prompter.notices().first()));
    QCOMPARE(f.libraryBytes(), Alpha);

    // One character fewer fits: the two lines and a CR LF after each.
    FillTexts(f, QStringLiteral("Long"), QString(20000, u'a') + u'\n' + QString(12763, u'b'));
    AddAnswering(f, true);
    // Still the notice of the first try; the second has added none.
    QCOMPARE(f.prompter.notices().size(), 1);
    QCOMPARE(ListEntries(w), (QStringList{"Alpha", "Long"}));
    w.ListTricks->setCurrentRow(1);
    QVERIFY(!f.prompter.ended);
    QCOMPARE(w.TrickInstr.size(), 32767);
}

QTEST_MAIN(TestEditor)
#include "test_editor.moc"
