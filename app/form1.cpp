#include "app/form1.h"

#include "app/colours.h"
#include "app/fontfit.h"
#include "app/matchart.h"
#include "app/prompter.h"
#include "app/sprite.h"
#include "board/int16.h"

#include <QAction>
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

#include <cmath>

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
    auto *button = new QPushButton(text, parent);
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

} // namespace

Form1::Form1(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      prompter(prompter)
{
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

    // Like the menu bars of old, the bar wraps into a second row where the window is too narrow
    // for its four items in the platform's font, rather than hiding items behind an extension.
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

    connect(AddTrick, &QAction::triggered, this, &Form1::AddTrick_Click);
    connect(DeleteTrick, &QAction::triggered, this, &Form1::DeleteTrick_Click);
    connect(HelpMatch, &QAction::triggered, this, &Form1::HelpMatch_Click);
    connect(MatchFormat, &QAction::triggered, this, &Form1::MatchFormat_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &Form1::cmdCopy_Click);
    connect(cmdShowSolution, &QPushButton::clicked, this, &Form1::cmdShowSolution_Click);
    connect(cmdResetMatches, &QPushButton::clicked, this, &Form1::cmdResetMatches_Click);
    connect(LabHelp, &ClickLabel::clicked, this, &Form1::LabHelp_Click);
    connect(LabFormat, &ClickLabel::clicked, this, &Form1::LabFormat_Click);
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
    if (MenuRow1->sizeHint().width() > clientWidth && MenuRow2->isHidden()) {
        MenuRow1->removeAction(HelpMatch);
        MenuRow1->removeAction(MatchFormat);
        MenuRow2->addAction(HelpMatch);
        MenuRow2->addAction(MatchFormat);
        MenuRow2->show();
    }
    const int menu = menuWidget()->sizeHint().height();
    const int clientHeight = qMax(outerHeight - frame.top() - frame.bottom(), menu + LayoutBottom);
    setFixedSize(clientWidth, clientHeight);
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
    FitFont(LabListTricks, LabListTricks->text());
    FitFont(LabTrick, LabTrick->text());
    FitFont(LabSolution, LabSolution->text());
    FitFont(LabCoords, LabCoords->text());
    FitFont(LabCoords, QStringLiteral("-150-140")); // the widest read-out the window can show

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
