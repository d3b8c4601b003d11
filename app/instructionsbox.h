// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// The instructions box: two lines high, without scroll bars. Each line of a trick's instructions
// ends with a line break, so an empty line follows the last one; the box keeps its first line in
// view whenever its text fits in its two lines, so that moving the cursor onto that empty line
// (Ctrl+End, Down, typing) never hides the first line with nothing to show that it is there.
class InstructionsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit InstructionsBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Whether the text, less an empty last line, takes no more lines than the box shows.
    bool fitsTheBox() const;
    void keepFirstLine();
};
