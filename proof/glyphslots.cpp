// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/glyphslots.h"

#include "board/segment.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace sparvel {

namespace {

// A table of at most this many places is made by reading every set of its places; a larger one
// (a word's letter holds three times as many) from the glyphs that lie whole on its places.
constexpr int EverySetPlaces = 12;

QVector<Placement> FilledPlaces(const QVector<Placement> &places, quint64 mask)
{
    QVector<Placement> filled;
    for (int k = 0; k < places.size(); ++k) {
        if (mask & (quint64(1) << k))
            filled.append(places[k]);
    }
    return filled;
}

// What a set of places reads as, packed as SlotTable::Reading has it; NoGlyph for more than two
// glyphs or none that reads.
quint16 ReadPlaces(GlyphFamily family, const QVector<Placement> &places, quint64 mask)
{
    const std::optional<QByteArray> symbols =
        ReadGlyphRow(MakeFigure(FilledPlaces(places, mask)), family, 0);
    if (!symbols || symbols->size() > 2)
        return SlotTable::NoGlyph;
    return quint16(quint8(symbols->size() > 0 ? symbols->at(0) : 0)
                   | quint8(symbols->size() > 1 ? symbols->at(1) : 0) << 8);
}

// The sets of places on which one glyph of the family lies whole, at any origin the row reader
// could find for it: each of its strokes on a place of its own. A set that reads as glyphs is
// the union of its glyphs' sets, so these and their unions are all the sets a table need read.
QVector<quint64> PlacedGlyphs(GlyphFamily family, const QVector<Placement> &places)
{
    QVector<Segment> at;
    for (const Placement &p : places)
        at.append(PlacementSegment(p));
    QSet<quint64> found;
    for (const GlyphShape &shape : GlyphShapes(family)) {
        QVector<Segment> strokes;
        for (const Placement &stroke : shape.strokes)
            strokes.append(PlacementSegment(stroke));
        for (qsizetype j = 0; j < strokes.size(); ++j) {
            for (qsizetype k = 0; k < places.size(); ++k) {
                if (DirectionClass(shape.strokes[j].o) != DirectionClass(places[k].o))
                    continue;
                // The origin as the reader works it out from one match of the glyph.
                const QPointF d = at[k].middle() - strokes[j].middle();
                const QPointF origin(std::lround(d.x()), std::lround(d.y()));
                // Every way of giving each stroke a place of its own.
                std::function<void(qsizetype, quint64)> assign = [&](qsizetype n, quint64 mask) {
                    if (n == strokes.size()) {
                        found.insert(mask);
                        return;
                    }
                    const Segment want{strokes[n].a + origin, strokes[n].b + origin};
                    for (qsizetype m = 0; m < places.size(); ++m) {
                        if (!(mask & (quint64(1) << m)) && SamePlace(want, at[m]))
                            assign(n + 1, mask | (quint64(1) << m));
                    }
                };
                assign(0, 0);
            }
        }
    }
    QVector<quint64> list(found.begin(), found.end());
    std::sort(list.begin(), list.end());
    return list;
}

SlotTable MakeTable(GlyphFamily family, const QVector<Placement> &places)
{
    Q_ASSERT(places.size() <= SlotTable::MostPlaces);
    SlotTable table;
    table.places = places;
    if (places.size() <= EverySetPlaces) {
        const quint64 sets = quint64(1) << places.size();
        for (quint64 mask = 0; mask < sets; ++mask) {
            const quint16 reads = ReadPlaces(family, places, mask);
            if (reads != SlotTable::NoGlyph)
                table.readable.append({mask, reads});
        }
        return table;
    }
    const QVector<quint64> glyphs = PlacedGlyphs(family, places);
    QSet<quint64> sets{0};
    for (qsizetype a = 0; a < glyphs.size(); ++a) {
        sets.insert(glyphs[a]);
        for (qsizetype b = a + 1; b < glyphs.size(); ++b) {
            if (!(glyphs[a] & glyphs[b]))
                sets.insert(glyphs[a] | glyphs[b]);
        }
    }
    QVector<quint64> ordered(sets.begin(), sets.end());
    std::sort(ordered.begin(), ordered.end());
    for (const quint64 mask : ordered) {
        const quint16 reads = ReadPlaces(family, places, mask);
        if (reads != SlotTable::NoGlyph)
            table.readable.append({mask, reads});
    }
    return table;
}

void AddPlaces(QVector<Placement> &places, const QVector<Placement> &strokes, int dx = 0)
{
    for (const Placement &s : strokes) {
        const Placement p{qint16(s.x + dx), s.y, s.o};
        if (!places.contains(p))
            places.append(p);
    }
}

// The places of every numeral of the family (numeral) or of every operator, all at one origin.
SlotTable MakeGlyphTable(GlyphFamily f, bool numeral)
{
    QVector<Placement> places;
    for (const GlyphShape &shape : GlyphShapes(f)) {
        if (IsOperator(shape.symbol) != numeral)
            AddPlaces(places, shape.strokes);
    }
    return MakeTable(f, places);
}

const SlotTable &GlyphTable(GlyphFamily family, bool numeral)
{
    static const std::array<SlotTable, 4> tables = [] {
        std::array<SlotTable, 4> made;
        for (const GlyphFamily f : {GlyphFamily::Digits, GlyphFamily::Roman}) {
            for (const bool n : {false, true})
                made[(f == GlyphFamily::Roman ? 2 : 0) + (n ? 1 : 0)] = MakeGlyphTable(f, n);
        }
        return made;
    }();
    if (family == GlyphFamily::Letters) {
        // Made when a word is first searched: the equations never ask for it.
        static const SlotTable letters = MakeGlyphTable(GlyphFamily::Letters, true);
        static const SlotTable none = MakeGlyphTable(GlyphFamily::Letters, false);
        return numeral ? letters : none;
    }
    return tables[(family == GlyphFamily::Roman ? 2 : 0) + (numeral ? 1 : 0)];
}

// The table of a new position, for the numerals whose bit is set in `symbols` (bit k for the
// family's k-th numeral): each laid with its room's left edge (after a number) or right edge
// (before one) at the position's origin.
const SlotTable &NewTable(GlyphFamily family, bool after, unsigned symbols)
{
    static std::map<std::array<unsigned, 3>, std::unique_ptr<SlotTable>> tables;
    const std::array<unsigned, 3> key{unsigned(family), after ? 1u : 0u, symbols};
    std::unique_ptr<SlotTable> &table = tables[key];
    if (!table) {
        QVector<Placement> places;
        int k = 0;
        for (const GlyphShape &shape : GlyphShapes(family)) {
            if (IsOperator(shape.symbol) || !shape.drawn)
                continue;
            if (symbols & (1u << k++)) {
                const GlyphExtent room = GlyphRoom(family, shape.symbol);
                AddPlaces(places, shape.strokes, after ? -room.left : -room.right);
            }
        }
        table = std::make_unique<SlotTable>(MakeTable(family, places));
    }
    return *table;
}

} // namespace

quint16 SlotTable::reads(quint64 mask) const
{
    const auto it = std::lower_bound(readable.begin(), readable.end(), mask,
                                     [](const Reading &r, quint64 m) { return r.mask < m; });
    return it != readable.end() && it->mask == mask ? it->reads : NoGlyph;
}

qint64 SlotTable::maskOf(const QVector<Placement> &strokes) const
{
    quint64 mask = 0;
    for (const Placement &s : strokes) {
        const qsizetype k = places.indexOf(s);
        if (k < 0)
            return -1;
        mask |= quint64(1) << k;
    }
    return qint64(mask);
}

QVector<GlyphSlot> SlotsOf(const EquationReading &reading)
{
    QVector<GlyphSlot> positions;
    if (!reading.ok)
        return positions;
    const GlyphFamily family = reading.family;
    const QVector<GlyphRead> &glyphs = reading.glyphs;
    const qsizetype n = glyphs.size();
    auto roomOf = [&](qsizetype i) {
        GlyphExtent room = GlyphRoom(family, glyphs[i].symbol);
        room.left += glyphs[i].origin.x();
        room.right += glyphs[i].origin.x();
        return room;
    };
    // A new position beside glyph i, before or after it, with the numerals that fit there.
    auto newSlot = [&](qsizetype i, bool after) {
        const GlyphExtent room = roomOf(i);
        const int edge = after ? room.right + GlyphGap : room.left - GlyphGap;
        const qsizetype neighbour = after ? i + 1 : i - 1;
        unsigned fitting = 0;
        int k = 0;
        for (const GlyphShape &shape : GlyphShapes(family)) {
            if (IsOperator(shape.symbol) || !shape.drawn)
                continue;
            const int width = GlyphRoom(family, shape.symbol).width();
            bool fits = true;
            if (neighbour >= 0 && neighbour < n) {
                const GlyphExtent next = roomOf(neighbour);
                fits = after ? edge + width + GlyphGap <= next.left
                             : edge - width - GlyphGap >= next.right;
            }
            fitting |= fits ? 1u << k : 0u;
            ++k;
        }
        if (fitting == 0)
            return;
        GlyphSlot slot;
        slot.kind = SlotKind::New;
        slot.table = &NewTable(family, after, fitting);
        slot.origin = QPoint(edge, glyphs[i].origin.y());
        positions.append(slot);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char symbol = glyphs[i].symbol;
        const bool numeral = !IsOperator(symbol);
        const bool starts = numeral && (i == 0 || IsOperator(glyphs[i - 1].symbol));
        const bool ends = numeral && (i + 1 == n || IsOperator(glyphs[i + 1].symbol));
        if (starts)
            newSlot(i, false);
        GlyphSlot slot;
        slot.kind = numeral         ? SlotKind::Numeral
                    : symbol == '=' ? SlotKind::Equals
                                    : SlotKind::Operator;
        slot.table = &GlyphTable(family, numeral);
        slot.origin = glyphs[i].origin;
        slot.mask = quint64(slot.table->maskOf(glyphs[i].shape->strokes));
        slot.was = symbol;
        positions.append(slot);
        if (ends)
            newSlot(i, true);
    }
    return positions;
}

void AppendFilledPlaces(QVector<Placement> &figure, const GlyphSlot &slot, quint64 mask)
{
    for (qsizetype k = 0; k < slot.table->places.size(); ++k) {
        if (mask & (quint64(1) << k))
            figure.append(StrokeAt(slot.table->places[k], slot.origin));
    }
}

} // namespace sparvel
