// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user meets it: its layout after start-up, the home pile, dragging and turning
// matches with the real mouse, the two panels and the coordinates read-out.

#include "window/windowfixture.h"

#include "app/sprite.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// One trick of two matches with a solution of one, as the starter library has it.
const QByteArray ArrowLibrary = "*Arrow\r\n+Move one match\r\n+ \r\n 2 \r\n 40 , 20 , 0 \r\n"
                                " 40 , 46 , 4 \r\n 1 \r\n 40 , 20 , 8 \r\n";

// The fixed colours are compared exactly, so a control that took its background from the
// platform's theme would fail the colour tests.
const QColor WindowGrey(0xC0, 0xC0, 0xC0);
// The picture tests read this colour as "no match covers this pixel", so a match under test is
// first moved to a place inside a box.
const QColor BoxFill(0xE0, 0xE0, 0xE0);
const QColor BoxBorder(0xFF, 0x00, 0x00);

// The left and top may hold fractions, as when the Reset test puts a match at 200.25, 300.5, while
// pos() is in whole pixels. Tests that care about both compare this corner and pos() separately.
QPointF Corner(const ImageSprite *sprite)
{
    return {sprite->left(), sprite->top()};
}

// The point is used as a pixel index into the grabbed image, so it equals a widget coordinate when
// one logical pixel is one image pixel.
QColor PixelOf(QWidget *widget, QPoint p)
{
    return widget->grab().toImage().pixelColor(p);
}

// What the surface shows at a point of the client area, children included.
QColor ShownAt(Form1Probe &form, QPoint p)
{
    // Only a single pixel is rendered, since callers ask for it pixel by pixel in nested loops.
    // Grabbing from the surface rather than from a match is what brings the box behind and the
    // matches in front into the same picture.
    return form.surface->grab(QRect(p, QSize(1, 1))).toImage().pixelColor(0, 0);
}

// A pointer move with no button held, delivered the way the platform delivers one: to whatever
// widget lies under the point. The cursor is first taken off the window so that the move to the
// point is a real change of place.
void PointerTo(QWidget *widget, QPoint p)
{
    QCursor::setPos(QPoint(0, 0));
    QCursor::setPos(widget->mapToGlobal(p));
    // The move has to be delivered before the caller reads the coordinates label, or the label
    // would still hold its former text.
    QCoreApplication::processEvents();
}

// Releases a button pressed on a widget should the test end before its own release, so that no
// button stays held for the tests that follow. Declared after the fixture, it goes first.
class HeldButton {
public:
    // Nothing is pressed here. The guard is set up just before the press, so that a check failing
    // right after the press already finds it in place.
    HeldButton(QWidget *pressed, Qt::MouseButton held) : widget(pressed), button(held) {}
    ~HeldButton()
    {
        // A failed QVERIFY or QCOMPARE returns from the test at once and skips the release written
        // further down. After an ordinary release the button no longer counts as held and nothing
        // is sent a second time.
        if (widget && (QGuiApplication::mouseButtons() & button))
            QTest::mouseRelease(widget, button);
    }

private:
    // QPointer turns null when the widget is destroyed, so the destructor never sends a release to
    // a widget that is gone.
    QPointer<QWidget> widget;
    Qt::MouseButton button;
};

// Help is a toggle, so its panel must be hidden before the call or it would be closed instead of
// opened. Format is triggered last and ends up in front. A failed check returns from this helper
// only; the calling test runs on, though it is already marked as failed.
void ShowBothPanels(Form1Probe &form)
{
    form.HelpMatch->trigger();
    form.MatchFormat->trigger();
    QVERIFY(form.LabHelp->isVisible());
    QVERIFY(form.LabFormat->isVisible());
}

// The home pile, row by row: tops and first lefts of the upright sprites and of their partners.
struct PileRow {
    // The left values belong to the first match of a row; the seven others follow at steps of 16
    // pixels.
    int uprightTop, uprightLeft, partnerTop, partnerLeft;
};
// In each row the partner starts 6 pixels left of and 6 below its upright match, as 160, 70 gives
// 154, 76. The rows lie 8 pixels apart downwards, but their lefts grow unevenly, by 8, 11 and 15,
// so they are listed and not computed.
constexpr PileRow HomePileRows[4] = {
    {70, 160, 76, 154}, {78, 168, 84, 162}, {86, 179, 92, 173}, {94, 194, 100, 188}};

// Sprites 0 to 31 are the upright matches, eight to a row, and 32 to 63 their horizontal partners.
// Sprite 5 is row 0, place 5, so its left is 160 + 16 * 5 = 240 and its top 70; its partner,
// sprite 37, stands at 234, 76. Several tests below rely on such positions.
void CheckHomePile(Form1Probe &form)
{
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 8; ++k) {
            // The partner's number is the upright's plus 32, so sprite 12 in row 1, place 4, is
            // crossed by sprite 44.
            const int upright = 8 * r + k;
            const int partner = upright + 32;
            for (const auto &[i, left, top, code] :
                 {std::tuple{upright, HomePileRows[r].uprightLeft + 16 * k,
                             HomePileRows[r].uprightTop, 0},
                  std::tuple{partner, HomePileRows[r].partnerLeft + 16 * k,
                             HomePileRows[r].partnerTop, 4}}) {
                const ImageSprite *sprite = form.Image2[i];
                const QByteArray where = "sprite " + QByteArray::number(i);
                QVERIFY2(Corner(sprite) == QPointF(left, top), where);
                // Both the stored corner and the place on screen are checked, since a match could
                // have one reset and not the other.
                QVERIFY2(sprite->pos() == QPoint(left, top), where);
                QVERIFY2(sprite->size() == (code == 0 ? QSize(6, 26) : QSize(26, 6)), where);
                QVERIFY2(sprite->tag == QString::number(code), where);
                // Equal cache keys mean that the match shares the template's picture itself, not
                // just one that looks the same.
                QVERIFY2(sprite->picture().cacheKey() == form.Image1[code]->picture().cacheKey(),
                         where);
                QVERIFY2(sprite->isVisible(), where);
            }
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table whose
// rows its namesake then runs through one by one. The class has no fields: every test builds a
// window of its own, so no test depends on what another left behind or on their order.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Start-up and layout.
    void everyControlStandsWhereStartUpPutsIt_data();
    void everyControlStandsWhereStartUpPutsIt();
    void controlsShowTheirFixedColours_data();
    void controlsShowTheirFixedColours();
    void theBoxesAreRedFramedGreyRectangles();
    void startUpShowsEveryCaptionAndPlaceholderText();
    void theWindowIsCalledSparvelAndCannotBeMaximized();
    void theWindowHasItsIconOnceItsFirstFrameIsPainted();
    void bothPanelsAreHiddenAfterStartUp();
    void templatesAreHiddenWithTheirCodesSizes();
    void allSixtyFourMatchesAreVisible();
    void sprite1IsInFrontAndSprite0Hindmost();
    void theHomePileHoldsEveryMatchAfterStartUp();
    void resetPutsMovedAndTurnedMatchesBackInThePile();
    void focusStartsOnResetAndTabFollowsTheFocusOrder();
    void menuAccessKeysRunTheirCommands_data();
    void menuAccessKeysRunTheirCommands();
    void theClientAreaShowsTheWholeLayout();
    void theWindowIsCentredOnTheScreen();
    void aMissingIconLeavesItsMatchesWithoutAPicture();
    void anIconLargerThanItsCodeIsCutOffAtTheCodesSize();
    void aMatchPictureLetsTheBoxShowThroughItsTransparentPart();

    // Dragging and turning.
    void aDragMovesTheMatchByThePointersDisplacement_data();
    void aDragMovesTheMatchByThePointersDisplacement();
    void bothButtonsHeldHoldTheMatchStill();
    void aRightClickTurnsTheMatchOneStep_data();
    void aRightClickTurnsTheMatchOneStep();
    void sixteenRightClicksBringTheMatchBack();
    void aMiddlePressOnlyHidesThePanels();
    void everyPressOnAMatchHidesBothPanels_data();
    void everyPressOnAMatchHidesBothPanels();
    void aPressGoesToTheMatchInFrontUnderThePointer();
    void aMatchDraggedOverTheListLiesInFrontOfIt();

    // Panels.
    void helpTogglesAndComesToTheFront();
    void helpThenFormatShowsBothWithFormatOnTop();
    void clickingAPanelHidesOnlyThatPanel_data();
    void clickingAPanelHidesOnlyThatPanel();
    void panelTextsHoldTheirLinesWithCrLf();
    void shownPanelsAndCaptionsShowTheirWholeText();
    void commandsHideBothPanels_data();
    void commandsHideBothPanels();

    // Read-out.
    void theReadOutGivesTheOffsetFromTheNearerBox_data();
    void theReadOutGivesTheOffsetFromTheNearerBox();
    void aMoveOverAControlLeavesTheReadOutAlone_data();
    void aMoveOverAControlLeavesTheReadOutAlone();
};

// Rectangles are in pixels of the surface, below the menu. Other tests build on them: the read-out
// counts from the corners of Shape1 and Shape2, and the client area must reach down to the bottom
// of LabCoords.
void TestWindow::everyControlStandsWhereStartUpPutsIt_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("LabListTricks") << "LabListTricks" << QRect(4, 4, 140, 17);
    QTest::newRow("ListTricks") << "ListTricks" << QRect(4, 22, 140, 368);
    QTest::newRow("Text1") << "Text1" << QRect(150, 4, 185, 25);
    QTest::newRow("Text2") << "Text2" << QRect(150, 32, 185, 33);
    QTest::newRow("LabTrick") << "LabTrick" << QRect(220, 130, 37, 13);
    QTest::newRow("Shape1") << "Shape1" << QRect(150, 140, 190, 130);
    QTest::newRow("LabSolution") << "LabSolution" << QRect(208, 270, 61, 13);
    QTest::newRow("Shape2") << "Shape2" << QRect(150, 280, 190, 130);
    QTest::newRow("cmdCopy") << "cmdCopy" << QRect(4, 412, 129, 21);
    QTest::newRow("cmdShowSolution") << "cmdShowSolution" << QRect(150, 412, 93, 21);
    QTest::newRow("cmdResetMatches") << "cmdResetMatches" << QRect(282, 412, 57, 21);
    // The label begins one pixel outside the surface. Its bottom, 435 + 17 = 452, is the height
    // the client area test asks for.
    QTest::newRow("LabCoords") << "LabCoords" << QRect(-1, 435, 51, 17);
    // The two panels overlap from x 183 to 313 and y 176 to 326, which the tests on their stacking
    // order make use of.
    QTest::newRow("LabHelp") << "LabHelp" << QRect(160, 149, 154, 178);
    QTest::newRow("LabFormat") << "LabFormat" << QRect(183, 176, 154, 239);
}

void TestWindow::everyControlStandsWhereStartUpPutsIt()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    WindowFixture f;
    QWidget *widget = Control(f.form(), control);
    // A widget's geometry is relative to its parent, so the numbers mean surface pixels only if
    // the surface is the direct parent.
    QCOMPARE(widget->parentWidget(), f.form().surface);
    QCOMPARE(widget->geometry(), geometry);
}

// The palette role depends on the kind of control: labels and the surface are filled with Window,
// the text box with Base and the buttons with Button.
void TestWindow::controlsShowTheirFixedColours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    // The column is declared as int and Qt Test checks the type of each value streamed into a row,
    // so the enum value is converted first.
    const int window = QPalette::Window;
    QTest::newRow("window") << "surface" << window << WindowGrey;
    QTest::newRow("LabListTricks") << "LabListTricks" << window << WindowGrey;
    QTest::newRow("LabTrick") << "LabTrick" << window << WindowGrey;
    QTest::newRow("LabSolution") << "LabSolution" << window << WindowGrey;
    QTest::newRow("LabCoords") << "LabCoords" << window << WindowGrey;
    QTest::newRow("LabHelp") << "LabHelp" << window << QColor(0xFF, 0xFF, 0xC0);
    QTest::newRow("LabFormat") << "LabFormat" << window << QColor(0xFF, 0xFF, 0xC0);
    QTest::newRow("Text2") << "Text2" << int(QPalette::Base) << QColor(0xFF, 0xFF, 0x00);
    QTest::newRow("cmdCopy") << "cmdCopy" << int(QPalette::Button) << QColor(0xFF, 0xFF, 0x80);
    QTest::newRow("cmdShowSolution")
        << "cmdShowSolution" << int(QPalette::Button) << QColor(0xFF, 0xFF, 0x80);
    QTest::newRow("cmdResetMatches")
        << "cmdResetMatches" << int(QPalette::Button) << QColor(0xFF, 0xFF, 0x80);
}

void TestWindow::controlsShowTheirFixedColours()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    WindowFixture f;
    QWidget *widget = Control(f.form(), control);
    QCOMPARE(widget->palette().color(QPalette::ColorRole(role)), colour);
    // A child widget paints its Window colour only with autoFillBackground set; without it the
    // palette could be right and the parent still show through. Base and Button are painted by the
    // controls themselves.
    if (role == QPalette::Window)
        QVERIFY(widget->autoFillBackground());
}

void TestWindow::theBoxesAreRedFramedGreyRectangles()
{
    WindowFixture f;
    // The casts give both entries the same pointer type, which the braced list needs for the loop
    // variable.
    for (QWidget *box :
         {static_cast<QWidget *>(f.form().Shape1), static_cast<QWidget *>(f.form().Shape2)}) {
        const QImage image = box->grab().toImage();
        const int midY = image.height() / 2;
        const int midX = image.width() / 2;
        int redAcross = 0, redDown = 0;
        // Each comparison counts as 0 or 1, so the sum is the number of red pixels on the middle
        // row. Counting the whole line also catches stray red inside the box, which a look at the
        // edges alone would miss.
        for (int x = 0; x < image.width(); ++x)
            redAcross += image.pixelColor(x, midY) == BoxBorder;
        for (int y = 0; y < image.height(); ++y)
            redDown += image.pixelColor(midX, y) == BoxBorder;
        QCOMPARE(redAcross, 2 * 4); // a 4-pixel border on each side
        QCOMPARE(redDown, 2 * 4);
        QCOMPARE(image.pixelColor(midX, midY), BoxFill);
        // Pixel 0 is red and pixel 4 is the first of the fill, which places the left border on
        // columns 0 to 3. The count of 8 above then leaves 4 for the right side.
        QCOMPARE(image.pixelColor(0, midY), BoxBorder);
        QCOMPARE(image.pixelColor(4, midY), BoxFill);
    }
}

void TestWindow::startUpShowsEveryCaptionAndPlaceholderText()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QCOMPARE(form.Text1->text(), QStringLiteral("Description"));
    QCOMPARE(form.Text2->toPlainText(), QString());
    // The drag test looks for this same text after its moves, as a sign that dragging a match
    // never writes to the read-out.
    QCOMPARE(form.LabCoords->text(), QStringLiteral("LabCoordsa"));
    QCOMPARE(form.LabListTricks->text(), QStringLiteral(" Click a Trick"));
    QCOMPARE(form.LabTrick->text(), QStringLiteral(" TRICK"));
    QCOMPARE(form.LabSolution->text(), QStringLiteral(" SOLUTION"));
    QCOMPARE(form.cmdCopy->text(), QStringLiteral("Copy Trick to Solution"));
    QCOMPARE(form.cmdShowSolution->text(), QStringLiteral("Show Solution"));
    QCOMPARE(form.cmdResetMatches->text(), QStringLiteral("Reset"));
    // In a menu text a single & marks the access key and && shows as one ampersand, so this item
    // reads "Add & Save New Trick" and opens with Alt+A.
    QCOMPARE(form.AddTrick->text(), QStringLiteral("&Add && Save New Trick"));
    QCOMPARE(form.DeleteTrick->text(), QStringLiteral("&Delete Trick && Resave"));
    QCOMPARE(form.HelpMatch->text(), QStringLiteral("&Help"));
    QCOMPARE(form.MatchFormat->text(), QStringLiteral("&Format"));
    // The instructions wrap at the box's width and never scroll sideways or show a bar.
    QCOMPARE(form.Text2->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Text2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Text2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.ListTricks->selectionMode(), QAbstractItemView::SingleSelection);
    // Empty instructions show the box's own yellow.
    QCOMPARE(PixelOf(form.Text2->viewport(), form.Text2->viewport()->rect().center()),
             QColor(0xFF, 0xFF, 0x00));
}

void TestWindow::theWindowIsCalledSparvelAndCannotBeMaximized()
{
    WindowFixture f;
    QCOMPARE(f.form().window.windowTitle(), QStringLiteral("Sparvel"));
    const Qt::WindowFlags flags = f.form().window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(f.form().window.isVisible());
    QVERIFY(!f.form().window.isModal());
}

void TestWindow::theWindowHasItsIconOnceItsFirstFrameIsPainted()
{
    // The icon is given after the first frame; the title bar and the task bar must still get it.
    WindowFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.form().window));
    // The icon arrives through the event loop, so the check is repeated while events are
    // processed, until it holds or the time runs out. A plain QVERIFY could look too early.
    QTRY_VERIFY(!f.form().window.windowHandle()->icon().isNull());
    QCOMPARE(f.form().window.windowHandle()->icon().availableSizes().last(), QSize(256, 256));
}

void TestWindow::bothPanelsAreHiddenAfterStartUp()
{
    WindowFixture f;
    QVERIFY(f.form().window.isVisible());
    // isHidden() speaks of the panel itself, while isVisible() would also be false if merely the
    // window were not shown. That is why the window is checked first and separately.
    QVERIFY(f.form().LabHelp->isHidden());
    QVERIFY(f.form().LabFormat->isHidden());
}

void TestWindow::templatesAreHiddenWithTheirCodesSizes()
{
    // The second eight sizes repeat the first eight, since a match turned by half a circle fills
    // the same rectangle: codes 2 and 10 are both 23 x 23. Codes 0 to 4 go from upright to
    // horizontal and 4 to 8 back again.
    const QSize sizes[16] = {{6, 26},  {13, 26}, {23, 23}, {26, 13}, {26, 6},  {26, 13},
                             {23, 23}, {13, 26}, {6, 26},  {13, 26}, {23, 23}, {26, 13},
                             {26, 6},  {26, 13}, {23, 23}, {13, 26}};
    WindowFixture f;
    for (int c = 0; c < 16; ++c) {
        const ImageSprite *t = f.form().Image1[c];
        QVERIFY(t);
        QVERIFY2(t->isHidden(), qPrintable(QString::number(c)));
        QCOMPARE(t->size(), sizes[c]);
        // The picture and the size are checked apart because the size comes from the code, so a
        // template with no picture would still have the right size.
        QVERIFY2(!t->picture().isNull(), qPrintable(f.form().IconFile[c]));
    }
    QCOMPARE(f.form().IconFile[0], QStringLiteral("MatchN.ico"));
    QCOMPARE(f.form().IconFile[15], QStringLiteral("MatchNNW.ico"));
}

void TestWindow::allSixtyFourMatchesAreVisible()
{
    WindowFixture f;
    for (int i = 0; i < 64; ++i) {
        QVERIFY(f.form().Image2[i]);
        QVERIFY2(f.form().Image2[i]->isVisible(), qPrintable(QString::number(i)));
        // A match must know its own place in the array, or an event on it would be applied to
        // another match.
        QCOMPARE(f.form().Image2[i]->index(), i);
    }
}

// From front to back the order is 1, 2, 3 and so on to 63, and then 0. A higher StackPlace means
// nearer to the front.
void TestWindow::sprite1IsInFrontAndSprite0Hindmost()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    // Neighbours are compared up to the pair 62 and 63, which fixes the whole chain; sprite 0
    // breaks the numbering and gets its own check below.
    for (int i = 1; i < 63; ++i)
        QVERIFY2(StackPlace(form.Image2[i]) > StackPlace(form.Image2[i + 1]),
                 qPrintable(QString::number(i)));
    QVERIFY(StackPlace(form.Image2[63]) > StackPlace(form.Image2[0]));
    // The list type is spelled out because the controls have different classes and the compiler
    // could not settle on a common one.
    for (QWidget *design :
         std::initializer_list<QWidget *>{form.Shape1, form.Shape2, form.LabTrick, form.LabSolution,
                                          form.LabListTricks, form.LabCoords}) {
        QVERIFY(StackPlace(form.Image2[63]) > StackPlace(design));
        QVERIFY(StackPlace(form.Image2[0]) > StackPlace(design));
    }

    // Where they cross in the pile, sprite 1 covers its partner, and sprite 32 covers sprite 0.
    QCOMPARE(FrontAt(form, {177, 78}), Frontmost(form.Image2[1]));
    // Sprite 0 covers x 160 to 165 and y 70 to 95, and sprite 32 covers x 154 to 179 and y 76 to
    // 81, so 162, 78 lies in both.
    QCOMPARE(FrontAt(form, {162, 78}), Frontmost(form.Image2[32]));
    // A dragged match does not come forward: sprite 10 stays behind sprite 3 on top of it.
    f.putSprite(3, 200, 200);
    // Sprite 10 is placed last, so it would win here if the latest match moved came to the front.
    f.putSprite(10, 200, 200);
    QCOMPARE(FrontAt(form, {202, 210}), Frontmost(form.Image2[3]));
    // Sprite 0 in a box stays visible.
    f.putSprite(0, 250, 320);
    QCOMPARE(FrontAt(form, {252, 330}), Frontmost(form.Image2[0]));
}

void TestWindow::theHomePileHoldsEveryMatchAfterStartUp()
{
    WindowFixture f;
    CheckHomePile(f.form());
}

void TestWindow::resetPutsMovedAndTurnedMatchesBackInThePile()
{
    WindowFixture f(ArrowLibrary);
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0); // lays the trick out on sprites 1 and 2
    // The library's first match is 40 , 20 , 0 and the TRICK box begins at 150, 140, which gives
    // 190, 160. This makes sure that the trick really took matches from the pile before Reset is
    // tried.
    QCOMPARE(Corner(form.Image2[1]), QPointF(190, 160));
    // A fractional place and one off the window are used on purpose: CheckHomePile compares
    // exactly, so a leftover fraction would show.
    f.putSprite(0, 200.25f, 300.5f);
    f.putSprite(63, -40, 500);
    SpriteClick(form.Image2[40], Qt::RightButton);
    SpriteClick(form.Image2[7], Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(form.Image2[7]->tag, QStringLiteral("15"));
    const QString description = form.Text1->text();

    QTest::mouseClick(form.cmdResetMatches, Qt::LeftButton);
    CheckHomePile(form);
    // Reset leaves the texts and the current trick alone, and a second Reset changes nothing.
    QCOMPARE(form.Text1->text(), description);
    QCOMPARE(form.NumTrickMatches, qint16(2));
    // Pressing it again starts from a full pile, which shows that the result does not depend on
    // where the matches were.
    QTest::mouseClick(form.cmdResetMatches, Qt::LeftButton);
    CheckHomePile(form);
}

void TestWindow::focusStartsOnResetAndTabFollowsTheFocusOrder()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    // The window remembers its focus widget even while it is inactive, so this holds without
    // activation. QApplication::focusWidget(), used next, is set only in an active window, hence
    // the wait between the two.
    QCOMPARE(form.window.focusWidget(), form.cmdResetMatches);
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(QApplication::focusWidget(), form.cmdResetMatches);
    // The board comes after the buttons, so that the keyboard can play too.
    const QList<QWidget *> order{form.cmdShowSolution, form.Text1,   form.Text2,
                                 form.ListTricks,      form.cmdCopy, form.surface,
                                 form.cmdResetMatches};
    for (QWidget *expected : order) {
        // Each key goes to whichever widget has the focus now, so the loop walks the chain and
        // ends where it began, on Reset. A QPlainTextEdit by default takes Tab as text, so the
        // step from Text2 to ListTricks also shows that this one passes it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

// An empty confirmation stands for a command that must ask nothing; the other rows name the title
// of the box expected.
void TestWindow::menuAccessKeysRunTheirCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("helpShown");
    QTest::addColumn<bool>("formatShown");
    QTest::newRow("Alt+A adds") << int(Qt::Key_A) << "Add Trick" << false << false;
    QTest::newRow("Alt+D deletes") << int(Qt::Key_D) << "Delete Trick" << false << false;
    QTest::newRow("Alt+H shows help") << int(Qt::Key_H) << "" << true << false;
    QTest::newRow("Alt+F shows the format") << int(Qt::Key_F) << "" << false << true;
}

void TestWindow::menuAccessKeysRunTheirCommands()
{
    QFETCH(int, key);
    QFETCH(QString, confirmation);
    QFETCH(bool, helpShown);
    QFETCH(bool, formatShown);
    WindowFixture f(ArrowLibrary);
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // The one scripted answer is No, so Add and Delete get as far as their question and must leave
    // the library file as it was, which the last check confirms.
    f.prompter.answers = {false};

    // Access keys work only in the active window, and the key is sent to the focus widget as real
    // typing would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);

    if (confirmation.isEmpty()) {
        QVERIFY(f.prompter.boxes.isEmpty());
    } else {
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].title, confirmation);
        QVERIFY(f.prompter.boxes[0].confirmation);
    }
    QCOMPARE(form.LabHelp->isVisible(), helpShown);
    QCOMPARE(form.LabFormat->isVisible(), formatShown);
    QCOMPARE(f.libraryBytes(), ArrowLibrary);
}

// The outer size is 353 x 493 pixels unless the frame and the menu bar leave too little room for
// the layout below the menu; then the window grows just enough.
void TestWindow::theClientAreaShowsTheWholeLayout()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // The platform settles the frame when the window is put on the screen, so the margins are read
    // only after the window is exposed.
    const QMargins frame = form.window.windowHandle()->frameMargins();
    const int menu = form.window.menuWidget()->height();
    const QRect outer = form.window.frameGeometry();
    QCOMPARE(outer.width(), 353);
    // The 452 is the bottom of the read-out label, the lowest control. With a frame of 30 above
    // and 8 below and a menu of 40, the layout needs 30 + 40 + 452 + 8 = 530, so the window is 530
    // high; with 8, 20 and 8 it needs just 488 and stays at 493.
    QCOMPARE(outer.height(), qMax(493, frame.top() + menu + 452 + frame.bottom()));

    QCOMPARE(form.surface->mapTo(&form.window, QPoint(0, 0)), QPoint(0, menu));
    QVERIFY(form.surface->height() >= 452);
    // The boxes are the controls reaching furthest right, from 150 over a width of 190, which
    // makes 340.
    QVERIFY(form.surface->width() >= 340);
    // Every menu item is on the bar, and no item is pushed out of sight.
    for (QAction *item : {form.AddTrick, form.DeleteTrick, form.HelpMatch, form.MatchFormat}) {
        // The items may be spread over two bars, so each is looked up in the first and otherwise
        // expected in the second. Its rectangle must then lie wholly inside that bar.
        QMenuBar *bar = form.MenuRow1->actions().contains(item) ? form.MenuRow1 : form.MenuRow2;
        QVERIFY(bar->actions().contains(item));
        QVERIFY(bar->isVisible());
        const QRect shown = bar->actionGeometry(item);
        QVERIFY(!shown.isEmpty());
        QVERIFY(bar->rect().contains(shown));
    }
}

void TestWindow::theWindowIsCentredOnTheScreen()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // The whole screen is meant, not the part left free by a task bar.
    const QRect screen = form.window.screen()->geometry();
    const QRect outer = form.window.frameGeometry();
    // An odd remainder cannot be halved in whole pixels: on a screen 1920 wide, (1920 - 353) / 2
    // is 783.5, and both 783 and 784 pass.
    QVERIFY(qAbs(outer.x() - (screen.x() + (screen.width() - outer.width()) / 2.0)) <= 0.5);
    QVERIFY(qAbs(outer.y() - (screen.y() + (screen.height() - outer.height()) / 2.0)) <= 0.5);
}

// A folder with the icon files but one and an empty library: start-up must go through.
void TestWindow::aMissingIconLeavesItsMatchesWithoutAPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files)) {
        if (name != QLatin1String("MatchN.ico"))
            QVERIFY(QFile::copy(icons.filePath(name), dir.filePath(name)));
    }
    QFile library(dir.filePath(QStringLiteral("Sparvel.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write("\r\n");
    library.close();
    const QString previous = QDir::currentPath();
    // The window finds its icons and its library through the current folder, so this has to come
    // before Form_Load. The former folder is kept to be put back at the end.
    QDir::setCurrent(dir.path());
    ScriptedPrompter prompter;
    {
        // The inner block ends the window's life before the current folder changes back and the
        // temporary folder is deleted.
        Form1 window(prompter);
        Form1Probe form(window);
        form.Form_Load();
        QVERIFY(!prompter.ended);
        QVERIFY(form.Image1[0]->picture().isNull());
        QVERIFY(!form.Image1[4]->picture().isNull());
        // The size follows from the code, not from the picture, so the match keeps its rectangle
        // and can still be laid out and grabbed.
        QCOMPARE(form.Image1[0]->size(), QSize(6, 26));
        // Sprite 5 is upright in the pile, so it has code 0, the code whose file is missing.
        ImageSprite *upright = form.Image2[5];
        QVERIFY(upright->picture().isNull());
        QVERIFY(upright->isVisible());
        QCOMPARE(upright->size(), QSize(6, 26));
        // In the box the pictureless match shows nothing but the box behind it.
        upright->moveTo(200, 200);
        for (int y = 0; y < 26; ++y) {
            for (int x = 0; x < 6; ++x)
                QCOMPARE(ShownAt(form, QPoint(200 + x, 200 + y)), BoxFill);
        }
        // It still turns, to a code whose picture is there.
        SpriteClick(upright, Qt::RightButton);
        // One right click leads from code 0 to code 1, and the picture is taken anew from that
        // template.
        QVERIFY(!upright->picture().isNull());
    }
    QDir::setCurrent(previous);
}

void TestWindow::anIconLargerThanItsCodeIsCutOffAtTheCodesSize()
{
    WindowFixture f;
    // Replace the upright picture by a solid 40 x 40 one before the window reads it again.
    QImage big(40, 40, QImage::Format_ARGB32);
    big.fill(QColor(0x00, 0x00, 0xFF));
    // The fixture's folder also serves the second window built below. The first window has its
    // pictures already, so only a new Form_Load shows the effect of the changed file.
    QVERIFY(big.save(f.path(QStringLiteral("MatchN.ico")), "ICO"));
    ScriptedPrompter prompter;
    Form1 window(prompter);
    Form1Probe form(window);
    form.Form_Load();
    // The picture itself stays 40 x 40 and is neither scaled nor trimmed; it is the match's own
    // rectangle of 6 x 26 that cuts it off.
    QCOMPARE(form.Image1[0]->picture().size(), QSize(40, 40));
    QCOMPARE(form.Image1[0]->size(), QSize(6, 26));
    ImageSprite *upright = form.Image2[5];
    QCOMPARE(upright->size(), QSize(6, 26));
    upright->moveTo(200, 200);
    // Standing at 200, 200, the match covers x 200 to 205 and y 200 to 225. This is its last
    // pixel, while the two points after it lie one column and one row outside.
    QCOMPARE(ShownAt(form, QPoint(205, 225)), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(ShownAt(form, QPoint(206, 210)), BoxFill);
    QCOMPARE(ShownAt(form, QPoint(203, 226)), BoxFill);
}

void TestWindow::aMatchPictureLetsTheBoxShowThroughItsTransparentPart()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    ImageSprite *diagonal = form.Image2[6];
    SpriteClick(diagonal, Qt::RightButton);
    SpriteClick(diagonal, Qt::RightButton); // code 2, NE: 23 x 23
    QCOMPARE(diagonal->size(), QSize(23, 23));
    diagonal->moveTo(200, 200);
    int fill = 0, other = 0;
    for (int y = 0; y < 23; ++y) {
        // The conditional picks one of the two counters and adds to it. A picture painted without
        // transparency would leave fill at 0, and one not painted at all would leave other at 0.
        for (int x = 0; x < 23; ++x)
            (ShownAt(form, QPoint(200 + x, 200 + y)) == BoxFill ? fill : other) += 1;
    }
    QVERIFY2(fill > 0 && other > 0,
             qPrintable(QStringLiteral("%1 box, %2 match").arg(fill).arg(other)));
    QCOMPARE(ShownAt(form, QPoint(200, 200)),
             BoxFill); // a NE match leaves its top-left corner free
}

// The match is 6 x 26, so 0, 1 and 5, 25 lie on its outermost pixels. Each displacement is applied
// twice: the row going left and up takes the match from 240, 70 to -20, -20 and then to -280,
// -110, as no edge stops it.
void TestWindow::aDragMovesTheMatchByThePointersDisplacement_data()
{
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("displacement");
    QTest::newRow("left edge") << QPoint(0, 1) << QPoint(10, 4);
    QTest::newRow("top edge") << QPoint(4, 0) << QPoint(10, 4);
    QTest::newRow("middle") << QPoint(3, 13) << QPoint(10, 4);
    QTest::newRow("bottom-right pixel") << QPoint(5, 25) << QPoint(10, 4);
    QTest::newRow("near the head") << QPoint(2, 1) << QPoint(10, 4);
    QTest::newRow("left and up, off the window") << QPoint(3, 13) << QPoint(-260, -90);
    QTest::newRow("far right and down") << QPoint(1, 20) << QPoint(700, 600);
}

void TestWindow::aDragMovesTheMatchByThePointersDisplacement()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, displacement);
    WindowFixture f;
    Form1Probe &form = f.form();
    ImageSprite *match = form.Image2[5];
    const QPointF start = Corner(match);
    QCOMPARE(start, QPointF(240, 70));

    // It is the layer, not the match, that is given as the widget under the press.
    HeldButton held(match->layer(), Qt::LeftButton);
    SpritePress(match, Qt::LeftButton, {}, grab);
    // The grab point is kept in units of a fifteenth of a pixel, so a grab at x 5 is stored as 75.
    QCOMPARE(form.GrabX, qint16(grab.x() * 15));
    QCOMPARE(form.GrabY, qint16(grab.y() * 15));
    // A press on a match hides the panels, so they are opened only now; the checks further down
    // can then tell whether a move or the release hides them too.
    ShowBothPanels(form);
    // Positions are given relative to the match's present corner. With a grab at 3, 13 and a move
    // to 13, 17 the match goes from 240, 70 to 250, 74, and the same call again takes it to 260,
    // 78.
    SpriteMove(match, grab + displacement);
    QCOMPARE(Corner(match), start + QPointF(displacement));
    QCOMPARE(match->pos(), (start + QPointF(displacement)).toPoint());
    // The grab point stays under the pointer: the same displacement again moves it as far again.
    SpriteMove(match, grab + displacement);
    QCOMPARE(Corner(match), start + 2 * QPointF(displacement));
    // The release is given at the grab point, where the pointer already rests relative to the
    // match, so it must not shift anything.
    SpriteRelease(match, Qt::LeftButton, {}, grab);
    QCOMPARE(Corner(match), start + 2 * QPointF(displacement));

    QCOMPARE(match->size(), QSize(6, 26));
    QCOMPARE(match->tag, QStringLiteral("0"));
    QVERIFY(form.LabHelp->isVisible()); // moves and the release leave the panels alone
    QVERIFY(form.LabFormat->isVisible());
    QCOMPARE(form.LabCoords->text(), QStringLiteral("LabCoordsa"));
    QCOMPARE(form.GrabX, qint16(grab.x() * 15));             // kept after the release
    QVERIFY(StackPlace(match) < StackPlace(form.Image2[4])); // not raised
}

void TestWindow::bothButtonsHeldHoldTheMatchStill()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    ImageSprite *match = form.Image2[5];
    const QPoint grab(3, 10);
    // Each held button has its own guard, since the test may stop while one, both or neither is
    // down.
    HeldButton heldLeft(match->layer(), Qt::LeftButton);
    HeldButton heldRight(match->layer(), Qt::RightButton);
    SpritePress(match, Qt::LeftButton, {}, grab);
    SpritePress(match, Qt::RightButton, {}, grab); // turns it at once: code 1, 13 x 26
    QCOMPARE(match->tag, QStringLiteral("1"));
    QCOMPARE(match->size(), QSize(13, 26));
    // With the left button alone this move would have carried the match to 250, 74. The corner
    // must stay while the right button is down too.
    SpriteMove(match, grab + QPoint(10, 4));
    QCOMPARE(Corner(match), QPointF(240, 70));
    SpriteRelease(match, Qt::RightButton, {}, grab + QPoint(10, 4));
    QCOMPARE(Corner(match), QPointF(240, 70));
    QCOMPARE(match->tag, QStringLiteral("1"));
    // Left alone again, it follows the pointer with the grab point of the left press.
    SpriteMove(match, grab + QPoint(15, 6));
    // The corner is still 240, 70, so the distance of 15, 6 is counted from there, and the 10, 4
    // moved while both buttons were down is not added on top.
    QCOMPARE(Corner(match), QPointF(255, 76));
    SpriteRelease(match, Qt::LeftButton, {}, grab + QPoint(15, 6));
    QCOMPARE(Corner(match), QPointF(255, 76));
}

// No key adds one to the code; Shift, Ctrl and Alt, alone or together, take one away. The code
// runs round from 0 to 15, so an upright match turned back goes from 0 to 15, and a horizontal one
// from 4 to 3.
void TestWindow::aRightClickTurnsTheMatchOneStep_data()
{
    QTest::addColumn<int>("sprite");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
              alt = Qt::AltModifier;
    QTest::newRow("upright, no key: clockwise") << 7 << none << 1;
    QTest::newRow("upright, Shift: anticlockwise wraps to 15") << 7 << shift << 15;
    QTest::newRow("upright, Ctrl: anticlockwise") << 7 << ctrl << 15;
    QTest::newRow("upright, Alt: anticlockwise") << 7 << alt << 15;
    QTest::newRow("upright, Shift+Ctrl+Alt: anticlockwise") << 7 << (shift | ctrl | alt) << 15;
    QTest::newRow("horizontal, no key: clockwise") << 40 << none << 5;
    QTest::newRow("horizontal, Ctrl+Alt: anticlockwise") << 40 << (ctrl | alt) << 3;
}

void TestWindow::aRightClickTurnsTheMatchOneStep()
{
    QFETCH(int, sprite);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    WindowFixture f;
    Form1Probe &form = f.form();
    ImageSprite *match = form.Image2[sprite];
    const QPointF corner = Corner(match);
    // A right press must not overwrite the grab point, so the value from before is kept for the
    // comparison at the end.
    const qint16 grabX = form.GrabX;

    HeldButton held(match->layer(), Qt::RightButton);
    SpritePress(match, Qt::RightButton, Qt::KeyboardModifiers(modifiers), QPoint(2, 2));
    QCOMPARE(match->tag, QString::number(code));
    QCOMPARE(match->picture().cacheKey(), form.Image1[code]->picture().cacheKey());
    QCOMPARE(match->size(), form.Image1[code]->size());
    // The top-left corner stays put when the size changes; the match does not turn about its
    // middle.
    QCOMPARE(Corner(match), corner);
    SpriteRelease(match, Qt::RightButton, Qt::KeyboardModifiers(modifiers), QPoint(2, 2));
    QCOMPARE(match->tag, QString::number(code)); // turned once, on the press
    QCOMPARE(Corner(match), corner);
    QCOMPARE(form.GrabX, grabX);
}

void TestWindow::sixteenRightClicksBringTheMatchBack()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    ImageSprite *match = form.Image2[9];
    const QPointF corner = Corner(match);
    const qint64 picture = match->picture().cacheKey();
    // At turn 16 the expected code is 16 % 16 = 0, which tests the step from 15 back to 0.
    for (int turn = 1; turn <= 16; ++turn) {
        // The point 1, 1 lies within the rectangle of every code, whose shortest side is 6 pixels,
        // so the same point serves for all the turns.
        SpriteClick(match, Qt::RightButton, {}, QPoint(1, 1));
        QCOMPARE(match->tag, QString::number(turn % 16));
        QCOMPARE(match->size(), form.Image1[turn % 16]->size());
        QCOMPARE(Corner(match), corner);
    }
    QCOMPARE(match->picture().cacheKey(), picture);
    QCOMPARE(match->size(), QSize(6, 26));
}

void TestWindow::aMiddlePressOnlyHidesThePanels()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    // A left press on another match first stores a known grab point, 60 and 135. Without it, a
    // middle press that wrongly stored its own could not be told from one that stored nothing.
    SpritePress(form.Image2[12], Qt::LeftButton, {}, QPoint(4, 9));
    SpriteRelease(form.Image2[12], Qt::LeftButton, {}, QPoint(4, 9));
    ShowBothPanels(form);
    ImageSprite *match = form.Image2[20];
    HeldButton held(match->layer(), Qt::MiddleButton);
    SpritePress(match, Qt::MiddleButton, {}, QPoint(2, 20));
    QVERIFY(form.LabHelp->isHidden());
    QVERIFY(form.LabFormat->isHidden());
    // The middle button is still down, but only the left one drags, so the match has to stay where
    // it is.
    SpriteMove(match, QPoint(12, 24));
    SpriteRelease(match, Qt::MiddleButton, {}, QPoint(12, 24));
    QCOMPARE(form.GrabX, qint16(4 * 15));
    QCOMPARE(form.GrabY, qint16(9 * 15));
    QCOMPARE(match->tag, QStringLiteral("0"));
    QCOMPARE(match->size(), QSize(6, 26));
    // Sprite 20 is row 2, place 4: 179 + 16 * 4 = 243, with a top of 86.
    QCOMPARE(Corner(match), QPointF(243, 86));
}

void TestWindow::everyPressOnAMatchHidesBothPanels_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestWindow::everyPressOnAMatchHidesBothPanels()
{
    QFETCH(int, button);
    WindowFixture f;
    ShowBothPanels(f.form());
    HeldButton held(f.form().layer, Qt::MouseButton(button));
    SpritePress(f.form().Image2[33], Qt::MouseButton(button));
    // The panels are checked before the release, as it is the press and not the finished click
    // that hides them.
    QVERIFY(f.form().LabHelp->isHidden());
    QVERIFY(f.form().LabFormat->isHidden());
    SpriteRelease(f.form().Image2[33], Qt::MouseButton(button));
}

// The platform's own pointer events, through the window: a press goes to the match in front
// under the pointer, never to one behind it nor to one under a panel, and the match keeps the
// pointer until the button goes up.
void TestWindow::aPressGoesToTheMatchInFrontUnderThePointer()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // Events sent to the native window leave it to Qt to find the widget under the point. A press
    // sent straight to a widget would skip the very choice this test is about.
    QWindow *window = form.window.windowHandle();
    // Points are written in surface coordinates, while the window's own begin above the menu, so
    // each is converted first.
    const auto at = [&](QPoint onSurface) { return form.surface->mapTo(&form.window, onSurface); };

    // Where sprite 1 crosses its partner, a right click turns sprite 1 alone.
    QTest::mouseClick(window, Qt::RightButton, {}, at({177, 78}));
    QCOMPARE(form.Image2[1]->tag, QStringLiteral("1"));
    QCOMPARE(form.Image2[33]->tag, QStringLiteral("4"));

    // Sprite 5, at 240, 70, grabbed 2 and 10 pixels from its corner and carried into the box.
    QTest::mousePress(window, Qt::LeftButton, {}, at({242, 80}));
    QCOMPARE(form.GrabX, qint16(2 * 15));
    QCOMPARE(form.GrabY, qint16(10 * 15));
    QTest::mouseMove(window, at({252, 200}));
    QTest::mouseMove(window, at({262, 230}));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at({262, 230}));
    // The pointer ends at 262, 230, and less the grab of 2, 10 that gives 260, 220. Only the last
    // position counts, not the way there.
    QCOMPARE(Corner(form.Image2[5]), QPointF(260, 220));

    // Under the help panel the match is out of reach: the presses go to the panel.
    form.HelpMatch->trigger();
    // A right click here would turn the match if it came through. The panel takes it and stays
    // open, while the left click that follows closes it.
    QTest::mouseClick(window, Qt::RightButton, {}, at({262, 230}));
    QCOMPARE(form.Image2[5]->tag, QStringLiteral("0"));
    QVERIFY(form.LabHelp->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, at({262, 230}));
    QVERIFY(form.LabHelp->isHidden());
    QCOMPARE(Corner(form.Image2[5]), QPointF(260, 220));
    QCOMPARE(form.GrabY, qint16(10 * 15));
}

// A match dragged over the list is shown in front of it and takes the presses there, while the
// list takes its clicks where no match lies. With every match back on the board, the matches'
// layer lies clear of the list again, which so scrolls its pixels as any list does.
void TestWindow::aMatchDraggedOverTheListLiesInFrontOfIt()
{
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QWindow *window = form.window.windowHandle();
    const auto at = [&](QPoint onSurface) { return form.surface->mapTo(&form.window, onSurface); };
    const auto entry = [&](int row) {
        return form.ListTricks->viewport()->mapTo(form.surface,
                                                  form.ListTricks->entryRect(row).center());
    };
    const QRect list = form.ListTricks->geometry();
    QVERIFY(!form.layer->geometry().intersects(list));
    // The list is pictured before any match lies on it, to be compared with the same area later.
    const QImage bare = form.surface->grab(list).toImage();

    ImageSprite *match = form.Image2[5];
    QTest::mousePress(window, Qt::LeftButton, {}, at({242, 80}));
    QTest::mouseMove(window, at(entry(2)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(entry(2)));
    // The match was grabbed 2, 10 from its corner, so that much is taken off the place where the
    // pointer let go.
    QCOMPARE(match->pos(), entry(2) - QPoint(2, 10));
    QCOMPARE(FrontAt(form, entry(2)), Frontmost(match));
    // The match's rectangle is moved into the coordinates of the list's picture, so that only the
    // part it covers is compared.
    const QRect shown = match->geometry().translated(-list.topLeft());
    QVERIFY(form.surface->grab(list).toImage().copy(shown) != bare.copy(shown));

    QTest::mouseClick(window, Qt::RightButton, {}, at(entry(2)));
    QCOMPARE(match->tag, QStringLiteral("1"));
    // The click landed above an entry, yet nothing is selected: the match took it and the list
    // never saw it.
    QCOMPARE(form.SelIndex, qint16(-1));
    QTest::mouseClick(window, Qt::LeftButton, {}, at(entry(0)));
    // List rows count from 0 and tricks from 1, so a click on the first row gives trick 1.
    QCOMPARE(form.TrickNum, qint16(1));

    // The trick shown, every match lies on the board again.
    QVERIFY(!form.layer->geometry().intersects(list));
    QCOMPARE(FrontAt(form, entry(2)), Frontmost(form.ListTricks->viewport()));
}

void TestWindow::helpTogglesAndComesToTheFront()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    f.putSprite(1, 170, 160); // a match lying under the panel
    form.HelpMatch->trigger();
    QVERIFY(form.LabHelp->isVisible());
    QVERIFY(form.LabFormat->isHidden());
    // Raising a widget moves it to the end of its parent's list of children, so the last child is
    // the one in front.
    QCOMPARE(form.surface->children().last(), form.LabHelp);
    QCOMPARE(FrontAt(form, {172, 170}), Frontmost(form.LabHelp));
    QCOMPARE(form.surface->childAt(200, 150), form.LabHelp); // over the TRICK box
    form.HelpMatch->trigger();
    QVERIFY(form.LabHelp->isHidden());
    QCOMPARE(FrontAt(form, {172, 170}), Frontmost(form.Image2[1]));
}

void TestWindow::helpThenFormatShowsBothWithFormatOnTop()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    // The point lies inside both panels, so whichever is returned there is the one in front.
    const QPoint overlap(250, 250);
    form.HelpMatch->trigger();
    form.MatchFormat->trigger();
    QVERIFY(form.LabHelp->isVisible());
    QVERIFY(form.LabFormat->isVisible());
    QCOMPARE(form.surface->childAt(overlap), form.LabFormat);
    // Help is closed here although Format partly covers it: the toggle goes by whether the panel
    // is shown, not by whether it is in front.
    form.HelpMatch->trigger();
    QVERIFY(form.LabHelp->isHidden());
    QVERIFY(form.LabFormat->isVisible());
    form.HelpMatch->trigger(); // shown again, now on top
    QCOMPARE(form.surface->childAt(overlap), form.LabHelp);
    QVERIFY(form.LabFormat->isVisible());
}

void TestWindow::clickingAPanelHidesOnlyThatPanel_data()
{
    QTest::addColumn<bool>("clickHelp");
    QTest::newRow("help panel") << true;
    QTest::newRow("format panel") << false;
}

void TestWindow::clickingAPanelHidesOnlyThatPanel()
{
    QFETCH(bool, clickHelp);
    WindowFixture f;
    Form1Probe &form = f.form();
    ShowBothPanels(form);
    QLabel *clicked = clickHelp ? static_cast<QLabel *>(form.LabHelp) : form.LabFormat;
    QLabel *other = clickHelp ? static_cast<QLabel *>(form.LabFormat) : form.LabHelp;
    // The click is sent straight to the panel, at a point in its own coordinates, so the other
    // panel lying across it cannot catch it.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(clicked->isHidden());
    QVERIFY(other->isVisible());
}

void TestWindow::panelTextsHoldTheirLinesWithCrLf()
{
    const QString help = QStringLiteral(
        "Click on a trick to load it.\r\nDrag && drop matches.\r\nRight Click on match to\r\n"
        "rotate it clockwise.\r\nShift-Right Click to rotate\r\nit anti-clockwise.\r\n"
        "When saving a new trick\r\nmake sure the top two text-\r\n"
        "boxes, Description && Instructions,\r\nare filled in along with matches\r\n"
        "in the TRICK && SOLUTION boxes.\r\n");
    const QString format = QStringLiteral(
        "Sparvel.txt format\r\nfor each trick:-\r\n*Description\r\n+Instructions\r\n"
        "+Instructions\r\nNumber of matches in trick\r\nX,Y,Orientation\r\nX,Y,Orientation\r\n"
        "......\r\nNumber of matches in solution\r\nX,Y,Orientation\r\nX,Y,Orientation\r\n"
        "......\r\netc\r\nWhere X,Y are offsets into\r\nTRICK && SOLUTION boxes.\r\n"
        "Orientation 16 directions eg\r\n0-N,1-NNE,2-NE,,8-S,,15-NNW");
    QCOMPARE(Form1::HelpText(), help);
    QCOMPARE(Form1::FormatText(), format);

    WindowFixture f;
    // The labels hold the texts in another form: each CR LF becomes a line feed and each doubled
    // ampersand a single one. The text comes in by value, so the expected strings themselves stay
    // unchanged.
    auto shown = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("&&"), QStringLiteral("&"));
    };
    QCOMPARE(f.form().LabHelp->text(), shown(help));
    QCOMPARE(f.form().LabFormat->text(), shown(format));
    QVERIFY(f.form().LabHelp->text().contains(QStringLiteral("Drag & drop matches.")));
    // Shown as plain text, centred, in a thin box, and wrapped where a line is too wide.
    QVERIFY(f.form().LabHelp->alignment() & Qt::AlignHCenter);
    QVERIFY(f.form().LabFormat->alignment() & Qt::AlignHCenter);
    QCOMPARE(f.form().LabHelp->frameShape(), QFrame::Box);
    QCOMPARE(f.form().LabFormat->frameShape(), QFrame::Box);
    QVERIFY(f.form().LabHelp->wordWrap());
    QVERIFY(f.form().LabFormat->wordWrap());
}

void TestWindow::commandsHideBothPanels_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Reset") << "Reset";
    QTest::newRow("Show Solution") << "Show Solution";
    QTest::newRow("Copy Trick to Solution") << "Copy";
    QTest::newRow("Add && Save New Trick, answered No") << "Add";
    QTest::newRow("Delete Trick && Resave, answered No") << "Delete";
    QTest::newRow("a press on a match") << "Match";
    QTest::newRow("a trick chosen from the list") << "List";
}

void TestWindow::commandsHideBothPanels()
{
    QFETCH(QString, command);
    WindowFixture f(ArrowLibrary);
    Form1Probe &form = f.form();
    // Only Add and Delete ask a question. Their No leaves the library untouched, so the last check
    // can be the same for every row.
    f.prompter.answers = {false};
    ShowBothPanels(form);
    if (command == "Reset") {
        QTest::mouseClick(form.cmdResetMatches, Qt::LeftButton);
    } else if (command == "Show Solution") {
        QTest::mouseClick(form.cmdShowSolution, Qt::LeftButton);
    } else if (command == "Copy") {
        QTest::mouseClick(form.cmdCopy, Qt::LeftButton);
        // No trick has been loaded in this window, so there is nothing to copy. The panels must be
        // hidden even when a command ends with just a notice.
        QCOMPARE(f.prompter.notices(), QStringList{QStringLiteral("No Trick matches")});
    } else if (command == "Add") {
        form.AddTrick->trigger();
        QCOMPARE(f.prompter.boxes.size(), 1);
    } else if (command == "Delete") {
        form.DeleteTrick->trigger();
        QCOMPARE(f.prompter.boxes.size(), 1);
    } else if (command == "Match") {
        SpriteClick(form.Image2[2], Qt::LeftButton, {}, QPoint(2, 2));
    } else if (command == "List") {
        const QRect item = form.ListTricks->entryRect(0);
        // The click goes to the viewport, because entry rectangles are measured there and it is
        // the part of a list view that receives the mouse.
        QTest::mouseClick(form.ListTricks->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(form.Text1->text(), QStringLiteral("Arrow"));
    }
    QVERIFY(form.LabHelp->isHidden());
    QVERIFY(form.LabFormat->isHidden());
    QCOMPARE(f.libraryBytes(), ArrowLibrary);
}

// From y 280 downwards the SOLUTION box at 150, 280 is the origin, above that the TRICK box at
// 150, 140. So 200, 300 gives 50 and 20, while 150, 279 gives 0 and 139. A second number that is
// not negative has a space before it; a negative one follows directly with its minus, as in -4-40.
void TestWindow::theReadOutGivesTheOffsetFromTheNearerBox_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("readOut");
    QTest::newRow("in the SOLUTION box") << QPoint(200, 300) << "50 20";
    QTest::newRow("left of and above the TRICK box") << QPoint(146, 100) << "-4-40";
    QTest::newRow("above the TRICK box") << QPoint(160, 120) << "10-20";
    QTest::newRow("SOLUTION corner") << QPoint(150, 280) << "0 0";
    QTest::newRow("one row above SOLUTION counts from TRICK") << QPoint(150, 279) << "0 139";
    QTest::newRow("client corner") << QPoint(0, 0) << "-150-140";
    QTest::newRow("right of the home pile") << QPoint(330, 100) << "180-40";
    QTest::newRow("TRICK corner") << QPoint(150, 140) << "0 0";
    QTest::newRow("left of SOLUTION, below the list") << QPoint(2, 400) << "-148 120";
}

void TestWindow::theReadOutGivesTheOffsetFromTheNearerBox()
{
    QFETCH(QPoint, pointer);
    QFETCH(QString, readOut);
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // Had a match or another control been at this point, it would have taken the move, and the
    // read-out would have kept its old text for a reason not tested here.
    QCOMPARE(FrontAt(form, pointer), Frontmost()); // free surface, the boxes aside
    PointerTo(form.surface, pointer);
    QCOMPARE(form.LabCoords->text(), readOut);
}

void TestWindow::aMoveOverAControlLeavesTheReadOutAlone_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("a match") << "Image2(5)";
    QTest::newRow("box caption") << "LabTrick";
    QTest::newRow("read-out itself") << "LabCoords";
    QTest::newRow("list heading") << "LabListTricks";
    QTest::newRow("list") << "ListTricks";
    QTest::newRow("description") << "Text1";
    QTest::newRow("instructions") << "Text2";
    QTest::newRow("button") << "cmdShowSolution";
    QTest::newRow("help panel") << "LabHelp";
}

void TestWindow::aMoveOverAControlLeavesTheReadOutAlone()
{
    QFETCH(QString, control);
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.HelpMatch->trigger();
    const auto [widget, area] = PointerTargetOf(form, control);
    const QPoint centre = area.center();
    const QPoint onSurface = widget->mapTo(form.surface, centre);
    QWidget *hit = ReceiverAt(form, onSurface);
    // The widget under the point may be a part of the control, such as the viewport of a list, so
    // a child is accepted too.
    QVERIFY(hit == widget || widget->isAncestorOf(hit));

    PointerTo(form.surface, QPoint(330, 100));
    // This first move shows that the read-out works and gives it a known text, 330 - 150 = 180 and
    // 100 - 140 = -40. Without it, an unchanged text below would prove nothing.
    QCOMPARE(form.LabCoords->text(), QStringLiteral("180-40"));
    PointerTo(widget, centre);
    QCOMPARE(form.LabCoords->text(), QStringLiteral("180-40"));
    QVERIFY(form.LabHelp->isVisible()); // moves hide no panel

    // Handed straight to the widget under the pointer, a move goes no further than the control,
    // also one with a button held (the pointer went down on the control and moves on it).
    for (const Qt::MouseButtons held :
         {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::LeftButton)}) {
        QMouseEvent move(QEvent::MouseMove, hit->mapFrom(form.surface, onSurface),
                         form.surface->mapToGlobal(onSurface), Qt::NoButton, held, Qt::NoModifier);
        // Qt hands a mouse event that a widget ignores on to its parent, which here would lead to
        // the surface and change the read-out. The control therefore has to accept the move
        // itself.
        QApplication::sendEvent(hit, &move);
        QCOMPARE(form.LabCoords->text(), QStringLiteral("180-40"));
    }
    QVERIFY(form.LabHelp->isVisible());
}

// The layout's sizes are fixed while the platform's font may be larger than the one they were
// drawn for; a text cut off at the panel's edge would hide the last lines of the help.
void TestWindow::shownPanelsAndCaptionsShowTheirWholeText()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    form.HelpMatch_Click();
    form.MatchFormat_Click();
    for (QLabel *panel :
         {static_cast<QLabel *>(form.LabHelp), static_cast<QLabel *>(form.LabFormat)}) {
        // The text is wrapped at the panel's inner width inside a rectangle far taller than
        // needed, so the height that comes back is the full height of the text and can be held
        // against the room there is.
        const QRect needed =
            QFontMetrics(panel->font())
                .boundingRect(QRect(0, 0, panel->contentsRect().width(), 100000),
                              Qt::TextWordWrap | int(panel->alignment()), panel->text());
        QVERIFY2(needed.height() <= panel->contentsRect().height(), qPrintable(panel->text()));
    }
    for (QLabel *caption : {form.LabListTricks, form.LabTrick, form.LabSolution, form.LabCoords}) {
        // The captions are measured as one line, so here it is the width that must suffice.
        QVERIFY2(QFontMetrics(caption->font()).horizontalAdvance(caption->text())
                     <= caption->contentsRect().width(),
                 qPrintable(caption->text()));
    }
    // The client's top-left corner gives this read-out, with both numbers negative and three
    // digits long. The start-up text says nothing about whether it fits.
    QVERIFY(QFontMetrics(form.LabCoords->font()).horizontalAdvance(QStringLiteral("-150-140"))
            <= form.LabCoords->contentsRect().width());
}

// The macro supplies main() with a QApplication, which widgets need. The generated include after
// it is required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
