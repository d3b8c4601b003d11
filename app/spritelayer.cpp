// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spritelayer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The focus ring's width in screen pixels, just outside the match it frames.
constexpr int RingWidth = 2;

// Matches come before templates, each kind by index.
bool ReadBefore(const ImageSprite &a, const ImageSprite &b)
{
    // The kind decides first and the index only between sprites of one kind, so match 40 still
    // reads before template 0.
    return std::pair(int(a.kind()), a.index()) < std::pair(int(b.kind()), b.index());
}

} // namespace

// The parent must not be null, as its rectangle gives the layer's first geometry. Its events are
// filtered from here on, but the window's only from the first show (watchWindow).
SpriteLayer::SpriteLayer(QWidget *parent) : QWidget(parent)
{
    // The layer finds the sprite under the pointer itself (takeWindowEvent); to Qt it is not
    // there, so the controls behind it keep the pointer wherever no sprite lies.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt drops a move with no button held when it is sent to a widget without mouse tracking, and
    // takeWindowEvent() sends such moves here.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

SpriteLayer::~SpriteLayer() = default;

// `sprites` owns the new sprite, while `stack` and `reading` hold plain pointers to it in their
// own orders. All three must hold the same sprites.
ImageSprite *SpriteLayer::makeSprite(int index, ImageSprite::Kind kind)
{
    sprites.push_back(std::unique_ptr<ImageSprite>(new ImageSprite(index, kind, this)));
    ImageSprite *sprite = sprites.back().get();
    stack.append(sprite);
    // The new sprite goes before the first one that reads after it, which keeps the list sorted:
    // with matches 0 and 2 and template 0 present, match 1 lands at place 1.
    const auto place = std::find_if(reading.begin(), reading.end(), [&](const ImageSprite *other) {
        return ReadBefore(*sprite, *other);
    });
    // Counted before the insert, which may move the list's storage and leave `place` invalid.
    const int child = int(place - reading.begin());
    reading.insert(place, sprite);
    if (QAccessible::isActive()) {
        QAccessibleEvent created(this, QAccessible::ObjectCreated);
        created.setChild(child);
        QAccessible::updateAccessibility(&created);
    }
    return sprite;
}

void SpriteLayer::raiseSprite(ImageSprite *sprite)
{
    if (stack.constLast() == sprite)
        return;
    stack.removeOne(sprite);
    stack.append(sprite);
    // Neither the area nor the picture has changed, so refresh() would mark nothing; the area is
    // marked directly.
    updateArea(sprite->drawnArea);
}

// Works out the drawn state of every sprite afresh and paints the whole layer once, rather than
// calling refresh() for each, which would mark areas and might resize the layer along the way.
void SpriteLayer::setZoom(qreal zoom)
{
    if (zoom == layerZoom)
        return;
    layerZoom = zoom;
    outside = 0;
    for (const std::unique_ptr<ImageSprite> &sprite : sprites) {
        sprite->drawnArea = areaOf(*sprite);
        // A sprite with no area counts as picture 0, as in refresh(), so that later comparisons
        // there agree.
        sprite->drawnPicture = sprite->drawnArea.isEmpty() ? 0 : sprite->pixmap.cacheKey();
        sprite->drawnOutside = !sprite->drawnArea.isEmpty() && !home.contains(sprite->drawnArea);
        outside += sprite->drawnOutside;
        announce(sprite.get());
    }
    cover();
    update();
}

// The sprites stay where they are, so only the count of those outside is rebuilt. With a home of
// 400 by 300 at the origin, a sprite 20 wide at x 390 reaches past the edge and makes the layer
// cover the whole parent.
void SpriteLayer::setHome(const QRect &area)
{
    home = area;
    outside = 0;
    for (const std::unique_ptr<ImageSprite> &sprite : sprites) {
        sprite->drawnOutside = !sprite->drawnArea.isEmpty() && !home.contains(sprite->drawnArea);
        outside += sprite->drawnOutside;
    }
    cover();
}

void SpriteLayer::cover()
{
    const QRect wanted = home.isNull() || outside > 0 ? parentWidget()->rect() : home;
    if (geometry() != wanted)
        setGeometry(wanted);
}

void SpriteLayer::updateArea(const QRect &area)
{
    // Painting is marked in the layer's own pixels: with the layer at (100, 50), the parent's
    // (120, 60) becomes (20, 10).
    if (!area.isEmpty())
        update(area.translated(-pos()));
}

QPointF SpriteLayer::onParent(const QMouseEvent *event) const
{
    return event->position() + QPointF(pos());
}

// Walks the stack from its end, so the first hit is the frontmost. The whole rectangle counts,
// transparent pixels included, and the point is rounded to the nearest pixel first.
ImageSprite *SpriteLayer::spriteAt(QPointF point) const
{
    const QPoint at = point.toPoint();
    for (auto sprite = stack.crbegin(); sprite != stack.crend(); ++sprite) {
        if (!(*sprite)->hidden && (*sprite)->geometry().contains(at))
            return *sprite;
    }
    return nullptr;
}

ImageSprite *SpriteLayer::frontSpriteAt(QPointF point) const
{
    const QPoint at = point.toPoint();
    if (!parentWidget()->rect().contains(at))
        return nullptr;
    // The controls made after the layer (the panels) lie in front of it.
    const QObjectList &siblings = parentWidget()->children();
    // Starts just past the layer in the parent's list of children; those that are not widgets give
    // a null cast and are passed over.
    for (qsizetype i = siblings.indexOf(const_cast<SpriteLayer *>(this)) + 1; i < siblings.size();
         ++i) {
        const auto *control = qobject_cast<const QWidget *>(siblings.at(i));
        // A window of its own does not lie in the parent's pixels, and a control transparent to
        // the mouse lets the pointer through, so neither hides a sprite.
        if (control && !control->isWindow() && !control->isHidden()
            && !control->testAttribute(Qt::WA_TransparentForMouseEvents)
            && control->geometry().contains(at))
            return nullptr;
    }
    return spriteAt(point);
}

void SpriteLayer::setRingAround(ImageSprite *sprite)
{
    if (sprite == ring)
        return;
    ImageSprite *before = ring;
    // Set before either refresh, because areaOf() looks at `ring`: the old sprite's area then
    // shrinks by the ring and the new one's grows, and both differences get painted.
    ring = sprite;
    if (before)
        refresh(before);
    if (ring)
        refresh(ring);
}

QRect SpriteLayer::areaOf(const ImageSprite &sprite) const
{
    if (sprite.hidden)
        return QRect();
    const QRect shown = sprite.geometry();
    // With the ring, a sprite of 20 by 30 at (10, 10) covers 24 by 34 at (8, 8).
    return &sprite == ring ? shown.adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth) : shown;
}

void SpriteLayer::refresh(ImageSprite *sprite)
{
    const QRect area = areaOf(*sprite);
    // A hidden sprite counts as picture 0, so a new picture given to it meanwhile marks nothing
    // until it is shown.
    const qint64 picture = area.isEmpty() ? 0 : sprite->pixmap.cacheKey();
    if (area == sprite->drawnArea && picture == sprite->drawnPicture)
        return;
    const bool out = !area.isEmpty() && !home.contains(area);
    // `outside` changes only when the sprite crosses over, which keeps it equal to the number of
    // sprites with `drawnOutside` set. cover() may move the layer, so it runs before updateArea()
    // subtracts the layer's position.
    if (out != sprite->drawnOutside) {
        outside += out ? 1 : -1;
        sprite->drawnOutside = out;
        cover();
    }
    // Overlapping areas are marked as one; for a jump across the board two separate marks spare
    // the space between.
    if (area.intersects(sprite->drawnArea)) {
        updateArea(area.united(sprite->drawnArea));
    } else {
        updateArea(sprite->drawnArea);
        updateArea(area);
    }
    sprite->drawnArea = area;
    sprite->drawnPicture = picture;
    announce(sprite);
}

// Gathers the changes of one turn of the event loop: a sprite moved many times in it is listed
// once and reported once.
void SpriteLayer::announce(ImageSprite *sprite)
{
    if (!QAccessible::isActive() || announced.contains(sprite))
        return;
    // A list that already holds something has its queued call on the way.
    if (announced.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The list is emptied before any event goes out, so a change made during the
                // reports queues a new call instead of altering the list being walked.
                for (const ImageSprite *changed : std::exchange(announced, {})) {
                    // Looked up now, since a sprite made after the change may have shifted the
                    // places.
                    const int child = int(reading.indexOf(const_cast<ImageSprite *>(changed)));
                    for (const QAccessible::Event type :
                         {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
                        QAccessibleEvent event(this, type);
                        event.setChild(child);
                        QAccessible::updateAccessibility(&event);
                    }
                }
            },
            Qt::QueuedConnection);
    }
    announced.append(sprite);
}

void SpriteLayer::drawSprite(QPainter &painter, const ImageSprite &sprite) const
{
    if (sprite.pixmap.isNull())
        return;
    const QRect shown = sprite.geometry();
    // The clip stays on the painter afterwards: the next sprite replaces it, and paintEvent()
    // turns it off before the ring.
    painter.setClipRect(shown);
    painter.drawPixmap(shown.topLeft(), sprite.pixmap);
}

void SpriteLayer::paintEvent(QPaintEvent *event)
{
    // The dirty area and the painter are both shifted by the layer's position, so everything below
    // works in the parent's pixels.
    const QRect dirty = event->rect().translated(pos());
    QPainter painter(this);
    painter.translate(-pos());
    for (const ImageSprite *sprite : std::as_const(stack)) {
        if (!sprite->hidden && sprite->geometry().intersects(dirty))
            drawSprite(painter, *sprite);
    }
    if (ring && !ring->hidden) {
        // The last sprite's clip would otherwise cut the ring away.
        painter.setClipping(false);
        // The pen is centred on the frame, so half its width of offset puts it wholly outside: for
        // a match at x 10 the frame runs at 9 and the pen covers 8 to 10, within what areaOf()
        // marks.
        const QRectF frame =
            QRectF(ring->geometry())
                .adjusted(-RingWidth / 2.0, -RingWidth / 2.0, RingWidth / 2.0, RingWidth / 2.0);
        painter.setPen(QPen(palette().color(QPalette::Highlight), RingWidth, Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(frame);
    }
}

// Qt's default double-click handler calls this too, so the second press of a double click is also
// reported as mouseDown.
void SpriteLayer::mousePressEvent(QMouseEvent *event)
{
    // A press with no other button held starts afresh; one while a button that went down on a
    // sprite is held belongs to that sprite.
    if (!pressed || event->buttons() == event->button())
        pressed = spriteAt(onParent(event));
    if (!pressed) {
        event->ignore();
        return;
    }
    const QPointF at = onParent(event) - QPointF(pressed->pos());
    emit mouseDown(pressed->index(), ButtonCode(event->button()), ModifierCode(event->modifiers()),
                   at.x(), at.y());
}

void SpriteLayer::mouseMoveEvent(QMouseEvent *event)
{
    // During a press the sprite stays the same wherever the pointer is, so the reported place can
    // be negative or beyond its size.
    const ImageSprite *sprite = pressed ? pressed : spriteAt(onParent(event));
    if (!sprite) {
        event->ignore();
        return;
    }
    const QPointF at = onParent(event) - QPointF(sprite->pos());
    emit mouseMove(sprite->index(), ButtonCode(event->buttons()), ModifierCode(event->modifiers()),
                   at.x(), at.y());
}

void SpriteLayer::mouseReleaseEvent(QMouseEvent *event)
{
    // Chosen before `pressed` is cleared, so the last release still reaches the sprite that took
    // the press.
    const ImageSprite *sprite = pressed ? pressed : spriteAt(onParent(event));
    if (event->buttons() == Qt::NoButton)
        pressed = nullptr;
    if (!sprite) {
        event->ignore();
        return;
    }
    const QPointF at = onParent(event) - QPointF(sprite->pos());
    emit mouseUp(sprite->index(), ButtonCode(event->button()), ModifierCode(event->modifiers()),
                 at.x(), at.y());
}

void SpriteLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
}

// The native window exists only once the widget is being shown, and may differ at a later show;
// the filter moves along with it.
void SpriteLayer::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == watched)
        return;
    if (watched)
        watched->removeEventFilter(this);
    watched = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool SpriteLayer::eventFilter(QObject *object, QEvent *event)
{
    if (object == parentWidget()) {
        // The parent already has its new size when this event arrives, so cover() reads the right
        // rectangle.
        if (event->type() == QEvent::Resize)
            cover();
        return false;
    }
    if (object == watched) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return takeWindowEvent(static_cast<QMouseEvent *>(event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(object, event);
}

// Runs before Qt hands the event to a control; true keeps it from them. It only decides whose
// event it is and forgets finished presses, while the mouse handlers choose the sprite.
bool SpriteLayer::takeWindowEvent(QMouseEvent *event)
{
    if (!isVisible())
        return false;
    const QPointF at = parentWidget()->mapFrom(window(), event->position());
    bool ours = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press with no other button held goes to the sprite in front under the pointer, if
        // any; one while another button is held, to where that one went down.
        if (event->buttons() == event->button()) {
            pressed = nullptr;
            ours = frontSpriteAt(at) != nullptr;
        } else {
            ours = pressed != nullptr;
        }
        break;
    case QEvent::MouseMove:
        // With no button held no press goes on, even where its release went elsewhere (to a
        // message box that opened meanwhile). A move with a button held that went down elsewhere
        // belongs there; a move with none held over a sprite is the sprite's, and the surface
        // below does not see it.
        if (event->buttons() == Qt::NoButton)
            pressed = nullptr;
        ours = pressed || (event->buttons() == Qt::NoButton && frontSpriteAt(at));
        break;
    default:
        // A release belongs to the sprites only if their press is still going on.
        ours = pressed != nullptr;
        break;
    }
    if (!ours)
        return false;
    // The handlers expect the layer's own pixels, and onParent() adds the position back.
    QMouseEvent local(event->type(), at - QPointF(pos()), event->scenePosition(),
                      event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers(), event->pointingDevice());
    // The constructor takes no timestamp, so it is carried over separately.
    local.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(this, &local);
    return true;
}
