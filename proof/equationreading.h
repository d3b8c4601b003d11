#pragma once

#include "proof/figure.h"
#include "proof/glyphs.h"

#include <QPoint>
#include <QString>
#include <QVector>

namespace sparvel {

// One glyph found in a figure: its symbol, the shape it was read from and where its origin lies.
struct GlyphRead {
    char symbol = 0;
    const GlyphShape *shape = nullptr;
    QPoint origin;
};

struct EquationReading {
    bool ok = false; // every match belongs to a glyph, all numerals of one family, and an "="
    GlyphFamily family = GlyphFamily::Digits;
    QVector<GlyphRead> glyphs; // left to right
    QString text;              // the symbols, left to right (so far as read when not ok)
    int strayMatch = -1;       // when not ok for want of a glyph: a match in no glyph
};

// Reads placements (codes 0..15) as an equation. Matches that overlap left to right make one
// glyph; each glyph must be one of the shapes with its strokes on the same places as its
// matches, one to one.
EquationReading ReadEquation(const QVector<Placement> &figure);

// The same for a figure already made (MakeFigure).
EquationReading ReadEquation(const Figure &figure);

// A quick test that ReadEquation can only pass: the figure holds the two bars of an "=".
bool MayReadAsEquation(const Figure &figure);

} // namespace sparvel
