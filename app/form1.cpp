#include "app/form1.h"

#include "app/accessibility.h"
#include "app/colours.h"
#include "app/commandbutton.h"
#include "app/fontfit.h"
#include "app/prompter.h"
#include "app/sprite.h"
#include "app/windowicon.h"
#include "board/homepile.h"
#include "board/int16.h"
#include "board/orientation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace sparvel;

namespace {

QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &design)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(design);
    label->setAutoFillBackground(true);
    SetBackground(label, QPalette::Window, WindowGrey);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

ClickLabel *MakePanel(QWidget *parent, const QRect &design)
{
    auto *panel = new ClickLabel(parent);
    panel->setGeometry(design);
    panel->setAutoFillBackground(true);
    SetBackground(panel, QPalette::Window, PanelYellow);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panel->setWordWrap(true);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    return panel;
}

QPushButton *MakeButton(QWidget *parent, const QString &text, const QRect &design)
{
    auto *button = new CommandButton(text, parent);
    button->setGeometry(design);
    SetBackground(button, QPalette::Button, ButtonFace);
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

QString Lines(std::initializer_list<const char *> lines, bool endWithBreak)
{
    QString text;
    for (const char *line : lines) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QLatin1String(line);
    }
    if (endWithBreak)
        text += QStringLiteral("\r\n");
    return text;
}

void Describe(QWidget *widget, const QString &name, const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// The rooms of the trick texts are measured by the widest texts of the starter library: its
// widest descriptions, and two lines as wide as its widest instructions.
const QStringList DescriptionSamples{QStringLiteral("Roman 5: VIII-II=XI"),
                                     QStringLiteral("Roman 9: XV+X=L")};
const QStringList InstructionSamples{QStringLiteral("Move 2 matches to make the"),
                                     QStringLiteral("Take away 6 matches so that")};

// The widest read-out: the pointer at the window's top-left corner.
const QString WidestReadOut = QStringLiteral("-150-140");

// A compass name as spoken: "NNE" is north-north-east.
QString SpokenDirection(const char *compass)
{
    QStringList words;
    for (const char *c = compass; *c; ++c) {
        switch (*c) {
        case 'N': words.append(QStringLiteral("north")); break;
        case 'E': words.append(QStringLiteral("east")); break;
        case 'S': words.append(QStringLiteral("south")); break;
        case 'W': words.append(QStringLiteral("west")); break;
        default: break;
        }
    }
    return words.join(QLatin1Char('-'));
}

} // namespace

Form1::Form1(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      prompter(prompter)
{
    // The fixed colours of the window were chosen for black text on light faces; the whole window
    // keeps that palette whatever the desktop's theme (message boxes, windows of their own, follow
    // the desktop).
    setPalette(LightPalette());
    InstallSpriteAccessibility();
    setWindowIcon(sparvel::WindowIcon());
    surface = new Surface(this);
    setCentralWidget(surface);

    // The controls as designed (pixels at 96 dots per inch); start-up moves some of them. Later
    // children lie in front: the boxes hindmost, their captions over their top edges.
    Shape1 = new BoxShape(surface);
    Shape1->setGeometry(142, 120, 190, 130);
    Shape2 = new BoxShape(surface);
    Shape2->setGeometry(141, 255, 190, 130);

    LabListTricks = MakeLabel(surface, QStringLiteral("LabListTricks"), {4, 4, 129, 17});
    ListTricks = new ListBox(surface);
    ListTricks->setGeometry(4, 22, 133, 368);
    ListTricks->setAttribute(Qt::WA_NoMousePropagation);

    Text1 = new QLineEdit(QStringLiteral("Description"), surface);
    Text1->setGeometry(136, 4, 185, 25);
    Text1->setAttribute(Qt::WA_NoMousePropagation);
    Text2 = new QPlainTextEdit(surface);
    Text2->setGeometry(136, 32, 185, 33);
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setTabChangesFocus(true);
    // One pixel between the frame and the text, so that two lines of instructions fit the box's
    // 33 pixels in a font of ordinary size.
    Text2->document()->setDocumentMargin(1);
    SetBackground(Text2, QPalette::Base, InstructionsYellow);
    Text2->setAttribute(Qt::WA_NoMousePropagation);

    LabTrick = MakeLabel(surface, QStringLiteral(" TRICK"), {220, 114, 37, 13});
    LabSolution = MakeLabel(surface, QStringLiteral(" SOLUTION"), {208, 266, 61, 13});

    cmdCopy = MakeButton(surface, QStringLiteral("Copy Trick to Solution"), {4, 396, 129, 21});
    cmdShowSolution = MakeButton(surface, QStringLiteral("Show Solution"), {144, 396, 93, 21});
    cmdResetMatches = MakeButton(surface, QStringLiteral("Reset"), {264, 396, 57, 21});

    LabCoords = MakeLabel(surface, QStringLiteral("LabCoordsa"), {-1, 425, 51, 17});
    LabHelp = MakePanel(surface, {160, 149, 154, 178});
    LabFormat = MakePanel(surface, {183, 176, 154, 239});

    Image1[0] = new ImageSprite(0, surface);
    Image1[0]->setGeometry(142, 73, 21, 17);
    Image2[0] = new ImageSprite(0, surface);
    Image2[0]->setGeometry(169, 73, 21, 17);

    // The menu bar: two rows, the second shown only when the first cannot hold the four items
    // (ArrangeMenu).
    auto *menu = new QWidget(this);
    auto *rows = new QVBoxLayout(menu);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    MenuRow1 = new QMenuBar(menu);
    MenuRow2 = new QMenuBar(menu);
    rows->addWidget(MenuRow1);
    rows->addWidget(MenuRow2);
    AddTrick = MenuRow1->addAction(QStringLiteral("&Add && Save New Trick"));
    DeleteTrick = MenuRow1->addAction(QStringLiteral("&Delete Trick && Resave"));
    HelpMatch = MenuRow1->addAction(QStringLiteral("&Help"));
    MatchFormat = MenuRow1->addAction(QStringLiteral("&Format"));
    MenuRow2->hide();
    setMenuWidget(menu);

    setTabOrder(cmdResetMatches, cmdShowSolution);
    setTabOrder(cmdShowSolution, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, ListTricks);
    setTabOrder(ListTricks, cmdCopy);

    // What a screen reader says of each control. The read-out's name is its reading; the match
    // sprites' texts follow them as they move and turn (SpriteAccessibleText).
    setAccessibleDescription(QStringLiteral("Matchstick puzzles: pick a trick from the list and solve it on the board."));
    Describe(surface, QStringLiteral("Board"),
             QStringLiteral("The pile of matches, the TRICK box and the SOLUTION box."));
    Describe(LabListTricks, QStringLiteral("Click a Trick"), QStringLiteral("Heading of the trick list."));
    Describe(ListTricks, QStringLiteral("Tricks"),
             QStringLiteral("The tricks of the library. Selecting one shows its description and "
                            "instructions and lays its matches out in the TRICK box."));
    Describe(Text1, QStringLiteral("Description"),
             QStringLiteral("The description of the trick shown. For a new trick, type its "
                            "description here before adding it."));
    Describe(Text2, QStringLiteral("Instructions"),
             QStringLiteral("The instructions of the trick shown, one or two lines. For a new "
                            "trick, type them here before adding it."));
    Describe(LabTrick, QStringLiteral("TRICK"), QStringLiteral("Caption of the TRICK box."));
    Describe(Shape1, QStringLiteral("TRICK box"),
             QStringLiteral("The box in which a trick's matches are laid out, and in which a new "
                            "trick is arranged."));
    Describe(LabSolution, QStringLiteral("SOLUTION"), QStringLiteral("Caption of the SOLUTION box."));
    Describe(Shape2, QStringLiteral("SOLUTION box"),
             QStringLiteral("The box in which a trick's solution is laid out, and in which a new "
                            "trick's answer is arranged."));
    Describe(cmdCopy, QStringLiteral("Copy Trick to Solution"),
             QStringLiteral("Copies the matches of the TRICK box into the SOLUTION box as the start "
                            "of a new trick's answer."));
    Describe(cmdShowSolution, QStringLiteral("Show Solution"),
             QStringLiteral("Lays the solution of the trick shown out in the SOLUTION box."));
    Describe(cmdResetMatches, QStringLiteral("Reset"), QStringLiteral("Puts every match back on the pile."));
    LabCoords->setAccessibleDescription(
        QStringLiteral("Pointer position: its offset from the top-left corner of the TRICK box, or "
                       "of the SOLUTION box once the pointer is level with it or below, in the "
                       "units of the library file."));
    const auto spoken = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QStringLiteral("&&"), QStringLiteral("&")).trimmed();
    };
    Describe(LabHelp, QStringLiteral("Help"), spoken(HelpText()) + QStringLiteral(" Click the panel to close it."));
    Describe(LabFormat, QStringLiteral("Library file format"),
             spoken(FormatText()) + QStringLiteral(" Click the panel to close it."));
    Describe(MenuRow1, QStringLiteral("Menu"), QStringLiteral("The window's commands."));
    Describe(MenuRow2, QStringLiteral("Menu, second row"), QStringLiteral("The window's further commands."));
    AddTrick->setStatusTip(QStringLiteral("Adds the arrangement of both boxes, with the description and "
                                          "instructions, as a new trick at the end of the library."));
    DeleteTrick->setStatusTip(QStringLiteral("Deletes the trick selected in the list from the library."));
    HelpMatch->setStatusTip(QStringLiteral("Shows or hides the help panel."));
    MatchFormat->setStatusTip(QStringLiteral("Shows or hides the panel on the library file's format."));

    connect(AddTrick, &QAction::triggered, this, &Form1::AddTrick_Click);
    connect(DeleteTrick, &QAction::triggered, this, &Form1::DeleteTrick_Click);
    connect(HelpMatch, &QAction::triggered, this, &Form1::HelpMatch_Click);
    connect(MatchFormat, &QAction::triggered, this, &Form1::MatchFormat_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &Form1::cmdCopy_Click);
    connect(cmdShowSolution, &QPushButton::clicked, this, &Form1::cmdShowSolution_Click);
    connect(cmdResetMatches, &QPushButton::clicked, this, &Form1::cmdResetMatches_Click);
    connect(LabHelp, &ClickLabel::clicked, this, &Form1::LabHelp_Click);
    connect(LabFormat, &ClickLabel::clicked, this, &Form1::LabFormat_Click);
    connect(LabHelp, &ClickLabel::aboutToShowFirstTime, this, &Form1::FitPanelFont);
    connect(LabFormat, &ClickLabel::aboutToShowFirstTime, this, &Form1::FitPanelFont);
    connect(surface, &Surface::pointerMoved, this,
            [this](int buttons, int modifiers, double x, double y) {
                Form_MouseMove(buttons, modifiers, float(x), float(y));
            });
    // A selection by mouse or keyboard is a click; refilling the list is none, and neither is the
    // focus frame that the list puts on an entry when it is reached with Tab.
    connect(ListTricks, &ListBox::entrySelected, this, &Form1::ListTricks_Click);
}

Form1::~Form1() = default;

QString Form1::HelpText()
{
    return Lines({"Click on a trick to load it.", "Drag && drop matches.", "Right Click on match to",
                  "rotate it clockwise.", "Shift-Right Click to rotate", "it anti-clockwise.",
                  "When saving a new trick", "make sure the top two text-",
                  "boxes, Description && Instructions,", "are filled in along with matches",
                  "in the TRICK && SOLUTION boxes."},
                 true);
}

QString Form1::FormatText()
{
    return Lines({"Sparvel.txt format", "for each trick:-", "*Description", "+Instructions",
                  "+Instructions", "Number of matches in trick", "X,Y,Orientation", "X,Y,Orientation",
                  "......", "Number of matches in solution", "X,Y,Orientation", "X,Y,Orientation",
                  "......", "etc", "Where X,Y are offsets into", "TRICK && SOLUTION boxes.",
                  "Orientation 16 directions eg", "0-N,1-NNE,2-NE,,8-S,,15-NNW"},
                 false);
}

double Form1::TwipsPerPixelX() const
{
    return 1440.0 / logicalDpiX();
}

double Form1::TwipsPerPixelY() const
{
    return 1440.0 / logicalDpiY();
}

void Form1::SetOuterSize(int widthTwips, int heightTwips)
{
    // The outer size includes the frame and the menu bar. Where the platform's frame or menu bar
    // is taller than the design allowed for, the window grows just enough to show the whole layout
    // down to the read-out.
    constexpr int LayoutRight = 341;  // right edge of the boxes, plus one
    constexpr int LayoutBottom = 452; // bottom edge of the read-out
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int outerWidth = int(std::lround(widthTwips / TwipsPerPixelX()));
    const int outerHeight = int(std::lround(heightTwips / TwipsPerPixelY()));
    const int clientWidth = qMax(outerWidth - frame.left() - frame.right(), LayoutRight);
    ArrangeMenu(clientWidth);
    const int menu = menuWidget()->sizeHint().height();
    const int clientHeight = qMax(outerHeight - frame.top() - frame.bottom(), menu + LayoutBottom);
    setFixedSize(clientWidth, clientHeight);
}

void Form1::ArrangeMenu(int width)
{
    // Like the menu bars of old, the bar wraps rather than hide items behind an extension: the
    // items go in their order onto the first row while they fit it and onto the second after
    // that. Only where the second row cannot hold the rest either does the menu's font step down
    // from the desktop's size until two rows hold all four.
    const QList<QAction *> items{AddTrick, DeleteTrick, HelpMatch, MatchFormat};
    const QFont desktop = QApplication::font(MenuRow1);
    QFont font = desktop;
    font.setPointSizeF(PointSizeOf(desktop, this));
    for (;;) {
        MenuRow1->setFont(font);
        MenuRow2->setFont(font);
        for (QAction *item : items) {
            MenuRow1->removeAction(item);
            MenuRow2->removeAction(item);
        }
        QMenuBar *row = MenuRow1;
        for (QAction *item : items) {
            row->addAction(item);
            if (row == MenuRow1 && MenuRow1->actions().size() > 1 && MenuRow1->sizeHint().width() > width) {
                MenuRow1->removeAction(item);
                row = MenuRow2;
                row->addAction(item);
            }
        }
        const bool fits = MenuRow1->sizeHint().width() <= width
            && (MenuRow2->actions().isEmpty() || MenuRow2->sizeHint().width() <= width);
        if (fits || font.pointSizeF() <= SmallestPointSize)
            break;
        font.setPointSizeF(std::max(SmallestPointSize, std::ceil(font.pointSizeF() * 2 - 1) / 2));
    }
    MenuRow2->setVisible(!MenuRow2->actions().isEmpty());
}

void Form1::FitWindowFonts()
{
    // One font for each kind of control, at the largest size at which every text of that kind
    // fits its room. A label's text is measured as the label shows it.
    const QFont desktop = QApplication::font();
    const QList<QPushButton *> buttons{cmdCopy, cmdShowSolution, cmdResetMatches};
    const QFont buttonFont = FittedFont(desktop, this, [&](const QFont &font) {
        return std::all_of(buttons.begin(), buttons.end(),
                           [&](const QPushButton *button) { return ButtonFits(button, font); });
    });
    for (QPushButton *button : buttons)
        button->setFont(buttonFont);

    const QList<QLabel *> captions{LabListTricks, LabTrick, LabSolution};
    const QFont captionFont = FittedFont(desktop, this, [&](const QFont &font) {
        return std::all_of(captions.begin(), captions.end(),
                           [&](const QLabel *label) { return LabelFits(label, font, {label->text()}); });
    });
    for (QLabel *caption : captions)
        caption->setFont(captionFont);

    // The read-out shows its first text until the pointer moves, then numbers.
    const QStringList readOuts{LabCoords->text(), WidestReadOut};
    LabCoords->setFont(FittedFont(desktop, this, [&](const QFont &font) {
        return LabelFits(LabCoords, font, readOuts);
    }));

    // The trick list, the description and the instructions show a trick's texts.
    QStringList descriptions = DescriptionSamples;
    descriptions.prepend(Text1->text());
    const QFont trickFont = FittedFont(desktop, this, [&](const QFont &font) {
        return LineEditFits(Text1, font, descriptions) && PlainTextFits(Text2, font, InstructionSamples)
            && ListEntriesFit(ListTricks, font, DescriptionSamples);
    });
    ListTricks->setFont(trickFont);
    Text1->setFont(trickFont);
    Text2->setFont(trickFont);
}

void Form1::FitPanelFont()
{
    // The two panels share one size, fitted when either is first shown.
    if (panelsFitted)
        return;
    panelsFitted = true;
    const QFont font = FittedFont(QApplication::font(), this, [&](const QFont &candidate) {
        return LabelFits(LabHelp, candidate, {LabHelp->text()})
            && LabelFits(LabFormat, candidate, {LabFormat->text()});
    });
    LabHelp->setFont(font);
    LabFormat->setFont(font);
}

void Form1::ShowPicturesForRatio()
{
    // Each template takes its icon's picture for the window's screen, and every match the
    // picture of the template of its direction, as it had before.
    pictureRatio = devicePixelRatioF();
    for (int code = 0; code < NumOrientations; ++code) {
        if (Image1[code])
            Image1[code]->setPicture(IconPictures[code].forRatio(pictureRatio));
    }
    for (ImageSprite *sprite : Image2) {
        if (!sprite)
            continue; // not made yet
        const qint16 code = TagCode(sprite->tag);
        if (IsOrientationCode(code) && Image1[code])
            sprite->setPicture(Image1[code]->picture());
    }
}

QString Form1::SpriteAccessibleText(const ImageSprite *sprite, bool description) const
{
    const bool isTemplate = std::find(Image1.begin(), Image1.end(), sprite) != Image1.end();
    const qint16 code = isTemplate ? qint16(sprite->index()) : TagCode(sprite->tag);
    if (!IsOrientationCode(code))
        return QStringLiteral("Match");
    const QString direction = SpokenDirection(Orientations[code].compass);
    if (isTemplate) {
        return description ? QStringLiteral("Holds the picture and size of a match pointing %1; never shown.").arg(direction)
                           : QStringLiteral("Template of a match pointing %1").arg(direction);
    }
    const BoxShape *box = nullptr;
    for (const BoxShape *shape : {Shape1, Shape2}) {
        if (LiesInBox(sprite->left(), sprite->top(), shape->geometryF()))
            box = shape;
    }
    const SpritePlace home = HomePlace(sprite->index());
    const bool onPile = sprite->left() == home.left && sprite->top() == home.top;
    const QString where = box == Shape1 ? QStringLiteral("in the TRICK box")
        : box == Shape2                 ? QStringLiteral("in the SOLUTION box")
        : onPile                        ? QStringLiteral("on the pile")
                                        : QStringLiteral("outside the boxes");
    if (!description)
        return QStringLiteral("Match pointing %1, %2").arg(direction, where);
    QString text = QStringLiteral("Match %1 of %2").arg(sprite->index()).arg(NumSprites);
    if (box) {
        text += QStringLiteral(", %1 across and %2 down from the box's corner")
                    .arg(std::lround(sprite->left() - box->x()))
                    .arg(std::lround(sprite->top() - box->y()));
    }
    return text + QStringLiteral(". Drag it with the left mouse button; a right click turns it "
                                 "clockwise, and anticlockwise with Shift or Ctrl held.");
}

void Form1::CentreOnScreen()
{
    // On a screen smaller than the window the window sticks out on both sides; it is not clamped.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const int outerWidth = width() + frame.left() + frame.right();
        const int outerHeight = height() + frame.top() + frame.bottom();
        move(area.x() + int(std::floor((area.width() - outerWidth) / 2.0)),
             area.y() + int(std::floor((area.height() - outerHeight) / 2.0)));
    }
}

bool Form1::event(QEvent *event)
{
    // A window manager may put its frame round the window only after start-up has sized it; the
    // outer size and place are then worked out once more with the frame that is now known.
    if (event->type() == QEvent::ScreenChangeInternal && loaded && devicePixelRatioF() != pictureRatio)
        ShowPicturesForRatio();
    if (loaded && !frameSettled && windowHandle()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull()) {
            frameSettled = true;
            SetOuterSize(5300, 7400);
            CentreOnScreen();
        }
    }
    return QMainWindow::event(event);
}

void Form1::Form_Load()
{
    HidePanels();
    show();
    SetOuterSize(5300, 7400);
    CentreOnScreen();
    setWindowTitle(ProgramTitle);

    // The boxes where the read-out, the capture and the checker expect them.
    for (auto [box, place] : {std::pair{Shape1, sparvel::TrickBoxGeometry},
                              std::pair{Shape2, sparvel::SolutionBoxGeometry}}) {
        box->move(int(place.left), int(place.top));
        box->resize(box->width(), int(place.height));
        box->resize(int(place.width), box->height());
    }
    Text1->move(150, Text1->y());
    Text2->move(150, Text2->y());

    const qint16 row = *sparvel::ToInt16(double(Shape2->height()) + Shape2->y() + 2);
    cmdShowSolution->move(cmdShowSolution->x(), row);
    cmdResetMatches->move(cmdResetMatches->x(), row);
    cmdCopy->move(cmdCopy->x(), row);
    cmdShowSolution->move(150, cmdShowSolution->y());
    cmdResetMatches->move(282, cmdResetMatches->y());
    cmdCopy->move(ListTricks->x(), cmdCopy->y());

    ListTricks->resize(140, ListTricks->height());
    LabListTricks->resize(140, LabListTricks->height());
    LabCoords->move(LabCoords->x(), cmdCopy->height() + cmdCopy->y() + 2);
    LabTrick->move(LabTrick->x(), Shape1->y() - 10);
    LabSolution->move(LabSolution->x(), Shape2->y() - 10);
    SetCaption(LabListTricks, QStringLiteral(" Click a Trick"));

    SetCaption(LabHelp, HelpText());
    SetCaption(LabFormat, FormatText());
    FitWindowFonts();

    loaded = true;
    InitMatches();
    if (!LoadTrickList())
        return;
    cmdResetMatches->setFocus();
    RepaintNow();
}

void Form1::closeEvent(QCloseEvent *event)
{
    qint16 cancel = 0;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void Form1::Form_Unload(qint16 &cancel)
{
    cancel = 0;
}

void Form1::RepaintNow()
{
    // Every change a handler makes only marks what it changed; here the window paints all of it at
    // once, in one pass, before the handler returns.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void Form1::HidePanels()
{
    LabHelp->hide();
    LabFormat->hide();
}

void Form1::EndProgram(const QString &message)
{
    prompter.notify(message);
    close();
    prompter.endProgram();
}

void Form1::HelpMatch_Click()
{
    LabHelp->setVisible(LabHelp->isHidden());
    LabHelp->raise();
}

void Form1::MatchFormat_Click()
{
    LabFormat->setVisible(LabFormat->isHidden());
    LabFormat->raise();
}

void Form1::LabHelp_Click()
{
    LabHelp->hide();
}

void Form1::LabFormat_Click()
{
    LabFormat->hide();
}

void Form1::Form_MouseMove(int, int, float x, float y)
{
    const BoxShape *box = y >= Shape2->y() ? Shape2 : Shape1;
    const qint16 dx = sparvel::ToInt16(x - box->x()).value_or(0);
    const qint16 dy = sparvel::ToInt16(y - box->y()).value_or(0);
    LabCoords->setText(QString::number(dx) + (dy >= 0 ? QStringLiteral(" ") : QString())
                       + QString::number(dy));
}
