// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/prompter.h"
#include "app/spritelayer.h"
#include "window/form1probe.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QAccessibleInterface;

// Stands in for the person in front of the message boxes: records every box and answers
// confirmations from a script (Yes when the script runs out).
class ScriptedPrompter : public Prompter {
public:
    struct Box {
        QString title; // empty for a notice under the program's title
        QString text;
        bool confirmation;
    };

    bool confirm(const QString &title, const QString &text) override;
    void notify(const QString &text) override;
    void endProgram() override { ended = true; }

    QList<bool> answers; // answers to the next confirmations, first first
    QList<Box> boxes;    // every box shown, in order
    bool ended = false;

    QStringList notices() const; // the texts of the notices, in order
};

// The bytes of the starter library the program ships; ends the test when it cannot be read.
QByteArray StarterLibrary();

// The window's control of this name (as the window's layout names it), for tests that walk a
// table of controls. Ends the test on an unknown name.
QWidget *Control(Form1Probe &form, const QString &name);

// The match or template of this name ("Image2(5)" is the match of index 5, "Image1(3)" the
// template of code 3); null for any other name.
ImageSprite *SpriteNamed(Form1Probe &form, const QString &name);

// What a screen reader finds for the control, match or template of this name; and for a sprite.
// A sprite is a child of the layer that draws it.
QAccessibleInterface *AccessibleOf(Form1Probe &form, const QString &name);
QAccessibleInterface *AccessibleOf(const ImageSprite *sprite);

// The widget that takes the pointer's events where the control, match or template of this name
// is shown, and the area it is shown in, in that widget's pixels. A match's events are taken by
// the layer that draws it.
struct PointerTarget {
    QWidget *widget;
    QRect area;
};
PointerTarget PointerTargetOf(Form1Probe &form, const QString &name);

// What lies in front at a point of the surface (its pixels): a sprite, a control, or neither
// (the surface itself, or a box, which takes no pointer).
struct Frontmost {
    Frontmost() = default;
    Frontmost(const QWidget *control) : widget(control) {}
    Frontmost(const ImageSprite *shown) : sprite(shown) {}
    bool operator==(const Frontmost &other) const
    {
        return widget == other.widget && sprite == other.sprite;
    }
    const QWidget *widget = nullptr;
    const ImageSprite *sprite = nullptr;
};
char *toString(const Frontmost &shown);
Frontmost FrontAt(Form1Probe &form, QPoint onSurface);
// The widget that the window hands the pointer's events at this point of the surface to: the
// layer where a match lies in front, otherwise the control there, or null for the surface.
QWidget *ReceiverAt(Form1Probe &form, QPoint onSurface);

// A control's or a sprite's place in the surface's stacking order, front-most highest. A sprite
// stands where the layer that draws it stands, in front of the sprites drawn before it.
int StackPlace(const QWidget *widget);
int StackPlace(const ImageSprite *sprite);

// Mouse actions on a match as QTest makes them on a widget: delivered to the layer that draws the
// match, at `at` from the match's top-left corner on the screen. The layer gives a press to the
// match in front at its point, so a press (or click) where another match lies in front of this
// one fails the test; with `at` null it goes to FrontPointOf. A move or release goes to the match
// that took the press (with `at` null, at the match's centre); a move with no button held moves
// the real pointer there, as QTest's does.
void SpritePress(const ImageSprite *sprite, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers = Qt::KeyboardModifiers(), QPoint at = QPoint());
void SpriteRelease(const ImageSprite *sprite, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers = Qt::KeyboardModifiers(), QPoint at = QPoint());
void SpriteClick(const ImageSprite *sprite, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers = Qt::KeyboardModifiers(), QPoint at = QPoint());
void SpriteMove(const ImageSprite *sprite, QPoint at = QPoint());
// A point of the sprite, from its top-left corner, where it lies in front of every other sprite:
// its centre where it can; (-1, -1) where it lies in front nowhere.
QPoint FrontPointOf(const ImageSprite *sprite);

// What the layer shows of the sprite alone: the layer rendered where the sprite stands onto a
// transparent image of the sprite's size in the screen's pixels, every other sprite hidden the
// while.
QImage RenderedSprite(const ImageSprite *sprite);

// Makes `folder` the user's config folder, with the zoom the window is to take remembered there
// (none: the window chooses it from the desktop's font).
void UseConfigFolder(const QString &folder, std::optional<double> zoom);

// A temporary working folder holding the icon files and a library file, with the window started
// in it. The folder becomes the current directory for the fixture's lifetime.
class WindowFixture {
public:
    // Starts the window on a library file with these bytes; no file at all when `library` is null.
    explicit WindowFixture(const QByteArray &library = QByteArray("\r\n"),
                           bool writeLibrary = true);
    // The same, played as `mode` asks (with the coach of sparvel --coach, say).
    WindowFixture(const QByteArray &library, PlayMode playMode);
    // Starts the window once `prepare` has laid out the working folder (its path is given), on
    // the library file `libraryFile` where one is given, as the command line names it.
    explicit WindowFixture(const std::function<void(const QString &folder)> &prepare,
                           const QString &libraryFile = QString());
    ~WindowFixture();

    Form1Probe &form() { return *probe; }
    // Closes the window and starts a new one in the same working folder, on the same library
    // file, in the same mode and with the user's config folder as the last window left it: the
    // program run once more.
    void restart();
    // The window is started at a zoom of 1, the layout's own pixels, unless a test asks for the
    // zoom the desktop's font gives.
    static inline bool zoomFromDesktop = false;
    ScriptedPrompter prompter;
    QString path(const QString &name) const;
    QByteArray libraryBytes() const;
    void writeLibrary(const QByteArray &bytes) const;

    // Moves sprite i so that its top-left corner is at (left, top) in client pixels, as a drag
    // would leave it.
    void putSprite(int i, float left, float top);

private:
    void start(const std::function<void(const QString &folder)> &prepare,
               const QString &libraryFile = QString());

    void makeWindow();

    QTemporaryDir dir;
    QTemporaryDir config; // the user's config folder, where the window keeps its settings
    QString previous;
    QString namedLibrary; // as the command line names it; empty for none
    PlayMode mode = PlayMode::Alone;
    std::unique_ptr<Form1> window;
    std::unique_ptr<Form1Probe> probe;
};
