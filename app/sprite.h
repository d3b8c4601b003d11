#pragma once

#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

// The mouse buttons as the handlers count them: 1 left, 2 right, 4 middle, summed when several
// are held; and the modifier keys: 1 Shift, 2 Ctrl, 4 Alt.
int ButtonCode(Qt::MouseButtons buttons);
int ModifierCode(Qt::KeyboardModifiers modifiers);

// A picture sprite: the picture is drawn at its own size from the sprite's top-left corner and cut
// off at the sprite's width and height; what the icon leaves transparent shows what lies behind.
// Left, top, width and height are in pixels of the window's layout (left and top real numbers);
// the widget stands at the nearest whole pixel of the layout times the window's zoom.
class ImageSprite : public QWidget {
    Q_OBJECT

public:
    ImageSprite(int index, QWidget *parent);

    int index() const { return spriteIndex; }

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
    // Every length of the sprite on the screen is its length in the layout times `zoom`.
    void setZoom(qreal zoom);

    // The orientation tag: the sprite's code as text.
    QString tag;

    // While held, changes of picture, place and size are only recorded; release() shows the
    // sprite as it then stands, in one change. A sprite that is sent to the pile and on to a box
    // in one handler so never marks the pile for painting.
    void hold();
    void release();

signals:
    // button: 1 left, 2 right, 4 middle (on a move, the sum of the buttons held);
    // modifiers: 1 Shift, 2 Ctrl, 4 Alt; x, y: pixels from the sprite's top-left corner.
    void mouseDown(int index, int button, int modifiers, double x, double y);
    void mouseMove(int index, int button, int modifiers, double x, double y);
    void mouseUp(int index, int button, int modifiers, double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    // Tells a listening screen reader, once the handler has returned, that the sprite's name and
    // description may have changed (its place, its direction). Nothing is done while none listens.
    void announceChange();

    int spriteIndex;
    QPixmap pixmap;
    float spriteLeft = 0;
    float spriteTop = 0;
    bool held = false;
    QSize layoutSize{0, 0};
    qreal zoom = 1;
    qint64 shownPicture = 0; // cache key of the picture last painted
    bool announcing = false;  // a change is to be announced
};

// Holds every sprite of a set for the lifetime of the guard.
class HeldSprites {
public:
    template <typename Sprites>
    explicit HeldSprites(const Sprites &sprites) : sprites(std::begin(sprites), std::end(sprites))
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
