// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility.h"

#include "app/form1.h"
#include "app/sprite.h"
#include "app/spritelayer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QHash>
#include <QMenuBar>
#include <QPointer>

#include "board/homepile.h"
#include "board/orientation.h"

namespace {

// A match or a template, a child of the layer that draws it with no object of its own: its texts,
// whether the keyboard has chosen it, and for a match its two turns as actions.
class SpriteAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds plain pointers to both: the interface owns neither the layer nor the sprite.
    SpriteAccessible(SpriteLayer *drawnBy, ImageSprite *shown) : layer(drawnBy), sprite(shown) {}

    // A screen reader may keep this interface after the layer is destroyed. The guarded pointer is
    // null by then, and that is what makes the interface invalid.
    bool isValid() const override { return !layer.isNull(); }
    // With no object here, Qt has nothing by which to find or free this interface, so
    // SpriteLayerAccessible registers it by hand and deletes it again.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return layer ? layer->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return layer ? QAccessible::queryAccessibleInterface(layer) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const Form1 *form = Form();
        // Only the name and the description have a text; any other kind asked for, such as a value
        // or a help text, gets an empty string.
        if (!form || (t != QAccessible::Name && t != QAccessible::Description))
            return QString();
        return form->SpriteAccessibleText(sprite, t == QAccessible::Description);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!layer)
            return QRect();
        // The sprite's geometry is in the coordinates of the layer's parent, so that widget does
        // the mapping. With the parent's corner at (100, 50) on the screen, a sprite at (30, 20)
        // is reported at (130, 70), its size unchanged.
        const QRect shown = sprite->geometry();
        return QRect(layer->parentWidget()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // The test of the layer comes first in both lines: once the layer is gone the sprite must
        // not be read, and the state is then both invisible and off the screen.
        state.invisible = !layer || !sprite->isVisible();
        // A sprite that overlaps its parent's area even in part still counts as on the screen.
        state.offscreen = !layer || !layer->parentWidget()->rect().intersects(sprite->geometry());
        state.focusable = true;
        // No widget has the focus for a sprite, so the form is asked whether this is the one the
        // keyboard has chosen.
        if (const Form1 *form = Form())
            state.focused = form->SpriteChosen(sprite);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the second base class, so its part of the object lies at another
        // address than the first. The cast makes that adjustment before the pointer becomes void;
        // returning plain "this" would hand the caller the wrong address.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    // A template is never on the board and has nothing to turn.
    QStringList actionNames() const override
    {
        return IsMatch() ? QStringList{TurnClockwise(), TurnAnticlockwise()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        // Form() is tested before IsMatch(), so the sprite is not read once the layer is gone. The
        // name must be one of the two actions, and the last argument of TurnMatch is true for the
        // anticlockwise one.
        if (auto *form = const_cast<Form1 *>(Form());
            form && IsMatch() && (name == TurnClockwise() || name == TurnAnticlockwise()))
            form->TurnMatch(sprite->index(), name == TurnAnticlockwise());
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (!IsMatch())
            return {};
        // These are only the keys' names for the screen reader to speak; pressing them is not
        // handled in this class.
        return {name == TurnClockwise() ? QStringLiteral("R") : QStringLiteral("Shift+R")};
    }

private:
    const Form1 *Form() const
    {
        // Null when the layer is gone, and also when its top-level window is no Form1, so callers
        // have to test the result.
        return layer ? qobject_cast<const Form1 *>(layer->window()) : nullptr;
    }
    bool IsMatch() const { return sprite->kind() == ImageSprite::Kind::Match; }
    static QString TurnClockwise() { return QStringLiteral("turn clockwise"); }
    static QString TurnAnticlockwise() { return QStringLiteral("turn anticlockwise"); }

    // Becomes null by itself when the layer is destroyed. The sprite pointer below does not, so
    // this one has to be tested before the sprite is used.
    QPointer<SpriteLayer> layer;
    ImageSprite *sprite; // lives as long as the layer
};

// The layer of the board's pictures: its children are its sprites in reading order (the matches
// by index, then the templates), made when a screen reader first asks for them.
class SpriteLayerAccessible : public QAccessibleWidget {
public:
    explicit SpriteLayerAccessible(SpriteLayer *layer)
        : QAccessibleWidget(layer, QAccessible::Grouping)
    {}
    ~SpriteLayerAccessible() override
    {
        // Qt frees an interface along with its object, but the sprites' interfaces have none, so
        // each one that child() registered is unregistered and deleted here.
        for (const QAccessible::Id id : std::as_const(children))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counts every sprite in the reading order, whether or not an interface has been made for it
    // yet.
    int childCount() const override { return int(Layer()->readingOrder().size()); }
    // Makes the interface of a sprite at the first request and registers it, which hands its
    // ownership to Qt and yields an id. Later requests look that id up and return the same
    // interface, so a screen reader sees one lasting child per sprite.
    QAccessibleInterface *child(int index) const override
    {
        const QVector<ImageSprite *> &order = Layer()->readingOrder();
        // An index outside the reading order gives null, which also covers an empty layer.
        if (index < 0 || index >= order.size())
            return nullptr;
        // The interfaces are kept by sprite and not by index, so a sprite keeps its own even if
        // its place in the reading order changes.
        ImageSprite *sprite = order.at(index);
        if (const auto known = children.constFind(sprite); known != children.cend())
            return QAccessible::accessibleInterface(*known);
        auto *made = new SpriteAccessible(Layer(), sprite);
        children.insert(sprite, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Looks only through the interfaces already made: one that child() has not handed out
        // cannot be a child of this layer. The index comes from the reading order, as the hash has
        // no order of its own.
        for (auto known = children.cbegin(); known != children.cend(); ++known) {
            if (QAccessible::accessibleInterface(known.value()) == child)
                return int(Layer()->readingOrder().indexOf(const_cast<ImageSprite *>(known.key())));
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Turns the screen point into the coordinates of the layer's parent, the reverse of the
        // mapping in SpriteAccessible::rect(), then lets the layer say which sprite lies there.
        // Where there is none the result is null.
        ImageSprite *sprite =
            Layer()->spriteAt(Layer()->parentWidget()->mapFromGlobal(QPointF(x, y)));
        return sprite ? child(int(Layer()->readingOrder().indexOf(sprite))) : nullptr;
    }

private:
    // The cast holds because the constructor accepts nothing but a SpriteLayer.
    SpriteLayer *Layer() const { return static_cast<SpriteLayer *>(widget()); }
    // Mutable because child() is const in Qt's interface and yet has to record what it makes.
    mutable QHash<const ImageSprite *, QAccessible::Id> children;
};

// Finds the menu bar that holds the command. An action can sit in several menus and bars at once;
// the first bar among them is taken, and null means that it is on none.
QMenuBar *BarOf(const QAction *item)
{
    for (QObject *holder : item->associatedObjects()) {
        if (auto *bar = qobject_cast<QMenuBar *>(holder))
            return bar;
    }
    return nullptr;
}

// A command on a menu bar: its caption as shown, its status tip as description, and pressing it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction *command) : item(command) {}

    // Also turns invalid when the command is taken off its bar, even though the action itself
    // lives on.
    bool isValid() const override { return item && BarOf(item); }
    QObject *object() const override { return item; }
    QWindow *window() const override
    {
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        return bar ? bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return item ? QAccessible::queryAccessibleInterface(BarOf(item)) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!item)
            return QString();
        // For the caption "&Help" the name is "Help" and the accelerator "Alt+H"; the description
        // is the status tip that DescribeControls sets.
        switch (t) {
        case QAccessible::Name:
            return Shown(item->text());
        case QAccessible::Description:
            return item->statusTip();
        case QAccessible::Accelerator: {
            // AccessKey gives the place of the letter itself, not of the "&" before it, so the
            // letter can be read there directly.
            const int amp = AccessKey(item->text());
            return amp < 0 ? QString() : QStringLiteral("Alt+") + item->text().at(amp).toUpper();
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        if (!bar)
            return QRect();
        // The bar gives the item's rectangle in its own coordinates, so the bar also maps it to
        // the screen.
        const QRect shown = bar->actionGeometry(item);
        return QRect(bar->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        state.invisible = !bar || !bar->isVisible();
        state.focusable = true;
        // The item never has the keyboard focus itself; it counts as focused while it is the bar's
        // active item.
        state.focused = bar && bar->activeAction() == item;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed for the same reason as in SpriteAccessible: the action interface is
        // the second base class.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (item && name == pressAction())
            item->trigger();
    }
    // The access key is told through the Accelerator text instead.
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The caption as the bar shows it: a single "&" marks the access key, "&&" is one "&".
    static QString Shown(const QString &caption)
    {
        QString shown;
        for (int i = 0; i < caption.size(); ++i) {
            // Skips an "&" and takes the character after it unseen, so the second of "&&" is kept
            // as text: "A && &B" becomes "A & B". An "&" at the very end has nothing after it and
            // stays.
            if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
                ++i;
            shown += caption.at(i);
        }
        return shown;
    }
    // The place of the access key's letter, -1 when there is none.
    static int AccessKey(const QString &caption)
    {
        // Stops one short of the end, so that the character after an "&" can always be read and a
        // trailing "&" marks no key.
        for (int i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) != QLatin1Char('&'))
                continue;
            if (caption.at(i + 1) != QLatin1Char('&'))
                return i + 1;
            // Steps over both characters of "&&"; otherwise the second would be taken for a mark
            // of its own. In "A && &B" the pair at 2 and 3 is passed, the "&" at 5 counts, and the
            // result is 6.
            ++i;
        }
        return -1;
    }

    // Null once the action is destroyed, which each method that uses it tests for.
    QPointer<QAction> item;
};

// Qt calls this with an object's class name, and null means that this factory has nothing for it,
// so that Qt goes on to its other ways of making an interface.
QAccessibleInterface *SpriteFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SpriteLayer") && object && object->isWidgetType())
        return new SpriteLayerAccessible(static_cast<SpriteLayer *>(object));
    if (className == QLatin1String("QAction") && object) {
        auto *item = static_cast<QAction *>(object);
        // Takes only commands that sit on a menu bar and have a status tip. Before
        // DescribeControls has set the tips, its items are therefore left to Qt.
        if (BarOf(item) && !item->statusTip().isEmpty())
            return new MenuItemAccessible(item);
    }
    return nullptr;
}

} // namespace

void InstallSpriteAccessibility()
{
    // The initialiser of a local static runs once, so calling this function again does not install
    // the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(SpriteFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {

// A compass name as spoken: "NNE" is north-north-east.
QString SpokenDirection(const char *compass)
{
    QStringList words;
    for (const char *c = compass; *c; ++c) {
        switch (*c) {
        case 'N':
            words.append(QStringLiteral("north"));
            break;
        case 'E':
            words.append(QStringLiteral("east"));
            break;
        case 'S':
            words.append(QStringLiteral("south"));
            break;
        case 'W':
            words.append(QStringLiteral("west"));
            break;
        // Any other character is passed over without a word.
        default:
            break;
        }
    }
    return words.join(QLatin1Char('-'));
}

// A panel's text as read out: one run of words, "&&" as one "&".
QString Spoken(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QStringLiteral("&&"), QStringLiteral("&"))
        .trimmed();
}

struct ControlText {
    const char *control; // the object name
    const char *name; // null: the control's own text names it (the read-out's name is its reading)
    QString description;
};

} // namespace

void DescribeControls(QWidget *window)
{
    // Begins with a space because Spoken() trims the end of the text it is added to.
    const QString closes = QStringLiteral(" Click the panel to close it.");
    const ControlText texts[] = {
        {"Form1", nullptr,
         QStringLiteral(
             "Matchstick puzzles: pick a trick from the list and solve it on the board.")},
        {"surface", "Board",
         QStringLiteral("The pile of matches, the TRICK box and the SOLUTION box.")},
        {"layer", "Matches",
         QStringLiteral("The 64 matches of the board, where they lie and which way they point.")},
        {"LabListTricks", "Click a Trick", QStringLiteral("Heading of the trick list.")},
        {"ListTricks", "Tricks",
         QStringLiteral("The tricks of the library. Selecting one shows its description and "
                        "instructions and lays its matches out in the TRICK box.")},
        {"Text1", "Description",
         QStringLiteral("The description of the trick shown. For a new trick, type its "
                        "description here before adding it.")},
        {"Text2", "Instructions",
         QStringLiteral("The instructions of the trick shown, one or two lines. For a new "
                        "trick, type them here before adding it.")},
        {"LabTrick", "TRICK", QStringLiteral("Caption of the TRICK box.")},
        {"Shape1", "TRICK box",
         QStringLiteral("The box in which a trick's matches are laid out, and in which a new "
                        "trick is arranged.")},
        {"LabSolution", "SOLUTION", QStringLiteral("Caption of the SOLUTION box.")},
        {"Shape2", "SOLUTION box",
         QStringLiteral("The box in which a trick's solution is laid out, and in which a new "
                        "trick's answer is arranged.")},
        {"cmdCopy", "Copy Trick to Solution",
         QStringLiteral("Copies the matches of the TRICK box into the SOLUTION box as the start "
                        "of a new trick's answer.")},
        {"cmdShowSolution", "Show Solution",
         QStringLiteral("Lays the solution of the trick shown out in the SOLUTION box.")},
        {"cmdResetMatches", "Reset", QStringLiteral("Puts every match back on the pile.")},
        {"LabCoords", nullptr,
         QStringLiteral(
             "Pointer position: its offset from the top-left corner of the TRICK box, or "
             "of the SOLUTION box once the pointer is level with it or below, in the "
             "units of the library file.")},
        {"LabHelp", "Help", Spoken(Form1::HelpText()) + closes},
        {"LabFormat", "Library file format", Spoken(Form1::FormatText()) + closes},
        {"MenuRow1", "Menu", QStringLiteral("The window's commands.")},
        {"MenuRow2", "Menu, second row", QStringLiteral("The window's further commands.")},
    };
    for (const ControlText &text : texts) {
        // findChild searches only below the window, so the window's own name is compared first;
        // without that the "Form1" entry would find nothing.
        QWidget *control = window->objectName() == QLatin1String(text.control)
                               ? window
                               : window->findChild<QWidget *>(QLatin1String(text.control));
        // An entry whose control does not exist is skipped, and the others are still applied.
        if (!control)
            continue;
        if (text.name)
            control->setAccessibleName(QLatin1String(text.name));
        control->setAccessibleDescription(text.description);
    }

    // A menu item is described by its status tip (MenuItemAccessible).
    const std::pair<const char *, QString> tips[] = {
        {"AddTrick", QStringLiteral("Adds the arrangement of both boxes, with the description and "
                                    "instructions, as a new trick at the end of the library.")},
        {"DeleteTrick", QStringLiteral("Deletes the trick selected in the list from the library.")},
        {"HelpMatch", QStringLiteral("Shows or hides the help panel.")},
        {"MatchFormat", QStringLiteral("Shows or hides the panel on the library file's format.")},
    };
    for (const auto &[item, tip] : tips) {
        // The status tip does double duty: it is the description read out, and SpriteFactory makes
        // an interface only for an item that has one.
        if (auto *action = window->findChild<QAction *>(QLatin1String(item)))
            action->setStatusTip(tip);
    }
}

QString TemplateAccessibleText(qint16 code, bool description)
{
    // The code is used as an index into the table of orientations below, so one out of range has
    // to leave here with a neutral text.
    if (!sparvel::IsOrientationCode(code))
        return QStringLiteral("Match");
    const QString direction = SpokenDirection(sparvel::Orientations[code].compass);
    return description
               ? QStringLiteral("Holds the picture and size of a match pointing %1; never shown.")
                     .arg(direction)
               : QStringLiteral("Template of a match pointing %1").arg(direction);
}

// The name gives direction and place, as in "Match pointing north-east, on the pile"; the
// description gives the number, the offset and how to use the mouse.
QString MatchAccessibleText(int index, qint16 code, MatchPlace place, QPoint offset,
                            bool description)
{
    if (!sparvel::IsOrientationCode(code))
        return QStringLiteral("Match");
    const QString direction = SpokenDirection(sparvel::Orientations[code].compass);
    const QString where = place == MatchPlace::TrickBox      ? QStringLiteral("in the TRICK box")
                          : place == MatchPlace::SolutionBox ? QStringLiteral("in the SOLUTION box")
                          : place == MatchPlace::Pile        ? QStringLiteral("on the pile")
                                                             : QStringLiteral("outside the boxes");
    if (!description)
        return QStringLiteral("Match pointing %1, %2").arg(direction, where);
    QString text = QStringLiteral("Match %1 of %2").arg(index).arg(sparvel::NumSprites);
    // The offset is measured from a box's corner, so it is left out for a match on the pile or
    // elsewhere. Match 5 at offset (12, 30) in a box reads "Match 5 of", the total, then ", 12
    // across and 30 down from the box's corner".
    if (place == MatchPlace::TrickBox || place == MatchPlace::SolutionBox)
        text += QStringLiteral(", %1 across and %2 down from the box's corner")
                    .arg(offset.x())
                    .arg(offset.y());
    return text
           + QStringLiteral(". Drag it with the left mouse button; a right click turns it "
                            "clockwise, and anticlockwise with Shift or Ctrl held.");
}
