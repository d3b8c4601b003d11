// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/claims.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>
#include <initializer_list>

namespace sparvel {

namespace {

// Turns a trick's instruction text into a Claims record by matching short word patterns. The text
// is first cut into words that remember their line, and one loop then looks at the neighbours of
// each word, backward for verbs such as "move" and forward for nouns such as "squares". Phrases
// about areas and about building from given matches are tried first, because a number they take
// must not be counted again. The word and number the solution should read are picked up in a
// second pass over the same words. For counts, areas, words and line numbers the first mention
// stays, while the allowed turns add up.
struct Word {
    // A view into the text given to WordsOf, not a copy, so that string must outlive the words and
    // stay unchanged.
    QStringView text;
    int line;
};

using Words = QVarLengthArray<Word, 32>;

bool IsWordCharacter(QChar ch)
{
    // Plain ASCII is settled by ranges; only other characters need the Unicode lookup, which keeps
    // an accented letter inside its word.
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
    // Runs one step past the end, where a made-up space closes a word that reaches the last
    // character; without it that word would be lost.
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
        // Counted after the word before it is stored, so a word ended by the line break keeps its
        // own line. CR only separates, so CR LF counts once.
        if (ch == u'\n')
            ++line;
    }
    return words;
}

// The number a word stands for, 0 when it is none.
int NumberOf(QStringView word)
{
    static const std::array<const char *, 12> names{"one",  "two", "three",  "four",
                                                    "five", "six", "seven",  "eight",
                                                    "nine", "ten", "eleven", "twelve"};
    if (word.isEmpty())
        return 0;
    // A word that starts with a digit must be a number throughout: "12" gives 12, while "2nd", "0"
    // and "1000" give 0.
    if (word[0].isDigit()) {
        bool ok = false;
        const int value = word.toInt(&ok);
        return ok && value > 0 && value < 1000 ? value : 0;
    }
    // The names run from three letters ("one") to six ("eleven", "twelve"), so other lengths skip
    // the search.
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
    // An index outside the text simply fails to match, so callers may test words[i - 2] or words[i
    // + 3] without checking bounds.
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
    // Tests the line and not the count, since a count of 0 is a real claim.
    if (!claim.stated())
        claim = {count, line};
}

// The line-only counterpart of Set: 0 means not seen yet, and the first line stays.
void SetLine(int &line, int at)
{
    if (line == 0)
        line = at;
}

bool IsAny(const Words &words, qsizetype i, std::initializer_list<const char *> texts)
{
    for (const char *text : texts) {
        if (Is(words, i, text))
            return true;
    }
    return false;
}

// The words of a construction and of an area, read at word i. True when word i is a number that
// they take, so that no other claim reads it: "an area of 4 squares" asks for no squares.
bool ReadLayoutWords(const Words &words, qsizetype i, Claims &claims)
{
    const int line = words[i].line;
    const int n = NumberOf(words[i].text);
    // Keeps the first area only. Callers still return true for a later number in such a phrase, so
    // it is used up even when it changes nothing.
    auto setArea = [&](int units, int times, int part, int at) {
        if (!claims.area.stated())
            claims.area = {at, units, times, part};
    };
    auto matchesAt = [&](qsizetype k) { return IsAny(words, k, {"matches", "match"}); };
    if (n > 0) {
        if (Is(words, i - 2, "area") && Is(words, i - 1, "of")) {
            setArea(n, 1, 1, words[i - 2].line);
            return true;
        }
        // Units 0 marks an area relative to the trick's own: "3 times the area" is stored as units
        // 0, times 3, part 1.
        if (Is(words, i + 1, "times") && Is(words, i + 2, "the") && Is(words, i + 3, "area")) {
            setArea(0, n, 1, line);
            return true;
        }
        // Looks back from the number: in "use all 12 matches" the claim gets count 12 and the line
        // of "use".
        if (matchesAt(i + 1)
            && ((Is(words, i - 1, "these") && IsAny(words, i - 2, {"with", "from"}))
                || (Is(words, i - 1, "all") && IsAny(words, i - 2, {"use", "using"})))) {
            Set(claims.build, n, words[i - 2].line);
            return true;
        }
        return false;
    }
    if (IsAny(words, i, {"twice", "double"}) && Is(words, i + 1, "the") && Is(words, i + 2, "area"))
        setArea(0, 2, 1, line);
    if (Is(words, i, "half")
        && ((Is(words, i + 1, "the") && Is(words, i + 2, "area"))
            || (Is(words, i + 1, "of") && Is(words, i + 2, "the") && Is(words, i + 3, "area"))))
        setArea(0, 1, 2, line);
    // "a quarter of the area" becomes times 1, part 4.
    if (IsAny(words, i, {"third", "quarter"}) && Is(words, i + 1, "of") && Is(words, i + 2, "the")
        && Is(words, i + 3, "area"))
        setArea(0, 1, Is(words, i, "third") ? 3 : 4, line);
    // Only for phrases without a number. In "with these 12 matches" the word after "these" is
    // "12", so nothing is set here and the count is taken when the loop reaches 12.
    if (Is(words, i, "these") && IsAny(words, i - 1, {"with", "from"}) && matchesAt(i + 1))
        Set(claims.build, 0, words[i - 1].line);
    if (Is(words, i, "all") && IsAny(words, i - 1, {"use", "using"})
        && (matchesAt(i + 1) || (Is(words, i + 1, "the") && matchesAt(i + 2))))
        Set(claims.build, 0, words[i - 1].line);
    return false;
}

// A word written in the letters A to Z alone; `capitals`: in capitals.
bool IsLetterWord(QStringView word, bool capitals)
{
    for (const QChar ch : word) {
        const char16_t c = ch.unicode();
        const bool capital = c >= u'A' && c <= u'Z';
        if (!capital && (capitals || c < u'a' || c > u'z'))
            return false;
    }
    return !word.isEmpty();
}

// The word the solution is to read: "the word LIVE" (in any case), "turn FIVE into LIVE" (the
// word after "into" in capitals, so that "into the box" names none); and "a number".
void ReadWordClaims(const Words &words, Claims &claims)
{
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QStringView next = words[i + 1].text;
        // After "word" letters in either case will do; after "into" at least two capitals are
        // needed, so "into A" names nothing.
        const bool named = (Is(words, i, "word") && IsLetterWord(next, false))
                           || (Is(words, i, "into") && next.size() > 1 && IsLetterWord(next, true));
        if (named && claims.wordLine == 0) {
            claims.word = next.toString().toUpper();
            claims.wordLine = words[i].line;
        }
        if (Is(words, i, "a") && Is(words, i + 1, "number"))
            SetLine(claims.numberLine, words[i].line);
    }
}

} // namespace

Claims ReadClaims(const QString &instructions)
{
    Claims claims;
    const Words words = WordsOf(instructions);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        const int line = w.line;
        if (ReadLayoutWords(words, i, claims))
            continue;
        if (claims.trueLine == 0 && IsAny(words, i, {"true", "correct"}))
            claims.trueLine = line;
        if (Is(words, i, "not") && Is(words, i + 1, "touching"))
            SetLine(claims.notTouchingLine, line);
        if (Is(words, i, "other") && IsAny(words, i + 1, {"way", "direction"})) {
            // Bits are added, not replaced: "upside down" gives 2 + 4 = 6, and a later "turn" adds
            // 8 and 16, making 30. The line stays that of the first phrase.
            claims.turns |= MirrorLeftRight | HalfTurn;
            SetLine(claims.turnsLine, line);
        }
        if (Is(words, i, "upside") && Is(words, i + 1, "down")) {
            claims.turns |= MirrorUpDown | HalfTurn;
            SetLine(claims.turnsLine, line);
        }
        if (IsAny(words, i, {"mirror", "mirrored"})) {
            claims.turns |= MirrorLeftRight;
            SetLine(claims.turnsLine, line);
        }
        if (IsAny(words, i, {"turn", "turned", "turns", "turning"})) {
            claims.turns |= HalfTurn | QuarterTurn | EighthTurn;
            SetLine(claims.turnsLine, line);
        }
        if (IsAny(words, i, {"stays", "stay"}))
            SetLine(claims.staysLine, line);
        if (IsAny(words, i, {"many", "several"})
            && IsAny(words, i + 1, {"ways", "answers", "solutions"}))
            SetLine(claims.manyAnswersLine, line);

        // "no square", "no triangles": a count of none.
        const bool none = Is(words, i, "no");
        const int n = none ? 0 : NumberOf(w.text);
        // Words that are no number stop here; "no" also has n = 0 but goes on to the shapes below.
        if (n == 0 && !none)
            continue;
        // These tests do not exclude each other or the shapes below: "add 2 squares" sets both add
        // and squares to 2.
        if (!none) {
            if (Is(words, i - 1, "move") || Is(words, i - 1, "moving"))
                Set(claims.move, n, words[i - 1].line);
            if (Is(words, i - 1, "remove"))
                Set(claims.takeAway, n, words[i - 1].line);
            if (IsAny(words, i - 2, {"take", "taking"}) && Is(words, i - 1, "away"))
                Set(claims.takeAway, n, words[i - 2].line);
            if (Is(words, i - 1, "add") || Is(words, i - 1, "adding"))
                Set(claims.add, n, words[i - 1].line);
            if (IsAny(words, i + 1, {"ways", "way", "answers", "answer", "solutions", "solution"}))
                Set(claims.answers, n, line);
        }
        const bool equal = Is(words, i + 1, "equal");
        const qsizetype noun = equal ? i + 2 : i + 1;
        if (IsAny(words, noun, {"squares", "square"})) {
            // Must come before Set, which makes the claim stated. So "equal" counts only with the
            // mention whose number is kept: "3 squares" followed by "2 equal squares" leaves it
            // false.
            if (!claims.squares.stated() && equal)
                claims.equal = true;
            Set(claims.squares, n, line);
        } else if (IsAny(words, noun, {"triangles", "triangle"})) {
            if (!claims.triangles.stated() && equal)
                claims.equal = true;
            Set(claims.triangles, n, line);
        }
    }
    ReadWordClaims(words, claims);
    return claims;
}

} // namespace sparvel
