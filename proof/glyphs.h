// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QPoint>
#include <QVector>

namespace sparvel {

// Equations and words laid in matches are rows of glyphs read left to right. Three families:
// seven-segment digits 0 to 9, and the Roman numerals I, V, X and L, both with "+", "-" and "="
// (written in ASCII); and capital letters, which have no signs. Every glyph is a set of strokes,
// each a placement relative to the glyph's origin. The families share one frame: the origin's y
// is the top of a digit's top stroke box, so that the operators, the Roman numerals and the
// letters sit on a digit's middle line, and every glyph of a row has its origin at the same
// height.
//
// The letters are one match high, as the Roman numerals are, and the numerals I, V, X and L are
// letters of the same shapes. Matches lie upright, flat, or slanted by 22.5 or 45 degrees, so a
// letter is drawn on a one-match square: C, E, F, H, L, O (a square) and U of its sides and
// middle bar, I and T with the upright at I's place, K with arms slanted by 22.5 degrees from
// the flat, M, N, V and W with the arms of a V, X of two matches crossed.

enum class GlyphFamily { Digits, Roman, Letters };

inline constexpr int GlyphFamilies = 3;

// 0, 1 or 2: an index for tables kept per family.
inline int FamilyIndex(GlyphFamily family)
{
    return int(family);
}

struct GlyphShape {
    char symbol; // '0'..'9', 'I', 'V', 'X', 'L', '+', '-', '=', or a letter 'C'..'X'
    QVector<Placement> strokes;
    bool drawn = true; // the shape equations are laid out with; others are only read
};

// Every shape of a family, numerals (or letters) first, then "+", "-", "="; a symbol's drawn
// shape comes before the other shapes it may be read from.
const QVector<GlyphShape> &GlyphShapes(GlyphFamily family);

// The drawn shape of one symbol in a family, nullptr when the family has none.
const GlyphShape *FindGlyph(GlyphFamily family, char symbol);

// "+", "-" and "=".
bool IsOperator(char symbol);

// Pixels between the rooms of two glyphs laid side by side.
inline constexpr int GlyphGap = 4;

// A stroke laid at a glyph's origin.
Placement StrokeAt(const Placement &stroke, QPoint origin);

// The rectangle that placements' pictures cover, relative to the glyph's origin: left and top
// included, right and bottom one past.
struct GlyphExtent {
    int left;
    int top;
    int right;
    int bottom;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

GlyphExtent ExtentOf(const QVector<Placement> &strokes);

// The room a glyph takes in a row: a digit the room of an 8 whatever its shape, so that digits
// line up in columns; an operator the room of all three operators; a Roman numeral or a letter
// its own.
GlyphExtent GlyphRoom(GlyphFamily family, char symbol);

} // namespace sparvel
