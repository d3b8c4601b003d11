#pragma once

#include <QWidget>

// The client area below the menu bar; pointer moves over it feed the read-out.
class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget *parent);
signals:
    void pointerMoved(int buttons, int modifiers, double x, double y);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
