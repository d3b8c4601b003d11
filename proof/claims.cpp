#include "proof/claims.h"

#include <QVarLengthArray>

#include <array>

namespace sparvel {

namespace {

struct Word {
    QStringView text; // lower case
    int line;
};

using Words = QVarLengthArray<Word, 32>;

// Letters and digits make words; everything else separates them. "+7" is the word "7".
Words WordsOf(const QString &lower)
{
    Words words;
    int line = 1;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        const QChar ch = i < lower.size() ? lower[i] : QChar(u' ');
        if (ch.isLetterOrNumber()) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0)
            words.append({QStringView(lower).sliced(start, i - start), line});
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
    for (size_t i = 0; i < names.size(); ++i) {
        if (word == QLatin1StringView(names[i]))
            return int(i + 1);
    }
    return 0;
}

bool Is(const Words &words, qsizetype i, const char *text)
{
    return i >= 0 && i < words.size() && words[i].text == QLatin1StringView(text);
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
    const QString lower = instructions.toLower();
    const Words words = WordsOf(lower);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        const int n = NumberOf(w.text);
        if ((w.text == u"true" || w.text == u"correct") && claims.trueLine == 0)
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
