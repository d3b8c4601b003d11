// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/accessibility.h"
#include "app/coach.h"
#include "app/colours.h"
#include "app/commandbutton.h"
#include "app/fontfit.h"
#include "app/instructionsbox.h"
#include "app/layout.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/sprite.h"
#include "app/spritelayer.h"
#include "app/windowicon.h"
#include "board/homepile.h"
#include "board/int16.h"
#include "board/orientation.h"
#include "version.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace sparvel;

namespace {

QLabel *MakeLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    SetBackground(label, QPalette::Window, WindowGrey);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

ClickLabel *MakePanel(QWidget *parent)
{
    auto *panel = new ClickLabel(parent);
    panel->setAutoFillBackground(true);
    SetBackground(panel, QPalette::Window, PanelYellow);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panel->setWordWrap(true);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    return panel;
}

QPushButton *MakeButton(QWidget *parent, const QString &text)
{
    auto *button = new CommandButton(text, parent);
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

// The widest read-out: the pointer at the window's top-left corner.
const QString WidestReadOut = QStringLiteral("-150-140");

} // namespace

Form1::Form1(Prompter &asker, const QString &libraryFile, PlayMode mode, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      LibraryFile(libraryFile), prompter(asker),
      coach(mode == PlayMode::WithCoach ? std::make_unique<Coach>() : nullptr)
{
    // The fixed colours of the window were chosen for black text on light faces; the whole window
    // keeps that palette whatever the desktop's theme (message boxes, windows of their own, follow
    // the desktop).
    setPalette(LightPalette());
    InstallSpriteAccessibility();
    surface = new Surface(this);
    setCentralWidget(surface);

    // Every control stands where the layout puts it (ApplyLayout). Later children lie in front:
    // the boxes hindmost, their captions over their top edges. Each control carries its name, by
    // which its screen-reader texts are found (app/accessibility.cpp).
    Shape1 = new BoxShape(surface);
    Shape2 = new BoxShape(surface);

    LabListTricks = MakeLabel(surface, QStringLiteral("LabListTricks"));
    ListTricks = new ListBox(surface);
    ListTricks->setAttribute(Qt::WA_NoMousePropagation);

    Text1 = new QLineEdit(QStringLiteral("Description"), surface);
    Text1->setAttribute(Qt::WA_NoMousePropagation);
    Text2 = new InstructionsBox(surface);
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setTabChangesFocus(true);
    // One pixel between the frame and the text, so that two lines of instructions fit the box's
    // 33 pixels in a font of ordinary size.
    Text2->document()->setDocumentMargin(1);
    SetBackground(Text2, QPalette::Base, InstructionsYellow);
    Text2->setAttribute(Qt::WA_NoMousePropagation);

    LabTrick = MakeLabel(surface, QStringLiteral(" TRICK"));
    LabSolution = MakeLabel(surface, QStringLiteral(" SOLUTION"));

    cmdCopy = MakeButton(surface, QStringLiteral("Copy Trick to Solution"));
    cmdShowSolution = MakeButton(surface, QStringLiteral("Show Solution"));
    cmdResetMatches = MakeButton(surface, QStringLiteral("Reset"));

    LabCoords = MakeLabel(surface, QStringLiteral("LabCoordsa"));
    // The templates and matches lie in front of every control so far; the panels, made after
    // them, in front of them.
    layer = new SpriteLayer(surface);
    LabHelp = MakePanel(surface);
    LabFormat = MakePanel(surface);

    Image1[0] = layer->makeSprite(0, ImageSprite::Kind::Template);
    Image2[0] = layer->makeSprite(0, ImageSprite::Kind::Match);
    ApplyLayout();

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

    const std::initializer_list<std::pair<QObject *, const char *>> names{
        {this, "Form1"},
        {surface, "surface"},
        {LabListTricks, "LabListTricks"},
        {ListTricks, "ListTricks"},
        {Text1, "Text1"},
        {Text2, "Text2"},
        {LabTrick, "LabTrick"},
        {Shape1, "Shape1"},
        {LabSolution, "LabSolution"},
        {Shape2, "Shape2"},
        {cmdCopy, "cmdCopy"},
        {cmdShowSolution, "cmdShowSolution"},
        {cmdResetMatches, "cmdResetMatches"},
        {LabCoords, "LabCoords"},
        {layer, "layer"},
        {LabHelp, "LabHelp"},
        {LabFormat, "LabFormat"},
        {MenuRow1, "MenuRow1"},
        {MenuRow2, "MenuRow2"},
        {AddTrick, "AddTrick"},
        {DeleteTrick, "DeleteTrick"},
        {HelpMatch, "HelpMatch"},
        {MatchFormat, "MatchFormat"}};
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    setTabOrder(cmdResetMatches, cmdShowSolution);
    setTabOrder(cmdShowSolution, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, ListTricks);
    setTabOrder(ListTricks, cmdCopy);
    // The board comes last: Tab reaches it, a click does not give it the focus.
    surface->setFocusPolicy(Qt::TabFocus);
    setTabOrder(cmdCopy, surface);
    surface->keyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
        return Board_KeyDown(key, modifiers);
    };
    connect(surface, &Surface::focusChanged, this, &Form1::ShowChosen);

    DescribeControls(this);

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
                Form_MouseMove(buttons, modifiers, float(x / zoom), float(y / zoom));
            });
    // A selection by mouse or keyboard is a click; refilling the list is none, and neither is the
    // focus frame that the list puts on an entry when it is reached with Tab.
    connect(ListTricks, &ListBox::entrySelected, this, &Form1::ListTricks_Click);
    // The coach follows a trick once the click has loaded it, and ticks the entries of the tricks
    // solved before whenever the list is filled.
    if (coach) {
        connect(ListTricks, &ListBox::entrySelected, this, &Form1::CoachFollowTrick);
        connect(ListTricks, &ListBox::entriesReplaced, this, &Form1::CoachMarkList);
        ListTricks->setMarkRoom(true);
    }

    // Ctrl+Plus and Ctrl+Minus zoom the whole window, Ctrl+0 goes back to the zoom the desktop's
    // font asks for. They are keys of the window, not items of its menu.
    const std::initializer_list<std::pair<QList<QKeySequence>, void (Form1::*)()>> zoomKeys{
        {{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &Form1::ZoomIn},
        {{QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &Form1::ZoomOut},
        {{QKeySequence(Qt::CTRL | Qt::Key_0)}, &Form1::ZoomToDesktop}};
    for (const auto &[keys, handler] : zoomKeys) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
}

Form1::~Form1() = default;

QString Form1::HelpText()
{
    return Lines({"Click on a trick to load it.", "Drag && drop matches.",
                  "Right Click on match to", "rotate it clockwise.", "Shift-Right Click to rotate",
                  "it anti-clockwise.", "When saving a new trick", "make sure the top two text-",
                  "boxes, Description && Instructions,", "are filled in along with matches",
                  "in the TRICK && SOLUTION boxes."},
                 true);
}

QString Form1::FormatText()
{
    return Lines({"Sparvel.txt format", "for each trick:-", "*Description", "+Instructions",
                  "+Instructions", "Number of matches in trick", "X,Y,Orientation",
                  "X,Y,Orientation", "......", "Number of matches in solution", "X,Y,Orientation",
                  "X,Y,Orientation", "......", "etc", "Where X,Y are offsets into",
                  "TRICK && SOLUTION boxes.", "Orientation 16 directions eg",
                  "0-N,1-NNE,2-NE,,8-S,,15-NNW"},
                 false);
}

double Form1::TwipsPerPixelX() const
{
    return 1440.0 / logicalDpiX() * zoom;
}

double Form1::TwipsPerPixelY() const
{
    return 1440.0 / logicalDpiY() * zoom;
}

// The window zooms by laying its controls out at every length of the layout table (app/layout.h)
// times one factor, rather than by Qt's scale factor: that one can be set only before the
// application object exists, so it could neither be chosen from the desktop's font, nor follow
// Ctrl+Plus while the window is open, nor be lowered to fit the screen. Every place the program
// sets or reads (the boxes, the matches, the read-out, the file's offsets) stays in the layout's
// pixels; only here, and where a match or a box stands on the screen (ImageSprite, BoxShape), do
// lengths become the screen's. The pointer's twips are the screen's, so a pixel of the layout is
// TwipsPerPixelX() of them.
QRect Form1::Zoomed(const QRect &rect) const
{
    const auto at = [this](int length) { return int(std::lround(length * zoom)); };
    const int left = at(rect.left()), top = at(rect.top());
    return QRect(left, top, at(rect.left() + rect.width()) - left,
                 at(rect.top() + rect.height()) - top);
}

void Form1::ApplyLayout()
{
    const std::initializer_list<std::pair<QWidget *, QRect>> places{
        {LabListTricks, layout::LabListTricks},
        {ListTricks, layout::ListTricks},
        {Text1, layout::Text1},
        {Text2, layout::Text2},
        {LabTrick, layout::LabTrick},
        {LabSolution, layout::LabSolution},
        {cmdCopy, layout::cmdCopy},
        {cmdShowSolution, layout::cmdShowSolution},
        {cmdResetMatches, layout::cmdResetMatches},
        {LabCoords, layout::LabCoords},
        {LabHelp, layout::LabHelp},
        {LabFormat, layout::LabFormat}};
    for (const auto &[control, place] : places)
        control->setGeometry(Zoomed(place));
    Shape1->setPlace(TrickBoxGeometry, zoom);
    Shape2->setPlace(SolutionBoxGeometry, zoom);
    // One pixel of the layout between the instructions' frame and their text.
    Text2->document()->setDocumentMargin(zoom);
    if (!loaded) {
        for (auto [sprite, place] :
             {std::pair{Image1[0], layout::Image1}, std::pair{Image2[0], layout::Image2}}) {
            sprite->moveTo(place.left(), place.top());
            sprite->setSpriteWidth(place.width());
            sprite->setSpriteHeight(place.height());
        }
    }
    layer->setZoom(zoom);
    layer->setHome(Zoomed(layout::Board));
}

QSize Form1::ClientSize()
{
    // The outer size includes the frame and the menu bar. Where the platform's frame or menu bar
    // is taller than the design allowed for, the window grows just enough to show the whole layout
    // down to the read-out.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const double twipsX = 1440.0 / logicalDpiX(), twipsY = 1440.0 / logicalDpiY();
    const int outerWidth = int(std::lround(layout::OuterWidthTwips / twipsX * zoom));
    const int outerHeight = int(std::lround(layout::OuterHeightTwips / twipsY * zoom));
    const int clientWidth =
        qMax(outerWidth - frame.left() - frame.right(), int(std::ceil(layout::Right * zoom)));
    const int menu = MenuHeight(clientWidth);
    const int clientHeight = qMax(outerHeight - frame.top() - frame.bottom(),
                                  menu + int(std::ceil(layout::Bottom * zoom)));
    return QSize(clientWidth, clientHeight);
}

qreal Form1::LargestFittingZoom()
{
    // The zooms go in steps of a quarter from 1; the largest whose window, frame included, lies
    // inside the screen's available area. Where even 1 does not fit (a small screen, or a large
    // scale factor of the desktop), the window shrinks below 1 in steps of a twentieth until it
    // fits, down to a quarter, rather than reach past the screen's edges.
    const QScreen *screen = this->screen();
    if (!screen)
        return 1;
    const QSize area = screen->availableGeometry().size();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const qreal kept = zoom;
    const auto fits = [&](qreal candidate) {
        zoom = candidate;
        const QSize outer = ClientSize().grownBy(frame);
        return outer.width() <= area.width() && outer.height() <= area.height();
    };
    qreal best = 1;
    if (fits(1)) {
        for (qreal candidate = 1 + ZoomStep; candidate <= MaxZoom && fits(candidate);
             candidate += ZoomStep)
            best = candidate;
    } else {
        for (int twentieths = 19; twentieths >= 5; --twentieths) {
            best = twentieths / 20.0;
            if (fits(best))
                break;
        }
    }
    zoom = kept;
    ArrangeMenu(ClientSize().width());
    return best;
}

qreal Form1::DesktopZoom()
{
    // The smallest zoom at which the list, the text boxes and the buttons show the desktop's own
    // size, within half a point; the largest that fits the screen where none does.
    const double wanted = PointSizeOf(QApplication::font(), this) - 0.5;
    const qreal largest = LargestFittingZoom();
    const qreal kept = zoom;
    qreal chosen = largest;
    for (int step = 0; 1 + step * ZoomStep <= largest; ++step) {
        const qreal candidate = 1 + step * ZoomStep;
        zoom = candidate;
        ApplyLayout();
        FitWindowFonts();
        if (PointSizeOf(Text1->font(), this) >= wanted
            && PointSizeOf(cmdCopy->font(), this) >= wanted) {
            chosen = candidate;
            break;
        }
    }
    zoom = kept;
    return chosen;
}

void Form1::SetZoom(qreal factor)
{
    // A zoom that cannot fit the screen is lowered to the largest that does, below 1 if need be.
    zoom = qMin(qMax<qreal>(1, factor), LargestFittingZoom());
    ApplyLayout();
    FitWindowFonts();
    panelsFitted = false;
    if (LabHelp->isVisible() || LabFormat->isVisible())
        FitPanelFont();
    if (loaded)
        ShowPicturesForRatio();
    SetOuterSize();
}

void Form1::ZoomIn()
{
    const qreal next = zoom + ZoomStep;
    if (next > LargestFittingZoom())
        return;
    RememberZoom(next);
    SetZoom(next);
    CentreOnScreen();
}

void Form1::ZoomOut()
{
    const qreal next = zoom - ZoomStep;
    if (next < 1)
        return;
    RememberZoom(next);
    SetZoom(next);
    CentreOnScreen();
}

void Form1::ZoomToDesktop()
{
    RememberZoom(std::nullopt);
    SetZoom(DesktopZoom());
    CentreOnScreen();
}

void Form1::SetOuterSize()
{
    const QSize size = ClientSize();
    ArrangeMenu(size.width());
    setFixedSize(size);
}

QString Form1::MenuKey(int width) const
{
    return QStringList{QApplication::font(MenuRow1).key(), QString::number(width),
                       QString::number(SmallestFontSize()), QString::number(logicalDpiY()),
                       QString::number(devicePixelRatioF())}
        .join(QLatin1Char('|'));
}

int Form1::MenuHeight(int width)
{
    // The zoom is chosen by trying many widths, and moving the items between the rows costs a
    // layout of both bars each time: a width tried before is answered from what it came to.
    if (const auto known = menuArrangements.constFind(MenuKey(width));
        known != menuArrangements.cend())
        return known->height;
    ArrangeMenu(width);
    return menuWidget()->sizeHint().height();
}

void Form1::ArrangeMenu(int width)
{
    // Like the menu bars of old, the bar wraps rather than hide items behind an extension: the
    // items go in their order onto the first row while they fit it and onto the second after
    // that. Only where the second row cannot hold the rest either does the menu's font step down
    // from the desktop's size until two rows hold all four.
    const QList<QAction *> items{AddTrick, DeleteTrick, HelpMatch, MatchFormat};
    const QString key = MenuKey(width);
    if (const auto known = menuArrangements.constFind(key); known != menuArrangements.cend()) {
        PutMenuItems(known->font, known->onFirstRow);
        return;
    }
    const QFont desktop = QApplication::font(MenuRow1);
    QFont font = desktop;
    font.setPointSizeF(PointSizeOf(desktop, this));
    for (;;) {
        // Where the rows already stand so, the first try moves nothing.
        PutMenuItems(font, items.size());
        for (qsizetype onFirstRow = items.size();
             onFirstRow > 1 && MenuRow1->sizeHint().width() > width;)
            PutMenuItems(font, --onFirstRow);
        const bool fits =
            MenuRow1->sizeHint().width() <= width
            && (MenuRow2->actions().isEmpty() || MenuRow2->sizeHint().width() <= width);
        if (fits || font.pointSizeF() <= SmallestFontSize())
            break;
        font.setPointSizeF(std::max(SmallestFontSize(), std::ceil(font.pointSizeF() * 2 - 1) / 2));
    }
    menuArrangements.insert(key,
                            {font, MenuRow1->actions().size(), menuWidget()->sizeHint().height()});
}

void Form1::PutMenuItems(const QFont &font, qsizetype onFirstRow)
{
    // The first `onFirstRow` items on the first row, the rest in their order on the second, which
    // shows only when it holds any; only the items on the wrong row are moved.
    const QList<QAction *> items{AddTrick, DeleteTrick, HelpMatch, MatchFormat};
    for (QMenuBar *row : {MenuRow1, MenuRow2}) {
        if (row->font() != font || row->font().resolveMask() != font.resolveMask())
            row->setFont(font);
    }
    while (MenuRow1->actions().size() > onFirstRow) {
        QAction *last = MenuRow1->actions().constLast();
        MenuRow1->removeAction(last);
        MenuRow2->insertAction(MenuRow2->actions().value(0), last);
    }
    while (MenuRow1->actions().size() < onFirstRow) {
        QAction *first = MenuRow2->actions().constFirst();
        MenuRow2->removeAction(first);
        MenuRow1->addAction(first);
    }
    Q_ASSERT(MenuRow1->actions() + MenuRow2->actions() == items);
    if (MenuRow2->isHidden() != MenuRow2->actions().isEmpty())
        MenuRow2->setVisible(!MenuRow2->actions().isEmpty());
}

double Form1::SmallestFontSize() const
{
    // Below a zoom of 1 the window's lengths shrink, and so does the smallest size of its texts.
    return SmallestPointSize * std::min<qreal>(1, zoom);
}

void Form1::FitWindowFonts()
{
    // One font for each kind of control, at the largest size at which every text of that kind
    // fits its room. A label's text is measured as the label shows it.
    const QList<QPushButton *> buttons{cmdCopy, cmdShowSolution, cmdResetMatches};
    const QFont buttonFont = FitKind(
        "buttons", {cmdCopy, cmdShowSolution, cmdResetMatches},
        {cmdCopy->text(), cmdShowSolution->text(), cmdResetMatches->text()},
        [&](const QFont &font) {
            return std::all_of(buttons.begin(), buttons.end(),
                               [&](const QPushButton *button) { return ButtonFits(button, font); });
        });
    for (QPushButton *button : buttons)
        button->setFont(buttonFont);

    const QList<QLabel *> captions{LabListTricks, LabTrick, LabSolution};
    const QFont captionFont = FitKind(
        "captions", {LabListTricks, LabTrick, LabSolution},
        {LabListTricks->text(), LabTrick->text(), LabSolution->text()}, [&](const QFont &font) {
            return std::all_of(captions.begin(), captions.end(), [&](const QLabel *label) {
                return LabelFits(label, font, {label->text()});
            });
        });
    for (QLabel *caption : captions)
        caption->setFont(captionFont);

    // The read-out shows its first text until the pointer moves, then numbers.
    const QStringList readOuts{LabCoords->text(), WidestReadOut};
    LabCoords->setFont(FitKind("read-out", {LabCoords}, readOuts, [&](const QFont &font) {
        return LabelFits(LabCoords, font, readOuts);
    }));

    // The trick list, the description and the instructions show a trick's texts; the description
    // box shows its first text until a trick is shown.
    const QFont trickFont =
        FitKind("trick texts", {ListTricks, Text1, Text2}, {Text1->text()}, [&](const QFont &font) {
            const double description = AverageLineWidth(font, this, DescriptionRoom);
            return LineEditFits(Text1, font, {Text1->text()})
                   && LineEditHolds(Text1, font, description)
                   && ListEntryHolds(ListTricks, font, description)
                   && PlainTextHolds(Text2, font, AverageLineWidth(font, this, InstructionRoom), 2);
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
    const QFont font = FitKind("panels", {LabHelp, LabFormat}, {LabHelp->text(), LabFormat->text()},
                               [&](const QFont &candidate) {
                                   return LabelFits(LabHelp, candidate, {LabHelp->text()})
                                          && LabelFits(LabFormat, candidate, {LabFormat->text()});
                               });
    LabHelp->setFont(font);
    LabFormat->setFont(font);
}

QString Form1::FontSizeEnvironment() const
{
    return QStringList{QStringLiteral(SPARVEL_VERSION), QString::fromLatin1(qVersion()),
                       QGuiApplication::platformName(), style()->name(), QApplication::font().key()}
        .join(QLatin1Char('|'));
}

QFont Form1::FitKind(const char *kind, const QList<QWidget *> &controls, const QStringList &texts,
                     const std::function<bool(const QFont &)> &fits)
{
    // Searching costs a font of each size tried, a good part of start-up; the size found is kept
    // under a key of everything the search reads, and at a later start measuring it and the size
    // above tells whether it is still the size the search would find (CheckedFittedFont).
    const QFont desktop = QApplication::font();
    const double smallest = SmallestFontSize();
    QStringList parts{QLatin1String(kind),
                      desktop.key(),
                      QString::number(zoom),
                      QString::number(smallest),
                      QString::number(logicalDpiY()),
                      QString::number(devicePixelRatioF())};
    for (const QWidget *control : controls)
        parts << QString::number(control->width()) << QString::number(control->height());
    parts += texts;
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
    if (const auto found = fittedFonts.constFind(key); found != fittedFonts.cend())
        return *found;
    if (!fontSizesRead) {
        fontSizesRead = true;
        fontSizes = RememberedFontSizes(FontSizeEnvironment());
    }
    // Before the first frame a remembered size is taken where it fits; the size above it is
    // measured after that frame (ConfirmFontSizes).
    const SizeCheck check = firstFramePainted ? SizeCheck::FitsAndNoLarger : SizeCheck::Fits;
    std::optional<QFont> font;
    if (const auto remembered = fontSizes.constFind(key); remembered != fontSizes.cend()) {
        font = CheckedFittedFont(*remembered, desktop, this, fits, smallest, check);
        if (font && check == SizeCheck::Fits)
            unconfirmedSizes.insert(key);
    }
    if (!font) {
        font = FittedFont(desktop, this, fits, smallest);
        fontSizes.insert(key, font->pointSizeF());
        SaveFontSizesLater();
    }
    fittedFonts.insert(key, *font);
    return *font;
}

void Form1::AfterFirstFrame()
{
    setWindowIcon(sparvel::WindowIcon());
    ConfirmFontSizes();
}

void Form1::ConfirmFontSizes()
{
    // A size taken on one measure shows every text whole, but it is the search's size only where
    // no larger one fits, and the zoom chosen from the desktop's font was chosen with it. Both
    // are worked out again with every remembered size measured twice; where they come out as
    // before, which they do unless the settings were stale or written by someone else, nothing
    // changes on the screen.
    if (unconfirmedSizes.isEmpty())
        return;
    for (const QString &key : std::as_const(unconfirmedSizes))
        fittedFonts.remove(key);
    unconfirmedSizes.clear();
    const qreal chosen = zoom;
    const qreal again =
        startZoom ? qMin(qMax<qreal>(1, *startZoom), LargestFittingZoom()) : DesktopZoom();
    if (again != chosen) {
        SetZoom(again);
        CentreOnScreen();
        return;
    }
    ApplyLayout();
    FitWindowFonts();
}

void Form1::SaveFontSizesLater()
{
    // Once the handler that fitted them is done, all the sizes found in it are written at once.
    if (fontSizesToSave)
        return;
    fontSizesToSave = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fontSizesToSave = false;
            // Every read-out text and every description a zoom was fitted to has a key of its own;
            // rather than grow without end, the file then keeps only the sizes of this run.
            constexpr qsizetype MostKept = 200;
            if (fontSizes.size() > MostKept) {
                fontSizes.clear();
                for (auto font = fittedFonts.cbegin(); font != fittedFonts.cend(); ++font)
                    fontSizes.insert(font.key(), font->pointSizeF());
            }
            RememberFontSizes(FontSizeEnvironment(), fontSizes);
        },
        Qt::QueuedConnection);
}

void Form1::ShowPicturesForRatio()
{
    // Each template takes its icon's picture for the window's screen, and every match the
    // picture of the template of its direction, as it had before.
    pictureRatio = devicePixelRatioF();
    for (int code = 0; code < NumOrientations; ++code) {
        if (Image1[code])
            Image1[code]->setPicture(IconPictures[code].forRatio(pictureRatio, zoom));
    }
    for (ImageSprite *sprite : Image2) {
        if (!sprite)
            continue; // not made yet
        const qint16 code = TagCode(sprite->tag);
        if (IsOrientationCode(code) && Image1[code])
            sprite->setPicture(Image1[code]->picture());
    }
}

bool Form1::SpriteChosen(const ImageSprite *sprite) const
{
    return chosenMatch >= 0 && Image2[chosenMatch] == sprite && surface->hasFocus();
}

QString Form1::SpriteAccessibleText(const ImageSprite *sprite, bool description) const
{
    if (sprite->kind() == ImageSprite::Kind::Template)
        return TemplateAccessibleText(qint16(sprite->index()), description);
    const BoxShape *box = nullptr;
    for (const BoxShape *shape : {Shape1, Shape2}) {
        if (LiesInBox(sprite->left(), sprite->top(), shape->geometryF()))
            box = shape;
    }
    const SpritePlace home = HomePlace(sprite->index());
    const bool onPile = sprite->left() == home.left && sprite->top() == home.top;
    const MatchPlace place = box == Shape1   ? MatchPlace::TrickBox
                             : box == Shape2 ? MatchPlace::SolutionBox
                             : onPile        ? MatchPlace::Pile
                                             : MatchPlace::Elsewhere;
    const QPoint offset = box ? QPoint(int(std::lround(sprite->left() - box->geometryF().left)),
                                       int(std::lround(sprite->top() - box->geometryF().top)))
                              : QPoint();
    QString text =
        MatchAccessibleText(sprite->index(), TagCode(sprite->tag), place, offset, description);
    // The match the keyboard works on says where it now stands after every step.
    if (!description && chosenMatch == sprite->index()) {
        const QPoint at =
            box ? offset
                : QPoint(int(std::lround(sprite->left())), int(std::lround(sprite->top())));
        text += QStringLiteral(", at %1, %2").arg(at.x()).arg(at.y());
        if (carrying)
            text += QStringLiteral(", picked up");
    }
    return text;
}

void Form1::CentreOnScreen()
{
    // Centred in the screen's available area (less panels and docks), the frame included, and
    // never past its edges: where the window is larger than the area, its top-left corner stays
    // inside, so that the title bar and the menu can be reached.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const int outerWidth = width() + frame.left() + frame.right();
        const int outerHeight = height() + frame.top() + frame.bottom();
        const int left = area.x() + int(std::floor((area.width() - outerWidth) / 2.0));
        const int top = area.y() + int(std::floor((area.height() - outerHeight) / 2.0));
        move(qMax(area.x(), left), qMax(area.y(), top));
    }
}

void Form1::changeEvent(QEvent *event)
{
    // The window has one size and no maximize button; a request to maximize it or show it full
    // screen (a window manager's keys, a title bar's double click) is turned back once it has
    // been answered, rather than leave a window of one size in a state that claims another. A
    // compositor that insists on the state gets a window of its size whose layout stays put.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange
        && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                turningBack = true;
                setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                turningBack = false;
            },
            Qt::QueuedConnection);
    }
}

void Form1::FollowWindowState(Qt::WindowState state)
{
    // A Wayland compositor answers a request to maximize with a configure of its own size, and
    // ends the program with a protocol error when the window's next frame is of another size;
    // that configure is answered before the window hears of the new state, too late to turn it
    // back. The toolkit's own title bar offers its maximize button whatever the window's hints
    // say, so the request comes: the moment it is made, the fixed size is lifted and the window
    // takes the size the compositor gives (its layout stays put in the top left corner) until
    // the compositor reports the normal state again, after the request is turned back.
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
        if (!sizeFreed) {
            sizeFreed = true;
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    } else if (sizeFreed && !turningBack && state == Qt::WindowNoState) {
        sizeFreed = false;
        SetOuterSize();
    }
}

bool Form1::event(QEvent *event)
{
    // A window manager may put its frame round the window only after start-up has sized it; the
    // outer size and place are then worked out once more with the frame that is now known.
    if (event->type() == QEvent::ScreenChangeInternal && loaded
        && devicePixelRatioF() != pictureRatio)
        ShowPicturesForRatio();
    if (event->type() == QEvent::Paint && !firstFramePainted) {
        // A timer, not a queued call: it fires in a later pass of the event loop than the one
        // that paints and flushes this frame, and so after the frame is on the screen.
        firstFramePainted = true;
        auto *later = new QTimer(this);
        later->setSingleShot(true);
        connect(later, &QTimer::timeout, this, [this, later] {
            later->deleteLater();
            AfterFirstFrame();
        });
        later->start(0);
    }
    // The frame becomes known when the window manager has put it round the window, which may be
    // after the last move or resize it causes; the first paint of the mapped window comes after.
    if (loaded && !frameSettled && windowHandle()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)) {
        SettleFrame();
        // A busy window manager may tell the frame after the window's last move, resize and
        // paint; it is looked for a few more times, a tenth of a second apart.
        if (!frameSettled && event->type() == QEvent::Paint && frameLooks == 0)
            LookForFrameLater();
    }
    return QMainWindow::event(event);
}

void Form1::SettleFrame()
{
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    frameSettled = true;
    // The frame may leave the zoom chosen without it too large for the screen.
    if (LargestFittingZoom() < zoom)
        SetZoom(zoom);
    else
        SetOuterSize();
    CentreOnScreen();
}

void Form1::LookForFrameLater()
{
    if (++frameLooks > 20)
        return;
    QTimer::singleShot(100, this, [this] {
        if (frameSettled || !windowHandle())
            return;
        SettleFrame();
        if (!frameSettled)
            LookForFrameLater();
    });
}

void Form1::Form_Load()
{
    HidePanels();
    // The window is sized and placed before it is shown, so that the platform shows it once, at
    // its size, and paints it once; nothing of it reaches the screen before this handler returns
    // anyway. The zoom is the one the user chose last time, or the one the desktop's font asks
    // for.
    startZoom = RememberedZoom();
    SetZoom(startZoom ? *startZoom : DesktopZoom());
    CentreOnScreen();
    // A platform that knows the frame before the window is mapped (the offscreen one) tells it
    // once the platform window is made, which is then made at its size; the size and place are
    // set once more for that frame before anything is shown.
    create();
    SettleFrame();
    show();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        connect(windowHandle(), &QWindow::windowStateChanged, this, &Form1::FollowWindowState);
    setWindowTitle(ProgramTitle);
    // The controls already stand where the layout puts them (the constructor placed them).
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
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload()
{
    // Closing always goes on: nothing is asked and nothing is written.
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

// x and y are pixels of the layout.
void Form1::Form_MouseMove(int, int, float x, float y)
{
    const BoxGeometry box =
        y >= Shape2->geometryF().top ? Shape2->geometryF() : Shape1->geometryF();
    const qint16 dx = sparvel::ToInt16(x - box.left).value_or(0);
    const qint16 dy = sparvel::ToInt16(y - box.top).value_or(0);
    LabCoords->setText(QString::number(dx) + (dy >= 0 ? QStringLiteral(" ") : QString())
                       + QString::number(dy));
}
