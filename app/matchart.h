#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace sparvel {

// Draws a match pointing in direction `code` (0..15), its red head at the end the direction points
// to, as large as fits inside `bounds`.
void DrawMatch(QPainter &painter, int code, const QRectF &bounds);

// The picture of one direction: a 32 x 32 image, transparent but for the match, which lies
// inside that direction's width x height from the top-left corner.
QImage MatchPicture(int code);

// The window's icon: a small triangle of matches.
QImage IconPicture(int size = 32);
QIcon WindowIcon();

} // namespace sparvel
