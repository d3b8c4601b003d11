#include "proof/claims.h"

#include <QVector>

#include <array>

namespace sparvel {

namespace {

struct Word {
    QString text; // lower case
    int line;
};

// Letters and digits make words; everything else separates them. "+7" is the word "7".
QVector<Word> Words(const QString &instructions)
{
    QVector<Word> words;
    int line = 1;
    QString current;
    auto flush = [&] {
        if (!current.isEmpty())
            words.append({current, line});
        current.clear();
    };
    for (const QChar ch : instructions) {
        if (ch == u'\n' || ch == u'\r') {
            flush();
            if (ch == u'\n')
                ++line;
        } else if (ch.isLetterOrNumber()) {
            current += ch.toLower();
        } else {
            flush();
        }
    }
    flush();
    return words;
}

// The number a word stands for, 0 when it is none.
int NumberOf(const QString &word)
{
    static const std::array<const char *, 12> names{"one", "two",   "three", "four",
                                                    "five", "six",  "seven", "eight",
                                                    "nine", "ten",  "eleven", "twelve"};
    for (size_t i = 0; i < names.size(); ++i) {
        if (word == QLatin1StringView(names[i]))
            return int(i + 1);
    }
    bool ok = false;
    const int value = word.toInt(&ok);
    return ok && value > 0 && value < 1000 ? value : 0;
}

bool Is(const QVector<Word> &words, qsizetype i, const char *text)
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
    const QVector<Word> words = Words(instructions);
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
