#include "proof/claims.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace sparvel {

namespace {

struct Word {
    QStringView text;
    int line;
};

using Words = QVarLengthArray<Word, 32>;

bool IsWordCharacter(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return ch.isLetterOrNumber();
}

// Letters and digits make words; everything else separates them. "+7" is the word "7".
Words WordsOf(const QString &text)
{
    Words words;
    int line = 1;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar ch = i < text.size() ? text[i] : QChar(u' ');
        if (IsWordCharacter(ch)) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0)
            words.append({QStringView(text).sliced(start, i - start), line});
        start = -1;
        if (ch == u'\n')
            ++line;
    }
    return words;
}

// The number a word stands for, 0 when it is none.
int NumberOf(QStringView word)
{
    static const std::array<const char *, 12> names{"one", "two",   "three", "four",
                                                    "five", "six",  "seven", "eight",
                                                    "nine", "ten",  "eleven", "twelve"};
    if (word.isEmpty())
        return 0;
    if (word[0].isDigit()) {
        bool ok = false;
        const int value = word.toInt(&ok);
        return ok && value > 0 && value < 1000 ? value : 0;
    }
    if (word.size() < 3 || word.size() > 6)
        return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (word.compare(QLatin1StringView(names[i]), Qt::CaseInsensitive) == 0)
            return int(i + 1);
    }
    return 0;
}

bool Is(const Words &words, qsizetype i, const char *text)
{
    if (i < 0 || i >= words.size())
        return false;
    const QStringView word = words[i].text;
    // Most words differ in length or first letter, which is cheaper to see than a comparison.
    const qsizetype length = qsizetype(std::strlen(text));
    return word.size() == length && word[0].toLower() == QLatin1Char(text[0])
           && word.compare(QLatin1StringView(text, length), Qt::CaseInsensitive) == 0;
}

// The first claim wins: "move 2 matches ... then move 1 more" is not read further.
void Set(Claim &claim, int count, int line)
{
    if (!claim.stated())
        claim = {count, line};
}

} // namespace

Claims ReadClaims(const QString &instructions)
{
    Claims claims;
    const Words words = WordsOf(instructions);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        const int n = NumberOf(w.text);
        if (claims.trueLine == 0 && (Is(words, i, "true") || Is(words, i, "correct")))
            claims.trueLine = w.line;
        if (n == 0)
            continue;
        if (Is(words, i - 1, "move"))
            Set(claims.move, n, words[i - 1].line);
        if (Is(words, i - 1, "remove"))
            Set(claims.takeAway, n, words[i - 1].line);
        if (Is(words, i - 2, "take") && Is(words, i - 1, "away"))
            Set(claims.takeAway, n, words[i - 2].line);
        if (Is(words, i - 1, "add"))
            Set(claims.add, n, words[i - 1].line);
        if (Is(words, i + 1, "squares") || Is(words, i + 1, "square")) {
            Set(claims.squares, n, w.line);
        } else if (Is(words, i + 1, "equal")
                   && (Is(words, i + 2, "squares") || Is(words, i + 2, "square"))) {
            if (!claims.squares.stated())
                claims.equalSquares = true;
            Set(claims.squares, n, w.line);
        }
        if (Is(words, i + 1, "triangles") || Is(words, i + 1, "triangle"))
            Set(claims.triangles, n, w.line);
    }
    return claims;
}

} // namespace sparvel
