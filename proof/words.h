// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace sparvel {

// Words laid in letters (GlyphFamily::Letters). A word trick names the word its answer must read,
// or asks for "a number": a word that is the English name of a number, or a Roman numeral. No
// dictionary is needed: "another English word" is not a claim a proof can check.

// The names of numbers that the letters write (ONE, TWO, FIVE, NINE, TEN, ELEVEN and TWELVE).
const QStringList &NumberNames();

// Whether `text` (capital letters) is a number: one of NumberNames, or a Roman numeral of I, V,
// X and L in its usual short form (1 to LargestRoman).
bool IsNumberText(QStringView text);

// The letters of `word` that no letter glyph draws, each once, in the order they come.
QString LettersNotDrawn(QStringView word);

// The texts a word goal accepts, as a tree of letters that a search walks one letter at a time:
// one word, every number, or (`any`) every text of letters.
class WordTexts {
public:
    static WordTexts Word(const QString &word);
    static WordTexts Numbers();
    static WordTexts Any();

    // Where the text read so far stands: the root for none, -1 when no accepted text begins so.
    static constexpr int Root = 0;
    int next(int node, char letter) const;
    bool accepted(int node) const;

private:
    void insert(QByteArrayView text);

    bool any = false;
    std::vector<std::array<int, 26>> children; // per node, per letter A..Z: the next node or -1
    std::vector<bool> ends;
};

// The text read so far, glyph by glyph, as the search of a word goal keeps it; `texts` outlives
// it.
class WordSoFar {
public:
    explicit WordSoFar(const WordTexts *accepted) : texts(accepted) {}

    // Reads one more letter; false when no accepted text begins so.
    bool add(char letter)
    {
        if (node < 0)
            return false;
        node = texts->next(node, letter);
        return node >= 0;
    }

    bool accepted() const { return node >= 0 && texts->accepted(node); }

private:
    const WordTexts *texts;
    int node = WordTexts::Root;
};

} // namespace sparvel
