// SPDX-License-Identifier: GPL-3.0-or-later
// The trick list, loading a trick with a click, and laying out the trick and its solution.

#include "window/windowfixture.h"

#include "app/sprite.h"
#include "board/homepile.h"
#include "board/orientation.h"
#include "library/fileidentity.h"
#include "library/inplacewrite.h"
#include "library/libraryplace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "testlimits.h"

#include <sys/stat.h>

using namespace sparvel;

using Placements = QVector<Placement>;

namespace {

// Drives the program's window against library files built in memory, and checks what the list, the
// text boxes, the matches on the board and the message boxes show afterwards. Trick and Spread
// make the file's bytes, WindowFixture opens a window on them, and a test then selects a row,
// presses a button or calls LoadTrickList. ShowsPlacement, AtHome and Board read the sprites back
// to prove both what moved and what stayed. Messages go to the fixture's prompter, which records
// them and whether the program was ended. The tests share no state, because each builds its own
// fixture.
const QString ListError = QStringLiteral("Error or 'Sparvel.txt' missing\r\nCheck file");
// The two texts tell apart which read failed: ListError is expected when the list is read, at
// start-up or by LoadTrickList, and ReadError when a selected trick is read. They differ only in a
// few words, so a test must compare the whole text.
const QString ReadError = QStringLiteral("Error in 'Sparvel.txt' missing\r\nCheck file");

// Short names for the two areas a placement is measured from. The data rows further down rely on
// their corners: the trick box starts at 150, 140 and the solution box has its top at 280, so
// moving a box changes which offsets pass 32767.
const BoxGeometry TrickBox = TrickBoxGeometry;
const BoxGeometry SolutionBox = SolutionBoxGeometry;

// Puts one blank on each side, so 3 becomes " 3 " and -1 becomes " -1 ". The "fraction" row of the
// broken tricks finds its number by searching for " 3 " with the blanks, so it depends on this
// form.
QByteArray Number(int n)
{
    return " " + QByteArray::number(n) + " ";
}

// One trick as the program writes it, with counts taken from the lists unless given.
QByteArray Trick(const QByteArray &description, const Placements &trick, const Placements &solution,
                 int trickCount = -1, int solutionCount = -1)
{
    // The second instruction line holds a single blank, which stands for an empty line.
    // selectingTrickShowsItInTrickBox cuts exactly these three heading lines off by their length,
    // so a change here must be made there too.
    QByteArray out = "*" + description + "\r\n+Move one match\r\n+ \r\n";
    out += Number(trickCount < 0 ? int(trick.size()) : trickCount) + "\r\n";
    for (const Placement &p : trick)
        out += Number(p.x) + "," + Number(p.y) + "," + Number(p.o) + "\r\n";
    // Without a given count the list's own size is written, so an empty list gives a count of 0.
    // The rows "trick count 0" and "solution count 0" are made that way.
    out += Number(solutionCount < 0 ? int(solution.size()) : solutionCount) + "\r\n";
    for (const Placement &p : solution)
        out += Number(p.x) + "," + Number(p.y) + "," + Number(p.o) + "\r\n";
    return out;
}

// n placements spread over the box, codes running round the 16 directions.
Placements Spread(int n, int codeStart = 0)
{
    Placements placements;
    // Neighbouring matches differ in x, y and code, so a match laid out from the wrong index is
    // noticed. Spread(3) gives 0,0,0 then 3,7,1 then 6,14,2, and Spread(4, 6) has the codes 6, 7,
    // 8 and 9. The remainders keep x below 180, y below 120 and, for a start of 0 or more, the
    // code within 0 to 15, for however many matches.
    for (int i = 0; i < n; ++i)
        placements.append({qint16(3 * i % 180), qint16(7 * i % 120), qint16((codeStart + i) % 16)});
    return placements;
}

// What a user can see of one sprite: its corner, its direction code as text in the tag, and its
// size. Comparison is exact, without a tolerance, so a sprite that was moved and put back only
// roughly counts as changed.
struct SpriteState {
    float left;
    float top;
    QString tag;
    QSize size;
    friend bool operator==(const SpriteState &a, const SpriteState &b)
    {
        return a.left == b.left && a.top == b.top && a.tag == b.tag && a.size == b.size;
    }
};

SpriteState StateOf(const ImageSprite *sprite)
{
    return {sprite->left(), sprite->top(), sprite->tag, sprite->size()};
}

// A snapshot of the whole board in sprite order, entry 0 included. Taken before and after an
// action, two of them compare in one step and show that no sprite moved, turned or changed size.
QVector<SpriteState> Board(Form1Probe &form)
{
    QVector<SpriteState> states;
    for (const ImageSprite *sprite : form.Image2)
        states.append(StateOf(sprite));
    return states;
}

// Sprite s shows placement p in the box: its corner at box corner + offsets, its tag and size
// those of the code.
bool ShowsPlacement(Form1Probe &form, int s, const Placement &p, const BoxGeometry &box)
{
    // p.o is used as an index into Orientations, so callers may pass only codes from 0 to 15; the
    // broken placements are therefore left out of the expected lists. For 40,20,0 in the trick box
    // the corner must be at 150 + 40 = 190 and 140 + 20 = 160.
    const SpriteState expected{box.left + p.x, box.top + p.y, QString::number(p.o),
                               QSize(Orientations[p.o].width, Orientations[p.o].height)};
    const SpriteState state = StateOf(form.Image2[s]);
    if (state == expected)
        return true;
    // QVERIFY reports only the expression that was false, so the real and the expected values are
    // printed here to make a failure readable.
    qWarning("sprite %d at %g, %g tag %s size %dx%d; expected %g, %g tag %s size %dx%d", s,
             state.left, state.top, qPrintable(state.tag), state.size.width(), state.size.height(),
             expected.left, expected.top, qPrintable(expected.tag), expected.size.width(),
             expected.size.height());
    return false;
}

// True while sprite s lies as HomePlace says, with the tag and size of its home code. Tests call
// it for the sprites that a trick should not have used, so a match laid out too many is caught.
bool AtHome(Form1Probe &form, int s)
{
    const SpritePlace home = HomePlace(s);
    const SpriteState expected{
        home.left, home.top, QString::number(home.code),
        QSize(Orientations[home.code].width, Orientations[home.code].height)};
    if (StateOf(form.Image2[s]) == expected)
        return true;
    qWarning("sprite %d is not in its home place", s);
    return false;
}

QStringList ListTexts(const ListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->text(i));
    return texts;
}

// Clicks the middle of an entry as a user would. The click goes to the viewport because entryRect
// is used in the viewport's coordinates. A failing QVERIFY marks the test as failed but returns
// only from this helper, so the calling test still runs on.
void ClickEntry(ListBox *list, int row)
{
    const QRect rect = list->entryRect(row);
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data is not a test itself but fills
// the table whose rows the slot of the same name is run with. A new test must be declared here to
// be run, and the two names must match.
class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    void listShowsEveryDescriptionInFileOrderWithNothingSelected();
    void fileWithoutTricksGivesEmptyList_data();
    void fileWithoutTricksGivesEmptyList();
    void missingLibraryEndsProgramAtStartUp();
    void unreadableOrOverfullLibraryEndsProgram_data();
    void unreadableOrOverfullLibraryEndsProgram();
    void reloadedListShowsFileAsItIsNowWithNothingSelected_data();
    void reloadedListShowsFileAsItIsNowWithNothingSelected();
    void saveCutShortIsFinishedBeforeTheListIsRead();

    void selectingTrickShowsItInTrickBox_data();
    void selectingTrickShowsItInTrickBox();
    void selectionReadsFileAfresh_data();
    void selectionReadsFileAfresh();
    void brokenTrickEndsProgramWithReadError_data();
    void brokenTrickEndsProgramWithReadError();
    void selectedTrickCannotBeDeselected_data();
    void selectedTrickCannotBeDeselected();
    void firstDownAfterTabSelectsFirstTrick();

    void showSolutionBeforeAnyTrickMovesNothing();
    void trickAndSolutionTakeConsecutiveSprites();
    void showSolutionAgainPutsSolutionBackAndTouchesNothingElse();
    void unlayableSolutionIsRefusedWithoutMovingAnything_data();
    void unlayableSolutionIsRefusedWithoutMovingAnything();

    void fifoOrDeviceInPlaceOfTheLibraryGivesTheReadError_data();
    void fifoOrDeviceInPlaceOfTheLibraryGivesTheReadError();
    void giantTextsAreShownOrRefusedWithoutHanging_data();
    void giantTextsAreShownOrRefusedWithoutHanging();
};

void TestLibrary::listShowsEveryDescriptionInFileOrderWithNothingSelected()
{
    // Besides plain tricks the file holds remarks before and between them, a star after leading
    // blanks, two tricks of the same name and one without a name. Of "  *  Arrow   " the blanks
    // after the star stay and the trailing ones go, giving "  Arrow". The nameless trick still
    // counts, which makes four entries.
    WindowFixture f("My tricks\r\n+remark\r\n\r\n" + Trick("Zebra", Spread(2), Spread(1))
                    + "  *  Arrow   \r\n 1\r\n 1,2,3\r\n 1\r\n 1,2,3\r\nremark between tricks\r\n"
                    + Trick("Zebra", Spread(3), Spread(3)) + Trick("", Spread(1), Spread(1)));
    Form1Probe &form = f.form();
    const QStringList expected{"Zebra", "  Arrow", "Zebra", ""};
    QCOMPARE(ListTexts(form.ListTricks), expected);
    QCOMPARE(form.NumTricks, 4);
    QCOMPARE(form.TrickDesc, expected);
    // With nothing selected the row and SelIndex are -1, since both count from 0. TrickNum counts
    // from 1, so its 0 means that no trick is loaded.
    QCOMPARE(form.ListTricks->currentRow(), -1);
    QCOMPARE(form.ListTricks->selectedRow(), -1);
    QCOMPARE(form.SelIndex, -1);
    QCOMPARE(form.TrickNum, 0);
    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(!f.prompter.ended);
}

void TestLibrary::fileWithoutTricksGivesEmptyList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("remarks only") << QByteArray("Tricks to come\r\n+ 1\r\n 2 , 3 , 4\r\n");
}

void TestLibrary::fileWithoutTricksGivesEmptyList()
{
    QFETCH(QByteArray, file);
    WindowFixture f(file);
    QCOMPARE(f.form().ListTricks->count(), 0);
    QCOMPARE(f.form().NumTricks, 0);
    // Without tricks TrickDesc still holds one empty string, although the list has no entry and
    // NumTricks is 0. Code that counts tricks must therefore not go by the size of TrickDesc.
    QCOMPARE(f.form().TrickDesc, QStringList{QString()});
    QCOMPARE(f.form().SelIndex, -1);
    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(!f.prompter.ended);
}

void TestLibrary::missingLibraryEndsProgramAtStartUp()
{
    WindowFixture f(QByteArray(), false);
    QCOMPARE(f.prompter.notices(), QStringList{ListError});
    QVERIFY(f.prompter.ended);
    QVERIFY(!f.form().window.isVisible());
}

// The list is also read after an add or a delete, when the file may have become unreadable.
void TestLibrary::unreadableOrOverfullLibraryEndsProgram_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("file");
    // 32768 descriptions are one more than the largest signed 16-bit number, 32767. The lines have
    // no matches after them, so this file also shows that the count alone is enough to refuse it.
    QByteArray overfull;
    for (int i = 0; i < 32768; ++i)
        overfull += "*T\r\n";
    QTest::newRow("a folder in the file's place") << true << QByteArray();
    QTest::newRow("32768 description lines") << false << overfull;
}

void TestLibrary::unreadableOrOverfullLibraryEndsProgram()
{
    QFETCH(bool, folder);
    QFETCH(QByteArray, file);
    // Starting from a good file gets the window up with one entry, so the error that follows comes
    // from the second reading and not from start-up.
    WindowFixture f(Trick("Arrow", Spread(2), Spread(1)));
    QCOMPARE(f.form().ListTricks->count(), 1);
    const QString name = f.path(QStringLiteral("Sparvel.txt"));
    if (folder) {
        QVERIFY(QFile::remove(name));
        QVERIFY(QDir().mkdir(name));
    } else {
        f.writeLibrary(file);
    }
    f.form().LoadTrickList();
    QCOMPARE(f.prompter.notices(), QStringList{ListError});
    QVERIFY(f.prompter.ended);
    QVERIFY(!f.form().window.isVisible());
}

// The list is read again after every add and delete; whatever changed, it ends up showing the
// file's descriptions in order with no entry selected.
void TestLibrary::reloadedListShowsFileAsItIsNowWithNothingSelected_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The long lists put changes in the middle of many entries: one list lacks the entry at index
    // 120, the other has the 100 entries from 50 to 149 renamed. An update that shifts or skips
    // rows would show up as a wrong order or a stale text.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many.append(QStringLiteral("Trick %1").arg(i));
    QStringList manyChanged = many;
    for (int i = 50; i < 150; ++i)
        manyChanged[i] += QStringLiteral(" again");
    QStringList manyLessOne = many;
    manyLessOne.removeAt(120);

    QTest::newRow("one added") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C", "D"};
    QTest::newRow("middle one gone") << QStringList{"A", "B", "C"} << QStringList{"A", "C"};
    QTest::newRow("one of two twins gone")
        << QStringList{"A", "B", "B", "C"} << QStringList{"A", "B", "C"};
    QTest::newRow("one renamed") << QStringList{"A", "B", "C"} << QStringList{"A", "X", "C"};
    QTest::newRow("first gone") << QStringList{"A", "B", "C"} << QStringList{"B", "C"};
    QTest::newRow("unchanged") << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("all gone") << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("from none") << QStringList{} << QStringList{"A", "B"};
    QTest::newRow("one gone of 200") << many << manyLessOne;
    QTest::newRow("100 of 200 renamed") << many << manyChanged;
}

void TestLibrary::reloadedListShowsFileAsItIsNowWithNothingSelected()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const auto file = [](const QStringList &descriptions) {
        QByteArray bytes = "remark\r\n";
        for (const QString &d : descriptions)
            bytes += Trick(d.toLatin1(), Spread(2), Spread(1));
        return bytes;
    };
    WindowFixture f(file(before));
    Form1Probe &form = f.form();
    QCOMPARE(ListTexts(form.ListTricks), before);
    // Selecting the last trick first gives the reload a selection to clear and makes TrickNum
    // equal to the number of tricks before. When the list starts empty there is nothing to select
    // and TrickNum stays 0, so the check at the end holds for that row too.
    if (!before.isEmpty())
        form.ListTricks->setCurrentRow(int(before.size()) - 1);
    QVERIFY(f.prompter.boxes.isEmpty());

    f.writeLibrary(file(after));
    form.LoadTrickList();

    QVERIFY(f.prompter.boxes.isEmpty());
    QCOMPARE(ListTexts(form.ListTricks), after);
    QCOMPARE(form.TrickDesc, after.isEmpty() ? QStringList{QString()} : after);
    QCOMPARE(form.NumTricks, after.size());
    // The selected row, the current row and SelIndex are three separate values and all must be
    // back at -1. If SelIndex alone kept its number, a command could act on a trick that the user
    // does not see selected.
    QCOMPARE(form.ListTricks->selectedRow(), -1);
    QCOMPARE(form.ListTricks->currentRow(), -1);
    QCOMPARE(form.SelIndex, -1);
    // The trick on the board stays the current one.
    QCOMPARE(form.TrickNum, before.size());
}

// A delete of this user's that was written in place (the library's folder is not theirs to
// write) and cut short by a kill left its copy in the user's data folder and a file holding a
// trick twice. At the next start the window finishes the delete before it reads the list.
void TestLibrary::saveCutShortIsFinishedBeforeTheListIsRead()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // This must be set before the fixture is made, because the copy is kept in the user's data
    // folder and the window looks for it at start-up. The temporary folder keeps the test away
    // from the real one, and the guard removes the variable even when a check returns early.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    const QByteArray old =
        Trick("Alpha", Spread(2), Spread(1)) + Trick("Bravo", Spread(2), Spread(1))
        + Trick("Gamma", Spread(2), Spread(1)) + Trick("Delta", Spread(2), Spread(1));
    const QByteArray deleted = Trick("Alpha", Spread(2), Spread(1))
                               + Trick("Gamma", Spread(2), Spread(1))
                               + Trick("Delta", Spread(2), Spread(1));
    // The cut falls where Delta begins in the finished file, so just Alpha and Gamma get written.
    // The four names have five letters and their tricks the same matches, which makes the blocks
    // equally long: Gamma lands exactly on Bravo, and the file reads Alpha, Gamma, Gamma, Delta.
    const qsizetype cutAt = deleted.indexOf("*Delta");
    QString copy;
    // This function prepares the folder before the window reads the list. The copy has to be kept
    // while the library still holds its old bytes, since the file's identity and old content are
    // handed over with it; only then is the file partly overwritten.
    WindowFixture f([&](const QString &folder) {
        const QString library = folder + QStringLiteral("/Sparvel.txt");
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        PlaceRefusal refusal;
        const std::optional<LibraryPlace> place = FindLibrary(library, &refusal);
        QVERIFY(place);
        QString reason;
        QVERIFY(KeepUnfinishedWrite(*place, *IdentityAt(place->folder.get(), place->name), old,
                                    deleted, &reason));
        copy = UnfinishedWritePath(*place);
        // What the kill left: the tricks after Bravo moved up as far as Gamma.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file was opened for reading and writing, which does not empty it, so the bytes after
        // the cut stay as they were. Opening it for writing only would truncate it and leave a
        // different state from the one a cut-short write in place leaves.
        QVERIFY(file.write(deleted.left(cutAt)) == cutAt);
    });
    QCOMPARE(ListTexts(f.form().ListTricks), (QStringList{"Alpha", "Gamma", "Delta"}));
    // The list alone would not prove the repair, so the file must hold exactly the finished bytes.
    // The copy must be gone as well, and the user gets no message about it.
    QCOMPARE(f.libraryBytes(), deleted);
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(f.prompter.notices(), QStringList());
}

void TestLibrary::selectingTrickShowsItInTrickBox_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("current row set") << false;
    QTest::newRow("mouse click on the entry") << true;
}

void TestLibrary::selectingTrickShowsItInTrickBox()
{
    QFETCH(bool, byMouse);
    // The third and fourth matches lie at or beyond the edges of what Spread produces, with a
    // negative x and a y of 200. They must be shown at their offsets as they stand, not moved or
    // refused.
    const Placements trick{{40, 20, 0}, {0, 0, 5}, {-10, 200, 15}, {189, 129, 12}};
    const Placements solution{{40, 20, 8}, {3, 4, 9}};
    // Second needs three instruction lines of its own, so its heading is written by hand and the
    // one made by Trick is cut off, leaving the counts and matches. Tricks before and after it
    // make sure that the right one is picked out of the file.
    WindowFixture f(
        Trick("First", Spread(3), Spread(2)) + "*Second\r\n+line one\r\n+line two\r\n+ \r\n"
        + Trick("x", trick, solution).mid(int(qstrlen("*x\r\n+Move one match\r\n+ \r\n")))
        + Trick("Third", Spread(1), Spread(1)));
    Form1Probe &form = f.form();

    if (byMouse)
        ClickEntry(form.ListTricks, 1);
    else
        form.ListTricks->setCurrentRow(1);

    QVERIFY(f.prompter.boxes.isEmpty());
    // SelIndex counts from 0 and TrickNum from 1, so the second entry gives 1 and 2.
    QCOMPARE(form.SelIndex, 1);
    QCOMPARE(form.TrickNum, 2);
    QCOMPARE(form.Text1->text(), QStringLiteral("Second"));
    // Each instruction line ends with a line break, the blank third one too. TrickInstr keeps the
    // file's two-character breaks while the text box gives back single ones, which is why the two
    // expected texts differ.
    QCOMPARE(form.TrickInstr, QStringLiteral("line one\r\nline two\r\n\r\n"));
    QCOMPARE(form.Text2->toPlainText(), QStringLiteral("line one\nline two\n\n"));
    QCOMPARE(form.NumTrickMatches, 4);
    QCOMPARE(form.NumSolMatches, 2);
    // The solution is read along with the trick but not laid out yet: its matches wait in
    // SolMatches while the sprites from 5 on are still at home.
    QCOMPARE(form.SolMatches.size(), 2);
    QCOMPARE(form.SolMatches[0].o, 8);
    QCOMPARE(form.SolMatches[1].o, 9);
    // Trick matches take the sprites from 1 upwards, so match i - 1 of the list belongs to sprite
    // i. Sprite 0 is not used and has to stay in its home place.
    for (int i = 1; i <= 4; ++i)
        QVERIFY(ShowsPlacement(form, i, trick[i - 1], TrickBox));
    QVERIFY(AtHome(form, 0));
    for (int i = 5; i < 64; ++i)
        QVERIFY(AtHome(form, i));
}

void TestLibrary::selectionReadsFileAfresh_data()
{
    QTest::addColumn<QByteArray>("newFile");
    QTest::addColumn<bool>("loads");
    QTest::newRow("another trick now has the number")
        << Trick("New one", Spread(1), Spread(1)) + Trick("New two", Spread(6, 3), Spread(2))
        << true;
    QTest::newRow("the file holds fewer tricks now")
        << Trick("Only", Spread(1), Spread(1)) << false;
    QTest::newRow("the file is gone") << QByteArray() << false;
}

void TestLibrary::selectionReadsFileAfresh()
{
    QFETCH(QByteArray, newFile);
    QFETCH(bool, loads);
    WindowFixture f(Trick("One", Spread(2), Spread(1)) + Trick("Two", Spread(2), Spread(1)));
    // An empty byte array stands for a missing file here, so the file is removed instead of being
    // written empty. The window has read its list by now, and only the selection meets the change.
    if (newFile.isEmpty())
        QVERIFY(QFile::remove(f.path(QStringLiteral("Sparvel.txt"))));
    else
        f.writeLibrary(newFile);
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(1);

    if (loads) {
        QVERIFY(f.prompter.boxes.isEmpty());
        // The description comes from the list as it was read; the matches from the file as it is.
        QCOMPARE(form.Text1->text(), QStringLiteral("Two"));
        QCOMPARE(form.NumTrickMatches, 6);
        for (int i = 1; i <= 6; ++i)
            QVERIFY(ShowsPlacement(form, i, Spread(6, 3)[i - 1], TrickBox));
    } else {
        QCOMPARE(f.prompter.notices(), QStringList{ReadError});
        QVERIFY(f.prompter.ended);
        QVERIFY(!form.window.isVisible());
    }
}

void TestLibrary::brokenTrickEndsProgramWithReadError_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Placements>("placed"); // the trick's matches laid out before the failure
    QTest::addColumn<bool>("shown");        // ShowTrick ran: the texts were set

    // Matches are laid out one after the other until one is refused, so those before it stay on
    // the board. With code 16 at index 2 the first two are placed; with code -1 at index 0 none
    // is. In both cases the texts were set already.
    Placements withCode16 = Spread(4);
    withCode16[2].o = 16;
    QTest::newRow("orientation code 16")
        << Trick("Bad", withCode16, Spread(1)) << Spread(2) << true;
    Placements negativeCode = Spread(2);
    negativeCode[0].o = -1;
    QTest::newRow("orientation code -1")
        << Trick("Bad", negativeCode, Spread(1)) << Placements() << true;
    // Sprites 1 to 63 can carry matches, since sprite 0 is left out. Of 64 matches the first 63
    // are therefore placed before the last one fails.
    QTest::newRow("64 trick matches") << Trick("Bad", Spread(64), Spread(1)) << Spread(63) << true;
    Placements farRight = Spread(3);
    farRight[1].x = 32618; // 150 + 32618 is one past 32767
    QTest::newRow("position outside 16 bits")
        << Trick("Bad", farRight, Spread(1)) << Spread(1) << true;
    Placements farDown = Spread(3);
    farDown[2].y = 32628; // 140 + 32628 is one past 32767
    QTest::newRow("y position outside 16 bits")
        << Trick("Bad", farDown, Spread(1)) << Spread(2) << true;
    // From here on the fault is met while the trick is being read, before anything is shown. The
    // board is untouched and the description box keeps the text it started with.
    QTest::newRow("trick count 0") << Trick("Bad", {}, Spread(1)) << Placements() << false;
    QTest::newRow("solution count 0") << Trick("Bad", Spread(2), {}) << Placements() << false;
    // The last line, " 3 , 7 , 1 " with its line break, is 13 bytes long. Cutting 12 leaves a
    // single blank of it, so the second solution match is missing although the count promises two.
    QTest::newRow("file ends early")
        << Trick("Bad", Spread(3), Spread(2)).chopped(12) << Placements() << false;
    QTest::newRow("fraction") << Trick("Bad", Spread(3), Spread(2)).replace(" 3 ", " 3.5 ")
                              << Placements() << false;
}

void TestLibrary::brokenTrickEndsProgramWithReadError()
{
    QFETCH(QByteArray, file);
    QFETCH(Placements, placed);
    QFETCH(bool, shown);
    WindowFixture f(Trick("Good", Spread(2), Spread(1)) + file);
    Form1Probe &form = f.form();
    QCOMPARE(form.ListTricks->count(), 2);

    form.ListTricks->setCurrentRow(1);

    QCOMPARE(f.prompter.notices(), QStringList{ReadError});
    QVERIFY(f.prompter.ended);
    QVERIFY(!form.window.isVisible());
    QCOMPARE(form.Text1->text(), shown ? QStringLiteral("Bad") : QStringLiteral("Description"));
    // Matches placed before the failure are expected to remain, and the loops below check that no
    // others left their home. When nothing was placed this loop does not run and the whole pile is
    // checked.
    for (int i = 1; i <= placed.size(); ++i)
        QVERIFY(ShowsPlacement(form, i, placed[i - 1], TrickBox));
    QVERIFY(AtHome(form, 0));
    for (int i = int(placed.size()) + 1; i < 64; ++i)
        QVERIFY(AtHome(form, i));
}

void TestLibrary::showSolutionBeforeAnyTrickMovesNothing()
{
    WindowFixture f(Trick("Arrow", Spread(2), Spread(1)));
    Form1Probe &form = f.form();
    // The help label is brought up first to show that the button hides it even when there is no
    // solution to lay out.
    form.HelpMatch->trigger();
    QVERIFY(form.LabHelp->isVisible());
    const QVector<SpriteState> before = Board(form);

    form.cmdShowSolution->click();

    QVERIFY(!form.LabHelp->isVisible());
    QVERIFY(Board(form) == before);
    QVERIFY(f.prompter.boxes.isEmpty());
}

void TestLibrary::trickAndSolutionTakeConsecutiveSprites()
{
    const Placements trick = Spread(5);
    // Codes 9 to 15 for the solution and 0 to 4 for the trick have none in common, so a match
    // taken from the wrong list cannot pass. The trick fills sprites 1 to 5, the solution 6 to 12,
    // and from 13 on the pile is untouched.
    const Placements solution = Spread(7, 9);
    WindowFixture f(Trick("Five and seven", trick, solution));
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    QVERIFY(f.prompter.boxes.isEmpty());
    for (int i = 6; i < 64; ++i)
        QVERIFY(AtHome(form, i));

    form.cmdShowSolution->click();

    QVERIFY(f.prompter.boxes.isEmpty());
    for (int i = 1; i <= 5; ++i)
        QVERIFY(ShowsPlacement(form, i, trick[i - 1], TrickBox));
    for (int i = 1; i <= 7; ++i)
        QVERIFY(ShowsPlacement(form, 5 + i, solution[i - 1], SolutionBox));
    QVERIFY(AtHome(form, 0));
    for (int i = 13; i < 64; ++i)
        QVERIFY(AtHome(form, i));
}

void TestLibrary::showSolutionAgainPutsSolutionBackAndTouchesNothingElse()
{
    const Placements trick = Spread(3);
    const Placements solution = Spread(4, 6);
    WindowFixture f(Trick("Twice", trick, solution));
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    form.cmdShowSolution->click();

    // The user moves and turns two solution matches, a trick match and a match of the pile.
    f.putSprite(5, 300, 350);
    // Sprites 4 to 7 hold the solution with the codes 6, 7, 8 and 9. A right click turns sprite 5
    // from 7 up to 8, and with Shift it turns sprite 7 from 9 down to 8.
    SpriteClick(form.Image2[5], Qt::RightButton);
    SpriteClick(form.Image2[7], Qt::RightButton, Qt::ShiftModifier);
    f.putSprite(2, 200, 200);
    f.putSprite(40, 20, 440);
    QCOMPARE(form.Image2[5]->tag, QStringLiteral("8"));
    QCOMPARE(form.Image2[7]->tag, QStringLiteral("8"));
    // The snapshot is taken after the user's changes. Only the entries of sprites 4 to 7 are then
    // replaced, so the final comparison demands that sprites 2 and 40 stay where the user put
    // them.
    QVector<SpriteState> expected = Board(form);

    form.cmdShowSolution->click();

    for (int i = 1; i <= 4; ++i) {
        QVERIFY(ShowsPlacement(form, 3 + i, solution[i - 1], SolutionBox));
        expected[3 + i] = StateOf(form.Image2[3 + i]);
    }
    QVERIFY(Board(form) == expected);
    QVERIFY(f.prompter.boxes.isEmpty());
}

void TestLibrary::unlayableSolutionIsRefusedWithoutMovingAnything_data()
{
    QTest::addColumn<QByteArray>("file");
    // 60 and 4 make 64 matches, one more than the 63 sprites available, though either list would
    // fit alone. In the other rows the bad match comes after good ones, so a solution laid out
    // before it was checked in full would leave sprites moved.
    QTest::newRow("trick and solution over 63") << Trick("Full", Spread(60), Spread(4));
    Placements badCode = Spread(3);
    badCode[2].o = 16;
    QTest::newRow("solution code 16") << Trick("Code", Spread(2), badCode);
    Placements farDown = Spread(3);
    farDown[1].y = 32600; // 280 + 32600 lies past 32767
    QTest::newRow("solution position outside 16 bits") << Trick("Far", Spread(2), farDown);
}

void TestLibrary::unlayableSolutionIsRefusedWithoutMovingAnything()
{
    QFETCH(QByteArray, file);
    WindowFixture f(file);
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    QVERIFY(f.prompter.boxes.isEmpty());
    const QVector<SpriteState> before = Board(form);

    form.cmdShowSolution->click();

    // A solution that cannot be laid out is milder than a broken trick: there is one plain notice,
    // not the read error and not a question, and the program goes on with its window open.
    QCOMPARE(f.prompter.notices().size(), 1);
    QVERIFY(f.prompter.notices().constFirst() != ReadError);
    QVERIFY(!f.prompter.boxes.constFirst().confirmation);
    QVERIFY(Board(form) == before);
    QVERIFY(!f.prompter.ended);
    QVERIFY(form.window.isVisible());
}

// A FIFO in the library's place kept the window from ever appearing (the open waited for a
// writer), and a link to /dev/zero filled the memory until the program was aborted. Every road
// that reads the file gives its message instead, at once.
void TestLibrary::fifoOrDeviceInPlaceOfTheLibraryGivesTheReadError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("road");
    for (const char *kind : {"fifo", "/dev/zero"}) {
        for (const char *road : {"start-up", "click", "add", "delete"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, road))) << kind << road;
    }
}

void TestLibrary::fifoOrDeviceInPlaceOfTheLibraryGivesTheReadError()
{
    QFETCH(QString, kind);
    QFETCH(QString, road);
    // The old file has to go first, because neither mkfifo nor a link replaces a file that exists.
    // Start-up passes this function to the fixture; the other roads call it once the window is
    // open.
    const auto replaceLibrary = [kind](const QString &folder) {
        const QString path = QDir(folder).filePath(QStringLiteral("Sparvel.txt"));
        QFile::remove(path);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(kind, path));
    };
    // Both guards come before the fixture because at start-up its constructor already reads the
    // library. Being declared first they are also destroyed last, after the window. The ceiling is
    // 1 GiB, which an endless read from /dev/zero would soon reach.
    const Watchdog watchdog(30);
    const MemoryCeiling ceiling(rlim_t(1) << 30);
    const QByteArray good = Trick("Arrow", Spread(2), Spread(1));
    std::unique_ptr<WindowFixture> f;
    if (road == QLatin1String("start-up")) {
        f = std::make_unique<WindowFixture>(replaceLibrary);
        QCOMPARE(f->prompter.notices(), QStringList{ListError});
        QVERIFY(f->prompter.ended);
        return;
    }
    f = std::make_unique<WindowFixture>(good);
    Form1Probe &form = f->form();
    // Delete needs a selected trick, and selecting one reads the file. It must therefore happen
    // while the file is still good, or the test would end in the read error instead of reaching
    // the delete.
    if (road == QLatin1String("delete"))
        form.ListTricks->setCurrentRow(0);
    replaceLibrary(f->path(QString()));
    if (road == QLatin1String("click")) {
        form.ListTricks->setCurrentRow(0);
        QCOMPARE(f->prompter.notices(), QStringList{ReadError});
        QVERIFY(f->prompter.ended);
        return;
    }
    // Gives the add something to save: one match within the trick box, one at y 300, below the
    // solution box's top of 280, and an instruction. Otherwise the add could be refused for
    // another reason before it reads the file.
    form.cmdResetMatches_Click();
    f->putSprite(1, 200, 150);
    f->putSprite(33, 210, 300);
    form.Text2->setPlainText(QStringLiteral("Go"));
    // Has a yes ready in case the command asks for confirmation, so that the delete is carried on
    // as far as reading the file.
    f->prompter.answers = {true};
    if (road == QLatin1String("add"))
        form.AddTrick->trigger();
    else
        form.DeleteTrick->trigger();
    QCOMPARE(f->prompter.notices().size(), 1);
    const QString notice = f->prompter.notices().constFirst();
    // Only the start of the notice is compared, because its end names what was found and so
    // differs between a FIFO and a device.
    QVERIFY2(
        notice.startsWith(
            road == QLatin1String("add")
                ? QStringLiteral("The trick was not saved: cannot read 'Sparvel.txt': it is a ")
                : QStringLiteral("The trick was not deleted: cannot read 'Sparvel.txt': it is a ")),
        qPrintable(notice));
    QVERIFY(!f->prompter.ended);
    // The FIFO or the link must still be there. A save that put a new file in its place would make
    // this a regular file, even though the notice says that nothing was saved.
    QVERIFY(!QFileInfo(f->path(QStringLiteral("Sparvel.txt"))).isFile());
    QCOMPARE(ListTexts(form.ListTricks), QStringList{"Arrow"});
}

// Showing any trick must take well under a second. A box lays out its whole text: a list entry
// its description, the instructions box its instructions, looking from each line's start for the
// end of a word. A description of megabytes is shown (the box holds its first 32767 characters);
// instructions past 32767 characters are a read error. The limit below only says "does not
// hang"; the times are measured by the benchmark.
void TestLibrary::giantTextsAreShownOrRefusedWithoutHanging_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("shown");
    const QByteArray numbers = " 1\r\n 40,20,0\r\n 1\r\n 40,20,8\r\n";
    // Each line is 5 bytes in the file and adds 4 characters to the instructions, the two letters
    // and the line break. That makes 10 million characters of text, though no single line is long.
    QByteArray shortLines;
    for (int i = 0; i < 2500000; ++i)
        shortLines += "+ab\r\n";
    QTest::newRow("a description of 10 MB")
        << "*" + QByteArray(10000000, 'd') + "\r\n+Go\r\n" + numbers << true;
    // With its line break the word comes to 32,002 characters, still within the limit of 32767, so
    // it must be shown whole.
    QTest::newRow("an instruction word of 32,000 characters")
        << "*Word\r\n+" + QByteArray(32000, 'w') + "\r\n" + numbers << true;
    QTest::newRow("an instruction word of 1 MB")
        << "*Word\r\n+" + QByteArray(1000000, 'w') + "\r\n" + numbers << false;
    QTest::newRow("an instruction line of 10 MB with spaces")
        << "*Line\r\n+" + QByteArray("w ").repeated(5000000) + "\r\n" + numbers << false;
    QTest::newRow("10 MB of short instruction lines")
        << "*Lines\r\n" + shortLines + numbers << false;
}

void TestLibrary::giantTextsAreShownOrRefusedWithoutHanging()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, shown);
    const Watchdog watchdog(120);
    // The clock starts before the fixture, so reading the list counts too. Handling the pending
    // events and repainting make sure that delayed layout and drawing fall within the measured
    // time.
    QElapsedTimer timer;
    timer.start();
    WindowFixture f(file);
    Form1Probe &form = f.form();
    QCoreApplication::processEvents();
    form.ListTricks->setCurrentRow(0);
    QCoreApplication::processEvents();
    form.window.repaint();
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < 20000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    if (shown) {
        QCOMPARE(f.prompter.notices(), QStringList());
        QVERIFY(ShowsPlacement(form, 1, {40, 20, 0}, TrickBox));
        // The box holds fewer characters than the list's description may have, so the expected
        // text is cut at the box's own maximum. A short description such as "Word" passes through
        // unchanged.
        QCOMPARE(form.Text1->text(), form.TrickDesc.value(0).left(form.Text1->maxLength()));
        // replace changes the string it is called on, so it works on a copy and leaves the form's
        // TrickInstr as it was.
        QCOMPARE(form.Text2->toPlainText(),
                 QString(form.TrickInstr).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        QCOMPARE(f.prompter.notices(), QStringList{ReadError});
        QVERIFY(f.prompter.ended);
    }
}

// The delete command removes trick SelIndex + 1, so the list must never show no selection while
// SelIndex still names a trick.
void TestLibrary::selectedTrickCannotBeDeselected_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("ctrl+click on the selected entry") << 0;
    QTest::newRow("click below the entries") << 1;
    QTest::newRow("ctrl+space on the selected entry") << 2;
}

void TestLibrary::selectedTrickCannotBeDeselected()
{
    QFETCH(int, how);
    WindowFixture f(Trick("A", {{1, 1, 0}}, {{1, 1, 4}}) + Trick("B", {{2, 2, 0}}, {{2, 2, 4}}));
    Form1Probe &w = f.form();
    ListBox *list = w.ListTricks;
    // The position is taken once and used for both clicks, so the click with Ctrl hits the very
    // entry that is already selected.
    const QPoint second = list->entryRect(1).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(w.SelIndex, qint16(1));

    if (how == 0) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    } else if (how == 1) {
        // A point 5 pixels above the viewport's lower edge lies below the two entries, so the
        // click hits empty space.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(20, list->viewport()->height() - 5));
    } else {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    }

    // Both values are checked, because the list could drop its selection without SelIndex
    // following, or the other way round.
    QCOMPARE(list->selectedRow(), 1);
    QCOMPARE(w.SelIndex, qint16(1));
    QVERIFY(!f.prompter.ended);
}

// Reaching the list with Tab marks an entry without selecting it; the first Down must then select
// the first trick rather than skip it.
void TestLibrary::firstDownAfterTabSelectsFirstTrick()
{
    WindowFixture f(Trick("A", {{1, 1, 0}}, {{1, 1, 4}}) + Trick("B", {{2, 2, 0}}, {{2, 2, 4}}));
    Form1Probe &w = f.form();
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it sends Tab. Without it focusWidget could return null.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.Text2->setFocus();
    QTest::keyClick(w.Text2, Qt::Key_Tab);
    // Tab must leave the instructions box for the list and not be typed as text. SelIndex is still
    // -1 after that, which shows that the focus alone loads no trick.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.ListTricks));
    QCOMPARE(w.SelIndex, qint16(-1));

    QTest::keyClick(w.ListTricks, Qt::Key_Down);

    // Had Down moved on from the marked entry, SelIndex would be 1 and the description "B". The
    // description also shows that the trick was really loaded and not just highlighted.
    QCOMPARE(w.SelIndex, qint16(0));
    QCOMPARE(w.Text1->text(), QStringLiteral("A"));
}

// Supplies the main function, which creates the application object that widgets need and then runs
// the slots of the class.
QTEST_MAIN(TestLibrary)
#include "test_library.moc"
