#include "proof/numerals.h"

#include <array>
#include <utility>

namespace sparvel {

namespace {

int RomanValue(char letter)
{
    switch (letter) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    }
    return 0;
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
    if (number.size() > LongestRoman)
        return std::nullopt;
    int value = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const int here = RomanValue(number[i]);
        if (here == 0)
            return std::nullopt;
        const int next = i + 1 < number.size() ? RomanValue(number[i + 1]) : 0;
        value += next > here ? -here : here;
    }
    char usual[LongestRoman];
    if (QByteArrayView(usual, RomanText(value, usual)) != number)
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
        number[size_t(length++)] = symbol;
        return true;
    }
    if (!closeNumber())
        return false;
    if (symbol == '=') {
        if (sides++ == 0)
            first = sum;
        else
            allEqual = allEqual && sum == first;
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
    result.holds = last.allEqual && last.sum == last.first;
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
