// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandbutton.h"

#include <QKeyEvent>

namespace {

// Enter on the number pad carries the keypad modifier, which is therefore masked out; with Shift,
// Ctrl or Alt held the key is not taken.
bool IsReturn(const QKeyEvent *event)
{
    const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The same key event with Space in place of Return or Enter.
QKeyEvent AsSpace(const QKeyEvent *event)
{
    return QKeyEvent(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                     event->isAutoRepeat());
}

} // namespace

// Press and release are both translated, since the button goes down on the one and clicks on the
// other.
void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (!IsReturn(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    QKeyEvent space = AsSpace(event);
    QPushButton::keyPressEvent(&space);
    // The base class marked only the copy, so its answer is carried back to the real event.
    event->setAccepted(space.isAccepted());
}

void CommandButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsReturn(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    QKeyEvent space = AsSpace(event);
    QPushButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}
