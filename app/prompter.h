// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The modal pieces of the program: message boxes and the end of the program. The window asks
// them through this seam so that tests can answer a box and watch the program end.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A box with Yes and No under its own title; true for Yes.
    virtual bool confirm(const QString &title, const QString &text) = 0;
    // A notice or error message with an OK button under the program's title.
    virtual void notify(const QString &text) = 0;
    // Ends the program once the current handler returns; the window is already closed.
    virtual void endProgram() = 0;
};

// The real thing: QMessageBox with no icon, and the end of the event loop.
class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget *window = nullptr) : parent(window) {}
    void setParent(QWidget *window) { parent = window; }

    bool confirm(const QString &title, const QString &text) override;
    void notify(const QString &text) override;
    void endProgram() override;

private:
    QWidget *parent;
};

// The program's title, on its window and on its notices.
inline const QString ProgramTitle = QStringLiteral("Sparvel");
