#pragma once

// Ends the program once the window has painted its first frame: the first paint event of any of
// its widgets belongs to the pass that paints and flushes the whole window, and the queued quit
// runs after that pass.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

class QuitAfterFirstFrame : public QObject {
public:
    QuitAfterFirstFrame() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool seen = false;
};
