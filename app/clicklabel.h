// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A panel: a label that reports a click on itself, and its first showing, so that the window can
// fit the panels' font then rather than measure at start-up texts that may never be seen.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void aboutToShowFirstTime();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool pressed = false;
    bool shownBefore = false;
};
