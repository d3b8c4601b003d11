#include "app/clicklabel.h"

#include "app/fontfit.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        emit clicked();
}

void ClickLabel::showEvent(QShowEvent *event)
{
    if (!fitted) {
        fitted = true;
        FitFont(this, QString());
    }
    QLabel::showEvent(event);
}
