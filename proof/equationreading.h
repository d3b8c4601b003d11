// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/figure.h"
#include "proof/glyphs.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// One glyph found in a figure: its symbol, the shape it was read from, where its origin lies and
// the family of the shape (an operator's is the digits').
struct GlyphRead {
    char symbol = 0;
    const GlyphShape *shape = nullptr;
    QPoint origin;
    GlyphFamily family = GlyphFamily::Digits;
};

// A row of glyphs read: an equation, or a word.
struct EquationReading {
    bool ok = false; // every match in a glyph on one row; an equation: all numerals of one
                     // family and an "="; a word: at least one letter
    GlyphFamily family = GlyphFamily::Digits;
    QVector<GlyphRead> glyphs; // left to right
    QString text;              // the symbols, left to right (so far as read when not ok)
    int strayMatch = -1;       // when not ok for want of a glyph: a match in no glyph
    int offRowMatch = -1;      // when not ok for a glyph off the row: a match of that glyph
    int crowdedMatch = -1;     // when not ok for a glyph in another's room: a match of that glyph
};

// How far a glyph's origin may lie above or below the row's for the glyph to stand on the row.
inline constexpr int RowTolerance = 3;

// Reads placements (codes 0..15) as an equation. Matches that overlap left to right make one
// glyph; each glyph must be one of the shapes with its strokes on the same places as its
// matches, one to one, and every glyph must stand on the row of the first: an operator is a bar
// at operator height (a "+" its cross), so a bar above or below the middle line is no "-". No
// glyph may stand in the room of the one before it (GlyphRoom): a 4 whose middle bar is laid
// down the left side is no "11", as a calculator's digits stand a digit's room apart.
EquationReading ReadEquation(const QVector<Placement> &placements);

// The same for a figure already made (MakeFigure).
EquationReading ReadEquation(const Figure &figure);

// Reads placements (codes 0..15) as a word: letters on one row, each clear of the room of the one
// before, as an equation's glyphs are read; family Letters.
EquationReading ReadWord(const QVector<Placement> &placements);
EquationReading ReadWord(const Figure &figure);

// Reads the matches of a figure as glyphs of one family standing on the row whose origins lie at
// height `rowY`, each clear of the room of the one before: their symbols left to right, or
// nothing when a match is in no such glyph.
std::optional<QByteArray> ReadGlyphRow(const Figure &figure, GlyphFamily family, int rowY);

// A quick test that ReadEquation can only pass: the figure holds the two bars of an "=".
bool MayReadAsEquation(const Figure &figure);

} // namespace sparvel
