#include "proof/numerals.h"

#include <QHash>

#include <array>
#include <utility>

namespace sparvel {

namespace {

// The place of a letter among I, V, X and L, -1 for any other character.
int RomanIndex(char letter)
{
    switch (letter) {
    case 'I': return 0;
    case 'V': return 1;
    case 'X': return 2;
    case 'L': return 3;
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
    // Every short form, by its letters two bits each: the searches read the same few numbers
    // over and over.
    static const QHash<quint32, int> values = [] {
        QHash<quint32, int> made;
        for (int v = 1; v <= LargestRoman; ++v) {
            char text[LongestRoman];
            const int n = RomanText(v, text);
            quint32 key = quint32(n);
            for (int i = 0; i < n; ++i)
                key = key << 2 | quint32(RomanIndex(text[i]));
            made.insert(key, v);
        }
        return made;
    }();
    if (number.size() > LongestRoman)
        return std::nullopt;
    quint32 key = quint32(number.size());
    for (const char c : number) {
        const int index = RomanIndex(c);
        if (index < 0)
            return std::nullopt;
        key = key << 2 | quint32(index);
    }
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}

bool EquationSums::add(char symbol)
{
    if (broken)
        return false;
    if (!IsOperator(symbol)) {
        if (length == int(number.size()))
            return !(broken = true);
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
    const std::optional<qint64> value = NumeralValue(QByteArrayView(number.data(), length), family);
    length = 0;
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
