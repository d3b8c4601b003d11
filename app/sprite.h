// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class SpriteLayer;

// The mouse buttons as the handlers count them: 1 left, 2 right, 4 middle, summed when several
// are held; and the modifier keys: 1 Shift, 2 Ctrl, 4 Alt.
int ButtonCode(Qt::MouseButtons buttons);
int ModifierCode(Qt::KeyboardModifiers modifiers);

// A picture sprite: the picture is drawn at its own size from the sprite's top-left corner and cut
// off at the sprite's width and height; what the icon leaves transparent shows what lies behind.
// Left, top, width and height are in pixels of the window's layout (left and top real numbers);
// on the screen the sprite stands at the nearest whole pixel of the layout times the window's
// zoom. A sprite is no widget: the layer that made it (app/spritelayer.h) draws it, finds it
// under the pointer and tells its mouse events with its index.
class ImageSprite {
public:
    // A match sprite (Image2) or an orientation template (Image1); both count from 0.
    enum class Kind { Match, Template };

    ImageSprite(const ImageSprite &) = delete;
    ImageSprite &operator=(const ImageSprite &) = delete;

    int index() const { return spriteIndex; }
    Kind kind() const { return spriteKind; }
    SpriteLayer *layer() const { return spriteLayer; }

    const QPixmap &picture() const { return pixmap; }
    void setPicture(const QPixmap &picture);

    float left() const { return spriteLeft; }
    float top() const { return spriteTop; }
    void setLeft(float left);
    void setTop(float top);
    void moveTo(float left, float top);
    void setSpriteWidth(int width);
    void setSpriteHeight(int height);
    int spriteWidth() const { return layoutSize.width(); }
    int spriteHeight() const { return layoutSize.height(); }

    // Where the sprite stands on the screen: pixels of its layer's parent (the surface), the
    // layout's times the zoom.
    QRect geometry() const;
    QPoint pos() const { return geometry().topLeft(); }
    QSize size() const { return geometry().size(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }

    // A hidden sprite is neither drawn nor found under the pointer. Sprites start shown.
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isHidden() const { return hidden; }
    // Shown, in a layer that is itself shown on the screen.
    bool isVisible() const;

    // The orientation tag: the sprite's code as text.
    QString tag;

    // While held, changes of picture, place and size are only recorded; release() shows the
    // sprite as it then stands, in one change. A sprite that is sent to the pile and on to a box
    // in one handler so never marks the pile for painting.
    void hold() { held = true; }
    void release();

private:
    friend class SpriteLayer;
    ImageSprite(int index, Kind kind, SpriteLayer *layer);
    // Tells the layer that the sprite may look different, unless it is held.
    void changed();

    const int spriteIndex;
    const Kind spriteKind;
    SpriteLayer *const spriteLayer;
    QPixmap pixmap;
    float spriteLeft = 0;
    float spriteTop = 0;
    QSize layoutSize{0, 0};
    bool hidden = false;
    bool held = false;
    // What the layer last drew of it: the screen area (ring included) and the picture; and
    // whether that area reaches outside the layer's home.
    QRect drawnArea;
    qint64 drawnPicture = 0;
    bool drawnOutside = false;
};

// Holds every sprite of a set for the lifetime of the guard.
class HeldSprites {
public:
    template <typename Sprites>
    explicit HeldSprites(const Sprites &held) : sprites(std::begin(held), std::end(held))
    {
        for (ImageSprite *sprite : this->sprites)
            sprite->hold();
    }
    ~HeldSprites()
    {
        for (ImageSprite *sprite : sprites)
            sprite->release();
    }
    HeldSprites(const HeldSprites &) = delete;
    HeldSprites &operator=(const HeldSprites &) = delete;

private:
    QVector<ImageSprite *> sprites;
};
