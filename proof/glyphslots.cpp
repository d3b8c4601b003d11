#include "proof/glyphslots.h"

#include <QHash>

#include <array>
#include <map>
#include <memory>

namespace sparvel {

namespace {

SlotTable MakeTable(GlyphFamily family, const QVector<Placement> &places)
{
    SlotTable table;
    table.places = places;
    const int masks = 1 << places.size();
    table.readsOfMask.resize(masks);
    for (int mask = 0; mask < masks; ++mask) {
        QVector<Placement> filled;
        for (int k = 0; k < places.size(); ++k) {
            if (mask & (1 << k))
                filled.append(places[k]);
        }
        const std::optional<QByteArray> symbols = ReadGlyphRow(MakeFigure(filled), family, 0);
        if (!symbols || symbols->size() > 2)
            table.readsOfMask[mask] = SlotTable::NoGlyph;
        else
            table.readsOfMask[mask] = quint16(quint8(symbols->size() > 0 ? symbols->at(0) : 0)
                                             | quint8(symbols->size() > 1 ? symbols->at(1) : 0) << 8);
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

const SlotTable &GlyphTable(GlyphFamily family, bool numeral)
{
    static const std::array<SlotTable, 4> tables = [] {
        std::array<SlotTable, 4> made;
        for (const GlyphFamily f : {GlyphFamily::Digits, GlyphFamily::Roman}) {
            for (const bool n : {false, true}) {
                QVector<Placement> places;
                for (const GlyphShape &shape : GlyphShapes(f)) {
                    if (IsOperator(shape.symbol) != n)
                        AddPlaces(places, shape.strokes);
                }
                made[(f == GlyphFamily::Roman ? 2 : 0) + (n ? 1 : 0)] = MakeTable(f, places);
            }
        }
        return made;
    }();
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

int SlotTable::maskOf(const QVector<Placement> &strokes) const
{
    int mask = 0;
    for (const Placement &s : strokes) {
        const qsizetype k = places.indexOf(s);
        if (k < 0)
            return -1;
        mask |= 1 << k;
    }
    return mask;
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
                fits = after ? edge + width + GlyphGap <= next.left : edge - width - GlyphGap >= next.right;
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
        slot.kind = numeral ? SlotKind::Numeral : symbol == '=' ? SlotKind::Equals : SlotKind::Operator;
        slot.table = &GlyphTable(family, numeral);
        slot.origin = glyphs[i].origin;
        slot.mask = slot.table->maskOf(glyphs[i].shape->strokes);
        slot.was = symbol;
        positions.append(slot);
        if (ends)
            newSlot(i, true);
    }
    return positions;
}

void AppendFilledPlaces(QVector<Placement> &figure, const GlyphSlot &slot, int mask)
{
    for (qsizetype k = 0; k < slot.table->places.size(); ++k) {
        if (mask & (1 << k))
            figure.append(StrokeAt(slot.table->places[k], slot.origin));
    }
}

} // namespace sparvel
