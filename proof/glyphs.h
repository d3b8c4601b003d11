#pragma once

#include "board/boxes.h"

#include <QPoint>
#include <QVector>

namespace sparvel {

// Equations laid in matches are rows of glyphs read left to right. Two families: seven-segment
// digits 0 to 9, and the Roman numerals I, V, X and L; both with "+", "-" and "=" (written in
// ASCII). Every glyph is a set of strokes, each a placement relative to the glyph's origin. The
// two families share one frame: the origin's y is the top of a digit's top stroke box, so that
// the operators and the Roman letters sit on a digit's middle line, and every glyph of a row has
// its origin at the same height.

enum class GlyphFamily { Digits, Roman };

struct GlyphShape {
    char symbol;               // '0'..'9', 'I', 'V', 'X', 'L', '+', '-', '='
    QVector<Placement> strokes;
    bool drawn = true;         // the shape equations are laid out with; others are only read
};

// Every shape of a family, numerals first, then "+", "-", "="; a symbol's drawn shape comes
// before the other shapes it may be read from.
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
};

GlyphExtent ExtentOf(const QVector<Placement> &strokes);

// The room a glyph takes in a row: a digit the room of an 8 whatever its shape, so that digits
// line up in columns; an operator the room of all three operators; a Roman letter its own.
GlyphExtent GlyphRoom(GlyphFamily family, char symbol);

} // namespace sparvel
