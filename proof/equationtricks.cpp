#include "proof/equationtricks.h"

#include "board/orientation.h"
#include "library/trickwriter.h"
#include "proof/equationlayout.h"
#include "proof/figure.h"
#include "proof/numerals.h"
#include "proof/moves.h"
#include "proof/proof.h"

#include <QHash>
#include <QVarLengthArray>
#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <climits>

namespace sparvel {

namespace {

// Pixels a figure keeps from each edge of its box: the window draws its border inside the box,
// and a glyph gap beyond it keeps the outer glyphs clear of the border.
constexpr int BoxMargin = BoxBorderWidth + GlyphGap;

// Whether every match of the figure lies inside its box, clear of the margin.
bool FitsBox(const QVector<Placement> &figure)
{
    const int width = int(TrickBoxGeometry.width);
    const int height = int(TrickBoxGeometry.height);
    return std::all_of(figure.begin(), figure.end(), [&](const Placement &p) {
        const Orientation &o = Orientations[size_t(p.o)];
        return p.x >= BoxMargin && p.y >= BoxMargin && p.x + o.width <= width - BoxMargin
               && p.y + o.height <= height - BoxMargin;
    });
}

// One way to fill a glyph position: the set of its places that holds matches, the symbol it
// reads as (0 for none), and how many of the position's matches leave and how many come.
struct Filling {
    int mask = 0;
    char symbol = 0;
    int taken = 0;
    int put = 0;
};

// What each symbol's position can become at no more than `moves` matches taken and put, the
// symbol itself first.
class Fillings {
public:
    Fillings(GlyphFamily family, int moves) : family(family)
    {
        for (const GlyphShape &shape : GlyphShapes(family)) {
            const bool numeral = !IsOperator(shape.symbol);
            const GlyphPlaces &places = PlacesOfPosition(family, numeral);
            const int own = places.maskOf(family, shape.symbol);
            QVector<Filling> &list = bySymbol[size_t(shape.symbol)];
            list.append({own, shape.symbol, 0, 0});
            for (int mask = 0; mask < int(places.symbolOfMask.size()); ++mask) {
                const char symbol = places.symbolOfMask[mask];
                const int taken = int(qPopulationCount(uint(own & ~mask)));
                const int put = int(qPopulationCount(uint(mask & ~own)));
                if (mask != own && symbol != '?' && taken <= moves && put <= moves)
                    list.append({mask, symbol, taken, put});
            }
        }
    }

    const QVector<Filling> &of(char symbol) const { return bySymbol[size_t(symbol)]; }

    // The value of the numerals `number` read as one number by the rules of EvaluateEquation,
    // or nothing; remembered, as a search meets the same few numbers again and again.
    std::optional<qint64> valueOf(const char *number, qsizetype size) const
    {
        // The length and up to eight 7-bit symbols make the key of a number; longer numbers are
        // not remembered.
        if (size > 8)
            return NumeralValue(QByteArrayView(number, size), family);
        quint64 key = quint64(size);
        for (qsizetype k = 0; k < size; ++k)
            key = key << 7 | quint64(number[k]);
        const auto known = values.constFind(key);
        if (known != values.constEnd())
            return *known;
        const std::optional<qint64> value = NumeralValue(QByteArrayView(number, size), family);
        values.insert(key, value);
        return value;
    }

    GlyphFamily family;

private:
    std::array<QVector<Filling>, 128> bySymbol;
    mutable QHash<quint64, std::optional<qint64>> values;
};

using Choice = QVarLengthArray<const Filling *, 16>;

// The search of EquationAnswerTexts: every choice of one filling per position that takes away
// exactly `moves` matches and puts exactly `moves` back, read as text.
class AnswerSearch {
public:
    AnswerSearch(const Fillings &fillings, const QString &trick, int moves, int enough)
        : fillings(fillings), trick(trick), enough(enough)
    {
        for (const QChar ch : trick)
            options.append(&fillings.of(char(ch.unicode())));
        // The most that the positions from i on can give and take, to stop a branch early.
        mostTaken.resize(options.size() + 1);
        mostPut.resize(options.size() + 1);
        mostTaken[options.size()] = 0;
        mostPut[options.size()] = 0;
        for (qsizetype i = options.size() - 1; i >= 0; --i) {
            int taken = 0, put = 0;
            for (const Filling &f : *options[i]) {
                taken = std::max(taken, f.taken);
                put = std::max(put, f.put);
            }
            mostTaken[i] = mostTaken[i + 1] + taken;
            mostPut[i] = mostPut[i + 1] + put;
        }
        choice.resize(options.size());
        step(0, moves, moves, Sums());
    }

    QStringList texts;
    QVector<Choice> choices; // per text, the first filling found for it

private:
    // The sides of the equation so far, read as EvaluateEquation reads them.
    struct Sums {
        qint64 first = 0;       // the first side, once an "=" has closed it
        bool closed = false;
        qint64 sum = 0;         // the side being read
        int sign = 1;           // of the number being read
        qsizetype number = 0;   // the position its numerals start from
    };

    // Chooses the fillings of positions i on, with `taken` matches still to take away and `put`
    // still to put.
    void step(qsizetype i, int taken, int put, const Sums &sums)
    {
        if (texts.size() >= enough)
            return;
        if (i == options.size()) {
            if (taken == 0 && put == 0)
                finish(sums);
            return;
        }
        if (taken > mostTaken[i] || put > mostPut[i])
            return;
        for (const Filling &f : *options[i]) {
            if (f.taken > taken || f.put > put)
                continue;
            choice[i] = &f;
            if (f.symbol == 0 || !IsOperator(f.symbol)) {
                step(i + 1, taken - f.taken, put - f.put, sums);
                continue;
            }
            // An operator ends a number, which must be one; a second "=" must close a side
            // equal to the first.
            Sums next = sums;
            if (!addNumber(next, i))
                continue;
            if (f.symbol == '=') {
                if (next.closed && next.sum != next.first)
                    continue;
                next.first = next.sum;
                next.closed = true;
                next.sum = 0;
                next.sign = 1;
            } else {
                next.sign = f.symbol == '+' ? 1 : -1;
            }
            next.number = i + 1;
            step(i + 1, taken - f.taken, put - f.put, next);
        }
    }

    // Adds the number that stands from sums.number up to position `end` to the side.
    bool addNumber(Sums &sums, qsizetype end) const
    {
        std::array<char, 16> numerals;
        qsizetype size = 0;
        for (qsizetype k = sums.number; k < end; ++k) {
            const char symbol = choice[k]->symbol;
            if (symbol == 0)
                continue;
            if (size == qsizetype(numerals.size()))
                return false;
            numerals[size_t(size++)] = symbol;
        }
        if (size == 0)
            return false;
        const std::optional<qint64> value = fillings.valueOf(numerals.data(), size);
        if (!value)
            return false;
        sums.sum += sums.sign * *value;
        return true;
    }

    void finish(Sums sums)
    {
        if (!addNumber(sums, choice.size()) || !sums.closed || sums.sum != sums.first)
            return;
        const qsizetype n = choice.size();
        QVarLengthArray<char, 16> symbols(n);
        for (qsizetype i = 0; i < n; ++i)
            symbols[i] = choice[i]->symbol;
        if (EmptyPositionSplitsNumbers(symbols.data(), n))
            return;
        QString text;
        text.reserve(n);
        for (const Filling *f : choice) {
            if (f->symbol != 0)
                text += QLatin1Char(f->symbol);
        }
        // The sums above only spare EvaluateEquation the many choices that cannot hold.
        if (text == trick || texts.contains(text) || !EvaluateEquation(text, fillings.family).holds)
            return;
        texts.append(text);
        choices.append(choice);
    }

    const Fillings &fillings;
    const QString &trick;
    const int enough;
    QVarLengthArray<const QVector<Filling> *, 16> options;
    QVarLengthArray<int, 17> mostTaken, mostPut;
    Choice choice;
};

Difficulty Grade(const QString &trick, const Choice &choice)
{
    bool travels = false;
    for (qsizetype i = 0; i < choice.size(); ++i) {
        const char was = char(trick[i].unicode());
        const char now = choice[i]->symbol;
        if (now == 0 || (IsOperator(was) && now != was))
            return Difficulty::Hard;
        travels = travels || choice[i]->taken != choice[i]->put;
    }
    return travels ? Difficulty::Medium : Difficulty::Easy;
}

// The answer's matches on the glyph places of the trick's reading.
QVector<Placement> SolutionFigure(const EquationReading &reading, const Choice &choice)
{
    QVector<Placement> figure;
    for (qsizetype i = 0; i < choice.size(); ++i) {
        const GlyphRead &glyph = reading.glyphs[i];
        const GlyphPlaces &places =
            PlacesOfPosition(reading.family, !IsOperator(glyph.symbol));
        AppendFilledPlaces(figure, places.places, choice[i]->mask, glyph.origin);
    }
    return figure;
}

// A small generator whose numbers are the same on every machine (SplitMix64).
class SeededNumbers {
public:
    explicit SeededNumbers(quint64 seed) : state(seed) {}

    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < bound
    qsizetype below(qsizetype bound) { return qsizetype(next() % quint64(bound)); }

private:
    quint64 state;
};

} // namespace

QStringList FalseEquations(GlyphFamily family)
{
    const bool roman = family == GlyphFamily::Roman;
    const int first = roman ? 1 : 0;
    const int last = roman ? LargestRoman : 9;
    QStringList numbers;
    for (int v = first; v <= last; ++v)
        numbers.append(roman ? RomanNumeral(v) : QString::number(v));
    auto fits = [family](const QString &text) {
        const std::optional<QVector<Placement>> figure = LayoutEquation(text, family);
        return figure && FitsBox(*figure);
    };
    // Numbers narrowest first: a Roman row is the sum of its glyphs' widths, so once c is too
    // wide for "a + b =" every wider c is too. (A digit takes the room of an 8: any row fits.)
    QVector<int> byWidth;
    for (int v = first; v <= last; ++v)
        byWidth.append(v);
    if (roman) {
        QVector<int> width(last + 1);
        for (int v = first; v <= last; ++v) {
            int left = INT_MAX, right = INT_MIN;
            const QVector<Placement> alone = *LayoutEquation(numbers[v - first], family);
            for (const Placement &p : alone) {
                left = std::min(left, int(p.x));
                right = std::max(right, p.x + Orientations[size_t(p.o)].width);
            }
            width[v] = right - left;
        }
        std::stable_sort(byWidth.begin(), byWidth.end(),
                         [&](int x, int y) { return width[x] < width[y]; });
    }
    QStringList equations;
    for (int a = first; a <= last; ++a) {
        for (const int sign : {1, -1}) {
            for (int b = first; b <= last; ++b) {
                const QString left = numbers[a - first] + (sign > 0 ? u'+' : u'-')
                                     + numbers[b - first] + u'=';
                QVector<bool> fitting(last + 1, !roman);
                for (const int c : byWidth) {
                    if (!roman || !(fitting[c] = fits(left + numbers[c - first])))
                        break;
                }
                for (int c = first; c <= last; ++c) {
                    if (fitting[c] && a + sign * b != c)
                        equations.append(left + numbers[c - first]);
                }
            }
        }
    }
    return equations;
}

QStringList EquationAnswerTexts(const QString &trick, GlyphFamily family, int moves, int enough)
{
    if (moves < 1 || moves > 2)
        return {};
    for (const QChar ch : trick) {
        if (ch.unicode() > 127 || !FindGlyph(family, char(ch.unicode())))
            return {};
    }
    const Fillings fillings(family, moves);
    return AnswerSearch(fillings, trick, moves, enough).texts;
}

QVector<EquationPuzzle> ListEquationPuzzles(GlyphFamily family, int moves)
{
    QVector<EquationPuzzle> puzzles;
    if (moves < 1 || moves > 2)
        return puzzles;
    const Fillings fillings(family, moves);
    for (const QString &trick : FalseEquations(family)) {
        const AnswerSearch search(fillings, trick, moves, 2);
        if (search.texts.size() != 1)
            continue;
        const std::optional<QVector<Placement>> trickFigure = LayoutEquation(trick, family);
        if (!trickFigure || !FitsBox(*trickFigure) || trickFigure->size() > MaxCopyableMatches)
            continue;
        const Figure trickMatches = MakeFigure(*trickFigure);
        const EquationReading reading = ReadEquation(trickMatches);
        if (!reading.ok || reading.text != trick)
            continue;
        const Choice &choice = search.choices[0];
        const QVector<Placement> solutionFigure = SolutionFigure(reading, choice);
        // A Roman letter that grows in its place may run into its neighbour; such a solution
        // would not read as its equation on the board.
        const Figure solutionMatches = MakeFigure(solutionFigure);
        const EquationReading solution = ReadEquation(solutionMatches);
        if (!solution.ok || solution.text != search.texts[0] || !FitsBox(solutionFigure)
            || trickFigure->size() + solutionFigure.size() > LastLayoutSprite)
            continue;
        // The checker counts the moves by pairing the matches that lie on the same place; an
        // L that takes the place of II keeps the first I where it was, which is one move fewer.
        const Pairing pairing = PairFigures(trickMatches, solutionMatches);
        if (pairing.moved != moves || pairing.added != 0 || pairing.removed != 0)
            continue;
        puzzles.append({family, moves, trick, search.texts[0], Grade(trick, choice), *trickFigure,
                        solutionFigure});
    }
    return puzzles;
}

QVector<EquationPuzzle> ChoosePuzzles(const QVector<EquationPuzzle> &puzzles, int count,
                                      quint64 seed)
{
    QVector<qsizetype> order(puzzles.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    SeededNumbers numbers(seed);
    const qsizetype wanted = std::clamp(qsizetype(count), qsizetype(0), order.size());
    // The first `wanted` steps of a Fisher-Yates shuffle.
    for (qsizetype i = 0; i < wanted; ++i)
        std::swap(order[i], order[i + numbers.below(order.size() - i)]);
    QVector<EquationPuzzle> chosen;
    for (qsizetype i = 0; i < wanted; ++i)
        chosen.append(puzzles[order[i]]);
    return chosen;
}

QString PuzzleDescription(const EquationPuzzle &puzzle)
{
    QString text;
    for (const QChar ch : puzzle.trick) {
        const bool spaced = IsOperator(char(ch.unicode()));
        if (spaced)
            text += QLatin1Char(' ');
        text += ch;
        if (spaced)
            text += QLatin1Char(' ');
    }
    return text;
}

QString PuzzleInstructions(const EquationPuzzle &puzzle)
{
    return (puzzle.moves == 1 ? QStringLiteral("Move 1 match to make")
                              : QStringLiteral("Move %1 matches to make").arg(puzzle.moves))
        + QStringLiteral("\r\nthe sum true.");
}

QByteArray PuzzleRecord(const EquationPuzzle &puzzle)
{
    return TrickRecord(PuzzleDescription(puzzle), PuzzleInstructions(puzzle), puzzle.trickFigure,
                       puzzle.solutionFigure);
}

} // namespace sparvel
