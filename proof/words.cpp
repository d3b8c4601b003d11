// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/words.h"

#include "proof/glyphs.h"
#include "proof/numerals.h"

namespace sparvel {

const QStringList &NumberNames()
{
    static const QStringList names{QStringLiteral("ONE"),   QStringLiteral("TWO"),
                                   QStringLiteral("FIVE"),  QStringLiteral("NINE"),
                                   QStringLiteral("TEN"),   QStringLiteral("ELEVEN"),
                                   QStringLiteral("TWELVE")};
    return names;
}

// The names match in capitals only; any other text has to read as a Roman numeral.
bool IsNumberText(QStringView text)
{
    if (NumberNames().contains(text))
        return true;
    return NumeralValue(text.toLatin1(), GlyphFamily::Roman).has_value();
}

// Gives each missing character once, in the order met; the result is empty when the whole word can
// be drawn.
QString LettersNotDrawn(QStringView word)
{
    QString missing;
    for (const QChar ch : word) {
        const char16_t c = ch.unicode();
        // The range test comes before the narrowing to char: U+0141 cut to eight bits would pass
        // for 'A'.
        const bool drawn = c < 128 && FindGlyph(GlyphFamily::Letters, char(c));
        if (!drawn && !missing.contains(ch))
            missing += ch;
    }
    return missing;
}

// A word with a character outside A to Z gives texts that accept nothing, as insert() then marks
// no end.
WordTexts WordTexts::Word(const QString &word)
{
    WordTexts texts;
    texts.insert(word.toLatin1());
    return texts;
}

WordTexts WordTexts::Numbers()
{
    WordTexts texts;
    for (const QString &name : NumberNames())
        texts.insert(name.toLatin1());
    for (int v = 1; v <= LargestRoman; ++v)
        texts.insert(RomanNumeral(v).toLatin1());
    return texts;
}

// Builds no nodes: next() and accepted() answer from the flag alone.
WordTexts WordTexts::Any()
{
    WordTexts texts;
    texts.any = true;
    return texts;
}

// Stores the texts as a tree of letters: a node holds 26 child indices, -1 for none, and texts
// with a common beginning share its nodes. children and ends grow together, so one index serves
// both.
void WordTexts::insert(QByteArrayView text)
{
    if (children.empty()) {
        children.push_back({});
        children.back().fill(-1);
        ends.push_back(false);
    }
    int node = Root;
    for (const char c : text) {
        // Nodes made for the letters before this one stay, but none is marked as an end by this
        // call.
        if (c < 'A' || c > 'Z')
            return; // a text with other characters is no word of the letters
        int child = children[size_t(node)][size_t(c - 'A')];
        if (child < 0) {
            // A new node may move the others: the parent's entry is set by index after it.
            child = int(children.size());
            children.push_back({});
            children.back().fill(-1);
            ends.push_back(false);
            children[size_t(node)][size_t(c - 'A')] = child;
        }
        node = child;
    }
    // The mark is needed beside the children, as one text can begin another: after V and VI are
    // inserted, the node of V is an end and also has a child.
    ends[size_t(node)] = true;
}

// Gives -1 when no text goes on with this letter. Under `any` the node is not looked at, so a walk
// has to stop at its first -1: a further letter would give 1 again.
int WordTexts::next(int node, char letter) const
{
    if (letter < 'A' || letter > 'Z')
        return -1;
    if (any)
        return 1;
    if (node < 0 || size_t(node) >= children.size())
        return -1;
    return children[size_t(node)][size_t(letter - 'A')];
}

// Under `any`, at least one letter must have been read. A node of -1 is refused in both cases.
bool WordTexts::accepted(int node) const
{
    if (any)
        return node > Root;
    return node >= 0 && size_t(node) < ends.size() && ends[size_t(node)];
}

} // namespace sparvel
