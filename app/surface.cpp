// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/surface.h"

#include "app/colours.h"
#include "app/sprite.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Passes the surface's input on: pointer moves, with or without a button held, and gains and
// losses of focus become signals, while keys are offered to a callback first.
Surface::Surface(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAutoFillBackground(true);
    SetBackground(this, QPalette::Window, WindowGrey);
}

void Surface::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(ButtonCode(event->buttons()), ModifierCode(event->modifiers()),
                      event->position().x(), event->position().y());
}

void Surface::keyPressEvent(QKeyEvent *event)
{
    // With no callback set, or a key it does not use, Qt's default handling lets the key travel
    // on.
    if (keyDown && keyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void Surface::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit focusChanged();
}

void Surface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit focusChanged();
}
