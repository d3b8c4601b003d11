// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clicklabel.h"

#include <QMouseEvent>

// Reports a click when a left press is followed by a left release inside the label, and announces
// the first showing before the base class handles that show event.
void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        emit clicked();
}

void ClickLabel::showEvent(QShowEvent *event)
{
    if (!shownBefore) {
        shownBefore = true;
        emit aboutToShowFirstTime();
    }
    QLabel::showEvent(event);
}
