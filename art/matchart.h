// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QVector>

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

// The box as the window shows it: a red border BoxBorderWidth pixels wide around a light grey fill.
inline const QColor BoxBorder(0xFF, 0x00, 0x00);
inline const QColor BoxFill(0xE0, 0xE0, 0xE0);

// How a box is drawn: as the window shows it, or for a printer (white inside a thin black line,
// so that a page takes no more ink than its matches and its text).
enum class BoxStyle { Window, Print };

// Draws a box filling `box`, whose units are the window's pixels at the painter's scale.
void DrawBox(QPainter &painter, const QRectF &box, BoxStyle style = BoxStyle::Window);

// The size of the figure of a trick or a solution: one box, in the window's pixels.
inline constexpr QSizeF FigureSize(TrickBoxGeometry.width, TrickBoxGeometry.height);

// Draws the figure of a trick or a solution: the box, its top-left corner at `topLeft`, with the
// matches laid out in it, everything `scale` times the window's pixels. Each match is drawn as
// its sprite shows it: its direction's width x height at the box's corner plus its offsets, the
// picture drawn from that rectangle's corner and cut off at its edges; an earlier match lies in
// front of a later one. What lies outside the box is cut off, and a match whose code is outside
// 0..15 has no picture and is left out. The matches are drawn as shapes at the painter's scale,
// so the figure is sharp at any size and on any paint device.
void DrawFigure(QPainter &painter, const QPointF &topLeft, qreal scale,
                const QVector<Placement> &matches, BoxStyle style = BoxStyle::Window);

} // namespace sparvel
