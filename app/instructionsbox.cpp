// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instructionsbox.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The lines the box shows at once.
constexpr int ShownLines = 2;

} // namespace

InstructionsBox::InstructionsBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // The box scrolls to its cursor with its scroll bar's signals blocked, so the scroll is heard
    // through the box's own request to repaint a scrolled viewport; it is undone once the box has
    // finished that scroll. Keys and input methods undo theirs at once, before anything is painted.
    connect(
        this, &QPlainTextEdit::updateRequest, this,
        [this](const QRect &, int dy) {
            if (dy != 0)
                keepFirstLine();
        },
        Qt::QueuedConnection);
}

void InstructionsBox::keyPressEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
    keepFirstLine();
}

void InstructionsBox::inputMethodEvent(QInputMethodEvent *event)
{
    QPlainTextEdit::inputMethodEvent(event);
    keepFirstLine();
}

bool InstructionsBox::fitsTheBox() const
{
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const bool emptyLast = !block.next().isValid() && block.text().isEmpty();
        if (emptyLast)
            break;
        lines +=
            block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
        if (lines > ShownLines)
            return false;
    }
    return true;
}

void InstructionsBox::keepFirstLine()
{
    if (verticalScrollBar()->value() != 0 && fitsTheBox())
        verticalScrollBar()->setValue(0);
}
