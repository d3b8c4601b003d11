#pragma once

#include "proof/equationreading.h"
#include "proof/glyphs.h"

#include <QPoint>
#include <QVector>

namespace sparvel {

// The places one glyph position of an equation can hold matches on, relative to the position's
// origin, and what each set of them reads as on the board, indexed by a bit mask over the places
// (bit k for places[k]). The places of a numeral's position are the strokes of every numeral of
// the family, those of an operator's the strokes of "+", "-" and "="; a set reads as the glyphs
// the equation reader finds in it standing on the row (a digit's middle stroke alone is a "-",
// an upright alone between Roman numerals an I, a bar above or below the middle line nothing).
struct SlotTable {
    static constexpr quint16 NoGlyph = 0xFFFF;

    QVector<Placement> places;
    // Per mask: up to two symbols, the first in the low byte, 0 for an empty position; NoGlyph
    // for matches that read as no glyph on the row.
    QVector<quint16> readsOfMask;

    // The mask of these strokes, -1 when one of them is no place of the table.
    int maskOf(const QVector<Placement> &strokes) const;
};

enum class SlotKind {
    Numeral,   // a numeral of the trick
    Operator,  // "+" or "-" of the trick
    Equals,    // the "=", which is never taken apart
    New,       // a new numeral's position before or after a number
};

struct GlyphSlot {
    SlotKind kind = SlotKind::Numeral;
    const SlotTable *table = nullptr;
    QPoint origin;   // where the table's places are laid
    int mask = 0;    // the places the trick fills
    char was = 0;    // the trick's symbol, 0 for a new position
};

// The glyph positions of an equation that reads (reading.ok), left to right: its glyphs, and a
// new numeral's position before and after each number, holding those numerals of the family
// that fit beside the number without running into the next glyph (the row's ends are open:
// whether an answer fits the box is seen when it is laid out).
QVector<GlyphSlot> SlotsOf(const EquationReading &reading);

// Appends the matches that `mask` puts on a position's places.
void AppendFilledPlaces(QVector<Placement> &figure, const GlyphSlot &slot, int mask);

} // namespace sparvel
