#pragma once

#include "proof/equationreading.h"
#include "proof/glyphs.h"

#include <QString>
#include <QVector>

namespace sparvel {

// The places one glyph position can hold matches on, relative to its glyph's origin: for a
// numeral's position the strokes of every numeral of the family, for an operator's those of
// "+", "-" and "="; and what each set of them reads as, indexed by a bit mask over the places
// (bit k for places[k]): 0 for none, '?' for no glyph. A bar alone at the height of either bar
// of an "=" reads as "-", as it does on the board.
struct GlyphPlaces {
    QVector<Placement> places;
    QVector<char> symbolOfMask;

    // The mask of a symbol's own strokes (0 when the position cannot hold it).
    int maskOf(GlyphFamily family, char symbol) const;
};

const GlyphPlaces &PlacesOfPosition(GlyphFamily family, bool numeral);

// Whether a row of glyph positions (their symbols, 0 where a position is left empty) has an empty
// position between two numerals: a gap inside a number, or two numbers side by side with no
// operator between them. No answer may read so.
bool EmptyPositionSplitsNumbers(const char *symbols, qsizetype n);

// Appends the matches a glyph position holds: those of its `places` (relative to the glyph's
// origin) that `mask` fills, at `origin`.
void AppendFilledPlaces(QVector<Placement> &figure, const QVector<Placement> &places, int mask,
                        QPoint origin);

enum class MatchChange { Move, Add, TakeAway };

struct EquationAnswer {
    QString text;
    QVector<Placement> figure; // the matches of the answer, laid out at the reading's glyphs
};

// Every true equation reached from `reading` (which must be ok) by moving, adding or taking away
// exactly `count` matches (1 or 2) between the places of its glyph positions. Each text once, in
// the order found; the reading's own text is not among them.
QVector<EquationAnswer> EquationAnswers(const EquationReading &reading, MatchChange change,
                                        int count);

} // namespace sparvel
