// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/numerals.h"

#include <array>
#include <utility>
#include <vector>

namespace sparvel {

namespace {

// The place of a letter among I, V, X and L, -1 for any other character.
int RomanIndex(char letter)
{
    switch (letter) {
    case 'I':
        return 0;
    case 'V':
        return 1;
    case 'X':
        return 2;
    case 'L':
        return 3;
    }
    return -1;
}

// The longest short form of a value up to LargestRoman: LXXXVIII.
constexpr int LongestRoman = 8;

// The usual short form of a Roman numeral of value 1 to LargestRoman, written at `out` (room for
// LongestRoman letters); its length, 0 for any other value.
int RomanText(int value, char *out)
{
    if (value < 1 || value > LargestRoman)
        return 0;
    static const std::array<std::pair<int, const char *>, 7> parts{
        {{50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    int n = 0;
    for (const auto &[amount, letters] : parts) {
        while (value >= amount) {
            for (const char *c = letters; *c; ++c)
                out[n++] = *c;
            value -= amount;
        }
    }
    return n;
}

// Roman letters read one at a time, as a key of at most LongestRoman letters: the place of their
// string among all strings of I, V, X and L, shortest first (the empty one is 0, "I" 1, "L" 4,
// "II" 5, ...).
constexpr quint32 NoRomanKey = 0xFFFFFFFF;
constexpr quint32 RomanKeys =
    ((1u << (2 * (LongestRoman + 1))) - 1) / 3; // strings up to LongestRoman

// The key of the letters of `key` followed by `letter`; NoRomanKey past LongestRoman letters or
// for a character that is no letter.
quint32 RomanKey(quint32 key, char letter)
{
    const int index = RomanIndex(letter);
    if (index < 0 || key == NoRomanKey)
        return NoRomanKey;
    const quint32 next = 4 * key + 1 + quint32(index);
    return next < RomanKeys ? next : NoRomanKey;
}

// Per key: the value of the numeral its letters write in the usual short form (0 for none), and
// RomanPrefixBit when they begin one. The searches read the same few numbers over and over, and
// leave a branch as soon as its letters begin no numeral.
constexpr quint8 RomanValueBits = 0x7F;
constexpr quint8 RomanPrefixBit = 0x80;

const std::vector<quint8> &RomanTable()
{
    static const std::vector<quint8> table = [] {
        std::vector<quint8> made(RomanKeys, 0);
        made[0] = RomanPrefixBit;
        for (int v = 1; v <= LargestRoman; ++v) {
            char text[LongestRoman];
            const int n = RomanText(v, text);
            quint32 key = 0;
            for (int i = 0; i < n; ++i) {
                key = RomanKey(key, text[i]);
                made[key] |= RomanPrefixBit;
            }
            made[key] |= quint8(v);
        }
        return made;
    }();
    return table;
}

} // namespace

QString RomanNumeral(int value)
{
    char text[LongestRoman];
    return QString::fromLatin1(text, RomanText(value, text));
}

std::optional<qint64> NumeralValue(QByteArrayView number, GlyphFamily family)
{
    if (number.isEmpty())
        return std::nullopt;
    if (family == GlyphFamily::Digits) {
        if ((number.size() > 1 && number[0] == '0') || number.size() > 15)
            return std::nullopt;
        qint64 value = 0;
        for (const char ch : number) {
            if (ch < '0' || ch > '9')
                return std::nullopt;
            value = value * 10 + (ch - '0');
        }
        return value;
    }
    if (number.size() > LongestRoman)
        return std::nullopt;
    quint32 key = 0;
    for (const char c : number) {
        key = RomanKey(key, c);
        if (key == NoRomanKey)
            return std::nullopt;
    }
    const int value = RomanTable()[key] & RomanValueBits;
    if (value == 0)
        return std::nullopt;
    return value;
}

bool EquationSums::add(char symbol)
{
    if (broken)
        return false;
    if (!IsOperator(symbol)) {
        if (length == int(number.size()))
            return !(broken = true);
        // A number that can grow into none is no number: a digit after a leading 0, Roman
        // letters that begin no short form.
        if (family == GlyphFamily::Digits) {
            if ((length == 1 && number[0] == '0') || symbol < '0' || symbol > '9')
                return !(broken = true);
        } else {
            romanKey = RomanKey(romanKey, symbol);
            if (romanKey == NoRomanKey || !(RomanTable().data()[romanKey] & RomanPrefixBit))
                return !(broken = true);
        }
        number[size_t(length++)] = symbol;
        return true;
    }
    if (!closeNumber())
        return false;
    if (symbol == '=') {
        // One "=": a chain of equalities such as 1=1=1 is no equation here.
        if (sides++ > 0)
            return !(broken = true);
        first = sum;
        sum = 0;
        sign = 1;
    } else {
        sign = symbol == '+' ? 1 : -1;
    }
    return true;
}

bool EquationSums::closeNumber()
{
    std::optional<qint64> value;
    if (family == GlyphFamily::Roman) {
        const int v = length > 0 ? RomanTable().data()[romanKey] & RomanValueBits : 0;
        if (v > 0)
            value = v;
    } else {
        value = NumeralValue(QByteArrayView(number.data(), length), family);
    }
    length = 0;
    romanKey = 0;
    if (!value)
        return !(broken = true);
    sum += sign * *value;
    return true;
}

Evaluation EquationSums::end() const
{
    EquationSums last = *this;
    Evaluation result;
    if (last.broken || !last.closeNumber() || last.sides < 1)
        return result;
    result.wellFormed = true;
    result.holds = last.sum == last.first;
    return result;
}

Evaluation EvaluateEquation(const QString &text, GlyphFamily family)
{
    EquationSums sums(family);
    for (const QChar ch : text) {
        if (ch.unicode() > 127 || !sums.add(char(ch.unicode())))
            return {};
    }
    return sums.end();
}

} // namespace sparvel
