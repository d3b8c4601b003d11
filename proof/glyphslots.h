// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/equationreading.h"
#include "proof/glyphs.h"

#include <QPoint>
#include <QVector>

namespace sparvel {

// The places one glyph position of a row can hold matches on, relative to the position's
// origin, and what each set of them reads as on the board; a set is a bit mask over the places
// (bit k for places[k]). The places of a numeral's position are the strokes of every numeral of
// the family (of every letter, for a word), those of an operator's the strokes of "+", "-" and
// "="; a set reads as the glyphs the row reader finds in it standing on the row (a digit's
// middle stroke alone is a "-", an upright alone between Roman numerals an I, a bar above or
// below the middle line nothing).
struct SlotTable {
    static constexpr quint16 NoGlyph = 0xFFFF;
    static constexpr int MostPlaces = 64;

    QVector<Placement> places; // at most MostPlaces

    // A set of places that reads as glyphs: up to two symbols, the first in the low byte, 0 for
    // an empty position.
    struct Reading {
        quint64 mask;
        quint16 reads;
    };
    // Every set that reads as at most two glyphs, ascending by mask (the empty set first).
    QVector<Reading> readable;

    // What a set of places reads as; NoGlyph for matches that read as no glyph on the row.
    quint16 reads(quint64 mask) const;

    // The mask of these strokes, -1 when one of them is no place of the table.
    qint64 maskOf(const QVector<Placement> &strokes) const;
};

enum class SlotKind {
    Numeral,  // a numeral of the trick
    Operator, // "+" or "-" of the trick
    Equals,   // the "=", which is never taken apart
    New,      // a new numeral's position before or after a number
};

struct GlyphSlot {
    SlotKind kind = SlotKind::Numeral;
    const SlotTable *table = nullptr;
    QPoint origin;    // where the table's places are laid
    quint64 mask = 0; // the places the trick fills
    char was = 0;     // the trick's symbol, 0 for a new position
};

// The glyph positions of an equation or a word that reads (reading.ok), left to right: its
// glyphs, and a new numeral's position before and after each number (a new letter's before and
// after the word), holding those numerals of the family that fit beside the number without
// running into the next glyph (the row's ends are open: whether an answer fits the box is seen
// when it is laid out).
QVector<GlyphSlot> SlotsOf(const EquationReading &reading);

// Appends the matches that `mask` puts on a position's places.
void AppendFilledPlaces(QVector<Placement> &figure, const GlyphSlot &slot, quint64 mask);

} // namespace sparvel
