// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sprite.h"

#include "app/spritelayer.h"

#include <cmath>

int ButtonCode(Qt::MouseButtons buttons)
{
    // Left and middle held together give 1 + 4 = 5.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
           | (buttons & Qt::MiddleButton ? 4 : 0);
}

int ModifierCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

ImageSprite::ImageSprite(int index, Kind kind, SpriteLayer *layer)
    : spriteIndex(index), spriteKind(kind), spriteLayer(layer)
{}

// Every setter ends here, so a held sprite stores its new values without the layer being told
// until release.
void ImageSprite::changed()
{
    if (!held)
        spriteLayer->refresh(this);
}

void ImageSprite::setPicture(const QPixmap &picture)
{
    pixmap = picture;
    changed();
}

void ImageSprite::setLeft(float left)
{
    spriteLeft = left;
    changed();
}

void ImageSprite::setTop(float top)
{
    spriteTop = top;
    changed();
}

void ImageSprite::moveTo(float left, float top)
{
    // Both coordinates are set before the layer hears of it, so it never refreshes the sprite at a
    // half-changed place, as setLeft followed by setTop would.
    spriteLeft = left;
    spriteTop = top;
    changed();
}

void ImageSprite::setSpriteWidth(int width)
{
    layoutSize.setWidth(width);
    changed();
}

void ImageSprite::setSpriteHeight(int height)
{
    layoutSize.setHeight(height);
    changed();
}

namespace {

int Zoomed(double length, qreal zoom)
{
    return int(std::lround(length * zoom));
}

} // namespace

QRect ImageSprite::geometry() const
{
    const qreal zoom = spriteLayer->zoom();
    // Each value is rounded by itself, halves away from zero. At zoom 1.25 a left of 10 and a
    // width of 10 both become 13, so the sprite ends at 26, although 20 x 1.25 is 25.
    return QRect(Zoomed(spriteLeft, zoom), Zoomed(spriteTop, zoom),
                 Zoomed(layoutSize.width(), zoom), Zoomed(layoutSize.height(), zoom));
}

void ImageSprite::setVisible(bool visible)
{
    hidden = !visible;
    changed();
}

bool ImageSprite::isVisible() const
{
    return !hidden && spriteLayer->isVisible();
}

void ImageSprite::release()
{
    // Cleared first, or changed would still skip the refresh. Holds are not counted: one release
    // ends them all.
    held = false;
    changed();
}
