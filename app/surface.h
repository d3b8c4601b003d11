// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

// The client area below the menu bar; pointer moves over it feed the read-out. It is also the
// board as the keyboard reaches it (Tab): its keys go to `keyDown`, which tells whether it used
// the key, and a change of its focus is reported.
class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget *parent);
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyDown;
signals:
    void pointerMoved(int buttons, int modifiers, double x, double y);
    void focusChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
