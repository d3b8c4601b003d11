// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/glyphs.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace sparvel {

// The numbers of equations and their arithmetic: digits with no leading zero, and Roman
// numerals in their usual short form (IV, not IIII).

// The largest number the Roman numerals I, V, X and L write: LXXXIX.
inline constexpr int LargestRoman = 89;

// The usual short form of a Roman numeral of value 1 to LargestRoman; empty for any other value.
QString RomanNumeral(int value);

// The value of one number of an equation's text (ASCII), or nothing when `number` is not written
// as the family writes numbers.
std::optional<qint64> NumeralValue(QByteArrayView number, GlyphFamily family);

struct Evaluation {
    bool wellFormed = false;
    bool holds = false;
};

// The arithmetic of an equation read one symbol at a time: two sides, sums and differences of
// numbers with no sign in front of a number, and one "=" between them. Every way of reading an
// equation goes through it, the whole text of EvaluateEquation as the answer search's glyph by
// glyph, so that both read alike.
class EquationSums {
public:
    explicit EquationSums(GlyphFamily numerals) : family(numerals) {}

    // Reads one more symbol; false when no text that begins so is an equation (a sign with no
    // number before it, a number that can grow into no number the family writes).
    bool add(char symbol);

    // Whether the text read so far is an equation, and whether it holds.
    Evaluation end() const;

private:
    bool closeNumber();

    GlyphFamily family;
    qint64 first = 0; // the first side, once an "=" has closed it
    int sides = 0;    // sides closed by "="
    qint64 sum = 0;   // the side being read
    int sign = 1;     // of the number being read
    bool broken = false;
    std::array<char, 16> number{};
    int length = 0;       // of the number being read
    quint32 romanKey = 0; // a Roman number's letters so far (numerals.cpp)
};

// Whether a text is an equation and, if so, whether it holds: one "=" between two sums and
// differences of numbers.
Evaluation EvaluateEquation(const QString &text, GlyphFamily family);

} // namespace sparvel
