/*
 * Draws matches from a few antialiased shapes and builds the small images made of them. DrawMatch
 * does all the match drawing: it turns a direction code into a unit vector, fits the stick to a
 * rectangle and paints wood, grain and head in that order. MatchPicture and IconPicture call it on
 * a transparent 32-pixel image, and WindowIcon wraps the default-size icon.
 */
#include "app/matchart.h"

#include "board/orientation.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace sparvel {

void DrawMatch(QPainter &painter, int code, const QRectF &bounds)
{
    // Codes step clockwise by 22.5 degrees from straight up: code 4 is 90 degrees, so along is (1,
    // 0), to the right, as y grows downwards.
    const double angle = qDegreesToRadians(code * 22.5);
    const QPointF along(std::sin(angle), -std::cos(angle)); // towards the head
    const double headRadius = std::min(bounds.width(), bounds.height()) >= 12 ? 2.9 : 2.7;
    const double stickWidth = 2.6;

    // Half the length of the stick's centre line, as long as the rectangle allows with the head's
    // thickness kept inside on every side.
    double half = 1e9;
    if (std::abs(along.x()) > 1e-6)
        half = std::min(half, (bounds.width() / 2 - headRadius) / std::abs(along.x()));
    // A direction with almost no share on an axis skips that axis, which avoids dividing by nearly
    // zero. Code 4 in a 26 x 7 rectangle has head radius 2.7, so half is 13 - 2.7 = 10.3.
    if (std::abs(along.y()) > 1e-6)
        half = std::min(half, (bounds.height() / 2 - headRadius) / std::abs(along.y()));
    const QPointF centre = bounds.center();
    const QPointF tail = centre - along * half;
    const QPointF head = centre + along * half;

    // The translate and rotate below would otherwise carry over to the next match drawn with the
    // same painter, as IconPicture does.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen wood(QColor(0xC8, 0x94, 0x4A), stickWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(wood);
    painter.drawLine(tail, head - along * 1.5);
    QPen grain(QColor(0xF0, 0xCF, 0x8E), 1.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(grain);
    painter.drawLine(tail + along * 1.0, head - along * 3.0);

    // Moving before rotating turns the ellipse about its own centre, so its longer radius lies
    // along the stick.
    painter.translate(head - along * (headRadius * 0.35));
    painter.rotate(code * 22.5);
    painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 0.8));
    painter.setBrush(QColor(0xD8, 0x22, 0x1E));
    painter.drawEllipse(QPointF(0, 0), headRadius * 0.92, headRadius * 1.25);
    painter.restore();
}

QImage MatchPicture(int code)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The code is used as an index unchecked, so it must be within the table.
    const Orientation &o = Orientations[code];
    DrawMatch(painter, code, QRectF(0, 0, o.width, o.height));
    painter.end();
    return image;
}

QImage IconPicture(int size)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Three matches meeting end to end: the classic first figure of the game.
    DrawMatch(painter, 14, QRectF(1, 5, 17, 26));
    DrawMatch(painter, 2, QRectF(14, 5, 17, 26));
    DrawMatch(painter, 4, QRectF(3, 24, 26, 7));
    painter.end();
    // Other sizes are scaled from the finished 32-pixel drawing.
    return size == 32 ? image : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon WindowIcon()
{
    // A QPixmap needs the application object to exist first.
    return QIcon(QPixmap::fromImage(IconPicture()));
}

} // namespace sparvel
