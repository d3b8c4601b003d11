// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/equationsearch.h"

#include "board/orientation.h"
#include "proof/glyphslots.h"
#include "proof/judge.h"
#include "proof/numerals.h"
#include "proof/words.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <tuple>

namespace sparvel {

namespace {

// One way to fill a glyph position: the places filled, what they read as, and how many of the
// position's matches leave and how many come.
struct Filling {
    quint64 mask = 0;
    quint16 reads = 0;
    int taken = 0;
    int put = 0;
};

// The fillings of a position that the trick fills with `own`: `own` first, then every other set
// of places that reads as glyphs on the row. The "=" keeps its own only.
const QVector<Filling> &FillingsOf(const GlyphSlot &slot)
{
    struct Key {
        const SlotTable *table;
        quint64 mask;
        bool fixed;
        bool operator<(const Key &o) const
        {
            return std::tie(table, mask, fixed) < std::tie(o.table, o.mask, o.fixed);
        }
    };
    static std::map<Key, QVector<Filling>> known;
    const bool fixed = slot.kind == SlotKind::Equals;
    const Key key{slot.table, slot.mask, fixed};
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    QVector<Filling> list;
    const SlotTable &table = *slot.table;
    list.append({slot.mask, table.reads(slot.mask), 0, 0});
    for (qsizetype r = 0; !fixed && r < table.readable.size(); ++r) {
        const quint64 mask = table.readable[r].mask;
        if (mask == slot.mask)
            continue;
        list.append({mask, table.readable[r].reads, int(qPopulationCount(slot.mask & ~mask)),
                     int(qPopulationCount(mask & ~slot.mask))});
    }
    return known.emplace(key, list).first->second;
}

QByteArray Symbols(quint16 reads)
{
    QByteArray symbols;
    for (int k = 0; k < 2; ++k) {
        const char c = char((reads >> (8 * k)) & 0xFF);
        if (c)
            symbols += c;
    }
    return symbols;
}

// The figure moved as a whole to lie inside the box, if it can.
bool FitInBox(QVector<Placement> &figure)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Placement &p : figure) {
        const Orientation &o = Orientations[size_t(p.o) % NumOrientations];
        left = std::min(left, int(p.x));
        top = std::min(top, int(p.y));
        right = std::max(right, p.x + o.width);
        bottom = std::max(bottom, p.y + o.height);
    }
    const int width = int(TrickBoxGeometry.width);
    const int height = int(TrickBoxGeometry.height);
    if (right - left > width || bottom - top > height)
        return false;
    const int dx = left < 0 ? -left : right > width ? width - right : 0;
    const int dy = top < 0 ? -top : bottom > height ? height - bottom : 0;
    for (Placement &p : figure) {
        p.x = qint16(p.x + dx);
        p.y = qint16(p.y + dy);
    }
    return true;
}

// The text of an equation read so far, as EquationSums reads it: accepted when it is a true
// equation.
class TrueSoFar {
public:
    explicit TrueSoFar(GlyphFamily family) : sums(family) {}
    bool add(char symbol) { return sums.add(symbol); }
    bool accepted() const { return sums.end().holds; }

private:
    EquationSums sums;
};

// The search over the glyph positions, reading the text glyph by glyph with `SoFar` (TrueSoFar
// for an equation, WordSoFar for a word), which leaves a branch as soon as no accepted text
// begins with what it has read.
template <class SoFar>
class SlotSearch {
public:
    SlotSearch(const Puzzle &searched, const Change &allowed, const QVector<Figure> &known,
               const SearchLimits &bounds, SearchResult &found, const SoFar &start)
        : puzzle(searched), change(allowed), limits(bounds), result(found)
    {
        positions = SlotsOf(searched.reading());
        const bool word = searched.goal().kind == GoalKind::Word;
        for (const Figure &figure : known) {
            const EquationReading r = word ? ReadWord(figure) : ReadEquation(figure);
            knownTexts.append(r.ok ? r.text : QString());
        }
        int filled = 0, empty = 0;
        for (const GlyphSlot &slot : positions) {
            options.append(&FillingsOf(slot));
            const int places = int(slot.table->places.size());
            const int own = qPopulationCount(slot.mask);
            if (slot.kind != SlotKind::Equals) {
                filled += own;
                empty += places - own;
            }
        }
        found.places = filled + empty;
        found.ways = Choose(filled, allowed.taken()) * Choose(empty, allowed.put());
        const qsizetype n = positions.size();
        mostTaken.resize(n + 1);
        mostPut.resize(n + 1);
        mostTaken[n] = mostPut[n] = 0;
        for (qsizetype i = n - 1; i >= 0; --i) {
            int taken = 0, put = 0;
            for (const Filling &f : *options[i]) {
                taken = std::max(taken, f.taken);
                put = std::max(put, f.put);
            }
            mostTaken[i] = mostTaken[i + 1] + taken;
            mostPut[i] = mostPut[i + 1] + put;
        }
        choice.resize(n);
        // The loop of step() reads these plain arrays: the searches of the tools that make tricks
        // run it millions of times.
        for (qsizetype i = 0; i < n; ++i) {
            first.append(options[i]->constData());
            count.append(int(options[i]->size()));
        }
        doing = ChangeText(change);
        result.complete = step(0, change.taken(), change.put(), start, false, false);
    }

private:
    // Chooses the fillings of positions i on, with `taken` matches still to take away and `put`
    // still to put; `numeral`: the last symbol so far is a numeral; `gap`: an empty position has
    // followed it. False when the search must stop.
    bool step(qsizetype i, int taken, int put, const SoFar &sums, bool numeral, bool gap)
    {
        if (i == count.size())
            return taken != 0 || put != 0 || finish(sums);
        if (taken > mostTaken.data()[i] || put > mostPut.data()[i])
            return true;
        ++result.tried;
        if ((result.tried & 1023) == 0 && limits.deadline.hasExpired()) {
            result.stoppedIn = doing;
            return false;
        }
        const Filling *const begin = first.data()[i];
        const Filling *const end = begin + count.data()[i];
        for (const Filling *filling = begin; filling != end; ++filling) {
            const Filling &f = *filling;
            if (f.taken > taken || f.put > put)
                continue;
            choice.data()[i] = &f;
            const char one = char(f.reads & 0xFF);
            if (one == 0) {
                if (!step(i + 1, taken - f.taken, put - f.put, sums, numeral, numeral))
                    return false;
                continue;
            }
            // An empty position between two numerals would split a number, or set two numbers
            // side by side.
            if (gap && numeral && !IsOperator(one))
                continue;
            SoFar next = sums;
            const char two = char(f.reads >> 8);
            if (!next.add(one) || (two && !next.add(two)))
                continue;
            const bool endsNumeral = !IsOperator(two ? two : one);
            if (!step(i + 1, taken - f.taken, put - f.put, next, endsNumeral, false))
                return false;
        }
        return true;
    }

    // A choice that takes and puts exactly the change's matches: an answer when it holds, reads
    // as it holds on the board, fits the box and is new.
    bool finish(const SoFar &sums)
    {
        if (!sums.accepted())
            return true;
        QString text;
        for (qsizetype i = 0; i < positions.size(); ++i)
            text += QString::fromLatin1(Symbols(choice[i]->reads));
        if (seen.contains(text))
            return true;
        Answer answer;
        answer.text = text;
        const Figure &trick = puzzle.trick();
        QVector<Placement> laid;
        for (qsizetype i = 0; i < positions.size(); ++i)
            AppendFilledPlaces(laid, positions[i], choice[i]->mask);
        if (!FitInBox(laid))
            return true;
        answer.figure = laid;
        if (!MeetsGoal(puzzle, MakeFigure(laid)))
            return true;
        // What moves, as the pairing of the trick and the answer finds it.
        const Figure answerFigure = MakeFigure(laid);
        const Pairing pairing = PairFigures(trick, answerFigure);
        QVarLengthArray<bool, 64> kept(answerFigure.size(), false);
        for (int t = 0; t < trick.size(); ++t) {
            if (pairing.solutionOf[t] < 0)
                answer.taken.append(t);
            else
                kept[pairing.solutionOf[t]] = true;
        }
        for (int s = 0; s < answerFigure.size(); ++s) {
            if (!kept[s])
                answer.put.append(laid[s]);
        }
        const std::optional<Change> made = ChangeOf(pairing);
        if (made != change) {
            if (made && made->kind == change.kind && made->count < change.count
                && !shorterSeen.contains(text)) {
                shorterSeen.insert(text);
                result.shorter.append(answer);
            }
            return true;
        }
        seen.insert(text);
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const Filling &f = *choice[i];
            answer.glyphs.append({positions[i].was, Symbols(f.reads), f.taken, f.put});
        }
        answer.known = int(knownTexts.indexOf(text));
        result.answers.append(answer);
        if (result.answers.size() >= limits.enough) {
            result.stoppedIn = QStringLiteral("found enough answers");
            return false;
        }
        return true;
    }

    const Puzzle &puzzle;
    const Change change;
    const SearchLimits &limits;
    SearchResult &result;
    QVector<GlyphSlot> positions;
    QStringList knownTexts;
    QVarLengthArray<const QVector<Filling> *, 32> options;
    QVarLengthArray<int, 33> mostTaken, mostPut;
    QVarLengthArray<const Filling *, 32> choice;
    QVarLengthArray<const Filling *, 32> first; // per position, its fillings
    QVarLengthArray<int, 32> count;
    QSet<QString> seen;
    QSet<QString> shorterSeen;
    QString doing;
};

} // namespace

SearchResult SearchEquation(const Puzzle &puzzle, const Change &change,
                            const QVector<Figure> &known, const SearchLimits &limits)
{
    SearchResult result;
    if (!puzzle.reading().ok) {
        result.why = QStringLiteral("the trick does not read as an equation");
        return result;
    }
    result.searched = true;
    // The search runs as it is made, into result.
    const SlotSearch<TrueSoFar> search(puzzle, change, known, limits, result,
                                       TrueSoFar(puzzle.reading().family));
    return result;
}

SearchResult SearchWord(const Puzzle &puzzle, const Change &change, const QVector<Figure> &known,
                        const SearchLimits &limits)
{
    SearchResult result;
    if (!puzzle.reading().ok) {
        result.why = QStringLiteral("the trick does not read as a word");
        return result;
    }
    const Goal &goal = puzzle.goal();
    const WordTexts texts = goal.number           ? WordTexts::Numbers()
                            : goal.word.isEmpty() ? WordTexts::Any()
                                                  : WordTexts::Word(goal.word);
    result.searched = true;
    const SlotSearch<WordSoFar> search(puzzle, change, known, limits, result, WordSoFar(&texts));
    return result;
}

} // namespace sparvel
