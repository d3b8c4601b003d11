#include "app/sprite.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

int ButtonCode(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

int ModifierCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

ImageSprite::ImageSprite(int index, QWidget *parent) : QWidget(parent), spriteIndex(index)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void ImageSprite::setPicture(const QPixmap &picture)
{
    pixmap = picture;
    if (!held && pixmap.cacheKey() != shownPicture) {
        shownPicture = pixmap.cacheKey();
        update();
    }
    if (!held)
        announceChange();
}

void ImageSprite::setLeft(float left)
{
    spriteLeft = left;
    place();
}

void ImageSprite::setTop(float top)
{
    spriteTop = top;
    place();
}

void ImageSprite::moveTo(float left, float top)
{
    spriteLeft = left;
    spriteTop = top;
    place();
}

namespace {

int Zoomed(double length, qreal zoom)
{
    return int(std::lround(length * zoom));
}

} // namespace

void ImageSprite::setSpriteWidth(int width)
{
    layoutSize.setWidth(width);
    if (!held)
        resize(Zoomed(width, zoom), height());
}

void ImageSprite::setSpriteHeight(int height)
{
    layoutSize.setHeight(height);
    if (!held)
        resize(width(), Zoomed(height, zoom));
}

void ImageSprite::setZoom(qreal factor)
{
    zoom = factor;
    if (!held) {
        resize(Zoomed(layoutSize.width(), zoom), Zoomed(layoutSize.height(), zoom));
        place();
    }
}

void ImageSprite::place()
{
    if (!held) {
        move(Zoomed(spriteLeft, zoom), Zoomed(spriteTop, zoom));
        announceChange();
    }
}

void ImageSprite::announceChange()
{
    if (announcing || !QAccessible::isActive())
        return;
    announcing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing = false;
            QAccessibleEvent name(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name);
            QAccessibleEvent description(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&description);
        },
        Qt::QueuedConnection);
}

void ImageSprite::hold()
{
    held = true;
}

void ImageSprite::release()
{
    held = false;
    setGeometry(QRect(QPoint(Zoomed(spriteLeft, zoom), Zoomed(spriteTop, zoom)),
                      QSize(Zoomed(layoutSize.width(), zoom), Zoomed(layoutSize.height(), zoom))));
    setPicture(pixmap);
}

void ImageSprite::paintEvent(QPaintEvent *)
{
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap);
}

void ImageSprite::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(spriteIndex, ButtonCode(event->button()), ModifierCode(event->modifiers()),
                   event->position().x(), event->position().y());
}

void ImageSprite::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(spriteIndex, ButtonCode(event->buttons()), ModifierCode(event->modifiers()),
                   event->position().x(), event->position().y());
}

void ImageSprite::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(spriteIndex, ButtonCode(event->button()), ModifierCode(event->modifiers()),
                 event->position().x(), event->position().y());
}
