#pragma once

#include "app/boxshape.h"
#include "app/clicklabel.h"
#include "app/iconimages.h"
#include "app/listbox.h"
#include "app/surface.h"
#include "board/boxes.h"
#include "library/trickformat.h"

#include <QByteArray>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <array>

class ImageSprite;
class Prompter;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QMenuBar;

// The program's one window: its controls, the 16 orientation templates and 64 match sprites, the
// module state of the current trick, and every event handler. The board's procedures are in
// board/boardhandlers.cpp, the library's in library/libraryhandlers.cpp.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(Prompter &prompter, QWidget *parent = nullptr);
    ~Form1() override;

    // The load event: lays the window out, builds the matches and reads the trick list.
    void Form_Load();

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
    // The menu bar: one row of the four items, or two rows where one is too narrow for them.
    QMenuBar *MenuRow1;
    QMenuBar *MenuRow2;

    // The library file that the list, loading, adding and deleting use: Sparvel.txt in the working
    // folder, or the file the command line names. The messages call it 'Sparvel.txt' either way.
    QString LibraryFile = QString::fromLatin1(sparvel::LibraryFileName);

    // Module state. The lists are 0-based here: entry n of a list is element n - 1.
    std::array<QString, 16> IconFile;
    qint16 GrabX = 0; // twips
    qint16 GrabY = 0;
    qint16 NumTricks = 0;
    QStringList TrickDesc{QString()}; // always holds entry 1
    qint16 SelIndex = -1;
    QByteArray SelExtent; // the selected trick's bytes in the file, as the click read them
    qint16 TrickNum = 0;
    QString TrickInstr; // each line followed by CR LF
    qint16 NumTrickMatches = 0;
    QVector<qint16> TrickX, TrickY, TrickOr;
    qint16 NumSolMatches = 0;
    QVector<qint16> SolX, SolY, SolOr;

    // The texts of the two panels as built at start-up ("&&" shows as one "&").
    static QString HelpText();
    static QString FormatText();

    // What a screen reader is told of a match sprite or a template: its name, or its description.
    QString SpriteAccessibleText(const ImageSprite *sprite, bool description) const;

    // Twips per pixel of the window's screen (15 at 96 dots per inch).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Board (board/boardhandlers.cpp).
    void InitMatches();
    void ResetMatches();
    void cmdResetMatches_Click();
    void Image2_MouseDown(int index, int button, int shift, double x, double y);
    void Image2_MouseMove(int index, int button, int shift, double x, double y);
    void Image2_MouseUp(int index, int button, int shift, double x, double y);
    bool InRectangle(float xp, float yp, float x1, float y1, float x2, float y2) const;
    qint16 CountMatchesInBox(const BoxShape *box) const;
    // Makes the three lists exactly `count` entries long, their old contents discarded.
    static void SizePlacementLists(qint16 count, QVector<qint16> &x, QVector<qint16> &y,
                                   QVector<qint16> &orientation);
    void CaptureMatchesInBox(const BoxShape *box, QVector<qint16> &x, QVector<qint16> &y,
                             QVector<qint16> &orientation) const;
    bool ShowTrick();
    void cmdShowSolution_Click();
    void cmdCopy_Click();

    // Library (library/libraryhandlers.cpp).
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

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Form_Unload(qint16 &cancel);
    void HidePanels();
    // Paints whatever the handler has changed, now.
    void RepaintNow();
    // Puts one placement on sprite s in a box; false when it cannot be laid out.
    bool PlaceMatch(const sparvel::Placement &p, int s, const BoxShape *box);
    // Shows the message, closes the window and ends the program.
    void EndProgram(const QString &message);
    void SetOuterSize(int widthTwips, int heightTwips);
    // Puts the four menu items on one row, or on two where one is narrower than `width` pixels.
    void ArrangeMenu(int width);
    // Gives each kind of control the font that fits its texts (app/fontfit.h); the panels get
    // theirs when first shown.
    void FitWindowFonts();
    void FitPanelFont();
    // Gives the templates and matches the pictures made for the window's device pixel ratio.
    void ShowPicturesForRatio();
    void CentreOnScreen();

    Prompter &prompter;
    bool loaded = false;       // Form_Load has laid the window out
    bool frameSettled = false; // the outer size has been set with the frame known
    bool panelsFitted = false;
    std::array<IconImages, 16> IconPictures; // every entry of each icon file, by code
    qreal pictureRatio = 1;                  // the device pixel ratio the pictures were made for
};
