// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/sprite.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class QWindow;

// The board's one picture layer: it draws every shown sprite it holds, back to front, and the
// keyboard's focus ring in front of them; controls made after it (the panels) lie in front of it,
// those made before it behind. It is painted as one widget however many sprites change, and it
// takes no part in Qt's own finding of the widget under the pointer: it watches the window's
// pointer events and takes those that go down on a sprite or move over one, so that a press
// anywhere else reaches the control that lies there.
//
// Places are pixels of the layer's parent (the surface), whatever part of it the layer covers: its
// home (setHome) while every shown sprite lies in it, the whole parent while one lies outside.
// A control behind the layer that it does not cover scrolls its pixels as Qt scrolls them, rather
// than being painted afresh for a layer that might show a sprite over it.
//
// Mouse events go to the sprite in front under the pointer; from a press until the last button is
// up they go to the sprite that took the press, wherever the pointer goes. Each is told with the
// sprite's index, the button (the one that changed; on a move the buttons held, ButtonCode), the
// modifiers (ModifierCode) and the pointer's place in screen pixels from the sprite's top-left
// corner.
class SpriteLayer : public QWidget {
    Q_OBJECT

public:
    explicit SpriteLayer(QWidget *parent);
    ~SpriteLayer() override;

    // Makes a sprite, shown and in front of every other; the layer keeps it until it goes.
    ImageSprite *makeSprite(int index, ImageSprite::Kind kind);
    // Brings the sprite in front of every other one.
    void raiseSprite(ImageSprite *sprite);
    // Every sprite, back to front.
    const QVector<ImageSprite *> &stackingOrder() const { return stack; }
    // Every sprite in the order a screen reader lists them: the matches by index, then the
    // templates by code.
    const QVector<ImageSprite *> &readingOrder() const { return reading; }

    // Every length of a sprite on the screen is its length in the layout times `zoom`.
    void setZoom(qreal zoom);
    qreal zoom() const { return layerZoom; }
    // The part of the parent that the layer covers while every shown sprite and the ring lie in
    // it; a null rectangle: the whole parent always.
    void setHome(const QRect &area);

    // The sprite in front whose rectangle holds the point (pixels of the parent), null when no
    // shown sprite does.
    ImageSprite *spriteAt(QPointF point) const;
    // The same, where no control in front of the layer covers the point either.
    ImageSprite *frontSpriteAt(QPointF point) const;

    // The focus ring, drawn just outside this sprite and following it; null for none.
    void setRingAround(ImageSprite *sprite);
    const ImageSprite *ringSprite() const { return ring; }

    // Draws the sprite as the layer shows it: its picture from its corner, cut off at its size.
    void drawSprite(QPainter &painter, const ImageSprite &sprite) const;

signals:
    void mouseDown(int index, int button, int modifiers, double x, double y);
    void mouseMove(int index, int button, int modifiers, double x, double y);
    void mouseUp(int index, int button, int modifiers, double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    friend class ImageSprite;
    // Marks for painting where the sprite was drawn and where it now stands, when either its
    // place, size, picture or visibility has changed since it was last drawn.
    void refresh(ImageSprite *sprite);
    // The screen area the sprite covers as shown now, its ring included; empty when hidden.
    QRect areaOf(const ImageSprite &sprite) const;
    // Tells a listening screen reader, once the handler has returned, that the sprite's name and
    // description may have changed (its place, its direction). Nothing is done while none listens.
    void announce(ImageSprite *sprite);
    // Takes a pointer event of the window for the sprites when it belongs to them.
    bool takeWindowEvent(QMouseEvent *event);
    void watchWindow();
    // Covers the home while every sprite lies in it, the whole parent otherwise.
    void cover();
    // Marks this area of the parent for painting.
    void updateArea(const QRect &area);
    // A mouse event's point in the parent's pixels.
    QPointF onParent(const QMouseEvent *event) const;

    std::vector<std::unique_ptr<ImageSprite>> sprites;
    QVector<ImageSprite *> stack;   // back to front
    QVector<ImageSprite *> reading; // matches, then templates
    qreal layerZoom = 1;
    QRect home;
    int outside = 0;                // shown sprites whose drawn area reaches outside the home
    ImageSprite *pressed = nullptr; // took the press; keeps the pointer until every button is up
    ImageSprite *ring = nullptr;
    QPointer<QWindow> watched;
    QVector<ImageSprite *> announced; // changes a screen reader is yet to hear of
};
