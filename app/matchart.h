#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace sparvel {

// Draws a match pointing in direction `code` (0..15), its red head at the end the direction points
// to, as large as fits inside `bounds`.
void DrawMatch(QPainter &painter, int code, const QRectF &bounds);

// The side of a match picture at a device pixel ratio of 1, in pixels, and the sides of the
// pictures that each icon file holds, one for each of the ratios 1, 1.25, 1.5, 2 and 3.
inline constexpr int MatchPictureSide = 32;
inline constexpr int MatchPictureSides[] = {32, 40, 48, 64, 96};

// The picture of one direction: a square image of `side` pixels, transparent but for the match,
// which lies inside that direction's width x height from the top-left corner, both scaled by
// side / 32. Each side is drawn at its own size.
QImage MatchPicture(int code, int side = MatchPictureSide);

// The window's icon, a small triangle of matches, drawn on a square of 32 units.
void DrawIcon(QPainter &painter);
// The icon drawn at `size` pixels.
QImage IconPicture(int size = 32);

} // namespace sparvel
