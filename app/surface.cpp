#include "app/surface.h"

#include "app/colours.h"
#include "app/sprite.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int RingWidth = 2;

} // namespace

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

FocusRing::FocusRing(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FocusRing::frame(const QRect &rect)
{
    setGeometry(rect.adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth));
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), RingWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect()).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0, -RingWidth / 2.0));
}
