#include "app/surface.h"

#include "app/colours.h"
#include "app/sprite.h"

#include <QMouseEvent>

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
