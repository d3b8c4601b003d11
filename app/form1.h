// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/boxshape.h"
#include "app/clicklabel.h"
#include "app/iconimages.h"
#include "app/listbox.h"
#include "app/surface.h"
#include "board/boxes.h"
#include "library/libraryedit.h"
#include "library/trickformat.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Coach;
struct CoachWord;
class ImageSprite;
class Prompter;
class SpriteLayer;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QMenuBar;

// How the window is played: alone, or with the coach of `sparvel --coach`, which says in the
// title when the TRICK box solves the trick and ticks the solved tricks in the list.
enum class PlayMode { Alone, WithCoach };

// The program's one window: its controls, the 16 orientation templates and 64 match sprites, the
// module state of the current trick, and every event handler. The board's procedures are in
// app/form1_board.cpp, the library's in app/form1_library.cpp, the coach's in
// app/form1_coach.cpp.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // `asker` answers its message boxes; `libraryFile` is the library file the window lists,
    // loads, adds to and deletes from.
    explicit Form1(Prompter &asker,
                   const QString &libraryFile = QString::fromLatin1(sparvel::LibraryFileName),
                   PlayMode mode = PlayMode::Alone, QWidget *parent = nullptr);
    ~Form1() override;

    // The load event: lays the window out, builds the matches and reads the trick list.
    void Form_Load();

    // The texts of the two panels as built at start-up ("&&" shows as one "&").
    static QString HelpText();
    static QString FormatText();

    // What a screen reader is told of a match sprite or a template: its name, or its description
    // (app/accessibility.cpp asks when a screen reader does).
    QString SpriteAccessibleText(const ImageSprite *sprite, bool description) const;
    // Whether the keyboard has chosen this match on the board (and the board has the focus).
    bool SpriteChosen(const ImageSprite *sprite) const;
    // Turns match `index` one step as a right click does, anticlockwise as with Shift held (a
    // screen reader's actions).
    void TurnMatch(int index, bool anticlockwise);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The window's tests reach its controls, module state and procedures through this one struct
    // (tests/window/windowfixture.h); the program itself drives the window by its events alone.
    friend struct Form1Probe;

    // Controls, by their names.
    QLabel *LabListTricks;
    ListBox *ListTricks;
    QLineEdit *Text1;
    QPlainTextEdit *Text2;
    QLabel *LabTrick;
    BoxShape *Shape1;
    QLabel *LabSolution;
    BoxShape *Shape2;
    QPushButton *cmdCopy;
    QPushButton *cmdShowSolution;
    QPushButton *cmdResetMatches;
    QLabel *LabCoords;
    ClickLabel *LabHelp;
    ClickLabel *LabFormat;
    std::array<ImageSprite *, 16> Image1{};
    std::array<ImageSprite *, 64> Image2{};
    QAction *AddTrick;
    QAction *DeleteTrick;
    QAction *HelpMatch;
    QAction *MatchFormat;
    Surface *surface;
    // Draws the templates and matches (all of them its sprites) and finds them under the pointer.
    SpriteLayer *layer;
    // The menu bar: one row of the four items, or two rows where one is too narrow for them.
    QMenuBar *MenuRow1;
    QMenuBar *MenuRow2;

    // The library file that the list, loading, adding and deleting use: Sparvel.txt in the working
    // folder, or the file the command line names. The messages call it 'Sparvel.txt' either way.
    const QString LibraryFile;

    // Module state. The lists are 0-based here: entry n of a list is element n - 1.
    std::array<QString, 16> IconFile;
    qint16 GrabX = 0; // twips
    qint16 GrabY = 0;
    qint16 NumTricks = 0;
    QStringList TrickDesc{QString()}; // always holds entry 1
    qint16 SelIndex = -1;
    QByteArray SelExtent; // the selected trick's bytes in the file, as the click read them
    sparvel::TrickPlaces
        TrickPlaces; // where the list found each trick, so a click reads only its own
    qint16 TrickNum = 0;
    QString TrickInstr; // each line followed by CR LF
    // The current trick's placements and its solution's, each match one entry (x and y offsets
    // from the box's corner and the code), NumTrickMatches and NumSolMatches of them.
    qint16 NumTrickMatches = 0;
    QVector<sparvel::Placement> TrickMatches;
    qint16 NumSolMatches = 0;
    QVector<sparvel::Placement> SolMatches;

    // Twips per pixel of the layout (15 at 96 dots per inch and a zoom of 1).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Board (app/form1_board.cpp).
    void InitMatches();
    void ResetMatches();
    void cmdResetMatches_Click();
    void Image2_MouseDown(int index, int button, int shift, double x, double y);
    void Image2_MouseMove(int index, int button, int shift, double x, double y);
    void Image2_MouseUp(int index, int button, int shift, double x, double y);
    qint16 CountMatchesInBox(const BoxShape *box) const;
    // The placements of the matches lying in the box, in the order of the sprites' indices; at
    // most `count` of them (the count the caller took of the same box).
    QVector<sparvel::Placement> CaptureMatchesInBox(const BoxShape *box, qint16 count) const;
    bool ShowTrick();
    void cmdShowSolution_Click();
    void cmdCopy_Click();

    // Library (app/form1_library.cpp).
    bool LoadTrickList();
    void ListTricks_Click();
    void AddTrick_Click();
    void DeleteTrick_Click();

    // Panels and read-out.
    void HelpMatch_Click();
    void MatchFormat_Click();
    void LabHelp_Click();
    void LabFormat_Click();
    void Form_MouseMove(int button, int shift, float x, float y);

    // The board from the keyboard: arrows choose the match nearest in their direction (from the
    // TRICK box when none is chosen), Space picks it up and puts it down, arrows then move it (1
    // pixel, 10 with Shift), R turns it as a right click does (Shift+R as Shift+right click) and
    // Escape puts a match that is picked up back where it was. True when the key was used.
    bool Board_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The match nearest in direction (dx, dy) from the chosen one's centre, or from the TRICK
    // box's; -1 when none lies that way.
    int NearestMatch(int dx, int dy) const;
    void ChooseMatch(int index);
    // Shows the focus ring round the chosen match while the board has the focus, and tells a
    // screen reader which match that is.
    void ShowChosen();

    // The coach (app/form1_coach.cpp), with coach mode only. It follows the trick the list has
    // just loaded; judges the TRICK box after a match is released and after Reset, and says what
    // it found in the title; and ticks in the list the tricks the user has solved.
    void CoachFollowTrick();
    void CoachJudgeBoard();
    void CoachMarkList();
    void ShowCoachWord(const CoachWord &word);

    void Form_Unload();
    void HidePanels();
    // Paints whatever the handler has changed, now.
    void RepaintNow();
    // Puts one placement on sprite s in a box; false when it cannot be laid out.
    bool PlaceMatch(const sparvel::Placement &p, int s, const BoxShape *box);
    // Shows the message, closes the window and ends the program.
    void EndProgram(const QString &message);
    // Gives the window its outer size (app/layout.h), grown where the frame or the menu bar
    // would leave the client area too small for the layout.
    void SetOuterSize();
    // Under Wayland: a maximize or full screen request lifts the fixed size at once, before the
    // compositor answers it; the compositor's report of the normal state sets it again.
    void FollowWindowState(Qt::WindowState state);
    // The client area's size at the present zoom, with the menu's height where it is arranged for
    // its width.
    QSize ClientSize();

    // Zoom: every length of the layout on the screen is its length times `zoom` (ApplyLayout).
    QRect Zoomed(const QRect &rect) const;
    void ApplyLayout();
    // The smallest size in points the window gives a text at the present zoom.
    double SmallestFontSize() const;
    // The largest zoom at which the window, frame included, fits the screen's available area.
    qreal LargestFittingZoom();
    // The zoom the desktop's font asks for (lowered to fit the screen).
    qreal DesktopZoom();
    // Lays the window out at this zoom (lowered to fit the screen), its fonts and pictures too.
    void SetZoom(qreal factor);
    void ZoomIn();
    void ZoomOut();
    void ZoomToDesktop();
    // Puts the four menu items on one row, or on two where one is narrower than `width` pixels.
    void ArrangeMenu(int width);
    // The menu's height where it is arranged for `width`, arranging it only for a width not tried
    // before in the same font.
    int MenuHeight(int width);
    QString MenuKey(int width) const;
    void PutMenuItems(const QFont &font, qsizetype onFirstRow);
    // Gives each kind of control the font that fits its texts (app/fontfit.h); the panels get
    // theirs when first shown.
    void FitWindowFonts();
    void FitPanelFont();
    // The font of one kind of control, fitted by `fits` to these controls' rooms and texts: the
    // font found for the same rooms and texts before in this run, or the size remembered from an
    // earlier start where it measures as the size a search would find, or else the search's.
    QFont FitKind(const char *kind, const QList<QWidget *> &controls, const QStringList &texts,
                  const std::function<bool(const QFont &)> &fits);
    QString FontSizeEnvironment() const;
    void SaveFontSizesLater();
    // Gives the templates and matches the pictures made for the window's device pixel ratio.
    void ShowPicturesForRatio();
    void CentreOnScreen();

    Prompter &prompter;
    std::unique_ptr<Coach> coach; // with coach mode only
    bool loaded = false;          // Form_Load has laid the window out
    bool frameSettled = false;    // the outer size has been set with the frame known
    int frameLooks = 0;           // later looks for a frame not yet known at the first paint
    // Sets the outer size and place for the frame, once the window manager has told it.
    void SettleFrame();
    void LookForFrameLater();
    // Work that can wait until the first frame is painted: the window's icon, which is drawn at
    // eight sizes for an X11 desktop and costs more than the rest of the first frame's controls,
    // and the second measure of the font sizes remembered from an earlier start.
    bool firstFramePainted = false;
    void AfterFirstFrame();
    void ConfirmFontSizes();
    std::optional<double> startZoom; // the zoom remembered at start-up, if any
    bool sizeFreed = false;          // a maximize or full screen request has lifted the fixed size
    bool turningBack = false;        // the window itself is asking for its normal state
    bool panelsFitted = false;
    QHash<QString, QFont> fittedFonts; // by FitKind's key, found in this run
    QHash<QString, double> fontSizes;  // by FitKind's key, remembered and found (app/settings.h)
    QSet<QString> unconfirmedSizes;    // keys of remembered sizes taken on one measure
    bool fontSizesRead = false;
    bool fontSizesToSave = false;
    std::array<IconImages, 16> IconPictures; // every entry of each icon file, by code
    qreal pictureRatio = 1;                  // the device pixel ratio the pictures were made for
    qreal zoom = 1;
    // How the menu was arranged for each width tried, by MenuKey.
    struct MenuArrangement {
        QFont font;
        qsizetype onFirstRow;
        int height; // of both rows
    };
    QHash<QString, MenuArrangement> menuArrangements;
    int chosenMatch = -1;  // the match the keyboard has chosen, -1 for none
    bool carrying = false; // the chosen match is picked up
    QPointF pickedFrom;    // where it was picked up, pixels of the layout
    static constexpr qreal ZoomStep = 0.25;
    static constexpr qreal MaxZoom = 4;
};
