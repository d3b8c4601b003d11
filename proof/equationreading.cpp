// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/equationreading.h"

#include "board/segment.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace sparvel {

namespace {

using Cluster = QVarLengthArray<int, 16>;

// The matches of a figure in glyphs: matches overlapping from left to right (within a couple of
// pixels) belong to one, the glyphs left to right.
QVarLengthArray<Cluster, 16> Clusters(const Figure &figure)
{
    constexpr double Joining = 2.0;
    QVarLengthArray<int, 64> order(figure.size());
    for (int i = 0; i < figure.size(); ++i)
        order[i] = i;
    auto leftOf = [&](int i) { return std::min(figure[i].s.a.x(), figure[i].s.b.x()); };
    auto rightOf = [&](int i) { return std::max(figure[i].s.a.x(), figure[i].s.b.x()); };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return leftOf(a) < leftOf(b); });
    QVarLengthArray<Cluster, 16> clusters;
    for (qsizetype begin = 0; begin < order.size();) {
        qsizetype end = begin + 1;
        double reach = rightOf(order[begin]);
        while (end < order.size() && leftOf(order[end]) <= reach + Joining)
            reach = std::max(reach, rightOf(order[end++]));
        clusters.append(Cluster(order.begin() + begin, order.begin() + end));
        begin = end;
    }
    return clusters;
}

// The segments of each shape's strokes at origin (0, 0), per family in the order of GlyphShapes:
// reading asks for them over and over.
const QVector<QVector<Segment>> &StrokeSegments(GlyphFamily family)
{
    static const auto made = [] {
        std::array<QVector<QVector<Segment>>, GlyphFamilies> segments;
        for (const GlyphFamily f :
             {GlyphFamily::Digits, GlyphFamily::Roman, GlyphFamily::Letters}) {
            for (const GlyphShape &shape : GlyphShapes(f)) {
                QVector<Segment> strokes;
                for (const Placement &stroke : shape.strokes)
                    strokes.append(PlacementSegment(stroke));
                segments[size_t(FamilyIndex(f))].append(strokes);
            }
        }
        return segments;
    }();
    return made[size_t(FamilyIndex(family))];
}

// The glyph of `family` whose strokes lie on the cluster's matches one to one, operators included
// when `operators`.
std::optional<GlyphRead> ReadGlyph(const Figure &figure, const Cluster &cluster, GlyphFamily family,
                                   bool operators)
{
    const FigureMatch &first = figure[cluster[0]];
    const QVector<GlyphShape> &shapes = GlyphShapes(family);
    const QVector<QVector<Segment>> &segments = StrokeSegments(family);
    for (qsizetype k = 0; k < shapes.size(); ++k) {
        const GlyphShape &shape = shapes[k];
        if (shape.strokes.size() != cluster.size() || (!operators && IsOperator(shape.symbol)))
            continue;
        for (qsizetype j = 0; j < shape.strokes.size(); ++j) {
            if (DirectionClass(shape.strokes[j].o) != DirectionClass(first.p.o))
                continue;
            const QPointF d = first.s.middle() - segments[k][j].middle();
            const QPoint origin(int(std::lround(d.x())), int(std::lround(d.y())));
            const QPointF at(origin);
            QVarLengthArray<int, 8> used;
            for (const Segment &stroke : segments[k]) {
                const Segment want{stroke.a + at, stroke.b + at};
                const qsizetype before = used.size();
                for (int m : cluster) {
                    if (!used.contains(m) && SamePlace(want, figure[m].s)) {
                        used.append(m);
                        break;
                    }
                }
                if (used.size() == before)
                    break;
            }
            if (used.size() == cluster.size())
                return GlyphRead{shape.symbol, &shape, origin, family};
        }
    }
    return std::nullopt;
}

// Whether glyph `next` stands clear of the room of `before`, the glyph to its left.
bool ClearOf(const GlyphRead &before, const GlyphRead &next)
{
    const int right = GlyphRoom(before.family, before.symbol).right + before.origin.x();
    const int left = GlyphRoom(next.family, next.symbol).left + next.origin.x();
    return left >= right - RowTolerance;
}

// Reads the figure's glyphs into `reading` left to right, each glyph of the first of `families`
// that has its shape (the first with its operators too when `operators`), until a match is in no
// glyph, a glyph stands off the row or in the room of the one before; false then.
bool ReadRow(const Figure &figure, std::initializer_list<GlyphFamily> families, bool operators,
             EquationReading &reading)
{
    for (const Cluster &cluster : Clusters(figure)) {
        std::optional<GlyphRead> found;
        bool first = true;
        for (const GlyphFamily family : families) {
            if (!found)
                found = ReadGlyph(figure, cluster, family, operators && first);
            first = false;
        }
        if (!found) {
            reading.strayMatch = cluster[0];
            return false;
        }
        if (!reading.glyphs.isEmpty()
            && std::abs(found->origin.y() - reading.glyphs.first().origin.y()) > RowTolerance) {
            reading.offRowMatch = cluster[0];
            return false;
        }
        if (!reading.glyphs.isEmpty() && !ClearOf(reading.glyphs.last(), *found)) {
            reading.crowdedMatch = cluster[0];
            return false;
        }
        reading.glyphs.append(*found);
        reading.text += QLatin1Char(found->symbol);
    }
    return true;
}

} // namespace

EquationReading ReadEquation(const QVector<Placement> &placements)
{
    return ReadEquation(MakeFigure(placements));
}

EquationReading ReadEquation(const Figure &figure)
{
    EquationReading reading;
    // The operators are the digits' and the Roman numerals' alike.
    if (!ReadRow(figure, {GlyphFamily::Digits, GlyphFamily::Roman}, true, reading))
        return reading;
    bool digits = false;
    bool roman = false;
    bool equals = false;
    for (const GlyphRead &glyph : reading.glyphs) {
        if (IsOperator(glyph.symbol))
            equals = equals || glyph.symbol == '=';
        else if (glyph.family == GlyphFamily::Digits)
            digits = true;
        else
            roman = true;
    }
    reading.family = roman ? GlyphFamily::Roman : GlyphFamily::Digits;
    reading.ok = equals && (digits != roman);
    return reading;
}

EquationReading ReadWord(const QVector<Placement> &placements)
{
    return ReadWord(MakeFigure(placements));
}

EquationReading ReadWord(const Figure &figure)
{
    EquationReading reading;
    reading.family = GlyphFamily::Letters;
    reading.ok =
        ReadRow(figure, {GlyphFamily::Letters}, false, reading) && !reading.glyphs.isEmpty();
    return reading;
}

std::optional<QByteArray> ReadGlyphRow(const Figure &figure, GlyphFamily family, int rowY)
{
    QByteArray symbols;
    std::optional<GlyphRead> before;
    for (const Cluster &cluster : Clusters(figure)) {
        const std::optional<GlyphRead> found = ReadGlyph(figure, cluster, family, true);
        if (!found || std::abs(found->origin.y() - rowY) > RowTolerance
            || (before && !ClearOf(*before, *found)))
            return std::nullopt;
        symbols += found->symbol;
        before = found;
    }
    return symbols;
}

bool MayReadAsEquation(const Figure &figure)
{
    const QVector<Placement> &bars = FindGlyph(GlyphFamily::Digits, '=')->strokes;
    const Segment upper = PlacementSegment(bars[0]);
    const Segment lower = PlacementSegment(bars[1]);
    const QPointF apart = lower.middle() - upper.middle();
    QVarLengthArray<QPointF, 64> flat;
    for (const FigureMatch &m : figure) {
        if (DirectionClass(m.p.o) == DirectionClass(bars[0].o))
            flat.append(m.s.middle());
    }
    for (const QPointF &a : flat) {
        for (const QPointF &b : flat) {
            const QPointF d = b - a - apart;
            if (std::abs(d.x()) <= SamePlaceTolerance && std::abs(d.y()) <= SamePlaceTolerance)
                return true;
        }
    }
    return false;
}

} // namespace sparvel
