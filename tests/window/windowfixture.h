#pragma once

#include "window/form1probe.h"
#include "app/prompter.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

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

// The window's control of this name (as the window's layout names it; "Image2(5)" is the sixth
// solution match), for tests that walk a table of controls. Ends the test on an unknown name.
QWidget *Control(Form1Probe &form, const QString &name);

// Makes `folder` the user's config folder, with the zoom the window is to take remembered there
// (none: the window chooses it from the desktop's font).
void UseConfigFolder(const QString &folder, std::optional<double> zoom);

// A temporary working folder holding the icon files and a library file, with the window started
// in it. The folder becomes the current directory for the fixture's lifetime.
class WindowFixture {
public:
    // Starts the window on a library file with these bytes; no file at all when `library` is null.
    explicit WindowFixture(const QByteArray &library = QByteArray("\r\n"), bool writeLibrary = true);
    // The same, played as `mode` asks (with the coach of sparvel --coach, say).
    WindowFixture(const QByteArray &library, PlayMode mode);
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
