#include "proof/glyphslots.h"

#include "proof/numerals.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace sparvel {

namespace {

// The places of one glyph position and, for every set of them that is filled, what it reads as.
struct Slot {
    QPoint origin;
    bool numeral = false;
    QVector<Placement> places;    // relative to the origin
    QVector<char> symbolOfMask;   // 0: empty, '?': no glyph
};

GlyphPlaces MakePlaces(GlyphFamily family, bool numeral)
{
    GlyphPlaces result;
    QVector<const GlyphShape *> shapes;
    for (const GlyphShape &shape : GlyphShapes(family)) {
        if (IsOperator(shape.symbol) != numeral)
            shapes.append(&shape);
    }
    for (const GlyphShape *shape : shapes) {
        for (const Placement &stroke : shape->strokes) {
            if (!result.places.contains(stroke))
                result.places.append(stroke);
        }
    }
    result.symbolOfMask.fill('?', qsizetype(1) << result.places.size());
    result.symbolOfMask[0] = 0;
    for (const GlyphShape *shape : shapes) {
        int mask = 0;
        for (const Placement &stroke : shape->strokes)
            mask |= 1 << result.places.indexOf(stroke);
        result.symbolOfMask[mask] = shape->symbol;
    }
    // A bar left alone at the height of either bar of an "=" reads as "-", as it does on the board.
    if (!numeral) {
        const QVector<Placement> &bars = FindGlyph(family, '=')->strokes;
        result.symbolOfMask[1 << result.places.indexOf(bars[0])] = '-';
        result.symbolOfMask[1 << result.places.indexOf(bars[1])] = '-';
    }
    return result;
}

Slot MakeSlot(GlyphFamily family, const GlyphRead &glyph)
{
    Slot slot;
    slot.origin = glyph.origin;
    slot.numeral = !IsOperator(glyph.symbol);
    const GlyphPlaces &places = PlacesOfPosition(family, slot.numeral);
    slot.places = places.places;
    slot.symbolOfMask = places.symbolOfMask;
    return slot;
}

} // namespace

bool EmptyPositionSplitsNumbers(const char *symbols, qsizetype n)
{
    char before = 0;
    bool gap = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (symbols[i] == 0) {
            gap = before != 0;
            continue;
        }
        if (gap && !IsOperator(before) && !IsOperator(symbols[i]))
            return true;
        gap = false;
        before = symbols[i];
    }
    return false;
}

void AppendFilledPlaces(QVector<Placement> &figure, const QVector<Placement> &places, int mask,
                        QPoint origin)
{
    for (qsizetype k = 0; k < places.size(); ++k) {
        if (mask & (1 << k))
            figure.append(StrokeAt(places[k], origin));
    }
}

const GlyphPlaces &PlacesOfPosition(GlyphFamily family, bool numeral)
{
    static const std::array<GlyphPlaces, 4> places{
        MakePlaces(GlyphFamily::Digits, false), MakePlaces(GlyphFamily::Digits, true),
        MakePlaces(GlyphFamily::Roman, false), MakePlaces(GlyphFamily::Roman, true)};
    return places[(family == GlyphFamily::Roman ? 2 : 0) + (numeral ? 1 : 0)];
}

int GlyphPlaces::maskOf(GlyphFamily family, char symbol) const
{
    const GlyphShape *shape = FindGlyph(family, symbol);
    if (!shape)
        return 0;
    int mask = 0;
    for (const Placement &stroke : shape->strokes) {
        const qsizetype k = places.indexOf(stroke);
        if (k < 0)
            return 0;
        mask |= 1 << k;
    }
    return mask;
}

QVector<EquationAnswer> EquationAnswers(const EquationReading &reading, MatchChange change,
                                        int count)
{
    QVector<EquationAnswer> answers;
    if (!reading.ok || count < 1 || count > 2)
        return answers;
    // Every place of every position, which position it belongs to and its bit there.
    QVector<Slot> positions;
    QVarLengthArray<int, 64> slotOf;
    QVarLengthArray<int, 64> bitOf;
    QVarLengthArray<int, 16> mask; // per position, the places filled
    QVarLengthArray<int, 64> occupied, empty;
    for (const GlyphRead &glyph : reading.glyphs) {
        Slot slot = MakeSlot(reading.family, glyph);
        int filled = 0;
        for (int k = 0; k < slot.places.size(); ++k) {
            const bool here = FindGlyph(reading.family, glyph.symbol)->strokes.contains(slot.places[k]);
            filled |= here ? 1 << k : 0;
            (here ? occupied : empty).append(int(slotOf.size()));
            slotOf.append(int(positions.size()));
            bitOf.append(1 << k);
        }
        mask.append(filled);
        positions.append(slot);
    }

    QStringList seen{reading.text};
    // Reads the positions as they now stand: most states are no equation and are dropped
    // before any string is made.
    auto consider = [&] {
        char symbols[64] = {};
        char text[64];
        const qsizetype n = std::min<qsizetype>(positions.size(), 64);
        int length = 0;
        for (qsizetype i = 0; i < n; ++i) {
            symbols[i] = positions[i].symbolOfMask[mask[i]];
            if (symbols[i] == '?')
                return;
        }
        if (EmptyPositionSplitsNumbers(symbols, n))
            return;
        for (qsizetype i = 0; i < n; ++i) {
            if (symbols[i] != 0)
                text[length++] = symbols[i];
        }
        const QByteArrayView view(text, length);
        if (!EvaluateEquation(QString::fromLatin1(view), reading.family).holds)
            return;
        const QString found = QString::fromLatin1(view);
        if (seen.contains(found))
            return;
        seen.append(found);
        EquationAnswer answer{found, {}};
        for (qsizetype i = 0; i < n; ++i)
            AppendFilledPlaces(answer.figure, positions[i].places, mask[i], positions[i].origin);
        answers.append(answer);
    };

    // Every choice of `count` places to empty (from the filled ones) and of `count` places to
    // fill (from the empty ones), as the change asks.
    const int takeCount = change == MatchChange::Add ? 0 : count;
    const int putCount = change == MatchChange::TakeAway ? 0 : count;
    auto flip = [&](int place) { mask[slotOf[place]] ^= bitOf[place]; };
    // Calls each() for every set of k (0, 1 or 2) of the places `from`, with those places
    // flipped while it runs.
    auto flipEach = [&flip](const QVarLengthArray<int, 64> &from, int k, const auto &each) {
        if (k == 0) {
            each();
            return;
        }
        for (qsizetype i = 0; i < from.size(); ++i) {
            flip(from[i]);
            if (k == 1) {
                each();
            } else {
                for (qsizetype j = i + 1; j < from.size(); ++j) {
                    flip(from[j]);
                    each();
                    flip(from[j]);
                }
            }
            flip(from[i]);
        }
    };
    flipEach(occupied, takeCount, [&] { flipEach(empty, putCount, consider); });
    return answers;
}

} // namespace sparvel
