#pragma once

#include "board/boxes.h"
#include "proof/figure.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// Equations laid in matches, as a row of glyphs read left to right. Two families:
// seven-segment digits 0 to 9, and the Roman numerals I, V, X and L; both with "+", "-" and "="
// (written in ASCII). Every glyph is a set of strokes, each a placement relative to the glyph's
// origin. The two families share one frame: the origin's y is the top of a digit's top stroke
// box, so that the operators and the Roman letters sit on a digit's middle line.
//
// The road of a tool that makes equation tricks: LayoutEquation lays a text out as placements
// centred in a box; ReadEquation reads placements back as glyphs and text; EvaluateEquation
// says whether a text is a true equation; EquationAnswers lists every way to move, add or take
// away one or two matches between the glyph positions of a reading that makes a true equation.

enum class GlyphFamily { Digits, Roman };

struct GlyphShape {
    char symbol;               // '0'..'9', 'I', 'V', 'X', 'L', '+', '-', '='
    QVector<Placement> strokes;
};

// The shapes of a family, numerals first, then "+", "-", "=".
const QVector<GlyphShape> &GlyphShapes(GlyphFamily family);

// The shape of one symbol in a family, nullptr when the family has none.
const GlyphShape *FindGlyph(GlyphFamily family, char symbol);

// Pixels between the pictures of two glyphs laid side by side.
inline constexpr int GlyphGap = 4;

// The placements of `text` (symbols of the family, no spaces) laid out left to right with
// GlyphGap between the glyphs, the row centred in a box of `width` x `height`. A digit takes the
// room of an 8 whatever its shape, so digits line up in columns. Nothing when the text holds a
// symbol the family does not have.
std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family,
                                                 int width = int(TrickBoxGeometry.width),
                                                 int height = int(TrickBoxGeometry.height));

// One glyph found in a figure: its symbol and where its origin lies.
struct GlyphRead {
    char symbol = 0;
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

// Whether a text is an equation and, if so, whether it holds: one or more "=" between sums and
// differences of numbers, with no sign in front of a number; digits with no leading zero,
// Roman numerals in their usual short form (IV, not IIII). "=" in the text means equal, and
// every side must be equal.
struct Evaluation {
    bool wellFormed = false;
    bool holds = false;
};

Evaluation EvaluateEquation(const QString &text, GlyphFamily family);

// The value of one number of an equation's text (ASCII) as EvaluateEquation reads it, or nothing
// when `number` is not written as the family writes numbers.
std::optional<qint64> NumeralValue(QByteArrayView number, GlyphFamily family);

// Whether a row of glyph positions (their symbols, 0 where a position is left empty) has an empty
// position between two numerals: a gap inside a number, or two numbers side by side with no
// operator between them. No answer may read so.
bool EmptyPositionSplitsNumbers(const char *symbols, qsizetype n);

// Appends the matches a glyph position holds: those of its `places` (relative to the glyph's
// origin) that `mask` fills, at `origin`.
void AppendFilledPlaces(QVector<Placement> &figure, const QVector<Placement> &places, int mask,
                        QPoint origin);

// The usual short form of a Roman numeral of value 1 to 89 (IV, not IIII), as the equations write
// it.
QString RomanNumeral(int value);

// The places one glyph position can hold matches on, relative to its glyph's origin: for a
// numeral's position the strokes of every numeral of the family, for an operator's those of
// "+", "-" and "="; and what each set of them reads as, indexed by a bit mask over the places
// (bit k for places[k]): 0 for none, '?' for no glyph. A bar alone at the height of either bar
// of an "=" reads as "-", as it does on the board. EquationAnswers fills positions from these.
struct GlyphPlaces {
    QVector<Placement> places;
    QVector<char> symbolOfMask;

    // The mask of a symbol's own strokes (0 when the position cannot hold it).
    int maskOf(GlyphFamily family, char symbol) const;
};

bool IsOperatorSymbol(char symbol);

const GlyphPlaces &PlacesOfPosition(GlyphFamily family, bool numeral);

enum class MatchChange { Move, Add, TakeAway };

struct EquationAnswer {
    QString text;
    QVector<Placement> figure; // the matches of the answer, laid out at the reading's glyphs
};

// Every true equation reached from `reading` (which must be ok) by moving, adding or taking away
// exactly `count` matches (1 or 2) between the places of its glyph positions: a numeral's
// position can hold any numeral of the family, an operator's any operator, either can be left
// empty; "=" is never crossed out. Each text once, in the order found; the reading's own text
// is not among them.
QVector<EquationAnswer> EquationAnswers(const EquationReading &reading, MatchChange change,
                                        int count);

} // namespace sparvel
