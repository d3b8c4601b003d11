// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ends the program once the window has painted its first frame. The first paint event of any of
// its widgets belongs to the pass that paints and flushes the whole window; an event posted from
// it at the head of the queue is the first thing delivered after that pass, when the frame has
// gone to the window system. There the process ends at once: what a program puts off until
// after its first frame, and its teardown, are no part of the time to that frame, and a queued
// quit would still let the other events of the same pass of the event loop run first.

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>

class QuitAfterFirstFrame : public QObject {
public:
    QuitAfterFirstFrame() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QCoreApplication::postEvent(this, new QEvent(FrameDone), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != FrameDone)
            return QObject::event(event);
        std::_Exit(0);
    }

private:
    static constexpr QEvent::Type FrameDone = QEvent::Type(QEvent::User + 1);
    bool seen = false;
};
