// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/matchart.h"

#include "board/orientation.h"
#include "board/segment.h"

#include <array>

namespace sparvel {

namespace {

// Draws a match pointing in direction `code` along `stroke`.
void DrawMatchStroke(QPainter &painter, int code, const MatchStroke &stroke)
{
    // The axis is the one the board reasons about (board/segment.h).
    const QPointF along = MatchDirection(code);
    const QPointF tail = stroke.tail;
    const QPointF head = stroke.head;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC8, 0x94, 0x4A), MatchStickWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tail, head);
    painter.setPen(QPen(QColor(0xF2, 0xD3, 0x96), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tail + along * 1.0, head - along * 2.0);

    painter.translate(head);
    painter.rotate(code * 22.5);
    painter.setPen(QPen(QColor(0x7A, 0x12, 0x10), 0.8));
    painter.setBrush(QColor(0xD8, 0x22, 0x1E));
    painter.drawEllipse(QPointF(0, 0), MatchHeadAcross - 0.4, MatchHeadAlong - 0.4);
    painter.restore();
}

// The stroke of a placement's match in its sprite, as DrawMatch finds it, remembered: working it
// out searches the match's outline for the longest that fits, which costs about as much as
// drawing it, and the figures of a library hold the same placements again and again (a solution
// moves a match or two of its trick; tricks of a kind share their grids). A small table for each
// thread, each placement in one slot; a placement that finds another in its slot is worked out
// anew. The code is 0..15.
MatchStroke PlacementStroke(const Placement &p)
{
    struct Remembered {
        Placement placement;
        MatchStroke stroke;
        bool filled = false;
    };
    constexpr std::size_t Slots = 1024;
    thread_local std::array<Remembered, Slots> table;
    const std::size_t slot =
        (std::size_t(quint16(p.x)) * 131 + std::size_t(quint16(p.y)) * 7 + std::size_t(p.o))
        % Slots;
    Remembered &r = table[slot];
    if (!r.filled || !(r.placement == p)) {
        const Orientation &o = Orientations[p.o];
        r = {p, MatchStrokeIn(p.o, QRectF(p.x, p.y, o.width, o.height)), true};
    }
    return r.stroke;
}

} // namespace

void DrawMatch(QPainter &painter, int code, const QRectF &bounds)
{
    DrawMatchStroke(painter, code, MatchStrokeIn(code, bounds));
}

QImage MatchPicture(int code, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(side / double(MatchPictureSide), side / double(MatchPictureSide));
    const Orientation &o = Orientations[code];
    DrawMatch(painter, code, QRectF(0, 0, o.width, o.height));
    painter.end();
    return image;
}

void DrawIcon(QPainter &painter)
{
    // Three matches meeting end to end: the classic first figure of the game.
    DrawMatch(painter, 14, QRectF(1, 5, 17, 26));
    DrawMatch(painter, 2, QRectF(14, 5, 17, 26));
    DrawMatch(painter, 4, QRectF(3, 24, 26, 7));
}

QImage IconPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(size / 32.0, size / 32.0);
    DrawIcon(painter);
    painter.end();
    return image;
}

void DrawBox(QPainter &painter, const QRectF &box, BoxStyle style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (style == BoxStyle::Window) {
        painter.fillRect(box, BoxBorder);
        painter.fillRect(
            box.adjusted(BoxBorderWidth, BoxBorderWidth, -BoxBorderWidth, -BoxBorderWidth),
            BoxFill);
    } else {
        // A hairline of 0.6 window pixels (a quarter of a millimetre in the booklet), lying
        // inside the box like the window's border.
        constexpr double Line = 0.6;
        painter.fillRect(box, Qt::white);
        painter.setPen(QPen(Qt::black, Line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(Line / 2, Line / 2, -Line / 2, -Line / 2));
    }
    painter.restore();
}

void DrawFigure(QPainter &painter, const QPointF &topLeft, qreal scale,
                const QVector<Placement> &matches, BoxStyle style)
{
    const QRectF box(QPointF(0, 0), FigureSize);
    painter.save();
    painter.translate(topLeft);
    painter.scale(scale, scale);
    DrawBox(painter, box, style);
    painter.setClipRect(box, Qt::IntersectClip);
    // The window puts the first match on the frontmost sprite, so the last one is drawn first.
    for (auto p = matches.crbegin(); p != matches.crend(); ++p) {
        if (!IsOrientationCode(p->o))
            continue;
        const Orientation &o = Orientations[p->o];
        const QRectF sprite(p->x, p->y, o.width, o.height);
        painter.save();
        painter.setClipRect(sprite, Qt::IntersectClip);
        DrawMatchStroke(painter, p->o, PlacementStroke(*p));
        painter.restore();
    }
    painter.restore();
}

} // namespace sparvel
